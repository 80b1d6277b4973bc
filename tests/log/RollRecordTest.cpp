/*
 * Checks that each roll leaves one record holding its settings, results and dice, and that the
 * log, its observers and the small dice types keep their rules. A scripted sheet is set up by
 * commands, fed raw dice and told to roll; the record is then compared with the form and with
 * literal settings and summary texts. The raw dice must be fed in the order the roll draws them,
 * which differs by kind of roll. The later tests need no form: they fill a log directly, encode
 * drawn dice in one byte each, and format runs of dice and times as text.
 */
#include "log/RollRecord.h"
#include "sheet/DiceSource.h"
#include "tests/support/SheetFixture.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr LocalTime kFixedTime{2026, 12, 24, 21, 5, 9};

// The application on the in-memory form, as SheetFixture has it, with a fixed clock for the
// records; its view's form operations pass through the application's recorder.
struct RecordedSheet {
    // Hands the command to the view directly, while Click below goes through the form's button.
    void Command(int id) { view.OnCmdMsg(id, BN_CLICKED); }
    void Click(int id) { form.Click(id); }
    void Digits(std::string_view digits) {
        PressDigits(digits, [this](int button) { Command(button); });
    }
    // Presses the button once per point, so it adds to the current value. A fresh sheet starts at
    // OCV 0, which makes Ocv(5) give 5.
    void Ocv(int ocv) {
        for (int i = 0; i < ocv; ++i) {
            Command(IDC_OCV_UP);
        }
    }

    // The dice, events and modal host must be declared before the sheet, which receives their
    // addresses. Members are built in this order and destroyed in reverse, so the three outlive
    // it.
    ScriptedDice dice;
    RecordedEvents events;
    CallbackModalHost modal;
    MemorySheet sheet{
        {.clock = 1, .dice = &dice, .events = &events, .modalHost = &modal, .localClock = [] {
             return kFixedTime;
         }}};
    // These references point into the sheet and can be bound only after it is built, so they stay
    // below it.
    MemoryForm& form = sheet.Form();
    CTarvexView& view = sheet.View();
    const RollLog& log = sheet.App().Rolls();
};

struct RecordCase {
    const char* name;
    // Runs before the dice are fed and before the roll; it may press buttons or set the view's
    // members, but must leave no record.
    std::function<void(RecordedSheet&)> setUp;
    int rollCommand;
    std::vector<int> raw;  // in the order drawn
    RollKind kind;
    // In no particular order, since the test sorts both sides. The explosion list counts as one
    // entry, beside the result controls.
    std::vector<int> written;  // the result controls the roll writes
    const char* settings;
    const char* summary;
};

class RollRecordCase : public ::testing::TestWithParam<RecordCase> {
protected:
    // GoogleTest builds a new fixture for each case, so the log starts empty and the one record is
    // number 1.
    RecordedSheet s;
};

class RecordedSheetTest : public ::testing::Test {
protected:
    RecordedSheet s;
};

TEST_P(RollRecordCase, RecordsTheRollAsTheFormShowsIt) {
    const RecordCase& c = GetParam();
    c.setUp(s);
    ASSERT_TRUE(s.log.Empty()) << "set-up commands leave no record";
    // Fed after the set-up, so that the script holds the dice of this roll alone.
    s.dice.Feed(c.raw);

    s.Command(c.rollCommand);

    // Nothing left over means the roll drew as many dice as the case lists. One die too few drawn
    // would shift no text but show here.
    EXPECT_EQ(s.dice.Left(), 0u);
    ASSERT_EQ(s.log.Size(), 1u);
    const RollRecord& record = s.log.Records().back();
    EXPECT_EQ(record.number, 1u);
    EXPECT_EQ(record.time, kFixedTime);
    EXPECT_EQ(record.kind, c.kind);
    EXPECT_EQ(RollSettingsText(record), c.settings);
    EXPECT_EQ(RollSummary(record), c.summary);

    std::vector<int> written;
    // Each recorded text must equal what the form shows after the roll. A control that was written
    // twice must therefore be recorded with its last text.
    for (const auto& [id, text] : record.results.Written()) {
        written.push_back(id);
        EXPECT_EQ(text, s.form.GetDlgItemText(id)) << "control " << id;
    }
    // The list is kept apart from the other results, with a flag of its own, because being written
    // and having rows are different things: an attack writes the list and leaves it empty.
    if (record.wroteExplosionList) {
        written.push_back(IDC_EXPLOSION_LIST);
        EXPECT_EQ(record.explosionRows.ToVector(), s.form.Rows(IDC_EXPLOSION_LIST));
    }
    std::vector<int> expected = c.written;
    // Sorting both sides makes this a comparison of sets. A control missing from the record fails,
    // and so does one recorded without being expected.
    std::ranges::sort(expected);
    std::ranges::sort(written);
    EXPECT_EQ(written, expected);
}

