# The Odds window: a module of its own on Qt Charts, loaded when the window first opens, so that
# the window starts without the chart libraries and nothing but the module links them.

set(TARVEX_INSTALL_ODDS_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/tarvex
    CACHE INTERNAL "Where the Odds window's module is installed, below the prefix")

# Built next to the executable, where the View menu looks for it first.
add_library(tarvex_odds_window MODULE
    ${CMAKE_CURRENT_LIST_DIR}/OddsWindowModule.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OddsWindow.h
    ${CMAKE_CURRENT_LIST_DIR}/OddsPage.h)
set_target_properties(tarvex_odds_window PROPERTIES PREFIX "")
target_include_directories(tarvex_odds_window PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(tarvex_odds_window PRIVATE Qt6::Charts Qt6::Widgets)
target_compile_definitions(tarvex_odds_window PRIVATE QT_NO_CONTEXTLESS_CONNECT)
tarvex_target_settings(tarvex_odds_window)

file(RELATIVE_PATH TARVEX_ODDS_MODULE_FROM_BIN
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/tarvex)
set(TARVEX_ODDS_MODULE_DEFINITIONS
    TARVEX_ODDS_MODULE_FROM_BIN="${TARVEX_ODDS_MODULE_FROM_BIN}"
    TARVEX_ODDS_MODULE_FILE="$<TARGET_FILE_NAME:tarvex_odds_window>")

install(TARGETS tarvex_odds_window LIBRARY DESTINATION ${TARVEX_INSTALL_ODDS_MODULEDIR})
