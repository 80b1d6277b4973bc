#pragma once

#include "resources/Templates.h"
#include "sheet/DiceSource.h"
#include "sheet/MemoryForm.h"
#include "sheet/Resource.h"
#include "sheet/TarvexView.h"

#include <span>
#include <string>

// The view on an in-memory form with the program's own dice source on a fixed seed: what every
// command benchmark runs on. Sounds and message boxes go nowhere.
class BenchSheet {
public:
    BenchSheet() : m_form(TarvexFormTemplate()), m_view(m_dice) {
        m_form.SetTarget(&m_view);
        m_form.SetEvents(&m_events);
        m_view.Attach(&m_form);
        AfxSetMainWnd(&m_view);
        m_view.OnInitialUpdate();
        m_dice.SeedDice(1);
    }
    ~BenchSheet() { AfxSetMainWnd(nullptr); }
    BenchSheet(const BenchSheet&) = delete;
    BenchSheet& operator=(const BenchSheet&) = delete;

    MemoryForm& Form() { return m_form; }
    CTarvexView& View() { return m_view; }

    void Click(int id) { m_form.Click(id); }
    // The number of dice as a user gets 100 of them: typed into the edit, read when it loses
    // the focus.
    void SetDice(int count) {
        m_form.Paste(IDC_DICE, std::to_string(count));
        m_form.MoveFocus(IDC_ROLL);
    }

private:
    DiceSource m_dice;
    FormEvents m_events;
    MemoryForm m_form;
    CTarvexView m_view;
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
