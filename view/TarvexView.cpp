// The sheet's state and the commands that only edit it: keypad, partial die, clears, OCV and the
// option switches. None of these draws a die.
#include "view/TarvexView.h"

#include "sheet/DataExchange.h"
#include "sheet/Resource.h"

#include <array>
#include <limits>

namespace {

// The two lengths are not interchangeable for the marker: the invariant check compares it with
// exactly two blanks.
constexpr const char* kTwoBlanks = "  ";
constexpr const char* kThreeBlanks = "   ";

// The marker in IDC_PARTIAL_DIE for each m_nPartialDie.
constexpr std::array<const char*, 4> kPartialDieMarker{kTwoBlanks, "+\xBD", "+1", "-1"};

constexpr std::array<int, 3> kLocationDisplays{IDC_LOCATION_NAME, IDC_LOCATION_RESULT,
                                               IDC_LOCATION_OCV};

}  // namespace

// The flags not listed here start at 0 from their declarations. Both effect modes are therefore
// off until OnInitialUpdate turns one on, and the sheet's rules hold only after that call.
CTarvexView::CTarvexView(DiceSource& dice)
    : CFormView(IDD_TARVEX_FORM),
      m_nDice(0),
      m_nOcv(0),
      m_nLocationPenalty(0),
      m_nDigits(0),
      m_nPartialDie(0),
      m_nHitLocation(HitNormal),
      m_bRolled(0),
      m_dice(dice) {}

std::span<const CTarvexView::FieldEntry> CTarvexView::Fields() {
    // Static storage keeps the returned span valid after the call. The explicit size has to grow
    // with the list.
    static constexpr std::array<FieldEntry, 15> kFields{{
        {"m_nDice", &CTarvexView::m_nDice},
        {"m_nOcv", &CTarvexView::m_nOcv},
        {"m_nLocationPenalty", &CTarvexView::m_nLocationPenalty},
        {"m_nDigits", &CTarvexView::m_nDigits},
        {"m_nPartialDie", &CTarvexView::m_nPartialDie},
        {"m_nHitLocation", &CTarvexView::m_nHitLocation},
        {"m_bRolled", &CTarvexView::m_bRolled},
        {"m_bInAir", &CTarvexView::m_bInAir},
        {"m_bClinging", &CTarvexView::m_bClinging},
        {"m_bMartialArts", &CTarvexView::m_bMartialArts},
        {"m_bRolledWithPunch", &CTarvexView::m_bRolledWithPunch},
        {"m_bUnderwater", &CTarvexView::m_bUnderwater},
        {"m_bDoubleKnockback", &CTarvexView::m_bDoubleKnockback},
        {"m_bSumEffect", &CTarvexView::m_bSumEffect},
        {"m_bCountEffect", &CTarvexView::m_bCountEffect},
    }};
    return kFields;
}

// One routine serves both directions: UpdateData(true) reads the edits into the fields,
// UpdateData(false) writes the fields out. Each range check directly follows the exchange of the
// field it belongs to.
void CTarvexView::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_DICE, m_nDice);
    DDV_MinMaxInt(pDX, m_nDice, kMinDice, kMaxDice);
    DDX_Text(pDX, IDC_OCV, m_nOcv);
    DDV_MinMaxInt(pDX, m_nOcv, kMinOcv, kMaxOcv);
}

void CTarvexView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    CheckRadioButton(IDC_STUNX_BASE, IDC_STUNX_PLUS3, IDC_STUNX_BASE);
    CheckRadioButton(IDC_NORMAL_DAMAGE, IDC_KILLING_DAMAGE, IDC_NORMAL_DAMAGE);
    // Exactly one of these two may be 1; summing is the starting mode.
    m_bSumEffect = 1;
    m_bCountEffect = 0;
    m_bInAir = m_bClinging = m_bMartialArts = m_bRolledWithPunch = m_bUnderwater =
        m_bDoubleKnockback = 0;
    UpdateData(false);
    for (int id : kLocationDisplays) {
        GetDlgItem(id).EnableWindow(false);
    }
}

// Leaves IDC_LOCATION_RESULT alone, because OnUseHitLocation blanks it only in some cases; callers
// that want it blank do so themselves.
void CTarvexView::ClearDamageResults() {
    SetDlgItemText(IDC_EFFECT_RESULT, kTwoBlanks);
    SetDlgItemText(IDC_BODY, kTwoBlanks);
    SetDlgItemText(IDC_STUN, kTwoBlanks);
    SetDlgItemText(IDC_PEN_STUN, kThreeBlanks);
    SetDlgItemText(IDC_PEN_BODY, kThreeBlanks);
}

// Changes field and marker together so they cannot drift apart. The value must be 0..3, as it
// indexes the marker table unchecked.
void CTarvexView::SetPartialDie(int partialDie) {
    m_nPartialDie = partialDie;
    SetDlgItemText(IDC_PARTIAL_DIE, kPartialDieMarker[static_cast<std::size_t>(partialDie)]);
}

// ---- Keypad ---------------------------------------------------------------------------------

void CTarvexView::AddDigit(int digit) {
    // With auto clear on, the first digit after a roll starts a new count, and OnClearDice drops
    // the partial die as well. Resetting m_bRolled first lets the following digits append instead
    // of clearing again.
    if (m_bRolled == 1 && IsDlgButtonChecked(IDC_AUTO_CLEAR)) {
        m_bRolled = 0;
        OnClearDice();
    }
    // Once two digits are in, the older one falls out: 4, 2, 7 gives 4, then 42, then 10 * (42 %
    // 10) + 7 = 27. m_nDigits stays at 2.
    if (m_nDigits == 2) {
        m_nDice = 10 * (m_nDice % 10) + digit;
    } else if (m_nDice <= 9) {
        m_nDice = 10 * m_nDice + digit;
        ++m_nDigits;
    }
    // A count of 10 or more came from the edit: the digit is ignored.
    UpdateData(false);
}