// An attack also writes the explosion list and the effect result, which it does not fill, so that
// nothing from an earlier roll of another kind stays on the form.
const std::vector<int> kAttackWrites{IDC_DCV_HIT,   IDC_LOCATION_RESULT, IDC_BODY,
                                     IDC_STUN,      IDC_PEN_BODY,        IDC_PEN_STUN,
                                     IDC_KNOCKBACK, IDC_EXPLOSION_LIST,  IDC_EFFECT_RESULT};
// The same controls as an attack except the knockback, which an explosion leaves alone.
const std::vector<int> kExplosionWrites{IDC_DCV_HIT,        IDC_LOCATION_RESULT, IDC_BODY,
                                        IDC_STUN,           IDC_PEN_BODY,        IDC_PEN_STUN,
                                        IDC_EXPLOSION_LIST, IDC_EFFECT_RESULT};
// An effect roll touches neither the DCV, the knockback nor the explosion list.
const std::vector<int> kEffectWrites{IDC_LOCATION_RESULT, IDC_BODY,     IDC_STUN,
                                     IDC_PEN_BODY,        IDC_PEN_STUN, IDC_EFFECT_RESULT};

INSTANTIATE_TEST_SUITE_P(
    RollRecord, RollRecordCase,
    ::testing::Values(
        RecordCase{"NormalHalfDieHeadShot",
                   [](RecordedSheet& s) {
                       // The half die is drawn before the twelve full dice. The full dice add up
                       // to 44 and the half die brings 2, so 46 Stun, doubled to 92 by the head
                       // shot. For Body a 1 counts nothing, 2 to 5 count one and a 6 counts two:
                       // 13 from the full dice and 1 from the half die make 14.
                       s.Digits("12");
                       s.Command(IDC_HALF_DIE);
                       s.Ocv(5);
                       s.Click(IDC_USE_HIT_LOCATION);
                       s.Command(ID_LOCATION_HEAD_SHOT);
                   },
                   IDC_ROLL,
                   {Die(1), Die(1), Die(3),  // to hit: 5 + 11 - 5 - 4 = DCV 7
                    Die(1),                  // head shot: Head
                    HalfDie(2), Die(6), Die(5), Die(5), Die(5), Die(5), Die(3), Die(3), Die(3),
                    Die(3), Die(2), Die(2), Die(2),  // 46 Stun, 14 Body, Stun x2
                    Die(5), Die(6)},                 // knockback 14 - 11
                   RollKind::Attack, kAttackWrites, "12d6+\xBD normal, OCV 5, Head Shot -4 OCV",
                   "#1 12d6+\xBD normal, OCV 5, Head Shot: DCV 7, Head BodyX = 2, 14 Body, 92 Stun, "
                   "28 Pen. Stun, KB 3"},
        RecordCase{"KillingRaisedMultipleWithKnockbackOptions",
                   [](RecordedSheet& s) {
                       // To hit, 11 + 0 - 9 gives DCV 2. The damage dice 4, 5 and 6 make 15 Body,
                       // and StunDie(2) raised by one gives the multiple 3, so 45 Stun. The
                       // doubling applies to the Body before the knockback dice are taken off: 30
                       // - 12 = 18. With the target in the air only two such dice are drawn, where
                       // the next case draws three.
                       s.Digits("3");
                       s.Click(IDC_KILLING_DAMAGE);
                       s.Click(IDC_STUNX_PLUS1);
                       s.view.m_bInAir = 1;
                       s.view.m_bDoubleKnockback = 1;
                   },
                   IDC_ROLL,
                   {Die(3), Die(3), Die(3), Die(4), Die(5), Die(6), StunDie(2), Die(6), Die(6)},
                   RollKind::Attack, kAttackWrites,
                   "3d6 killing, +1 Multiple, OCV 0, KB: Target in Air, Double Knock Back",
                   "#1 3d6 killing, +1 Multiple, OCV 0: DCV 2, 15 Body, 45 Stun, 3 Pen. Body, "
                   "9 Pen. Stun, KB 18"},
        RecordCase{"KillingMinusOnePlacedShotNatural18",
                   [](RecordedSheet& s) {
                       // A placed shot draws no location dice. The Stun die is drawn all the same
                       // and must be in the script, although the Vitals multiple of 4 is what
                       // counts: 3 + 4 - 1 = 6 Body and 24 Stun. The location's BodyX is only
                       // named; the Body shown stays 6. Knockback is 6 - 3 = 3.
                       s.Digits("2");
                       s.Click(IDC_KILLING_DAMAGE);
                       s.Command(IDC_MINUS_ONE);
                       s.Click(IDC_USE_HIT_LOCATION);
                       s.Command(ID_PLACED_VITALS);
                   },
                   IDC_ROLL,
                   {Die(6), Die(6), Die(6), Die(3), Die(4), StunDie(0), Die(1), Die(1), Die(1)},
                   RollKind::Attack, kAttackWrites, "2d6-1 killing, OCV 0, Placed Vitals -8 OCV",
                   "#1 2d6-1 killing, OCV 0, Placed Vitals: Nat 18, Vitals BodyX = 2, 6 Body, 24 Stun, "
                   "2 Pen. Body, 8 Pen. Stun, KB 3"},
        RecordCase{"NormalRolledLocationOnASide",
                   [](RecordedSheet& s) {
                       // The second three dice choose the location: 9 is the shoulder, and the
                       // coin, drawn only for a place with two sides, makes it the right one at 0.
                       // The single 6 gives 6 Stun and 2 Body, and the knockback dice 1 and 1
                       // leave 2 - 2 = 0.
                       s.Digits("1");
                       s.Click(IDC_USE_HIT_LOCATION);
                   },
                   IDC_ROLL,
                   {Die(3), Die(3), Die(3), Die(3), Die(3), Die(3), Coin(0), Die(6), Die(1),
                    Die(1)},
                   RollKind::Attack, kAttackWrites, "1d6 normal, OCV 0, Hit Location",
                   "#1 1d6 normal, OCV 0, Hit Location: DCV 2, Right Shoulder, 2 Body, 6 Stun, "
                   "2 Pen. Stun, KB 0"},
        RecordCase{"NormalExplosionPlusOne",
                   [](RecordedSheet& s) {
                       // Each further hex loses the highest die still left, while the +1 stays.
                       // The dice 6 and 3 give 10 Stun and 3 Body, then 3 + 1 = 4 Stun and 1 Body,
                       // then the 1 alone with no Body. This list starts at hex 1, not 0.
                       s.Digits("2");
                       s.Command(IDC_PLUS_ONE);
                       s.Ocv(3);
                       s.Click(IDC_EXPLOSION);
                   },
                   IDC_ROLL, {Die(2), Die(3), Die(4), Die(6), Die(3)}, RollKind::Explosion,
                   kExplosionWrites, "2d6+1 normal explosion, OCV 3",
                   "#1 2d6+1 normal explosion, OCV 3: DCV 5, Body=3 Stun=10 Hex=1, Body=1 Stun=4 Hex=2, "
                   "Body=0 Stun=1 Hex=3, 3 rows"},
        RecordCase{"KillingExplosionPlus3Natural3",
                   [](RecordedSheet& s) {
                       // The last die, a 5, stands for a multiple of 4, and the option raises it
                       // to 7. The Body goes 4, 3, 2, 0 over the hexes and the Stun is seven times
                       // that: 28, 21, 14, 0.
                       s.Digits("1");
                       s.Click(IDC_KILLING_DAMAGE);
                       s.Click(IDC_STUNX_PLUS3);
                       s.Click(IDC_EXPLOSION);
                   },
                   IDC_ROLL, {Die(1), Die(1), Die(1), Die(4), Die(5)}, RollKind::Explosion,
                   kExplosionWrites, "1d6 killing explosion, +3 Multiple, OCV 0",
                   "#1 1d6 killing explosion, +3 Multiple, OCV 0: Nat 3, Body=4 Stun=28 Hex=0, "
                   "Body=3 Stun=21 Hex=1, Body=2 Stun=14 Hex=2, Body=0 Stun=0 Hex=3, 4 rows"},
        RecordCase{"KillingExplosionNamesTheRowsInSight",
                   [](RecordedSheet& s) {
                       // The dice 6 and 3 give 9 Body, and the 4 a multiple of 3, so 27 Stun at
                       // hex 0. The list has seven rows, but the summary names the first four and
                       // then gives the count.
                       s.Digits("2");
                       s.Click(IDC_KILLING_DAMAGE);
                       s.Click(IDC_EXPLOSION);
                   },
                   IDC_ROLL, {Die(3), Die(3), Die(3), Die(6), Die(3), Die(4)},
                   RollKind::Explosion, kExplosionWrites, "2d6 killing explosion, OCV 0",
                   "#1 2d6 killing explosion, OCV 0: DCV 2, Body=9 Stun=27 Hex=0, "
                   "Body=8 Stun=24 Hex=1, Body=6 Stun=18 Hex=2, Body=3 Stun=9 Hex=3, 7 rows"},
        RecordCase{"Quick3d6IgnoresTheAttackSettings",
                   [](RecordedSheet& s) {
                       // The seven dice and the killing damage must show nowhere: three dice are
                       // drawn, one control is written and the settings text is empty.
                       s.Digits("7");
                       s.Click(IDC_KILLING_DAMAGE);
                   },
                   IDC_ROLL_3D6, {Die(2), Die(3), Die(4)}, RollKind::ThreeD6, {IDC_3D6_RESULT},
                   "", "#1 3d6: 9"},
        RecordCase{"EffectSumBeforeAnyPowerIsChosen", [](RecordedSheet& s) { s.Digits("1"); },
                   IDC_EFFECT_ROLL, {Die(5)}, RollKind::Effect, kEffectWrites,
                   "1d6 PRE Attacks (Pts.)", "#1 1d6 PRE Attacks: 5 Pts."},
        RecordCase{"EffectSumHalfDieWithAutoClear",
                   [](RecordedSheet& s) {
                       // The automatic clear empties the dice after the roll, yet the settings
                       // text still has them. The half die comes first here too: 3 + 1 + 2 + 3 + 4
                       // = 13.
                       s.Command(ID_POWER_DRAIN);
                       s.Click(IDC_AUTO_CLEAR);
                       s.Digits("4");
                       s.Command(IDC_HALF_DIE);
                   },
                   IDC_EFFECT_ROLL, {HalfDie(3), Die(1), Die(2), Die(3), Die(4)},
                   RollKind::Effect, kEffectWrites, "4d6+\xBD Drain (Pts.)",
                   "#1 4d6+\xBD Drain: 13 Pts."},
        RecordCase{"EffectCountedFlash",
                   [](RecordedSheet& s) {
                       // A counted power adds up Body and not faces, and its half die is drawn as
                       // a coin: 1 from the coin, 2 from the 6 and 0 from the 1 make 3 Phases.
                       s.Command(ID_POWER_FLASH);
                       s.Digits("2");
                       s.Command(IDC_HALF_DIE);
                   },
                   IDC_EFFECT_ROLL, {Coin(1), Die(6), Die(1)}, RollKind::Effect, kEffectWrites,
                   "2d6+\xBD Flash Attack (Phases)", "#1 2d6+\xBD Flash Attack: 3 Phases"}),
    RowName<RecordCase>);

