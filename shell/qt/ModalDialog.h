#pragma once

#include "shell/qt/QtForm.h"

#include <QDialog>

#include <memory>

class CDialog;
struct DialogTemplate;

// The window of a modal CDialog: its template's controls on a fixed-size dialog frame. Clicks
// go to the CDialog; the window closes as soon as the CDialog has ended. Esc and the close box
// are its Cancel.
class ModalDialog final : public QDialog {
public:
    ModalDialog(const DialogTemplate& dialogTemplate, QWidget* owner, const FormOutputs& outputs,
                CDialog& dialog);
    ~ModalDialog() override;

    // OnInitDialog, the modal loop, and the code the dialog ended with.
    int Run();

    QtForm& Form() { return *m_form; }

    void reject() override;

private:
    void CloseIfEnded();

    CDialog& m_dialog;
    std::unique_ptr<QtForm> m_form;
    bool m_closing = false;
};
