#include "shell/qt/FrameWindow.h"

#include "resources/Templates.h"
#include "sheet/Resource.h"
#include "shell/MainFrame.h"
#include "shell/qt/Images.h"
#include "shell/qt/QtText.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace {

// The window title: the first field of the frame's document string.
QString FrameTitle() {
    const std::string_view documentString = LoadString(IDR_MAINFRAME);
    return ToQString(documentString.substr(0, documentString.find('\n')));
}

QString CommandName(int command) {
    const auto names = AllResourceNames();
    const auto it = std::find_if(names.begin(), names.end(), [command](const ResourceName& entry) {
        return entry.number == command && entry.name.starts_with("ID_");
    });
    return it == names.end() ? QString() : ToQString(it->name);
}

}  // namespace

FrameWindow::FrameWindow(CMainFrame& frame, const CREATESTRUCT& cs)
    : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                               Qt::WindowCloseButtonHint),
      m_frame(frame),
      m_surface(new QWidget(this)),
      m_normalSize(cs.cx, cs.cy) {
    setObjectName(QStringLiteral("IDR_MAINFRAME"));
    setWindowTitle(FrameTitle());
    setWindowIcon(ResourceIcon(IDR_MAINFRAME));
    for (const MenuItem& item : MainMenu()) {
        AddItems(*menuBar()->addMenu(ToQString(item.caption)), item.children);
    }
    m_surface->setObjectName(QStringLiteral("IDD_TARVEX_FORM"));
    setCentralWidget(m_surface);
    move(cs.x, cs.y);
    ApplyFixedSize();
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

void FrameWindow::FitForm(QSize formSize) {
    const int menuHeight = menuBar()->sizeHint().height();
    m_normalSize = m_normalSize.expandedTo(QSize(formSize.width(), formSize.height() + menuHeight));
    ApplyFixedSize();
}

void FrameWindow::ApplyFixedSize() {
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        setMinimumSize(m_normalSize);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(m_normalSize);
    }
}

void FrameWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        ApplyFixedSize();
    }
    QMainWindow::changeEvent(event);
}
