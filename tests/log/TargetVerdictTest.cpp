/*
 * Attacks are rolled with scripted faces, and the verdict that a target DCV puts on each log
 * record is checked, then followed into the summary text and the CSV, TSV and JSON exports.
 * TargetSheet bundles the application with its dice, recorder and log; a test sets a target on the
 * recorder, rolls, and reads the newest record. The target has to be set before the roll, because
 * a record keeps the one in force when its roll started. A random session holds the same rule
 * against the text on the form. Other tests drive TargetSetting and its observers without the
 * application.
 */
#include "log/LogJson.h"
#include "log/RollLogTable.h"
#include "log/RollRecorder.h"
#include "log/Target.h"
#include "sheet/Text.h"
#include "tests/support/CsvReader.h"
#include "tests/support/RowName.h"
#include "tests/support/SheetFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// The application on the in-memory form with its recorder, rolling 1d6 normal damage.
struct TargetSheet {
    TargetSheet() { Command(IDC_DIGIT_1); }
    void Command(int id) { view.OnCmdMsg(id, BN_CLICKED); }
    void Ocv(int ocv) {
        for (int i = 0; i < ocv; ++i) {
            Command(IDC_OCV_UP);
        }
    }
    // An attack whose to-hit dice show these faces; its Body die and knockback dice show 3s.
    const RollRecord& Attack(std::array<int, 3> toHit) {
        // The order is the order of drawing: three to-hit dice, the one Body die, then two
        // knockback dice.
        dice.Feed({Die(toHit[0]), Die(toHit[1]), Die(toHit[2]), Die(3), Die(3), Die(3)});
        Command(IDC_ROLL);
        // A face left over means the roll drew fewer dice than planned. This is an EXPECT because
        // gtest's ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(dice.Left(), 0u);
        // A reference into the log. EachRollKeepsTheTargetItStartedWith reads one after a further
        // attack, so records have to stay in place while the log grows.
        return log.Records().back();
    }

    // dice, events and modal come before sheet, which is given their addresses, so they are built
    // first and destroyed last. The references below lead into sheet and must follow it.
    ScriptedDice dice;
    RecordedEvents events;
    CallbackModalHost modal;
    MemorySheet sheet{{.clock = 1, .dice = &dice, .events = &events, .modalHost = &modal}};
    CTarvexView& view = sheet.View();
    RollRecorder& recorder = *sheet.App().Recorder();
    const RollLog& log = sheet.App().Rolls();
};

// The form shows a DCV hit of 11 + OCV - total, and the attack hits when that is at least the
// target: OCV 4 and faces 3, 3, 4 show 11 + 4 - 10 = 5, which hits DCV 5 and would miss DCV 6.
// Totals of 3 and 18 are shown as text and judged without the target.
struct VerdictRow {
    const char* name;
    int ocv;
    std::array<int, 3> toHit;
    std::int32_t target;
    const char* dcvHit;  // what the form shows
    Verdict verdict;
};

class VerdictCase : public ::testing::TestWithParam<VerdictRow> {};

TEST_P(VerdictCase, TheRecordJudgesTheRollAsTheFormShowsIt) {
    const VerdictRow& row = GetParam();
    TargetSheet s;
    s.Ocv(row.ocv);
    ASSERT_TRUE(s.recorder.SetTarget(row.target));

    const RollRecord& record = s.Attack(row.toHit);

    // The shown DCV hit is checked before the verdict, so a failure here points at the to-hit
    // arithmetic and not at the comparison with the target.
    ASSERT_EQ(record.Result(IDC_DCV_HIT), row.dcvHit);
    ASSERT_TRUE(record.target.has_value());
    EXPECT_EQ(record.target->dcv, row.target);
    EXPECT_EQ(record.target->verdict, row.verdict);
    // The verdict comes first in the summary.
    const std::string verdict = row.verdict == Verdict::Hit ? "Hit" : "Miss";
    EXPECT_TRUE(RollSummary(record).starts_with("#1 " + verdict + " against DCV " +
                                                std::to_string(row.target) + ", 1d6 normal, OCV "))
        << RollSummary(record);
}

