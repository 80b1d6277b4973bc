#pragma once

#include "log/RollRecord.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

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
    // Only in the copies and the file: the window shows an explosion's rows under its roll.
    LogExplosion,
};
inline constexpr std::size_t kShownLogColumns = LogExplosion;
inline constexpr std::size_t kLogColumns = LogExplosion + 1;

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

// A cell as Windows-1252 text: a result exactly as the form showed it, empty when the roll did
// not write it; the explosion's rows joined by "; ".
std::string LogCell(const RollRecord& record, std::size_t column);

// Tab-separated UTF-8 text, a header line first and one line per record, each line ending in a
// line feed; a tab or line break inside a cell becomes a blank.
std::string LogTsv(std::span<const RollRecord* const> records);

// The whole log as CSV after RFC 4180: UTF-8, a header line, CRLF line ends, a field quoted when
// it holds a comma, a quote or a line break, quotes doubled.
std::string LogCsv(const RollLog& log);
