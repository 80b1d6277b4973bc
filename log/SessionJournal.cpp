/*
 * Keeps a roll log on disk as JSON lines, a session header and then one line a roll, and reads
 * such files back. RollAdded and CatchUp turn records into lines and queue them in a Writer; a
 * detached thread takes the queue in batches, appends them and syncs the file, so a slow disk does
 * not hold up a roll. The Writer's mutex guards what both sides share, and its first failure turns
 * it off for good. Reading goes the other way, through tables of fields that fill a RollRecord,
 * and passes over lines it cannot accept. Old session files are recognised by the shape of their
 * names and pruned from the oldest.
 */
#include "log/SessionJournal.h"

#include "log/LogJson.h"
#include "log/RollCommands.h"
#include "sheet/FileSave.h"
#include "sheet/JsonReader.h"
#include "sheet/JsonWriter.h"
#include "sheet/Resource.h"
#include "sheet/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// How long the end of a journal waits for its last lines: a working disk takes a few
// milliseconds; a stuck one must not keep the program from ending.
constexpr auto kCloseWait = std::chrono::seconds(2);
// Longer lines are none of a journal's (the largest explosion's roll is a few kilobytes), and are
// not held whole.
constexpr std::size_t kLongestLine = 4 * 1024 * 1024;
// SessionFileName spells the prefix and suffix out in its own format string, so a change here must
// be made there too, or IsSessionFileName no longer knows the new files and PruneSessions passes
// them over.
constexpr std::string_view kPrefix = "session-";
constexpr std::string_view kSuffix = ".jsonl";

// ---- Reading a roll back: one row a field of RollJson, each of which reads its value ----

// A line as JSON; a byte order mark before it, as an editor may save one, is passed over.
std::optional<JsonValue> ParseLine(std::string_view line) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (line.starts_with(kByteOrderMark)) {
        line.remove_prefix(kByteOrderMark.size());
    }
    return ParseJson(line).value;
}

// The program's own text from a JSON string.
std::optional<std::string> Cp1252Of(const JsonValue& value) {
    if (value.kind != JsonValue::Kind::String) {
        return std::nullopt;
    }
    return Utf8ToCp1252(value.text);
}

// A whole number written without fraction or exponent, of any 64 bits signed or unsigned, that
// `T` holds.
template <typename T>
bool IntegerInto(const JsonValue& value, T& out) {
    if (value.kind != JsonValue::Kind::Number) {
        return false;
    }
    // The sign picks the path: a negative number goes through int64 and needs only the lower
    // bound, any other goes through uint64 and needs only the upper one. For an int8_t, -129 and
    // 128 are both refused; for an unsigned type a number below 0 is.
    if (value.text.starts_with('-')) {
        const std::optional<std::int64_t> number = value.Integer();
        if (!number || *number < static_cast<std::int64_t>(std::numeric_limits<T>::min())) {
            return false;
        }
        out = static_cast<T>(*number);
        return true;
    }
    std::uint64_t number = 0;
    const char* const end = value.text.data() + value.text.size();
    const auto [stop, error] = std::from_chars(value.text.data(), end, number);
    // The whole text must be used up, so 1.5 and 1e3 are refused at the point and at the e instead
    // of being read as 1.
    if (error != std::errc{} || stop != end ||
        number > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
        return false;
    }
    out = static_cast<T>(number);
    return true;
}

// The place of `name` among the names `nameOf` gives 0..count-1.
template <typename NameOf>
std::optional<int> IndexOfName(const JsonValue& value, int count, NameOf nameOf) {
    const std::optional<std::string> name = Cp1252Of(value);
    if (!name) {
        return std::nullopt;
    }
    // Callers take the index itself as the enum value or option number, so nameOf has to answer in
    // that same numbering.
    for (int index = 0; index < count; ++index) {
        if (nameOf(index) == *name) {
            return index;
        }
    }
    return std::nullopt;
}

std::optional<LocalTime> ParseLocalTime(std::string_view text) {
    // "2026-12-24 09:05:11", as FormatLocalTime writes it.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    // Gives -1 at the first character that is not a digit, which the range checks below refuse.
    // The length of 19 tested above keeps every index inside the text.
    const auto number = [text](std::size_t at, std::size_t digits) -> int {
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return -1;
            }
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    const int hour = number(11, 2);
    const int minute = number(14, 2);
    const int second = number(17, 2);
    // Second 60 is let through, as a clock may show it in a leap second.
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 60) {
        return std::nullopt;
    }
    return LocalTime{static_cast<std::int16_t>(year),   static_cast<std::uint8_t>(month),
                     static_cast<std::uint8_t>(day),    static_cast<std::uint8_t>(hour),
                     static_cast<std::uint8_t>(minute), static_cast<std::uint8_t>(second)};
}

