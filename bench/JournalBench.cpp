// What the session's journal costs a roll on the thread that rolls: its line made and handed to
// the journal's writer, which writes it to a file under TMPDIR meanwhile. Beside
// BM_RecordedRoll, the same rolls without a journal.
#include "log/RollRecord.h"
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

}  // namespace
