#pragma once

#include "resources/Templates.h"
#include "sheet/MemoryForm.h"
#include "sheet/Resource.h"
#include "shell/MemorySheet.h"
#include "view/TarvexView.h"

#include <span>
#include <string>

// The application on the in-memory form with its own dice source on a fixed seed: what every
// command benchmark runs on. Sounds and message boxes go nowhere.
class BenchSheet {
public:
    MemoryForm& Form() { return m_sheet.Form(); }
    CTarvexView& View() { return m_sheet.View(); }

    void Click(int id) { Form().Click(id); }
    // The number of dice as a user gets 100 of them: typed into the edit, read when it loses
    // the focus.
    void SetDice(int count) {
        Form().Paste(IDC_DICE, std::to_string(count));
        Form().MoveFocus(IDC_ROLL);
    }

private:
    MemorySheet m_sheet{{.clock = 1}};
};

// One measured command: how the sheet is set up, then the control clicked again and again.
struct CommandCase {
    const char* name;
    void (*setUp)(BenchSheet&);
    int control;
};

// The commands measured, by name; the same table drives the timings and the instruction counts.
std::span<const CommandCase> CommandCases();
const CommandCase* FindCommandCase(std::string_view name);
