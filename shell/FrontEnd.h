#pragma once

#include "log/RollRecord.h"

#include <cstdint>

class CForm;
class CMainFrame;
class CTarvexView;
struct CREATESTRUCT;

// What the application needs of the front end it runs on: the clock, the frame's window with the
// view's form in it, and the end of the run. The headless sheet and the Qt window each supply one.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // The three-dimensional look for every dialog and control made from now on. A front end
    // without a look of its own has nothing to do.
    virtual void Enable3dControlsStatic() {}

    // Whole seconds since 1970-01-01 00:00:00 UTC, cut to 32 bits.
    virtual std::uint32_t CurrentTimeSeconds() = 0;
    // The local time a roll record carries.
    virtual LocalTime LocalTimeNow() { return SystemLocalTime(); }

    // Builds the frame's window as `cs` describes it, with the menu and the keyboard table, and
    // the view's form inside it; commands of the window go to `frame`, those of the form to `view`.
    virtual CForm& CreateFrameWindow(CMainFrame& frame, const CREATESTRUCT& cs,
                                     CTarvexView& view) = 0;
    virtual void ShowFrame() = 0;

    // ID_APP_EXIT: the frame closes and the run ends.
    virtual void Quit() = 0;
};