// OCV 0: a total of 10 hits DCV 1, 4 hits DCV 7 and 17 hits DCV -6.
INSTANTIATE_TEST_SUITE_P(
    TargetVerdict, VerdictCase,
    ::testing::Values(
        // clang-format off
        VerdictRow{"DcvHitEqualToTargetHits",           0, {3, 3, 4}, 1,   "1",      Verdict::Hit},
        VerdictRow{"DcvHitOneBelowTargetMisses",        0, {3, 3, 4}, 2,   "1",      Verdict::Miss},
        VerdictRow{"DcvHitOneAboveTargetHits",          0, {3, 3, 4}, 0,   "1",      Verdict::Hit},
        VerdictRow{"HighestDcvHitEqualToTargetHits",    0, {1, 1, 2}, 7,   "7",      Verdict::Hit},
        VerdictRow{"HighestDcvHitOneBelowTargetMisses", 0, {1, 1, 2}, 8,   "7",      Verdict::Miss},
        VerdictRow{"NegativeDcvHitEqualToTargetHits",   0, {6, 6, 5}, -6,  "-6",     Verdict::Hit},
        VerdictRow{"NegativeDcvHitOneBelowMisses",      0, {6, 6, 5}, -5,  "-6",     Verdict::Miss},
        VerdictRow{"OcvRaisesTheDcvHitToTheTarget",     4, {3, 3, 4}, 5,   "5",      Verdict::Hit},
        VerdictRow{"NaturalThreeHitsDcv99",             0, {1, 1, 1}, 99,  "Nat 3",  Verdict::Hit},
        VerdictRow{"NaturalThreeHitsDcvMinus99",        0, {1, 1, 1}, -99, "Nat 3",  Verdict::Hit},
        VerdictRow{"NaturalEighteenMissesDcvMinus99",   0, {6, 6, 6}, -99, "Nat 18", Verdict::Miss},
        VerdictRow{"NaturalEighteenMissesWithHighOcv",  9, {6, 6, 6}, -99, "Nat 18", Verdict::Miss}
        // clang-format on
        ),
    RowName<VerdictRow>);

// The rule itself at the ends of the DCV hit's range, which no roll of a small OCV reaches.
TEST(VerdictOf, ComparesTheWholeRangeOfTheDcvHit) {
    EXPECT_EQ(VerdictOf({ToHitKind::Dcv, 2147483647}, kHighestTargetDcv), Verdict::Hit);
    EXPECT_EQ(VerdictOf({ToHitKind::Dcv, -2147483648LL}, kLowestTargetDcv), Verdict::Miss);
    // The number beside each natural is set against the expected verdict: compared with the
    // target, 2147483647 would hit and -2147483648 would miss. The checks pass only if the kind
    // alone decides.
    EXPECT_EQ(VerdictOf({ToHitKind::Nat18, 2147483647}, kLowestTargetDcv), Verdict::Miss);
    EXPECT_EQ(VerdictOf({ToHitKind::Nat3, -2147483648LL}, kHighestTargetDcv), Verdict::Hit);
}

TEST(TargetVerdict, OnlyRollsToHitAreJudgedAndExplosionsAreAmongThem) {
    TargetSheet s;
    s.recorder.SetTarget(3);
    // More threes than the three rolls need, so it does not matter here how many dice each one
    // draws.
    s.dice.Feed(std::vector<int>(400, Die(3)));
    s.Command(IDC_ROLL_3D6);
    s.Command(IDC_EFFECT_ROLL);
    s.sheet.Form().Click(IDC_EXPLOSION);
    s.Command(IDC_ROLL);
    ASSERT_EQ(s.log.Size(), 3u);
    EXPECT_EQ(s.log.Records()[0].kind, RollKind::ThreeD6);
    EXPECT_FALSE(s.log.Records()[0].target.has_value());
    EXPECT_EQ(s.log.Records()[1].kind, RollKind::Effect);
    EXPECT_FALSE(s.log.Records()[1].target.has_value());
    const RollRecord& explosion = s.log.Records()[2];
    EXPECT_EQ(explosion.kind, RollKind::Explosion);
    ASSERT_TRUE(explosion.target.has_value());
    EXPECT_EQ(*explosion.target, (TargetVerdict{3, Verdict::Miss}));  // 9 on the dice: DCV 2
    EXPECT_TRUE(RollSummary(explosion).starts_with("#3 Miss against DCV 3, 1d6 normal explosion"))
        << RollSummary(explosion);
}

TEST(TargetVerdict, EachRollKeepsTheTargetItStartedWith) {
    TargetSheet s;
    const RollRecord& before = s.Attack({3, 3, 4});
    EXPECT_FALSE(before.target.has_value());
    const std::string unjudged = RollSummary(before);

    s.recorder.SetTarget(1);
    const RollRecord& judged = s.Attack({3, 3, 4});
    s.recorder.SetTarget(std::nullopt);
    const RollRecord& after = s.Attack({3, 3, 4});

    ASSERT_EQ(s.log.Size(), 3u);
    EXPECT_EQ(s.log.Records()[1].target, (TargetVerdict{1, Verdict::Hit}));
    // substr(3) drops the "#1 " in front. The faces are the same in all three attacks, so the rest
    // must match the unjudged summary word for word.
    EXPECT_EQ(RollSummary(judged), "#2 Hit against DCV 1, " + unjudged.substr(3));
    EXPECT_FALSE(after.target.has_value());
    EXPECT_EQ(RollSummary(after).substr(3), unjudged.substr(3));
}

