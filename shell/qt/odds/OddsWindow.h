#pragma once

#include "shell/qt/ModuleFiles.h"
#include "shell/qt/odds/OddsPage.h"

#include <QWidget>

#include <functional>
#include <optional>

// The "Tarvex Odds" window. It lives in a module of its own on Qt Charts, loaded when the window
// first opens, so that the main window starts without the chart libraries.
class OddsWindow : public QWidget {
public:
    using QWidget::QWidget;
    // Shows the page: charts, their tables, the chance against the DCV in the spin box.
    virtual void ShowPage(const OddsPage& page) = 0;
    // The program's target: the spin box shows it. nullopt leaves the box's DCV as it is, a DCV
    // to weigh that no roll is judged against.
    virtual void ShowTarget(std::optional<int> dcv) = 0;
    // Called with the spin box's DCV whenever it changes, the user's changes among them.
    virtual void OnTargetChosen(std::function<void(int)> chosen) = 0;
};

// The module's factory gives a new top-level window that the caller owns, or nullptr.
inline constexpr ModuleInterface kOddsWindowInterface{"TarvexCreateOddsWindow",
                                                      "TarvexOddsModuleVersion", 3};
using OddsWindowFactory = OddsWindow* (*)();
