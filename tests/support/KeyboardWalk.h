#pragma once

// A walk over a form by the keyboard alone, on the in-memory form or on the window alike: what a
// user who has no mouse can reach and change.

#include "resources/Templates.h"
#include "sheet/DialogNavigation.h"
#include "sheet/FormModel.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

// The virtual key and modifiers of a key of the dialog manager, as the in-memory form takes it.
inline std::pair<int, std::uint8_t> VirtualKeyOf(NavigationKey key) {
    switch (key) {
        case NavigationKey::Tab:
            return {formkey::Tab, keymod::None};
        case NavigationKey::BackTab:
            return {formkey::Tab, keymod::Shift};
        case NavigationKey::Left:
            return {formkey::Left, keymod::None};
        case NavigationKey::Right:
            return {formkey::Right, keymod::None};
        case NavigationKey::Up:
            return {formkey::Up, keymod::None};
        case NavigationKey::Down:
            return {formkey::Down, keymod::None};
    }
    return {0, keymod::None};
}

// What the walk does to a form and reads of it, by control number.
struct KeyboardDriver {
    std::function<void(NavigationKey)> press;
    std::function<void()> space;
    std::function<int()> focus;  // 0 when no control of the form has it
    std::function<bool(int)> checked;
};

struct KeyboardWalk {
    std::set<int> reached;          // every control the focus was on
    std::set<int> flippedBySpace;   // check boxes that Space flipped and flipped back
    std::set<int> checkedByArrows;  // radio buttons checked as an arrow key landed on them
};

// From the control with the focus, Tab round the tab stops; then each group met on the way is
// entered by Tab and walked round with Down until the focus comes back or stays (a control that
// keeps the arrows), entered again and walked round the other way with Up. Each check box met
// is flipped with Space and flipped back.
inline KeyboardWalk WalkByKeyboard(const DialogTemplate& dialogTemplate,
                                   const KeyboardDriver& driver) {
    const FormModel groups(dialogTemplate);  // for the template's groups only
    const std::size_t count = groups.ControlCount();
    const auto groupOf = [&](int id) {
        const std::size_t index = groups.IndexOf(id);
        return index == FormModel::npos ? FormModel::npos : groups.GroupFirst(index);
    };
    KeyboardWalk walk;
    const auto visit = [&](int id) {
        if (id == 0 || !walk.reached.insert(id).second) {
            return;
        }
        if (groups.FindControl(id)->kind == ControlKind::CheckBox) {
            const bool before = driver.checked(id);
            driver.space();
            const bool flipped = driver.checked(id) != before;
            driver.space();
            if (flipped && driver.checked(id) == before) {
                walk.flippedBySpace.insert(id);
            }
        }
    };

    const int first = driver.focus();
    visit(first);
    std::vector<std::size_t> order;
    int at = first;
    for (std::size_t n = 0; n < count; ++n) {
        if (const std::size_t group = groupOf(at);
            group != FormModel::npos &&
            std::find(order.begin(), order.end(), group) == order.end()) {
            order.push_back(group);
        }
        driver.press(NavigationKey::Tab);
        at = driver.focus();
        visit(at);
        if (at == first) {
            break;
        }
    }

    for (const std::size_t group : order) {
        for (const NavigationKey arrow : {NavigationKey::Down, NavigationKey::Up}) {
            for (std::size_t n = 0; n < count; ++n) {
                driver.press(NavigationKey::Tab);
                if (groupOf(driver.focus()) == group) {
                    break;
                }
            }
            const int start = driver.focus();
            int last = start;
            for (std::size_t n = 0; n < count; ++n) {
                driver.press(arrow);
                const int now = driver.focus();
                if (now == last) {
                    break;
                }
                visit(now);
                if (groups.FindControl(now)->kind == ControlKind::RadioButton &&
                    driver.checked(now)) {
                    walk.checkedByArrows.insert(now);
                }
                if (now == start) {
                    break;
                }
                last = now;
            }
        }
    }
    return walk;
}
