# The View menu's "Session Log": the window on the session's roll log, its table model, and its
# copies and saved file from the log's exports; "Keep Session Logs", the session's journal.
# Part of the window's library; no module.
target_sources(tarvex_qt PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SessionKeeper.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SessionKeeper.h
    ${CMAKE_CURRENT_LIST_DIR}/SessionLogModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SessionLogModel.h
    ${CMAKE_CURRENT_LIST_DIR}/SessionLogWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SessionLogWindow.h)
