/*
 * Keeps an ordered list of characters with their attacks and guards its rules: valid names and
 * notes, names unique within their list, and attacks the sheet can hold. The editing methods check
 * the positions and the new values, then look for a name clash, and touch the lists only after
 * that. Characters and attacks are addressed by position, so a move, a removal or a duplicate can
 * shift the positions a caller holds. BookProblem applies the same rules to a whole list at once,
 * for characters that did not come in through those methods.
 */
#include "attacks/AttackBook.h"

#include <algorithm>
#include <utility>

namespace {

// The largest size_t, which no position in a list reaches. A search result must be compared with
// it before it is used as an index.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

std::string Quoted(std::string_view name) {
    return "'" + std::string(name) + "'";
}

// Only the length is limited; an empty note and line breaks are accepted.
std::string NoteProblem(std::string_view note) {
    return note.size() > kMaxNoteBytes
               ? "a note is at most " + std::to_string(kMaxNoteBytes) + " bytes long"
               : std::string();
}

// Names are compared byte by byte, so "Punch" and "punch" are two names. The first match is
// returned, which BookProblem uses to find duplicates.
std::size_t FindAttack(const Character& character, std::string_view name) {
    for (std::size_t i = 0; i < character.attacks.size(); ++i) {
        if (character.attacks[i].name == name) {
            return i;
        }
    }
    return kNone;
}

// Checks both positions itself, so its callers pass them on as they are. An empty list refuses
// every move.
template <typename T>
std::string Move(std::vector<T>& items, std::size_t from, std::size_t to) {
    if (from >= items.size() || to >= items.size()) {
        return "no such place in the list";
    }
    // The item is taken out before it is put back, so `to` counts in the shortened list: moving 0
    // to 2 in A, B, C first leaves B, C and then gives B, C, A. The highest `to` is then the end
    // of the shortened list, where an insert is still valid.
    T item = std::move(items[from]);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(to), std::move(item));
    return {};
}

// The longest start of `text` within `bytes` that ends at a character's end.
std::string_view CutUtf8(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) {
        return text;
    }
    // text[end] is the first byte left out, and it exists because the text is longer than the
    // limit. While it is a continuation byte (10xxxxxx), a cut there would split a character, so
    // the cut moves back: "é" is C3 A9, and a limit of 1 goes back to 0.
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

}  // namespace

// `taken` decides which names are in use, so the same search serves the characters and the attacks
// of one character. A number already in the name is not read: a copy of "Thug (2)" is tried as
// "Thug (2) (2)".
std::string FreeName(std::string_view name, const std::function<bool(std::string_view)>& taken) {
    if (!taken(name)) {
        return std::string(name);
    }
    // The suffix is measured anew each round because it grows: " (2)" takes 4 bytes and leaves 196
    // of the 200, " (10)" takes 5 and leaves 195.
    for (int copy = 2;; ++copy) {
        const std::string suffix = " (" + std::to_string(copy) + ")";
        std::string candidate(CutUtf8(name, kMaxNameBytes - suffix.size()));
        // A cut can end just after a blank, which would leave two blanks before the number.
        while (!candidate.empty() && candidate.back() == ' ') {
            candidate.pop_back();
        }
        candidate += suffix;
        if (!taken(candidate)) {
            return candidate;
        }
    }
}

std::string BookProblem(const std::vector<Character>& characters) {
    for (std::size_t c = 0; c < characters.size(); ++c) {
        const Character& character = characters[c];
        // A character is told by its place, counted from 1, until its name has passed the check;
        // later messages quote the name.
        const std::string where = "character " + std::to_string(c + 1);
        if (std::string problem = NameProblem(character.name, true); !problem.empty()) {
            return where + ": " + problem;
        }
        const std::string named = "character " + Quoted(character.name);
        if (std::string problem = NoteProblem(character.note); !problem.empty()) {
            return named + ": " + problem;
        }
        // Only earlier characters are compared, so a character does not clash with itself and the
        // second of a pair is the one reported.
        for (std::size_t other = 0; other < c; ++other) {
            if (characters[other].name == character.name) {
                return named + " is named twice";
            }
        }
        for (std::size_t a = 0; a < character.attacks.size(); ++a) {
            const Attack& attack = character.attacks[a];
            if (std::string problem = NameProblem(attack.name, false); !problem.empty()) {
                return named + ", attack " + std::to_string(a + 1) + ": " + problem;
            }
            const std::string attackNamed = named + ", attack " + Quoted(attack.name);
            if (std::string problem = NoteProblem(attack.note); !problem.empty()) {
                return attackNamed + ": " + problem;
            }
            // A result other than `a` means an earlier attack has the same name: with "Punch" at 0
            // and 2, the search at 2 returns 0.
            if (FindAttack(character, attack.name) != a) {
                return attackNamed + " is named twice";
            }
            if (std::string problem = AttackSheetProblem(attack); !problem.empty()) {
                return attackNamed + ": " + problem;
            }
        }
    }
    return {};
}

