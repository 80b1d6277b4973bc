// "Speak Results" in the View menu, with speech recorded through the platform's seam.
#include "tests/gui/WindowFixture.h"

#include "log/RollRecord.h"
#include "sheet/Resource.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/QtText.h"
#include "shell/qt/ViewMenu.h"

#include <QAction>
#include <QMenu>

namespace {

class SpeakResults : public WindowFixture {
protected:
    QAction* Item() const { return m_frontEnd->GetViewMenu()->Action("ID_VIEW_SPEAK_RESULTS"); }
    // What the user does: opens the View menu, then picks the item.
    void OpenViewMenu() const { emit m_frontEnd->GetViewMenu()->Menu().aboutToShow(); }
    QString NewestSummary() const {
        return ToQString(RollSummary(m_app->Rolls().Records().back()));
    }
};

TEST_F(SpeakResults, IsOffByDefaultAndSaysNothing) {
    ASSERT_NE(Item(), nullptr);
    EXPECT_TRUE(Item()->isCheckable());
    EXPECT_FALSE(Item()->isChecked());
    EXPECT_TRUE(Item()->shortcut().isEmpty());
    OnWindow(Click(IDC_ROLL));
    EXPECT_EQ(m_speech->calls, QStringList{});
}

TEST_F(SpeakResults, EachRollIsSpokenAndCutsOffTheOneBefore) {
    OpenViewMenu();
    Item()->trigger();
    ASSERT_TRUE(Item()->isChecked());
    QStringList expected;
    for (const UserAction& roll : {Click(IDC_ROLL), Click(IDC_ROLL_3D6),
                                   Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control)}) {
        OnWindow(roll);
        expected << QStringLiteral("stop") << QStringLiteral("say ") + NewestSummary();
    }
    EXPECT_EQ(m_speech->calls, expected);
    // A command that rolls nothing says nothing.
    OnWindow(Click(IDC_DIGIT_4));
    EXPECT_EQ(m_speech->calls, expected);
}

TEST_F(SpeakResults, TurningItOffStopsTheSpeech) {
    Item()->trigger();
    OnWindow(Click(IDC_ROLL));
    Item()->trigger();
    EXPECT_FALSE(Item()->isChecked());
    ASSERT_FALSE(m_speech->calls.isEmpty());
    EXPECT_EQ(m_speech->calls.back(), QStringLiteral("stop"));
    const QStringList before = m_speech->calls;
    OnWindow(Click(IDC_ROLL));
    EXPECT_EQ(m_speech->calls, before);
}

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
    EXPECT_FALSE(Item()->isEnabled());
    EXPECT_FALSE(Item()->isChecked());
    EXPECT_EQ(Item()->toolTip(),
              QStringLiteral("No speech engine is installed (looked for: speechd, flite)"));
    EXPECT_TRUE(m_frontEnd->GetViewMenu()->Menu().toolTipsVisible());
    OnWindow(Click(IDC_ROLL));
    EXPECT_EQ(m_speech->calls, QStringList{});
}

TEST_F(SpeakResultsWithoutAnEngine, TurnedOnBeforeTheMenuOpenedItTurnsItselfOff) {
    Item()->trigger();
    EXPECT_FALSE(Item()->isChecked());
    EXPECT_FALSE(Item()->isEnabled());
}

}  // namespace
