#include "shell/MainFrame.h"

#include "resources/Templates.h"
#include "sheet/Form.h"
#include "shell/TarvexApp.h"
#include "view/TarvexView.h"

bool CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // Replaces the default style whole: no sizing frame, and the title never shows a document.
    cs.style = WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    cs.x = 112;
    cs.y = 74;
    cs.cx = 560;
    cs.cy = 370;
    return true;
}

bool CMainFrame::TranslateAccelerator(int virtualKey, std::uint8_t modifiers) {
    const int command = ::TranslateAccelerator(virtualKey, modifiers);
    if (command == 0) {
        return false;
    }
    OnCmdMsg(command);
    return true;
}

bool CMainFrame::OnCmdMsg(int id) {
    return m_view.OnCmdMsg(id, BN_CLICKED) || m_app.OnCmdMsg(id);
}
