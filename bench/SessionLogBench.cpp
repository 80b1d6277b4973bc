// The Session Log window over a log of the largest explosions (99 dice, killing damage): what one
// more roll costs with the window open, at a small log and at a full one, what opening the window
// on a full log costs, and what making the CSV that "Save As..." writes costs. Offscreen, painted
// as the user would see it: each roll is the record added, then the window's events handled (its
// layout and paint included).
//
//   tarvex_log_window_bench [Google Benchmark options]
//   tarvex_log_window_bench --capacity C --rolls N   N rolls into a full log of C with the window
//                                                    open, nothing else (for callgrind)
#include "log/RollLogTable.h"
#include "log/RollRecord.h"
#include "sheet/Resource.h"
#include "shell/MemorySheet.h"
#include "shell/qt/sessionlog/SessionLogWindow.h"
#include "tests/support/OwnStateFolders.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr LocalTime kTime{2026, 12, 24, 21, 5, 9};
constexpr std::size_t kFullLog = RollLog::kDefaultCapacity;
// Distinct rolls to cycle through, so that the rows differ as a session's would.
constexpr int kDistinctRolls = 64;

// Rolls of 99 dice, killing damage, explosion, on the in-memory form with fixed dice.
const std::vector<RollRecord>& Explosions() {
    static const std::vector<RollRecord> records = [] {
        MemorySheet sheet{{.clock = 1, .localClock = [] { return kTime; }}};
        sheet.Dice().SeedDice(1);
        sheet.Form().Paste(IDC_DICE, "99");
        sheet.Form().MoveFocus(IDC_ROLL);
        sheet.Form().Click(IDC_KILLING_DAMAGE);
        sheet.Form().Click(IDC_EXPLOSION);
        for (int i = 0; i < kDistinctRolls; ++i) {
            sheet.Form().Click(IDC_ROLL);
        }
        const auto& kept = sheet.App().Rolls().Records();
        return std::vector<RollRecord>(kept.begin(), kept.end());
    }();
    return records;
}

void Fill(RollLog& log) {
    const auto& records = Explosions();
    while (log.Size() < log.Capacity()) {
        log.Add(records[log.Size() % records.size()]);
    }
}

double ExplosionRows(const RollLog& log) {
    double rows = 0;
    for (const RollRecord& record : log.Records()) {
        rows += static_cast<double>(record.explosionRows.size());
    }
    return rows / static_cast<double>(log.Size());
}

// One roll into a full log of `capacity` with the window open and scrolled to the newest: the
// oldest goes and the newest comes, as in a long session, at every size.
void BM_RollWithLogOpen(benchmark::State& state) {
    RollLog log(static_cast<std::size_t>(state.range(0)));
    Fill(log);
    SessionLogWindow window(log);
    window.show();
    QApplication::processEvents();
    const auto& records = Explosions();
    std::size_t next = 0;
    for (auto _ : state) {
        log.Add(records[next++ % records.size()]);
        QApplication::processEvents();
    }
    state.counters["rows_held"] = static_cast<double>(log.Size());
    state.counters["explosion_rows_a_roll"] = ExplosionRows(log);
}

// The window made, shown and painted over a full log of explosions, then closed.
void BM_OpenFullLog(benchmark::State& state) {
    RollLog log(static_cast<std::size_t>(state.range(0)));
    Fill(log);
    for (auto _ : state) {
        auto window = std::make_unique<SessionLogWindow>(log);
        window->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->grab());
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows_held"] = static_cast<double>(log.Size());
}

// What "Save As..." still does on the window's thread: the CSV of a full log of explosions, made
// before its thread writes it.
void BM_CsvOfFullLog(benchmark::State& state) {
    RollLog log(static_cast<std::size_t>(state.range(0)));
    Fill(log);
    double bytes = 0;
    for (auto _ : state) {
        const std::string csv = LogCsv(log);
        bytes = static_cast<double>(csv.size());
        benchmark::DoNotOptimize(csv.data());
    }
    state.counters["csv_bytes"] = bytes;
}

int RollsOnly(std::size_t capacity, long rolls) {
    RollLog log(capacity);
    Fill(log);
    SessionLogWindow window(log);
    window.show();
    QApplication::processEvents();
    const auto& records = Explosions();
    for (long i = 0; i < rolls; ++i) {
        log.Add(records[static_cast<std::size_t>(i) % records.size()]);
        QApplication::processEvents();
    }
    return 0;
}

BENCHMARK(BM_RollWithLogOpen)
    ->Name("log_window/roll")
    ->Arg(10)
    ->Arg(100)
    ->Arg(static_cast<std::int64_t>(kFullLog))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CsvOfFullLog)
    ->Name("log_window/save_csv")
    ->Arg(static_cast<std::int64_t>(kFullLog))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFullLog)
    ->Name("log_window/open")
    ->Arg(static_cast<std::int64_t>(kFullLog))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Painted as on a screen, without one.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const OwnStateFolders state;
    QApplication app(argc, argv);
    if (argc == 5 && std::string_view(argv[1]) == "--capacity" &&
        std::string_view(argv[3]) == "--rolls") {
        const long capacity = std::strtol(argv[2], nullptr, 10);
        const long rolls = std::strtol(argv[4], nullptr, 10);
        if (capacity < 1 || rolls < 0) {
            return 2;
        }
        return RollsOnly(static_cast<std::size_t>(capacity), rolls);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
