/*
 * Passes clicks and commands straight to the form and frame, and lends a dialog's form to a
 * callback during one click.
 */
#include "shell/qt/attacks/QtHand.h"

#include "shell/MainFrame.h"
#include "shell/qt/QtForm.h"

namespace {

class QtDialogHand final : public DialogHand {
public:
    explicit QtDialogHand(QtForm& form) : m_form(form) {}
    bool IsChecked(int id) const override { return m_form.IsDlgButtonChecked(id) != 0; }
    void Click(int id) override { m_form.Click(id); }

private:
    QtForm& m_form;
};

}  // namespace

bool QtHand::Click(int id) {
    return m_form.Click(id);
}

void QtHand::Command(int id) {
    m_frame.OnCmdMsg(id);
}

bool QtHand::ClickIntoDialog(int id, const std::function<void(DialogHand&)>& inDialog) {
    // Set before the click, as the dialog opens within it; capturing inDialog by reference holds
    // because the callback is cleared before returning.
    m_form.WhenNextDialogOpens([&inDialog](QtForm& dialogForm) {
        // Lives only for this call, so inDialog must not keep the reference.
        QtDialogHand hand(dialogForm);
        inDialog(hand);
    });
    const bool clicked = m_form.Click(id);
    // A click that opened nothing leaves nothing waiting for the next dialog.
    m_form.WhenNextDialogOpens({});
    // The click's own result, which does not tell whether inDialog ran.
    return clicked;
}
