// The main form IDD_TARVEX_FORM: 362 x 182 dialog units, "Arial" 8 pt. Template order is tab
// order and decides the radio groups.
#include "resources/Templates.h"

#include "sheet/Resource.h"

#include <array>

namespace {

using K = ControlKind;
using namespace style;

// Writes one identifier as two fields, its spelling for the name and its value for the id:
// NAMED(IDC_ROLL) becomes "IDC_ROLL", IDC_ROLL. The # operator takes the argument as written, so
// the name comes out right even where the identifier is itself a macro.
#define NAMED(id) #id, id
// Fills the same two fields for a control without a number of its own. These controls share one
// id, so a search by id cannot tell them apart. A static text that code rewrites therefore needs
// NAMED, as IDC_EFFECT_UNIT has, whose text SelectPower replaces.
#define UNNAMED "", IDC_STATIC

// A radio group runs from a control with Group to the next one with Group. IDC_STUNX_BASE opens
// the group of the four multiples; IDC_NORMAL_DAMAGE ends it and opens the pair with
// IDC_KILLING_DAMAGE, which IDC_PARTIAL_DIE closes. Moving an entry or its Group style can split
// or join these groups. OnRollAttack tests both damage buttons in turn, so it needs the pair to be
// exclusive: with both checked, two damage routines would run. Order is not position: "0" is
// listed after "9" but stands left of "1", and is 24 units high to span two rows of digits.
constexpr std::array kControls{
    // clang-format off
    ControlTemplate{UNNAMED, K::GroupBox, "3D6 Rolls", 6, 4, 81, 34, AlignCenter},
    ControlTemplate{NAMED(IDC_ROLL_3D6), K::PushButton, "Roll ", 11, 15, 25, 14, TabStop, "Roll 3D6"},
    ControlTemplate{NAMED(IDC_3D6_RESULT), K::Edit, "", 38, 15, 23, 14,
                    ReadOnly | DigitsOnly | Border | SunkenEdge | RaisedFrame, "3D6 Result"},
    ControlTemplate{NAMED(IDC_CLEAR_3D6), K::PushButton, "Clear", 62, 15, 20, 14, TabStop, "Clear 3D6 result"},
    ControlTemplate{NAMED(IDC_DIGIT_1), K::PushButton, "1", 46, 108, 13, 10, TabStop},
    ControlTemplate{NAMED(IDC_DIGIT_2), K::PushButton, "2", 61, 108, 13, 10, TabStop},
    ControlTemplate{NAMED(IDC_DIGIT_3), K::PushButton, "3", 76, 108, 13, 10, TabStop},
    ControlTemplate{NAMED(IDC_DIGIT_4), K::PushButton, "4", 46, 121, 13, 10, TabStop},
    ControlTemplate{NAMED(IDC_DIGIT_5), K::PushButton, "5", 61, 121, 13, 10, TabStop},
    ControlTemplate{NAMED(IDC_DIGIT_6), K::PushButton, "6", 76, 121, 13, 10, TabStop},
    ControlTemplate{NAMED(IDC_DIGIT_7), K::PushButton, "7", 46, 136, 13, 10, TabStop},
    ControlTemplate{NAMED(IDC_DIGIT_8), K::PushButton, "8", 61, 136, 13, 10, TabStop},
    ControlTemplate{NAMED(IDC_DIGIT_9), K::PushButton, "9", 76, 136, 13, 10, TabStop},
    ControlTemplate{NAMED(IDC_DIGIT_0), K::PushButton, "0", 30, 108, 13, 24, TabStop},
    ControlTemplate{NAMED(IDC_PLUS_ONE), K::PushButton, "+1", 12, 122, 15, 10, TabStop, "Add one pip"},
    ControlTemplate{NAMED(IDC_HALF_DIE), K::PushButton, "+\xBD", 12, 108, 15, 10, TabStop, "Add half die"},
    ControlTemplate{NAMED(IDC_DICE), K::Edit, "", 44, 90, 25, 15,
                    Group | DigitsOnly | Scrolls | Border | RaisedFrame, "# of Dice"},
    ControlTemplate{UNNAMED, K::StaticText, "# of Dice", 6, 94, 30, 8, AlignLeft | Group},
    ControlTemplate{NAMED(IDC_CLEAR_ALL), K::PushButton, "Clear All", 6, 157, 85, 17, TabStop | RaisedFrame},
    ControlTemplate{NAMED(IDC_CLEAR_DICE), K::PushButton, "C", 30, 136, 13, 10, TabStop, "Clear number of dice"},
    ControlTemplate{NAMED(IDC_USE_HIT_LOCATION), K::CheckBox, "Use Optional Hit Location", 97, 83, 96, 10, TabStop},
    ControlTemplate{UNNAMED, K::GroupBox, "To Hit and Damage Results", 93, 4, 261, 170, AlignLeft},
    ControlTemplate{NAMED(IDC_BODY), K::Edit, "", 218, 14, 23, 12, ReadOnly | Scrolls | Border, "Normal Body"},
    ControlTemplate{NAMED(IDC_STUN), K::Edit, "", 218, 41, 23, 12, ReadOnly | Scrolls | Border, "Normal Stun"},
    ControlTemplate{UNNAMED, K::StaticText, "Body", 191, 18, 18, 8, AlignLeft | Group},
    ControlTemplate{UNNAMED, K::StaticText, "Stun", 191, 42, 16, 8, AlignLeft | Group},
    ControlTemplate{UNNAMED, K::StaticText, "Body", 255, 17, 18, 8, AlignLeft | Group},
    ControlTemplate{UNNAMED, K::StaticText, "Stun", 255, 43, 16, 8, AlignLeft | Group},
    ControlTemplate{NAMED(IDC_PEN_BODY), K::Edit, "", 278, 14, 23, 12, ReadOnly | Scrolls | Border, "Penetrating Body"},
    ControlTemplate{NAMED(IDC_PEN_STUN), K::Edit, "", 278, 41, 23, 12, ReadOnly | Scrolls | Border, "Penetrating Stun"},
    ControlTemplate{UNNAMED, K::StaticText, "Penetrating", 258, 30, 42, 8, AlignCenter | Group},
    ControlTemplate{UNNAMED, K::StaticText, "Normal", 217, 30, 26, 8, AlignCenter | Group},
    ControlTemplate{NAMED(IDC_EFFECT_RESULT), K::Edit, "", 55, 69, 28, 12, ReadOnly | Scrolls | Border, "Effect Result"},
    ControlTemplate{NAMED(IDC_EFFECT_UNIT), K::StaticText, "Pts.", 13, 70, 38, 8, AlignCenter | Group},
    ControlTemplate{NAMED(IDC_LOCATION_RESULT), K::Edit, "", 252, 67, 82, 15,
                    ReadOnly | Scrolls | StaticEdge | SunkenEdge, "Hit Location Result"},
    ControlTemplate{UNNAMED, K::StaticText, "Optional Hit Location", 192, 57, 132, 8, AlignCenter | Group},
    ControlTemplate{NAMED(IDC_EFFECT_ROLL), K::PushButton, "PRE Attacks", 13, 51, 61, 15, TabStop},
    ControlTemplate{NAMED(IDC_STUNX_BASE), K::RadioButton, "Base Multiple", 233, 150, 56, 10, Group},
    ControlTemplate{NAMED(IDC_STUNX_PLUS1), K::RadioButton, "+1 Multiple", 233, 159, 47, 10, 0},
    ControlTemplate{NAMED(IDC_STUNX_PLUS2), K::RadioButton, "+2 Multiple", 299, 150, 50, 10, 0},
    ControlTemplate{NAMED(IDC_STUNX_PLUS3), K::RadioButton, "+3 Multiple", 299, 159, 49, 10, 0},
    ControlTemplate{UNNAMED, K::GroupBox, "Stun Multiple", 229, 140, 125, 34, AlignCenter},
    ControlTemplate{NAMED(IDC_EXPLOSION_LIST), K::ListBox, "", 218, 94, 136, 44,
                    Sorted | NotifySelection | VerticalScroll | Border | RaisedFrame, "Explosion Results"},
    ControlTemplate{NAMED(IDC_NORMAL_DAMAGE), K::RadioButton, "Normal Damage", 99, 156, 66, 10, Group},
    ControlTemplate{NAMED(IDC_KILLING_DAMAGE), K::RadioButton, "Killing Damage", 165, 156, 62, 10, TabStop},
    ControlTemplate{NAMED(IDC_PARTIAL_DIE), K::StaticText, "", 72, 90, 14, 13,
                    AlignLeft | CenterVertically | Group, "Partial Die"},
    ControlTemplate{NAMED(IDC_ROLL), K::PushButton, "Roll", 99, 58, 84, 17, TabStop | RaisedFrame, "Roll attack"},
    ControlTemplate{NAMED(IDC_EXPLOSION), K::CheckBox, "Explosion ", 98, 97, 49, 10, TabStop},
    ControlTemplate{NAMED(IDC_MINUS_ONE), K::PushButton, "-1", 12, 136, 15, 10, TabStop, "Subtract one pip"},
    ControlTemplate{NAMED(IDC_AUTO_CLEAR), K::CheckBox, "Clear # Dice after Roll ", 9, 147, 83, 10, TabStop, "Clear number of dice after roll"},
    ControlTemplate{UNNAMED, K::Picture, "", 117, 15, 41, 39, Border | SunkenEdge | StaticEdge, "Figure",
                    IDB_FIGURE},
    ControlTemplate{NAMED(IDC_LOCATION_NAME), K::StaticText, "Normal", 189, 69, 39, 11, AlignLeft | Group},
    ControlTemplate{NAMED(IDC_LOCATION_OCV), K::StaticText, "", 224, 69, 24, 11, AlignRight,
                    "Hit Location OCV"},
    ControlTemplate{UNNAMED, K::GroupBox, "Effects/Power Rolls", 6, 42, 82, 40, AlignLeft},
    ControlTemplate{NAMED(IDC_KB_OPTIONS), K::PushButton, "KB Options", 311, 40, 36, 16, TabStop | Wraps, "Knock Back Options"},
    ControlTemplate{UNNAMED, K::StaticText, "Knock Back", 309, 30, 39, 8, AlignLeft | Group},
    ControlTemplate{NAMED(IDC_KNOCKBACK), K::Edit, "", 313, 15, 32, 12,
                    ReadOnly | DigitsOnly | Scrolls | Border, "Knock Back"},
    ControlTemplate{NAMED(IDC_OCV), K::Edit, "", 97, 119, 29, 13, Scrolls | Border | TabStop, "Character's OCV"},
    ControlTemplate{NAMED(IDC_DCV_HIT), K::Edit, "", 164, 119, 27, 13, Scrolls | Border | TabStop, "DCV Hit"},
    ControlTemplate{UNNAMED, K::StaticText, "DCV Hit", 166, 108, 26, 8, AlignLeft | Group},
    ControlTemplate{NAMED(IDC_OCV_UP), K::PushButton, "+", 129, 119, 11, 6, TabStop, "Raise OCV"},
    ControlTemplate{NAMED(IDC_OCV_DOWN), K::PushButton, "-", 129, 126, 11, 6, TabStop, "Lower OCV"},
    ControlTemplate{UNNAMED, K::StaticText, "Explosion Results", 244, 84, 61, 8, AlignLeft | Group},
    ControlTemplate{UNNAMED, K::StaticText, "Character's OCV", 99, 108, 56, 8, AlignLeft | Group},
    ControlTemplate{UNNAMED, K::StaticText, "Damage Type", 101, 140, 128, 11, AlignCenter | Group},
    // clang-format on
};

// The array takes its size from its entries, so a line lost or pasted twice while the table is
// edited would otherwise compile unnoticed. Labels, group boxes and the picture count as well as
// the numbered controls, and the number must be changed together with the table.
static_assert(kControls.size() == 65);

// The size must enclose the controls: the large group box ends at 93 + 261 = 354 across and 4 +
// 170 = 174 down, which leaves 8 units at the right and at the bottom. Dialog units are measured
// from the dialog's font, so another font or point size rescales the whole layout. The two dialogs
// use another font, so equal numbers there need not mean equal pixels.
constexpr DialogTemplate kForm{"IDD_TARVEX_FORM", IDD_TARVEX_FORM, "", 362, 182, "Arial", 8,
                               kControls};

}  // namespace

// The table is private to this source file, so this reference is the way to it, for
// FindDialogTemplate as well. The data is constant from compile time and needs no set-up at run
// time, so the call also works while other static objects are being initialised. Each call returns
// the same object, and nothing is copied.
const DialogTemplate& TarvexFormTemplate() {
    return kForm;
}
