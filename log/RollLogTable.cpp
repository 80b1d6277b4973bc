/*
 * Turns roll records into table cells and writes those as tab-separated text, CSV or Markdown. One
 * constant table of columns gives headers, result controls and typical widths; LogCell makes a
 * single cell from a record, and ForEachExportRow builds on it to produce the roll's row and the
 * rows of its explosion. The TSV and CSV writers stream those rows as views straight into the
 * output, while Markdown first collects copies, because it must see the whole table before it can
 * drop empty columns. Cells start as Windows-1252 and become UTF-8 on the way to an export.
 */
#include "log/RollLogTable.h"

#include "rules/RollTables.h"
#include "sheet/Resource.h"
#include "sheet/Text.h"
#include "view/TarvexView.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// The rows must stand in the order of LogColumn, since the code here indexes the table by those
// values. A row too many does not compile, but a missing one would leave a blank last column
// without an error.
constexpr std::array<LogColumnSpec, kLogColumns> kColumns{{
    // clang-format off
    //             header       control              typical
    LogColumnSpec{"#",         0,                   "10000"},
    LogColumnSpec{"Time",      0,                   "2026-12-24 21:05:09"},
    LogColumnSpec{"Roll",      0,                   ""},
    LogColumnSpec{"Settings",  0,                   ""},
    LogColumnSpec{"DCV Hit",   IDC_DCV_HIT,         "Nat 18"},
    LogColumnSpec{"Location",  IDC_LOCATION_RESULT, ""},
    LogColumnSpec{"Body",      IDC_BODY,            "100"},
    LogColumnSpec{"Stun",      IDC_STUN,            "1000"},
    LogColumnSpec{"Pen. Body", IDC_PEN_BODY,        "100"},
    LogColumnSpec{"Pen. Stun", IDC_PEN_STUN,        "1000"},
    LogColumnSpec{"Knockback", IDC_KNOCKBACK,       "100"},
    LogColumnSpec{"Effect",    IDC_EFFECT_RESULT,   "100"},
    LogColumnSpec{"3d6",       IDC_3D6_RESULT,      "18"},
    LogColumnSpec{"Target",    0,                   "-99"},
    LogColumnSpec{"Verdict",   0,                   "Miss"},
    LogColumnSpec{"Dice",      0,                   ""},
    LogColumnSpec{"Hex",       IDC_EXPLOSION_LIST,  ""},
    LogColumnSpec{"Seed",      0,                   ""},
    // clang-format on
}};

// Built at compile time from kColumns, so that LogColumnNames can hand out a span over static
// storage and the headers are written in one place.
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

// Text without a comma, quote or line break goes out as it is. Otherwise it is wrapped in quotes
// and its own quotes are doubled: 5" wide is written as "5"" wide".
void AppendCsvField(std::string& out, std::string_view utf8) {
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += utf8;
        return;
    }
    out += '"';
    for (char c : utf8) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

void AppendTsvField(std::string& out, std::string_view utf8) {
    // The field is appended first and cleaned in place from here on. Starting at 0 instead would
    // also turn the separators and line ends already written into blanks.
    const std::size_t from = out.size();
    out += utf8;
    for (std::size_t at = from; at < out.size(); ++at) {
        if (out[at] == '\t' || out[at] == '\r' || out[at] == '\n') {
            out[at] = ' ';
        }
    }
}

using Cells = std::array<std::string, kLogColumns>;
using CellViews = std::array<std::string_view, kLogColumns>;

// The separator goes between cells, not after the last one, so a row of empty cells still has its
// full number of fields. The field function does the escaping that the format needs.
template <typename Field>
void AppendLine(std::string& out, const CellViews& cells, char separator, std::string_view lineEnd,
                Field field) {
    for (std::size_t column = 0; column < cells.size(); ++column) {
        if (column != 0) {
            out += separator;
        }
        field(out, cells[column]);
    }
    out += lineEnd;
}

CellViews HeaderCells() {
    CellViews cells;
    for (std::size_t column = 0; column < kLogColumns; ++column) {
        cells[column] = kColumns[column].header;
    }
    return cells;
}