// Rolls of every DCV hit against targets across the range, on the application's own dice: each
// verdict is what the form's DCV hit says against the target, read here on its own terms.
TEST(TargetVerdict, ARandomSessionJudgesEachRollByTheDcvHitItShowed) {
    CallbackModalHost modal;
    MemorySheet sheet({.clock = 20261226, .modalHost = &modal});
    MemoryForm& form = sheet.Form();
    RollRecorder& recorder = *sheet.App().Recorder();
    std::mt19937 random(21);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    int hits = 0, misses = 0, naturals = 0, unjudged = 0;
    for (int roll = 0; roll < 3000; ++roll) {
        // 0 clears the target, 1 to 3 set one, 4 moves the OCV, 5 toggles a box, and 6 to 9 change
        // nothing. A roll follows in every case.
        const int what = pick(0, 9);
        if (what == 0) {
            recorder.SetTarget(std::nullopt);
        } else if (what <= 3) {
            // Usually -12 to 20, near the DCV hits a small OCV shows; about one time in twenty an
            // offset of -87 to 79 widens this to -99 to 99.
            recorder.SetTarget(pick(-12, 20) + (pick(0, 19) == 0 ? pick(-87, 79) : 0));
        } else if (what == 4) {
            form.Click(pick(0, 1) == 0 ? IDC_OCV_UP : IDC_OCV_DOWN);
        } else if (what == 5) {
            form.Click(pick(0, 1) == 0 ? IDC_EXPLOSION : IDC_USE_HIT_LOCATION);
        }
        // Read before the roll, since the record must carry the target its roll started with.
        const std::optional<std::int32_t> target = recorder.Target().Dcv();
        form.Click(IDC_ROLL);
        const RollRecord& record = sheet.App().Rolls().Records().back();
        const std::string shown = form.GetDlgItemText(IDC_DCV_HIT);
        SCOPED_TRACE(RollSummary(record));
        if (!target) {
            EXPECT_FALSE(record.target.has_value());
            ++unjudged;
            continue;
        }
        ASSERT_TRUE(record.target.has_value());
        EXPECT_EQ(record.target->dcv, *target);
        bool hit = false;
        // The naturals hold no number, so they are settled before stoll, which would throw on
        // their text.
        if (shown == "Nat 3" || shown == "Nat 18") {
            hit = shown == "Nat 3";
            ++naturals;
        } else {
            hit = std::stoll(shown) >= *target;
        }
        EXPECT_EQ(record.target->verdict, hit ? Verdict::Hit : Verdict::Miss);
        (hit ? hits : misses) += 1;
        EXPECT_TRUE(RollSummary(record).starts_with("#" + std::to_string(record.number) + " " +
                                                    (hit ? "Hit" : "Miss") + " against DCV " +
                                                    std::to_string(*target) + ", "));
    }
    // These are floors because uniform_int_distribution may give other numbers on another standard
    // library. About three quarters of the 3000 rolls have a target, and 2 in 216 of those are
    // naturals: some 21, against a floor of 5.
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 100);
    EXPECT_GT(naturals, 5);
    EXPECT_GT(unjudged, 20);
}

// Keeps each value it is told, in order, with a cleared target kept as nullopt, so a test can
// check the values as well as their number.
class CountingObserver : public TargetObserver {
public:
    void TargetChanged(std::optional<std::int32_t> dcv) override { told.push_back(dcv); }
    std::vector<std::optional<std::int32_t>> told;
};

TEST(TargetSetting, TakesTheRangeOfTheBoxAndTellsEachChange) {
    TargetSetting target;
    CountingObserver observer;
    target.AddObserver(&observer);
    EXPECT_EQ(target.Dcv(), std::nullopt);  // none at start

    EXPECT_TRUE(target.Set(kHighestTargetDcv));
    EXPECT_TRUE(target.Set(kHighestTargetDcv));  // no change, nothing told
    // One step out of range is refused with false. The setting stays at the highest value and the
    // observer hears nothing.
    EXPECT_FALSE(target.Set(kHighestTargetDcv + 1));
    EXPECT_FALSE(target.Set(kLowestTargetDcv - 1));
    EXPECT_EQ(target.Dcv(), kHighestTargetDcv);
    EXPECT_TRUE(target.Set(kLowestTargetDcv));
    EXPECT_TRUE(target.Set(std::nullopt));
    target.RemoveObserver(&observer);
    // Accepted, but the observer is already removed, so 0 is missing from the expected list.
    EXPECT_TRUE(target.Set(0));

    const std::vector<std::optional<std::int32_t>> expected{kHighestTargetDcv, kLowestTargetDcv,
                                                            std::nullopt};
    EXPECT_EQ(observer.told, expected);
}

