/*
 * Checks that a roll log turns into CSV, tab-separated text and Markdown with no cell lost or
 * shifted. A hand-built log of three records feeds the checks that need rolls: LogCsv takes the
 * whole log with the seed it holds, while LogTsv and LogMarkdown take pointers to chosen records
 * and a seed passed beside them. An explosion yields a row for the roll and another for each hex
 * read from its list, so there can be more rows than rolls. Two further tests pin which list rows
 * parse as a hex and that each result control has exactly one column.
 */
#include "log/RollLogTable.h"
#include "sheet/Resource.h"
#include "sheet/Text.h"
#include "tests/support/CsvReader.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// Records as rolls leave them, with texts a file must carry through: commas, quotes, "½",
// blanks at either end, a line break.
RollLog TrickyLog() {
    // The log numbers the records 1, 2 and 3 as they are added; the tests reach them at index 0, 1
    // and 2.
    RollLog log;
    RollRecord attack;
    attack.time = {2026, 12, 24, 21, 5, 9};
    attack.kind = RollKind::Attack;
    attack.settings.dice = 12;
    attack.settings.partialDie = 1;  // "+½"
    attack.settings.ocv = 5;
    attack.settings.useHitLocation = true;
    attack.settings.hitLocation = 1;
    attack.settings.locationPenalty = 4;
    // The half sign is the single byte BD here, and the exports must write it as the UTF-8 pair C2
    // BD. The Pen. Body text is blanks alone and has to come out as an empty cell.
    attack.results = {{IDC_DCV_HIT, "7"},
                      {IDC_LOCATION_RESULT, "Right Hand  BodyX = \xBD"},
                      {IDC_BODY, "14"},
                      {IDC_PEN_BODY, "   "},
                      {IDC_KNOCKBACK, "3"}};
    // An attack can write the explosion list and leave it empty. With no rows in it, the record
    // must add no hex rows to an export.
    attack.wroteExplosionList = true;
    attack.dice = {DrawnDie::Of(DicePurpose::ToHit, DieKind::D6, 3),
                   DrawnDie::Of(DicePurpose::ToHit, DieKind::D6, 5),
                   DrawnDie::Of(DicePurpose::ToHit, DieKind::D6, 6),
                   DrawnDie::Of(DicePurpose::Location, DieKind::D6, 1),
                   DrawnDie::Of(DicePurpose::Location, DieKind::D6, 2),
                   DrawnDie::Of(DicePurpose::Location, DieKind::D6, 1),
                   DrawnDie::Of(DicePurpose::Side, DieKind::Coin, 1),
                   DrawnDie::Of(DicePurpose::Damage, DieKind::D6, 6),
                   DrawnDie::Of(DicePurpose::Damage, DieKind::D6, 1)};
    log.Add(attack);

    RollRecord effect;
    effect.kind = RollKind::Effect;
    effect.settings.dice = 2;
    // The quotes and the comma force quoting in CSV. The line break in the unit must survive
    // there, but may not reach the line-based formats.
    effect.settings.power = "Say \"Boo\", then run";
    effect.settings.unit = "Pts.\r\nmore";
    effect.results = {{IDC_EFFECT_RESULT, "9"}};
    log.Add(effect);

    RollRecord explosion;
    explosion.kind = RollKind::Explosion;
    explosion.settings.dice = 1;
    explosion.settings.damage = DamageType::Killing;
    // The results hold no Body or Stun for this roll. Those numbers stand only in the list rows
    // below, one pair for each hex.
    explosion.results = {{IDC_DCV_HIT, "Nat 18"}};
    explosion.wroteExplosionList = true;
    explosion.explosionRows = {"Body=4 Stun=8     Hex=0", "Body=0 Stun=0     Hex=1"};
    log.Add(explosion);
    return log;
}

