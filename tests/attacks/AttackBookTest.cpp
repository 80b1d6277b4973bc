// The characters and their attacks: each change as a user makes it, refused changes changing
// nothing, names found by the headless sheet's rules, and imports by the caller's choice.
#include "attacks/AttackBook.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The settings not given here keep the defaults of Attack.
Attack Named(std::string name, std::int32_t dice = 0) {
    Attack attack;
    attack.name = std::move(name);
    attack.dice = dice;
    return attack;
}

std::vector<std::string> CharacterNames(const AttackBook& book) {
    std::vector<std::string> names;
    for (const Character& character : book.Characters()) {
        names.push_back(character.name);
    }
    return names;
}

// The index is a position in the book's list at the time of the call; at() throws for one past the
// end.
std::vector<std::string> AttackNames(const AttackBook& book, std::size_t character) {
    std::vector<std::string> names;
    for (const Attack& attack : book.Characters().at(character).attacks) {
        names.push_back(attack.name);
    }
    return names;
}

class Book : public ::testing::Test {
protected:
    // Thug is at index 0 with Punch (4 dice) and Knife (1), Boss at index 1 with Knife (2). The
    // tests rely on these positions, and on Knife being under both characters with different dice.
    void SetUp() override {
        ASSERT_EQ(book.AddCharacter("Thug", "by the door"), "");
        ASSERT_EQ(book.AddCharacter("Boss"), "");
        ASSERT_EQ(book.AddAttack(0, Named("Punch", 4)), "");
        ASSERT_EQ(book.AddAttack(0, Named("Knife", 1)), "");
        ASSERT_EQ(book.AddAttack(1, Named("Knife", 2)), "");
    }
    AttackBook book;
};

TEST_F(Book, RefusesWhatWouldMakeTwoOfANameAndChangesNothing) {
    // A full copy, compared at the end, so a refused call that changed something would show even
    // though its message was right.
    const AttackBook before = book;
    EXPECT_EQ(book.AddCharacter("Thug"), "a character named 'Thug' exists");
    EXPECT_EQ(book.RenameCharacter(1, "Thug"), "a character named 'Thug' exists");
    EXPECT_EQ(book.AddAttack(0, Named("Punch")), "'Thug' has an attack named 'Punch'");
    EXPECT_EQ(book.RenameAttack(0, 1, "Punch"), "'Thug' has an attack named 'Punch'");
    EXPECT_EQ(book.RenameCharacter(0, "A/B"),
              "a character's name has no '/' (it separates the character from the attack)");
    EXPECT_EQ(book.RenameAttack(0, 0, ""), "a name is needed");
    EXPECT_EQ(book.SetAttackNote(0, 0, std::string(kMaxNoteBytes + 1, 'x')),
              "a note is at most 4000 bytes long");
    Attack bad = Named("Bad");
    bad.partialDie = 3;  // -1 on normal damage
    // Only the fact of a refusal is checked here, not its wording.
    EXPECT_NE(book.AddAttack(0, bad), "");
    EXPECT_EQ(book.RemoveAttack(0, 5), "no such attack");
    // The list has two characters, so the last valid place is 1.
    EXPECT_EQ(book.MoveCharacter(0, 2), "no such place in the list");
    EXPECT_EQ(book.Characters(), before.Characters());
}

TEST_F(Book, RenamesNotesReordersAndRemoves) {
    EXPECT_EQ(book.RenameCharacter(0, "Thug"), "");  // its own name
    EXPECT_EQ(book.RenameAttack(0, 1, "Dagger"), "");
    EXPECT_EQ(book.SetAttackNote(0, 1, "poisoned"), "");
    EXPECT_EQ(book.SetCharacterNote(1, "the big one"), "");
    // Moves the attack at place 1 to place 0. The note set before must travel with it, which the
    // check on attack 0 shows.
    EXPECT_EQ(book.MoveAttack(0, 1, 0), "");
    EXPECT_EQ(AttackNames(book, 0), (std::vector<std::string>{"Dagger", "Punch"}));
    EXPECT_EQ(book.Characters()[0].attacks[0].note, "poisoned");
    EXPECT_EQ(book.MoveCharacter(1, 0), "");
    EXPECT_EQ(CharacterNames(book), (std::vector<std::string>{"Boss", "Thug"}));
    EXPECT_EQ(book.Characters()[0].note, "the big one");
    // The order matters: Boss is at 0 after the move above, so removing it brings Thug back to 0,
    // and the next line then removes Dagger, the first of Thug's attacks.
    EXPECT_EQ(book.RemoveCharacter(0), "");
    EXPECT_EQ(book.RemoveAttack(0, 0), "");
    EXPECT_EQ(CharacterNames(book), (std::vector<std::string>{"Thug"}));
    EXPECT_EQ(AttackNames(book, 0), (std::vector<std::string>{"Punch"}));
}

TEST_F(Book, DuplicatesRightAfterUnderTheFirstFreeName) {
    EXPECT_EQ(book.DuplicateAttack(0, 0), "");
    EXPECT_EQ(book.DuplicateAttack(0, 0), "");
    // Both copies are put directly after the source, so the later one, named (3), stands before
    // the earlier one, named (2).
    EXPECT_EQ(AttackNames(book, 0),
              (std::vector<std::string>{"Punch", "Punch (3)", "Punch (2)", "Knife"}));
    EXPECT_EQ(book.Characters()[0].attacks[1].dice, 4);
    EXPECT_EQ(book.DuplicateCharacter(0), "");
    EXPECT_EQ(CharacterNames(book), (std::vector<std::string>{"Thug", "Thug (2)", "Boss"}));
    // A copied character gets a new name, but its attacks keep theirs, as attack names need to
    // differ only within one character.
    EXPECT_EQ(book.Characters()[1].attacks, book.Characters()[0].attacks);
}

