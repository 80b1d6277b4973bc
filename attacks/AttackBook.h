#pragma once

#include "attacks/Attack.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A character and its attacks, in the user's order. Names are unique: characters among the book's
// characters, attacks within their character.
struct Character {
    std::string name;
    std::string note;
    std::vector<Attack> attacks;
    bool operator==(const Character&) const = default;
};

// What an import does with a character whose name the book has.
enum class ImportChoice { Replace, KeepBoth, Skip };

// The characters and their attacks, as the Attacks window and the headless sheet see them. Every
// change is checked first and returns why it was refused ("a character named 'Thug' exists"),
// or an empty text once done; a refused change changes nothing. It knows no file.
class AttackBook {
public:
    AttackBook() = default;
    // A book of characters read from a file, which checked them (ReadAttacksText).
    explicit AttackBook(std::vector<Character> characters) : m_characters(std::move(characters)) {}

    const std::vector<Character>& Characters() const { return m_characters; }
    bool Empty() const { return m_characters.empty(); }

    std::string AddCharacter(std::string name, std::string note = {});
    std::string RenameCharacter(std::size_t character, std::string name);
    std::string SetCharacterNote(std::size_t character, std::string note);
    // To the place `to` of the list as it is without it.
    std::string MoveCharacter(std::size_t from, std::size_t to);
    std::string RemoveCharacter(std::size_t character);
    // The copy right after it, with its attacks, named "Thug (2)".
    std::string DuplicateCharacter(std::size_t character);

    // At the end of the character's attacks.
    std::string AddAttack(std::size_t character, Attack attack);
    std::string RenameAttack(std::size_t character, std::size_t attack, std::string name);
    std::string SetAttackNote(std::size_t character, std::size_t attack, std::string note);
    // The sheet of another attack (the sheet now, say), keeping the name and the note.
    std::string SetAttackSheet(std::size_t character, std::size_t attack, const Attack& sheet);
    std::string MoveAttack(std::size_t character, std::size_t from, std::size_t to);
    std::string RemoveAttack(std::size_t character, std::size_t attack);
    std::string DuplicateAttack(std::size_t character, std::size_t attack);

    // An attack named "NAME", the only one of that name in the book, or "CHARACTER/NAME".
    struct Found {
        const Character* character = nullptr;
        const Attack* attack = nullptr;
        // When nothing was found: no attack has the name, or several characters have one.
        enum class Miss { None, Unknown, Ambiguous } miss = Miss::None;
    };
    Found Find(std::string_view reference) const;

    // The characters of another book (an import): a character whose name is new is added at
    // the end; for one whose name exists, `choose` says whether it replaces the one there (in its
    // place), is added beside under a free name, or is left out.
    struct ImportCounts {
        int added = 0;
        int replaced = 0;
        int keptBoth = 0;
        int skipped = 0;
    };
    using ChooseOnImport =
        std::function<ImportChoice(const Character& existing, const Character& incoming)>;
    ImportCounts Import(std::vector<Character> incoming, const ChooseOnImport& choose);

    // `name` when no character has it, else "name (2)", "name (3)", ... the first free one.
    std::string FreeCharacterName(std::string_view name) const;

private:
    std::string CheckCharacter(std::size_t character) const;
    std::string CheckAttack(std::size_t character, std::size_t attack) const;
    std::size_t FindCharacter(std::string_view name) const;

    std::vector<Character> m_characters;
};

// Why the characters are no book: a name that is not one (NameProblem), a note too long, a
// character named twice, an attack named twice in its character, an attack the sheet cannot hold.
// Empty when they are one.
std::string BookProblem(const std::vector<Character>& characters);

// `name` when `taken` says no, else with " (2)", " (3)", ... the first free one, shortened at a
// character's end to stay within kMaxNameBytes.
std::string FreeName(std::string_view name, const std::function<bool(std::string_view)>& taken);