TEST(RollLogCsv, ReadsBackCellForCell) {
    RollLog log = TrickyLog();
    // The seed belongs to the log and not to a record, so setting it after the rolls were added
    // still puts it in each row.
    log.SetStartSeed(4242);
    const std::string csv = LogCsv(log);
    ASSERT_TRUE(csv.ends_with("\r\n"));

    const auto rows = ReadCsv(csv);
    ASSERT_TRUE(rows.has_value()) << csv;
    std::vector<std::string> header(LogColumnNames().begin(), LogColumnNames().end());
    EXPECT_EQ((*rows)[0], header);
    std::size_t row = 1;
    for (const RollRecord& record : log.Records()) {
        SCOPED_TRACE("record " + std::to_string(record.number));
        // The expected cells come from LogExportRows, so this loop shows that quoting and reading
        // back lose nothing. The literal cells further down pin what the cells say.
        for (const auto& cells : LogExportRows(record, log.StartSeed())) {
            ASSERT_LT(row, rows->size());
            EXPECT_EQ((*rows)[row++], std::vector<std::string>(cells.begin(), cells.end()));
        }
    }
    // A roll's row, then a row for each hex of its explosion.
    ASSERT_EQ(row, rows->size());
    // The header, three rolls and the explosion's two hexes make six rows.
    ASSERT_EQ(rows->size(), 1 + log.Size() + 2);
    // The texts arrive whole; the form's padding is no text.
    EXPECT_EQ((*rows)[1][LogSettings], "12d6+\xC2\xBD normal, OCV 5, Head Shot -4 OCV");
    EXPECT_EQ((*rows)[1][LogLocation], "Right Hand  BodyX = \xC2\xBD");
    EXPECT_EQ((*rows)[1][LogPenBody], "");
    EXPECT_EQ((*rows)[1][LogDcvHit], "7");
    // Dice of one purpose are joined behind its name, and the side coin, which came up 1, reads as
    // left.
    EXPECT_EQ((*rows)[1][LogDice], "to-hit 3 5 6; location 1 2 1; side left; damage 6 1");
    EXPECT_EQ((*rows)[2][LogSettings], "2d6 Say \"Boo\", then run (Pts.\r\nmore)");
    EXPECT_EQ((*rows)[3][LogBody], "");  // not written by the roll
    EXPECT_EQ((*rows)[3][LogHex], "");
    // A hex row repeats the roll's number and the seed, and otherwise fills only its own cells.
    // "Body=4 Stun=8     Hex=0" puts 4, 8 and 0 in columns 6, 7 and 16, counted from 0.
    const std::vector<std::string> firstHex{"3", "", "", "", "", "", "4", "8", "",
                                            "",  "", "", "", "", "", "",  "0", "4242"};
    EXPECT_EQ((*rows)[4], firstHex);
    EXPECT_EQ((*rows)[5][LogHex], "1");
    EXPECT_EQ((*rows)[5][LogStun], "0");
    for (std::size_t r = 1; r < rows->size(); ++r) {
        EXPECT_EQ((*rows)[r][LogSeed], "4242") << r;
    }
}

TEST(RollLogCsv, OfAnEmptyLogIsTheHeaderAlone) {
    EXPECT_EQ(LogCsv(RollLog{}),
              "#,Time,Roll,Settings,DCV Hit,Location,Body,Stun,Pen. Body,Pen. Stun,Knockback,"
              "Effect,3d6,Target,Verdict,Dice,Hex,Seed\r\n");
}

TEST(RollLogTsv, IsAHeaderAndOneLinePerRowWithoutTabsOrBreaksInCells) {
    const RollLog log = TrickyLog();
    // The first record is left out on purpose for the checks below: the lines must begin with the
    // records' own numbers, 2 and 3, and not with their places in the selection.
    const std::vector<const RollRecord*> chosen{&log.Records()[1], &log.Records()[2]};
    const std::string tsv = LogTsv(chosen, 77);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = tsv.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(tsv.substr(start, end - start));
    }
    // After the loop, start is one past the last line feed, so it equals the size only when no
    // unended text follows.
    ASSERT_EQ(start, tsv.size()) << "every line ends in a line feed";
    ASSERT_EQ(lines.size(), 5u);  // the header, two rolls, the explosion's two hexes
    EXPECT_TRUE(lines[0].starts_with("#\tTime\tRoll\tSettings\tDCV Hit\t"));
    for (const std::string& line : lines) {
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), kLogColumns - 1) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos);
        // Three blanks in a row would mean the padding before "Hex=" had been copied from an
        // explosion row. The unit's carriage return and line feed become one blank each, which
        // makes only two.
        EXPECT_EQ(line.find("   "), std::string::npos) << line;
    }
    EXPECT_TRUE(lines[1].starts_with("2\t")) << lines[1];
    EXPECT_NE(lines[1].find("\t2d6 Say \"Boo\", then run (Pts.  more)\t"), std::string::npos);
    EXPECT_TRUE(lines[2].starts_with("3\t")) << lines[2];
    EXPECT_EQ(lines[3], "3\t\t\t\t\t\t4\t8\t\t\t\t\t\t\t\t\t0\t77");
    EXPECT_EQ(lines[4], "3\t\t\t\t\t\t0\t0\t\t\t\t\t\t\t\t\t1\t77");
}

