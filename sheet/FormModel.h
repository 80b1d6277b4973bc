#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ControlKind : std::uint8_t;
struct ControlTemplate;
struct DialogTemplate;

// What a form's controls hold and the platform's rules for them, whatever draws them: the look-up
// by number, the groups of the template, the automatic radio buttons, the sorted list and which
// controls can be checked. The in-memory form is this model; the window's form keeps one and
// shows it on its widgets. A number the form does not have is ignored.
class FormModel {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit FormModel(const DialogTemplate& dialogTemplate);

    const DialogTemplate& Template() const { return m_template; }
    std::size_t ControlCount() const { return m_states.size(); }
    const ControlTemplate& ControlAt(std::size_t index) const;
    // The control's place in template order; npos when the form has no such number.
    std::size_t IndexOf(int id) const {
        return id > 0 && static_cast<std::size_t>(id) < m_byId.size()
                   ? m_byId[static_cast<std::size_t>(id)]
                   : npos;
    }
    const ControlTemplate* FindControl(int id) const;
    // The controls of the group that `index` belongs to: [first, last).
    std::size_t GroupFirst(std::size_t index) const { return m_groupStart[index]; }
    std::size_t GroupLast(std::size_t index) const;

    // Check boxes and radio buttons; nothing else has a check state.
    static bool IsCheckable(ControlKind kind);

    // Captions and edit texts, blanks included.
    std::string Text(int id) const;
    void SetText(int id, std::string_view text);
    int Checked(int id) const;
    // False when the control cannot be checked (its state is left alone).
    bool SetChecked(int id, int state);
    bool IsEnabled(int id) const;
    bool IsEnabledAt(std::size_t index) const { return m_states[index].enabled; }
    void SetEnabled(int id, bool enable);

    // The list's rows in shown order; none for anything but a list.
    const std::vector<std::string>& Rows(int id) const;
    // Each returns the row's place in the list, nullopt when nothing was added (no list, or an
    // index past the end). A sorted list puts a row after those equal to it, ignoring case.
    bool ClearRows(int id);
    std::optional<std::size_t> AddRow(int id, std::string_view row);
    std::optional<std::size_t> InsertRow(int id, int index, std::string_view row);

    // A click on an automatic button: a check box flips; a radio button checks itself and
    // clears the other radio buttons of its own group, and stays checked when clicked again.
    void AutoCheck(std::size_t index);

private:
    struct ControlState {
        std::string text;
        int checked = 0;
        bool enabled = true;
        std::vector<std::string> rows;
    };

    ControlState* State(int id) {
        const std::size_t index = IndexOf(id);
        return index == npos ? nullptr : &m_states[index];
    }
    const ControlState* State(int id) const {
        const std::size_t index = IndexOf(id);
        return index == npos ? nullptr : &m_states[index];
    }
    // The list's index, or npos when `id` is no list.
    std::size_t ListIndex(int id) const;

    const DialogTemplate& m_template;
    std::vector<ControlState> m_states;
    std::vector<std::size_t> m_groupStart;  // per control: index of its group's first control
    std::vector<std::size_t> m_byId;        // id -> index, npos where there is none
};
