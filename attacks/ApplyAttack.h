#pragma once

#include <functional>

struct Attack;
class CTarvexView;

// What a user does to the open dialog: a click on one of its controls, and what it shows.
class DialogHand {
public:
    virtual ~DialogHand() = default;
    virtual bool IsChecked(int id) const = 0;
    virtual void Click(int id) = 0;
};

// What a user does to the sheet, taken by the front end that shows it as it takes a user's own
// clicks: the window's widgets, or the in-memory form. Nothing here sets a control or a field
// directly, so every rule of the form between the clicks holds.
class SheetHand {
public:
    virtual ~SheetHand() = default;
    // A mouse click on a control of the main form. False when the click did not reach the
    // control: it is disabled, or moving the focus ran the field exchange and the exchange refused
    // a field (its message shown, the focus on the refused edit).
    virtual bool Click(int id) = 0;
    // A command of the frame, as its menu item or its key sends it.
    virtual void Command(int id) = 0;
    // A click on a control that opens a modal dialog; once the dialog is open, `inDialog` acts in
    // it as the user (and closes it). False as for Click.
    virtual bool ClickIntoDialog(int id, const std::function<void(DialogHand&)>& inDialog) = 0;
};

// Sets the sheet to the attack by the clicks a user would make, from the sheet as it stands: the
// dice cleared first (the focus leaves the dice, so the edits are read), then the damage, the
// explosion, the hit location and its option, the stun multiple, "Clear # Dice after Roll", the
// knockback options in their dialog, the power, the OCV a step a click, the dice on the keypad
// and the partial die; a choice the sheet already shows is not clicked. The target is not the
// sheet's: the caller sets it. False when a click was refused; the sheet stays as that click
// left it. The attack must be one the sheet can hold (AttackSheetProblem).
bool ApplyAttack(const Attack& attack, const CTarvexView& view, SheetHand& hand);