TEST_F(RecordedSheetTest, TheSettingsAreThoseTheRollStartedWith) {
    // The power must be chosen before the roll, since its name, its unit and whether it is counted
    // are copied into the settings.
    s.Command(ID_POWER_ENTANGLE);
    s.Click(IDC_AUTO_CLEAR);
    s.Digits("2");
    s.dice.Feed({Die(6), Die(6)});
    s.Command(IDC_EFFECT_ROLL);
    ASSERT_EQ(s.log.Size(), 1u);
    const RollSettings& settings = s.log.Records().back().settings;
    EXPECT_EQ(settings.dice, 2);  // the automatic clear came after the roll
    EXPECT_EQ(s.view.m_nDice, 0);
    EXPECT_EQ(settings.power, "Entangle");
    EXPECT_EQ(settings.unit, "Body");
    EXPECT_TRUE(settings.countEffect);
}

TEST_F(RecordedSheetTest, OnlyRollCommandsThatRanLeaveRecords) {
    s.Digits("3");
    s.Command(IDC_HALF_DIE);
    s.Command(IDC_CLEAR_3D6);
    s.Command(ID_LOCATION_HEAD_SHOT);
    EXPECT_TRUE(s.log.Empty());

    // A roll that the exchange refuses never runs.
    ASSERT_EQ(s.form.Paste(IDC_DICE, "999"), MemoryForm::PasteResult::Pasted);
    // The refused roll must fail before it touches the dice, so both the log and the count of
    // drawn dice are checked.
    s.Click(IDC_ROLL);
    EXPECT_TRUE(s.log.Empty());
    EXPECT_EQ(s.dice.Drawn(), 0u);

    // Six dice for two quick rolls, 1 + 2 + 3 = 6 and 4 + 5 + 6 = 15. The dice field gets a value
    // the exchange accepts first. The refused roll used up no number, so the first of these is
    // number 1.
    s.dice.Feed({Die(1), Die(2), Die(3), Die(4), Die(5), Die(6)});
    s.Click(IDC_DICE);
    ASSERT_EQ(s.form.Paste(IDC_DICE, "0"), MemoryForm::PasteResult::Pasted);
    s.Click(IDC_ROLL_3D6);
    s.Click(IDC_ROLL_3D6);
    ASSERT_EQ(s.log.Size(), 2u);
    EXPECT_EQ(RollSummary(s.log.Records()[0]), "#1 3d6: 6");
    EXPECT_EQ(RollSummary(s.log.Records()[1]), "#2 3d6: 15");
}

