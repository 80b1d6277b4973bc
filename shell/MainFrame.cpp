#include "shell/MainFrame.h"

#include "resources/Templates.h"
#include "sheet/Form.h"
#include "sheet/Resource.h"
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

namespace {

// The numeric pad's plus and minus step the OCV as its buttons do. They stay out of the keyboard
// table, whose keys the menu shows and the scripts list.
int OcvStepCommand(int virtualKey, std::uint8_t modifiers) {
    if (modifiers != keymod::None) {
        return 0;
    }
    switch (virtualKey) {
        case vk::Add:
            return IDC_OCV_UP;
        case vk::Subtract:
            return IDC_OCV_DOWN;
        default:
            return 0;
    }
}

}  // namespace

bool CMainFrame::TranslateAccelerator(int virtualKey, std::uint8_t modifiers) {
    if (const int step = OcvStepCommand(virtualKey, modifiers); step != 0) {
        m_view.OnCmdMsg(step, BN_CLICKED);
        return true;
    }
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
