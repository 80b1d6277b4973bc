// The window's answer to keys while speech, or speech and sound, hang, and the View menu's first
// opening with speech-dispatcher there and not. Each run is the program's own window in a fresh
// process (tarvex_speech_probe), on servers this process starts for it: speech-dispatcher as
// Debian installs it, with its voices, but no sound server to play on (it stops answering from
// its third text on), the same stopped with SIGSTOP, and a PulseAudio server stopped the same way.
#include "bench/SpeechBench.h"

#include <benchmark/benchmark.h>

#ifdef TARVEX_SPEECH_PROBE

#include "tests/speech/SpeechServers.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A probe that has not reported by then stands for a window that stopped answering.
constexpr auto kProbeWithin = std::chrono::seconds(120);
// How long the probe may take to exit once it has reported: the program's end.
constexpr auto kExitWithin = std::chrono::seconds(30);

struct ProbeRun {
    std::string report;  // the probe's line; empty when it did not report
    double exitMs = -1;  // from its report to its exit; -1 when it did not exit in time
    bool exitedCleanly = false;
};

// Runs the probe with `arguments` and QT_QPA_PLATFORM offscreen unless TARVEX_BENCH_QPA names
// another; ends it when it does not report or exit in time.
ProbeRun RunProbe(const std::vector<std::string>& arguments) {
    const char* platform = std::getenv("TARVEX_BENCH_QPA");
    setenv("QT_QPA_PLATFORM", platform != nullptr ? platform : "offscreen", 1);
    ProbeRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return run;
    }
    std::vector<std::string> words{TARVEX_SPEECH_PROBE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return run;
    }
    const auto deadline = Clock::now() + kProbeWithin;
    std::string output;
    std::optional<Clock::time_point> reportedAt;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            (reportedAt ? *reportedAt + kExitWithin : deadline) - Clock::now());
        pollfd readable{pipeEnds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buffer[512];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;  // the probe has exited, or closed its output
        }
        output.append(buffer, static_cast<std::size_t>(got));
        if (!reportedAt && output.find('\n') != std::string::npos) {
            reportedAt = Clock::now();
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    pid_t waited = 0;
    while (reportedAt && (waited = waitpid(child, &status, WNOHANG)) == 0 &&
           Clock::now() < *reportedAt + kExitWithin) {
        poll(nullptr, 0, 5);
    }
    if (waited == child) {
        run.exitMs = std::chrono::duration<double, std::milli>(Clock::now() - *reportedAt).count();
        run.exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    } else {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    if (reportedAt) {
        run.report = output.substr(0, output.find('\n'));
    }
    return run;
}

struct RollsReport {
    int keys = 0;
    double maxMs = 0, medianMs = 0, p99Ms = 0;
    int rolls = 0;
    std::string speech;
    double engineMs = -1;
};

std::optional<RollsReport> ParseRolls(const std::string& line) {
    RollsReport report;
    char speech[32] = {};
    if (std::sscanf(
            line.c_str(),
            "keys %d max_ms %lf median_ms %lf p99_ms %lf rolls %d speech %31s engine_ms %lf",
            &report.keys, &report.maxMs, &report.medianMs, &report.p99Ms, &report.rolls, speech,
            &report.engineMs) != 7) {
        return std::nullopt;
    }
    report.speech = speech;
    return report;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// An environment variable for the probes of one benchmark.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* before = std::getenv(name)) {
            m_before = before;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_before) {
            setenv(m_name, m_before->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_before;
};

std::string NoServerAt(const ScratchDir& dir, const char* name) {
    return (dir.Path() / name).string();
}

// Ctrl+R `rolls` times, `gap` ms apart, Speak Results on; `companions` with the Odds and Session
// Log windows open, `explosions` on a sheet of 99-die killing explosions.
void ReportRolls(benchmark::State& state, const std::vector<std::string>& arguments) {
    for (auto _ : state) {
        const ProbeRun run = RunProbe(arguments);
        const std::optional<RollsReport> report = ParseRolls(run.report);
        if (!report) {
            state.SkipWithError("the window stopped answering: the probe never reported");
            return;
        }
        state.SetIterationTime(report->maxMs / 1e3);
        state.counters["keys"] = report->keys;
        state.counters["rolls"] = report->rolls;
        state.counters["max_ms"] = report->maxMs;
        state.counters["median_ms"] = report->medianMs;
        state.counters["p99_ms"] = report->p99Ms;
        state.counters["exit_ms"] = run.exitMs;
        state.counters["exit_ok"] = run.exitedCleanly ? 1 : 0;
        state.counters["engine_ms"] = report->engineMs;  // -1 when not waited for
        state.SetLabel("speech " + report->speech);
    }
}

std::string StartSpeechDispatcher(SpeechDispatcher& server, bool stopped) {
    std::string error = server.Start();
    if (error.empty() && stopped) {
        server.Pause();
    }
    return error;
}

// (a) speech-dispatcher without a sound server, Speak Results on, 50 quick rolls.
void BM_RollsWithSpeechWithoutSound(benchmark::State& state) {
    if (const std::string missing = SpeechDispatcher::Missing(); !missing.empty()) {
        state.SkipWithError(missing.c_str());
        return;
    }
    ScratchDir dir("tarvex-speech-bench");
    SpeechDispatcher server(dir.Path() / "speech");
    if (const std::string error = StartSpeechDispatcher(server, false); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const SpeechClientEnvironment client(server.Address(), dir.Path() / "client-config");
    const ScopedEnv sound("PULSE_SERVER", "unix:" + NoServerAt(dir, "no-sound-server"));
    ReportRolls(state, {"rolls", std::to_string(state.range(0)), std::to_string(state.range(1)),
                        "speak-ready"});
    server.End();
}

// (c) The Odds and Session Log windows open, Speak Results on, 1,000 quick rolls (of 99-die
// killing explosions with the third argument 1): with speech-dispatcher and the sound server both
// stopped (the fourth argument 1), or with neither there, to tell what the windows cost alone.
void BM_RollsWithCompanions(benchmark::State& state) {
    const bool hung = state.range(3) != 0;
    if (hung) {
        for (const std::string& missing :
             {SpeechDispatcher::Missing(), NullSoundServer::Missing()}) {
            if (!missing.empty()) {
                state.SkipWithError(missing.c_str());
                return;
            }
        }
    }
    ScratchDir dir("tarvex-speech-bench");
    SpeechDispatcher speech(dir.Path() / "speech");
    NullSoundServer sound(dir.Path() / "sound");
    if (hung) {
        for (const std::string& error : {StartSpeechDispatcher(speech, true), sound.Start()}) {
            if (!error.empty()) {
                state.SkipWithError(error.c_str());
                return;
            }
        }
        sound.Pause();
    }
    const SpeechClientEnvironment client(
        hung ? speech.Address() : "unix_socket:" + NoServerAt(dir, "no-speech-server"),
        dir.Path() / "client-config");
    const ScopedEnv soundServer(
        "PULSE_SERVER", hung ? sound.Address() : "unix:" + NoServerAt(dir, "no-sound-server"));
    std::vector<std::string> arguments{"rolls", std::to_string(state.range(0)),
                                       std::to_string(state.range(1)), "speak", "companions"};
    if (state.range(2) != 0) {
        arguments.emplace_back("explosions");
    }
    ReportRolls(state, arguments);
    sound.End();
    speech.End();
}

// (b) The first opening of the View menu with speech-dispatcher there and with none, in turn.
void BM_ViewMenuFirstOpening(benchmark::State& state) {
    if (const std::string missing = SpeechDispatcher::Missing(); !missing.empty()) {
        state.SkipWithError(missing.c_str());
        return;
    }
    ScratchDir dir("tarvex-speech-bench");
    SpeechDispatcher server(dir.Path() / "speech");
    if (const std::string error = StartSpeechDispatcher(server, false); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const ScopedEnv sound("PULSE_SERVER", "unix:" + NoServerAt(dir, "no-sound-server"));
    const std::string absent = "unix_socket:" + NoServerAt(dir, "no-speech-server");
    const int rounds = static_cast<int>(state.range(0));
    std::vector<double> withMs, withoutMs, ratios;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            double ms[2] = {-1, -1};
            // Which goes first turns from round to round.
            for (int turn = 0; turn < 2; ++turn) {
                const bool with = (round + turn) % 2 == 0;
                const SpeechClientEnvironment client(with ? server.Address() : absent,
                                                     dir.Path() / "client-config");
                const ProbeRun run = RunProbe({"menu"});
                if (std::sscanf(run.report.c_str(), "menu_ms %lf", &ms[with ? 0 : 1]) != 1) {
                    state.SkipWithError("the window stopped answering: the probe never reported");
                    return;
                }
            }
            withMs.push_back(ms[0]);
            withoutMs.push_back(ms[1]);
            ratios.push_back(ms[0] / ms[1]);
        }
        state.SetIterationTime(Median(withMs) / 1e3);
    }
    state.counters["with_speechd_ms"] = Median(withMs);
    state.counters["without_ms"] = Median(withoutMs);
    state.counters["with_speechd_max_ms"] = *std::max_element(withMs.begin(), withMs.end());
    state.counters["ratio"] = Median(ratios);
    server.End();
}

}  // namespace

void RegisterSpeechBenchmarks() {
    benchmark::RegisterBenchmark("speech/rolls_speechd_without_sound",
                                 BM_RollsWithSpeechWithoutSound)
        ->Args({50, 30})
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("speech/view_menu_first_opening", BM_ViewMenuFirstOpening)
        ->Arg(11)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // Rolls, gap in ms, explosions, servers stopped.
    benchmark::RegisterBenchmark("speech/rolls_with_odds_and_log", BM_RollsWithCompanions)
        ->Args({1000, 30, 0, 1})
        ->Args({1000, 30, 0, 0})
        ->Args({1000, 30, 1, 1})
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

#else

void RegisterSpeechBenchmarks() {}

#endif
