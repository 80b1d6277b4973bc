#pragma once

#include "log/RollRecord.h"
#include "sheet/DiceSource.h"

#include <cstdint>
#include <memory>
#include <optional>

class CMainFrame;
class CTarvexDoc;
class CTarvexView;
class FrontEnd;
class RollRecorder;

// What the command line asks for: every start opens the one new document, its dice seeded from
// the clock unless a seed was given.
struct CCommandLineInfo {
    enum Command { FileNew } m_nShellCommand = FileNew;
    std::optional<std::uint32_t> m_seed;
};

// The application: starts the run on a front end, owns the dice source, the session's roll log
// and, from start-up on, the document, the frame and the view.
class CTarvexApp {
public:
    explicit CTarvexApp(FrontEnd& frontEnd);
    // The view rolls `dice` (a test's chosen values) instead of the application's own source.
    CTarvexApp(FrontEnd& frontEnd, DiceSource& dice);
    ~CTarvexApp();
    CTarvexApp(const CTarvexApp&) = delete;
    CTarvexApp& operator=(const CTarvexApp&) = delete;

    // False ends the program at once.
    bool InitInstance(const CCommandLineInfo& cmdInfo = {});

    // ID_APP_ABOUT, ID_APP_EXIT and ID_FILE_NEW.
    bool OnCmdMsg(int id);
    void OnAppAbout();

    DiceSource& Dice() { return m_dice; }
    CTarvexView* View() { return m_pView.get(); }
    CMainFrame* Frame() { return m_pFrame.get(); }
    // What the view's form operations pass through; its end of a command is every command's.
    RollRecorder* Recorder() { return m_pRecorder.get(); }
    // One record per roll command of the view; its start seed is the one InitInstance used.
    RollLog& Rolls() { return m_rollLog; }

private:
    bool ProcessShellCommand(const CCommandLineInfo& cmdInfo);
    bool OnFileNew();

    FrontEnd& m_frontEnd;
    DiceSource m_ownDice;
    DiceSource& m_dice;
    RollLog m_rollLog;
    std::unique_ptr<RollRecorder> m_pRecorder;
    std::unique_ptr<CTarvexDoc> m_pDocument;
    std::unique_ptr<CTarvexView> m_pView;
    std::unique_ptr<CMainFrame> m_pFrame;
};
