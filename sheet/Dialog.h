#pragma once

#include "sheet/Wnd.h"

// A modal dialog on a template. DoModal hands it to the form of its owner (the parent, or the
// main window when it has none), whose front end runs the modal loop and feeds it commands.
class CDialog : public CWnd {
public:
    explicit CDialog(int templateId, CWnd* pParent = nullptr)
        : m_nTemplateId(templateId), m_pParentWnd(pParent) {}
    ~CDialog() override = default;

    int TemplateId() const { return m_nTemplateId; }

    // Returns IDOK or IDCANCEL.
    int DoModal();

    // The front end calls OnInitDialog once the dialog's form exists; TRUE puts the focus on the
    // first tab stop.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void EndDialog(int result);
    bool IsEnded() const { return m_bEnded; }
    int Result() const { return m_nResult; }

    // The derived class's own map first, then IDOK and IDCANCEL.
    bool OnCmdMsg(int id, int code) override;

protected:
    // The derived class's map; false when it has no handler.
    virtual bool OnDialogCommand(int /*id*/, int /*code*/) { return false; }

private:
    int m_nTemplateId;
    CWnd* m_pParentWnd;
    bool m_bEnded = false;
    int m_nResult = 0;
};
