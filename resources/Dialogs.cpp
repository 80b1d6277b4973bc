// The two modal dialogs: Knock Back Options and the About box ("MS Sans Serif" 8 pt).
#include "resources/Templates.h"

#include "sheet/Resource.h"

#include <array>

namespace {

using K = ControlKind;
using namespace style;

// Gives the name and id fields from one identifier, so the two cannot drift apart: NAMED(IDOK)
// becomes "IDOK", IDOK.
#define NAMED(id) #id, id
#define UNNAMED "", IDC_STATIC

// Tab order is array order, not position: OK and Cancel come first, and the check boxes are not
// listed from top to bottom ("Double Knock Back" at y 7 is last). The check boxes carry no
// TabStop.
constexpr std::array kKnockBackControls{
    // clang-format off
    ControlTemplate{NAMED(IDOK), K::PushButton, "OK", 130, 7, 50, 14, TabStop | DefaultButton},
    ControlTemplate{NAMED(IDCANCEL), K::PushButton, "Cancel", 130, 24, 50, 14, TabStop},
    ControlTemplate{NAMED(IDC_KB_IN_AIR), K::CheckBox, "Target in Air", 7, 39, 53, 10, 0},
    ControlTemplate{NAMED(IDC_KB_ROLLED_WITH_PUNCH), K::CheckBox, "Target Rolled w/Punch", 7, 73, 86, 10, 0},
    ControlTemplate{NAMED(IDC_KB_UNDERWATER), K::CheckBox, "Target is Underwater", 7, 90, 82, 10, 0},
    ControlTemplate{NAMED(IDC_KB_MARTIAL_ARTS), K::CheckBox, "Martial Arts Attack", 7, 22, 73, 10, 0},
    ControlTemplate{NAMED(IDC_KB_CLINGING), K::CheckBox, "Target has Clinging", 7, 56, 77, 10, 0},
    ControlTemplate{NAMED(IDC_KB_DOUBLE), K::CheckBox, "Double Knock Back", 7, 7, 80, 10, 0},
    // clang-format on
};

// The three CTRL lines are plain text that repeats bindings of the keyboard table; when a key
// changes there, the line here must be changed by hand. OK is the one control with TabStop.
constexpr std::array kAboutControls{
    // clang-format off
    ControlTemplate{UNNAMED, K::Icon, "", 11, 9, 20, 20, 0, "Tarvex", IDR_MAINFRAME},
    ControlTemplate{UNNAMED, K::StaticText, "Tarvex Version 2.0", 40, 10, 56, 8, AlignLeft | NoPrefix},
    ControlTemplate{NAMED(IDOK), K::PushButton, "OK", 194, 7, 32, 14, TabStop | DefaultButton},
    ControlTemplate{UNNAMED, K::StaticText, "CTRL+R = Roll Damage", 62, 41, 78, 8, AlignLeft},
    ControlTemplate{UNNAMED, K::StaticText, "CTRL+H = 3D6", 62, 50, 50, 8, AlignLeft},
    ControlTemplate{UNNAMED, K::StaticText, "CTRL+N = Effect", 62, 59, 56, 8, AlignLeft},
    // clang-format on
};

// The template only refers to the control array through a span, so the array must live as long as
// the template. Sizes must enclose the controls: the lowest check box ends at 90 + 10 = 100 of
// 111, the buttons at 130 + 50 = 180 of 187.
constexpr DialogTemplate kKnockBack{
    "IDD_KNOCKBACK",   IDD_KNOCKBACK, "Knock Back Options", 187, 111, "MS Sans Serif", 8,
    kKnockBackControls};
constexpr DialogTemplate kAbout{
    "IDD_ABOUTBOX", IDD_ABOUTBOX, "About Tarvex", 233, 124, "MS Sans Serif", 8, kAboutControls};

}  // namespace

const DialogTemplate& KnockBackTemplate() {
    return kKnockBack;
}
const DialogTemplate& AboutBoxTemplate() {
    return kAbout;
}

// A new dialog is found only after its address joins this list. The form comes through its
// function because its table is private to another source file. The pointers refer to static data
// and stay valid.
const DialogTemplate* FindDialogTemplate(int id) {
    for (const DialogTemplate* dialog : {&TarvexFormTemplate(), &kKnockBack, &kAbout}) {
        if (dialog->id == id) {
            return dialog;
        }
    }
    return nullptr;
}
