/*
 * Tests the list of Body and Stun per hex that RollExplosion writes for killing and for normal
 * damage. A test picks the damage type, sets the number of dice and the partial die, queues raw
 * dice values, rolls and compares the list as text. The queue order must match the order of the
 * draws: a half die first, then the whole dice, then with killing damage the stun die. The table
 * suites cover the sums, the stun multiples and the way through the attack roll, and the single
 * tests cover the literal text and the largest counts.
 */
#include "tests/support/SheetFixture.h"

#include <limits>
#include <string>
#include <vector>

namespace {

// The order here is hex, body, stun, although the text puts Hex last: {4, 3, 9} becomes Body=3
// Stun=9 and then Hex=4.
struct Line {
    int hex;
    int body;
    int stun;
};

// The five spaces before Hex belong to the expected text. LinesAreComposedWithoutPadding compares
// with literal strings instead of this helper, so a slip here does not go unnoticed.
std::string Row(const Line& line) {
    return "Body=" + std::to_string(line.body) + " Stun=" + std::to_string(line.stun) +
           "     Hex=" + std::to_string(line.hex);
}

std::vector<std::string> Rows(const std::vector<Line>& lines) {
    std::vector<std::string> rows;
    for (const Line& line : lines) {
        rows.push_back(Row(line));
    }
    return rows;
}

// The parentheses pick the constructor that takes a size and a value; braces would ask for a list
// of elements. The count must not be negative, as the cast would turn it into a huge size.
std::vector<int> Repeat(int raw, int count) {
    return std::vector<int>(static_cast<std::size_t>(count), raw);
}

class Explosion : public SheetFixture {
protected:
    // Killing needs a stun button: 0 leaves the form's own ("Base Multiple").
    void SelectDamage(bool killing, int stunButton = 0) {
        // Normal damage gets no click, so those tests rely on the form starting with it.
        if (killing) {
            Click(IDC_KILLING_DAMAGE);
        }
        if (stunButton != 0) {
            Click(stunButton);
        }
    }
    const std::vector<std::string>& List() const { return form.Rows(IDC_EXPLOSION_LIST); }
};

// With killing damage the first line is hex 0 with the full sum, and the highest entry left wears
// off over three hexes before the next one starts. A 6 loses 1, 2, 3; a 5 loses 1, 2, 2; a 4 loses
// 1, 1, 2; a 3 loses 1, 1, 1; a 2 loses 1, 0, 1; and a 1 is gone in one hex. So 6, 3 and 1 give
// Body 10, 9, 7, 4, 3, 2, 1, 0, and Stun is Body times the multiple on every line.
struct TableCase {
    const char* name;
    bool killing;
    int stunButton;
    // A half die takes the first raw value. A plus one is an entry of 1 that draws nothing, and a
    // minus one neither adds an entry nor lowers the sums.
    int partialDie;
    // May be negative: -3 rolls like 0.
    int wholeDice;
    std::vector<int> raw;  // in the order drawn
    // With normal damage the lines start at hex 1 and each further hex drops the highest entry
    // whole. Stun is the sum of the faces; Body counts 0 for a 1, 1 for a 2 to 5 and 2 for a 6. So
    // 6, 6, 3, 1 starts with Body 5 and Stun 16, then 3 and 10, 1 and 4, 0 and 1. No line of zeros
    // closes the list, but a roll without any entry still gives one.
    std::vector<Line> lines;
};

class ExplosionTable : public Explosion, public ::testing::WithParamInterface<TableCase> {};

TEST_P(ExplosionTable, ListsOneLinePerHex) {
    const TableCase& c = GetParam();
    SelectDamage(c.killing, c.stunButton);
    view.m_nDice = c.wholeDice;
    view.m_nPartialDie = c.partialDie;
    dice.Feed(c.raw);

    view.RollExplosion();

    EXPECT_EQ(List(), Rows(c.lines));
    // The list alone would not show a skipped stun die: with no dice the line is all zeros
    // whatever the multiple is.
    EXPECT_EQ(dice.Drawn(), c.raw.size());
    // The roll may limit the count for its own use, but the fields must keep what was set, even
    // -3, because the next roll starts from them.
    EXPECT_EQ(view.m_nDice, c.wholeDice);
    EXPECT_EQ(view.m_nPartialDie, c.partialDie);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Explosion, ExplosionTable, ::testing::Values(
    // The four worked tables.
    TableCase{"KillingWearsTheHighestDieOverThreeHexes", true, IDC_STUNX_BASE, PartialNone, 3, {Die(6), Die(3), Die(1), Die(4)}, {{0, 10, 30}, {1, 9, 27}, {2, 7, 21}, {3, 4, 12}, {4, 3, 9}, {5, 2, 6}, {6, 1, 3}, {7, 0, 0}}},
    TableCase{"KillingHalfDieInSlotZeroWaitsForTheHigherDice", true, IDC_STUNX_PLUS1, PartialHalfDie, 2, {HalfDie(3), Die(6), Die(4), Die(2)}, {{0, 13, 26}, {1, 12, 24}, {2, 10, 20}, {3, 7, 14}, {4, 6, 12}, {5, 5, 10}, {6, 3, 6}, {7, 2, 4}, {8, 1, 2}, {9, 0, 0}}},
    TableCase{"NormalLosesTheHighestDiePerHex", false, 0, PartialNone, 4, {Die(6), Die(6), Die(3), Die(1)}, {{1, 5, 16}, {2, 3, 10}, {3, 1, 4}, {4, 0, 1}}},
    TableCase{"NormalHalfDieDrawnFirstAndCountedForBody", false, 0, PartialHalfDie, 2, {HalfDie(2), Die(6), Die(3)}, {{1, 4, 11}, {2, 2, 5}, {3, 1, 2}}},
    // Edge cases. Which of two equal entries goes first changes no line, so the tied rows
    // check the sums only.
    TableCase{"KillingNoDiceStillDrawsTheStunDie", true, IDC_STUNX_BASE, PartialNone, 0, {Die(5)}, {{0, 0, 0}}},
    TableCase{"KillingPlusOneAloneIsAOneGoneInOneHex", true, IDC_STUNX_PLUS2, PartialPlusOne, 0, {Die(3)}, {{0, 1, 4}, {1, 0, 0}}},
    TableCase{"KillingDieOfTwoShowsOneTwice", true, IDC_STUNX_PLUS3, PartialNone, 1, {Die(2), Die(1)}, {{0, 2, 6}, {1, 1, 3}, {2, 1, 3}, {3, 0, 0}}},
    TableCase{"KillingAllOnesLoseOnePerHex", true, IDC_STUNX_BASE, PartialPlusOne, 2, {Die(1), Die(1), Die(2)}, {{0, 3, 3}, {1, 2, 2}, {2, 1, 1}, {3, 0, 0}}},
    TableCase{"KillingHalfDieTiedWithADieAfterTheHigherOne", true, IDC_STUNX_PLUS1, PartialHalfDie, 2, {HalfDie(3), Die(3), Die(5), Die(1)}, {{0, 11, 11}, {1, 10, 10}, {2, 8, 8}, {3, 6, 6}, {4, 5, 5}, {5, 4, 4}, {6, 3, 3}, {7, 2, 2}, {8, 1, 1}, {9, 0, 0}}},
    TableCase{"KillingMinusOneAddsNoEntry", true, IDC_STUNX_BASE, PartialMinusOne, 3, {Die(6), Die(3), Die(1), Die(4)}, {{0, 10, 30}, {1, 9, 27}, {2, 7, 21}, {3, 4, 12}, {4, 3, 9}, {5, 2, 6}, {6, 1, 3}, {7, 0, 0}}},
    TableCase{"NormalNoDiceIsOneLineAtHexOne", false, 0, PartialNone, 0, {}, {{1, 0, 0}}},
    TableCase{"NormalOneDieIsOneLine", false, 0, PartialNone, 1, {Die(5)}, {{1, 1, 5}}},
    TableCase{"NormalPlusOneIsAnEntryOfOne", false, 0, PartialPlusOne, 1, {Die(4)}, {{1, 1, 5}, {2, 0, 1}}},
    TableCase{"NormalHalfDieTiedWithADie", false, 0, PartialHalfDie, 2, {HalfDie(3), Die(3), Die(2)}, {{1, 3, 8}, {2, 2, 5}, {3, 1, 2}}},
    TableCase{"NormalMinusOneAddsNoEntry", false, 0, PartialMinusOne, 2, {Die(4), Die(6)}, {{1, 3, 10}, {2, 1, 4}}},
    TableCase{"NormalCountsBodyByFace", false, 0, PartialNone, 6, {Die(1), Die(2), Die(3), Die(4), Die(5), Die(6)}, {{1, 6, 21}, {2, 4, 15}, {3, 3, 10}, {4, 2, 6}, {5, 1, 3}, {6, 0, 1}}},
    TableCase{"NegativeCountRollsNoDice", true, IDC_STUNX_PLUS1, PartialPlusOne, -3, {Die(2)}, {{0, 1, 2}, {1, 0, 0}}}),
    RowName<TableCase>);
// clang-format on

struct StunMultipleCase {
    const char* name;
    int button;
    int face;
    // The base button gives the face less 1 but at least 1, so faces 1 and 2 both give 1. The
    // other three give the face plus 0, 1 and 2, so a 6 makes 5, 6, 7 or 8 depending on the
    // button.
    int multiple;
};

class ExplosionStunMultiple : public Explosion,
                              public ::testing::WithParamInterface<StunMultipleCase> {};

// The plus one alone makes Body 1, so the first line's Stun is the multiple.
TEST_P(ExplosionStunMultiple, CheckedButtonSetsTheMultiple) {
    const StunMultipleCase& c = GetParam();
    SelectDamage(true, c.button);
    view.m_nPartialDie = PartialPlusOne;
    dice.Feed({Die(c.face)});

    view.RollExplosion();

    EXPECT_EQ(List(), Rows({{0, 1, c.multiple}, {1, 0, 0}}));
    EXPECT_EQ(dice.Drawn(), 1u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Explosion, ExplosionStunMultiple, ::testing::Values(
    StunMultipleCase{"BaseOneIsOne", IDC_STUNX_BASE, 1, 1},
    StunMultipleCase{"BaseTwoIsOne", IDC_STUNX_BASE, 2, 1},
    StunMultipleCase{"BaseThreeIsTwo", IDC_STUNX_BASE, 3, 2},
    StunMultipleCase{"BaseSixIsFive", IDC_STUNX_BASE, 6, 5},
    StunMultipleCase{"PlusOneIsTheDie", IDC_STUNX_PLUS1, 1, 1},
    StunMultipleCase{"PlusOneSixIsSix", IDC_STUNX_PLUS1, 6, 6},
    StunMultipleCase{"PlusTwoOneIsTwo", IDC_STUNX_PLUS2, 1, 2},
    StunMultipleCase{"PlusTwoSixIsSeven", IDC_STUNX_PLUS2, 6, 7},
    StunMultipleCase{"PlusThreeOneIsThree", IDC_STUNX_PLUS3, 1, 3},
    StunMultipleCase{"PlusThreeSixIsEight", IDC_STUNX_PLUS3, 6, 8}),
    RowName<StunMultipleCase>);
// clang-format on

TEST_F(Explosion, LinesAreComposedWithoutPadding) {
    // No stun button is clicked, so the base multiple applies: a stun die of 4 gives 3, and Body
    // 10 gives Stun 30.
    SelectDamage(true);
    view.m_nDice = 3;
    dice.Feed({Die(6), Die(3), Die(1), Die(4)});

    view.RollExplosion();

    // An ASSERT, because front and back on an empty list are undefined.
    ASSERT_EQ(List().size(), 8u);
    EXPECT_EQ(List().front(), "Body=10 Stun=30     Hex=0");
    EXPECT_EQ(List().back(), "Body=0 Stun=0     Hex=7");
}

// A hundred sixes and a half die of 3 with "+3 Multiple" at 8: the widest numbers the sheet
// allows. The sixes go first, the half die last: 3, then 2, then 1.
TEST_F(Explosion, KillingHundredDiceWithHalfDie) {
    SelectDamage(true, IDC_STUNX_PLUS3);
    view.m_nDice = 100;
    view.m_nPartialDie = PartialHalfDie;
    dice.Feed({HalfDie(3)});
    dice.Feed(Repeat(Die(6), 100));
    // The stun die comes last: face 6 plus 2 is the multiple 8, and 603 * 8 = 4824.
    dice.Feed({Die(6)});

    view.RollExplosion();

    const auto& list = List();
    // One line for hex 0 and three hexes for each of the 101 dice: 1 + 303.
    ASSERT_EQ(list.size(), 304u);
    EXPECT_EQ(list[0], "Body=603 Stun=4824     Hex=0");
    EXPECT_EQ(list[1], "Body=602 Stun=4816     Hex=1");
    EXPECT_EQ(list[2], "Body=600 Stun=4800     Hex=2");
    EXPECT_EQ(list[3], "Body=597 Stun=4776     Hex=3");
    EXPECT_EQ(list[300], "Body=3 Stun=24     Hex=300");
    EXPECT_EQ(list[301], "Body=2 Stun=16     Hex=301");
    EXPECT_EQ(list[302], "Body=1 Stun=8     Hex=302");
    EXPECT_EQ(list[303], "Body=0 Stun=0     Hex=303");
    EXPECT_EQ(dice.Drawn(), 102u);
}

// The three groups of entries leave one after the other: fifty sixes, the half die of 3, fifty
// ones. The first line has Body 50 * 2 + 1 = 101 and Stun 300 + 3 + 50 = 353.
TEST_F(Explosion, NormalHundredDiceWithHalfDie) {
    SelectDamage(false);
    view.m_nDice = 100;
    view.m_nPartialDie = PartialHalfDie;
    dice.Feed({HalfDie(3)});
    dice.Feed(Repeat(Die(6), 50));
    dice.Feed(Repeat(Die(1), 50));

    view.RollExplosion();

    const auto& list = List();
    // Normal damage has no stun die and no line for hex 0, so 101 entries make 101 lines and 101
    // draws.
    ASSERT_EQ(list.size(), 101u);
    EXPECT_EQ(list[0], "Body=101 Stun=353     Hex=1");
    EXPECT_EQ(list[50], "Body=1 Stun=53     Hex=51");  // the sixes are gone
    EXPECT_EQ(list[51], "Body=0 Stun=50     Hex=52");  // then the half die
    EXPECT_EQ(list[100], "Body=0 Stun=1     Hex=101");
    EXPECT_EQ(dice.Drawn(), 101u);
}

// More dice than the table holds are limited to its 120 entries: with a half die, 119 whole
// dice are drawn and the stun die follows them.
TEST_F(Explosion, CountBeyondTheTableIsLimitedToIt) {
    SelectDamage(true, IDC_STUNX_PLUS1);
    view.m_nDice = 1000;
    view.m_nPartialDie = PartialHalfDie;
    dice.Feed({HalfDie(1)});
    dice.Feed(Repeat(Die(6), 119));
    dice.Feed({Die(2)});

    view.RollExplosion();

    const auto& list = List();
    // Hex 0, three hexes for each six, and one hex for the half die of 1: 359 lines, the last at
    // hex 358. Body is 119 * 6 + 1 = 715, and the stun die of 2 doubles it to 1430.
    ASSERT_EQ(list.size(), 1u + 3u * 119u + 1u);
    EXPECT_EQ(list.front(), "Body=715 Stun=1430     Hex=0");
    EXPECT_EQ(list.back(), "Body=0 Stun=0     Hex=358");
    EXPECT_EQ(dice.Left(), 0u);
}

TEST_F(Explosion, LargestCountWithoutPartialDieFillsTheTable) {
    SelectDamage(false);
    // At this value even adding 1 to the count would overflow, so the limit has to hold without
    // such a sum. Without a partial die all 120 entries are whole dice.
    view.m_nDice = std::numeric_limits<std::int32_t>::max();
    dice.Feed(Repeat(Die(2), 120));

    view.RollExplosion();

    const auto& list = List();
    ASSERT_EQ(list.size(), 120u);
    EXPECT_EQ(list.front(), "Body=120 Stun=240     Hex=1");
    EXPECT_EQ(list.back(), "Body=1 Stun=2     Hex=120");
    EXPECT_EQ(dice.Left(), 0u);
}

// Through the attack roll: the to-hit dice come first, and the routine writes only the list.
struct ThroughRollCase {
    const char* name;
    bool killing;
    std::vector<int> damage;
    std::vector<Line> lines;
};

class ExplosionThroughRoll : public Explosion,
                             public ::testing::WithParamInterface<ThroughRollCase> {};

TEST_P(ExplosionThroughRoll, FillsOnlyTheList) {
    const ThroughRollCase& c = GetParam();
    // Old values from before the roll: the 7 has to survive it, while the list row added below has
    // to be gone afterwards.
    form.SetDlgItemText(IDC_KNOCKBACK, "7");
    Click(IDC_EXPLOSION);
    form.AddString(IDC_EXPLOSION_LIST, "Body=1 Stun=1     Hex=0");
    SelectDamage(c.killing);
    Digits("3");
    dice.Feed({Die(3), Die(4), Die(5)});
    dice.Feed(c.damage);

    Click(IDC_ROLL);

    EXPECT_EQ(List(), Rows(c.lines));
    EXPECT_EQ(dice.Drawn(), 3u + c.damage.size());
    // An explosion leaves these four fields blank rather than 0, with two spaces in the first pair
    // and three in the penetrating pair. The draw count above also shows that no knockback dice
    // are rolled.
    EXPECT_EQ(Text(IDC_BODY), "  ");
    EXPECT_EQ(Text(IDC_STUN), "  ");
    EXPECT_EQ(Text(IDC_PEN_BODY), "   ");
    EXPECT_EQ(Text(IDC_PEN_STUN), "   ");
    EXPECT_EQ(Text(IDC_KNOCKBACK), "7");
    EXPECT_EQ(events.sounds, std::vector<std::string>{"BOOM.wav"});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Explosion, ExplosionThroughRoll, ::testing::Values(
    ThroughRollCase{"Killing", true, {Die(6), Die(3), Die(1), Die(4)}, {{0, 10, 30}, {1, 9, 27}, {2, 7, 21}, {3, 4, 12}, {4, 3, 9}, {5, 2, 6}, {6, 1, 3}, {7, 0, 0}}},
    ThroughRollCase{"Normal", false, {Die(6), Die(3), Die(1)}, {{1, 3, 10}, {2, 1, 4}, {3, 0, 1}}}),
    RowName<ThroughRollCase>);
// clang-format on

}  // namespace