// The recorder keeps its buffers from roll to roll; each record must hold its own roll's
// writes and nothing of the one before.
TEST_F(RecordedSheetTest, EachRollOfASessionHoldsOnlyWhatItWrote) {
    s.Digits("2");
    s.Command(IDC_PLUS_ONE);
    s.Ocv(3);
    s.Click(IDC_EXPLOSION);
    s.dice.Feed({Die(2), Die(3), Die(4), Die(6), Die(3)});
    s.Command(IDC_ROLL);
    // Copied now, because the attack further down empties the list on the form.
    const std::vector<std::string> explosionRows = s.form.Rows(IDC_EXPLOSION_LIST);
    ASSERT_EQ(explosionRows.size(), 3u);

    s.dice.Feed({Die(2), Die(3), Die(4)});
    s.Command(IDC_ROLL_3D6);

    // A second click turns the explosion off again. The seven dice that follow are three to hit,
    // two for damage and two for knockback.
    s.Click(IDC_EXPLOSION);
    s.dice.Feed({Die(1), Die(2), Die(3), Die(4), Die(5), Die(6), Die(1)});
    s.Command(IDC_ROLL);
    EXPECT_EQ(s.dice.Left(), 0u);

    ASSERT_EQ(s.log.Size(), 3u);
    // The references are taken after the last roll and all three records are checked only now, so
    // a later roll that changed an earlier record would show.
    const RollRecord& explosion = s.log.Records()[0];
    const RollRecord& quick = s.log.Records()[1];
    const RollRecord& attack = s.log.Records()[2];
    EXPECT_EQ(explosion.kind, RollKind::Explosion);
    EXPECT_EQ(explosion.explosionRows.ToVector(), explosionRows);

    const auto quickResults = quick.results.Written();
    ASSERT_EQ(quickResults.size(), 1u);
    EXPECT_EQ(quickResults[0].first, IDC_3D6_RESULT);
    EXPECT_EQ(quickResults[0].second, "9");
    // The quick roll did not write the list, so the rows of the explosion before it may not
    // reappear here.
    EXPECT_FALSE(quick.wroteExplosionList);
    EXPECT_EQ(quick.explosionRows.size(), 0u);

    EXPECT_EQ(attack.kind, RollKind::Attack);
    for (const auto& [id, text] : attack.results.Written()) {
        EXPECT_EQ(text, s.form.GetDlgItemText(id)) << "control " << id;
        EXPECT_NE(id, IDC_3D6_RESULT);
    }
    // Written but empty: the flag is set and there are no rows, which tells this roll apart from
    // the quick one.
    EXPECT_TRUE(attack.wroteExplosionList);
    EXPECT_EQ(attack.explosionRows.size(), 0u);
}

