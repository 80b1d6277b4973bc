// The view's command map: every command of the form, the menu and the keyboard table that the
// view handles.
#include "sheet/Resource.h"
#include "view/TarvexView.h"

#include <array>

namespace {

using Entry = CommandMapEntry<CTarvexView>;
using V = CTarvexView;

// Each row joins a control or menu id and a notification code to the handler that runs for that
// pair. Menu rows use BN_CLICKED like the buttons: its value in Windows is 0, the code a menu
// command carries too. IDC_DICE is the exception with EN_KILLFOCUS, so typing in the edit runs
// nothing until the focus leaves it and OnKillFocusDice reads the number. A new command needs its
// row here besides its handler, and the array takes its size from the rows.
constexpr std::array kMessageMap{
    // clang-format off
    Entry{IDC_DIGIT_0, BN_CLICKED, &V::OnDigit0},
    Entry{IDC_DIGIT_1, BN_CLICKED, &V::OnDigit1},
    Entry{IDC_DIGIT_2, BN_CLICKED, &V::OnDigit2},
    Entry{IDC_DIGIT_3, BN_CLICKED, &V::OnDigit3},
    Entry{IDC_DIGIT_4, BN_CLICKED, &V::OnDigit4},
    Entry{IDC_DIGIT_5, BN_CLICKED, &V::OnDigit5},
    Entry{IDC_DIGIT_6, BN_CLICKED, &V::OnDigit6},
    Entry{IDC_DIGIT_7, BN_CLICKED, &V::OnDigit7},
    Entry{IDC_DIGIT_8, BN_CLICKED, &V::OnDigit8},
    Entry{IDC_DIGIT_9, BN_CLICKED, &V::OnDigit9},
    Entry{IDC_HALF_DIE, BN_CLICKED, &V::OnHalfDie},
    Entry{IDC_PLUS_ONE, BN_CLICKED, &V::OnPlusOne},
    Entry{IDC_MINUS_ONE, BN_CLICKED, &V::OnMinusOne},
    Entry{IDC_CLEAR_DICE, BN_CLICKED, &V::OnClearDice},
    Entry{IDC_CLEAR_ALL, BN_CLICKED, &V::OnClearAll},
    Entry{IDC_DICE, EN_KILLFOCUS, &V::OnKillFocusDice},
    Entry{IDC_OCV_UP, BN_CLICKED, &V::OnOcvUp},
    Entry{IDC_OCV_DOWN, BN_CLICKED, &V::OnOcvDown},
    Entry{IDC_USE_HIT_LOCATION, BN_CLICKED, &V::OnUseHitLocation},
    Entry{IDC_EXPLOSION, BN_CLICKED, &V::OnExplosion},
    Entry{IDC_NORMAL_DAMAGE, BN_CLICKED, &V::OnNormalDamage},
    Entry{IDC_ROLL, BN_CLICKED, &V::OnRollAttack},
    Entry{IDC_ROLL_3D6, BN_CLICKED, &V::OnRoll3d6},
    Entry{IDC_CLEAR_3D6, BN_CLICKED, &V::OnClear3d6},
    Entry{IDC_KB_OPTIONS, BN_CLICKED, &V::OnKnockBackOptions},
    Entry{IDC_EFFECT_ROLL, BN_CLICKED, &V::OnEffectRoll},
    Entry{ID_LOCATION_NORMAL, BN_CLICKED, &V::OnLocationNormal},
    Entry{ID_LOCATION_HEAD_SHOT, BN_CLICKED, &V::OnLocationHeadShot},
    Entry{ID_LOCATION_HIGH_SHOT, BN_CLICKED, &V::OnLocationHighShot},
    Entry{ID_LOCATION_BODY_SHOT, BN_CLICKED, &V::OnLocationBodyShot},
    Entry{ID_LOCATION_LOW_SHOT, BN_CLICKED, &V::OnLocationLowShot},
    Entry{ID_LOCATION_LEG_SHOT, BN_CLICKED, &V::OnLocationLegShot},
    Entry{ID_PLACED_HEAD, BN_CLICKED, &V::OnPlacedHead},
    Entry{ID_PLACED_HANDS, BN_CLICKED, &V::OnPlacedHands},
    Entry{ID_PLACED_ARMS, BN_CLICKED, &V::OnPlacedArms},
    Entry{ID_PLACED_SHOULDERS, BN_CLICKED, &V::OnPlacedShoulders},
    Entry{ID_PLACED_CHEST, BN_CLICKED, &V::OnPlacedChest},
    Entry{ID_PLACED_STOMACH, BN_CLICKED, &V::OnPlacedStomach},
    Entry{ID_PLACED_VITALS, BN_CLICKED, &V::OnPlacedVitals},
    Entry{ID_PLACED_THIGHS, BN_CLICKED, &V::OnPlacedThighs},
    Entry{ID_PLACED_LEGS, BN_CLICKED, &V::OnPlacedLegs},
    Entry{ID_PLACED_FEET, BN_CLICKED, &V::OnPlacedFeet},
    Entry{ID_POWER_FLASH, BN_CLICKED, &V::OnPowerFlash},
    Entry{ID_POWER_PRE_ATTACK, BN_CLICKED, &V::OnPowerPreAttack},
    Entry{ID_POWER_EGO_ATTACK, BN_CLICKED, &V::OnPowerEgoAttack},
    Entry{ID_POWER_MENTAL_ILLUSIONS, BN_CLICKED, &V::OnPowerMentalIllusions},
    Entry{ID_POWER_MIND_CONTROL, BN_CLICKED, &V::OnPowerMindControl},
    Entry{ID_POWER_MIND_SCAN, BN_CLICKED, &V::OnPowerMindScan},
    Entry{ID_POWER_TELEPATHY, BN_CLICKED, &V::OnPowerTelepathy},
    Entry{ID_POWER_ABSORPTION, BN_CLICKED, &V::OnPowerAbsorption},
    Entry{ID_POWER_AID, BN_CLICKED, &V::OnPowerAid},
    Entry{ID_POWER_DISPEL, BN_CLICKED, &V::OnPowerDispel},
    Entry{ID_POWER_DRAIN, BN_CLICKED, &V::OnPowerDrain},
    Entry{ID_POWER_SUPPRESS, BN_CLICKED, &V::OnPowerSuppress},
    Entry{ID_POWER_TRANSFER, BN_CLICKED, &V::OnPowerTransfer},
    Entry{ID_POWER_TRANSFORM, BN_CLICKED, &V::OnPowerTransform},
    Entry{ID_POWER_ENTANGLE, BN_CLICKED, &V::OnPowerEntangle},
    // clang-format on
};

}  // namespace

// The span refers to the constant table itself, which lives as long as the program, so callers may
// keep it. It is the same table OnCmdMsg dispatches from, so a caller that lists the commands sees
// the ones that can run.
std::span<const CommandMapEntry<CTarvexView>> CTarvexView::MessageMap() {
    return kMessageMap;
}

// Passes on both id and code, because the rows differ in both: IDC_DICE with BN_CLICKED has no
// row, while with EN_KILLFOCUS it leads to OnKillFocusDice. The result of DispatchCommand goes
// back unchanged. Tests can call this directly with BN_CLICKED to run a handler without a click on
// the form.
bool CTarvexView::OnCmdMsg(int id, int code) {
    return DispatchCommand<CTarvexView>(*this, kMessageMap, id, code);
}