std::size_t AttackBook::FindCharacter(std::string_view name) const {
    for (std::size_t i = 0; i < m_characters.size(); ++i) {
        if (m_characters[i].name == name) {
            return i;
        }
    }
    return kNone;
}

std::string AttackBook::CheckCharacter(std::size_t character) const {
    return character < m_characters.size() ? std::string() : "no such character";
}

// The character comes first because its attacks are reached through that index.
std::string AttackBook::CheckAttack(std::size_t character, std::size_t attack) const {
    if (std::string problem = CheckCharacter(character); !problem.empty()) {
        return problem;
    }
    return attack < m_characters[character].attacks.size() ? std::string() : "no such attack";
}

std::string AttackBook::AddCharacter(std::string name, std::string note) {
    if (std::string problem = NameProblem(name, true); !problem.empty()) {
        return problem;
    }
    if (std::string problem = NoteProblem(note); !problem.empty()) {
        return problem;
    }
    if (FindCharacter(name) != kNone) {
        return "a character named " + Quoted(name) + " exists";
    }
    // The strings are moved only now, after the last check that reads them.
    m_characters.push_back({std::move(name), std::move(note), {}});
    return {};
}

std::string AttackBook::RenameCharacter(std::size_t character, std::string name) {
    if (std::string problem = CheckCharacter(character); !problem.empty()) {
        return problem;
    }
    if (std::string problem = NameProblem(name, true); !problem.empty()) {
        return problem;
    }
    // Finding the character itself is no clash, so giving it the name it already has succeeds.
    const std::size_t found = FindCharacter(name);
    if (found != kNone && found != character) {
        return "a character named " + Quoted(name) + " exists";
    }
    m_characters[character].name = std::move(name);
    return {};
}

std::string AttackBook::SetCharacterNote(std::size_t character, std::string note) {
    if (std::string problem = CheckCharacter(character); !problem.empty()) {
        return problem;
    }
    if (std::string problem = NoteProblem(note); !problem.empty()) {
        return problem;
    }
    m_characters[character].note = std::move(note);
    return {};
}

std::string AttackBook::MoveCharacter(std::size_t from, std::size_t to) {
    return Move(m_characters, from, to);
}

std::string AttackBook::RemoveCharacter(std::size_t character) {
    if (std::string problem = CheckCharacter(character); !problem.empty()) {
        return problem;
    }
    // The character holds its attacks by value, so they go with it, and the characters after it
    // move down by one.
    m_characters.erase(m_characters.begin() + static_cast<std::ptrdiff_t>(character));
    return {};
}

std::string AttackBook::DuplicateCharacter(std::size_t character) {
    if (std::string problem = CheckCharacter(character); !problem.empty()) {
        return problem;
    }
    // The attacks keep their names in the copy, since those need to be unique only within a
    // character.
    Character copy = m_characters[character];
    copy.name = FreeCharacterName(copy.name);
    // For the last character this place is the end of the list, where the insert appends.
    m_characters.insert(m_characters.begin() + static_cast<std::ptrdiff_t>(character) + 1,
                        std::move(copy));
    return {};
}

std::string AttackBook::AddAttack(std::size_t character, Attack attack) {
    if (std::string problem = CheckCharacter(character); !problem.empty()) {
        return problem;
    }
    if (std::string problem = NameProblem(attack.name, false); !problem.empty()) {
        return problem;
    }
    if (std::string problem = NoteProblem(attack.note); !problem.empty()) {
        return problem;
    }
    if (std::string problem = AttackSheetProblem(attack); !problem.empty()) {
        return problem;
    }
    Character& owner = m_characters[character];
    // Only this character's attacks are searched. Another character may have an attack of the same
    // name; Find then needs the character's name too.
    if (FindAttack(owner, attack.name) != kNone) {
        return Quoted(owner.name) + " has an attack named " + Quoted(attack.name);
    }
    owner.attacks.push_back(std::move(attack));
    return {};
}

std::string AttackBook::RenameAttack(std::size_t character, std::size_t attack, std::string name) {
    if (std::string problem = CheckAttack(character, attack); !problem.empty()) {
        return problem;
    }
    if (std::string problem = NameProblem(name, false); !problem.empty()) {
        return problem;
    }
    Character& owner = m_characters[character];
    // As with characters, an attack may be given its own name again.
    const std::size_t found = FindAttack(owner, name);
    if (found != kNone && found != attack) {
        return Quoted(owner.name) + " has an attack named " + Quoted(name);
    }
    owner.attacks[attack].name = std::move(name);
    return {};
}

std::string AttackBook::SetAttackNote(std::size_t character, std::size_t attack, std::string note) {
    if (std::string problem = CheckAttack(character, attack); !problem.empty()) {
        return problem;
    }
    if (std::string problem = NoteProblem(note); !problem.empty()) {
        return problem;
    }
    m_characters[character].attacks[attack].note = std::move(note);
    return {};
}

