#include "sheet/FormModel.h"

#include "resources/Templates.h"

#include <algorithm>
#include <cctype>

namespace {

const std::vector<std::string> kNoRows;

// The sorted list's order: alphabetical, ignoring case.
bool RowLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

FormModel::FormModel(const DialogTemplate& dialogTemplate)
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
}

const ControlTemplate& FormModel::ControlAt(std::size_t index) const {
    return m_template.controls[index];
}

std::size_t FormModel::IndexOf(int id) const {
    if (id <= 0 || static_cast<std::size_t>(id) >= m_byId.size()) {
        return npos;
    }
    return m_byId[static_cast<std::size_t>(id)];
}

const ControlTemplate* FormModel::FindControl(int id) const {
    const std::size_t index = IndexOf(id);
    return index == npos ? nullptr : &m_template.controls[index];
}

std::size_t FormModel::GroupLast(std::size_t index) const {
    const std::size_t first = m_groupStart[index];
    std::size_t last = index + 1;
    while (last < m_groupStart.size() && m_groupStart[last] == first) {
        ++last;
    }
    return last;
}

bool FormModel::IsCheckable(ControlKind kind) {
    return kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
}

FormModel::ControlState* FormModel::State(int id) {
    const std::size_t index = IndexOf(id);
    return index == npos ? nullptr : &m_states[index];
}

const FormModel::ControlState* FormModel::State(int id) const {
    const std::size_t index = IndexOf(id);
    return index == npos ? nullptr : &m_states[index];
}

std::string FormModel::Text(int id) const {
    const ControlState* state = State(id);
    return state ? state->text : std::string();
}

void FormModel::SetText(int id, std::string_view text) {
    if (ControlState* state = State(id)) {
        state->text.assign(text);
    }
}

int FormModel::Checked(int id) const {
    const ControlState* state = State(id);
    return state ? state->checked : 0;
}

bool FormModel::SetChecked(int id, int state) {
    const ControlTemplate* control = FindControl(id);
    if (!control || !IsCheckable(control->kind)) {
        return false;
    }
    State(id)->checked = state != 0 ? 1 : 0;
    return true;
}

bool FormModel::IsEnabled(int id) const {
    const ControlState* state = State(id);
    return state && state->enabled;
}

void FormModel::SetEnabled(int id, bool enable) {
    if (ControlState* state = State(id)) {
        state->enabled = enable;
    }
}

const std::vector<std::string>& FormModel::Rows(int id) const {
    const ControlState* state = State(id);
    return state ? state->rows : kNoRows;
}

std::vector<std::string>* FormModel::ListRows(int id) {
    const ControlTemplate* control = FindControl(id);
    if (!control || control->kind != ControlKind::ListBox) {
        return nullptr;
    }
    return &State(id)->rows;
}

bool FormModel::ClearRows(int id) {
    std::vector<std::string>* rows = ListRows(id);
    if (!rows) {
        return false;
    }
    rows->clear();
    return true;
}

std::optional<std::size_t> FormModel::AddRow(int id, std::string_view row) {
    std::vector<std::string>* rows = ListRows(id);
    if (!rows) {
        return std::nullopt;
    }
    auto at = rows->end();
    if (FindControl(id)->styles & style::Sorted) {
        at = std::upper_bound(rows->begin(), rows->end(), row,
                              [](std::string_view value, const std::string& element) {
                                  return RowLess(value, element);
                              });
    }
    const auto index = static_cast<std::size_t>(at - rows->begin());
    rows->emplace(at, row);
    return index;
}

std::optional<std::size_t> FormModel::InsertRow(int id, int index, std::string_view row) {
    std::vector<std::string>* rows = ListRows(id);
    if (!rows || (index >= 0 && static_cast<std::size_t>(index) > rows->size())) {
        return std::nullopt;
    }
    const std::size_t at = index < 0 ? rows->size() : static_cast<std::size_t>(index);
    rows->emplace(rows->begin() + static_cast<std::ptrdiff_t>(at), row);
    return at;
}

void FormModel::AutoCheck(std::size_t index) {
    const ControlTemplate& control = m_template.controls[index];
    if (control.kind == ControlKind::CheckBox) {
        m_states[index].checked ^= 1;
    } else if (control.kind == ControlKind::RadioButton) {
        for (std::size_t i = GroupFirst(index); i < GroupLast(index); ++i) {
            if (m_template.controls[i].kind == ControlKind::RadioButton) {
                m_states[i].checked = i == index ? 1 : 0;
            }
        }
    }
}