// What the form's explosion list holds reads as a hex; anything else is kept whole.
struct HexCase {
    const char* name;
    const char* row;
    // The order differs from the row's text, where Body comes first and the hex last. Without a
    // value, the row must be refused.
    std::optional<std::vector<std::string>> hex;  // hex, Body, Stun
};

class ExplosionRows : public ::testing::TestWithParam<HexCase> {};

TEST_P(ExplosionRows, ReadAsHexBodyAndStun) {
    const HexCase& c = GetParam();
    const std::optional<ExplosionRowHex> hex = ParseExplosionRow(c.row);
    // The assertion ends the test on a mismatch, so the expected value is read below only when
    // there is one.
    ASSERT_EQ(hex.has_value(), c.hex.has_value());
    if (hex) {
        EXPECT_EQ((std::vector<std::string>{std::string(hex->hex), std::string(hex->body),
                                            std::string(hex->stun)}),
                  *c.hex);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Log, ExplosionRows, ::testing::Values(
    HexCase{"FirstKillingHex", "Body=39 Stun=39     Hex=0", std::vector<std::string>{"0", "39", "39"}},
    HexCase{"NegativeBody", "Body=-1 Stun=-3     Hex=12", std::vector<std::string>{"12", "-1", "-3"}},
    HexCase{"CutAtTheBuffer", "Body=1000 Stun=1000000     Hex=1", std::vector<std::string>{"1", "1000", "1000000"}},
    HexCase{"NoHex", "Body=4 Stun=8", std::nullopt},
    HexCase{"TextAfter", "Body=4 Stun=8     Hex=1 more", std::nullopt},
    HexCase{"MinusAlone", "Body=- Stun=8     Hex=1", std::nullopt},
    HexCase{"Empty", "", std::nullopt}
), RowName<HexCase>);
// clang-format on

TEST(RollLogMarkdown, OneRollIsItsChatLineAndSeveralATable) {
    // A single record becomes a sentence: no seed, no location penalty, the double blank in the
    // location closed up and the blank Pen. Body skipped.
    const RollLog log = TrickyLog();
    const std::vector<const RollRecord*> one{&log.Records()[0]};
    EXPECT_EQ(
        LogMarkdown(one, 5),
        "**\\#1** 12d6+\xC2\xBD normal, OCV 5, Head Shot: DCV 7, Right Hand BodyX = "
        "\xC2\xBD, 14 Body, KB 3 (dice: to-hit 3 5 6; location 1 2 1; side left; damage 6 1)\n");

    const std::vector<const RollRecord*> both{&log.Records()[1], &log.Records()[2]};
    const std::string table = LogMarkdown(both, 5);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = table.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(table.substr(start, end - start));
    }
    // Neither roll has a Body or Stun result of its own; those two columns stay because the hex
    // rows fill them.
    ASSERT_EQ(lines.size(), 6u);  // header, rule, two rolls, two hexes
    // The columns neither roll wrote are left out; the seed stays.
    EXPECT_EQ(lines[0],
              "| \\# | Time | Roll | Settings | DCV Hit | Body | Stun | Effect | Hex | Seed |");
    EXPECT_EQ(lines[1], "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |");
    EXPECT_NE(lines[2].find("| 2d6 Say \"Boo\", then run (Pts.  more) |"), std::string::npos)
        << lines[2];
    EXPECT_EQ(lines[4], "| 3 |  |  |  |  | 4 | 8 |  | 0 | 5 |");
}

// A result the form shows and the log has no column for would be lost from the window, the copies
// and the file alike.
TEST(LogColumns, EachResultOfTheFormHasOneColumn) {
    for (const ResultControl& result : ResultControls()) {
        SCOPED_TRACE(std::string(result.name));
        // Counting, where a search would stop at the first match, also catches a result that two
        // columns claim.
        EXPECT_EQ(std::count_if(LogColumns().begin(), LogColumns().end(),
                                [&result](const LogColumnSpec& column) {
                                    return column.control == result.id;
                                }),
                  1);
    }
}

}  // namespace
