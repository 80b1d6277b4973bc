// The log's JSON for a full log of the largest killing explosions (10,000 rolls of 99 dice): the
// event written as it is made, beside the same text made whole first; and, through the real
// tarvex-sheet, the peak memory and the time a `log --json` adds to a session that filled its log.
#include "headless/SheetOutput.h"
#include "log/RollRecord.h"
#include "sheet/JsonWriter.h"
#include "sheet/Resource.h"
#include "shell/MemorySheet.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr LocalTime kTime{2026, 12, 24, 21, 5, 9};
constexpr int kDice = 99;

// Large blocks come from mmap and are counted apart.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The session as a user fills it: 99 dice, Killing Damage, Explosion, Ctrl+R until the log is full.
struct FullLog {
    FullLog() {
        sheet.Dice().SeedDice(1);
        MemoryForm& form = sheet.Form();
        form.Paste(IDC_DICE, std::to_string(kDice));
        form.MoveFocus(IDC_ROLL);
        form.Click(IDC_KILLING_DAMAGE);
        form.Click(IDC_EXPLOSION);
        const std::size_t before = HeapInUse();
        while (Log().Size() < Log().Capacity()) {
            form.Click(IDC_ROLL);
        }
        held = HeapInUse() - before;
    }
    const RollLog& Log() { return sheet.App().Rolls(); }

    MemorySheet sheet{{.clock = 1, .localClock = [] { return kTime; }}};
    std::size_t held = 0;  // the bytes the full log holds
};

FullLog& TheFullLog() {
    static FullLog log;
    return log;
}

// Counts the bytes and keeps none; at every write it notes the heap in use, so that the largest
// it saw is the heap while the event was being written.
class MeasuringSink : public std::streambuf {
public:
    std::size_t bytes = 0;
    std::size_t largestHeap = 0;

protected:
    int_type overflow(int_type c) override {
        ++bytes;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char*, std::streamsize count) override {
        bytes += static_cast<std::size_t>(count);
        largestHeap = std::max(largestHeap, HeapInUse());
        return count;
    }
};

void Counters(benchmark::State& state, const FullLog& log, std::size_t bytes,
              std::size_t extraHeap) {
    state.counters["json_mb"] = static_cast<double>(bytes) / 1e6;
    state.counters["log_mb"] = static_cast<double>(log.held) / 1e6;
    state.counters["extra_heap_kib"] = static_cast<double>(extraHeap) / 1024.0;
}

// As the JSON Lines output writes it.
void BM_LogJsonStreamed(benchmark::State& state) {
    FullLog& log = TheFullLog();
    MeasuringSink sink;
    std::ostream out(&sink);
    const std::size_t before = HeapInUse();
    for (auto _ : state) {
        sink.bytes = 0;
        JsonWriter json(out);
        WriteLogJson(json, log.Log());
        json.EndLine();
    }
    Counters(state, log, sink.bytes, sink.largestHeap > before ? sink.largestHeap - before : 0);
}

// The whole event made as one string first, as it was before it streamed.
void BM_LogJsonWholeString(benchmark::State& state) {
    FullLog& log = TheFullLog();
    std::size_t bytes = 0;
    std::size_t extra = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        const std::string line = LogJson(log.Log());
        extra = std::max(extra, HeapInUse() - before);
        bytes = line.size() + 1;
        benchmark::DoNotOptimize(line.data());
    }
    Counters(state, log, bytes, extra);
}

// ---- Through the real tarvex-sheet ----

struct Ran {
    double seconds = 0;
    long peakKib = -1;  // unknown when the process could not be watched
};

// The high-water mark of the resident memory of a process, from /proc.
long PeakResidentKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// The child's own peak: read when it stops at its exit, before its memory is gone. (Its
// resource usage would not do: a child started from this process starts from this one's peak.)
Ran RunSheet(const std::filesystem::path& script) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, script.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = TARVEX_SHEET_PROGRAM;
    std::string json = "--json", seedOption = "--seed", seed = "1";
    char* argv[] = {program.data(), json.data(), seedOption.data(), seed.data(), nullptr};
    Ran ran;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv, environ) == 0) {
        const bool watched = ptrace(PTRACE_SEIZE, child, nullptr, PTRACE_O_TRACEEXIT) == 0;
        int status = 0;
        while (waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
            int signal = WSTOPSIG(status);
            if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
                ran.peakKib = PeakResidentKib(child);
                signal = 0;
            } else if (status >> 16 != 0) {
                signal = 0;  // another event stop, not a signal for the child
            }
            ptrace(PTRACE_CONT, child, nullptr, signal);
        }
        if (!watched) {
            ran.peakKib = -1;
        }
    }
    ran.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return ran;
}

// Each iteration runs the session twice, without and with `log` at its end; the counters are the
// medians of the runs, the time is the session with `log`.
void BM_SheetLogJson(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tarvex_log_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string rolls = "paste IDC_DICE " + std::to_string(kDice) +
                        "\nfocus IDC_ROLL\nclick IDC_KILLING_DAMAGE\nclick IDC_EXPLOSION\n";
    for (std::size_t i = 0; i < RollLog::kDefaultCapacity; ++i) {
        rolls += "key Ctrl+R\n";
    }
    const auto without = dir / "rolls.tvx", with = dir / "rolls_log.tvx";
    std::ofstream(without) << rolls;
    std::ofstream(with) << rolls << "log\n";
    std::vector<double> logSeconds;
    std::vector<long> peakWithout, peakWith;
    for (auto _ : state) {
        state.PauseTiming();
        const Ran plain = RunSheet(without);
        state.ResumeTiming();
        const Ran logged = RunSheet(with);
        state.SetIterationTime(logged.seconds);
        logSeconds.push_back(logged.seconds - plain.seconds);
        peakWithout.push_back(plain.peakKib);
        peakWith.push_back(logged.peakKib);
    }
    std::filesystem::remove_all(dir);
    const auto median = [](auto values) {
        std::sort(values.begin(), values.end());
        return static_cast<double>(values[values.size() / 2]);
    };
    state.counters["log_command_ms"] = 1000.0 * median(logSeconds);
    state.counters["peak_without_log_kib"] = median(peakWithout);
    state.counters["peak_with_log_kib"] = median(peakWith);
}

}  // namespace

void RegisterLogJsonBenchmarks() {
    benchmark::RegisterBenchmark("log_json/full_explosions_99/streamed", BM_LogJsonStreamed)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("log_json/full_explosions_99/whole_string", BM_LogJsonWholeString)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("log_json/full_explosions_99/tarvex_sheet", BM_SheetLogJson)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(5);
}
