/*
 * Runs a modal dialog on its owner's form: OnInitDialog fills the controls, OnCmdMsg routes clicks
 * to OnOK or OnCancel, and EndDialog only records the result, leaving the modal loop to notice it.
 */
#include "sheet/Dialog.h"

#include "sheet/Resource.h"

int CDialog::DoModal() {
    CWnd* owner = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
    if (owner == nullptr || owner->GetForm() == nullptr) {
        return IDCANCEL;
    }
    // Cleared on each run, so a dialog object can be shown again.
    m_bEnded = false;
    m_nResult = 0;
    const int result = owner->GetForm()->RunModal(*this);
    Attach(nullptr);
    return result;
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    // When the fields are refused the dialog stays open.
    if (UpdateData(true)) {
        EndDialog(IDOK);
    }
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result) {
    m_bEnded = true;
    m_nResult = result;
}

bool CDialog::OnCmdMsg(int id, int code) {
    if (OnDialogCommand(id, code)) {
        return true;
    }
    if (code != BN_CLICKED) {
        return false;
    }
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}
