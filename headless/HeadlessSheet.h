#pragma once

#include "log/RollRecord.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The headless sheet: the whole program played from a script, one user action per line, on the
// in-memory form. Usable as a library (tests, fuzzers, soak runs) as well as by tarvex-sheet.

struct SheetSnapshot;

struct SheetOptions {
    std::optional<std::uint32_t> seed;  // the clock when absent
    bool json = false;
    // --attacks: the file of saved attacks that `attack` applies; read once, never written.
    std::optional<std::string> attacksFile;
    // The local time of the roll records; the system's when empty.
    LocalClock localClock;
    // A journal of the run's rolls at this path (SessionJournal.h), replacing what is there;
    // none when empty.
    std::string journal;
    // Called after every line with its number and the sheet as it then stands (fuzzers, soak
    // runs). A line that opens a dialog is reported after the dialog's own lines.
    std::function<void(std::int64_t line, const SheetSnapshot&)> afterLine;
};

// Exit statuses of a run.
enum SheetExit : int { ExitAllTaken = 0, ExitSomeRefused = 1, ExitUsage = 2, ExitOutputFailed = 3 };

// Plays the script on a fresh application: every event and dump on `out` (refused lines on
// `err` unless options.json). Returns ExitAllTaken or ExitSomeRefused; ExitOutputFailed, with one
// line on `err`, once `out` fails, after which no further line is read, or when the journal could
// not be written (the run goes on without it).
int RunSheetScript(std::istream& script, std::ostream& out, std::ostream& err,
                   const SheetOptions& options);

struct CommandLine {
    enum class Request { Run, Help, Version };
    Request request = Request::Run;  // the first --help or --version decides
    SheetOptions options;
    std::string file;  // empty (absent) or "-": standard input
    // --replay: the journal whose log is printed instead of running a script; empty for none.
    std::string replay;
};

struct ParsedCommandLine {
    std::optional<CommandLine> commandLine;  // nullopt on a usage error
    std::string error;                       // one line, without the line end
};

// The arguments after the program name.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args);

// --replay: the journal's log on `out` as the `log` command prints it (JSON with `json`), what
// was skipped of it in one line on `err`. ExitAllTaken; ExitSomeRefused when lines were skipped;
// ExitUsage when the file cannot be read; ExitOutputFailed when `out` fails.
int ReplayJournal(const std::string& path, bool json, std::ostream& out, std::ostream& err);

// What `tarvex-sheet --help` prints.
std::string SheetHelp();

// The whole program: parses the arguments, opens the script, runs it. A usage error prints one
// line on `err`, runs nothing and returns ExitUsage; --help and --version print on `out` and
// return ExitAllTaken, or ExitOutputFailed with one line on `err` when `out` fails.
int RunSheetMain(std::span<const std::string_view> args, std::istream& standardInput,
                 std::ostream& out, std::ostream& err);
