#pragma once

#include "shell/qt/SheetChanged.h"

#include <QMainWindow>
#include <QMargins>

#include <span>

class CMainFrame;
struct CREATESTRUCT;
struct MenuItem;
class QMenu;
class QStatusBar;

// The main frame's window: placed and sized as the frame asks, the title never showing a
// document, a menu built from the menu template with each item's key beside it, and the form
// as its central widget. The frame's size is the outer one, title bar and border included.
// The window manager may maximize it; any other change of size springs back. It opens inside
// the screen's free area.
class FrameWindow final : public QMainWindow {
public:
    FrameWindow(CMainFrame& frame, const CREATESTRUCT& cs);

    // The widget the view's form is built on.
    QWidget& FormSurface() { return *m_surface; }
    // A form of this size must show whole: the client area never gets smaller than it and the
    // menu bar need, even where that makes the outer frame larger than asked.
    void FitForm(QSize formSize);
    // The client area while the window is neither maximized nor full screen.
    QSize NormalSize() const { return m_normalSize; }

    // Raised after every command of the menu, the keyboard table and the form.
    SheetChangedHook& SheetChanged() { return m_sheetChanged; }
    // The window's own View menu goes between "Attack Options" and "&Help".
    void InsertViewMenu(QMenu& menu);
    // A line of the frame under the form, which the frame then owns: shown, the frame grows by
    // its height; hidden, the frame is as it would be without it. None until the first call.
    void ShowBottomLine(QWidget& line, bool shown);

protected:
    bool event(QEvent* event) override;

private:
    void AddItems(QMenu& menu, std::span<const MenuItem> items);
    // Takes the frame margins the window system reports into the normal size, and brings a
    // window that is not maximized back to it: at once, or once the events at hand are in.
    void KeepNormalSize(bool now);
    void SnapBack();
    // Keeps the place the frame asked for where the screen's free area holds the window, and
    // moves it in the least way where it does not.
    void KeepOnScreen();
    bool IsNormal() const;

    CMainFrame& m_frame;
    QWidget* m_surface;
    QSize m_outerSize;
    QSize m_neededSize;
    QMargins m_margins;
    QSize m_normalSize;
    int m_bottomLineHeight = 0;  // while the bottom line shows
    bool m_snapPending = false;
    SheetChangedHook m_sheetChanged;
    QAction* m_viewMenuPlace = nullptr;
    QStatusBar* m_bottom = nullptr;
};