// An observer that goes while it is told, taking another with it: the other is not told.
TEST(TargetSetting, AnObserverRemovedWhileTheyAreToldIsNotTold) {
    TargetSetting target;
    CountingObserver second;
    struct Leaving : TargetObserver {
        TargetSetting* target = nullptr;
        TargetObserver* other = nullptr;
        int told = 0;
        void TargetChanged(std::optional<std::int32_t>) override {
            ++told;
            target->RemoveObserver(this);
            target->RemoveObserver(other);
        }
    } first;
    first.target = &target;
    first.other = &second;
    // The order matters: second can be spared the news of 4 only if first is told before it.
    target.AddObserver(&first);
    target.AddObserver(&second);
    target.Set(4);
    target.Set(5);
    EXPECT_EQ(first.told, 1);
    EXPECT_TRUE(second.told.empty());
}

// The window's parts outlive the application's recorder, and its setting with it.
TEST(TargetListener, OutlivesTheSettingItListensTo) {
    std::vector<std::optional<std::int32_t>> told;
    // On the heap, so that the test can destroy the setting while the listener is still alive.
    auto setting = std::make_unique<TargetSetting>();
    TargetListener listener(*setting,
                            [&told](std::optional<std::int32_t> dcv) { told.push_back(dcv); });
    setting->Set(6);
    EXPECT_EQ(listener.Setting(), setting.get());
    setting.reset();
    EXPECT_EQ(listener.Setting(), nullptr);
    // Only the 6 arrives: the end of the setting is not told as a cleared target.
    EXPECT_EQ(told, (std::vector<std::optional<std::int32_t>>{6}));
}

TEST(TargetVerdict, TheExportsCarryItOnlyForTheRollsJudged) {
    TargetSheet s;
    // Three records follow: one without a target, one that shows 11 - 10 = 1 against DCV 2 and
    // misses, and a natural 3 against DCV -2 that hits.
    s.Attack({3, 3, 4});
    s.recorder.SetTarget(2);
    s.Attack({3, 3, 4});
    s.recorder.SetTarget(-2);
    s.Attack({1, 1, 1});
    const RollLog& log = s.log;

    const auto csv = ReadCsv(LogCsv(log));
    ASSERT_TRUE(csv.has_value());
    ASSERT_EQ(csv->size(), 4u);
    EXPECT_EQ((*csv)[0][LogTarget], "Target");
    EXPECT_EQ((*csv)[0][LogVerdict], "Verdict");
    const std::array<std::array<const char*, 2>, 3> cells{{{"", ""}, {"2", "Miss"}, {"-2", "Hit"}}};
    std::vector<const RollRecord*> all;
    for (std::size_t r = 0; r < cells.size(); ++r) {
        all.push_back(&log.Records()[r]);
        EXPECT_EQ((*csv)[r + 1][LogTarget], cells[r][0]) << r;
        EXPECT_EQ((*csv)[r + 1][LogVerdict], cells[r][1]) << r;
    }
    const std::string tsv = LogTsv(all, log.StartSeed());
    // The tabs tie the search to whole cells, with the verdict directly after the target.
    EXPECT_NE(tsv.find("\t2\tMiss\t"), std::string::npos) << tsv;
    EXPECT_NE(tsv.find("\t-2\tHit\t"), std::string::npos) << tsv;

    const nlohmann::json json = nlohmann::json::parse(LogJson(log));
    ASSERT_EQ(json["rolls"].size(), 3u);
    // contains() asks without reading the key, because operator[] on a const json object must not
    // be given a missing one.
    EXPECT_FALSE(json["rolls"][0].contains("target"));
    EXPECT_EQ(json["rolls"][1]["target"], nlohmann::json::parse(R"({"dcv":2,"verdict":"miss"})"));
    EXPECT_EQ(json["rolls"][2]["target"], nlohmann::json::parse(R"({"dcv":-2,"verdict":"hit"})"));
    EXPECT_EQ(json["rolls"][2]["summary"], Cp1252ToUtf8(RollSummary(log.Records()[2])));
}

}  // namespace