// Notes what the log tells.
struct CountingObserver : RollLogObserver {
    std::vector<std::uint64_t> added;
    std::size_t dropping = 0;
    std::size_t dropped = 0;
    int clearing = 0;
    int cleared = 0;
    RollLog* log = nullptr;
    // Told before the drop, the oldest is still there.
    void RollsDropping(std::size_t count) override {
        dropping += count;
        // Only a full log drops records, so the size must still equal the capacity at this moment.
        EXPECT_EQ(log->Size(), log->Capacity());
    }
    void RollsDropped(std::size_t count) override { dropped += count; }
    void RollLogClearing() override {
        ++clearing;
        // Told before the records go, so an observer can still read them here.
        EXPECT_FALSE(log->Empty());
    }
    void RollAdded(const RollRecord& record) override { added.push_back(record.number); }
    void RollLogCleared() override { ++cleared; }
};

// With room for three, adding five drops numbers 1 and 2 and keeps 3 to 5. Clearing sets the count
// of dropped records back to 0, but the numbering carries on.
TEST(RollLog, KeepsTheNewestAndCountsTheDropped) {
    RollLog log(3);
    CountingObserver observer;
    observer.log = &log;
    log.AddObserver(&observer);
    for (int i = 0; i < 5; ++i) {
        log.Add({});
    }
    ASSERT_EQ(log.Size(), 3u);
    EXPECT_EQ(log.Records().front().number, 3u);
    EXPECT_EQ(log.Records().back().number, 5u);
    EXPECT_EQ(log.Dropped(), 2u);
    EXPECT_EQ(observer.dropping, 2u);
    EXPECT_EQ(observer.dropped, 2u);
    EXPECT_EQ(observer.added, (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));

    log.Clear();
    EXPECT_TRUE(log.Empty());
    EXPECT_EQ(log.Dropped(), 0u);
    EXPECT_EQ(observer.clearing, 1);
    EXPECT_EQ(observer.cleared, 1);
    EXPECT_EQ(log.Add({}).number, 6u);  // numbers go on through a clear

    // The observer has seen numbers 1 to 6 by now; the record added after its removal must not
    // reach it.
    log.RemoveObserver(&observer);
    log.Add({});
    EXPECT_EQ(observer.added.size(), 6u);
}

