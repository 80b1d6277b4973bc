// The explosion table: the attack's dice rolled once and worn down hex by hex, one line per hex
// of the Body and Stun left, in IDC_EXPLOSION_LIST.
#include "rules/Body.h"
#include "rules/RollTables.h"
#include "sheet/DiceSource.h"
#include "sheet/Resource.h"
#include "view/TarvexView.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t kTableEntries = 120;
constexpr int kHighestFace = 6;

// The dice of one table: the partial die in slot 0 when there is one, the whole dice after it in
// the order drawn.
struct DiceTable {
    std::array<int, kTableEntries> entries{};
    std::size_t used = 0;
};

// A count that would not fit is limited to the table: only as many whole dice are drawn as there
// are free entries. The sheet keeps the count to 0..100, so this never cuts a real roll.
DiceTable FillDiceTable(DiceSource& dice, int wholeDice, int partialDie) {
    DiceTable table;
    if (partialDie == PartialHalfDie) {
        dice.SetPurpose(DicePurpose::HalfDie);
        table.entries[table.used++] = dice.RandomHalfDie();
    } else if (partialDie == PartialPlusOne) {
        table.entries[table.used++] = 1;
    }
    const std::size_t freeEntries = kTableEntries - table.used;
    const std::size_t toRoll =
        wholeDice <= 0 ? 0 : std::min(static_cast<std::size_t>(wholeDice), freeEntries);
    dice.SetPurpose(DicePurpose::Damage);
    for (std::size_t i = 0; i < toRoll; ++i) {
        table.entries[table.used++] = dice.RandomDie();
    }
    return table;
}

// The slots in the order the falloff takes them: the highest entry first, the lowest slot among
// equals. Every pick takes the highest entry left and no other entry changes until the picked one
// is gone, so this one order gives the same picks as searching the whole table for 6, 5, ... each
// time. Faces are 1..6, so a counting sort by face, slots kept in order, builds it.
std::array<std::size_t, kTableEntries> FalloffOrder(const DiceTable& table) {
    const auto rank = [&table](std::size_t slot) {
        return static_cast<std::size_t>(kHighestFace -
                                        std::clamp(table.entries[slot], 0, kHighestFace));
    };
    std::array<std::size_t, kHighestFace + 2>
        next{};  // first place of each rank, highest face first
    for (std::size_t slot = 0; slot < table.used; ++slot) {
        ++next[rank(slot) + 1];
    }
    for (std::size_t r = 1; r < next.size(); ++r) {
        next[r] += next[r - 1];
    }
    std::array<std::size_t, kTableEntries> order{};
    for (std::size_t slot = 0; slot < table.used; ++slot) {
        order[next[rank(slot)]++] = slot;
    }
    return order;
}

// One line of the list, composed as the platform's 32-character buffer would hold it: each
// number cut to its width, the whole line to the buffer less its terminator. The pieces go into
// a scratch buffer wide enough for any numbers, and the cut is made once at the end.
class ExplosionLine {
public:
    ExplosionLine(int body, int stun, int hex) {
        char* at = m_chars.data();
        at = Put(at, "Body=");
        at = PutNumber(at, body, 4);
        at = Put(at, " Stun=");
        at = PutNumber(at, stun, 7);
        at = Put(at, "     Hex=");
        at = PutNumber(at, hex, 4);
        m_length = std::min(static_cast<std::size_t>(at - m_chars.data()), kBuffer - 1);
    }
    std::string_view Text() const { return {m_chars.data(), m_length}; }

private:
    static constexpr std::size_t kBuffer = 32;
    static constexpr std::size_t kWidestNumber = 11;  // "-2147483648"

    template <std::size_t N>
    static char* Put(char* at, const char (&piece)[N]) {
        std::memcpy(at, piece, N - 1);
        return at + N - 1;
    }
    static char* PutNumber(char* at, int value, std::size_t width) {
        char* const end = std::to_chars(at, at + kWidestNumber, value).ptr;
        return at + std::min(static_cast<std::size_t>(end - at), width);
    }

    // Only the first m_length are ever read.
    std::array<char, sizeof("Body= Stun=     Hex=") - 1 + 3 * kWidestNumber> m_chars;
    std::size_t m_length = 0;
};