void CTarvexView::OnDigit0() {
    // AddDigit would count a leading 0 as one of the two digits, so it is dropped while none has
    // been entered.
    if (m_nDigits != 0) {
        AddDigit(0);
    }
}

void CTarvexView::OnDigit1() {
    AddDigit(1);
}
void CTarvexView::OnDigit2() {
    AddDigit(2);
}
void CTarvexView::OnDigit3() {
    AddDigit(3);
}
void CTarvexView::OnDigit4() {
    AddDigit(4);
}
void CTarvexView::OnDigit5() {
    AddDigit(5);
}
void CTarvexView::OnDigit6() {
    AddDigit(6);
}
void CTarvexView::OnDigit7() {
    AddDigit(7);
}
void CTarvexView::OnDigit8() {
    AddDigit(8);
}
void CTarvexView::OnDigit9() {
    AddDigit(9);
}

// ---- Partial die ----------------------------------------------------------------------------

void CTarvexView::OnHalfDie() {
    // A second press takes the half die off again. Pressing another partial die button replaces
    // it, since one field holds the choice.
    SetPartialDie(m_nPartialDie == PartialHalfDie ? PartialNone : PartialHalfDie);
}

void CTarvexView::OnPlusOne() {
    SetPartialDie(m_nPartialDie == PartialPlusOne ? PartialNone : PartialPlusOne);
}

void CTarvexView::OnMinusOne() {
    // The refusal leaves any half die or plus one already chosen in place.
    if (!IsDlgButtonChecked(IDC_KILLING_DAMAGE) || IsDlgButtonChecked(IDC_EXPLOSION)) {
        MessageBox("Only used With Non-Explosion Killing Attacks", "Error",
                   MessageIcon::Information);
        return;
    }
    SetPartialDie(m_nPartialDie == PartialMinusOne ? PartialNone : PartialMinusOne);
}

// ---- Clears ---------------------------------------------------------------------------------

void CTarvexView::OnClearDice() {
    // The fields go to 0 before UpdateData(false), which copies the new count to the edit.
    // m_nDigits must fall with m_nDice, or the next digit would be taken as a third one.
    m_nPartialDie = 0;
    m_nDigits = 0;
    m_nDice = 0;
    UpdateData(false);
    SetDlgItemText(IDC_PARTIAL_DIE, kTwoBlanks);
}

// Keeps the OCV, the location mode and the option switches; only the dice entry and the shown
// results go.
void CTarvexView::OnClearAll() {
    ResetContent(IDC_EXPLOSION_LIST);
    m_nPartialDie = 0;
    m_nDigits = 0;
    m_nDice = 0;
    UpdateData(false);
    SetDlgItemText(IDC_3D6_RESULT, kTwoBlanks);
    SetDlgItemText(IDC_PARTIAL_DIE, kTwoBlanks);
    ClearDamageResults();
    SetDlgItemText(IDC_LOCATION_RESULT, kThreeBlanks);
}

void CTarvexView::OnKillFocusDice() {
    // Reads both edits, so a typed OCV also reaches m_nOcv here. m_nDigits is left as it was.
    UpdateData(true);
}

// ---- OCV ------------------------------------------------------------------------------------

void CTarvexView::OnOcvUp() {
    // No upper limit, but no overflow either.
    if (m_nOcv < std::numeric_limits<std::int32_t>::max()) {
        ++m_nOcv;
    }
    UpdateData(false);
}

void CTarvexView::OnOcvDown() {
    if (m_nOcv > 0) {
        --m_nOcv;
    }
    UpdateData(false);
}

// ---- Option switches ------------------------------------------------------------------------

void CTarvexView::OnUseHitLocation() {
    ResetContent(IDC_EXPLOSION_LIST);
    UpdateData(false);
    ClearDamageResults();
    // In the other location modes the last result text stays on the form.
    if (m_nHitLocation == HitNormal) {
        SetDlgItemText(IDC_LOCATION_RESULT, kThreeBlanks);
    }
    const bool useHitLocation = IsDlgButtonChecked(IDC_USE_HIT_LOCATION) != 0;
    for (int id : kLocationDisplays) {
        GetDlgItem(id).EnableWindow(useHitLocation);
    }
}

void CTarvexView::OnExplosion() {
    ResetContent(IDC_EXPLOSION_LIST);
    if (IsDlgButtonChecked(IDC_EXPLOSION)) {
        // The three displays are greyed here as well, since they must follow this check box. When
        // explosion is cleared later the box is only enabled, not checked again, so the displays
        // stay grey.
        CheckDlgButton(IDC_USE_HIT_LOCATION, 0);
        GetDlgItem(IDC_USE_HIT_LOCATION).EnableWindow(false);
        for (int id : kLocationDisplays) {
            GetDlgItem(id).EnableWindow(false);
        }
    } else {
        GetDlgItem(IDC_USE_HIT_LOCATION).EnableWindow(true);
    }
    // Minus one is not allowed with explosion; the half die and plus one remain.
    if (m_nPartialDie == PartialMinusOne) {
        SetPartialDie(PartialNone);
    }
    UpdateData(false);
    ClearDamageResults();
    SetDlgItemText(IDC_LOCATION_RESULT, kThreeBlanks);
}

void CTarvexView::OnNormalDamage() {
    // Minus one needs killing damage, so leaving that mode removes it and keeps the other partial
    // dice.
    if (m_nPartialDie == PartialMinusOne) {
        SetPartialDie(PartialNone);
    }
}
