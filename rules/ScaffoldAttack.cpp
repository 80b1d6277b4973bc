// TEMPORARY: empty routines so the program links until the real ones land.
#include "sheet/TarvexView.h"

// Gives the view's attack, location and damage routines bodies that do nothing: a command routed
// to one of them counts as handled, yet no die is drawn and no state changes.
void CTarvexView::OnRollAttack() {}
void CTarvexView::OnRoll3d6() {}
void CTarvexView::OnClear3d6() {}
void CTarvexView::OnLocationNormal() {}
void CTarvexView::OnLocationHeadShot() {}
void CTarvexView::OnLocationHighShot() {}
void CTarvexView::OnLocationBodyShot() {}
void CTarvexView::OnLocationLowShot() {}
void CTarvexView::OnLocationLegShot() {}
void CTarvexView::OnPlacedHead() {}
void CTarvexView::OnPlacedHands() {}
void CTarvexView::OnPlacedArms() {}
void CTarvexView::OnPlacedShoulders() {}
void CTarvexView::OnPlacedChest() {}
void CTarvexView::OnPlacedStomach() {}
void CTarvexView::OnPlacedVitals() {}
void CTarvexView::OnPlacedThighs() {}
void CTarvexView::OnPlacedLegs() {}
void CTarvexView::OnPlacedFeet() {}
// The 0 is no location number: those run 3..18, so it must not go on to LocationClassOfNumber or
// LocationRowOfNumber.
int CTarvexView::RollHitLocation() { return 0; }
void CTarvexView::RollKillingDamage() {}
void CTarvexView::RollNormalDamage() {}
void CTarvexView::RollKnockBack(int) {}
void CTarvexView::OnKnockBackOptions() {}
// The mode is ignored, so selecting one leaves the view as it was.
void CTarvexView::SelectHitLocation(HitLocationMode) {}
