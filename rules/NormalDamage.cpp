// Normal damage: Stun is the sum of the dice, Body is counted die by die.
#include "rules/Body.h"
#include "rules/RollTables.h"
#include "sheet/DiceSource.h"
#include "sheet/Resource.h"
#include "view/TarvexView.h"

#include <array>
#include <cstddef>

namespace {

// The factor on Stun and penetrating Stun of each LocationClass, in halves.
constexpr std::array<int, 7> kStunFactorInHalves{
    4,  // LocHead: 2
    1,  // LocHandFoot: 0.5
    1,  // LocArmLeg: 0.5
    2,  // LocShoulderChest: 1
    2,  // LocThigh: 1
    3,  // LocStomach: 1.5
    3,  // LocVitals: 1.5
};

}  // namespace

int StunFactorInHalves(int locationClass) {
    return kStunFactorInHalves[static_cast<std::size_t>(locationClass)];
}

void CTarvexView::RollNormalDamage() {
    int factorInHalves = kHalvesPerWhole;
    if (IsDlgButtonChecked(IDC_USE_HIT_LOCATION)) {
        const int locationClass = RollHitLocation();
        factorInHalves = StunFactorInHalves(locationClass);
    }

    int stun = 0;
    int body = 0;
    int penetratingStun = 0;

    if (m_nPartialDie == PartialHalfDie) {
        m_dice.SetPurpose(DicePurpose::HalfDie);
        const int halfDie = m_dice.RandomHalfDie();
        stun += halfDie;
        body += BodyOfFace(halfDie);
        penetratingStun += BodyOfFace(halfDie);
    } else if (m_nPartialDie == PartialPlusOne) {
        stun += 1;
    }
    // A minus one cannot be chosen with normal damage and changes nothing here.

    m_dice.SetPurpose(DicePurpose::Damage);
    for (int i = 0; i < m_nDice; ++i) {
        const int die = m_dice.RandomDie();
        stun += die;
        body += BodyOfFace(die);
        penetratingStun += BodyOfFace(die);
    }

    stun = stun * factorInHalves / kHalvesPerWhole;
    penetratingStun = penetratingStun * factorInHalves / kHalvesPerWhole;

    RollKnockBack(body);

    SetDlgItemInt(IDC_PEN_STUN, penetratingStun);
    SetDlgItemInt(IDC_BODY, body);
    SetDlgItemInt(IDC_STUN, stun);
}
