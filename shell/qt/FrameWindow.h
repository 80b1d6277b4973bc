#pragma once

#include <QMainWindow>

#include <span>

class CMainFrame;
struct CREATESTRUCT;
struct MenuItem;
class QMenu;

// The main frame's window: placed and sized as the frame asks, the title never showing a
// document, a menu built from the menu template with each item's key beside it, and the form
// as its central widget. Its size is fixed; only maximizing changes it.
class FrameWindow final : public QMainWindow {
public:
    FrameWindow(CMainFrame& frame, const CREATESTRUCT& cs);

    // The widget the view's form is built on.
    QWidget& FormSurface() { return *m_surface; }
    // Grows the fixed size, if need be, so that a form of this size shows whole.
    void FitForm(QSize formSize);

protected:
    void changeEvent(QEvent* event) override;

private:
    void AddItems(QMenu& menu, std::span<const MenuItem> items);
    void ApplyFixedSize();

    CMainFrame& m_frame;
    QWidget* m_surface;
    QSize m_normalSize;
};
