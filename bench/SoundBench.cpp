// Each run is a fresh probe process (SoundProbe.cpp), so that its peak of resident memory is the
// sound module's alone, on top of an application object and the module itself. The probe plays
// on the sound server this process would play on, or on none.
#include "bench/SoundBench.h"

#include <benchmark/benchmark.h>

#ifdef TARVEX_SOUND_PROBE

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

extern char** environ;

namespace {

constexpr int kRolls = 1000;

struct ProbeReport {
    double baselineKiB, peakKiB, heldKiB, fileKiB, threads, started, alerts;
};

std::optional<ProbeReport> RunProbe(int intervalMs) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string interval = std::to_string(intervalMs);
    std::string rolls = std::to_string(kRolls);
    char* const argv[] = {const_cast<char*>(TARVEX_SOUND_PROBE), interval.data(), rolls.data(),
                          nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, TARVEX_SOUND_PROBE, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    std::string report;
    char buffer[256];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ProbeReport out{};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(report.c_str(),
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
