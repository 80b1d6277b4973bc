#pragma once

#include "shell/qt/ModuleFiles.h"
#include "shell/qt/odds/OddsPage.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

// The "Tarvex Odds" window. It lives in a module of its own on Qt Charts, loaded when the window
// first opens, so that the main window starts without the chart libraries.
class OddsWindow : public QWidget {
public:
    using QWidget::QWidget;
    // Shows the page: charts, their tables, the chance against the DCV in the spin box.
    virtual void ShowPage(const OddsPage& page) = 0;
    // The target's DCV the window's box holds, none for no target; `targetChanged`, when set,
    // is called after the box changes it, so that the page is made against the new target.
    virtual std::optional<std::int32_t> Target() const = 0;
    std::function<void()> targetChanged;
};

// The module's factory gives a new top-level window that the caller owns, or nullptr.
inline constexpr ModuleInterface kOddsWindowInterface{"TarvexCreateOddsWindow",
                                                      "TarvexOddsModuleVersion", 3};
using OddsWindowFactory = OddsWindow* (*)();
