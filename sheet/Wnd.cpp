/*
 * Keeps the process's main window pointer and runs a window's field exchange.
 */
#include "sheet/Wnd.h"

#include "sheet/DataExchange.h"

namespace {
CWnd* g_mainWnd = nullptr;
}

CWnd* AfxGetMainWnd() {
    return g_mainWnd;
}
void AfxSetMainWnd(CWnd* wnd) {
    g_mainWnd = wnd;
}

bool CWnd::OnCmdMsg(int /*id*/, int /*code*/) {
    return false;
}

bool CWnd::UpdateData(bool bSaveAndValidate) {
    CDataExchange dx(*m_pForm, bSaveAndValidate);
    // Finish stays inside the bracket, so focus moves it makes count as part of the exchange.
    m_pForm->BeginExchange();
    DoDataExchange(&dx);
    dx.Finish();
    m_pForm->EndExchange();
    return !dx.Failed();
}
