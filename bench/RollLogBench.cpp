// The session log: what a roll costs with its record made and kept in a full log, and how many
// bytes a full log holds a roll. Beside the plain commands of TarvexBench.cpp, the same rolls.
#include "log/RollRecord.h"
#include "sheet/Resource.h"
#include "shell/MemorySheet.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

namespace {

constexpr LocalTime kTime{2026, 12, 24, 21, 5, 9};

// The application on the in-memory form, its dice on a fixed seed, the records' time fixed.
class RecordedSheet {
public:
    RecordedSheet() { m_sheet.Dice().SeedDice(1); }

    void Click(int id) { m_sheet.Form().Click(id); }
    void SetDice(int count) {
        m_sheet.Form().Paste(IDC_DICE, std::to_string(count));
        m_sheet.Form().MoveFocus(IDC_ROLL);
    }
    const RollLog& Log() { return m_sheet.App().Rolls(); }

private:
    MemorySheet m_sheet{{.clock = 1, .localClock = [] { return kTime; }}};
};

enum class Roll { NormalWithLocation, KillingExplosionHalfDie, Effect, Quick3d6 };

int SetUp(RecordedSheet& sheet, Roll roll) {
    switch (roll) {
        case Roll::NormalWithLocation:
            sheet.SetDice(100);
            sheet.Click(IDC_USE_HIT_LOCATION);
            return IDC_ROLL;
        case Roll::KillingExplosionHalfDie:
            sheet.SetDice(100);
            sheet.Click(IDC_HALF_DIE);
            sheet.Click(IDC_EXPLOSION);
            sheet.Click(IDC_KILLING_DAMAGE);
            return IDC_ROLL;
        case Roll::Effect:
            sheet.SetDice(100);
            return IDC_EFFECT_ROLL;
        case Roll::Quick3d6:
            return IDC_ROLL_3D6;
    }
    return IDC_ROLL_3D6;
}

// Each iteration one roll into a log that is full, so the oldest record goes as the new one
// comes. The bytes are those a full log of this roll holds, a roll.
void BM_RecordedRoll(benchmark::State& state, Roll roll) {
    RecordedSheet sheet;
    const int control = SetUp(sheet, roll);
    sheet.Click(control);
    const std::size_t before = mallinfo2().uordblks;
    const std::size_t capacity = sheet.Log().Capacity();
    while (sheet.Log().Size() < capacity) {
        sheet.Click(control);
    }
    const std::size_t after = mallinfo2().uordblks;
    for (auto _ : state) {
        sheet.Click(control);
    }
    state.counters["log_bytes_per_roll"] =
        static_cast<double>(after > before ? after - before : 0) /
        static_cast<double>(capacity - 1);
}

BENCHMARK_CAPTURE(BM_RecordedRoll, attack_normal_100_location, Roll::NormalWithLocation);
BENCHMARK_CAPTURE(BM_RecordedRoll, explosion_killing_100_half, Roll::KillingExplosionHalfDie);
BENCHMARK_CAPTURE(BM_RecordedRoll, effect_100, Roll::Effect);
BENCHMARK_CAPTURE(BM_RecordedRoll, quick_3d6, Roll::Quick3d6);

}  // namespace
