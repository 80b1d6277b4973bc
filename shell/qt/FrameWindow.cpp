#include "shell/qt/FrameWindow.h"

#include "resources/Templates.h"
#include "sheet/Resource.h"
#include "shell/MainFrame.h"
#include "shell/qt/Images.h"
#include "shell/qt/Placement.h"
#include "shell/qt/QtText.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

// The window title: the first field of the frame's document string.
QString FrameTitle() {
    const std::string_view documentString = LoadString(IDR_MAINFRAME);
    return ToQString(documentString.substr(0, documentString.find('\n')));
}

QString CommandName(int command) {
    return ToQString(FindResourceName(command, "ID_"));
}

// The title bar's buttons the frame's style asks for. The border is thin, never a sizing frame:
// the window keeps its size itself (KeepNormalSize).
Qt::WindowFlags FrameFlags(std::uint32_t style) {
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint;
    if (style & WS_SYSMENU) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (style & WS_MINIMIZEBOX) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (style & WS_MAXIMIZEBOX) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

}  // namespace

FrameWindow::FrameWindow(CMainFrame& frame, const CREATESTRUCT& cs)
    : QMainWindow(nullptr, FrameFlags(cs.style)),
      m_frame(frame),
      m_surface(new QWidget(this)),
      m_outerSize(cs.cx, cs.cy),
      m_normalSize(cs.cx, cs.cy) {
    setObjectName(QStringLiteral("IDR_MAINFRAME"));
    setWindowTitle(FrameTitle());
    setWindowIcon(ResourceIcon(IDR_MAINFRAME));
    // A drop-down's items are made when it first opens: nobody sees them before, and making
    // them at start-up would delay the first frame for nothing.
    bool afterAttackOptions = false;
    for (const MenuItem& item : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(ToQString(item.caption));
        if (afterAttackOptions) {
            m_viewMenuPlace = menu->menuAction();
        }
        afterAttackOptions = item.caption == "Attack Options";
        connect(
            menu, &QMenu::aboutToShow, this,
            [this, menu, items = item.children] { AddItems(*menu, items); },
            Qt::SingleShotConnection);
    }
    m_surface->setObjectName(QStringLiteral("IDD_TARVEX_FORM"));
    setCentralWidget(m_surface);
    move(cs.x, cs.y);
    KeepNormalSize(true);
    KeepOnScreen();
}

void FrameWindow::AddItems(QMenu& menu, std::span<const MenuItem> items) {
    for (const MenuItem& item : items) {
        const QString caption = ToQString(item.caption);
        if (item.command == 0) {
            AddItems(*menu.addMenu(caption), item.children);
            continue;
        }
        // The shortcut column shows the key the keyboard table really binds; the table itself
        // acts on the key, so the action carries no shortcut of its own.
        const Accelerator* key = FindAcceleratorFor(item.command);
        QAction* action =
            menu.addAction(key ? caption + u'\t' + ToQString(KeyText(*key)) : caption);
        action->setObjectName(CommandName(item.command));
        const int command = item.command;
        connect(action, &QAction::triggered, this, [this, command] { m_frame.OnCmdMsg(command); });
    }
}

void FrameWindow::InsertViewMenu(QMenu& menu) {
    menuBar()->insertMenu(m_viewMenuPlace, &menu);
}

void FrameWindow::ShowBottomLine(QWidget& line, bool shown) {
    if (m_bottom == nullptr) {
        // Made only once a line is asked for: a frame that never shows one has no status bar.
        m_bottom = new QStatusBar(this);
        m_bottom->setObjectName(QStringLiteral("FrameBottomLine"));
        m_bottom->setSizeGripEnabled(false);
        m_bottom->hide();
        setStatusBar(m_bottom);
    }
    if (line.parentWidget() != m_bottom) {
        m_bottom->addWidget(&line, 1);
    }
    line.setVisible(true);
    m_bottom->setVisible(shown);
    m_bottomLineHeight = shown ? m_bottom->sizeHint().height() : 0;
    KeepNormalSize(true);
    KeepOnScreen();
}

void FrameWindow::FitForm(QSize formSize) {
    m_neededSize = QSize(formSize.width(), formSize.height() + menuBar()->sizeHint().height());
    KeepNormalSize(true);
    KeepOnScreen();
}

bool FrameWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    switch (event->type()) {
        case QEvent::Show:
            KeepNormalSize(true);
            break;
        // The companion windows go with the frame, so that closing it ends the run.
        case QEvent::Close:
            if (event->isAccepted()) {
                for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    if (child->isWindow() && child->isVisible()) {
                        child->close();
                    }
                }
            }
            break;
        // Not on a change of state: the geometry that comes with it may not have arrived yet,
        // and a resize from a stale place would move the window.
        case QEvent::Move:
        case QEvent::Resize:
            KeepNormalSize(false);
            break;
        default:
            break;
    }
    return handled;
}

// The smallest size is the normal one and the largest stays open, so that the window manager
// offers maximize; dragging the border then asks for a size that the window declines.
void FrameWindow::KeepNormalSize(bool now) {
    if (!IsNormal()) {
        return;
    }
    // A window manager reports its margins once it has framed the window. They are taken then,
    // once: those of a window on its way back from maximized may still be the maximized ones.
    if (const QWindow* handle = windowHandle(); handle && m_margins.isNull()) {
        m_margins = handle->frameMargins();
    }
    const QSize normal =
        m_outerSize.shrunkBy(m_margins).expandedTo(m_neededSize) + QSize(0, m_bottomLineHeight);
    if (normal != m_normalSize || minimumSize() != normal) {
        m_normalSize = normal;
        setMinimumSize(normal);
    }
    if (size() == m_normalSize) {
        return;
    }
    if (now || !isVisible()) {
        resize(m_normalSize);
        return;
    }
    // A window manager may send the size of a maximized window before the state that goes with
    // it, so the size is judged once the events at hand have all arrived.
    if (!m_snapPending) {
        m_snapPending = true;
        QTimer::singleShot(0, this, &FrameWindow::SnapBack);
    }
}

// Before the window first shows: moved while it is being mapped, a window system may take the
// place for the client area's and put the title bar off the screen.
void FrameWindow::KeepOnScreen() {
    const QScreen* shown = screen();
    if (shown == nullptr || !IsNormal()) {
        return;
    }
    const QRect outer(frameGeometry().topLeft(), m_normalSize.grownBy(m_margins));
    const QRect fitted = FitInRoom(outer, shown->availableGeometry());
    if (fitted.topLeft() != outer.topLeft()) {
        move(fitted.topLeft());
    }
}

void FrameWindow::SnapBack() {
    m_snapPending = false;
    if (IsNormal() && size() != m_normalSize) {
        resize(m_normalSize);
    }
}

bool FrameWindow::IsNormal() const {
    return !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}
