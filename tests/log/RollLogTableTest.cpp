#include "log/RollLogTable.h"
#include "sheet/Resource.h"
#include "sheet/Text.h"
#include "tests/support/CsvReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Records as rolls leave them, with texts a file must carry through: commas, quotes, "½",
// blanks at either end, a line break.
RollLog TrickyLog() {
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
    attack.results = {{IDC_DCV_HIT, "7"},
                      {IDC_LOCATION_RESULT, "Right Hand  BodyX = \xBD"},
                      {IDC_BODY, "14"},
                      {IDC_PEN_BODY, "   "},
                      {IDC_KNOCKBACK, "3"}};
    attack.wroteExplosionList = true;
    log.Add(attack);

    RollRecord effect;
    effect.kind = RollKind::Effect;
    effect.settings.dice = 2;
    effect.settings.power = "Say \"Boo\", then run";
    effect.settings.unit = "Pts.\r\nmore";
    effect.results = {{IDC_EFFECT_RESULT, "9"}};
    log.Add(effect);

    RollRecord explosion;
    explosion.kind = RollKind::Explosion;
    explosion.settings.dice = 1;
    explosion.settings.damage = DamageType::Killing;
    explosion.results = {{IDC_DCV_HIT, "Nat 18"}};
    explosion.wroteExplosionList = true;
    explosion.explosionRows = {"Body=4 Stun=8     Hex=0", "Body=0 Stun=0     Hex=1"};
    log.Add(explosion);
    return log;
}

TEST(RollLogCsv, ReadsBackCellForCell) {
    const RollLog log = TrickyLog();
    const std::string csv = LogCsv(log);
    ASSERT_TRUE(csv.ends_with("\r\n"));

    const auto rows = ReadCsv(csv);
    ASSERT_TRUE(rows.has_value()) << csv;
    ASSERT_EQ(rows->size(), log.Size() + 1);
    std::vector<std::string> header(LogColumnNames().begin(), LogColumnNames().end());
    EXPECT_EQ((*rows)[0], header);
    for (std::size_t r = 0; r < log.Size(); ++r) {
        SCOPED_TRACE("record " + std::to_string(r + 1));
        const RollRecord& record = log.Records()[r];
        ASSERT_EQ((*rows)[r + 1].size(), kLogColumns);
        for (std::size_t column = 0; column < kLogColumns; ++column) {
            EXPECT_EQ((*rows)[r + 1][column], Cp1252ToUtf8(LogCell(record, column)))
                << header[column];
        }
    }
    // The texts arrive whole.
    EXPECT_EQ((*rows)[1][LogSettings], "12d6+\xC2\xBD normal, OCV 5, Head Shot -4 OCV");
    EXPECT_EQ((*rows)[1][LogLocation], "Right Hand  BodyX = \xC2\xBD");
    EXPECT_EQ((*rows)[1][LogPenBody], "   ");
    EXPECT_EQ((*rows)[2][LogSettings], "2d6 Say \"Boo\", then run (Pts.\r\nmore)");
    EXPECT_EQ((*rows)[3][LogExplosion], "Body=4 Stun=8     Hex=0; Body=0 Stun=0     Hex=1");
    EXPECT_EQ((*rows)[3][LogBody], "");  // not written by the roll
}

TEST(RollLogCsv, OfAnEmptyLogIsTheHeaderAlone) {
    EXPECT_EQ(LogCsv(RollLog{}),
              "#,Time,Roll,Settings,DCV Hit,Location,Body,Stun,Pen. Body,Pen. Stun,Knockback,"
              "Effect,3d6,Target,Verdict,Explosion\r\n");
}

TEST(RollLogTsv, IsAHeaderAndOneLinePerRecordWithoutTabsOrBreaksInCells) {
    const RollLog log = TrickyLog();
    const std::vector<const RollRecord*> chosen{&log.Records()[1], &log.Records()[2]};
    const std::string tsv = LogTsv(chosen);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = tsv.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(tsv.substr(start, end - start));
    }
    ASSERT_EQ(start, tsv.size()) << "every line ends in a line feed";
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with("#\tTime\tRoll\tSettings\tDCV Hit\t"));
    for (const std::string& line : lines) {
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), kLogColumns - 1) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos);
    }
    EXPECT_TRUE(lines[1].starts_with("2\t")) << lines[1];
    EXPECT_NE(lines[1].find("\t2d6 Say \"Boo\", then run (Pts.  more)\t"), std::string::npos);
    EXPECT_TRUE(lines[2].starts_with("3\t")) << lines[2];
    EXPECT_TRUE(lines[2].ends_with("\tBody=4 Stun=8     Hex=0; Body=0 Stun=0     Hex=1"));
}

// A result the form shows and the log has no column for would be lost from the window, the copies
// and the file alike.
TEST(LogColumns, EachResultOfTheFormHasOneColumn) {
    for (const ResultControl& result : ResultControls()) {
        SCOPED_TRACE(std::string(result.name));
        EXPECT_EQ(std::count_if(LogColumns().begin(), LogColumns().end(),
                                [&result](const LogColumnSpec& column) {
                                    return column.control == result.id;
                                }),
                  1);
    }
}

}  // namespace
