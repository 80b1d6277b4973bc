#pragma once

#include "resources/Templates.h"
#include "sheet/Dialog.h"
#include "sheet/Form.h"
#include "sheet/MemoryForm.h"
#include "sheet/Resource.h"

#include <cstddef>

// A random user's answer to a dialog: each check box clicked or left, then OK, or Cancel once in
// four. `pick(count)` is a number below `count` from the session's own generator.
template <typename Pick>
void AnswerAtRandom(CDialog& dialog, MemoryForm& dialogForm, Pick&& pick) {
    for (const ControlTemplate& control : dialogForm.Template().controls) {
        if (control.kind == ControlKind::CheckBox && pick(std::size_t{2}) == 0) {
            dialogForm.Click(control.id);
        }
    }
    dialog.OnCmdMsg(pick(std::size_t{4}) == 0 ? IDCANCEL : IDOK, BN_CLICKED);
}
