/*
 * Runs a CDialog in a Qt window whose controls a QtForm makes. A click goes through the form to
 * the CDialog, and the form's after-command callback then closes the window if that ended the
 * dialog. The form is attached to the CDialog only while Run() is working.
 */
#include "shell/qt/ModalDialog.h"

#include "resources/Templates.h"
#include "sheet/Dialog.h"
#include "sheet/Resource.h"
#include "shell/qt/QtText.h"

ModalDialog::ModalDialog(const DialogTemplate& dialogTemplate, QWidget* owner,
                         const FormOutputs& outputs, CDialog& dialog)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      m_dialog(dialog) {
    setObjectName(ToQString(dialogTemplate.name));
    setWindowTitle(ToQString(dialogTemplate.caption));
    setModal(true);
    m_form = std::make_unique<QtForm>(dialogTemplate, *this, outputs);
    setFixedSize(m_form->PixelSize());
    m_form->SetTarget(&m_dialog);
    m_form->SetAfterCommand([this] { CloseIfEnded(); });
}

ModalDialog::~ModalDialog() {
    // The controls go before the dialog's window does, so that no focus move of the teardown
    // reaches the CDialog.
    m_form.reset();
}

int ModalDialog::Run() {
    m_dialog.Attach(m_form.get());
    if (m_dialog.OnInitDialog()) {
        m_form->FocusFirstTabStop();
    }
    // OnInitDialog may already have ended the dialog, and then no window is to open.
    if (!m_dialog.IsEnded()) {
        exec();
    }
    // The loop can stop without the CDialog having ended; Cancel is then its ending.
    if (!m_dialog.IsEnded()) {
        m_dialog.OnCancel();
    }
    m_dialog.Attach(nullptr);
    return m_dialog.Result();
}

// Replaces QDialog's immediate close: a CDialog that does not end on IDCANCEL keeps its window
// open.
void ModalDialog::reject() {
    if (!m_dialog.IsEnded()) {
        m_dialog.OnCmdMsg(IDCANCEL, BN_CLICKED);
    }
    CloseIfEnded();
}

void ModalDialog::CloseIfEnded() {
    // The flag limits done() to one call, though both the callback and reject() lead here.
    if (m_dialog.IsEnded() && !m_closing) {
        m_closing = true;
        done(m_dialog.Result());
    }
}
