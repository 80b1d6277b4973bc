// What the record costs the main job: 100,000 attack rolls of 100 dice through tarvex-sheet as a
// process, beside the same build with the recorder compiled out and beside the limit (the same
// dice drawn, the six numbers formatted and the sound line written, by a program of its own).
// A round runs each of the three once, in an order that turns from round to round; the ratios are
// the medians of the ratios within a round, so that the machine's drifts in speed cancel out.
// Each run's time is the processor time the child used (user and system), which other work on a
// shared machine disturbs far less than the time on the clock; that is given beside it.
#include "bench/RecordCostBench.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRolls = 100'000;

struct Ran {
    double cpuMs = 0;
    double wallMs = 0;
};

double Milliseconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

// Runs `program` with its standard input from `input` and its output into `output`; nullopt
// when it could not start or did not exit with 0.
std::optional<Ran> RunOnce(const char* program, const std::filesystem::path& input,
                           const std::filesystem::path& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string name = program, seedOption = "--seed", seed = "1";
    char* argv[] = {name.data(), seedOption.data(), seed.data(), nullptr};
    const auto started = std::chrono::steady_clock::now();
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return std::nullopt;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    Ran ran;
    ran.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    ran.cpuMs = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
    return ran;
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::vector<double> Ratios(const std::vector<Ran>& a, const std::vector<Ran>& b, bool cpu) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        ratios.push_back(cpu ? a[i].cpuMs / b[i].cpuMs : a[i].wallMs / b[i].wallMs);
    }
    return ratios;
}

std::vector<double> Cpu(const std::vector<Ran>& runs) {
    std::vector<double> times;
    for (const Ran& ran : runs) {
        times.push_back(ran.cpuMs);
    }
    return times;
}

void BM_RecordCost(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tarvex_record_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path script = dir / "attacks.tvx";
    {
        std::ofstream out(script);
        out << "click IDC_DIGIT_1\nclick IDC_DIGIT_0\nclick IDC_DIGIT_0\n";
        for (int i = 0; i < kRolls; ++i) {
            out << "click IDC_ROLL\n";
        }
    }
    constexpr std::array<const char*, 3> kPrograms{
        TARVEX_SHEET_PROGRAM, TARVEX_SHEET_UNRECORDED_PROGRAM, TARVEX_ATTACK_LIMIT_PROGRAM};
    // The three print the same lines: the same rolls, each heard as its sound.
    std::array<std::string, kPrograms.size()> printed;
    for (std::size_t i = 0; i < kPrograms.size(); ++i) {
        const auto output = dir / ("out" + std::to_string(i));
        if (!RunOnce(kPrograms[i], script, output)) {
            state.SkipWithError("a program did not run to its end");
            std::filesystem::remove_all(dir);
            return;
        }
        printed[i] = FileText(output);
    }
    if (printed[0] != printed[1] || printed[0] != printed[2] || printed[0].empty()) {
        state.SkipWithError("the programs printed different lines");
        std::filesystem::remove_all(dir);
        return;
    }
    const int rounds = static_cast<int>(state.range(0));
    std::array<std::vector<Ran>, kPrograms.size()> runs;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t turn = 0; turn < kPrograms.size(); ++turn) {
                const std::size_t which =
                    (static_cast<std::size_t>(round) + turn) % kPrograms.size();
                const std::optional<Ran> ran = RunOnce(kPrograms[which], script, "/dev/null");
                if (!ran) {
                    state.SkipWithError("a program did not run to its end");
                    std::filesystem::remove_all(dir);
                    return;
                }
                runs[which].push_back(*ran);
            }
        }
        state.SetIterationTime(Median(Cpu(runs[0])) / 1e3);
    }
    std::filesystem::remove_all(dir);
    const auto& [recorded, unrecorded, limit] = runs;
    state.counters["recorded_ms"] = Median(Cpu(recorded));
    state.counters["unrecorded_ms"] = Median(Cpu(unrecorded));
    state.counters["limit_ms"] = Median(Cpu(limit));
    state.counters["record_ratio"] = Median(Ratios(recorded, unrecorded, true));
    state.counters["limit_ratio"] = Median(Ratios(recorded, limit, true));
    state.counters["unrecorded_limit_ratio"] = Median(Ratios(unrecorded, limit, true));
    state.counters["wall_record_ratio"] = Median(Ratios(recorded, unrecorded, false));
    state.counters["wall_limit_ratio"] = Median(Ratios(recorded, limit, false));
}

}  // namespace

void RegisterRecordCostBenchmark() {
    benchmark::RegisterBenchmark("record_cost/attack_100_dice_100k", BM_RecordCost)
        ->Arg(21)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}
