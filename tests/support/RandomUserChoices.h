#pragma once

#include "resources/Templates.h"
#include "sheet/Resource.h"

#include <vector>

// What a random user of the form picks from: every button, check box and radio button of the
// form, and every command of the main menu but Exit.
inline std::vector<int> FormClickables() {
    std::vector<int> clickables;
    for (const ControlTemplate& control : TarvexFormTemplate().controls) {
        if (control.kind == ControlKind::PushButton || control.kind == ControlKind::CheckBox ||
            control.kind == ControlKind::RadioButton) {
            clickables.push_back(control.id);
        }
    }
    return clickables;
}

inline std::vector<int> MenuCommandsButExit() {
    std::vector<int> commands;
    for (int command : MainMenuCommands()) {
        if (command != ID_APP_EXIT) {
            commands.push_back(command);
        }
    }
    return commands;
}
