#include "sheet/MemoryForm.h"

#include "resources/Templates.h"
#include "sheet/Dialog.h"
#include "sheet/Resource.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::size_t npos = static_cast<std::size_t>(-1);

const std::vector<std::string> kNoRows;

// Case-insensitive order of the sorted list.
bool RowLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

MemoryForm::MemoryForm(const DialogTemplate& dialogTemplate)
    : m_template(dialogTemplate), m_states(dialogTemplate.controls.size()) {
    const auto& controls = m_template.controls;
    int maxId = 0;
    std::size_t groupStart = 0;
    m_groupStart.resize(controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        m_states[i].text = std::string(controls[i].caption);
        if (controls[i].styles & style::Group) {
            groupStart = i;
        }
        m_groupStart[i] = groupStart;
        maxId = std::max(maxId, controls[i].id);
    }
    m_byId.assign(static_cast<std::size_t>(maxId) + 1, npos);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].id > 0) {
            m_byId[static_cast<std::size_t>(controls[i].id)] = i;
        }
    }
    FocusFirstTabStop();
}

std::size_t MemoryForm::IndexOf(int id) const {
    if (id <= 0 || static_cast<std::size_t>(id) >= m_byId.size()) {
        return npos;
    }
    return m_byId[static_cast<std::size_t>(id)];
}

const ControlTemplate* MemoryForm::FindControl(int id) const {
    const std::size_t index = IndexOf(id);
    return index == npos ? nullptr : &m_template.controls[index];
}

MemoryForm::ControlState* MemoryForm::State(int id) {
    const std::size_t index = IndexOf(id);
    return index == npos ? nullptr : &m_states[index];
}

const MemoryForm::ControlState* MemoryForm::State(int id) const {
    const std::size_t index = IndexOf(id);
    return index == npos ? nullptr : &m_states[index];
}

bool MemoryForm::TakesFocus(const ControlTemplate& control) {
    return ::TakesFocus(control.kind);
}

void MemoryForm::FocusFirstTabStop() {
    for (std::size_t i = 0; i < m_template.controls.size(); ++i) {
        const ControlTemplate& control = m_template.controls[i];
        if ((control.styles & style::TabStop) && m_states[i].enabled && TakesFocus(control)) {
            m_focus = control.id;
            return;
        }
    }
}

// ---- The form operations --------------------------------------------------------------------

void MemoryForm::SetDlgItemText(int id, std::string_view text) {
    if (ControlState* state = State(id)) {
        state->text.assign(text);
    }
}

std::string MemoryForm::GetDlgItemText(int id) const {
    const ControlState* state = State(id);
    return state ? state->text : std::string();
}

int MemoryForm::IsDlgButtonChecked(int id) const {
    const ControlState* state = State(id);
    return state ? state->checked : 0;
}

void MemoryForm::CheckDlgButton(int id, int state) {
    const ControlTemplate* control = FindControl(id);
    if (control &&
        (control->kind == ControlKind::CheckBox || control->kind == ControlKind::RadioButton)) {
        State(id)->checked = state != 0 ? 1 : 0;
    }
}

void MemoryForm::EnableWindow(int id, bool enable) {
    ControlState* state = State(id);
    if (!state) {
        return;
    }
    state->enabled = enable;
    // A control that cannot take the focus cannot keep it either.
    if (!enable && m_focus == id) {
        m_focus = 0;
    }
}

bool MemoryForm::IsEnabled(int id) const {
    const ControlState* state = State(id);
    return state && state->enabled;
}

const std::vector<std::string>& MemoryForm::Rows(int id) const {
    const ControlState* state = State(id);
    return state ? state->rows : kNoRows;
}

void MemoryForm::ResetContent(int id) {
    if (ControlState* state = State(id)) {
        state->rows.clear();
    }
}

void MemoryForm::AddString(int id, std::string_view row) {
    const ControlTemplate* control = FindControl(id);
    if (!control || control->kind != ControlKind::ListBox) {
        return;
    }
    auto& rows = State(id)->rows;
    if (control->styles & style::Sorted) {
        const auto at = std::upper_bound(rows.begin(), rows.end(), row,
                                         [](std::string_view value, const std::string& element) {
                                             return RowLess(value, element);
                                         });
        rows.emplace(at, row);
    } else {
        rows.emplace_back(row);
    }
}

void MemoryForm::InsertString(int id, int index, std::string_view row) {
    const ControlTemplate* control = FindControl(id);
    if (!control || control->kind != ControlKind::ListBox) {
        return;
    }
    auto& rows = State(id)->rows;
    if (index < 0) {
        rows.emplace_back(row);
    } else if (static_cast<std::size_t>(index) <= rows.size()) {
        rows.emplace(rows.begin() + index, row);
    }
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
    dialog.Attach(&dialogForm);
    if (dialog.OnInitDialog()) {
        dialogForm.FocusFirstTabStop();
    }
    if (m_pModalHost && !dialog.IsEnded()) {
        m_pModalHost->RunModalLoop(dialog, dialogForm);
    }
    if (!dialog.IsEnded()) {
        dialog.OnCancel();
    }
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
    const int previous = m_focus;
    m_focus = id;
    m_selectedAll = 0;
    const ControlTemplate* left = FindControl(previous);
    if (left && left->kind == ControlKind::Edit && m_exchangeDepth == 0 && m_pTarget) {
        m_pTarget->OnCmdMsg(previous, EN_KILLFOCUS);
    }
    // A refused exchange ends the move even when it sent the focus back to this very edit.
    return m_focus == id && m_selectedAll == 0;
}

void MemoryForm::AutoCheck(std::size_t index) {
    const ControlTemplate& control = m_template.controls[index];
    if (control.kind == ControlKind::CheckBox) {
        m_states[index].checked ^= 1;
    } else if (control.kind == ControlKind::RadioButton) {
        const std::size_t group = m_groupStart[index];
        for (std::size_t i = group; i < m_states.size() && m_groupStart[i] == group; ++i) {
            if (m_template.controls[i].kind == ControlKind::RadioButton) {
                m_states[i].checked = i == index ? 1 : 0;
            }
        }
    }
}

void MemoryForm::Click(int id) {
    const std::size_t index = IndexOf(id);
    if (index == npos || !m_states[index].enabled || !TakesFocus(m_template.controls[index])) {
        return;
    }
    if (!MoveFocus(id)) {
        return;
    }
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
    if (control->styles & style::ReadOnly) {
        return PasteResult::ReadOnly;
    }
    if (!IsEnabled(id)) {
        return PasteResult::Disabled;
    }
    if (!MoveFocus(id)) {
        return PasteResult::FocusRefused;
    }
    State(id)->text.assign(text);
    m_selectedAll = 0;
    return PasteResult::Pasted;
}
