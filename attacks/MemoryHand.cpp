/*
 * Plays the user on the in-memory sheet: clicks go to its form and commands to its frame. The hand
 * is also the form's modal host, so a dialog opened by a click comes back to RunModalLoop while
 * that click is still running.
 */
#include "attacks/MemoryHand.h"

#include "shell/MainFrame.h"
#include "shell/MemorySheet.h"

namespace {

class MemoryDialogHand final : public DialogHand {
public:
    explicit MemoryDialogHand(MemoryForm& form) : m_form(form) {}
    bool IsChecked(int id) const override { return m_form.IsDlgButtonChecked(id) != 0; }
    void Click(int id) override { m_form.Click(id); }

private:
    MemoryForm& m_form;
};

}  // namespace

MemoryHand::MemoryHand(MemorySheet& sheet, ModalHost* others) : m_sheet(sheet), m_others(others) {
    // The form now calls back into this object, so the hand must live as long as the form may open
    // a dialog.
    m_sheet.Form().SetModalHost(this);
}

bool MemoryHand::Click(int id) {
    MemoryForm& form = m_sheet.Form();
    // A control that is disabled or cannot take the focus is not clicked, and the caller gets
    // false.
    if (!form.IsEnabled(id) || !form.MoveFocus(id)) {
        return false;
    }
    form.Click(id);
    return true;
}

void MemoryHand::Command(int id) {
    m_sheet.Frame().OnCmdMsg(id);
}

bool MemoryHand::ClickIntoDialog(int id, const std::function<void(DialogHand&)>& inDialog) {
    m_inDialog = &inDialog;
    const bool clicked = Click(id);
    // Cleared in case no dialog opened, as the pointer is to the caller's function and must not
    // outlast this call. The result tells only whether the click was made.
    m_inDialog = nullptr;
    return clicked;
}

void MemoryHand::RunModalLoop(CDialog& dialog, MemoryForm& dialogForm) {
    if (m_inDialog != nullptr) {
        const std::function<void(DialogHand&)>& act = *m_inDialog;
        // Cleared before the actions run, so a further dialog they open goes to `m_others` and
        // does not get the same actions again.
        m_inDialog = nullptr;
        MemoryDialogHand hand(dialogForm);
        act(hand);
        return;
    }
    if (m_others != nullptr) {
        m_others->RunModalLoop(dialog, dialogForm);
    }
}