using FieldReader = bool (*)(const JsonValue& value, RollRecord& record);
// One member of a JSON object and the function that stores it in the record. The readers are plain
// function pointers, so the lambdas in the tables below cannot capture anything.
struct Field {
    std::string_view key;
    FieldReader read;
    bool required;  // a line without it is no roll
};

bool Is(const JsonValue& value, JsonValue::Kind kind) {
    return value.kind == kind;
}
bool IsString(const JsonValue& value, std::string_view text) {
    return value.kind == JsonValue::Kind::String && value.text == text;
}

// Each row's member of `object` read when there; false when one is refused, or a required one is
// not there.
template <std::size_t N>
bool ReadFields(const JsonValue& object, const std::array<Field, N>& fields, RollRecord& record) {
    if (!Is(object, JsonValue::Kind::Object)) {
        return false;
    }
    // Goes by the table and not by the object, so the order of members in the line does not matter
    // and those no row names are ignored. A refusal part way leaves earlier fields already
    // written, so the caller has to drop the record, as ReadRollJson does.
    for (const Field& field : fields) {
        const JsonValue* value = object.Find(field.key);
        if (value == nullptr ? field.required : !field.read(*value, record)) {
            return false;
        }
    }
    return true;
}

// The settings object: only those the kind has are written; each is read when there.
constexpr std::array<Field, 11> kSettingsFields{{
    {"dice", [](const JsonValue& v, RollRecord& r) { return IntegerInto(v, r.settings.dice); },
     false},
    {"partial_die",
     [](const JsonValue& v, RollRecord& r) {
         // An unknown name stores 0, but the false that follows has the whole line refused, so
         // that 0 is not seen.
         const auto index = IndexOfName(v, 4, [](int i) { return PartialDieName(i); });
         r.settings.partialDie = index.value_or(0);
         return index.has_value();
     },
     false},
    {"ocv", [](const JsonValue& v, RollRecord& r) { return IntegerInto(v, r.settings.ocv); },
     false},
    {"damage",
     [](const JsonValue& v, RollRecord& r) {
         // None is written as null and not as a name, so it has a branch of its own before the
         // names are searched.
         if (Is(v, JsonValue::Kind::Null)) {
             r.settings.damage = DamageType::None;
             return true;
         }
         const auto index =
             IndexOfName(v, 2, [](int i) { return DamageName(static_cast<DamageType>(i)); });
         r.settings.damage = static_cast<DamageType>(index.value_or(0));
         return index.has_value();
     },
     false},
    {"stun_multiple",
     [](const JsonValue& v, RollRecord& r) {
         if (Is(v, JsonValue::Kind::Null)) {
             r.settings.stunMultiple = StunMultiple::None;
             return true;
         }
         const auto index = IndexOfName(
             v, 4, [](int i) { return StunMultipleName(static_cast<StunMultiple>(i)); });
         r.settings.stunMultiple = static_cast<StunMultiple>(index.value_or(0));
         return index.has_value();
     },
     false},
    {"hit_location",
     [](const JsonValue& v, RollRecord& r) {
         // Null means that hit locations were off, and the option and penalty then keep their
         // defaults. With anything else both members are required.
         r.settings.useHitLocation = !Is(v, JsonValue::Kind::Null);
         if (!r.settings.useHitLocation) {
             return true;
         }
         const JsonValue* option = v.Find("option");
         const JsonValue* penalty = v.Find("ocv_penalty");
         if (option == nullptr || penalty == nullptr) {
             return false;
         }
         const auto index = IndexOfName(*option, 16, HitLocationOptionName);
         r.settings.hitLocation = index.value_or(0);
         return index.has_value() && IntegerInto(*penalty, r.settings.locationPenalty);
     },
     false},
    {"explosion",
     [](const JsonValue& v, RollRecord& r) {
         // Only true and false are taken; a number such as 0 or 1 is refused.
         r.settings.explosion = Is(v, JsonValue::Kind::Bool) && v.boolean;
         return Is(v, JsonValue::Kind::Bool);
     },
     false},
    {"knockback",
     [](const JsonValue& v, RollRecord& r) {
         // All the options must be there as true or false, and one missing refuses the line.
         // option.option is a pointer to a member of the knockback settings, so an entry added to
         // KnockbackOptionNames is read here without more code, but lines written before it are
         // then refused.
         for (const KnockbackOptionName& option : KnockbackOptionNames()) {
             const JsonValue* ticked = v.Find(option.key);
             if (ticked == nullptr || !Is(*ticked, JsonValue::Kind::Bool)) {
                 return false;
             }
             r.settings.knockback.*option.option = ticked->boolean;
         }
         return true;
     },
     false},
    {"power",
     [](const JsonValue& v, RollRecord& r) {
         const auto text = Cp1252Of(v);
         r.settings.power = InternedText(text.value_or(""));
         return text.has_value();
     },
     false},
    {"unit",
     [](const JsonValue& v, RollRecord& r) {
         const auto text = Cp1252Of(v);
         r.settings.unit = InternedText(text.value_or(""));
         return text.has_value();
     },
     false},
    {"effect_mode",
     [](const JsonValue& v, RollRecord& r) {
         // A word that is neither of the two is refused, not taken for sum.
         r.settings.countEffect = IsString(v, "count");
         return IsString(v, "count") || IsString(v, "sum");
     },
     false},
}};

