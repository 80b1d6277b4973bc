#pragma once

#include "log/RollRecord.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A journal of a session: its rolls appended to a file of its own as they are made, so that a
// crash or a power cut costs at most the roll being written. One JSON object a line (UTF-8, "\n"
// after each): first the session's own,
//
//     {"session":1,"started":"2026-12-26 10:20:33","seed":1234}
//
// then each roll as the `log` event holds it (RollJson in LogJson.h). Sessions lie in
// SessionsFolder(), one file each, named so that their names sort by their start.

// $XDG_STATE_HOME/tarvex/sessions, or ~/.local/state/tarvex/sessions when XDG_STATE_HOME is unset,
// empty or relative; empty when there is no home either.
std::string SessionsFolder();

// A session file's name for a session started at `started` by the process `pid`:
// "session-2026-12-26T10-20-33.125Z-4711.jsonl" (the time in UTC, so that the names sort by the
// start whatever the clocks were set to).
std::string SessionFileName(std::chrono::system_clock::time_point started, long pid);
// Whether `name` is one of those: pruning and the file dialog look at no other file.
bool IsSessionFileName(std::string_view name);

// The journal's first line, without its line end.
std::string SessionHeaderJson(const LocalTime& started, std::uint32_t seed);

// Where a journal goes.
struct JournalPlace {
    enum class Mode {
        // A new file at `path`, never one that is there (a session of the folder), the folders
        // above it made as needed.
        CreateNew,
        // The file at `path` replaced once the journal's first line is written beside it (the
        // headless sheet's --journal FILE): a journal that cannot be started leaves it as it was.
        Replace,
    };
    std::string path;
    Mode mode = Mode::CreateNew;
};

// Journals a log: what it holds already, then each roll as it is added; a new file is made at the
// first roll, so that a session without one leaves none. The lines are written by
// a thread of the journal's own, so that a slow or stuck disk never holds the caller: each line is
// one write(2), the lines of a burst are then flushed to the disk together. A file that cannot be
// made or written (a read-only or full disk) turns the journal off for good: `failed` is told
// once, on the journal's thread, and the log goes on as before. Records the log drops or clears
// stay in the journal.
class SessionJournal final : private RollLogObserver {
public:
    using Failed = std::function<void(const std::string& why)>;

    SessionJournal(RollLog& log, JournalPlace place, const LocalTime& started, Failed failed = {});
    // Waits a moment for the lines not yet written, then leaves them to the journal's thread,
    // which a stuck disk may keep after the program has ended.
    ~SessionJournal() override;
    SessionJournal(const SessionJournal&) = delete;
    SessionJournal& operator=(const SessionJournal&) = delete;

    const std::string& Path() const { return m_place.path; }

    // Off: rolls are no longer journaled. On again: the rolls the log made meanwhile are, as far
    // as it keeps them, and every roll after them.
    void SetKeeping(bool keep);
    bool Keeping() const { return m_keeping; }

    // Waits until every line so far is written or the journal is off: empty, or why it is off.
    std::string Finish();
    // Why the journal is off; empty while it works.
    std::string Failure() const;

private:
    struct Writer;

    void RollAdded(const RollRecord& record) override;
    void RollLogDestroyed() override;
    void CatchUp();
    void StartWriter();

    RollLog* m_log;
    JournalPlace m_place;
    bool m_keeping = true;
    std::uint64_t m_lastQueued = 0;    // the number of the newest roll handed to the writer
    std::shared_ptr<Writer> m_writer;  // shared with its thread, which may outlive the journal
};

// A session file read back. The file is never changed: a line that is no part of a journal (a
// torn last line, a damaged one) is skipped and counted.
struct SessionRead {
    // Empty when the file was read; otherwise why it could not be, in the system's words (nothing
    // else is set).
    std::string error;
    // From the first line; nullopt when that is no journal's first line.
    std::optional<std::uint32_t> seed;
    std::optional<LocalTime> started;
    // Oldest first, with the numbers they had; a roll whose number is not past the one before is
    // skipped.
    std::vector<RollRecord> records;
    // The 1-based numbers of the lines skipped.
    std::vector<std::int64_t> skippedLines;

    // "2 lines were skipped (lines 7 and 51): not whole rolls of the journal."; empty when none.
    std::string SkipNote() const;
    // A log of the records, its seed the session's (0 when unknown), the numbers kept.
    std::unique_ptr<RollLog> ToLog() const;
};

// The journal's text, as a file holds it.
SessionRead ReadSessionText(std::string_view text);
// The journal at `path`; plain system calls, so a caller that must not wait on the disk runs it
// on a thread of its own.
SessionRead ReadSessionFile(const std::string& path);

// One line of a journal read back: a roll, or nullopt when the line is none. Every field that
// RollJson writes is read back; a field it does not know is passed over.
std::optional<RollRecord> ReadRollJson(std::string_view line);

// The sessions the folder keeps: the newest `sessions`, as long as they come to no more than
// `bytes` in all.
struct SessionBounds {
    std::size_t sessions = 200;
    std::uintmax_t bytes = 100 * 1024 * 1024;
};
// Removes the session files of `folder` past the bounds, oldest first; the file named `current`
// is never removed, and counts first. Other files are left alone. Returns how many went.
std::size_t PruneSessions(const std::string& folder, std::string_view current,
                          const SessionBounds& bounds = {});
