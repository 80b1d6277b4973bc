// What the session's journal costs a roll on the thread that rolls: its line made and handed to
// the journal's writer, which writes it to a file under TMPDIR meanwhile. Beside
// BM_RecordedRoll, the same rolls without a journal. BM_ReadJournal: a long session's journal read
// back, as Open Session… does.
#include "log/LogJson.h"
#include "log/RollRecord.h"
#include "log/RollRecorder.h"
#include "log/SessionJournal.h"
#include "sheet/Resource.h"
#include "shell/MemorySheet.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr LocalTime kTime{2026, 12, 24, 21, 5, 9};

std::string ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tarvex-bench-XXXXXX";
    return ::mkdtemp(folder.data()) != nullptr ? folder : std::string();
}

void BM_JournaledRoll(benchmark::State& state, bool explosion) {
    const std::string folder = ScratchFolder();
    if (folder.empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    MemorySheet sheet{{.clock = 1, .localClock = [] { return kTime; }}};
    sheet.Dice().SeedDice(1);
    MemoryForm& form = sheet.Form();
    form.Paste(IDC_DICE, "100");
    form.MoveFocus(IDC_ROLL);
    if (explosion) {
        form.Click(IDC_HALF_DIE);
        form.Click(IDC_EXPLOSION);
        form.Click(IDC_KILLING_DAMAGE);
    } else {
        form.Click(IDC_USE_HIT_LOCATION);
    }
    {
        SessionJournal journal(sheet.App().Rolls(), {folder + "/session.jsonl"}, kTime);
        for (auto _ : state) {
            form.Click(IDC_ROLL);
        }
        // The writer's catching up is not the rolling thread's time.
        if (!journal.Finish().empty()) {
            state.SkipWithError("the journal went off");
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

BENCHMARK_CAPTURE(BM_JournaledRoll, attack_normal_100_location, false);
BENCHMARK_CAPTURE(BM_JournaledRoll, explosion_killing_100_half, true);

// A journal of `rolls` rolls to hit with hit locations, against a target, every tenth roll a
// group of three attackers.
std::string JournalOf(int rolls) {
    MemorySheet sheet{{.clock = 1, .localClock = [] { return kTime; }}};
    sheet.Dice().SeedDice(7);
    MemoryForm& form = sheet.Form();
    form.Paste(IDC_DICE, "12");
    form.Click(IDC_USE_HIT_LOCATION);
    form.MoveFocus(IDC_ROLL);
    RollRecorder& recorder = *sheet.App().Recorder();
    recorder.SetTarget(5);
    std::string text = SessionHeaderJson(kTime, 7) + "\n";
    for (int made = 0; made < rolls;) {
        const int group = made % 10 == 0 ? 3 : 1;
        if (group > 1) {
            recorder.BeginGroup();
        }
        for (int i = 0; i < group && made < rolls; ++i, ++made) {
            form.Click(IDC_ROLL);
            text += RollJson(sheet.App().Rolls().Records().back());
            text += '\n';
        }
        recorder.EndGroup();
    }
    return text;
}

void BM_ReadJournal(benchmark::State& state) {
    const std::string text = JournalOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const SessionRead read = ReadSessionText(text);
        if (read.records.size() != static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("a roll was not read back");
            break;
        }
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

BENCHMARK(BM_ReadJournal)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
