#pragma once

#include "sheet/FormModel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

enum class ControlKind : std::uint8_t;

// The keys the dialog manager moves the focus with.
enum class NavigationKey : std::uint8_t { Tab, BackTab, Left, Right, Up, Down };

// Virtual-key codes of the keys a form takes itself: the dialog manager's, and Space, which
// presses the focused button. None of them is a key of the keyboard table.
namespace formkey {
enum : int { Tab = 0x09, Space = 0x20, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28 };
}

// Tab and Shift+Tab, and the four arrows without Shift, Ctrl or Alt; nullopt for any other key.
std::optional<NavigationKey> NavigationKeyFor(int virtualKey, std::uint8_t modifiers);

// Where a key sends the focus.
struct NavigationStep {
    // FormModel::npos when the key is not the dialog manager's: the focused control keeps it.
    std::size_t focus = FormModel::npos;
    // An automatic radio button that an arrow key lands on unchecked: it is clicked there.
    bool click = false;
};

// The platform dialog manager's keyboard rules on a form's template and state, for every form
// whatever draws it:
// - Tab and Shift+Tab go to the next or previous tab stop in template order, round the end.
// - A group of radio buttons is one tab stop, on its checked button (on the template's tab stop,
//   else its first button, while none is checked), whether or not the template gives the group a
//   tab stop: the platform's buttons carry the tab stop along with the check, and a group the
//   template leaves without one could never be reached from the keyboard.
// - An arrow key goes to the next (Down, Right) or previous (Up, Left) control of the focused
//   control's group, round the group's ends, tab stop or not; an automatic radio button it lands
//   on unchecked is clicked. An edit and the list keep the arrows for themselves.
// - Controls that cannot take the focus, disabled ones and those the window hides are passed
//   over.
class DialogNavigation {
public:
    // Whether the window shows a control, by its index; without one every control is shown.
    using ShownFn = std::function<bool(std::size_t)>;

    explicit DialogNavigation(const FormModel& model, ShownFn shown = {});

    bool CanFocus(std::size_t index) const;
    bool IsTabStop(std::size_t index) const;
    // The control a dialog's focus starts on; npos when the form has no tab stop.
    std::size_t FirstTabStop() const;
    // The button a Tab into the radio group of `index` lands on; npos when none can take it.
    std::size_t RadioGroupStop(std::size_t index) const;

    // From npos (no control has the focus) Tab goes to the first tab stop, Shift+Tab to the last,
    // and the arrows go nowhere.
    NavigationStep Step(std::size_t from, NavigationKey key) const;

    // Controls that take the arrow keys for themselves.
    static bool WantsArrows(ControlKind kind);

private:
    std::size_t NextTabItem(std::size_t from, bool previous) const;
    std::size_t NextGroupItem(std::size_t from, bool previous) const;
    bool SameRadioGroup(std::size_t a, std::size_t b) const;

    const FormModel& m_model;
    ShownFn m_shown;
};
