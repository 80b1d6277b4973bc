// Each start is a fresh process, the real window's and the bare window's taken in turn so that
// both see the same machine; the figures are medians, the ratios those of starts in one round. The
// clock is the system's monotonic one, read by this process just before the start and by the child
// at its first painted frame. Start-up is taken from many starts that quit at that frame, memory
// from a few that first stay idle for a second. The bare window also starts at the size of the real
// one, which tells how much of the difference is only the size of the window: its backing store to
// fill and flush.
#include "bench/WindowStartup.h"

#include <benchmark/benchmark.h>

#ifdef TARVEX_WINDOW_PROBE

#include "bench/ProbeOutput.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Start {
    double milliseconds;  // from the start of the process to its first painted frame
    double residentKiB;   // a second after that frame, idle
    int width;
    int height;
};

constexpr int kMemoryStarts = 5;

// `size` ("WIDTH HEIGHT") is for the bare window; empty, it takes its own.
std::optional<Start> StartOnce(const char* program, const char* idleMs,
                               const std::string& size = {}) {
    setenv("TARVEX_PROBE_IDLE_MS", idleMs, 1);
    if (size.empty()) {
        unsetenv("TARVEX_PROBE_SIZE");
    } else {
        setenv("TARVEX_PROBE_SIZE", size.c_str(), 1);
    }
    const std::optional<ProbeOutput> probe = RunForOutput(program);
    long long paintedNs = 0;
    long long residentKiB = 0;
    int width = 0;
    int height = 0;
    if (!probe || std::sscanf(probe->text.c_str(), "painted %lld resident %lld size %d %d",
                              &paintedNs, &residentKiB, &width, &height) != 4) {
        return std::nullopt;
    }
    const long long startedNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(probe->started.time_since_epoch())
            .count();
    return Start{static_cast<double>(paintedNs - startedNs) / 1e6, static_cast<double>(residentKiB),
                 width, height};
}

// The ratio of each start of the real window to the bare start of the same round: neighbours in
// time share the machine's state, so drifts of the machine's speed cancel out.
std::vector<double> PairRatios(const std::vector<double>& real, const std::vector<double>& bare) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < real.size() && i < bare.size(); ++i) {
        ratios.push_back(real[i] / bare[i]);
    }
    return ratios;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Settings of the benchmark's own, as a second run finds them: a file to read, with no window
// in it to open again. Never the user's.
class BenchSettings {
public:
    BenchSettings() {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tarvex-bench-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr) {
            return;
        }
        m_folder = folder;
        std::filesystem::create_directory(m_folder / "tarvex");
        std::ofstream(m_folder / "tarvex" / "tarvex.conf")
            << "[companions]\nodds\\open=false\nsession-log\\open=false\nattacks\\open=false\n"
               "[speech]\nspeakResults=false\n";
        setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
    }
    ~BenchSettings() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    BenchSettings(const BenchSettings&) = delete;
    BenchSettings& operator=(const BenchSettings&) = delete;

private:
    std::filesystem::path m_folder;
};

void BM_WindowStartup(benchmark::State& state) {
    // Offscreen unless told otherwise, so that the figure does not depend on a display server.
    const char* platform = std::getenv("TARVEX_BENCH_QPA");
    setenv("QT_QPA_PLATFORM", platform != nullptr ? platform : "offscreen", 1);
    const BenchSettings settings;
    const int starts = static_cast<int>(state.range(0));
    std::vector<double> bareMs, sizedMs, tarvexMs, bareKiB, tarvexKiB;
    for (auto _ : state) {
        // One start of each, unmeasured, so that both find the libraries in the page cache; the
        // real one tells its size.
        StartOnce(TARVEX_BARE_WINDOW, "0");
        const std::optional<Start> first = StartOnce(TARVEX_WINDOW_PROBE, "0");
        if (!first) {
            state.SkipWithError("the window did not start or did not report its first frame");
            return;
        }
        const std::string size = std::to_string(first->width) + ' ' + std::to_string(first->height);
        for (int i = 0; i < starts + kMemoryStarts; ++i) {
            const bool idle = i >= starts;
            const char* idleMs = idle ? "1000" : "0";
            // A round starts each window once; which goes first turns from round to round, so
            // that no window keeps a place in the order that is faster or slower than another.
            std::optional<Start> bare, sized, tarvex;
            for (int turn = 0; turn < 3; ++turn) {
                switch ((i + turn) % 3) {
                    case 0:
                        bare = StartOnce(TARVEX_BARE_WINDOW, idleMs);
                        break;
                    case 1:
                        if (!idle) {
                            sized = StartOnce(TARVEX_BARE_WINDOW, idleMs, size);
                        }
                        break;
                    default:
                        tarvex = StartOnce(TARVEX_WINDOW_PROBE, idleMs);
                        break;
                }
            }
            if (idle) {
                sized = bare;
            }
            if (!bare || !sized || !tarvex) {
                state.SkipWithError("a window did not start or did not report its first frame");
                return;
            }
            if (idle) {
                bareKiB.push_back(bare->residentKiB);
                tarvexKiB.push_back(tarvex->residentKiB);
            } else {
                bareMs.push_back(bare->milliseconds);
                sizedMs.push_back(sized->milliseconds);
                tarvexMs.push_back(tarvex->milliseconds);
            }
        }
        state.SetIterationTime(Median(tarvexMs) / 1e3);
    }
    state.counters["bare_ms"] = Median(bareMs);
    state.counters["tarvex_ms"] = Median(tarvexMs);
    state.counters["startup_ratio"] = Median(PairRatios(tarvexMs, bareMs));
    state.counters["sized_bare_ms"] = Median(sizedMs);
    state.counters["sized_startup_ratio"] = Median(PairRatios(tarvexMs, sizedMs));
    state.counters["bare_rss_kib"] = Median(bareKiB);
    state.counters["tarvex_rss_kib"] = Median(tarvexKiB);
    state.counters["rss_ratio"] = Median(tarvexKiB) / Median(bareKiB);
}

}  // namespace

void RegisterWindowStartup() {
    benchmark::RegisterBenchmark("window/startup_and_idle_rss", BM_WindowStartup)
        ->Arg(41)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

#else

void RegisterWindowStartup() {}

#endif