TEST_F(Book, KeepsAFreeNameWithinTheLimitAtACharactersEnd) {
    // 199 bytes of a two-byte letter after one "a": the suffix cuts into the letters, never
    // through one.
    std::string name = "a";
    // Letters are added while a whole one still fits, so the name ends on a full letter and leaves
    // too little room for a suffix of four bytes.
    while (name.size() + 2 <= kMaxNameBytes) {
        name += "\xC3\xA9";
    }
    ASSERT_EQ(book.AddCharacter(name), "");
    const std::string free = book.FreeCharacterName(name);
    EXPECT_LE(free.size(), kMaxNameBytes);
    // Both bytes of the letter must stand before the suffix, which shows that the cut fell between
    // two letters.
    EXPECT_TRUE(free.ends_with("\xC3\xA9 (2)")) << free;
    EXPECT_EQ(NameProblem(free, true), "");
}

TEST_F(Book, SavesTheSheetOverAnAttackKeepingItsNameAndNote) {
    ASSERT_EQ(book.SetAttackNote(0, 0, "left hook"), "");
    // The name and note given here must be dropped; only the settings, such as the 9 dice, are
    // taken over.
    Attack sheet = Named("ignored", 9);
    sheet.note = "ignored";
    EXPECT_EQ(book.SetAttackSheet(0, 0, sheet), "");
    const Attack& kept = book.Characters()[0].attacks[0];
    EXPECT_EQ(kept.name, "Punch");
    EXPECT_EQ(kept.note, "left hook");
    EXPECT_EQ(kept.dice, 9);
}

// One reference to look up and the attack it should lead to. The dice tell apart attacks that
// share a name.
struct FindRow {
    std::string name;
    std::string reference;
    std::string character;  // empty: none found
    std::int32_t dice;
    AttackBook::Found::Miss miss;
};

// Book is a plain fixture, so the parameter comes in through the separate interface class.
class FindsAttacks : public Book, public ::testing::WithParamInterface<FindRow> {};

TEST_P(FindsAttacks, ByNameOrCharacterAndName) {
    const FindRow& row = GetParam();
    ASSERT_EQ(book.AddCharacter("Odd"), "");
    // Added to the third character, at index 2 after the two from SetUp. "Boss/Knife" can now be
    // read in two ways, as Boss's Knife or as this attack's whole name; the rows expect the first,
    // with 2 dice, and reach the other through "Odd/Boss/Knife".
    ASSERT_EQ(book.AddAttack(2, Named("Boss/Knife", 7)), "");
    const AttackBook::Found found = book.Find(row.reference);
    EXPECT_EQ(found.miss, row.miss);
    // A failed search must give no attack, and the row's dice then have no meaning, so the test
    // ends here.
    if (row.character.empty()) {
        EXPECT_EQ(found.attack, nullptr);
        return;
    }
    ASSERT_NE(found.attack, nullptr);
    EXPECT_EQ(found.character->name, row.character);
    EXPECT_EQ(found.attack->dice, row.dice);
}

using Miss = AttackBook::Found::Miss;
// clang-format off
INSTANTIATE_TEST_SUITE_P(References, FindsAttacks, ::testing::Values(
    FindRow{"UniqueName", "Punch", "Thug", 4, Miss::None},
    FindRow{"NameInTwoCharacters", "Knife", "", 0, Miss::Ambiguous},
    FindRow{"CharacterAndName", "Boss/Knife", "Boss", 2, Miss::None},
    FindRow{"OtherCharacterAndName", "Thug/Knife", "Thug", 1, Miss::None},
    FindRow{"NameWithASlashAlone", "Odd/Boss/Knife", "Odd", 7, Miss::None},
    FindRow{"UnknownName", "Kick", "", 0, Miss::Unknown},
    FindRow{"UnknownCharacter", "Nobody/Punch", "", 0, Miss::Unknown},
    FindRow{"CaseMatters", "punch", "", 0, Miss::Unknown}), RowName<FindRow>);
// clang-format on

TEST_F(Book, ImportsByTheCallersChoiceForEachNameThatExists) {
    std::vector<Character> incoming{
        {"Thug", "new", {Named("Club", 3)}}, {"Boss", "", {Named("Gun", 5)}}, {"Rat", "", {}}};
    // Records each question put to the caller. Rat is new to the book, so it is added without a
    // question and doesn't appear in the list.
    std::vector<std::string> asked;
    const AttackBook::ImportCounts counts =
        book.Import(incoming, [&asked](const Character& existing, const Character& coming) {
            asked.push_back(existing.name + "<-" + coming.note);
            return existing.name == "Thug" ? ImportChoice::Replace : ImportChoice::KeepBoth;
        });
    EXPECT_EQ(asked, (std::vector<std::string>{"Thug<-new", "Boss<-"}));
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(counts.replaced, 1);
    EXPECT_EQ(counts.keptBoth, 1);
    // The second Boss is placed right after the first and gets the next free name; the new
    // character goes to the end.
    EXPECT_EQ(CharacterNames(book), (std::vector<std::string>{"Thug", "Boss", "Boss (2)", "Rat"}));
    // Replacing takes the incoming attacks as a whole: Punch and Knife are gone, not merged with
    // Club.
    EXPECT_EQ(AttackNames(book, 0), (std::vector<std::string>{"Club"}));

    const std::vector<Character> before = book.Characters();
    const AttackBook::ImportCounts skipped = book.Import(
        incoming, [](const Character&, const Character&) { return ImportChoice::Skip; });
    // Rat was added by the first import, so now all three names exist and three are skipped.
    EXPECT_EQ(skipped.skipped, 3);
    EXPECT_EQ(book.Characters(), before);
}

}  // namespace