// Once full, each new record takes the oldest one's place; a record never moves while it is
// kept, so the window may hold on to one between rolls.
TEST(RollLog, KeepsEachRecordInItsPlaceWhileTheOldestGo) {
    constexpr std::size_t kCapacity = 100;  // more than one block, not a whole number of them
    RollLog log(kCapacity);
    const RollRecord* kept = nullptr;
    // Of 250 records the last 100 stay, numbers 151 to 250, so number n stands at index n - 151.
    // Record 180 comes in when the log is already full and stays through the 70 that follow, so
    // its address must still be good at the end.
    for (std::uint64_t n = 1; n <= 250; ++n) {
        const RollRecord& added = log.Add({});
        if (n == 180) {
            kept = &added;
        }
    }
    ASSERT_EQ(log.Size(), kCapacity);
    EXPECT_EQ(log.Dropped(), 150u);
    EXPECT_EQ(kept, &log.Records()[180 - 151]);
    EXPECT_EQ(kept->number, 180u);
    std::uint64_t expected = 151;
    for (const RollRecord& record : log.Records()) {
        EXPECT_EQ(record.number, expected++);
    }
    // The forward pass leaves expected at 251, and counting down before each comparison meets 250
    // first. Ending at 151 shows that the reverse pass visited all hundred records.
    for (auto it = log.Records().rbegin(); it != log.Records().rend(); ++it) {
        EXPECT_EQ(it->number, --expected);
    }
    EXPECT_EQ(expected, 151u);
    EXPECT_EQ(log.Records().front().number, 151u);
    EXPECT_EQ(log.Records().back().number, 250u);
    // Found by number as in a sorted range.
    const auto found = std::ranges::lower_bound(log.Records(), 200u, {}, &RollRecord::number);
    ASSERT_NE(found, log.Records().end());
    EXPECT_EQ(&*found, &log.Records()[200 - 151]);
}