// Empty text counts as blank too, since no character other than a blank is found in it.
bool AllBlanks(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// The number written at `at` after `key` (digits, a minus before them); `at` moves past it.
std::optional<std::string_view> NumberAfter(std::string_view row, std::string_view key,
                                            std::size_t& at) {
    // A key that does not match leaves `at` where it was. The position must not lie past the end
    // of the row, or substr throws; the scans below stop at the end, which keeps this true for the
    // next call.
    if (row.substr(at, key.size()) != key) {
        return std::nullopt;
    }
    at += key.size();
    const std::size_t first = at;
    if (at < row.size() && row[at] == '-') {
        ++at;
    }
    while (at < row.size() && row[at] >= '0' && row[at] <= '9') {
        ++at;
    }
    // Refuses a key with nothing after it and a minus without digits: for "Hex=-" the last
    // character passed is the minus itself.
    if (at == first || row[at - 1] == '-') {
        return std::nullopt;
    }
    return row.substr(first, at - first);
}

// "|", "\\", "*", "_", "`", "#", "[", "]", "<", ">" and "~" escaped; line breaks become blanks.
std::string MarkdownText(std::string_view utf8) {
    std::string out;
    for (char c : utf8) {
        if (c == '\r' || c == '\n' || c == '\t') {
            out += ' ';
            continue;
        }
        if (std::string_view("|\\*_`#[]<>~").find(c) != std::string_view::npos) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

// The dice of a small attack: more are cut short, and their tooltip gives them whole, so that the
// window is not made wider than most screens for them.
std::string DiceTypicalText() {
    // Goes through RollDiceText like a real roll, so the width follows the log's own wording. The
    // faces below give "to-hit 3 5 6; damage 6 1 3 4; knockback 2 5".
    RollDice dice;
    std::vector<std::uint8_t>& bytes = dice.Trail();
    const auto add = [&bytes](DicePurpose purpose, std::initializer_list<int> faces) {
        for (const int face : faces) {
            bytes.push_back(DrawnDie::Of(purpose, DieKind::D6, face).bits);
        }
    };
    add(DicePurpose::ToHit, {3, 5, 6});
    add(DicePurpose::Damage, {6, 1, 3, 4});
    add(DicePurpose::Knockback, {2, 5});
    return RollDiceText(dice);
}

// The longest text a rolled location shows, with its side.
std::string LocationTypicalText() {
    std::string longest;
    for (int row = 0; row < LocationRowCount(); ++row) {
        const LocationRowView location = LocationRowAt(row);
        // A sided location is measured with "Right ", which is longer than "Left ", so the column
        // fits either side.
        const std::string text = (location.sided ? "Right " : "") + std::string(location.text);
        longest = text.size() > longest.size() ? text : longest;
    }
    return longest;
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

// Texts that depend on wording kept elsewhere are made from the roll kinds, the locations or a
// sample roll; the rest come from the column's row. A column past the table gives empty text.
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
        case LogLocation:
            return LocationTypicalText();
        case LogDice:
            return DiceTypicalText();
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
        case LogDice:
            return RollDiceText(record.dice);
        case LogHex:
        case LogSeed:
            return {};
        // The remaining columns are results, found through their control. AppendText leaves the
        // text empty when the roll did not write that control.
        default: {
            std::string text;
            record.results.AppendText(LogColumnControl(column), text);
            return text;
        }
    }
}

// Reads the row from left to right with `at` as the shared position. For "Body=3 Stun=12  Hex=2"
// it stands at 6 after Body, at 14 after Stun, at 16 past the blanks and at 21, the row's end,
// after Hex. Anything left over after the hex makes the row unreadable.
std::optional<ExplosionRowHex> ParseExplosionRow(std::string_view row) {
    std::size_t at = 0;
    const auto body = NumberAfter(row, "Body=", at);
    if (!body) {
        return std::nullopt;
    }
    const auto stun = NumberAfter(row, " Stun=", at);
    if (!stun) {
        return std::nullopt;
    }
    // The form may pad this gap, so a run of blanks, or none, is accepted here, whereas Stun must
    // follow Body after exactly one blank.
    while (at < row.size() && row[at] == ' ') {
        ++at;
    }
    const auto hex = NumberAfter(row, "Hex=", at);
    if (!hex || at != row.size()) {
        return std::nullopt;
    }
    return ExplosionRowHex{*hex, *body, *stun};
}

namespace {

// Each row of the record's export as views, to `row`: a full log of large explosions is millions
// of rows, each made without a string of its own.
template <typename Row>
void ForEachExportRow(const RollRecord& record, std::uint32_t seed, Row row) {
    // Owns the text that the views in `cells` point to. The array does not move, so the views hold
    // until this function returns; `row` must copy whatever it wants to keep longer.
    Cells owned;
    CellViews cells;
    for (std::size_t column = 0; column < kShownLogColumns; ++column) {
        std::string text = LogCell(record, column);
        // Blanks are cleared for result columns alone, where they are the form's padding. LogCell
        // keeps them, because the window shows a result as the form did.
        if (LogColumnControl(column) != 0 && AllBlanks(text)) {
            text.clear();
        }
        owned[column] = Cp1252ToUtf8(text);
        cells[column] = owned[column];
    }
    const std::string seedText = std::to_string(seed);
    cells[LogSeed] = seedText;
    row(cells);
    // Declared outside the loop so that its buffer can be reused; the view into it is good until
    // the next unreadable row overwrites it.
    std::string unparsed;
    for (std::string_view text : record.explosionRows) {
        // A hex row starts with empty cells and fills the roll's number, the seed and its own
        // figures, so it does not repeat the roll's settings or dice.
        CellViews hexCells;
        hexCells[LogNumber] = cells[LogNumber];
        hexCells[LogSeed] = seedText;
        if (const std::optional<ExplosionRowHex> hex = ParseExplosionRow(text)) {
            hexCells[LogHex] = hex->hex;
            hexCells[LogBody] = hex->body;
            hexCells[LogStun] = hex->stun;
        } else {
            unparsed = Cp1252ToUtf8(text);
            hexCells[LogHex] = unparsed;
        }
        row(hexCells);
    }
}

}  // namespace

// Copies the cells into strings, because the views passed to the callback end with
// ForEachExportRow.
std::vector<Cells> LogExportRows(const RollRecord& record, std::uint32_t seed) {
    std::vector<Cells> rows;
    ForEachExportRow(record, seed, [&rows](const CellViews& cells) {
        Cells& copy = rows.emplace_back();
        for (std::size_t column = 0; column < kLogColumns; ++column) {
            copy[column] = std::string(cells[column]);
        }
    });
    return rows;
}

std::string LogTsv(std::span<const RollRecord* const> records, std::uint32_t seed) {
    std::string out;
    AppendLine(out, HeaderCells(), '\t', "\n", AppendTsvField);
    for (const RollRecord* record : records) {
        ForEachExportRow(*record, seed, [&out](const CellViews& cells) {
            AppendLine(out, cells, '\t', "\n", AppendTsvField);
        });
    }
    return out;
}

std::string LogCsv(const RollLog& log) {
    std::string out;
    // The header row is written even for an empty log, so such a file still names its columns.
    AppendLine(out, HeaderCells(), ',', "\r\n", AppendCsvField);
    for (const RollRecord& record : log.Records()) {
        ForEachExportRow(record, log.StartSeed(), [&out](const CellViews& cells) {
            AppendLine(out, cells, ',', "\r\n", AppendCsvField);
        });
    }
    return out;
}

std::string LogMarkdown(std::span<const RollRecord* const> records, std::uint32_t seed) {
    if (records.empty()) {
        return {};
    }
    // One record has no table. Its chat line begins with "#" and the number, so for roll 12 the
    // first three characters, "#12", are cut off and written again in bold. This relies on
    // RollSummary keeping that prefix, and on plain ASCII having the same length in UTF-8.
    if (records.size() == 1) {
        const RollRecord& record = *records.front();
        std::string line = Cp1252ToUtf8(RollChatLine(record));
        const std::string number = "#" + std::to_string(record.number);
        return "**" + MarkdownText(number) + "**" + MarkdownText(line.substr(number.size())) + "\n";
    }
    std::vector<Cells> rows;
    for (const RollRecord* record : records) {
        for (Cells& cells : LogExportRows(*record, seed)) {
            rows.push_back(std::move(cells));
        }
    }
    // Keeps the numbers of the columns in which some row has text. Header, rule and cells are then
    // written through this same list, which keeps them aligned.
    std::vector<std::size_t> columns;
    for (std::size_t column = 0; column < kLogColumns; ++column) {
        if (std::ranges::any_of(rows,
                                [column](const Cells& cells) { return !cells[column].empty(); })) {
            columns.push_back(column);
        }
    }
    // `cell` gives the finished text for a column, already escaped where that is needed; the rule
    // line passes its dashes through unescaped.
    const auto line = [&columns](std::string& out, auto cell) {
        out += '|';
        for (const std::size_t column : columns) {
            out += ' ';
            out += cell(column);
            out += " |";
        }
        out += '\n';
    };
    std::string out;
    line(out, [](std::size_t column) { return MarkdownText(kColumns[column].header); });
    line(out, [](std::size_t) { return std::string("---"); });
    for (const Cells& cells : rows) {
        line(out, [&cells](std::size_t column) { return MarkdownText(cells[column]); });
    }
    return out;
}
