# Spoken results: a module of its own on Qt TextToSpeech, loaded when they are first asked for, so
# that the window starts without the speech libraries; nothing but the module links them.

set(TARVEX_INSTALL_SPEECH_BACKENDDIR ${CMAKE_INSTALL_LIBDIR}/tarvex
    CACHE INTERNAL "Where the speech module is installed, below the prefix")

# Built next to the executable, where the window looks for it first.
add_library(tarvex_speech_backend MODULE
    ${CMAKE_CURRENT_LIST_DIR}/SpeechBackendModule.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpeechBackend.h)
set_target_properties(tarvex_speech_backend PROPERTIES PREFIX "")
target_include_directories(tarvex_speech_backend PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(tarvex_speech_backend PRIVATE Qt6::TextToSpeech)
target_compile_definitions(tarvex_speech_backend PRIVATE QT_NO_CONTEXTLESS_CONNECT)
tarvex_target_settings(tarvex_speech_backend)

file(RELATIVE_PATH TARVEX_SPEECH_BACKEND_FROM_BIN
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/tarvex)
set(TARVEX_SPEECH_DEFINITIONS
    TARVEX_SPEECH_BACKEND_FROM_BIN="${TARVEX_SPEECH_BACKEND_FROM_BIN}"
    TARVEX_SPEECH_BACKEND_FILE="$<TARGET_FILE_NAME:tarvex_speech_backend>")

install(TARGETS tarvex_speech_backend LIBRARY DESTINATION ${TARVEX_INSTALL_SPEECH_BACKENDDIR})
