// Killing damage: Body is the sum of the dice, Stun is Body times a stun multiple.
#include "rules/RollTables.h"
#include "sheet/DiceSource.h"
#include "sheet/Resource.h"
#include "view/TarvexView.h"

#include <array>
#include <cstddef>

namespace {

// The stun multiple of each LocationClass, in the order of the enumeration.
constexpr std::array<int, 7> kStunMultipleOfLocation{
    5,  // LocHead
    1,  // LocHandFoot
    2,  // LocArmLeg
    3,  // LocShoulderChest
    2,  // LocThigh
    4,  // LocStomach
    4,  // LocVitals
};

// The Stun Multiple buttons that raise the multiple, tested in this order.
struct StunMultipleRaise {
    int button;
    int add;
};
constexpr std::array<StunMultipleRaise, 3> kStunMultipleRaises{{
    {IDC_STUNX_PLUS1, 1},
    {IDC_STUNX_PLUS2, 2},
    {IDC_STUNX_PLUS3, 3},
}};

constexpr const char* kMinusOneWithoutDice =
    "I have never seen a weapon that does -1 damage.  If you know of one please let me know and I "
    "will update this app.";

}  // namespace

int StunMultipleOfLocation(int locationClass) {
    return kStunMultipleOfLocation[static_cast<std::size_t>(locationClass)];
}

int StunMultipleWithOptions(const CTarvexView& view, int multiple) {
    if (view.IsDlgButtonChecked(IDC_STUNX_BASE) && multiple == 0) {
        multiple = 1;
    }
    for (const StunMultipleRaise& raise : kStunMultipleRaises) {
        if (view.IsDlgButtonChecked(raise.button)) {
            multiple += raise.add;
        }
    }
    return multiple;
}

void CTarvexView::RollKillingDamage() {
    int body = 0;
    int penetratingBody = 0;

    switch (m_nPartialDie) {
        case PartialHalfDie: {
            m_dice.SetPurpose(DicePurpose::HalfDie);
            const int halfDie = m_dice.RandomHalfDie();
            body += halfDie;
            if (halfDie >= 2) {
                penetratingBody = 1;
            }
            break;
        }
        case PartialPlusOne:
            body = 1;
            break;
        case PartialMinusOne:
            if (m_nDice != 0) {
                body = -1;
            } else {
                // The roll goes on with Body 0.
                MessageBox(kMinusOneWithoutDice, "Duh!", MessageIcon::Information);
            }
            break;
        default:
            break;
    }

    m_dice.SetPurpose(DicePurpose::Damage);
    for (int i = 0; i < m_nDice; ++i) {
        const int die = m_dice.RandomDie();
        body += die;
        if (die >= 2) {
            ++penetratingBody;
        }
    }

    // A die less one (0..5), drawn even when the hit location replaces it.
    m_dice.SetPurpose(DicePurpose::StunMultiple);
    int stunMultiple = m_dice.RandomDie() - 1;
    if (IsDlgButtonChecked(IDC_USE_HIT_LOCATION)) {
        const int locationClass = RollHitLocation();
        stunMultiple = StunMultipleOfLocation(locationClass);
    }
    stunMultiple = StunMultipleWithOptions(*this, stunMultiple);

    RollKnockBack(body);

    SetDlgItemInt(IDC_BODY, body);
    SetDlgItemInt(IDC_STUN, stunMultiple * body);
    SetDlgItemInt(IDC_PEN_BODY, penetratingBody);
    SetDlgItemInt(IDC_PEN_STUN, stunMultiple * penetratingBody);
}
