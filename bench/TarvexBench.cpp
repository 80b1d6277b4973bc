// Speed of the commands on the in-memory form, of the headless sheet, of the window's start-up and
// of its answer to keys while speech hangs; the sound module's memory under quick rolls.
//
//   tarvex_bench [Google Benchmark options]
//   tarvex_bench --command NAME --repeat N     one command N times, nothing else (for callgrind)
//   tarvex_bench --list-commands
#include "bench/BenchSheet.h"
#include "bench/LogJsonBench.h"
#include "bench/OddsBench.h"
#include "bench/RecordCostBench.h"
#include "bench/SoundBench.h"
#include "bench/SpeechBench.h"
#include "bench/WindowStartup.h"
#include "headless/HeadlessSheet.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace {

void BM_Command(benchmark::State& state, const CommandCase* command) {
    BenchSheet sheet;
    command->setUp(sheet);
    sheet.Click(command->control);  // the focus is on the control from now on
    const MemoryForm& form = sheet.Form();
    double rows = 0;
    for (auto _ : state) {
        sheet.Click(command->control);
        rows += static_cast<double>(form.Rows(IDC_EXPLOSION_LIST).size());
    }
    // Rows per command, from every command, so that the CSV output has the same columns.
    state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
}

// ---- The floor under an explosion: only composing its lines and putting them into the list ----

struct ExplosionRow {
    int body, stun, hex;
};

std::vector<ExplosionRow> RowsOfOneExplosion(const CommandCase& command) {
    BenchSheet sheet;
    command.setUp(sheet);
    sheet.Click(command.control);
    std::vector<ExplosionRow> rows;
    for (const std::string& text : sheet.Form().Rows(IDC_EXPLOSION_LIST)) {
        ExplosionRow row{};
        if (std::sscanf(text.c_str(), "Body=%d Stun=%d Hex=%d", &row.body, &row.stun, &row.hex) ==
            3) {
            rows.push_back(row);
        }
    }
    return rows;
}

void AppendNumber(std::array<char, 32>& line, std::size_t& length, int value) {
    length = static_cast<std::size_t>(
        std::to_chars(line.data() + length, line.data() + line.size(), value).ptr - line.data());
}

void AppendText(std::array<char, 32>& line, std::size_t& length, std::string_view text) {
    std::memcpy(line.data() + length, text.data(), text.size());
    length += text.size();
}

// The explosion's lines composed as plainly as they can be and put into the list as the roll
// puts them: the first added, the rest appended.
void PutLines(MemoryForm& form, const std::vector<ExplosionRow>& rows) {
    form.ResetContent(IDC_EXPLOSION_LIST);
    bool first = true;
    for (const ExplosionRow& row : rows) {
        std::array<char, 32> line{};
        std::size_t length = 0;
        AppendText(line, length, "Body=");
        AppendNumber(line, length, row.body);
        AppendText(line, length, " Stun=");
        AppendNumber(line, length, row.stun);
        AppendText(line, length, "     Hex=");
        AppendNumber(line, length, row.hex);
        const std::string_view text(line.data(), length);
        if (first) {
            form.AddString(IDC_EXPLOSION_LIST, text);
            first = false;
        } else {
            form.InsertString(IDC_EXPLOSION_LIST, -1, text);
        }
    }
}

void BM_ExplosionLinesOnly(benchmark::State& state, const CommandCase* command) {
    const std::vector<ExplosionRow> rows = RowsOfOneExplosion(*command);
    BenchSheet sheet;
    for (auto _ : state) {
        PutLines(sheet.Form(), rows);
    }
    state.counters["rows"] = static_cast<double>(rows.size());
}

constexpr std::string_view kLinesOnly = "lines_only_";
constexpr std::array kExplosions{"explosion_normal_100_half", "explosion_killing_100_half"};

// ---- The headless sheet ----

class NullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

constexpr int kScriptRolls = 100'000;

std::string AttackScript() {
    std::string script = "key 1\nkey 0\n";  // ten dice
    for (int i = 0; i < kScriptRolls; ++i) {
        script += "click IDC_ROLL\n";
    }
    return script;
}

void BM_HeadlessAttackScript(benchmark::State& state, bool json) {
    const std::string script = AttackScript();
    NullBuffer nothing;
    std::ostream out(&nothing);
    std::ostream err(&nothing);
    for (auto _ : state) {
        std::istringstream in(script);
        SheetOptions options;
        options.seed = 1;
        options.json = json;
        benchmark::DoNotOptimize(RunSheetScript(in, out, err, options));
    }
    state.SetItemsProcessed(state.iterations() * kScriptRolls);
}

void RegisterAll() {
    for (const CommandCase& command : CommandCases()) {
        benchmark::RegisterBenchmark(command.name, BM_Command, &command);
    }
    for (const char* name : kExplosions) {
        benchmark::RegisterBenchmark((std::string(kLinesOnly) + name).c_str(),
                                     BM_ExplosionLinesOnly, FindCommandCase(name));
    }
    benchmark::RegisterBenchmark("headless/attack_script_100k/text", BM_HeadlessAttackScript, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("headless/attack_script_100k/json", BM_HeadlessAttackScript, true)
        ->Unit(benchmark::kMillisecond);
    RegisterOddsBenchmark();
    RegisterLogJsonBenchmarks();
    RegisterRecordCostBenchmark();
    RegisterWindowStartup();
    RegisterSoundBench();
    RegisterSpeechBenchmarks();
}

// One command N times after its set-up: the whole run under callgrind, once with N = 1 and once
// with a larger N, gives the instructions of one command as the difference over N - 1.
int RunCommandOnly(std::string_view name, long repeat) {
    const bool linesOnly = name.starts_with(kLinesOnly);
    const CommandCase* command = FindCommandCase(linesOnly ? name.substr(kLinesOnly.size()) : name);
    if (command == nullptr || repeat < 1) {
        std::fprintf(stderr, "unknown command or bad count\n");
        return 2;
    }
    if (linesOnly) {
        const std::vector<ExplosionRow> rows = RowsOfOneExplosion(*command);
        BenchSheet sheet;
        for (long i = 0; i < repeat; ++i) {
            PutLines(sheet.Form(), rows);
        }
        return 0;
    }
    BenchSheet sheet;
    command->setUp(sheet);
    for (long i = 0; i < repeat; ++i) {
        sheet.Click(command->control);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--list-commands") {
        for (const CommandCase& command : CommandCases()) {
            std::printf("%s\n", command.name);
        }
        for (const char* name : kExplosions) {
            std::printf("%s%s\n", kLinesOnly.data(), name);
        }
        return 0;
    }
    if (argc == 5 && std::string_view(argv[1]) == "--command" &&
        std::string_view(argv[3]) == "--repeat") {
        return RunCommandOnly(argv[2], std::strtol(argv[4], nullptr, 10));
    }
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
