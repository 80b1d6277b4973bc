# PlaySound for the window (Qt Multimedia), and the two wave files it plays.
find_package(Qt6 6.4 REQUIRED COMPONENTS Multimedia Widgets)

set(TARVEX_SOUNDS_DIR ${PROJECT_SOURCE_DIR}/resources/assets/sounds
    CACHE INTERNAL "Where the wave files lie in the sources")
set(TARVEX_INSTALL_SOUNDSDIR ${CMAKE_INSTALL_DATADIR}/tarvex/sounds
    CACHE INTERNAL "Where the wave files are installed, below the prefix")
set(TARVEX_SOUNDS ${TARVEX_SOUNDS_DIR}/click.wav ${TARVEX_SOUNDS_DIR}/BOOM.wav
    CACHE INTERNAL "The wave files the program plays")

add_library(tarvex_sound STATIC
    ${CMAKE_CURRENT_LIST_DIR}/SoundPlayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SoundPlayer.h)
set_target_properties(tarvex_sound PROPERTIES AUTOMOC ON)
target_include_directories(tarvex_sound PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tarvex_sound PUBLIC Qt6::Multimedia Qt6::Widgets)
# Where the installed sounds lie as seen from the installed executable.
file(RELATIVE_PATH TARVEX_SOUNDS_FROM_BIN
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/tarvex/sounds)
target_compile_definitions(tarvex_sound PRIVATE
    TARVEX_SOUNDS_FROM_BIN="${TARVEX_SOUNDS_FROM_BIN}"
    QT_NO_CONTEXTLESS_CONNECT)
tarvex_target_settings(tarvex_sound)

# The program plays its sounds from the working directory, so a build started in its own folder
# finds them there.
foreach(sound IN LISTS TARVEX_SOUNDS)
    get_filename_component(name ${sound} NAME)
    configure_file(${sound} ${CMAKE_CURRENT_BINARY_DIR}/${name} COPYONLY)
endforeach()

install(FILES ${TARVEX_SOUNDS} DESTINATION ${TARVEX_INSTALL_SOUNDSDIR})