std::string AttackBook::SetAttackSheet(std::size_t character, std::size_t attack,
                                       const Attack& sheet) {
    if (std::string problem = CheckAttack(character, attack); !problem.empty()) {
        return problem;
    }
    if (std::string problem = AttackSheetProblem(sheet); !problem.empty()) {
        return problem;
    }
    // `sheet` is copied before anything is moved out of `kept`, so it may be the kept attack
    // itself. Its name and note are dropped, but its target's DCV is taken over with the rest: a
    // plain ReadAttack result, which has none, clears the target.
    Attack& kept = m_characters[character].attacks[attack];
    Attack changed = sheet;
    changed.name = std::move(kept.name);
    changed.note = std::move(kept.note);
    kept = std::move(changed);
    return {};
}

std::string AttackBook::MoveAttack(std::size_t character, std::size_t from, std::size_t to) {
    // Move sees only the attacks, so the character's position needs its own check.
    if (std::string problem = CheckCharacter(character); !problem.empty()) {
        return problem;
    }
    return Move(m_characters[character].attacks, from, to);
}

std::string AttackBook::RemoveAttack(std::size_t character, std::size_t attack) {
    if (std::string problem = CheckAttack(character, attack); !problem.empty()) {
        return problem;
    }
    std::vector<Attack>& attacks = m_characters[character].attacks;
    attacks.erase(attacks.begin() + static_cast<std::ptrdiff_t>(attack));
    return {};
}

std::string AttackBook::DuplicateAttack(std::size_t character, std::size_t attack) {
    if (std::string problem = CheckAttack(character, attack); !problem.empty()) {
        return problem;
    }
    Character& owner = m_characters[character];
    Attack copy = owner.attacks[attack];
    // Only the owner's attacks count as taken. The original is still among them, so the copy gets
    // a number.
    copy.name = FreeName(
        copy.name, [&owner](std::string_view name) { return FindAttack(owner, name) != kNone; });
    owner.attacks.insert(owner.attacks.begin() + static_cast<std::ptrdiff_t>(attack) + 1,
                         std::move(copy));
    return {};
}

// The pointers returned lead into the book's own lists. They should be used before the next
// change, since adding, moving or removing can leave them pointing at something else or at
// nothing.
AttackBook::Found AttackBook::Find(std::string_view reference) const {
    Found found;
    // The first '/' is the separator, as a valid character's name has none: "Thug/Jab/Cross" looks
    // for the attack "Jab/Cross" of "Thug".
    if (const std::size_t slash = reference.find('/'); slash != std::string_view::npos) {
        const std::size_t character = FindCharacter(reference.substr(0, slash));
        if (character != kNone) {
            const Character& owner = m_characters[character];
            const std::size_t attack = FindAttack(owner, reference.substr(slash + 1));
            if (attack != kNone) {
                return {&owner, &owner.attacks[attack]};
            }
        }
    }
    // Also reached when the split found nothing, because the whole text may be an attack's name
    // with a '/' in it. A character adds at most one match, so two matches mean two characters.
    int matches = 0;
    for (const Character& character : m_characters) {
        const std::size_t attack = FindAttack(character, reference);
        if (attack != kNone) {
            ++matches;
            found.character = &character;
            found.attack = &character.attacks[attack];
        }
    }
    // With several matches `found` holds just the last one, so it is returned only when it was the
    // sole match.
    if (matches == 1) {
        return found;
    }
    return {nullptr, nullptr, matches == 0 ? Found::Miss::Unknown : Found::Miss::Ambiguous};
}

std::string AttackBook::FreeCharacterName(std::string_view name) const {
    return FreeName(
        name, [this](std::string_view candidate) { return FindCharacter(candidate) != kNone; });
}

// The characters are taken without the checks AddCharacter makes, so the caller must bring ones
// that BookProblem accepts.
AttackBook::ImportCounts AttackBook::Import(std::vector<Character> incoming,
                                            const ChooseOnImport& choose) {
    ImportCounts counts;
    for (Character& character : incoming) {
        // The search runs anew for each character, so one added earlier in the same import counts
        // as existing too.
        const std::size_t existing = FindCharacter(character.name);
        if (existing == kNone) {
            m_characters.push_back(std::move(character));
            ++counts.added;
            continue;
        }
        // Without a `choose` function a clash is skipped, and the book's own character stays.
        switch (choose ? choose(m_characters[existing], character) : ImportChoice::Skip) {
            case ImportChoice::Replace:
                // Both have the same name, so names stay unique without another check.
                m_characters[existing] = std::move(character);
                ++counts.replaced;
                break;
            case ImportChoice::KeepBoth:
                // Only the character gets a new name; its attacks keep theirs.
                character.name = FreeCharacterName(character.name);
                m_characters.push_back(std::move(character));
                ++counts.keptBoth;
                break;
            case ImportChoice::Skip:
                ++counts.skipped;
                break;
        }
    }
    return counts;
}
