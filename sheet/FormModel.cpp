/*
 * Holds the state of a form's controls in template order and applies the rules for text, checks,
 * rows and groups to it. The constructor builds two look-up tables from the template: control
 * number to position, and position to the start of its group. Calls that take a number go through
 * the first table and change nothing, or give an empty answer, when it has no entry; calls that
 * take a position use it unchecked. The template is kept by reference, so it must outlive the
 * model.
 */
#include "sheet/FormModel.h"

#include "resources/Templates.h"

#include <algorithm>
#include <cctype>

namespace {

// Rows returns a reference, so its answer for an unknown number has to be an object that outlives
// the call.
const std::vector<std::string> kNoRows;

// The sorted list's order: alphabetical, ignoring case.
bool RowLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The casts matter: tolower is undefined for a negative char other than EOF, which bytes
        // above 127 can be.
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

FormModel::FormModel(const DialogTemplate& dialogTemplate)
    : m_template(dialogTemplate), m_states(dialogTemplate.controls.size()) {
    const auto& controls = m_template.controls;
    int maxId = 0;
    // Controls ahead of the first one with the Group style form a group of their own, starting at
    // 0.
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
    // One slot for each number from 0 to the largest: ids 5 and 9 give ten slots, eight of them
    // npos.
    m_byId.assign(static_cast<std::size_t>(maxId) + 1, npos);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // A control numbered zero or below gets no entry and is reached by position alone. Where
        // two controls share a number, the later one is found.
        if (controls[i].id > 0) {
            m_byId[static_cast<std::size_t>(controls[i].id)] = i;
        }
    }
}

const ControlTemplate& FormModel::ControlAt(std::size_t index) const {
    return m_template.controls[index];
}

const ControlTemplate* FormModel::FindControl(int id) const {
    const std::size_t index = IndexOf(id);
    return index == npos ? nullptr : &m_template.controls[index];
}

std::size_t FormModel::GroupLast(std::size_t index) const {
    const std::size_t first = m_groupStart[index];
    std::size_t last = index + 1;
    // The result is one past the group's end: with group starts 0, 0, 2, 2, 2 and index 3, the
    // scan stops at 5.
    while (last < m_groupStart.size() && m_groupStart[last] == first) {
        ++last;
    }
    return last;
}

bool FormModel::IsCheckable(ControlKind kind) {
    return kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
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
    const std::size_t index = IndexOf(id);
    if (index == npos || !IsCheckable(m_template.controls[index].kind)) {
        return false;
    }
    // Kept to 0 or 1, because AutoCheck flips a check box by toggling that one bit.
    m_states[index].checked = state != 0 ? 1 : 0;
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

std::size_t FormModel::ListIndex(int id) const {
    const std::size_t index = IndexOf(id);
    return index != npos && m_template.controls[index].kind == ControlKind::ListBox ? index : npos;
}

bool FormModel::ClearRows(int id) {
    const std::size_t list = ListIndex(id);
    if (list == npos) {
        return false;
    }
    m_states[list].rows.clear();
    return true;
}

std::optional<std::size_t> FormModel::AddRow(int id, std::string_view row) {
    const std::size_t list = ListIndex(id);
    if (list == npos) {
        return std::nullopt;
    }
    std::vector<std::string>* rows = &m_states[list].rows;
    if (!(m_template.controls[list].styles & style::Sorted)) {
        rows->emplace_back(row);
        return rows->size() - 1;
    }
    // The binary search needs the rows already in RowLess order. With "Apple" and "pear" present,
    // "APPLE" lands at 1, after its equal.
    const auto at = std::upper_bound(
        rows->begin(), rows->end(), row,
        [](std::string_view value, const std::string& element) { return RowLess(value, element); });
    // Taken before the insertion, which may reallocate the rows and leave the iterator invalid.
    const auto index = static_cast<std::size_t>(at - rows->begin());
    rows->emplace(at, row);
    return index;
}

std::optional<std::size_t> FormModel::InsertRow(int id, int index, std::string_view row) {
    const std::size_t list = ListIndex(id);
    if (list == npos) {
        return std::nullopt;
    }
    std::vector<std::string>* rows = &m_states[list].rows;
    // The sign is tested first, since a negative index would turn into a huge unsigned one. An
    // index equal to the size is allowed and appends.
    if (index >= 0 && static_cast<std::size_t>(index) > rows->size()) {
        return std::nullopt;
    }
    if (index < 0) {
        rows->emplace_back(row);
        return rows->size() - 1;
    }
    rows->emplace(rows->begin() + index, row);
    return static_cast<std::size_t>(index);
}

void FormModel::AutoCheck(std::size_t index) {
    const ControlTemplate& control = m_template.controls[index];
    if (control.kind == ControlKind::CheckBox) {
        m_states[index].checked ^= 1;
    } else if (control.kind == ControlKind::RadioButton) {
        // The loop sets the clicked button and clears the others in one pass; check boxes,
        // captions and other kinds inside the group are passed over.
        for (std::size_t i = GroupFirst(index); i < GroupLast(index); ++i) {
            if (m_template.controls[i].kind == ControlKind::RadioButton) {
                m_states[i].checked = i == index ? 1 : 0;
            }
        }
    }
}
