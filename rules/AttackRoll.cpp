// The attack roll: to hit first, then the damage routine that the form selects; and the quick 3d6
// of the "3D6 Rolls" group.
#include "rules/RollTables.h"
#include "sheet/DiceSource.h"
#include "sheet/Resource.h"
#include "view/TarvexView.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// The DCV hit is the OCV plus this, less the 3d6 total and the location's penalty.
constexpr int kToHitBase = 11;

}  // namespace

// Kept within 32 bits for any OCV the up button can reach.
std::int32_t DcvHit(std::int32_t ocv, int total, std::int32_t penalty) {
    const std::int64_t dcv = std::int64_t{ocv} + kToHitBase - total - penalty;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        dcv, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

Verdict VerdictOf(const ToHit& toHit, std::int32_t targetDcv) {
    switch (toHit.kind) {
        case ToHitKind::Nat3:
            return Verdict::Hit;
        case ToHitKind::Nat18:
            return Verdict::Miss;
        case ToHitKind::Dcv:
            break;
    }
    return toHit.dcv >= targetDcv ? Verdict::Hit : Verdict::Miss;
}

void CTarvexView::OnRollAttack() {
    ResetContent(IDC_EXPLOSION_LIST);
    UpdateData(false);
    ClearDamageResults();
    SetDlgItemText(IDC_LOCATION_RESULT, "   ");
    m_bRolled = 1;

    // The to-hit dice come before every die of the damage routine.
    m_dice.SetPurpose(DicePurpose::ToHit);
    int total = m_dice.RandomDie();
    total += m_dice.RandomDie();
    total += m_dice.RandomDie();

    if (total == kNaturalThree) {
        SetDlgItemText(IDC_DCV_HIT, kNaturalThreeText);
    } else if (total == kNaturalEighteen) {
        SetDlgItemText(IDC_DCV_HIT, kNaturalEighteenText);
    } else {
        const std::int32_t penalty =
            IsDlgButtonChecked(IDC_USE_HIT_LOCATION) ? m_nLocationPenalty : 0;
        SetDlgItemText(IDC_DCV_HIT, std::to_string(DcvHit(m_nOcv, total, penalty)));
    }

    if (IsDlgButtonChecked(IDC_EXPLOSION)) {
        PlaySound("BOOM.wav");
        RollExplosion();
        return;
    }
    PlaySound("click.wav");
    if (IsDlgButtonChecked(IDC_KILLING_DAMAGE)) {
        RollKillingDamage();
    }
    if (IsDlgButtonChecked(IDC_NORMAL_DAMAGE)) {
        RollNormalDamage();
    }
}

void CTarvexView::OnRoll3d6() {
    m_dice.SetPurpose(DicePurpose::ThreeD6);
    int total = m_dice.RandomDie();
    total += m_dice.RandomDie();
    total += m_dice.RandomDie();
    SetDlgItemInt(IDC_3D6_RESULT, total);
    PlaySound("click.wav");
}

void CTarvexView::OnClear3d6() {
    SetDlgItemText(IDC_3D6_RESULT, " ");
}
