// A saved attack applied in the window, by the user's hand on its widgets, against the same
// attack applied on the in-memory twin (whose clicks the headless tests hold against a click
// script): everything the two show, after random sheets and random attacks.
#include "tests/gui/WindowFixture.h"
#include "tests/support/RandomAttack.h"

#include "attacks/ApplyAttack.h"
#include "attacks/Attack.h"
#include "attacks/MemoryHand.h"
#include "sheet/Resource.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/attacks/QtHand.h"
#include "view/TarvexView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <array>
#include <random>
#include <string>

namespace {

class AttackApply : public WindowFixture {
protected:
    // Over the whole text of the dice, as a paste puts it there (a digit key is the keypad's),
    // in the window and on the twin.
    void PasteDice(const char* text) {
        auto* edit = ControlAs<QLineEdit>(IDC_DICE);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        edit->insert(QString::fromLatin1(text));
        TwinForm().Paste(IDC_DICE, text);
    }

    bool ApplyBoth(const Attack& attack) {
        QtHand window(*m_frontEnd->Form(), *m_app->Frame());
        bool applied = false;
        {
            const MainWndScope mainWnd(m_app->View());
            applied = ApplyAttack(attack, View(), window);
        }
        MemoryHand twin(m_twin->sheet, &m_twin->modal);
        const MainWndScope mainWnd(&TwinView());
        const bool twinApplied = ApplyAttack(attack, TwinView(), twin);
        EXPECT_EQ(applied, twinApplied);
        return applied;
    }
};

TEST_F(AttackApply, InTheWindowGivesWhatItGivesOnTheTwin) {
    std::mt19937 random(5);
    constexpr std::array kSheetClicks{IDC_DIGIT_4,    IDC_HALF_DIE,      IDC_KILLING_DAMAGE,
                                      IDC_MINUS_ONE,  IDC_EXPLOSION,     IDC_USE_HIT_LOCATION,
                                      IDC_AUTO_CLEAR, IDC_STUNX_PLUS3,   IDC_OCV_UP,
                                      IDC_ROLL,       IDC_NORMAL_DAMAGE, IDC_CLEAR_ALL};
    for (int round = 0; round < 20; ++round) {
        const int clicks = std::uniform_int_distribution<int>(0, 6)(random);
        for (int i = 0; i < clicks; ++i) {
            Both(Click(kSheetClicks.at(
                std::uniform_int_distribution<std::size_t>(0, kSheetClicks.size() - 1)(random))));
        }
        const Attack attack = RandomAttack(random);
        ASSERT_EQ(AttackSheetProblem(attack), "");
        ASSERT_TRUE(ApplyBoth(attack));
        ExpectSameAsTwin("round " + std::to_string(round));
        Attack shown = ReadAttack(View());
        shown.power = attack.power != 0 ? shown.power : 0;
        EXPECT_TRUE(shown.SameSheet(attack)) << "round " << round;
    }
}

// The dice pasted into their edit are read when the first click leaves it, in the window as on
// the platform; a count the exchange refuses stops the attack where it stands.
TEST_F(AttackApply, ReadsTheEditsFirstAndStopsWhereAFieldIsRefused) {
    Both(Click(IDC_DICE));
    PasteDice("7");
    Attack attack;
    attack.dice = 3;
    attack.ocv = 2;
    ASSERT_TRUE(ApplyBoth(attack));
    ExpectSameAsTwin("after the pasted dice");

    Both(Click(IDC_DICE));
    PasteDice("300");  // more than the field takes
    EXPECT_FALSE(ApplyBoth(attack));
    ExpectSameAsTwin("after the refused dice");
}

// Applied from another window (an Attacks window, say) while the frame is not active: the focus
// still leaves the dice as a click would, and their exchange runs.
TEST_F(AttackApply, FromAnotherWindowStillReadsTheEdits) {
    Both(Click(IDC_DICE));
    PasteDice("300");
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(Window().isActiveWindow());
    Attack attack;
    attack.dice = 5;
    EXPECT_FALSE(ApplyBoth(attack));
    ExpectSameAsTwin("after the refused dice");

    PasteDice("12");
    EXPECT_TRUE(ApplyBoth(attack));
    ExpectSameAsTwin("after the dice read");
}

}  // namespace