bool ReadResults(const JsonValue& value, RollRecord& record) {
    if (!Is(value, JsonValue::Kind::Object)) {
        return false;
    }
    // Walks the known result controls, so a result the roll did not write may be missing, and a
    // name that belongs to no control is passed over.
    for (const ResultControl& control : ResultControls()) {
        const JsonValue* found = value.Find(control.name);
        if (found == nullptr) {
            continue;
        }
        if (control.id == IDC_EXPLOSION_LIST) {
            if (!Is(*found, JsonValue::Kind::Array)) {
                return false;
            }
            // Set because the array is there at all, which keeps a list the roll left empty apart
            // from one it did not write.
            record.wroteExplosionList = true;
            for (const JsonValue& row : found->items) {
                const auto text = Cp1252Of(row);
                if (!text) {
                    return false;
                }
                record.explosionRows.push_back(*text);
            }
            record.explosionRows.shrink_to_fit();
            continue;
        }
        const auto text = Cp1252Of(*found);
        if (!text || !record.results.SetText(control.id, *text)) {
            return false;
        }
    }
    return true;
}

// A roll to hit judged against a target: {"dcv":5,"verdict":"hit"}, the DCV one a target takes.
bool ReadTarget(const JsonValue& value, RollRecord& record) {
    const JsonValue* dcv = value.Find("dcv");
    const JsonValue* verdict = value.Find("verdict");
    TargetVerdict target;
    // IntegerInto comes before the range test: it refuses what target.dcv cannot hold, so a large
    // number cannot wrap round into the allowed range.
    if (dcv == nullptr || verdict == nullptr || !IntegerInto(*dcv, target.dcv) ||
        target.dcv < kLowestTargetDcv || target.dcv > kHighestTargetDcv) {
        return false;
    }
    if (IsString(*verdict, "hit")) {
        target.verdict = Verdict::Hit;
    } else if (IsString(*verdict, "miss")) {
        target.verdict = Verdict::Miss;
    } else {
        return false;
    }
    record.target = target;
    return true;
}

// "dice": runs in the order drawn, {"for": "to-hit", "die": "d6", "faces": [3, 5, 6]}; every face
// one its die can show.
bool ReadDice(const JsonValue& value, RollRecord& record) {
    if (!Is(value, JsonValue::Kind::Array)) {
        return false;
    }
    // The faces go straight into the record's trail, one byte a die, and the runs themselves are
    // not kept: faces 3, 5, 6 add three bytes, each with the purpose and kind of their run.
    std::vector<std::uint8_t>& trail = record.dice.Trail();
    trail.clear();
    for (const JsonValue& run : value.items) {
        const JsonValue* purposeName = run.Find("for");
        const JsonValue* kindName = run.Find("die");
        const JsonValue* faces = run.Find("faces");
        if (purposeName == nullptr || kindName == nullptr || faces == nullptr ||
            !Is(*purposeName, JsonValue::Kind::String) || !Is(*kindName, JsonValue::Kind::String) ||
            !Is(*faces, JsonValue::Kind::Array)) {
            return false;
        }
        const std::optional<DicePurpose> purpose = DicePurposeOfName(purposeName->text);
        const std::optional<DieKind> kind = DieKindOfName(kindName->text);
        if (!purpose || !kind) {
            return false;
        }
        // A coin shows 0 or 1, a d3 1 to 3 and a d6 1 to 6. The face has to be checked before
        // DrawnDie::Of packs it with its purpose and kind into one byte.
        const std::int64_t lowest = *kind == DieKind::Coin ? 0 : 1;
        const std::int64_t highest = *kind == DieKind::D6 ? 6 : *kind == DieKind::D3 ? 3 : 1;
        for (const JsonValue& face : faces->items) {
            const std::optional<std::int64_t> number = face.Integer();
            if (!number || *number < lowest || *number > highest) {
                return false;
            }
            trail.push_back(DrawnDie::Of(*purpose, *kind, static_cast<int>(*number)).bits);
        }
    }
    return true;
}