TEST(RollLog, KeepsTenThousandByDefault) {
    RollLog log;
    // One more than the default capacity, so exactly one record is dropped.
    for (int i = 0; i < 10'001; ++i) {
        log.Add({});
    }
    EXPECT_EQ(log.Size(), 10'000u);
    EXPECT_EQ(log.Dropped(), 1u);
}

TEST(ResultControls, EachIdFindsItsPlaceAndOtherControlsNone) {
    const std::span<const ResultControl> controls = ResultControls();
    ASSERT_EQ(controls.size(), kResultControlCount);
    for (std::size_t slot = 0; slot < controls.size(); ++slot) {
        // The index must be the position in ResultControls itself, since other code may use it as
        // a slot in that order.
        EXPECT_EQ(ResultControlIndex(controls[slot].id), static_cast<int>(slot))
            << controls[slot].name;
    }
    // Controls that exist but show no result, and ids below and far above the valid ones, must all
    // give -1 rather than a neighbouring slot.
    const int others[]{IDC_ROLL, IDC_DICE, IDC_EFFECT_UNIT, IDC_LOCATION_NAME, 0, -1, 1'000'000};
    for (int id : others) {
        EXPECT_EQ(ResultControlIndex(id), -1) << id;
    }
}

// Every purpose, every kind and every face it can show read back from the one byte.
TEST(DrawnDie, ReadsBackWhatWasDrawn) {
    // The range of faces differs by kind. The coin starts at 0, so a face of 0 must survive in the
    // byte as well.
    struct Kind {
        DieKind kind;
        int lowest;
        int highest;
    };
    constexpr Kind kKinds[]{{DieKind::D6, 1, 6}, {DieKind::D3, 1, 3}, {DieKind::Coin, 0, 1}};
    // The loop ends at ThreeD6, so it covers all purposes only while that is the last one in the
    // enumeration. A purpose added behind it would go untested.
    for (int purpose = 0; purpose <= static_cast<int>(DicePurpose::ThreeD6); ++purpose) {
        for (const Kind& kind : kKinds) {
            for (int face = kind.lowest; face <= kind.highest; ++face) {
                const DrawnDie die =
                    DrawnDie::Of(static_cast<DicePurpose>(purpose), kind.kind, face);
                EXPECT_EQ(static_cast<int>(die.Purpose()), purpose);
                EXPECT_EQ(die.Kind(), kind.kind) << purpose << " " << face;
                EXPECT_EQ(die.Face(), face) << purpose;
                // and by the names the log's JSON gives them.
                EXPECT_EQ(DicePurposeOfName(DicePurposeName(die.Purpose())), die.Purpose());
                EXPECT_EQ(DieKindOfName(DieKindName(die.Kind())), die.Kind());
            }
        }
    }
    // Names have to match exactly; an unknown one gives no value instead of a default.
    EXPECT_EQ(DicePurposeOfName("to hit"), std::nullopt);
    EXPECT_EQ(DieKindOfName("d4"), std::nullopt);
}

// What the rules name is what the dice source keeps with each die; nothing without a trail.
TEST(DiceSource, KeepsEachDieWithItsPurposeOnlyWhileATrailIsSet) {
    DiceSource dice;
    // A second source that starts the same way and is asked for the same dice in the same order.
    // It never gets a trail, so equal values show that keeping one does not disturb the sequence.
    DiceSource same;
    std::vector<std::uint8_t> trail;
    dice.RandomDie();
    same.RandomDie();
    dice.SetTrail(&trail);
    const int before = dice.RandomDie();
    dice.SetPurpose(DicePurpose::Damage);
    const int half = dice.RandomHalfDie();
    dice.SetPurpose(DicePurpose::Side);
    const int coin = dice.RandomCoin();
    // Without a trail the next die is drawn but not kept. The expected bytes therefore leave out
    // both the first die and the last.
    dice.SetTrail(nullptr);
    dice.RandomDie();
    const std::vector<std::uint8_t> expected{
        DrawnDie::Of(DicePurpose::None, DieKind::D6, before).bits,
        DrawnDie::Of(DicePurpose::Damage, DieKind::D3, half).bits,
        DrawnDie::Of(DicePurpose::Side, DieKind::Coin, coin).bits};
    EXPECT_EQ(trail, expected);
    // The same values as a source that keeps nothing.
    EXPECT_EQ(same.RandomDie(), before);
    EXPECT_EQ(same.RandomHalfDie(), half);
    EXPECT_EQ(same.RandomCoin(), coin);
}

// Makes the given number of six-sided dice whose faces run 1 to 6 and start over, so a count of 8
// gives 1 2 3 4 5 6 1 2.
std::vector<std::uint8_t> Faces(DicePurpose purpose, int count) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < count; ++i) {
        bytes.push_back(DrawnDie::Of(purpose, DieKind::D6, i % 6 + 1).bits);
    }
    return bytes;
}

