// The table of roll commands against the view's own command map: a command that draws dice and
// has no row would roll without a record.
#include "log/RollCommands.h"
#include "log/RollRecord.h"
#include "tests/support/SheetFixture.h"

#include <string>
#include <vector>

namespace {

// More raw values than any one command draws.
constexpr std::size_t kPlentyOfDice = 4000;

// The application on the in-memory form, its dice scripted, its form set up by clicks.
struct ClickedSheet {
    explicit ClickedSheet(const std::vector<int>& clicks) {
        dice.Feed(std::vector<int>(kPlentyOfDice, Die(4)));
        for (int id : clicks) {
            sheet.Form().Click(id);
        }
    }
    ScriptedDice dice;
    MemorySheet sheet{{.clock = 1, .dice = &dice}};
    const RollLog& log = sheet.App().Rolls();
};

struct SheetState {
    const char* name;
    std::vector<int> clicks;  // on the form before the command
};

class EveryCommandOfTheMap : public ::testing::TestWithParam<SheetState> {};

TEST_P(EveryCommandOfTheMap, ThatDrawsADieLeavesOneRecordOfItsOwnKind) {
    for (const CommandMapEntry<CTarvexView>& entry : CTarvexView::MessageMap()) {
        SCOPED_TRACE(std::string(FindResourceName(entry.id, "ID")));
        ClickedSheet s(GetParam().clicks);
        const std::size_t drawn = s.dice.Drawn();
        const std::size_t records = s.log.Size();
        s.sheet.View().OnCmdMsg(entry.id, entry.code);
        if (s.dice.Drawn() == drawn) {
            continue;
        }
        ASSERT_EQ(s.log.Size(), records + 1);
        EXPECT_EQ(RollCommandOf(s.log.Records().back().kind).command, entry.id);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(States, EveryCommandOfTheMap, ::testing::Values(
    SheetState{"AsTheSheetStarts", {}},
    SheetState{"WithDiceAndAHalfDie", {IDC_DIGIT_4, IDC_HALF_DIE}},
    SheetState{"WithExplosion", {IDC_DIGIT_4, IDC_EXPLOSION}},
    SheetState{"WithKillingDamageAndHitLocation", {IDC_DIGIT_3, IDC_KILLING_DAMAGE, IDC_USE_HIT_LOCATION}}),
    RowName<SheetState>);
// clang-format on

TEST(RollCommands, EachKindIsWhatItsCommandRollsWithItsCheckBoxSo) {
    for (const RollCommand& roll : RollCommands()) {
        SCOPED_TRACE(std::string(roll.name));
        ClickedSheet s({IDC_DIGIT_3});
        if (roll.checkBox != 0 &&
            (s.sheet.Form().IsDlgButtonChecked(roll.checkBox) != 0) != roll.checked) {
            s.sheet.Form().Click(roll.checkBox);
        }
        s.sheet.Form().Click(roll.command);
        ASSERT_EQ(s.log.Size(), 1u);
        EXPECT_EQ(s.log.Records().back().kind, roll.kind);
    }
}

}  // namespace
