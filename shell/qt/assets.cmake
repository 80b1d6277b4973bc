# The pictures for the window: the main icon's sizes and the form's figure, from
# resources/assets, in a Qt resource library with their readers.
set(TARVEX_ASSETS_DIR ${PROJECT_SOURCE_DIR}/resources/assets)
add_library(tarvex_qt_assets STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Assets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Assets.h
    ${CMAKE_CURRENT_LIST_DIR}/PaletteBitmap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PaletteBitmap.h)
target_include_directories(tarvex_qt_assets PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tarvex_qt_assets PUBLIC Qt6::Core Qt6::Gui)
# A static library's resources need an explicit initialiser; the object library that
# qt_add_resources makes for a target carries one into every program that links it.
# Stored as they are: the icons are compressed already, and unpacking the small figure at start-up
# would cost more than reading it.
qt_add_resources(tarvex_qt_assets tarvex_assets
    PREFIX /tarvex
    BASE ${TARVEX_ASSETS_DIR}
    OPTIONS --no-compress
    FILES
        ${TARVEX_ASSETS_DIR}/icons/tarvex-16.png
        ${TARVEX_ASSETS_DIR}/icons/tarvex-32.png
        ${TARVEX_ASSETS_DIR}/icons/tarvex-48.png
        ${TARVEX_ASSETS_DIR}/icons/tarvex-64.png
        ${TARVEX_ASSETS_DIR}/icons/tarvex-128.png
        ${TARVEX_ASSETS_DIR}/figure.bmp)
tarvex_target_settings(tarvex_qt_assets)
