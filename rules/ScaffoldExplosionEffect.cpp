// TEMPORARY: empty routines so the program links until the real ones land.
#include "sheet/TarvexView.h"

// Gives the view's explosion, effect and power routines bodies that do nothing, so calling one
// draws no die and leaves the view unchanged.
void CTarvexView::RollExplosion() {}
void CTarvexView::OnEffectRoll() {}
void CTarvexView::OnPowerFlash() {}
void CTarvexView::OnPowerPreAttack() {}
void CTarvexView::OnPowerEgoAttack() {}
void CTarvexView::OnPowerMentalIllusions() {}
void CTarvexView::OnPowerMindControl() {}
void CTarvexView::OnPowerMindScan() {}
void CTarvexView::OnPowerTelepathy() {}
void CTarvexView::OnPowerAbsorption() {}
void CTarvexView::OnPowerAid() {}
void CTarvexView::OnPowerDispel() {}
void CTarvexView::OnPowerDrain() {}
void CTarvexView::OnPowerSuppress() {}
void CTarvexView::OnPowerTransfer() {}
void CTarvexView::OnPowerTransform() {}
void CTarvexView::OnPowerEntangle() {}
// The number is unnamed because nothing reads it; any value is accepted, in range or not.
void CTarvexView::SelectPower(int) {}
