# Saved attacks in the window: the View menu's "Attacks" window, its keeper of the characters and
# their attacks, and the user's hand on the window's form that applies one. Part of the window's
# library; no module.
target_sources(tarvex_qt PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AttacksWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AttacksWindow.h
    ${CMAKE_CURRENT_LIST_DIR}/QtHand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QtHand.h)
target_link_libraries(tarvex_qt PUBLIC tarvex_attacks)
