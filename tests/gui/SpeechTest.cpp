// "Speak Results" in the View menu, with speech recorded through the platform's seam: spoken on
// its own thread, and an engine that hangs never holds the window.
#include "tests/gui/WindowFixture.h"

#include "log/RollRecord.h"
#include "sheet/Resource.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/QtText.h"
#include "shell/qt/ScreenReader.h"
#include "shell/qt/ViewMenu.h"
#include "tests/support/RowName.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

using namespace std::chrono_literals;

const UserAction kCtrlR = Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control);

class SpeakResults : public WindowFixture {
protected:
    QAction* Item() const { return m_frontEnd->GetViewMenu()->Action("ID_VIEW_SPEAK_RESULTS"); }
    // What the user does: opens the View menu, then picks the item.
    void OpenViewMenu() const { emit m_frontEnd->GetViewMenu()->Menu().aboutToShow(); }
    QString NewestSummary() const {
        return ToQString(RollSummary(m_app->Rolls().Records().back()));
    }
    // Ctrl+R as the window's event loop delivers it; true once the window has rolled.
    bool RollAnswered() {
        const std::uint64_t next = m_app->Rolls().NextNumber();
        QTimer::singleShot(0, &Window(), [this] { OnWindow(kCtrlR); });
        return QTest::qWaitFor([&] { return m_app->Rolls().NextNumber() == next + 1; });
    }
    // Rolls once and waits until the engine has said it; the calls so far.
    QStringList RollAndHear() {
        EXPECT_TRUE(RollAnswered());
        const QString said = QStringLiteral("say ") + NewestSummary();
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_speech->Calls().contains(said); }))
            << said.toStdString();
        return m_speech->Calls();
    }
};

TEST_F(SpeakResults, IsOffByDefaultAndSaysNothing) {
    ASSERT_NE(Item(), nullptr);
    EXPECT_TRUE(Item()->isCheckable());
    EXPECT_FALSE(Item()->isChecked());
    EXPECT_TRUE(Item()->shortcut().isEmpty());
    OnWindow(Click(IDC_ROLL));
    // The engine hears the rolls in order: had the one before been spoken, it would come first.
    Item()->trigger();
    const QStringList heard = RollAndHear();
    const QStringList expected{QStringLiteral("stop"), QStringLiteral("say ") + NewestSummary()};
    EXPECT_EQ(heard, expected);
}

TEST_F(SpeakResults, EachRollIsSpokenAndCutsOffTheOneBefore) {
    OpenViewMenu();
    Item()->trigger();
    ASSERT_TRUE(Item()->isChecked());
    QStringList expected;
    for (const UserAction& roll : {Click(IDC_ROLL), Click(IDC_ROLL_3D6), kCtrlR}) {
        OnWindow(roll);
        expected << QStringLiteral("stop") << QStringLiteral("say ") + NewestSummary();
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_speech->Calls() == expected; }))
            << m_speech->Calls().join(u'|').toStdString();
    }
    // A command that rolls nothing says nothing: the next roll follows the last one directly.
    OnWindow(Click(IDC_DIGIT_4));
    expected << QStringLiteral("stop");
    const QStringList heard = RollAndHear();
    expected << QStringLiteral("say ") + NewestSummary();
    EXPECT_EQ(heard, expected);
}

TEST_F(SpeakResults, TurningItOffStopsTheSpeech) {
    Item()->trigger();
    const QStringList spoken = RollAndHear();
    Item()->trigger();
    EXPECT_FALSE(Item()->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_speech->Calls() == spoken + QStringList{"stop"}; }))
        << m_speech->Calls().join(u'|').toStdString();
    // Off, a roll reaches the engine no more: turned on again, the next one follows the stop.
    OnWindow(Click(IDC_ROLL));
    Item()->trigger();
    const QStringList heard = RollAndHear();
    const QStringList expected =
        spoken + QStringList{QStringLiteral("stop"), QStringLiteral("stop"),
                             QStringLiteral("say ") + NewestSummary()};
    EXPECT_EQ(heard, expected);
}

TEST_F(SpeakResults, WhileTheEngineIsBusyOnlyTheNewestRollWaits) {
    // The first say takes until released, as a slow server's does.
    m_speech->HoldAt(2);
    Item()->trigger();
    ASSERT_TRUE(RollAnswered());
    const QString first = NewestSummary();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_speech->Holding(); }));
    for (int roll = 0; roll < 3; ++roll) {
        ASSERT_TRUE(RollAnswered());
    }
    const QString newest = NewestSummary();
    m_speech->Release();
    const QStringList expected{QStringLiteral("stop"), QStringLiteral("say ") + first,
                               QStringLiteral("stop"), QStringLiteral("say ") + newest};
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_speech->Calls() == expected; }))
        << m_speech->Calls().join(u'|').toStdString();
    // Nothing else was left waiting: the next roll comes right after.
    const QStringList heard = RollAndHear();
    const QStringList next{QStringLiteral("stop"), QStringLiteral("say ") + NewestSummary()};
    EXPECT_EQ(heard, expected + next);
    EXPECT_TRUE(Item()->isEnabled());
}

// An engine that hangs, in its start or in one of its calls, and is never released while the
// window lives.
struct HungEngine {
    const char* name;
    int holdAt;  // the call it hangs in (0: its start)
    const char* whyNot;
};

