#pragma once

#include "log/RollRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The session log as a table: the columns of the Session Log window, of its copies to the
// clipboard and of the saved file.

enum LogColumn : std::size_t {
    LogNumber,
    LogTime,
    LogRoll,
    LogSettings,
    LogDcvHit,
    LogLocation,
    LogBody,
    LogStun,
    LogPenBody,
    LogPenStun,
    LogKnockback,
    LogEffect,
    Log3d6,
    LogTarget,   // the target's DCV a roll to hit was judged against; empty without one
    LogVerdict,  // "Hit" or "Miss"; empty without a target
    LogDice,
    // Only in the copies and the file. The window shows an explosion's rows below the table; the
    // copies and the file give each hex a row of its own under its roll (its roll's number, the
    // hex, Body and Stun), which this column numbers.
    LogHex,
    LogSeed,
};
inline constexpr std::size_t kShownLogColumns = LogHex;
inline constexpr std::size_t kLogColumns = LogSeed + 1;

// One column of the log, as the window, the copies and the file all have it.
struct LogColumnSpec {
    std::string_view header;  // "DCV Hit"
    int control;  // the control whose text it shows; 0 for the columns that are no results
    // A wide cell of a long session, which the window sizes the column by: measuring every row
    // at each new roll would make a long session slow. Empty where it is made from a typical
    // roll instead (LogTypicalText).
    std::string_view typical;
};

// Every column, in the order of LogColumn.
std::span<const LogColumnSpec> LogColumns();

// The header of each column: "#", "Time", "Roll", "Settings", "DCV Hit", ...
std::span<const std::string_view> LogColumnNames();

// The control whose text a column shows, or 0 for the columns that are not results.
int LogColumnControl(std::size_t column);

// The column's typical cell as Windows-1252 text; the roll's kind and its settings as the log's
// own texts give them for a wide roll.
std::string LogTypicalText(std::size_t column);

// A cell of the window as Windows-1252 text: a result exactly as the form showed it, blanks
// included, empty when the roll did not write it; the dice run by run (RollDiceText). Empty for
// the columns of the copies alone (LogHex, LogSeed).
std::string LogCell(const RollRecord& record, std::size_t column);

// One explosion hex as the form's row gives it, its numbers as the row writes them (views into
// it); nullopt for a row that is not "Body=B Stun=S Hex=H".
struct ExplosionRowHex {
    std::string_view hex;
    std::string_view body;
    std::string_view stun;
};
std::optional<ExplosionRowHex> ParseExplosionRow(std::string_view row);

// The rows of the copies and the file for a record, each a cell per column in UTF-8: the roll's
// own row, then one row per row of its explosion. A blank result (the form's padding) is an
// empty cell; every row carries `seed`, the seed the session's dice started from. A row of the
// explosion that reads as no hex keeps its text in the Hex cell.
std::vector<std::array<std::string, kLogColumns>> LogExportRows(const RollRecord& record,
                                                                std::uint32_t seed);

// Tab-separated UTF-8 text of LogExportRows, a header line first, each line ending in a line
// feed; a tab or line break inside a cell becomes a blank.
std::string LogTsv(std::span<const RollRecord* const> records, std::uint32_t seed);

// The whole log as CSV after RFC 4180 of LogExportRows: UTF-8, a header line, CRLF line ends, a
// field quoted when it holds a comma, a quote or a line break, quotes doubled.
std::string LogCsv(const RollLog& log);

// Markdown for a forum or a chat: one roll as one line, its chat line (RollChatLine) with the
// roll's number in bold; several as a table of LogExportRows without the columns every row
// leaves empty. Characters Markdown would take for its own are escaped.
std::string LogMarkdown(std::span<const RollRecord* const> records, std::uint32_t seed);
