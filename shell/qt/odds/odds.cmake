# The Odds window: a module of its own on Qt Charts, loaded when the window first opens, so that
# the window starts without the chart libraries and nothing but the module links them.
tarvex_add_module(tarvex_odds_window
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/OddsWindowModule.cpp
        ${CMAKE_CURRENT_LIST_DIR}/OddsWindow.h
        ${CMAKE_CURRENT_LIST_DIR}/OddsPage.h
    LIBRARIES Qt6::Charts Qt6::Widgets
    MACRO TARVEX_ODDS_MODULE
    DEFINITIONS TARVEX_ODDS_MODULE_DEFINITIONS
    INSTALL_DIR TARVEX_INSTALL_ODDS_MODULEDIR)

# The View menu's "Odds", the page it shows, and what the window's library needs to find the module.
target_sources(tarvex_qt PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/OddsCompanion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OddsCompanion.h
    ${CMAKE_CURRENT_LIST_DIR}/OddsPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OddsPage.h)
target_compile_definitions(tarvex_qt PRIVATE ${TARVEX_ODDS_MODULE_DEFINITIONS})
add_dependencies(tarvex_qt tarvex_odds_window)