// The first line of a table is added to the (empty) list, every further one appended after the
// last, so the lines stand in the order produced.
class ExplosionList {
public:
    explicit ExplosionList(CTarvexView& view) : m_view(view) {}
    void BeginTable() { m_firstOfTable = true; }
    void Line(int body, int stun, int hex) {
        const ExplosionLine line(body, stun, hex);
        if (m_firstOfTable) {
            m_view.AddString(IDC_EXPLOSION_LIST, line.Text());
            m_firstOfTable = false;
        } else {
            m_view.InsertString(IDC_EXPLOSION_LIST, -1, line.Text());
        }
    }

private:
    CTarvexView& m_view;
    bool m_firstOfTable = true;
};

// The Stun Multiple buttons, tested in this order; the first one checked draws the die.
struct StunMultipleButton {
    int button;
    int addToDie;
};
constexpr std::array<StunMultipleButton, 4> kStunMultipleButtons{{
    {IDC_STUNX_BASE, -1},  // but never below 1
    {IDC_STUNX_PLUS1, 0},
    {IDC_STUNX_PLUS2, +1},
    {IDC_STUNX_PLUS3, +2},
}};

const StunMultipleButton* CheckedStunMultiple(const CTarvexView& view) {
    const auto checked = std::ranges::find_if(kStunMultipleButtons, [&view](const auto& multiple) {
        return view.IsDlgButtonChecked(multiple.button) != 0;
    });
    return checked != kStunMultipleButtons.end() ? &*checked : nullptr;
}

}  // namespace

bool ExplosionDrawsStunMultiple(const CTarvexView& view) {
    return CheckedStunMultiple(view) != nullptr;
}

int ExplosionStunMultiple(const CTarvexView& view, int die) {
    const StunMultipleButton* multiple = CheckedStunMultiple(view);
    return multiple != nullptr ? std::max(die + multiple->addToDie, 1) : 0;
}

void CTarvexView::RollExplosion() {
    ExplosionList list(*this);
    int hex = 0;

    if (IsDlgButtonChecked(IDC_KILLING_DAMAGE)) {
        DiceTable table = FillDiceTable(m_dice, m_nDice, m_nPartialDie);

        // The buttons are one radio group; should none be checked, no die is drawn and the
        // table shows Stun 0.
        m_dice.SetPurpose(DicePurpose::StunMultiple);
        const int stunMultiple = ExplosionDrawsStunMultiple(*this)
                                     ? ExplosionStunMultiple(*this, m_dice.RandomDie())
                                     : 0;

        int body = 0;
        for (std::size_t slot = 0; slot < table.used; ++slot) {
            body += table.entries[slot];
        }
        list.BeginTable();
        list.Line(body, stunMultiple * body, hex);

        // Each die of 2 or more shows its face less 1, then half of that rounded up, then
        // nothing, one hex each; a die of 1 is gone in one hex.
        const auto wear = [&](int& entry, int worn) {
            body += worn - entry;
            entry = worn;
            list.Line(body, stunMultiple * body, ++hex);
        };
        const auto order = FalloffOrder(table);
        for (std::size_t pick = 0; pick < table.used; ++pick) {
            int& entry = table.entries[order[pick]];
            if (entry != 1) {
                wear(entry, entry - 1);
                wear(entry, (entry + 1) / 2);
            }
            wear(entry, 0);
        }
    }

    if (IsDlgButtonChecked(IDC_NORMAL_DAMAGE)) {
        DiceTable table = FillDiceTable(m_dice, m_nDice, m_nPartialDie);

        int body = 0;
        int stun = 0;
        for (std::size_t slot = 0; slot < table.used; ++slot) {
            body += BodyOfFace(table.entries[slot]);
            stun += table.entries[slot];
        }
        list.BeginTable();
        list.Line(body, stun, ++hex);

        // The highest die goes at each hex until one is left.
        const auto order = FalloffOrder(table);
        for (std::size_t pick = 0; pick + 1 < table.used; ++pick) {
            int& entry = table.entries[order[pick]];
            body -= BodyOfFace(entry);
            stun -= entry;
            entry = 0;
            list.Line(body, stun, ++hex);
        }
    }
}
