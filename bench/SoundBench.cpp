// Each run is a fresh probe process (SoundProbe.cpp), so that its peak of resident memory is the
// sound module's alone, on top of an application object and the module itself. The probe plays
// on the sound server this process would play on, or on none.
#include "bench/SoundBench.h"

#include <benchmark/benchmark.h>

#ifdef TARVEX_SOUND_PROBE

#include "bench/ProbeOutput.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr int kRolls = 1000;

struct ProbeReport {
    double baselineKiB, peakKiB, heldKiB, fileKiB, threads, started, alerts;
};

std::optional<ProbeReport> RunProbe(int intervalMs) {
    const std::optional<ProbeOutput> probe =
        RunForOutput(TARVEX_SOUND_PROBE, {std::to_string(intervalMs), std::to_string(kRolls)});
    ProbeReport out{};
    if (!probe ||
        std::sscanf(probe->text.c_str(),
                    "baseline %lf peak %lf held %lf file %lf threads %lf started %lf alerts %lf",
                    &out.baselineKiB, &out.peakKiB, &out.heldKiB, &out.fileKiB, &out.threads,
                    &out.started, &out.alerts) != 7) {
        return std::nullopt;
    }
    return out;
}

void BM_LargeSoundRolls(benchmark::State& state) {
    const int intervalMs = static_cast<int>(state.range(0));
    ProbeReport report{};
    for (auto _ : state) {
        const auto begun = std::chrono::steady_clock::now();
        const std::optional<ProbeReport> run = RunProbe(intervalMs);
        if (!run) {
            state.SkipWithError("the sound probe did not run or did not report");
            return;
        }
        report = *run;
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
    }
    constexpr double kKiBPerMiB = 1024;
    state.counters["file_mib"] = report.fileKiB / kKiBPerMiB;
    state.counters["peak_over_baseline_mib"] = (report.peakKiB - report.baselineKiB) / kKiBPerMiB;
    state.counters["held_over_baseline_mib"] = (report.heldKiB - report.baselineKiB) / kKiBPerMiB;
    state.counters["peak_over_file"] = (report.peakKiB - report.baselineKiB) / report.fileKiB;
    state.counters["most_threads"] = report.threads;
    state.counters["alerts"] = report.alerts;
}

}  // namespace

void RegisterSoundBench() {
    benchmark::RegisterBenchmark("sound/largest_click_1000_rolls", BM_LargeSoundRolls)
        ->ArgName("interval_ms")
        ->Arg(1)
        ->Arg(3)
        ->Arg(5)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

#else

void RegisterSoundBench() {}

#endif
