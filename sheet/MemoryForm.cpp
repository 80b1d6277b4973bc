/*
 * Plays a dialog's window without a screen: form operations go to the FormModel base, while
 * clicks, pastes and keys become focus moves and commands to the target. User actions that move
 * the focus go through MoveFocus, which tells the target when an edit loses it. The target may
 * then run an exchange that refuses the field and calls GotoDlgCtrl, and MoveFocus reads the
 * refusal from m_focus and m_selectedAll. Both hold a control id, or 0 for none.
 */
#include "sheet/MemoryForm.h"

#include "resources/Templates.h"
#include "sheet/Dialog.h"
#include "sheet/DialogNavigation.h"
#include "sheet/Resource.h"

namespace {

bool IsButton(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::CheckBox ||
           kind == ControlKind::RadioButton;
}

}  // namespace

MemoryForm::MemoryForm(const DialogTemplate& dialogTemplate) : FormModel(dialogTemplate) {
    FocusFirstTabStop();
}

bool MemoryForm::TakesFocus(const ControlTemplate& control) {
    // The leading :: picks the free function that takes a kind; plain lookup would stop at this
    // member.
    return ::TakesFocus(control.kind);
}

void MemoryForm::FocusFirstTabStop() {
    const std::size_t first = DialogNavigation(*this).FirstTabStop();
    // Without a tab stop the focus stays as it was. Setting m_focus directly sends no
    // notification.
    if (first != npos) {
        m_focus = ControlAt(first).id;
    }
}

// ---- The form operations --------------------------------------------------------------------

void MemoryForm::SetDlgItemText(int id, std::string_view text) {
    SetText(id, text);
}

std::string MemoryForm::GetDlgItemText(int id) const {
    return Text(id);
}

int MemoryForm::IsDlgButtonChecked(int id) const {
    return Checked(id);
}

void MemoryForm::CheckDlgButton(int id, int state) {
    SetChecked(id, state);
}

void MemoryForm::EnableWindow(int id, bool enable) {
    if (!FindControl(id)) {
        return;
    }
    SetEnabled(id, enable);
    // A control that cannot take the focus cannot keep it either.
    if (!enable && m_focus == id) {
        // The focus is dropped, not passed on to another control, and the target is not told.
        m_focus = 0;
    }
}

void MemoryForm::ResetContent(int id) {
    ClearRows(id);
}

void MemoryForm::AddString(int id, std::string_view row) {
    AddRow(id, row);
}

void MemoryForm::InsertString(int id, int index, std::string_view row) {
    InsertRow(id, index, row);
}

void MemoryForm::MessageBox(std::string_view text, std::string_view caption, MessageIcon icon) {
    if (m_pEvents) {
        m_pEvents->OnMessage(text, caption, icon);
    }
}

void MemoryForm::PlaySound(std::string_view fileName) {
    if (m_pEvents) {
        m_pEvents->OnSound(fileName);
    }
}

void MemoryForm::GotoDlgCtrl(int id) {
    if (!FindControl(id)) {
        return;
    }
    // Runs inside the exchange, so the move sends no notification.
    m_focus = id;
    // A nonzero value here is also how MoveFocus learns that the exchange refused a field.
    m_selectedAll = id;
}

int MemoryForm::RunModal(CDialog& dialog) {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(dialog.TemplateId());
    if (!dialogTemplate) {
        return IDCANCEL;
    }
    MemoryForm dialogForm(*dialogTemplate);
    dialogForm.SetEvents(m_pEvents);
    dialogForm.SetTarget(&dialog);
    // The dialog reaches its controls through the attached form, so this must precede
    // OnInitDialog.
    dialog.Attach(&dialogForm);
    if (dialog.OnInitDialog()) {
        dialogForm.FocusFirstTabStop();
    }
    // OnInitDialog may already have ended the dialog, and then no loop runs.
    if (m_pModalHost && !dialog.IsEnded()) {
        m_pModalHost->RunModalLoop(dialog, dialogForm);
    }
    // A dialog still open, because there is no host or its loop returned early, is cancelled.
    if (!dialog.IsEnded()) {
        dialog.OnCancel();
    }
    // dialogForm dies with this call, so the dialog must not keep a pointer to it.
    dialog.Attach(nullptr);
    return dialog.Result();
}

// ---- What a user does -----------------------------------------------------------------------

bool MemoryForm::MoveFocus(int id) {
    const ControlTemplate* control = FindControl(id);
    if (!control || !TakesFocus(*control) || !IsEnabled(id)) {
        return false;
    }
    if (m_focus == id) {
        return true;
    }
    // The new state is stored before the notification so that a refusal can overwrite it. Moving
    // from edit 10 to button 20 stores 20 and 0; a refusal puts back 10 and 10, and the result is
    // false.
    const int previous = m_focus;
    m_focus = id;
    m_selectedAll = 0;
    const ControlTemplate* left = FindControl(previous);
    // Inside an exchange the depth is above zero, which keeps a focus move from starting another
    // exchange.
    if (left && left->kind == ControlKind::Edit && m_exchangeDepth == 0 && m_pTarget) {
        m_pTarget->OnCmdMsg(previous, EN_KILLFOCUS);
    }
    // A refused exchange ends the move even when it sent the focus back to this very edit.
    return m_focus == id && m_selectedAll == 0;
}

void MemoryForm::Click(int id) {
    const std::size_t index = IndexOf(id);
    if (index == npos || !IsEnabled(id) || !TakesFocus(ControlAt(index))) {
        return;
    }
    if (!MoveFocus(id)) {
        return;
    }
    // The button flips before the command goes out, so the target reads the new state.
    AutoCheck(index);
    if (m_pTarget) {
        m_pTarget->OnCmdMsg(id, BN_CLICKED);
    }
}

MemoryForm::PasteResult MemoryForm::Paste(int id, std::string_view text) {
    const ControlTemplate* control = FindControl(id);
    if (!control || control->kind != ControlKind::Edit) {
        return PasteResult::NotAnEdit;
    }
    // The refusals that need no focus change come first, so they leave the focus where it was.
    if (control->styles & style::ReadOnly) {
        return PasteResult::ReadOnly;
    }
    if (!IsEnabled(id)) {
        return PasteResult::Disabled;
    }
    if (!MoveFocus(id)) {
        return PasteResult::FocusRefused;
    }
    // Set after the move, so that an exchange run on leaving the previous edit cannot overwrite
    // the pasted text.
    SetText(id, text);
    m_selectedAll = 0;
    return PasteResult::Pasted;
}

bool MemoryForm::PressKey(int virtualKey, std::uint8_t modifiers) {
    const std::size_t focus = IndexOf(m_focus);
    if (virtualKey == formkey::Space && modifiers == keymod::None) {
        if (focus == npos || !IsButton(ControlAt(focus).kind)) {
            return false;
        }
        Click(m_focus);
        // The key counts as taken even when the click was cut short by a refused field.
        return true;
    }
    const std::optional<NavigationKey> key = NavigationKeyFor(virtualKey, modifiers);
    if (!key) {
        return false;
    }
    const NavigationStep step = DialogNavigation(*this).Step(focus, *key);
    if (step.focus == npos) {
        return false;
    }
    const ControlTemplate& target = ControlAt(step.focus);
    if (step.click) {
        Click(target.id);
    } else if (MoveFocus(target.id) && target.kind == ControlKind::Edit) {
        // Done after MoveFocus, which clears the selection. If the move was refused, the selection
        // of the refused edit stays.
        m_selectedAll = target.id;
    }
    return true;
}
