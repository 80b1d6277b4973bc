/*
 * Works out where a key press moves the focus, reading the form model but never changing it.
 * NavigationKeyFor turns a raw key into a NavigationKey, and Step sends Tab keys to NextTabItem
 * and arrows to NextGroupItem. Both searches pass over controls that fail CanFocus. The caller
 * applies the returned step, including its click.
 */
#include "sheet/DialogNavigation.h"

#include "resources/Templates.h"

#include <utility>

std::optional<NavigationKey> NavigationKeyFor(int virtualKey, std::uint8_t modifiers) {
    if (virtualKey == formkey::Tab) {
        if (modifiers == keymod::None) {
            return NavigationKey::Tab;
        }
        if (modifiers == keymod::Shift) {
            return NavigationKey::BackTab;
        }
        return std::nullopt;
    }
    // Tab has returned by now, so this turns away arrows held with any modifier, Shift included.
    if (modifiers != keymod::None) {
        return std::nullopt;
    }
    switch (virtualKey) {
        case formkey::Left:
            return NavigationKey::Left;
        case formkey::Right:
            return NavigationKey::Right;
        case formkey::Up:
            return NavigationKey::Up;
        case formkey::Down:
            return NavigationKey::Down;
        default:
            return std::nullopt;
    }
}

DialogNavigation::DialogNavigation(const FormModel& model, ShownFn shown)
    : m_model(model), m_shown(std::move(shown)) {}

bool DialogNavigation::WantsArrows(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::ListBox;
}

bool DialogNavigation::CanFocus(std::size_t index) const {
    // The bounds test comes first, so npos or a stale index gives false without reaching the
    // model.
    return index < m_model.ControlCount() && TakesFocus(m_model.ControlAt(index).kind) &&
           m_model.IsEnabledAt(index) && (!m_shown || m_shown(index));
}

// A checked button wins at once wherever it stands; the other two candidates are only remembered
// during the walk. A checked button that cannot take the focus is skipped, so the group stays
// reachable through another one.
std::size_t DialogNavigation::RadioGroupStop(std::size_t index) const {
    const std::size_t first = m_model.GroupFirst(index);
    const std::size_t last = m_model.GroupLast(index);
    std::size_t templateStop = FormModel::npos;
    std::size_t firstButton = FormModel::npos;
    for (std::size_t i = first; i < last; ++i) {
        const ControlTemplate& control = m_model.ControlAt(i);
        if (control.kind != ControlKind::RadioButton || !CanFocus(i)) {
            continue;
        }
        if (m_model.Checked(control.id) != 0) {
            return i;
        }
        if (templateStop == FormModel::npos && (control.styles & style::TabStop)) {
            templateStop = i;
        }
        if (firstButton == FormModel::npos) {
            firstButton = i;
        }
    }
    return templateStop != FormModel::npos ? templateStop : firstButton;
}

bool DialogNavigation::IsTabStop(std::size_t index) const {
    if (!CanFocus(index)) {
        return false;
    }
    const ControlTemplate& control = m_model.ControlAt(index);
    if (control.kind == ControlKind::RadioButton) {
        // Exactly one button of a group can pass, so Tab enters the group once however many
        // buttons carry the TabStop style.
        return RadioGroupStop(index) == index;
    }
    return (control.styles & style::TabStop) != 0;
}

std::size_t DialogNavigation::FirstTabStop() const {
    return NextTabItem(FormModel::npos, false);
}

bool DialogNavigation::SameRadioGroup(std::size_t a, std::size_t b) const {
    // Both must be radio buttons, since a group may also hold other kinds, and those remain tab
    // stops of their own.
    return m_model.ControlAt(a).kind == ControlKind::RadioButton &&
           m_model.ControlAt(b).kind == ControlKind::RadioButton &&
           m_model.GroupFirst(a) == m_model.GroupFirst(b);
}

std::size_t DialogNavigation::NextTabItem(std::size_t from, bool previous) const {
    const std::size_t count = m_model.ControlCount();
    if (count == 0) {
        return FormModel::npos;
    }
    const bool focused = from < count;
    // Without a focus the search runs over every control, from the first or from the last.
    const std::size_t start = focused ? from : (previous ? 0 : count - 1);
    for (std::size_t step = 1; step <= count; ++step) {
        // Adding count before subtracting keeps the unsigned index from wrapping. With 5 controls
        // and no focus, backward starts from 0 and first tries (0 + 5 - 1) % 5 = 4; forward starts
        // from 4 and first tries 0.
        const std::size_t i =
            previous ? (start + count - step % count) % count : (start + step) % count;
        if (focused && i == from) {
            break;
        }
        // Its own group is the tab stop the focus is on already.
        if (focused && SameRadioGroup(i, from)) {
            continue;
        }
        if (IsTabStop(i)) {
            return i;
        }
    }
    // With no other stop the focus stays where it is; npos comes back only when nothing had the
    // focus.
    return focused ? from : FormModel::npos;
}

// `from` must be a valid index, which Step checks beforehand. GroupLast is one past the group's
// end, so for a group at 3..6 the size is 4: Down from 6 gives 3 + (3 + 1) % 4 = 3, and Up from 3
// gives 3 + (0 + 4 - 1) % 4 = 6.
std::size_t DialogNavigation::NextGroupItem(std::size_t from, bool previous) const {
    const std::size_t first = m_model.GroupFirst(from);
    const std::size_t size = m_model.GroupLast(from) - first;
    const std::size_t place = from - first;
    for (std::size_t step = 1; step < size; ++step) {
        const std::size_t i =
            first + (previous ? (place + size - step) % size : (place + step) % size);
        if (CanFocus(i)) {
            return i;
        }
    }
    // Alone in its group: the focus stays.
    return from;
}

NavigationStep DialogNavigation::Step(std::size_t from, NavigationKey key) const {
    const bool focused = from < m_model.ControlCount();
    switch (key) {
        case NavigationKey::Tab:
        case NavigationKey::BackTab:
            // Any index past the controls is turned into npos, which NextTabItem takes as no
            // focus.
            return {NextTabItem(focused ? from : FormModel::npos, key == NavigationKey::BackTab),
                    false};
        case NavigationKey::Left:
        case NavigationKey::Right:
        case NavigationKey::Up:
        case NavigationKey::Down:
            break;
    }
    // The empty step carries npos, which tells the caller to leave the key to the focused control.
    if (!focused || WantsArrows(m_model.ControlAt(from).kind)) {
        return {};
    }
    const std::size_t next =
        NextGroupItem(from, key == NavigationKey::Left || key == NavigationKey::Up);
    const ControlTemplate& control = m_model.ControlAt(next);
    // This also holds when the search came back to `from`: an arrow on a lone unchecked radio
    // button clicks it.
    return {next, control.kind == ControlKind::RadioButton && m_model.Checked(control.id) == 0};
}
