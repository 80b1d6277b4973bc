#pragma once

#include "sheet/Form.h"

#include <cstdint>
#include <string_view>

class CDataExchange;

// A window that owns a form: the view or a dialog. It gives its derived classes the form
// operations by their usual names and runs the field exchange.
class CWnd : public CommandTarget {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    void Attach(CForm* form) { m_pForm = form; }
    CForm* GetForm() const { return m_pForm; }

    bool OnCmdMsg(int id, int code) override;

    void SetDlgItemText(int id, std::string_view text) { m_pForm->SetDlgItemText(id, text); }
    std::string GetDlgItemText(int id) const { return m_pForm->GetDlgItemText(id); }
    void SetDlgItemInt(int id, std::int32_t value, bool isSigned = false) {
        m_pForm->SetDlgItemInt(id, value, isSigned);
    }
    int IsDlgButtonChecked(int id) const { return m_pForm->IsDlgButtonChecked(id); }
    void CheckDlgButton(int id, int state) { m_pForm->CheckDlgButton(id, state); }
    void CheckRadioButton(int first, int last, int check) {
        m_pForm->CheckRadioButton(first, last, check);
    }

    // GetDlgItem(id)->EnableWindow(flag), the platform's two-step enabling.
    class DlgItem {
    public:
        DlgItem(CForm& form, int id) : m_form(form), m_id(id) {}
        void EnableWindow(bool enable) { m_form.EnableWindow(m_id, enable); }

    private:
        CForm& m_form;
        int m_id;
    };
    DlgItem GetDlgItem(int id) { return DlgItem(*m_pForm, id); }

    void ResetContent(int id) { m_pForm->ResetContent(id); }
    void AddString(int id, std::string_view row) { m_pForm->AddString(id, row); }
    void InsertString(int id, int index, std::string_view row) {
        m_pForm->InsertString(id, index, row);
    }

    void MessageBox(std::string_view text, std::string_view caption, MessageIcon icon) {
        m_pForm->MessageBox(text, caption, icon);
    }
    void PlaySound(std::string_view fileName) { m_pForm->PlaySound(fileName); }

    // Field exchange: 0 writes the fields into the form, 1 reads and validates them. False when
    // a field was refused.
    bool UpdateData(bool bSaveAndValidate = true);

protected:
    ~CWnd() override = default;
    virtual void DoDataExchange(CDataExchange* /*pDX*/) {}

private:
    CForm* m_pForm = nullptr;
};

// The window that owns dialogs created without a parent: the main window's view.
CWnd* AfxGetMainWnd();
void AfxSetMainWnd(CWnd* wnd);

// Makes `wnd` the main window while it lives, then puts back the one before: for a process that
// runs more than one application, as the window tests do with the window and its twin.
class MainWndScope {
public:
    explicit MainWndScope(CWnd* wnd) : m_previous(AfxGetMainWnd()) { AfxSetMainWnd(wnd); }
    ~MainWndScope() { AfxSetMainWnd(m_previous); }
    MainWndScope(const MainWndScope&) = delete;
    MainWndScope& operator=(const MainWndScope&) = delete;

private:
    CWnd* m_previous;
};
