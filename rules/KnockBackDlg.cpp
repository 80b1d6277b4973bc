/*
 * Moves six check boxes to and from the public fields and keeps conflicting boxes from being
 * ticked together. The caller fills the fields before DoModal, the initial greying follows from
 * the boxes once they show those values, and the click handlers then work on the controls alone.
 * The fields take in the clicks at OK, through the one exchange routine that serves both
 * directions.
 */
#include "rules/KnockBackDlg.h"

#include "sheet/CommandMap.h"
#include "sheet/DataExchange.h"
#include "sheet/Form.h"
#include "sheet/Resource.h"

#include <array>

CKnockBackDlg::CKnockBackDlg(CWnd* pParent)
    : CDialog(IDD_KNOCKBACK, pParent),
      m_bInAir(0),
      m_bClinging(0),
      m_bMartialArts(0),
      m_bRolledWithPunch(0),
      m_bUnderwater(0),
      m_bDoubleKnockback(0) {}

void CKnockBackDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_KB_IN_AIR, m_bInAir);
    DDX_Check(pDX, IDC_KB_CLINGING, m_bClinging);
    DDX_Check(pDX, IDC_KB_MARTIAL_ARTS, m_bMartialArts);
    DDX_Check(pDX, IDC_KB_ROLLED_WITH_PUNCH, m_bRolledWithPunch);
    DDX_Check(pDX, IDC_KB_UNDERWATER, m_bUnderwater);
    DDX_Check(pDX, IDC_KB_DOUBLE, m_bDoubleKnockback);
}

bool CKnockBackDlg::OnDialogCommand(int id, int code) {
    using Entry = CommandMapEntry<CKnockBackDlg>;
    static constexpr std::array kMessageMap{
        Entry{IDC_KB_IN_AIR, BN_CLICKED, &CKnockBackDlg::OnKbInAir},
        Entry{IDC_KB_UNDERWATER, BN_CLICKED, &CKnockBackDlg::OnKbUnderwater},
    };
    return DispatchCommand<CKnockBackDlg>(*this, kMessageMap, id, code);
}

bool CKnockBackDlg::OnInitDialog() {
    // The base call has to come first, because the tests below read the boxes and not the fields.
    CDialog::OnInitDialog();
    // The stored options are shown now; grey what they exclude.
    if (IsDlgButtonChecked(IDC_KB_IN_AIR)) {
        GetDlgItem(IDC_KB_UNDERWATER).EnableWindow(false);
        GetDlgItem(IDC_KB_CLINGING).EnableWindow(false);
    }
    if (IsDlgButtonChecked(IDC_KB_UNDERWATER)) {
        // Clinging stays enabled here, since it can be combined with being underwater.
        GetDlgItem(IDC_KB_IN_AIR).EnableWindow(false);
    }
    return true;
}

// Runs after the box has toggled itself.
void CKnockBackDlg::OnKbInAir() {
    if (IsDlgButtonChecked(IDC_KB_IN_AIR)) {
        GetDlgItem(IDC_KB_UNDERWATER).EnableWindow(false);
        GetDlgItem(IDC_KB_CLINGING).EnableWindow(false);
        // Greying does not remove a tick, so the excluded boxes are cleared too; otherwise OK
        // would store them and they would still change the number of knockback dice.
        CheckDlgButton(IDC_KB_CLINGING, 0);
        CheckDlgButton(IDC_KB_UNDERWATER, 0);
    } else {
        // Unticking only enables the boxes again; ticks cleared earlier do not come back.
        GetDlgItem(IDC_KB_UNDERWATER).EnableWindow(true);
        GetDlgItem(IDC_KB_CLINGING).EnableWindow(true);
    }
}

void CKnockBackDlg::OnKbUnderwater() {
    if (IsDlgButtonChecked(IDC_KB_UNDERWATER)) {
        GetDlgItem(IDC_KB_IN_AIR).EnableWindow(false);
        CheckDlgButton(IDC_KB_IN_AIR, 0);
    } else {
        GetDlgItem(IDC_KB_IN_AIR).EnableWindow(true);
    }
}

void CKnockBackDlg::OnOK() {
    // The fields must hold the boxes' final state before the dialog closes, because the caller
    // copies them once DoModal returns IDOK.
    UpdateData(true);
    CDialog::OnOK();
}
