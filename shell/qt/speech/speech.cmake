# Spoken results: a module of its own on Qt TextToSpeech, loaded when they are first asked for, so
# that the window starts without the speech libraries; nothing but the module links them.
tarvex_add_module(tarvex_speech_backend
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/SpeechBackendModule.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SpeechBackend.h
    LIBRARIES Qt6::TextToSpeech
    MACRO TARVEX_SPEECH_BACKEND
    DEFINITIONS TARVEX_SPEECH_DEFINITIONS
    INSTALL_DIR TARVEX_INSTALL_SPEECH_BACKENDDIR)

# The View menu's "Speak Results", and what the window's library needs to find the module.
target_sources(tarvex_qt PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SpeechWorker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpeechWorker.h
    ${CMAKE_CURRENT_LIST_DIR}/SpokenResults.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpokenResults.h)
target_compile_definitions(tarvex_qt PRIVATE ${TARVEX_SPEECH_DEFINITIONS})
add_dependencies(tarvex_qt tarvex_speech_backend)
