/*
 * Brings the sheet to an attack by comparing its choices with what `view` shows and sending clicks
 * or commands through `hand` where they differ. `view` is read again between the clicks, so it
 * must be the live sheet that `hand` acts on. The order matters: the dice are cleared first and
 * entered last, and the damage and the explosion come before the choices that depend on them.
 * Small helpers turn the attack's values into control ids.
 */
#include "attacks/ApplyAttack.h"

#include "attacks/Attack.h"
#include "sheet/Resource.h"
#include "view/TarvexView.h"

#include <array>
#include <cstdint>

namespace {

// Ties an option of the attack to the view's field and the dialog's check box for it, so that one
// loop can compare or set them all.
struct KnockbackBox {
    bool KnockbackOptions::*option;
    std::int32_t CTarvexView::*field;
    int box;
};

// "Target in Air" and "Target is Underwater" exclude each other, so each is cleared before the
// other is checked.
constexpr std::array<KnockbackBox, 6> kKnockbackBoxes{{
    {&KnockbackOptions::inAir, &CTarvexView::m_bInAir, IDC_KB_IN_AIR},
    {&KnockbackOptions::underwater, &CTarvexView::m_bUnderwater, IDC_KB_UNDERWATER},
    {&KnockbackOptions::clinging, &CTarvexView::m_bClinging, IDC_KB_CLINGING},
    {&KnockbackOptions::martialArts, &CTarvexView::m_bMartialArts, IDC_KB_MARTIAL_ARTS},
    {&KnockbackOptions::rolledWithPunch, &CTarvexView::m_bRolledWithPunch,
     IDC_KB_ROLLED_WITH_PUNCH},
    {&KnockbackOptions::doubled, &CTarvexView::m_bDoubleKnockback, IDC_KB_DOUBLE},
}};

constexpr std::array<int, 10> kDigitButtons{IDC_DIGIT_0, IDC_DIGIT_1, IDC_DIGIT_2, IDC_DIGIT_3,
                                            IDC_DIGIT_4, IDC_DIGIT_5, IDC_DIGIT_6, IDC_DIGIT_7,
                                            IDC_DIGIT_8, IDC_DIGIT_9};

// A multiple without an entry, such as None, gets the first entry's button, Base.
int StunButton(StunMultiple multiple) {
    for (const StunMultipleChoice& choice : StunMultipleChoices()) {
        if (choice.multiple == multiple) {
            return choice.button;
        }
    }
    return StunMultipleChoices().front().button;
}

// 0 stands for no button to click, which ApplyAttack takes as done.
int PartialDieButton(int partialDie) {
    switch (partialDie) {
        case PartialHalfDie:
            return IDC_HALF_DIE;
        case PartialPlusOne:
            return IDC_PLUS_ONE;
        case PartialMinusOne:
            return IDC_MINUS_ONE;
        default:
            return 0;
    }
}

bool Checked(const CTarvexView& view, int id) {
    return view.IsDlgButtonChecked(id) != 0;
}

// A check box clicked when it does not show `wanted`.
bool ClickTo(const CTarvexView& view, SheetHand& hand, int box, bool wanted) {
    return Checked(view, box) == wanted || hand.Click(box);
}

// Tells whether the dialog has to be opened at all. The view's fields are integers, so a nonzero
// value counts as set.
bool KnockbackDiffers(const Attack& attack, const CTarvexView& view) {
    for (const KnockbackBox& box : kKnockbackBoxes) {
        if (attack.knockback.*box.option != (view.*box.field != 0)) {
            return true;
        }
    }
    return false;
}

void SetKnockbackBoxes(const Attack& attack, DialogHand& dialog) {
    // To go from in air to underwater, this pass clears "in air" and the next one checks
    // "underwater".
    for (const KnockbackBox& box : kKnockbackBoxes) {
        if (!(attack.knockback.*box.option) && dialog.IsChecked(box.box)) {
            dialog.Click(box.box);
        }
    }
    for (const KnockbackBox& box : kKnockbackBoxes) {
        if (attack.knockback.*box.option && !dialog.IsChecked(box.box)) {
            dialog.Click(box.box);
        }
    }
    dialog.Click(IDOK);
}

}  // namespace

bool ApplyAttack(const Attack& attack, const CTarvexView& view, SheetHand& hand) {
    // Clearing leaves no partial die, which none of the steps before the keypad sets again.
    if (!hand.Click(IDC_CLEAR_DICE)) {
        return false;
    }
    const int damageButton =
        attack.damage == DamageType::Killing ? IDC_KILLING_DAMAGE : IDC_NORMAL_DAMAGE;
    if (!ClickTo(view, hand, damageButton, true) ||
        !ClickTo(view, hand, IDC_EXPLOSION, attack.explosion)) {
        return false;
    }
    // An explosion has cleared and greyed the box.
    if (!attack.explosion && !ClickTo(view, hand, IDC_USE_HIT_LOCATION, attack.useHitLocation)) {
        return false;
    }
    // The location is set by a frame command, which reports no refusal; a mode without an entry
    // sends nothing.
    if (view.m_nHitLocation != attack.hitLocation) {
        for (const HitLocationChoice& choice : HitLocationChoices()) {
            if (choice.mode == attack.hitLocation) {
                hand.Command(choice.command);
            }
        }
    }
    if (!ClickTo(view, hand, StunButton(attack.stunMultiple), true) ||
        !ClickTo(view, hand, IDC_AUTO_CLEAR, attack.clearDiceAfterRoll)) {
        return false;
    }
    if (KnockbackDiffers(attack, view) &&
        !hand.ClickIntoDialog(IDC_KB_OPTIONS,
                              [&](DialogHand& dialog) { SetKnockbackBoxes(attack, dialog); })) {
        return false;
    }
    // The power is worked out from the button's caption, as ReadAttack does it, so both agree on
    // what the sheet shows.
    if (attack.power != 0 &&
        CTarvexView::PowerCommandOfCaption(view.GetDlgItemText(IDC_EFFECT_ROLL)) != attack.power) {
        hand.Command(attack.power);
    }
    // The field is read again each round: from 3 to 5 takes two clicks up. A click that is taken
    // but leaves the OCV as it was also ends the work, since the loop would otherwise not finish.
    while (view.m_nOcv != attack.ocv) {
        const std::int32_t before = view.m_nOcv;
        if (!hand.Click(before < attack.ocv ? IDC_OCV_UP : IDC_OCV_DOWN) || view.m_nOcv == before) {
            return false;
        }
    }
    // The first digit a click, then each one after; a 0 first enters nothing.
    const std::int32_t dice = attack.dice;
    // 12 clicks 1 then 2, 10 clicks 1 then 0, and 7 clicks only 7. The range 0..99 keeps both
    // indexes within the ten buttons; 100 would give index 10.
    if (dice >= 10 && !hand.Click(kDigitButtons[static_cast<std::size_t>(dice / 10)])) {
        return false;
    }
    if (dice != 0 && !hand.Click(kDigitButtons[static_cast<std::size_t>(dice % 10)])) {
        return false;
    }
    // Comes after the damage and the explosion because -1 goes only with a killing attack without
    // an explosion.
    const int partial = PartialDieButton(attack.partialDie);
    return partial == 0 || hand.Click(partial);
}
