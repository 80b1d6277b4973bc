// One sheet, many random commands: the whole application on the in-memory form, played by a
// seeded random user (clicks on every control, keys of the keyboard table and others, every menu
// command, focus moves, pastes of any bytes up to 64 KiB, both dialogs driven at random while
// open). The sheet's invariants are checked after every command and every action inside a
// dialog; the heap in use must be as large after the last command as after the warm-up, and the
// session log must hold no more than its capacity, the older rolls dropped and counted.
//
//   tarvex_soak [COMMANDS [SEED]]     (default 1000000 commands, seed 1)
//
// Exit status 0 when everything held, 1 on a broken invariant or a grown heap.
#include "resources/Templates.h"
#include "sheet/Dialog.h"
#include "sheet/MemoryForm.h"
#include "sheet/Resource.h"
#include "shell/MainFrame.h"
#include "shell/MemorySheet.h"
#include "tests/support/SheetInvariants.h"
#include "view/TarvexView.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TARVEX_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVEX_SOAK_ASAN 1
#endif
#endif

#ifdef TARVEX_SOAK_ASAN
// The sanitizer runtime's count of live allocations (its header does not come with every
// compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes the program has allocated and not freed. The sanitizer's allocator replaces malloc and
// keeps its own count; glibc's mallinfo2 counts the bytes of chunks in use (not the pages held),
// so neither is blurred by fragmentation or by memory the allocator keeps for reuse.
std::size_t HeapInUse() {
#ifdef TARVEX_SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

std::size_t ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            return std::strtoull(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

// What one step did, kept for the report of a fault.
struct Step {
    enum Kind : std::uint8_t { Click, Focus, Paste, Key, Menu, Command, DialogClick, DialogKey };
    Kind kind;
    int id;             // control, command or key
    std::size_t bytes;  // paste length
};

constexpr std::array<const char*, 8> kStepNames{"click", "focus",   "paste",        "key",
                                                "menu",  "command", "dialog click", "dialog key"};

class Soak final : public ModalHost, public FormEvents {
public:
    explicit Soak(std::uint64_t seed) : m_random(seed) {
        for (const ResourceName& entry : AllResourceNames()) {
            m_allNumbers.push_back(entry.number);
        }
    }

    int Run(long commands) {
        // Exit tears nothing down here: it is one more command to survive.
        MemorySheet sheet({.clock = 1, .events = this, .modalHost = this});
        if (!sheet.Started()) {
            std::fprintf(stderr, "the application did not start\n");
            return 1;
        }
        m_pSheet = &sheet;
        const long warmUp = std::min<long>(100'000, commands / 10);
        std::optional<std::size_t> heapAfterWarmUp;
        std::uint64_t firstRollAfterWarmUp = 1;
        const auto start = std::chrono::steady_clock::now();
        for (m_command = 1; m_command <= commands; ++m_command) {
            PlayOneCommand();
            CheckSheet("");
            if (m_command == warmUp) {
                heapAfterWarmUp = SettledHeap();
                firstRollAfterWarmUp = sheet.App().Rolls().NextNumber();
            }
            if (m_verbose && m_command % 100'000 == 0) {
                std::printf("  %ld commands: heap %zu bytes\n", m_command, SettledHeap());
            }
        }
        const RollLog& log = sheet.App().Rolls();
        const std::uint64_t rolls = log.NextNumber() - firstRollAfterWarmUp;
        const std::uint64_t dropped = log.Dropped();
        const std::size_t kept = log.Size();
        const std::size_t heapAtEnd = SettledHeap();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        std::printf(
            "%ld commands in %.1f s (%.2f us each); %ld dialog actions, %ld dialogs, "
            "%ld message boxes, %ld sounds, %ld pastes of more than 4 KiB\n",
            commands, seconds, seconds * 1e6 / static_cast<double>(commands), m_dialogActions,
            m_dialogs, m_messages, m_sounds, m_bigPastes);
        const long long growth = static_cast<long long>(heapAtEnd) -
                                 static_cast<long long>(heapAfterWarmUp.value_or(heapAtEnd));
        std::printf(
            "heap in use after %ld commands: %zu bytes; after the last: %zu bytes "
            "(%+lld); resident %zu KiB\n",
            warmUp, heapAfterWarmUp.value_or(0), heapAtEnd, growth, ResidentKiB());
        // Cleared at the end of the warm-up, so these count the rolls since.
        std::printf("session log: %zu rolls kept in %zu bytes, %llu older dropped (capacity %zu)\n",
                    kept, m_logBytes, static_cast<unsigned long long>(dropped), log.Capacity());
        if (kept != std::min<std::uint64_t>(rolls, log.Capacity()) || kept + dropped != rolls) {
            std::fprintf(stderr, "FAIL: the session log does not keep the newest rolls\n");
            return 1;
        }
        if (m_logBytes > kLogBytesLimit) {
            std::fprintf(stderr, "FAIL: the session log holds %zu bytes (limit %zu)\n", m_logBytes,
                         kLogBytesLimit);
            return 1;
        }
        if (m_faults) {
            return 1;
        }
        if (growth > kHeapTolerance) {
            std::fprintf(stderr, "FAIL: the heap grew by %lld bytes (tolerance %lld)\n", growth,
                         kHeapTolerance);
            return 1;
        }
        return 0;
    }

    // ---- FormEvents: only counted, so that nothing accumulates ----
    void OnSound(std::string_view) override { ++m_sounds; }
    void OnMessage(std::string_view, std::string_view, MessageIcon) override { ++m_messages; }

    // ---- ModalHost: a random user inside the dialog until it ends ----
    void RunModalLoop(CDialog& dialog, MemoryForm& dialogForm) override {
        ++m_dialogs;
        const bool knockBack = dialogForm.Template().id == IDD_KNOCKBACK;
        const auto controls = dialogForm.Template().controls;
        // A user who gives up leaves the dialog open, and the form cancels it.
        for (int action = 0; action < 40 && !dialog.IsEnded(); ++action) {
            ++m_dialogActions;
            const int roll = Uniform(0, 99);
            if (roll < 70) {
                const int id = controls[static_cast<std::size_t>(
                                            Uniform(0, static_cast<int>(controls.size()) - 1))]
                                   .id;
                Remember({Step::DialogClick, id, 0});
                dialogForm.Click(id);
            } else if (roll < 80) {
                const int id = controls[static_cast<std::size_t>(
                                            Uniform(0, static_cast<int>(controls.size()) - 1))]
                                   .id;
                Remember({Step::Focus, id, 0});
                dialogForm.MoveFocus(id);
            } else if (roll < 85) {
                Remember({Step::Paste, IDC_KB_IN_AIR, 1});
                dialogForm.Paste(IDC_KB_IN_AIR, "1");  // no edits here: refused
            } else {
                // Enter presses the default button, Esc cancels; the keyboard table does not apply.
                const int key = roll < 92 ? IDOK : roll < 98 ? IDCANCEL : 0;
                Remember({Step::DialogKey, key, 0});
                if (key != 0) {
                    dialog.OnCmdMsg(key, BN_CLICKED);
                }
            }
            if (knockBack) {
                Report(CheckKnockBackDialogInvariants(dialogForm), " in Knock Back Options");
            }
            CheckSheet(" with a dialog open");
        }
    }

private:
    static constexpr long long kHeapTolerance = 64 * 1024;
    // A full log of the soak's mix of rolls holds about 1 KiB a record.
    static constexpr std::size_t kLogBytesLimit = RollLog::kDefaultCapacity * 4 * 1024;

    int Uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(m_random);
    }

    void Remember(const Step& step) {
        m_recent[m_recentNext] = step;
        m_recentNext = (m_recentNext + 1) % m_recent.size();
        m_recentCount = std::min(m_recentCount + 1, m_recent.size());
    }

    void CheckSheet(const char* where) {
        Report(m_watch.Check(m_pSheet->View(), m_pSheet->Form()), where);
    }

    void Report(const std::vector<std::string>& faults, const char* where) {
        if (faults.empty()) {
            return;
        }
        ++m_faults;
        std::fprintf(stderr, "FAIL at command %ld%s:\n%s", m_command, where,
                     JoinInvariantFaults(faults).c_str());
        std::fprintf(stderr, "the steps before, oldest first:\n");
        for (std::size_t i = 0; i < m_recentCount; ++i) {
            const Step& step =
                m_recent[(m_recentNext + m_recent.size() - m_recentCount + i) % m_recent.size()];
            std::fprintf(stderr, "  %s %d (%zu bytes)\n", kStepNames[step.kind], step.id,
                         step.bytes);
        }
        if (m_faults >= 5) {
            std::fprintf(stderr, "stopping after %ld faults\n", m_faults);
            std::exit(1);
        }
    }

    // Mostly numbers, in range or not, with blanks around now and then; often digits, signs
    // and blanks at random, or any bytes; now and then a long text of any bytes up to 64 KiB.
    std::string PasteText() {
        const int kind = Uniform(0, 999);
        if (kind < 450) {
            // Appended piece by piece: GCC 12 at -O3 mistakes "x" + string for an overlap.
            const bool blanks = Uniform(0, 3) == 0;
            std::string number(blanks ? " " : "");
            number += std::to_string(Uniform(-3, 110));
            number += blanks ? " " : "";
            return number;
        }
        std::string text;
        if (kind < 455) {
            text.resize(static_cast<std::size_t>(Uniform(4097, 64 * 1024)));
            ++m_bigPastes;
        } else {
            text.resize(static_cast<std::size_t>(Uniform(0, 6)));
        }
        constexpr std::string_view kNumberish = "0123456789 \t+-";
        const bool numberish = kind >= 455 && kind < 750;
        for (char& c : text) {
            c = numberish ? kNumberish[static_cast<std::size_t>(
                                Uniform(0, static_cast<int>(kNumberish.size()) - 1))]
                          : static_cast<char>(Uniform(0, 255));
        }
        return text;
    }

    int RandomMainControl() {
        const auto controls = m_pSheet->Form().Template().controls;
        return controls[static_cast<std::size_t>(Uniform(0, static_cast<int>(controls.size()) - 1))]
            .id;
    }

    void PlayOneCommand() {
        const int roll = Uniform(0, 99);
        if (roll < 10) {
            // The rolls are where the work is: more of them than a uniform pick would give.
            const int id = roll < 7 ? IDC_ROLL : roll < 9 ? IDC_EFFECT_ROLL : IDC_ROLL_3D6;
            Remember({Step::Click, id, 0});
            m_pSheet->Form().Click(id);
        } else if (roll < 40) {
            const int id = RandomMainControl();
            Remember({Step::Click, id, 0});
            m_pSheet->Form().Click(id);
        } else if (roll < 48) {
            const int id = RandomMainControl();
            Remember({Step::Focus, id, 0});
            m_pSheet->Form().MoveFocus(id);
        } else if (roll < 63) {
            const int pick = Uniform(0, 19);
            const int id = pick < 9    ? IDC_DICE
                           : pick < 16 ? IDC_OCV
                           : pick < 18 ? IDC_DCV_HIT
                                       : RandomMainControl();
            const std::string text = PasteText();
            Remember({Step::Paste, id, text.size()});
            m_pSheet->Form().Paste(id, text);
        } else if (roll < 83) {
            const auto table = KeyboardTable();
            Accelerator key{Uniform(0, 255), static_cast<std::uint8_t>(Uniform(0, 7)), 0};
            if (Uniform(0, 9) < 7) {
                key =
                    table[static_cast<std::size_t>(Uniform(0, static_cast<int>(table.size()) - 1))];
            }
            Remember({Step::Key, key.key | (key.modifiers << 8), 0});
            m_pSheet->Frame().TranslateAccelerator(key.key, key.modifiers);
        } else if (roll < 95) {
            const int id = m_menuCommands[static_cast<std::size_t>(
                Uniform(0, static_cast<int>(m_menuCommands.size()) - 1))];
            Remember({Step::Menu, id, 0});
            m_pSheet->Frame().OnCmdMsg(id);
        } else {
            // Any number the program knows, sent as a command of the frame.
            const int id = m_allNumbers[static_cast<std::size_t>(
                Uniform(0, static_cast<int>(m_allNumbers.size()) - 1))];
            Remember({Step::Command, id, 0});
            m_pSheet->Frame().OnCmdMsg(id);
        }
    }

    // The heap with the sheet brought to one state, so that only what the commands left behind
    // differs: the explosion list emptied, short texts in the editable edits (their buffers keep
    // the capacity of the longest text they have held, which the warm-up reaches).
    // The session log's records differ in size (an explosion keeps its rows), so what it holds is
    // measured apart: the bytes its clearing gives back.
    std::size_t SettledHeap() {
        m_pSheet->Frame().OnCmdMsg(IDC_CLEAR_ALL);
        for (int id : {IDC_DICE, IDC_OCV, IDC_DCV_HIT}) {
            m_pSheet->Form().SetDlgItemText(id, "0");
        }
        m_pSheet->View().UpdateData(false);
        const std::size_t withLog = HeapInUse();
        m_pSheet->App().Rolls().Clear();
        const std::size_t heap = HeapInUse();
        m_logBytes = withLog > heap ? withLog - heap : 0;
        return heap;
    }

    std::mt19937 m_random;
    const bool m_verbose = std::getenv("TARVEX_SOAK_VERBOSE") != nullptr;
    const std::span<const int> m_menuCommands = MainMenuCommands();
    std::vector<int> m_allNumbers;
    MemorySheet* m_pSheet = nullptr;  // while Run runs
    std::size_t m_logBytes = 0;
    SheetWatch m_watch;
    std::array<Step, 24> m_recent{};
    std::size_t m_recentNext = 0;
    std::size_t m_recentCount = 0;
    long m_command = 0;
    long m_faults = 0;
    long m_dialogs = 0;
    long m_dialogActions = 0;
    long m_messages = 0;
    long m_sounds = 0;
    long m_bigPastes = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const long commands = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1'000'000;
    const auto seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1u;
    if (commands <= 0) {
        std::fprintf(stderr, "usage: %s [COMMANDS [SEED]]\n", argv[0]);
        return 2;
    }
    Soak soak(seed);
    return soak.Run(commands);
}
