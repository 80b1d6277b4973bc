# PlaySound for the window, and the two wave files it plays. The playback itself is a module of
# its own, a client of the sound server, loaded on the first sound: the window starts without the
# server's client library, and nothing but the module links it. Both link the wave reader
# (tarvex_wave): the player checks a file's headers with it, the module decodes the file with it.
set(TARVEX_SOUNDS_DIR ${PROJECT_SOURCE_DIR}/resources/assets/sounds
    CACHE INTERNAL "Where the wave files lie in the sources")
set(TARVEX_INSTALL_SOUNDSDIR ${CMAKE_INSTALL_DATADIR}/tarvex/sounds
    CACHE INTERNAL "Where the wave files are installed, below the prefix")
set(TARVEX_SOUNDS ${TARVEX_SOUNDS_DIR}/click.wav ${TARVEX_SOUNDS_DIR}/BOOM.wav
    CACHE INTERNAL "The wave files the program plays")

# Built next to the executable, where the player looks for it first.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TARVEX_PULSE REQUIRED IMPORTED_TARGET libpulse)
tarvex_add_module(tarvex_sound_backend
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/SoundBackendModule.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SoundBackend.h
    LIBRARIES tarvex_wave Qt6::Core PkgConfig::TARVEX_PULSE
    MACRO TARVEX_SOUND_BACKEND
    DEFINITIONS TARVEX_SOUND_BACKEND_DEFINITIONS
    INSTALL_DIR TARVEX_INSTALL_SOUND_BACKENDDIR)

add_library(tarvex_sound STATIC
    ${CMAKE_CURRENT_LIST_DIR}/SoundPlayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SoundPlayer.h
    ${CMAKE_CURRENT_LIST_DIR}/SoundBackend.h)
set_target_properties(tarvex_sound PROPERTIES AUTOMOC ON)
target_include_directories(tarvex_sound PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tarvex_sound PUBLIC tarvex_modules tarvex_wave Qt6::Widgets)
# Whatever plays sounds needs the module built.
add_dependencies(tarvex_sound tarvex_sound_backend)
# Where the installed sounds lie as seen from the installed executable.
file(RELATIVE_PATH TARVEX_SOUNDS_FROM_BIN
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/tarvex/sounds)
target_compile_definitions(tarvex_sound PRIVATE
    TARVEX_SOUNDS_FROM_BIN="${TARVEX_SOUNDS_FROM_BIN}"
    ${TARVEX_SOUND_BACKEND_DEFINITIONS}
    QT_NO_CONTEXTLESS_CONNECT)
tarvex_target_settings(tarvex_sound)

# The program plays its sounds from the working directory, so a build started in its own folder
# finds them there.
foreach(sound IN LISTS TARVEX_SOUNDS)
    get_filename_component(name ${sound} NAME)
    configure_file(${sound} ${CMAKE_CURRENT_BINARY_DIR}/${name} COPYONLY)
endforeach()

install(FILES ${TARVEX_SOUNDS} DESTINATION ${TARVEX_INSTALL_SOUNDSDIR})