// A record moved into the log leaves the one moved from its place's buffer to draw into; a copy
// holds only as much as its dice.
TEST(RollDice, AMoveHandsTheOldBufferBackAndACopyIsExact) {
    RollDice pending;
    pending.Trail() = Faces(DicePurpose::Damage, 20);
    RollDice place;
    place.Trail() = Faces(DicePurpose::Effect, 300);
    // Noted before the move, to recognise the buffer when it turns up on the other side.
    const std::uint8_t* placeBuffer = place.Bytes().data();

    place = std::move(pending);
    EXPECT_EQ(std::vector<std::uint8_t>(place.Bytes().begin(), place.Bytes().end()),
              Faces(DicePurpose::Damage, 20));
    EXPECT_TRUE(pending.empty());
    // The moved-from object is empty but owns the other's old buffer with its full capacity, so
    // the next roll can be drawn into it without a new allocation.
    EXPECT_EQ(pending.Trail().data(), placeBuffer);
    EXPECT_GE(pending.Trail().capacity(), 300u);

    pending.Trail() = Faces(DicePurpose::ToHit, 3);
    const RollDice copy = place;
    EXPECT_EQ(copy, place);
    // Trail is not const, hence the cast; only the capacity is read through it. The copy needs
    // room for 20 dice and may not have more.
    EXPECT_EQ(const_cast<RollDice&>(copy).Trail().capacity(), copy.size());
}

TEST(RollDice, RunsAreDiceOfOnePurposeAndKindInARow) {
    // Nine dice form seven runs. The two half dice share a purpose but differ in kind, so they
    // stay apart, and the last to-hit die does not join the first three because others lie
    // between.
    const RollDice dice{DrawnDie::Of(DicePurpose::ToHit, DieKind::D6, 3),
                        DrawnDie::Of(DicePurpose::ToHit, DieKind::D6, 5),
                        DrawnDie::Of(DicePurpose::ToHit, DieKind::D6, 6),
                        DrawnDie::Of(DicePurpose::Location, DieKind::D6, 4),
                        DrawnDie::Of(DicePurpose::Side, DieKind::Coin, 0),
                        DrawnDie::Of(DicePurpose::HalfDie, DieKind::D3, 2),
                        DrawnDie::Of(DicePurpose::HalfDie, DieKind::Coin, 1),
                        DrawnDie::Of(DicePurpose::StunMultiple, DieKind::D6, 1),
                        DrawnDie::Of(DicePurpose::ToHit, DieKind::D6, 2)};
    const std::vector<DiceRun> runs = DiceRuns(dice);
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_EQ(runs[0].faces, (std::vector<int>{3, 5, 6}));
    EXPECT_EQ(runs[4].kind, DieKind::Coin);
    EXPECT_EQ(runs[6].faces, (std::vector<int>{2}));
    EXPECT_EQ(RollDiceText(dice),
              "to-hit 3 5 6; location 4; side right; half die 2; half die 1; stun multiple 1; "
              "to-hit 2");
    EXPECT_EQ(RollDiceText(RollDice{}), "");
}

TEST(RollChatLine, IsTheSummaryWithTheDiceAfterIt) {
    RollRecord record;
    record.number = 3;
    record.kind = RollKind::ThreeD6;
    record.results = {{IDC_3D6_RESULT, "11"}};
    // A record without dice gets no empty brackets.
    EXPECT_EQ(RollChatLine(record), RollSummary(record));
    record.dice = {DrawnDie::Of(DicePurpose::ThreeD6, DieKind::D6, 2),
                   DrawnDie::Of(DicePurpose::ThreeD6, DieKind::D6, 4),
                   DrawnDie::Of(DicePurpose::ThreeD6, DieKind::D6, 5)};
    EXPECT_EQ(RollChatLine(record), "#3 3d6: 11 (dice: 3d6 2 4 5)");
}

TEST(RollRecordTime, IsWrittenWithTheDateAndTheSecond) {
    EXPECT_EQ(FormatLocalTime(kFixedTime), "2026-12-24 21:05:09");
    // One-digit parts are padded with a zero, which keeps the text at one width and makes it sort
    // by time.
    EXPECT_EQ(FormatLocalTime({2027, 1, 2, 3, 4, 5}), "2027-01-02 03:04:05");
}

}  // namespace
