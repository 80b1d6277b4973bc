#include "shell/TarvexApp.h"

#include "log/RollRecorder.h"
#include "sheet/Resource.h"
#include "shell/AboutDlg.h"
#include "shell/FrontEnd.h"
#include "shell/MainFrame.h"
#include "shell/TarvexDoc.h"
#include "view/TarvexView.h"

CTarvexApp::CTarvexApp(FrontEnd& frontEnd) : m_frontEnd(frontEnd), m_dice(m_ownDice) {}

CTarvexApp::CTarvexApp(FrontEnd& frontEnd, DiceSource& dice) : m_frontEnd(frontEnd), m_dice(dice) {}

CTarvexApp::~CTarvexApp() {
    if (AfxGetMainWnd() == m_pView.get()) {
        AfxSetMainWnd(nullptr);
    }
}

bool CTarvexApp::InitInstance(const CCommandLineInfo& cmdInfo) {
    m_frontEnd.Enable3dControlsStatic();
    // The profile settings are the toolkit's own; the window keeps its sessions' journals and
    // its View menu's "Keep Session Logs" (QtFrontEnd), the headless sheet nothing unasked.
    const std::uint32_t seed = cmdInfo.m_seed ? *cmdInfo.m_seed : m_frontEnd.CurrentTimeSeconds();
    m_dice.SeedDice(seed);
    m_rollLog.SetStartSeed(seed);
    return ProcessShellCommand(cmdInfo);
}

bool CTarvexApp::ProcessShellCommand(const CCommandLineInfo& cmdInfo) {
    switch (cmdInfo.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            return OnFileNew();
    }
    return false;
}

// The single-document template IDR_MAINFRAME: one document, one frame, one view.
bool CTarvexApp::OnFileNew() {
    if (m_pDocument) {
        return true;  // the one document already exists
    }
    auto document = std::make_unique<CTarvexDoc>();
    if (!document->OnNewDocument()) {
        return false;
    }
    m_pDocument = std::move(document);
#ifdef TARVEX_BENCH_WITHOUT_RECORDER
    // Only a benchmark's build, to weigh what the record costs: the view straight on its form,
    // no record and no end of a command.
    m_pView = std::make_unique<CTarvexView>(m_dice);
    m_pFrame = std::make_unique<CMainFrame>(*this, *m_pView);
    CREATESTRUCT cs;
    if (!m_pFrame->PreCreateWindow(cs)) {
        return false;
    }
    m_pView->Attach(&m_frontEnd.CreateFrameWindow(*m_pFrame, cs, *m_pView));
#else
    m_pRecorder =
        std::make_unique<RollRecorder>(m_rollLog, [this] { return m_frontEnd.LocalTimeNow(); });
    m_pView = std::make_unique<CRecordedView>(m_dice, *m_pRecorder);
    m_pFrame = std::make_unique<CMainFrame>(*this, *m_pView);
    CREATESTRUCT cs;
    if (!m_pFrame->PreCreateWindow(cs)) {
        return false;
    }
    // The view's form operations pass through the recorder on their way to the window's form.
    m_pRecorder->Wrap(m_frontEnd.CreateFrameWindow(*m_pFrame, cs, *m_pView));
    m_pView->Attach(m_pRecorder.get());
#endif
    AfxSetMainWnd(m_pView.get());
    m_pView->OnInitialUpdate();
    m_frontEnd.ShowFrame();
    return true;
}

bool CTarvexApp::OnCmdMsg(int id) {
    switch (id) {
        case ID_APP_ABOUT:
            OnAppAbout();
            return true;
        case ID_APP_EXIT:
            m_frontEnd.Quit();
            return true;
        case ID_FILE_NEW:
            return OnFileNew();
        default:
            return false;
    }
}

void CTarvexApp::OnAppAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
