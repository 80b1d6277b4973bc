/*
 * Measures computing a sheet's odds, printing them as JSON, and both together behind the `odds`
 * command. The direct cases prepare a BenchSheet before the timed loop, so set-up stays out of
 * their times. The headless pair runs a whole script per iteration, so its time includes the
 * set-up lines. Printed text goes to a buffer that only counts it.
 */
#include "bench/OddsBench.h"

#include "bench/BenchSheet.h"
#include "headless/HeadlessSheet.h"
#include "headless/SheetOutput.h"
#include "rules/Odds.h"
#include "sheet/JsonWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

namespace {

void SetUpHeaviestSheet(BenchSheet& sheet) {
    sheet.SetDice(100);
    sheet.Click(IDC_HALF_DIE);
    sheet.Click(IDC_KILLING_DAMAGE);
    sheet.Click(IDC_USE_HIT_LOCATION);
    sheet.Click(IDC_STUNX_PLUS3);
    CTarvexView& view = sheet.View();
    // Set straight on the view, where HeaviestSheetScript clicks the same three options before
    // IDOK. The two must change together, or the direct and the headless figures describe
    // different sheets.
    view.m_bClinging = 1;
    view.m_bMartialArts = 1;
    view.m_bUnderwater = 1;
}

void BM_OddsHeaviestSheet(benchmark::State& state) {
    BenchSheet sheet;
    SetUpHeaviestSheet(sheet);
    CTarvexView& view = sheet.View();
    std::size_t values = 0;
    for (auto _ : state) {
        const SheetOdds odds = OddsOf(view);
        values += odds.stun->Entries().size();
        benchmark::DoNotOptimize(odds);
    }
    // The sum runs over all iterations and kAvgIterations divides it by their number: 3 iterations
    // of 40 entries add up to 120 and are shown as 40.
    state.counters["stun_values"] =
        benchmark::Counter(static_cast<double>(values), benchmark::Counter::kAvgIterations);
}

// The same sheet against a target: the per-attack distributions beside those on a hit.
void BM_OddsHeaviestSheetTarget(benchmark::State& state) {
    BenchSheet sheet;
    SetUpHeaviestSheet(sheet);
    CTarvexView& view = sheet.View();
    for (auto _ : state) {
        const SheetOdds odds = OddsOf(view, 5);
        benchmark::DoNotOptimize(odds);
    }
}

// The heaviest explosion: 100 dice +1/2, killing (three hexes a die), +3 Multiple, a target.
void BM_OddsHeaviestExplosion(benchmark::State& state) {
    BenchSheet sheet;
    sheet.SetDice(100);
    sheet.Click(IDC_KILLING_DAMAGE);
    sheet.Click(IDC_EXPLOSION);
    sheet.Click(IDC_HALF_DIE);
    sheet.Click(IDC_STUNX_PLUS3);
    CTarvexView& view = sheet.View();
    std::size_t hexes = 0;
    for (auto _ : state) {
        const SheetOdds odds = OddsOf(view, 5);
        hexes += odds.explosionHexes.size();
        benchmark::DoNotOptimize(odds);
    }
    state.counters["hexes"] =
        benchmark::Counter(static_cast<double>(hexes), benchmark::Counter::kAvgIterations);
}

// Counts the bytes and keeps none.
class CountingBuffer : public std::streambuf {
public:
    std::size_t bytes = 0;

protected:
    // The buffer has no put area, so a character put singly arrives here and counts as one byte.
    // Returning anything but eof tells the stream that the write succeeded.
    int_type overflow(int_type c) override {
        ++bytes;
        return traits_type::not_eof(c);
    }
    // Claims the full count as written, since a smaller one would read as a failed write and could
    // stop the stream's later output.
    std::streamsize xsputn(const char*, std::streamsize count) override {
        bytes += static_cast<std::size_t>(count);
        return count;
    }
};

// Only the printing of the event, the odds made once, as the JSON Lines output writes it.
void BM_OddsJsonHeaviestSheet(benchmark::State& state) {
    BenchSheet sheet;
    SetUpHeaviestSheet(sheet);
    const SheetOdds odds = OddsOf(sheet.View());
    CountingBuffer counted;
    std::ostream out(&counted);
    JsonWriter json(out);
    for (auto _ : state) {
        WriteOddsJson(json, odds);
        json.EndLine();
    }
    // The bytes pile up over the whole run, so 3 events of 900 bytes give 2700 / 3 = 900. The
    // lower bound of 1 avoids a division by zero when no iteration ran.
    state.counters["bytes"] =
        static_cast<double>(counted.bytes) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

constexpr int kOddsLines = 200;

// The same sheet set up by a script as a user would, then `odds` again and again.
std::string HeaviestSheetScript(int oddsLines) {
    std::string script =
        "paste IDC_DICE 100\nfocus IDC_ROLL\nclick IDC_HALF_DIE\nclick IDC_KILLING_DAMAGE\n"
        "click IDC_USE_HIT_LOCATION\nclick IDC_STUNX_PLUS3\nclick IDC_KB_OPTIONS\n"
        "click IDC_KB_CLINGING\nclick IDC_KB_MARTIAL_ARTS\nclick IDC_KB_UNDERWATER\nclick IDOK\n";
    for (int i = 0; i < oddsLines; ++i) {
        script += "odds\n";
    }
    return script;
}

// Per `odds` command through the headless sheet: the engine and the printing of the event.
void BM_HeadlessOddsHeaviestSheet(benchmark::State& state, bool json) {
    const std::string script = HeaviestSheetScript(kOddsLines);
    CountingBuffer counted;
    std::ostream out(&counted);
    std::ostream err(&counted);
    for (auto _ : state) {
        // Starting from zero each time leaves the count of the last script run alone after the
        // loop, which is why the counter below divides by the lines of one script and not by the
        // iterations.
        counted.bytes = 0;
        // Reading uses the stream up, so each run needs a new one over the same text.
        std::istringstream in(script);
        SheetOptions options;
        options.seed = 1;
        options.json = json;
        benchmark::DoNotOptimize(RunSheetScript(in, out, err, options));
    }
    // Makes the reported rate one of `odds` commands, though the time shown is still for a script
    // of 200: 10 ms there means 50 µs a command, with a share of the set-up in it.
    state.SetItemsProcessed(state.iterations() * kOddsLines);
    state.counters["bytes_per_odds"] =
        static_cast<double>(counted.bytes) / static_cast<double>(kOddsLines);
}

}  // namespace

void RegisterOddsBenchmark() {
    benchmark::RegisterBenchmark("odds_heaviest_sheet", BM_OddsHeaviestSheet)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("odds_heaviest_sheet_target", BM_OddsHeaviestSheetTarget)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("odds_heaviest_explosion", BM_OddsHeaviestExplosion)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("odds_json_heaviest_sheet", BM_OddsJsonHeaviestSheet)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("headless/odds_heaviest_sheet_200/json",
                                 BM_HeadlessOddsHeaviestSheet, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("headless/odds_heaviest_sheet_200/text",
                                 BM_HeadlessOddsHeaviestSheet, false)
        ->Unit(benchmark::kMillisecond);
}
