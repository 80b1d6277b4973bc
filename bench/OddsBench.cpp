#include "bench/OddsBench.h"

#include "bench/BenchSheet.h"
#include "rules/Odds.h"

#include <benchmark/benchmark.h>

namespace {

void BM_OddsHeaviestSheet(benchmark::State& state) {
    BenchSheet sheet;
    sheet.SetDice(100);
    sheet.Click(IDC_HALF_DIE);
    sheet.Click(IDC_KILLING_DAMAGE);
    sheet.Click(IDC_USE_HIT_LOCATION);
    sheet.Click(IDC_STUNX_PLUS3);
    CTarvexView& view = sheet.View();
    view.m_bClinging = 1;
    view.m_bMartialArts = 1;
    view.m_bUnderwater = 1;
    std::size_t values = 0;
    for (auto _ : state) {
        const SheetOdds odds = OddsOf(view);
        values += odds.stun->Entries().size();
        benchmark::DoNotOptimize(odds);
    }
    state.counters["stun_values"] =
        benchmark::Counter(static_cast<double>(values), benchmark::Counter::kAvgIterations);
}

}  // namespace

void RegisterOddsBenchmark() {
    benchmark::RegisterBenchmark("odds_heaviest_sheet", BM_OddsHeaviestSheet)
        ->Unit(benchmark::kMicrosecond);
}
