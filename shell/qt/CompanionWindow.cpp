#include "shell/qt/CompanionWindow.h"

#include "shell/qt/Placement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QMargins>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <vector>

namespace {

// A companion has no window-system margins before it first shows; the frame's stand for them.
QMargins Decoration(const QWidget& frame) {
    const QRect outer = frame.frameGeometry();
    const QRect inner = frame.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Moves the window's layout, and the widgets in it, into a scroll area that fills the window.
void ScrollContent(QWidget& window) {
    QLayout* layout = window.layout();
    if (layout == nullptr) {
        return;
    }
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("companion_content"));
    content->setLayout(layout);
    auto* area = new QScrollArea(&window);
    area->setObjectName(QStringLiteral("companion_scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // Not a tab stop of its own: the controls inside keep the tab order they had, and the one
    // with the focus is scrolled to.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(content);
    auto* fill = new QVBoxLayout(&window);
    fill->setContentsMargins(QMargins());
    fill->addWidget(area);
    // Now, so that the window's least size is the scroll area's before it is resized.
    fill->activate();
}

class CompanionBehaviour final : public QObject {
public:
    CompanionBehaviour(QWidget& window, QWidget& frame)
        : QObject(&window), m_window(window), m_frame(frame) {
        setObjectName(QStringLiteral("companion_behaviour"));
        window.installEventFilter(this);
        // A mnemonic that leads to the control already in focus changes no focus, yet the user
        // asked to see that control.
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget* /*old*/, QWidget* now) { ScrollIntoView(now); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Reached by an Escape that no widget inside took, as a dialog's Escape is.
        if (watched == &m_window && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
            m_window.close();
            m_frame.activateWindow();
            return true;
        }
        // Enter on a push button presses it, as in a dialog; the button, outside a dialog, lets
        // it pass on to its window.
        if (watched == &m_window && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && button != nullptr &&
                button->window() == &m_window && button->isEnabled()) {
                button->click();
                return true;
            }
        }
        if (event->type() == QEvent::Shortcut && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &m_window) {
            QTimer::singleShot(0, this, [this] { ScrollIntoView(QApplication::focusWidget()); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Every scroll area around the widget, the innermost first, so that an outer one scrolls to
    // where an inner one has brought it.
    void ScrollIntoView(QWidget* now) const {
        if (now == nullptr || now->window() != &m_window) {
            return;
        }
        for (QWidget* up = now->parentWidget(); up != nullptr && up != &m_window;
             up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up);
                area != nullptr && area->widget() != nullptr && area->widget()->isAncestorOf(now)) {
                area->ensureWidgetVisible(now);
            }
        }
    }

    QWidget& m_window;
    QWidget& m_frame;
};

}  // namespace

void MakeCompanionOf(QWidget& window, QWidget& frame) {
    new CompanionBehaviour(window, frame);
}

void PlaceCompanion(QWidget& window, const QWidget& frame) {
    const QScreen* screen = frame.screen() ? frame.screen() : QGuiApplication::primaryScreen();
    if (!window.testAttribute(Qt::WA_Resized)) {
        window.adjustSize();
    }
    if (screen == nullptr) {
        return;
    }
    const QMargins decoration = Decoration(frame);
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    const QRect place = CompanionPlace(frame.frameGeometry(), window.size().grownBy(decoration),
                                       least.grownBy(decoration), screen->availableGeometry());
    const QSize inner = place.size().shrunkBy(decoration);
    if (inner.width() < least.width() || inner.height() < least.height()) {
        ScrollContent(window);
    }
    window.resize(inner);
    window.move(place.topLeft());
}

bool PlaceCompanionAt(QWidget& window, const QWidget& frame, QRect outer, QRect inner) {
    std::vector<QRect> rooms;
    for (const QScreen* screen : QGuiApplication::screens()) {
        rooms.push_back(screen->availableGeometry());
    }
    const std::optional<QRect> place = RememberedPlace(outer, rooms);
    if (!place) {
        return false;
    }
    const QMargins decoration =
        outer.contains(inner)
            ? QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom())
            : Decoration(frame);
    const QSize size = place->size().shrunkBy(decoration);
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    if ((size.width() < least.width() || size.height() < least.height()) &&
        window.findChild<QScrollArea*>(QStringLiteral("companion_scroll")) == nullptr) {
        ScrollContent(window);
    }
    window.resize(size);
    window.move(place->topLeft());
    return true;
}
