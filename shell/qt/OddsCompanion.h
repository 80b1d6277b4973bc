#pragma once

class ViewMenu;

// The View menu's "Odds": opens the "Tarvex Odds" window beside the frame, or raises it.
void OpenOddsWindow(ViewMenu& menu, bool checked);
