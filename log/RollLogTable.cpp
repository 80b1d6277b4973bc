#include "log/RollLogTable.h"

#include "sheet/Resource.h"
#include "sheet/Text.h"
#include "view/TarvexView.h"

#include <array>

namespace {

constexpr std::array<LogColumnSpec, kLogColumns> kColumns{{
    // clang-format off
    //             header       control              typical
    LogColumnSpec{"#",         0,                   "10000"},
    LogColumnSpec{"Time",      0,                   "2026-12-24 21:05:09"},
    LogColumnSpec{"Roll",      0,                   ""},
    LogColumnSpec{"Settings",  0,                   ""},
    LogColumnSpec{"DCV Hit",   IDC_DCV_HIT,         "Nat 18"},
    LogColumnSpec{"Location",  IDC_LOCATION_RESULT, "Right Shoulder"},
    LogColumnSpec{"Body",      IDC_BODY,            "100"},
    LogColumnSpec{"Stun",      IDC_STUN,            "1000"},
    LogColumnSpec{"Pen. Body", IDC_PEN_BODY,        "100"},
    LogColumnSpec{"Pen. Stun", IDC_PEN_STUN,        "1000"},
    LogColumnSpec{"Knockback", IDC_KNOCKBACK,       "100"},
    LogColumnSpec{"Effect",    IDC_EFFECT_RESULT,   "100"},
    LogColumnSpec{"3d6",       IDC_3D6_RESULT,      "18"},
    LogColumnSpec{"Target",    0,                   "-99"},
    LogColumnSpec{"Verdict",   0,                   "Miss"},
    LogColumnSpec{"Explosion", IDC_EXPLOSION_LIST,  ""},
    // clang-format on
}};

constexpr auto kColumnNames = [] {
    std::array<std::string_view, kLogColumns> names{};
    for (std::size_t column = 0; column < kLogColumns; ++column) {
        names[column] = kColumns[column].header;
    }
    return names;
}();

// A wide attack: the longest settings a roll of a long session commonly shows.
RollRecord TypicalAttack() {
    RollRecord record;
    record.kind = RollKind::Attack;
    record.settings.dice = 12;
    record.settings.partialDie = PartialHalfDie;
    record.settings.damage = DamageType::Killing;
    record.settings.stunMultiple = StunMultiple::Plus1;
    record.settings.ocv = 10;
    record.settings.useHitLocation = true;
    record.settings.hitLocation = HitHeadShot;
    record.settings.locationPenalty = 4;
    return record;
}

std::string CsvField(std::string_view utf8) {
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(utf8);
    }
    std::string quoted = "\"";
    for (char c : utf8) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string TsvField(std::string_view utf8) {
    std::string field(utf8);
    for (char& c : field) {
        if (c == '\t' || c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return field;
}

template <typename Field>
void AppendLine(std::string& out, const std::array<std::string, kLogColumns>& cells, char separator,
                std::string_view lineEnd, Field field) {
    for (std::size_t column = 0; column < cells.size(); ++column) {
        if (column != 0) {
            out += separator;
        }
        out += field(cells[column]);
    }
    out += lineEnd;
}

std::array<std::string, kLogColumns> HeaderCells() {
    std::array<std::string, kLogColumns> cells;
    for (std::size_t column = 0; column < kLogColumns; ++column) {
        cells[column] = std::string(kColumns[column].header);
    }
    return cells;
}

std::array<std::string, kLogColumns> Utf8Cells(const RollRecord& record) {
    std::array<std::string, kLogColumns> cells;
    for (std::size_t column = 0; column < kLogColumns; ++column) {
        cells[column] = Cp1252ToUtf8(LogCell(record, column));
    }
    return cells;
}

}  // namespace

std::span<const std::string_view> LogColumnNames() {
    return kColumnNames;
}

std::span<const LogColumnSpec> LogColumns() {
    return kColumns;
}

int LogColumnControl(std::size_t column) {
    return column < kColumns.size() ? kColumns[column].control : 0;
}

std::string LogTypicalText(std::size_t column) {
    switch (column) {
        case LogRoll: {
            std::string_view longest;
            for (const RollCommand& roll : RollCommands()) {
                longest = roll.name.size() > longest.size() ? roll.name : longest;
            }
            return std::string(longest);
        }
        case LogSettings:
            return RollSettingsText(TypicalAttack());
        default:
            return column < kColumns.size() ? std::string(kColumns[column].typical) : std::string();
    }
}

std::string LogCell(const RollRecord& record, std::size_t column) {
    switch (column) {
        case LogNumber:
            return std::to_string(record.number);
        case LogTime:
            return FormatLocalTime(record.time);
        case LogRoll:
            return std::string(RollKindName(record.kind));
        case LogSettings:
            return RollSettingsText(record);
        case LogTarget:
            return record.target ? std::to_string(record.target->dcv) : std::string();
        case LogVerdict:
            return record.target ? std::string(VerdictName(record.target->verdict)) : std::string();
        case LogExplosion: {
            std::string rows;
            for (std::string_view row : record.explosionRows) {
                if (!rows.empty()) {
                    rows += "; ";
                }
                rows += row;
            }
            return rows;
        }
        default: {
            std::string text;
            record.results.AppendText(LogColumnControl(column), text);
            return text;
        }
    }
}

std::string LogTsv(std::span<const RollRecord* const> records) {
    std::string out;
    AppendLine(out, HeaderCells(), '\t', "\n", TsvField);
    for (const RollRecord* record : records) {
        AppendLine(out, Utf8Cells(*record), '\t', "\n", TsvField);
    }
    return out;
}

std::string LogCsv(const RollLog& log) {
    std::string out;
    AppendLine(out, HeaderCells(), ',', "\r\n", CsvField);
    for (const RollRecord& record : log.Records()) {
        AppendLine(out, Utf8Cells(record), ',', "\r\n", CsvField);
    }
    return out;
}
