// Effect rolls of special powers: the sheet's dice summed or counted for Body, and the fifteen
// power commands that name the power, its unit and the way its dice are read.
#include "rules/Body.h"
#include "rules/RollTables.h"
#include "sheet/DiceSource.h"
#include "sheet/Resource.h"
#include "view/TarvexView.h"

#include <array>

namespace {

// Sum adds the faces, Count adds BodyOfFace of each: the dice 1, 4 and 6 make 11 by Sum and 0 + 1
// + 2 = 3 by Count.
enum class EffectMode { Sum, Count };

// SelectPower searches by command and PowerCommandOfCaption by caption, and both take the first
// match, so each must be unique in the table.
struct Power {
    int command;
    const char* caption;
    const char* unit;
    EffectMode mode;
};

// In the order of the menu.
constexpr std::array<Power, 15> kPowers{{
    {ID_POWER_FLASH, "Flash Attack", "Phases", EffectMode::Count},
    {ID_POWER_PRE_ATTACK, "PRE Attack", "Pts.", EffectMode::Sum},
    {ID_POWER_EGO_ATTACK, "Ego Attack", "STUN", EffectMode::Sum},
    {ID_POWER_MENTAL_ILLUSIONS, "M. Illusions", "Pts.", EffectMode::Sum},
    {ID_POWER_MIND_CONTROL, "Mind Control", "Pts.", EffectMode::Sum},
    {ID_POWER_MIND_SCAN, "Mind Scan", "Pts.", EffectMode::Sum},
    {ID_POWER_TELEPATHY, "Telepathy", "Pts.", EffectMode::Sum},
    {ID_POWER_ABSORPTION, "Absorption", "Pts.", EffectMode::Sum},
    {ID_POWER_AID, "Aid", "Pts.", EffectMode::Sum},
    {ID_POWER_DISPEL, "Dispel", "Pts.", EffectMode::Sum},
    {ID_POWER_DRAIN, "Drain", "Pts.", EffectMode::Sum},
    {ID_POWER_SUPPRESS, "Suppress", "Pts.", EffectMode::Sum},
    {ID_POWER_TRANSFER, "Transfer", "Pts.", EffectMode::Sum},
    {ID_POWER_TRANSFORM, "Transform", "Pts.", EffectMode::Sum},
    {ID_POWER_ENTANGLE, "Entangle", "Body", EffectMode::Count},
}};

}  // namespace

// Rolls in the mode that SelectPower left in the two flags. With dice 2, 5 and 6 and a "+1", Sum
// gives 1 + 13 = 14 and Count gives 1 + 1 + 2 = 4. With neither flag set, no die is drawn and 0 is
// shown.
void CTarvexView::OnEffectRoll() {
    m_bRolled = 1;

    // The partial die is drawn before the full dice; "-1" takes no part, and "+1" counts no Body.
    int total = 0;
    // The purpose is set ahead of the draws it describes, then switched to Effect before the full
    // dice.
    m_dice.SetPurpose(DicePurpose::HalfDie);
    if (m_bSumEffect) {
        if (m_nPartialDie == PartialHalfDie) {
            total = m_dice.RandomHalfDie();
        } else if (m_nPartialDie == PartialPlusOne) {
            total = 1;
        }
        m_dice.SetPurpose(DicePurpose::Effect);
        // With no dice the loop does not run, and the total is the partial die alone.
        for (int i = 0; i < m_nDice; ++i) {
            total += m_dice.RandomDie();
        }
    } else if (m_bCountEffect) {
        if (m_nPartialDie == PartialHalfDie) {
            // When Body is counted, a half die adds a coin's result instead of a half die's face.
            total = m_dice.RandomCoin();
        }
        m_dice.SetPurpose(DicePurpose::Effect);
        for (int i = 0; i < m_nDice; ++i) {
            total += BodyOfFace(m_dice.RandomDie());
        }
    }

    // The damage and location fields are blanked so that results of an earlier attack do not stand
    // beside the new effect total.
    SetDlgItemText(IDC_LOCATION_RESULT, "  ");
    SetDlgItemText(IDC_EFFECT_RESULT, "  ");
    SetDlgItemText(IDC_BODY, "  ");
    SetDlgItemText(IDC_STUN, "  ");
    SetDlgItemText(IDC_PEN_STUN, "  ");
    SetDlgItemText(IDC_PEN_BODY, "   ");
    SetDlgItemInt(IDC_EFFECT_RESULT, total);

    // Comes last, when the dice count has been used and the total is on the form.
    if (IsDlgButtonChecked(IDC_AUTO_CLEAR)) {
        OnClearDice();
    }
}

// Sets the button's caption, the unit and both flags together, so one flag is 1 and the other 0
// afterwards. ID_POWER_FLASH gives "Flash Attack", "Phases" and Count. A command not in the table
// leaves the previous power in place.
void CTarvexView::SelectPower(int command) {
    for (const Power& power : kPowers) {
        if (power.command == command) {
            SetDlgItemText(IDC_EFFECT_ROLL, power.caption);
            SetDlgItemText(IDC_EFFECT_UNIT, power.unit);
            m_bSumEffect = power.mode == EffectMode::Sum ? 1 : 0;
            m_bCountEffect = power.mode == EffectMode::Count ? 1 : 0;
            return;
        }
    }
}

// Goes the other way, from the effect button's caption to the command. The match is exact and uses
// this table's captions, not the menu's: "M. Illusions" is found, "Mental Illusions" gives 0.
int CTarvexView::PowerCommandOfCaption(std::string_view caption) {
    for (const Power& power : kPowers) {
        if (caption == power.caption) {
            return power.command;
        }
    }
    return 0;
}

// This handler and those below only choose the power, each passing its own command to SelectPower.
// No dice are drawn until OnEffectRoll runs.
void CTarvexView::OnPowerFlash() {
    SelectPower(ID_POWER_FLASH);
}
void CTarvexView::OnPowerPreAttack() {
    SelectPower(ID_POWER_PRE_ATTACK);
}
void CTarvexView::OnPowerEgoAttack() {
    SelectPower(ID_POWER_EGO_ATTACK);
}
void CTarvexView::OnPowerMentalIllusions() {
    SelectPower(ID_POWER_MENTAL_ILLUSIONS);
}
void CTarvexView::OnPowerMindControl() {
    SelectPower(ID_POWER_MIND_CONTROL);
}
void CTarvexView::OnPowerMindScan() {
    SelectPower(ID_POWER_MIND_SCAN);
}
void CTarvexView::OnPowerTelepathy() {
    SelectPower(ID_POWER_TELEPATHY);
}
void CTarvexView::OnPowerAbsorption() {
    SelectPower(ID_POWER_ABSORPTION);
}
void CTarvexView::OnPowerAid() {
    SelectPower(ID_POWER_AID);
}
void CTarvexView::OnPowerDispel() {
    SelectPower(ID_POWER_DISPEL);
}
void CTarvexView::OnPowerDrain() {
    SelectPower(ID_POWER_DRAIN);
}
void CTarvexView::OnPowerSuppress() {
    SelectPower(ID_POWER_SUPPRESS);
}
void CTarvexView::OnPowerTransfer() {
    SelectPower(ID_POWER_TRANSFER);
}
void CTarvexView::OnPowerTransform() {
    SelectPower(ID_POWER_TRANSFORM);
}
void CTarvexView::OnPowerEntangle() {
    SelectPower(ID_POWER_ENTANGLE);
}