class SpeakResultsWithAHungEngine : public SpeakResults,
                                    public ::testing::WithParamInterface<HungEngine> {
protected:
    void SetUp() override {
        m_speech->HoldAt(GetParam().holdAt);
        WithSpeechBounds({.start = 500ms, .call = 500ms, .end = 500ms});
        SpeakResults::SetUp();
    }
};

TEST_P(SpeakResultsWithAHungEngine, KeepsTheWindowAnsweringAndTurnsItselfOffOnce) {
    const HungEngine& row = GetParam();
    OpenViewMenu();
    Item()->trigger();
    ASSERT_TRUE(Item()->isChecked());
    for (int roll = 1; roll <= 8; ++roll) {
        ASSERT_TRUE(RollAnswered()) << "roll " << roll;
        // A healthy engine hears each roll before the next comes, so that the call it hangs in
        // is reached.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return m_speech->Holding() || !Item()->isEnabled() ||
                   m_speech->Calls().size() >= 2 * roll;
        }));
        if (!Item()->isEnabled()) {
            break;  // so that what it said last is still on the status line
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Item()->isEnabled(); }));
    EXPECT_FALSE(Item()->isChecked());
    EXPECT_EQ(Item()->toolTip(), QString::fromUtf8(row.whyNot));
    // A screen reader is told why, once.
    const QString said = QStringLiteral("Speak Results is off: ") + QString::fromUtf8(row.whyNot);
    QAccessibleInterface* status =
        QAccessible::queryAccessibleInterface(m_frontEnd->Notes()->StatusLine());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(QAccessible::Name), said);
    // It stays off, and the window goes on rolling.
    Item()->trigger();
    EXPECT_FALSE(Item()->isChecked());
    ASSERT_TRUE(RollAnswered());
    EXPECT_LE(m_speech->Calls().size(), row.holdAt);
    EXPECT_EQ(Item()->toolTip(), QString::fromUtf8(row.whyNot));
    // The window's end does not wait for the hung engine (TearDown would hang).
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, SpeakResultsWithAHungEngine, ::testing::Values(
    HungEngine{"InItsStart", 0, "The speech engine did not start within 0.5 seconds"},
    HungEngine{"InTheFirstStop", 1, "The speech engine recording stopped answering"},
    HungEngine{"InTheThirdRollsSay", 6, "The speech engine recording stopped answering"}),
    RowName<HungEngine>);
// clang-format on

// The window ends while the engine hangs, before it is given up on: the window waits only as
// long as one bound allows, the end bound while the engine starts, the call bound during a call
// (the other bounds are longer than the test may take).
struct EndingWhileHung {
    const char* name;
    int holdAt;
    SpeechBounds bounds;
};

class SpeakResultsEndingWhileTheEngineHangs
    : public SpeakResults,
      public ::testing::WithParamInterface<EndingWhileHung> {
protected:
    void SetUp() override {
        m_speech->HoldAt(GetParam().holdAt);
        WithSpeechBounds(GetParam().bounds);
        SpeakResults::SetUp();
    }
};

TEST_P(SpeakResultsEndingWhileTheEngineHangs, WaitsForItOnlyWithinItsBound) {
    Item()->trigger();
    ASSERT_TRUE(RollAnswered());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_speech->Holding(); }));
    ASSERT_TRUE(RollAnswered());
    EXPECT_TRUE(Item()->isChecked()) << "not yet given up on";
    // It returns, and the engine, released afterwards, ends on its own thread.
    m_app.reset();
    m_frontEnd.reset();
    EXPECT_TRUE(m_speech->Holding());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, SpeakResultsEndingWhileTheEngineHangs, ::testing::Values(
    EndingWhileHung{"InItsStart", 0, {.start = 600s, .call = 600s, .end = 300ms}},
    EndingWhileHung{"InItsFirstSay", 2, {.start = 600s, .call = 300ms, .end = 600s}}),
    RowName<EndingWhileHung>);
// clang-format on

class SpeakResultsWithoutAnEngine : public SpeakResults {
protected:
    void SetUp() override {
        WithoutSpeech(QStringLiteral("No speech engine is installed (looked for: speechd, flite)"));
        SpeakResults::SetUp();
    }
};

TEST_F(SpeakResultsWithoutAnEngine, IsDisabledWithTheReasonOnceTheMenuOpens) {
    EXPECT_TRUE(Item()->isEnabled()) << "nothing is loaded before the menu opens";
    OpenViewMenu();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Item()->isEnabled(); }));
    EXPECT_FALSE(Item()->isChecked());
    EXPECT_EQ(Item()->toolTip(),
              QStringLiteral("No speech engine is installed (looked for: speechd, flite)"));
    EXPECT_TRUE(m_frontEnd->GetViewMenu()->Menu().toolTipsVisible());
    OnWindow(Click(IDC_ROLL));
    EXPECT_EQ(m_speech->Calls(), QStringList{});
}

TEST_F(SpeakResultsWithoutAnEngine, TurnedOnBeforeTheMenuOpenedItTurnsItselfOff) {
    Item()->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Item()->isEnabled(); }));
    EXPECT_FALSE(Item()->isChecked());
}

}  // namespace
