# The View menu's "Target DCV…": the dialog that sets the target's DCV the rolls to hit are judged
# against, and the frame's line that shows it and the last verdict while a target is set. Part of
# the window's library; no module.
target_sources(tarvex_qt PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TargetDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TargetDialog.h
    ${CMAKE_CURRENT_LIST_DIR}/TargetLine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TargetLine.h)
