// The windows on a screen that the test's environment sets (the offscreen platform's screen, the
// toolkit's scale): every window and every button of it lies on the screen, the companion windows
// keep off the form where the screen has room, and what is cut scrolls; the form with its target
// line, the Odds window, the Session Log and the Attacks window.
#include "tests/gui/WindowFixture.h"

#include "log/RollRecorder.h"
#include "log/Target.h"
#include "sheet/Resource.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/odds/OddsCompanion.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <ostream>
#include <string>

namespace {

std::string Text(QRect rect) {
    return std::to_string(rect.x()) + ',' + std::to_string(rect.y()) + ' ' +
           std::to_string(rect.width()) + 'x' + std::to_string(rect.height());
}

class ScreenFit : public WindowFixture {
protected:
    void SetUp() override {
        SetOddsModuleFile(QStringLiteral(TARVEX_ODDS_MODULE_PATH));
        WindowFixture::SetUp();
    }

    // A target set, so that the frame shows its line; a killing attack rolled, then the Odds
    // window, the Session Log and the Attacks window opened from the form.
    void OpenBoth() {
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        m_app->Recorder()->Target().Set(5);
        Both(Click(IDC_KILLING_DAMAGE));
        Both(Key(Qt::Key_8, Qt::NoModifier, '8', keymod::None));
        Both(Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control));
        QTest::keyClick(Window().windowHandle(), Qt::Key_F2);
        QTest::keyClick(Window().windowHandle(), Qt::Key_F3);
        QTest::keyClick(Window().windowHandle(), Qt::Key_F5);
        m_odds = m_frontEnd->GetViewMenu()->Companion("odds");
        m_log = m_frontEnd->GetViewMenu()->Companion("session-log");
        m_attacks = m_frontEnd->GetViewMenu()->Companion("attacks");
        ASSERT_NE(m_odds, nullptr);
        ASSERT_NE(m_log, nullptr);
        ASSERT_NE(m_attacks, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_odds));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_log));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_attacks));
    }

    static QRect Room() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    QWidget* m_odds = nullptr;
    QWidget* m_log = nullptr;
    QWidget* m_attacks = nullptr;
};

// Inside a scroll area a widget may lie outside the view until scrolled to; the area itself
// must then be on the screen.
bool InsideAScrollArea(const QWidget& widget, const QWidget& window) {
    for (const QWidget* up = widget.parentWidget(); up != nullptr && up != &window;
         up = up->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(up);
            area != nullptr && area->viewport()->isAncestorOf(&widget)) {
            return true;
        }
    }
    return false;
}

TEST_F(ScreenFit, EveryWindowAndButtonIsOnTheScreen) {
    OpenBoth();
    const QRect room = Room();
    for (const QWidget* window : {static_cast<QWidget*>(&Window()), m_odds, m_log, m_attacks}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        EXPECT_TRUE(room.contains(window->frameGeometry()))
            << Text(window->frameGeometry()) << " on " << Text(room);
        int buttons = 0;
        for (const QWidget* widget : window->findChildren<QWidget*>()) {
            const bool isButton = qobject_cast<const QAbstractButton*>(widget) != nullptr;
            if (!widget->isVisible() || widget->window() != window ||
                (!isButton && !qobject_cast<const QAbstractScrollArea*>(widget)) ||
                InsideAScrollArea(*widget, *window)) {
                continue;
            }
            buttons += isButton ? 1 : 0;
            const QRect global(widget->mapToGlobal(QPoint()), widget->size());
            EXPECT_TRUE(room.contains(global) && window->geometry().contains(global))
                << widget->objectName().toStdString() << " at " << Text(global) << " in "
                << Text(window->geometry());
        }
        // The form's buttons and the log's lie outside any scroll area; the Odds window's lie
        // in its page.
        if (window != m_odds) {
            EXPECT_GT(buttons, 0);
        }
    }
}

// A companion cut smaller than its content shows the rest by scrolling.
TEST_F(ScreenFit, WhatIsCutScrolls) {
    OpenBoth();
    for (const QWidget* window : {m_odds, m_log, m_attacks}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        for (const auto* area : window->findChildren<const QAbstractScrollArea*>()) {
            if (!area->isVisible() || InsideAScrollArea(*area, *window)) {
                continue;
            }
            for (const QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
                if (bar->maximum() > 0) {
                    EXPECT_TRUE(bar->isVisible()) << area->objectName().toStdString();
                }
            }
        }
    }
}

// With room beside and below the form, as a 1280x900 screen has at the scale of 1 and a 2560x1800
// one at 2, neither companion covers it: the Odds window goes beside it, the wide log below it.
TEST_F(ScreenFit, CompanionsKeepOffTheFormWhereTheScreenHasRoom) {
    if (Room().width() < 1280 || Room().height() < 900) {
        GTEST_SKIP() << "no room beside the form on " << Text(Room());
    }
    OpenBoth();
    const QRect frame = Window().frameGeometry();
    for (const QWidget* window : {m_odds, m_log}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        EXPECT_FALSE(window->frameGeometry().intersects(frame))
            << Text(window->frameGeometry()) << " over " << Text(frame);
    }
    EXPECT_GT(m_odds->frameGeometry().left(), frame.right());
    EXPECT_GT(m_log->frameGeometry().top(), frame.bottom());
}

}  // namespace
