#pragma once

#include "sheet/MemoryForm.h"
#include "shell/FrontEnd.h"
#include "shell/TarvexApp.h"

#include <cstdint>
#include <memory>
#include <optional>

class CMainFrame;
class CTarvexView;
class DiceSource;

// The whole application on the in-memory form: the one front end that the headless sheet, the
// tests, the benchmarks, the fuzzers and the soak run start it on. It starts at construction, the
// view and its form wired as the program wires them, the view the main window.
class MemorySheet final : public FrontEnd {
public:
    struct Setup {
        std::optional<std::uint32_t> clock;  // seconds the dice are seeded with; the real clock
        DiceSource* dice = nullptr;          // the application's own source when absent
        FormEvents* events = nullptr;        // sounds and message boxes go nowhere when absent
        ModalHost* modalHost = nullptr;      // a dialog is cancelled as it opens when absent
        LocalClock localClock = {};          // the roll records' time; the system's when empty
    };

    explicit MemorySheet(const Setup& setup);
    ~MemorySheet() override;
    MemorySheet(const MemorySheet&) = delete;
    MemorySheet& operator=(const MemorySheet&) = delete;

    // False when the application refused to start; nothing below is there then.
    bool Started() const { return m_started; }
    CTarvexApp& App() { return *m_app; }
    CMainFrame& Frame() { return *m_app->Frame(); }
    CTarvexView& View() { return *m_app->View(); }
    MemoryForm& Form() { return *m_form; }
    DiceSource& Dice() { return m_app->Dice(); }
    // True once ID_APP_EXIT has asked the run to end.
    bool QuitAsked() const { return m_quitAsked; }

    // ---- FrontEnd ----
    std::uint32_t CurrentTimeSeconds() override;
    LocalTime LocalTimeNow() override;
    CForm& CreateFrameWindow(CMainFrame& frame, const CREATESTRUCT& cs, CTarvexView& view) override;
    void ShowFrame() override {}
    void Quit() override { m_quitAsked = true; }

private:
    Setup m_setup;
    std::unique_ptr<MemoryForm> m_form;
    std::unique_ptr<CTarvexApp> m_app;
    bool m_started = false;
    bool m_quitAsked = false;
};