// The roll object. "summary" and the settings' "text" are made from the rest, so they are passed
// over; a field added to RollJson is read by a row of its own here, in the order RollJson writes
// them.
constexpr std::array<Field, 8> kRollFields{{
    {"n",
     [](const JsonValue& v, RollRecord& r) { return IntegerInto(v, r.number) && r.number != 0; },
     true},
    {"time",
     [](const JsonValue& v, RollRecord& r) {
         const auto time = Is(v, JsonValue::Kind::String) ? ParseLocalTime(v.text) : std::nullopt;
         r.time = time.value_or(LocalTime{});
         return time.has_value();
     },
     true},
    {"kind",
     [](const JsonValue& v, RollRecord& r) {
         for (const RollCommand& roll : RollCommands()) {
             if (IsString(v, roll.name)) {
                 r.kind = roll.kind;
                 return true;
             }
         }
         return false;
     },
     true},
    {"settings",
     [](const JsonValue& v, RollRecord& r) { return ReadFields(v, kSettingsFields, r); }, true},
    {"results", &ReadResults, true},
    // Written only for a roll judged against a target, and for one of a group of attackers.
    {"target", &ReadTarget, false},
    {"group", [](const JsonValue& v, RollRecord& r) { return IntegerInto(v, r.group); }, false},
    {"dice", &ReadDice, false},
}};

// ---- The journal's own line ----

struct Header {
    // The log's start seed, which ToLog gives back to the log it rebuilds.
    std::uint32_t seed = 0;
    LocalTime started;
};

// The number 1 however written ("1", "1.0", "1e0").
bool IsOne(const JsonValue* value) {
    // IntegerInto would refuse 1.0 and 1e0, so the text is read as a double here; 1 is exact in a
    // double, which makes the plain comparison sound.
    if (value == nullptr || !Is(*value, JsonValue::Kind::Number)) {
        return false;
    }
    double number = 0;
    const char* const end = value->text.data() + value->text.size();
    const auto [stop, error] = std::from_chars(value->text.data(), end, number);
    return error == std::errc{} && stop == end && number == 1.0;
}

std::optional<Header> ReadHeader(std::string_view line) {
    const std::optional<JsonValue> json = ParseLine(line);
    // Another number, or none, makes the line no header, and ReadSessionText then tries it as a
    // roll.
    if (!json || !Is(*json, JsonValue::Kind::Object) || !IsOne(json->Find("session"))) {
        return std::nullopt;
    }
    const JsonValue* seed = json->Find("seed");
    const JsonValue* startedText = json->Find("started");
    if (seed == nullptr || startedText == nullptr || !Is(*startedText, JsonValue::Kind::String)) {
        return std::nullopt;
    }
    Header header;
    const auto started = ParseLocalTime(startedText->text);
    // The seed has to fit 32 bits: 4294967295 is the highest taken, and a negative one is refused.
    if (!started || !IntegerInto(*seed, header.seed)) {
        return std::nullopt;
    }
    header.started = *started;
    return header;
}

// ---- Writing ----

