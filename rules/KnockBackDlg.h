#pragma once

#include "sheet/Dialog.h"

#include <cstdint>

// The "Knock Back Options" dialog: six flags that the view copies in before it runs and back out
// when it closes with OK. "Target in Air" excludes "Target has Clinging" and "Target is
// Underwater".
class CKnockBackDlg : public CDialog {
public:
    explicit CKnockBackDlg(CWnd* pParent = nullptr);
    ~CKnockBackDlg() override = default;

    std::int32_t m_bInAir;
    std::int32_t m_bClinging;
    std::int32_t m_bMartialArts;
    std::int32_t m_bRolledWithPunch;
    std::int32_t m_bUnderwater;
    std::int32_t m_bDoubleKnockback;

    bool OnInitDialog() override;
    void OnOK() override;

    void OnKbInAir();
    void OnKbUnderwater();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnDialogCommand(int id, int code) override;
};
