#pragma once

#include <QString>
#include <QStringList>

class ViewMenu;

// The View menu's "Odds": opens the "Tarvex Odds" window beside the frame, or raises it. The
// window follows the sheet after every command and every roll.
void OpenOddsWindow(ViewMenu& menu, bool checked);

// The window's property that is true while a refresh is due.
inline constexpr char kRefreshPending[] = "refreshPending";

// Where the window's module is looked for: beside the executable, then below the installed
// library folder.
QStringList OddsModuleDirs(const QString& executableDir);
QString OddsModuleFileName();
// A fixed module file instead of the search (tests).
void SetOddsModuleFile(const QString& path);