class Fd {
public:
    // Owns the descriptor and closes it on each way out of the scope; a negative one means none
    // and is left alone. Copying is off because two owners would close the same number twice, the
    // second time perhaps when it already belongs to another file.
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The whole line or, on a failure, nothing of it: a partial line is cut off again where the
// file system allows, so that the file stays whole lines.
int AppendLine(int fd, std::string_view line) {
    // The end of the file before the write is the place to cut back to. It is -1 where the
    // descriptor cannot seek, and then nothing is cut.
    const off_t before = ::lseek(fd, 0, SEEK_END);
    std::string_view rest = line;
    while (!rest.empty()) {
        // write may take only part of the line, so the loop goes on with the rest; a call broken
        // off by a signal is simply repeated.
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // errno is saved before ftruncate can change it. A write of 0 bytes sets no errno, so
            // it is reported as a full disk; going on instead could loop without end.
            const int error = written < 0 ? errno : ENOSPC;
            // While rest is as long as line nothing was written, and there is nothing to cut.
            if (before >= 0 && rest.size() != line.size()) {
                [[maybe_unused]] const int cut = ::ftruncate(fd, before);
            }
            return error;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Makes the folder and those above it that are missing; 0 or the error.
int MakeFolders(const std::string& folder) {
    std::error_code error;
    // This overload reports a failure in error instead of throwing it, and a folder that is
    // already there is no failure.
    std::filesystem::create_directories(folder, error);
    return error.value();
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // a/b.jsonl gives a, b.jsonl gives the current folder, and /b.jsonl gives /, where cutting at
    // the slash would leave nothing.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

// What the journal and its thread share. The thread holds the file; the journal only queues.
struct SessionJournal::Writer {
    // Guards the queue, the flags, the reason and the callback. place is set before the thread
    // starts and only read after that, so Open uses it without the lock.
    std::mutex mutex;
    std::condition_variable wake;     // lines came, or the journal ends
    std::condition_variable written;  // the queue was written, or the journal went off
    std::deque<std::string> lines;    // each with its line end
    bool started = false;             // the thread, once there is a roll (or a file to replace)
    // True from StartWriter until the file is open, and again while a batch is out of the queue,
    // so an empty queue alone does not mean that the disk has everything.
    bool writing = false;
    // Ends the thread once the queue is empty; lines queued before it are still written.
    bool closing = false;
    bool off = false;
    std::string why;
    Failed failed;
    JournalPlace place;

    // Call with the mutex held. Before the thread starts the header may already lie in the queue,
    // but that does not count as work, or Finish would wait forever for a session without a roll.
    bool Idle() const { return off || !started || (lines.empty() && !writing); }

    // Call with the lock held; it is held again on return. It is let go around the callback, so
    // that one which asks Failure() does not deadlock. The callback is moved out and emptied
    // first, so it is told once, on the thread that met the failure.
    void TurnOff(std::unique_lock<std::mutex>& lock, std::string reason) {
        off = true;
        why = std::move(reason);
        lines.clear();
        written.notify_all();
        if (failed) {
            const Failed tell = std::move(failed);
            failed = nullptr;
            // A copy, because why is guarded by the mutex that is about to be let go.
            const std::string told = why;
            lock.unlock();
            tell(told);
            lock.lock();
        }
    }

    // The file opened for appending, the first queued line (the session's) in it; -1 and a
    // reason on failure.
    int Open(std::string& reason) {
        // In this mode the header stays in the queue and goes out with Run's first batch. O_EXCL
        // refuses a name that is already there, and 0600 keeps the file to its owner.
        if (place.mode == JournalPlace::Mode::CreateNew) {
            // The sessions' folder is the program's own, made when first needed.
            const std::string folder = FolderOf(place.path);
            if (const int error = MakeFolders(folder); error != 0) {
                reason = "cannot make the folder " + folder + ": " + SystemReason(error);
                return -1;
            }
            const int fd = ::open(place.path.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
            if (fd < 0) {
                reason = "cannot make " + place.path + ": " + SystemReason(errno);
            }
            return fd;
        }
        // Beside the file, as any new file of the user's (0666 less the umask), then moved into
        // its place as every whole file the program saves is, never over anything but a file.
        const std::size_t slash = place.path.find_last_of('/');
        const std::string name =
            slash == std::string::npos ? place.path : place.path.substr(slash + 1);
        // The steps below name their files relative to this descriptor, so they all act in the
        // same folder even if its path is renamed meanwhile.
        const Fd folder(::open(FolderOf(place.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.get() < 0) {
            reason = "cannot write beside " + place.path + ": " + SystemReason(errno);
            return -1;
        }
        // The process id and a counter shared by all journals of the process make the name: for
        // x.jsonl in process 42 the first is x.jsonl.journal-42-0. A name that exists, perhaps
        // left by an earlier process with the same id, costs one more attempt; other errors end
        // the loop at once.
        static std::atomic<unsigned> made{0};
        std::string temporary;
        int fd = -1;
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temporary =
                name + ".journal-" + std::to_string(::getpid()) + "-" + std::to_string(made++);
            fd = ::openat(folder.get(), temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) {
                break;
            }
        }
        if (fd < 0) {
            reason = "cannot write beside " + place.path + ": " + SystemReason(errno);
            return -1;
        }
        // Only the header is taken out, under the mutex because rolls may be queued at the same
        // time. The disk work that follows runs without the lock.
        std::string first;
        {
            const std::scoped_lock lock(mutex);
            if (!lines.empty()) {
                first = std::move(lines.front());
                lines.pop_front();
            }
        }
        int error = AppendLine(fd, first);
        // Synced before the move, so the old file gives way only to one whose header has reached
        // the disk.
        if (error == 0 && ::fdatasync(fd) != 0) {
            error = errno;
        }
        std::string refusal;
        if (error == 0) {
            refusal = MoveIntoPlace(folder.get(), temporary, name);  // `temporary` gone if not
        } else {
            ::unlinkat(folder.get(), temporary.c_str(), 0);
            refusal = SystemReason(error);
        }
        // No Fd owns the descriptor yet, so it is closed by hand. On success it still refers to
        // the same file under its new name, and Run goes on appending to it.
        if (!refusal.empty()) {
            ::close(fd);
            reason = "cannot write " + place.path + ": " + refusal;
            return -1;
        }
        return fd;
    }

    void Run() {
        std::string reason;
        // Opened without the lock, so rolls can be queued while the disk is slow to answer.
        // StartWriter has set writing, which keeps Finish waiting meanwhile.
        const Fd file(Open(reason));
        std::unique_lock lock(mutex);
        writing = false;
        if (file.get() < 0) {
            TurnOff(lock, reason);
            return;
        }
        written.notify_all();
        std::vector<std::string> batch;
        while (true) {
            // The condition is tested before the first sleep, so lines queued before the thread
            // got here need no signal. At closing, lines that remain are written first, and the
            // loop ends when it finds the queue empty.
            wake.wait(lock, [this] { return closing || !lines.empty(); });
            if (lines.empty() || off) {
                break;
            }
            // Takes the whole queue and then lets the lock go, so RollAdded waits at most for
            // strings to be moved, not for the disk.
            batch.assign(std::make_move_iterator(lines.begin()),
                         std::make_move_iterator(lines.end()));
            lines.clear();
            writing = true;
            lock.unlock();
            int error = 0;
            for (const std::string& line : batch) {
                // Stops at the first failure, so that no later roll lands in the file after a lost
                // one.
                if ((error = AppendLine(file.get(), line)) != 0) {
                    break;
                }
            }
            // A burst of rolls (a script's) reaches the disk together.
            if (error == 0 && ::fdatasync(file.get()) != 0 && errno != EINVAL) {
                error = errno;
            }
            lock.lock();
            writing = false;
            if (error != 0) {
                TurnOff(lock, "cannot write " + place.path + ": " + SystemReason(error));
                break;
            }
            written.notify_all();
        }
        written.notify_all();
    }
};

std::string SessionsFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string folder;
    // Only an absolute path counts, as a relative one would depend on the folder the program was
    // started in. With HOME at /home/me and no XDG_STATE_HOME the result is
    // /home/me/.local/state/tarvex/sessions; with neither it is empty, which callers have to test
    // for.
    if (state != nullptr && state[0] == '/') {
        folder = state;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        folder = std::string(home) + "/.local/state";
    } else {
        return {};
    }
    return folder + "/tarvex/sessions";
}

// Fixed widths and UTC make the names sort by their start, which PruneSessions relies on; local
// time would step back when the clocks change. The process id keeps two programs started in the
// same millisecond apart.
std::string SessionFileName(std::chrono::system_clock::time_point started, long pid) {
    const auto sinceEpoch = started.time_since_epoch();
    const std::time_t seconds =
        std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    // Only the part within the second: 42 ms past it is written as .042.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::array<char, 96> name{};
    std::snprintf(name.data(), name.size(), "session-%04d-%02d-%02dT%02d-%02d-%02d.%03dZ-%ld.jsonl",
                  utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                  utc.tm_sec, static_cast<int>(millis), pid);
    return name.data();
}

bool IsSessionFileName(std::string_view name) {
    // "session-" YYYY-MM-DDTHH-MM-SS.mmmZ "-" pid ".jsonl"
    constexpr std::string_view kStamp = "0000-00-00T00-00-00.000Z-";
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
        return false;
    }
    name.remove_prefix(kPrefix.size());
    name.remove_suffix(kSuffix.size());
    // At least one digit of the process id must follow the stamp, so a name that ends with the
    // stamp is refused.
    if (name.size() <= kStamp.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        // A 0 in kStamp stands for any digit and each other character for itself; past the stamp
        // only digits are taken. Just the shape is checked, so a month of 99 would pass.
        const char want = i < kStamp.size() ? kStamp[i] : '0';
        if (want == '0' ? (name[i] < '0' || name[i] > '9') : name[i] != want) {
            return false;
        }
    }
    return true;
}

std::string SessionHeaderJson(const LocalTime& started, std::uint32_t seed) {
    return JsonText([&](JsonWriter& json) {
        json.BeginObject();
        // ReadHeader knows a header by this 1, so another number here would make files whose seed
        // and start it does not read.
        json.Key("session").Int(1);
        json.Key("started").String(FormatLocalTime(started));
        json.Key("seed").UInt(seed);
        json.EndObject();
    });
}

SessionJournal::SessionJournal(RollLog& log, JournalPlace place, const LocalTime& started,
                               Failed failed)
    : m_log(&log), m_place(std::move(place)), m_writer(std::make_shared<Writer>()) {
    m_writer->failed = std::move(failed);
    m_writer->place = m_place;
    // Queued before anything else, so that it becomes the first line of the file. No lock is
    // needed, as no thread runs yet.
    m_writer->lines.push_back(SessionHeaderJson(started, log.StartSeed()) + "\n");
    // Rolls already in the log are queued before the journal observes it, so they stand ahead of
    // new ones. If there are any, this starts the writer as well.
    CatchUp();
    m_log->AddObserver(this);
    // A session of the folder without a roll leaves no file; a file to replace is replaced.
    if (m_place.mode == JournalPlace::Mode::Replace) {
        StartWriter();
    }
}

void SessionJournal::StartWriter() {
    {
        const std::scoped_lock lock(m_writer->mutex);
        // Tested and set under the mutex, so a Writer gets one thread however often this is
        // called, and none after a failure.
        if (m_writer->started || m_writer->off) {
            return;
        }
        m_writer->started = true;
        m_writer->writing = true;  // until the thread has the file open
    }
    try {
        // The thread holds its own share of the Writer and is detached, so a stuck disk cannot
        // hold the destructor past its time limit, and the thread does not lose the memory it
        // works on when the journal is gone.
        std::thread([writer = m_writer] { writer->Run(); }).detach();
    } catch (const std::system_error& error) {
        std::unique_lock lock(m_writer->mutex);
        // writing is still true here, but Idle looks at off first, so Finish does not hang.
        m_writer->TurnOff(lock, "cannot start its writer: " + error.code().message());
    }
}

SessionJournal::~SessionJournal() {
    if (m_log != nullptr) {
        // Done first, so that the log does not call a journal that is being taken down.
        m_log->RemoveObserver(this);
    }
    std::unique_lock lock(m_writer->mutex);
    m_writer->closing = true;
    m_writer->failed = nullptr;  // whoever is told may be gone with the journal
    m_writer->wake.notify_all();
    // Waiting gives the mutex back, so the thread can finish its work. When the time runs out the
    // journal ends anyway, and lines not yet written are lost if the program exits before the
    // thread reaches them.
    m_writer->written.wait_for(lock, kCloseWait, [this] { return m_writer->Idle(); });
}

void SessionJournal::CatchUp() {
    if (m_log == nullptr) {
        return;
    }
    std::vector<std::string> lines;
    for (const RollRecord& record : m_log->Records()) {
        // m_lastQueued marks how far the journal has come: with it at 4, records 5 and 6 are
        // queued and those up to 4 passed over, so no roll is written twice.
        if (record.number > m_lastQueued) {
            lines.push_back(RollJson(record) + "\n");
            m_lastQueued = record.number;
        }
    }
    if (lines.empty()) {
        return;
    }
    {
        // The lines were made before the lock is taken, so the thread is not held up while records
        // are turned into JSON.
        const std::scoped_lock lock(m_writer->mutex);
        if (!m_writer->off) {
            m_writer->lines.insert(m_writer->lines.end(), std::make_move_iterator(lines.begin()),
                                   std::make_move_iterator(lines.end()));
            m_writer->wake.notify_one();
        }
    }
    // After the block, because StartWriter takes the same mutex. It does nothing when the thread
    // already runs.
    StartWriter();
}

void SessionJournal::RollAdded(const RollRecord& record) {
    // Returns before m_lastQueued moves, so CatchUp later finds the rolls that were passed over.
    if (!m_keeping) {
        return;
    }
    m_lastQueued = record.number;
    std::string line = RollJson(record);
    line += '\n';
    bool started = true;
    {
        const std::scoped_lock lock(m_writer->mutex);
        if (m_writer->off) {
            return;
        }
        // A writer that is busy looks at the queue again before it waits: a roll made while it
        // writes costs no wake-up.
        const bool waiting = m_writer->lines.empty() && !m_writer->writing;
        m_writer->lines.push_back(std::move(line));
        if (waiting) {
            m_writer->wake.notify_one();
        }
        // Read under the lock but acted on after it. This is how the first roll of a CreateNew
        // session starts the thread, with the header still waiting ahead of it.
        started = m_writer->started;
    }
    if (!started) {
        StartWriter();
    }
}

void SessionJournal::RollLogDestroyed() {
    // The destructor and CatchUp test for null and then leave the log alone; lines already queued
    // are still written.
    m_log = nullptr;
}

void SessionJournal::SetKeeping(bool keep) {
    if (keep == m_keeping) {
        return;
    }
    m_keeping = keep;
    if (keep) {
        // Queues the rolls made while keeping was off, as far as the log still holds them.
        CatchUp();
    }
}

// Waits without a time limit, unlike the destructor, until the queue is on disk or the writer is
// off. The answer is the reason of a failure, empty when there was none; without a started writer
// it returns at once.
std::string SessionJournal::Finish() {
    std::unique_lock lock(m_writer->mutex);
    m_writer->written.wait(lock, [this] { return m_writer->Idle(); });
    return m_writer->why;
}

// Does not wait, so an empty answer only means that nothing has failed so far.
std::string SessionJournal::Failure() const {
    const std::scoped_lock lock(m_writer->mutex);
    return m_writer->why;
}

std::optional<RollRecord> ReadRollJson(std::string_view line) {
    const std::optional<JsonValue> json = ParseLine(line);
    RollRecord record;
    // An optional member that is missing leaves the record's default. Any refusal drops the whole
    // record, so a roll read only in part does not get out.
    if (!json || !ReadFields(*json, kRollFields, record)) {
        return std::nullopt;
    }
    return record;
}

SessionRead ReadSessionText(std::string_view text) {
    SessionRead read;
    std::int64_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        // A last line without its line end is one the writer did not finish.
        const bool whole = end != std::string_view::npos;
        const std::string_view line = text.substr(0, whole ? end : text.size());
        text.remove_prefix(whole ? end + 1 : text.size());
        // Only the first line can be a header. One that is not falls through and is tried as a
        // roll, so a file without a header still gives its rolls, but no seed.
        if (number == 1) {
            if (const std::optional<Header> header = whole ? ReadHeader(line) : std::nullopt) {
                read.seed = header->seed;
                read.started = header->started;
                continue;
            }
        }
        std::optional<RollRecord> record =
            whole && line.size() <= kLongestLine ? ReadRollJson(line) : std::nullopt;
        if (!record || (!read.records.empty() && record->number <= read.records.back().number)) {
            read.skippedLines.push_back(number);
            continue;
        }
        read.records.push_back(std::move(*record));
    }
    return read;
}

SessionRead ReadSessionFile(const std::string& path) {
    SessionRead read;
    const Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0) {
        read.error = SystemReason(errno);
        return read;
    }
    // A folder can be opened for reading, so it is told apart here with a message of its own,
    // before read would fail on it.
    if (!S_ISREG(status.st_mode)) {
        read.error = S_ISDIR(status.st_mode) ? "it is a folder, not a file" : "it is not a file";
        return read;
    }
    std::string text;
    std::array<char, 64 * 1024> buffer{};
    while (true) {
        const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A read error gives no records at all, not the rolls from the part that was read.
        if (got < 0) {
            read.error = SystemReason(errno);
            return read;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return ReadSessionText(text);
}

std::string SessionRead::SkipNote() const {
    if (skippedLines.empty()) {
        return {};
    }
    const std::size_t count = skippedLines.size();
    std::string note = count == 1 ? "1 line was skipped (line "
                                  : std::to_string(count) + " lines were skipped (lines ";
    // The first few places are enough to find them; the rest are counted.
    constexpr std::size_t kNamed = 10;
    const std::size_t named = std::min(count, kNamed);
    for (std::size_t i = 0; i < named; ++i) {
        if (i != 0) {
            // The word "and" goes before the last number only when the list is complete; a
            // shortened list has it before the count of the rest.
            note += i + 1 == named && named == count ? " and " : ", ";
        }
        note += std::to_string(skippedLines[i]);
    }
    if (named < count) {
        note += " and " + std::to_string(count - named) + " more";
    }
    note += "): not whole rolls of the journal.";
    return note;
}

std::unique_ptr<RollLog> SessionRead::ToLog() const {
    auto log = std::make_unique<RollLog>();
    // A session read without a header has no seed, and its log starts from 0.
    log->SetStartSeed(seed.value_or(0));
    for (const RollRecord& record : records) {
        // Set before each Add, so that rolls keep their numbers over a gap: after 1 and 2, a
        // record numbered 5 goes in as 5 and not as 3.
        log->SetNextNumber(record.number);
        log->Add(record);
    }
    return log;
}

std::size_t PruneSessions(const std::string& folder, std::string_view current,
                          const SessionBounds& bounds) {
    struct Session {
        std::string name;
        std::uintmax_t bytes;
    };
    std::vector<Session> sessions;
    std::uintmax_t currentBytes = 0;
    std::error_code error;
    // The files are listed first and removed afterwards, so the listing does not run over a folder
    // that is changing. An error ends the listing without a report, and a folder that cannot be
    // opened gives 0.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code sizeError;
        // Files that do not have the name of a session are left alone and do not count towards the
        // bounds.
        if (!IsSessionFileName(name) || !it->is_regular_file(sizeError)) {
            continue;
        }
        const std::uintmax_t bytes = it->file_size(sizeError);
        if (name == current) {
            // The current session is not put up for removal, but its size counts against the
            // bound.
            currentBytes = sizeError ? 0 : bytes;
            continue;
        }
        sessions.push_back({name, sizeError ? 0 : bytes});
    }
    // Newest first: the names sort by the start.
    std::ranges::sort(sessions, std::ranges::greater{}, &Session::name);
    // The current session takes a place even when its file is not on disk yet.
    std::size_t kept = current.empty() ? 0 : 1;
    std::uintmax_t total = currentBytes;
    std::size_t removed = 0;
    bool full = false;
    for (const Session& session : sessions) {
        // Once one session does not fit, all older ones go too, even those small enough. With a
        // bound of 100 bytes, 10 in the current file and others of 50, 60 and 5 from the newest
        // on, the 50 stays and makes 60; the next would make 120, so the 60 and the 5 are both
        // removed.
        full = full || kept + 1 > bounds.sessions || total + session.bytes > bounds.bytes;
        if (!full) {
            ++kept;
            total += session.bytes;
            continue;
        }
        std::error_code removeError;
        // Counts the files that really went; one that cannot be removed does not stop the rest.
        if (std::filesystem::remove(folder + "/" + session.name, removeError)) {
            ++removed;
        }
    }
    return removed;
}
