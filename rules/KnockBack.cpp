// Knockback: what is left of the Body (doubled on request) after a few dice are taken off it,
// and the dialog that sets the six options.
#include "rules/KnockBackDlg.h"
#include "rules/RollTables.h"
#include "sheet/DiceSource.h"
#include "sheet/Resource.h"
#include "view/TarvexView.h"

#include <array>
#include <cstdint>

namespace {

constexpr int kBaseKnockbackDice = 2;

// The options that change the number of dice, in the order of the fields.
struct KnockbackDiceOption {
    std::int32_t CTarvexView::*option;
    int dice;
};
constexpr std::array<KnockbackDiceOption, 5> kKnockbackDiceOptions{{
    {&CTarvexView::m_bInAir, -1},
    {&CTarvexView::m_bClinging, +1},
    {&CTarvexView::m_bMartialArts, +1},
    {&CTarvexView::m_bRolledWithPunch, -1},
    {&CTarvexView::m_bUnderwater, +1},
}};

// The six options as the view and the dialog hold them, in the order of the fields.
struct KnockbackOptionCopy {
    std::int32_t CTarvexView::*view;
    std::int32_t CKnockBackDlg::*dialog;
};
constexpr std::array<KnockbackOptionCopy, 6> kKnockbackOptions{{
    {&CTarvexView::m_bInAir, &CKnockBackDlg::m_bInAir},
    {&CTarvexView::m_bClinging, &CKnockBackDlg::m_bClinging},
    {&CTarvexView::m_bMartialArts, &CKnockBackDlg::m_bMartialArts},
    {&CTarvexView::m_bRolledWithPunch, &CKnockBackDlg::m_bRolledWithPunch},
    {&CTarvexView::m_bUnderwater, &CKnockBackDlg::m_bUnderwater},
    {&CTarvexView::m_bDoubleKnockback, &CKnockBackDlg::m_bDoubleKnockback},
}};

}  // namespace

int KnockbackDice(const CTarvexView& view) {
    int dice = kBaseKnockbackDice;
    for (const KnockbackDiceOption& option : kKnockbackDiceOptions) {
        if (view.*option.option != 0) {
            dice += option.dice;
        }
    }
    if (view.IsDlgButtonChecked(IDC_KILLING_DAMAGE)) {
        ++dice;
    }
    return dice;
}

void CTarvexView::RollKnockBack(int body) {
    const int dice = KnockbackDice(*this);

    int sum = 0;
    m_dice.SetPurpose(DicePurpose::Knockback);
    for (int i = 0; i < dice; ++i) {
        sum += m_dice.RandomDie();
    }

    const int bodyValue = m_bDoubleKnockback != 0 ? 2 * body : body;
    const int knockback = sum > bodyValue ? 0 : bodyValue - sum;
    SetDlgItemInt(IDC_KNOCKBACK, knockback);
}

void CTarvexView::OnKnockBackOptions() {
    CKnockBackDlg dialog;
    for (const KnockbackOptionCopy& copy : kKnockbackOptions) {
        dialog.*copy.dialog = this->*copy.view;
    }
    if (dialog.DoModal() == IDOK) {
        for (const KnockbackOptionCopy& copy : kKnockbackOptions) {
            this->*copy.view = dialog.*copy.dialog;
        }
    }
    // New options take effect with the next damage roll; the knockback shown stays.
    UpdateData(false);
}
