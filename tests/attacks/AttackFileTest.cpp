// The attacks file: what the writer writes reads back as the same characters, an independent
// reader sees every setting under its name, and a file that is no attacks file says what is wrong.
#include "attacks/AttackJson.h"
#include "sheet/Resource.h"
#include "tests/support/RowName.h"
#include "view/TarvexView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>

namespace {

// Characters that strain the format: quotes and a line break in a note, letters beyond ASCII, a
// slash in an attack's name, dice and OCV at their upper limits, a negative target, and a
// character without attacks. The attacks still keep the reader's rules, so they can be read back.
std::vector<Character> SomeCharacters() {
    Attack punch;
    punch.name = "Big Punch";
    punch.note = "Haymaker, \"slow\"\nsecond line";
    punch.dice = 12;
    punch.partialDie = PartialHalfDie;
    punch.stunMultiple = StunMultiple::Plus2;
    punch.ocv = 7;
    punch.useHitLocation = true;
    punch.hitLocation = PlacedVitals;
    punch.clearDiceAfterRoll = true;
    punch.knockback.inAir = true;
    punch.knockback.doubled = true;
    punch.power = ID_POWER_ENTANGLE;
    punch.targetDcv = -3;
    Attack knife;
    knife.name = "Kn/ife \xC3\xA9";
    knife.damage = DamageType::Killing;
    // Allowed only because the damage is killing; the reader refuses it on normal damage.
    knife.partialDie = PartialMinusOne;
    knife.dice = 1;
    Attack blast;
    blast.name = "Blast";
    blast.explosion = true;
    blast.dice = 99;
    blast.ocv = kMaxAttackOcv;
    return {{"Thug \xE2\x82\xAC", "the one by the door", {punch, knife}},
            {"Boss", "", {blast}},
            {"Empty", "", {}}};
}

TEST(AttackFile, ReadsBackWhatItWrote) {
    const std::vector<Character> characters = SomeCharacters();
    // Goes through text in memory, with no file on disk. The comparison covers names, notes, order
    // and settings together.
    const AttacksRead read = ReadAttacksText(AttacksFileText(characters));
    ASSERT_TRUE(read.Read()) << read.error;
    EXPECT_EQ(read.version, kAttacksVersion);
    EXPECT_EQ(read.characters, characters);
}

TEST(AttackFile, NamesEverySettingForAnIndependentReader) {
    // A general JSON parser is used here because a member misspelt in the same way by writer and
    // reader would still pass the test above.
    const nlohmann::json file = nlohmann::json::parse(AttacksFileText(SomeCharacters()));
    EXPECT_EQ(file["format"], "tarvex-attacks");
    // Written as a number, not as the constant, so a change of the version has to be made here
    // too.
    EXPECT_EQ(file["version"], 1);
    const nlohmann::json& punch = file["characters"][0]["attacks"][0];
    EXPECT_EQ(file["characters"][0]["name"], "Thug \xE2\x82\xAC");
    EXPECT_EQ(punch["name"], "Big Punch");
    EXPECT_EQ(punch["note"], "Haymaker, \"slow\"\nsecond line");
    EXPECT_EQ(punch["dice"], 12);
    EXPECT_EQ(punch["partial_die"], "half");
    EXPECT_EQ(punch["damage"], "normal");
    EXPECT_EQ(punch["stun_multiple"], "plus2");
    EXPECT_EQ(punch["ocv"], 7);
    EXPECT_EQ(punch["use_hit_location"], true);
    EXPECT_EQ(punch["hit_location"], "placed_vitals");
    EXPECT_EQ(punch["explosion"], false);
    EXPECT_EQ(punch["clear_dice_after_roll"], true);
    EXPECT_EQ(punch["knockback"]["in_air"], true);
    EXPECT_EQ(punch["knockback"]["double"], true);
    EXPECT_EQ(punch["knockback"]["clinging"], false);
    EXPECT_EQ(punch["power"], "entangle");
    EXPECT_EQ(punch["target_dcv"], -3);
    const nlohmann::json& knife = file["characters"][0]["attacks"][1];
    EXPECT_EQ(knife["partial_die"], "minus1");
    // Having no power and having no target are both written as null, so a reader can tell an
    // absent target from a target of 0.
    EXPECT_EQ(knife["power"], nullptr);
    EXPECT_EQ(knife["target_dcv"], nullptr);
}

TEST(AttackFile, RandomAttacksReadBackAsWritten) {
    std::mt19937 random(23);
    // Both ends are included, so pick(0, 1) is an even choice and pick(0, 15) can give each of the
    // 16 hit locations.
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::vector<Character> characters{{"Random", "", {}}};
    for (int i = 0; i < 300; ++i) {
        Attack attack;
        attack.name = "A" + std::to_string(i);
        attack.damage = pick(0, 1) == 0 ? DamageType::Normal : DamageType::Killing;
        attack.explosion = pick(0, 1) == 1;
        // The reader refuses an explosion that uses a hit location, so the second draw is made
        // only without one.
        attack.useHitLocation = !attack.explosion && pick(0, 1) == 1;
        attack.hitLocation = pick(0, 15);
        attack.dice = pick(0, kMaxAttackDice);
        attack.ocv = pick(0, kMaxAttackOcv);
        attack.stunMultiple = static_cast<StunMultiple>(pick(0, 3));
        // Value 3 is the -1 on the dice, which is drawn only for a killing attack that is no
        // explosion; the others stop at 2.
        attack.partialDie =
            pick(0, attack.damage == DamageType::Killing && !attack.explosion ? 3 : 2);
        // Two of the six options stay false, because the reader refuses "in air" together with
        // clinging or underwater.
        attack.knockback = {pick(0, 1) == 1, false, pick(0, 1) == 1,
                            pick(0, 1) == 1, false, pick(0, 1) == 1};
        // Half of the attacks have no power, written as 0; the rest take one of the first 15
        // choices.
        attack.power =
            pick(0, 1) == 0 ? 0 : PowerChoices()[static_cast<std::size_t>(pick(0, 14))].command;
        // Without this draw the target stays unset, so both forms are read back.
        if (pick(0, 1) == 1) {
            attack.targetDcv = pick(kLowestAttackTargetDcv, kHighestAttackTargetDcv);
        }
        characters[0].attacks.push_back(attack);
    }
    const AttacksRead read = ReadAttacksText(AttacksFileText(characters));
    ASSERT_TRUE(read.Read()) << read.error;
    EXPECT_EQ(read.characters, characters);
}

TEST(AttackFile, GivesAMissingSettingTheSheetsValueAtStart) {
    const AttacksRead read = ReadAttacksText(
        R"({"format":"tarvex-attacks","version":1,"characters":[{"name":"T","attacks":[{"name":"A"}]}]})");
    ASSERT_TRUE(read.Read()) << read.error;
    // A default Attack stands for the sheet at its start, so a change of its defaults also changes
    // what older or shorter files mean.
    Attack expected;
    expected.name = "A";
    EXPECT_EQ(read.characters.at(0).attacks.at(0), expected);
}

TEST(AttackFile, ReadsANewerVersionPassingOverWhatItDoesNotKnow) {
    // Unknown members stand at three levels: the file, the character and the attack. Under version
    // 1 such a member is an error, as the UnknownMember row shows; the higher version is what lets
    // them pass.
    const AttacksRead read = ReadAttacksText(
        R"({"format":"tarvex-attacks","version":2,"colour":"red","characters":[
            {"name":"T","portrait":"x.png","attacks":[{"name":"A","dice":3,"aura":true}]}]})");
    ASSERT_TRUE(read.Read()) << read.error;
    // The caller can tell that parts may have been passed over, even though the read succeeded.
    EXPECT_TRUE(read.Newer());
    EXPECT_EQ(read.characters.at(0).attacks.at(0).dice, 3);
}

// One text that must be refused, with enough of the message to show that it was refused for the
// right reason.
struct BadFile {
    std::string name;
    std::string text;
    std::string error;  // a part of the message
};

class AttackFileRefuses : public ::testing::TestWithParam<BadFile> {};

TEST_P(AttackFileRefuses, SayingWhatIsWrong) {
    const BadFile& row = GetParam();
    const AttacksRead read = ReadAttacksText(row.text);
    EXPECT_FALSE(read.Read());
    // No part of a bad file is handed over, even when the characters before the error were good.
    // With "T" named twice, the first "T" is dropped as well.
    EXPECT_TRUE(read.characters.empty());
    EXPECT_NE(read.error.find(row.error), std::string::npos) << read.error;
}

// Puts the header of a valid file around the characters, so a row shows only what is wrong with
// it. It works by joining neighbouring string literals, so the argument must be a literal and not
// a variable. The closing brackets are added even to an unfinished argument, which is how the
// Truncated row gets brackets that don't match.
#define FILE_OF(characters) \
    R"({"format":"tarvex-attacks","version":1,"characters":[)" characters "]}"

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, AttackFileRefuses, ::testing::Values(
    BadFile{"Empty", "", "not JSON (line 1, column 1"},
    BadFile{"Truncated", FILE_OF(R"({"name":"T","attacks":[{"name":"A")"), "not JSON"},
    BadFile{"NotAnObject", "[]", "an object was expected"},
    BadFile{"OtherFormat", R"({"format":"other","version":1,"characters":[]})", "\"format\" is not"},
    BadFile{"NoVersion", R"({"format":"tarvex-attacks","characters":[]})", "\"version\""},
    BadFile{"VersionZero", R"({"format":"tarvex-attacks","version":0,"characters":[]})", "\"version\""},
    BadFile{"NoCharacters", R"({"format":"tarvex-attacks","version":1})", "\"characters\" is needed"},
    BadFile{"UnknownMember", R"({"format":"tarvex-attacks","version":1,"characters":[],"x":1})", "no member \"x\""},
    BadFile{"CharacterNotObject", FILE_OF("3"), "character 1 is an object, not a number"},
    BadFile{"CharacterWithoutName", FILE_OF(R"({"attacks":[]})"), "character 1: \"name\" is needed"},
    BadFile{"CharacterNameWithSlash", FILE_OF(R"({"name":"A/B"})"), "no '/'"},
    BadFile{"CharacterNamedTwice", FILE_OF(R"({"name":"T"},{"name":"T"})"), "'T' is named twice"},
    BadFile{"EmptyAttackName", FILE_OF(R"({"name":"T","attacks":[{"name":""}]})"), "a name is needed"},
    BadFile{"AttackNamedTwice", FILE_OF(R"({"name":"T","attacks":[{"name":"A"},{"name":"A"}]})"), "attack 'A' is named twice"},
    BadFile{"NameWithBlanksAtItsEnd", FILE_OF(R"({"name":"T ","attacks":[]})"), "no blanks at either end"},
    BadFile{"NameWithControlCharacter", FILE_OF(R"({"name":"T\u0007"})"), "no control characters"},
    BadFile{"TooManyDice", FILE_OF(R"({"name":"T","attacks":[{"name":"A","dice":100}]})"), "\"dice\" is a whole number 0..99, not 100"},
    BadFile{"FractionalDice", FILE_OF(R"({"name":"T","attacks":[{"name":"A","dice":2.5}]})"), "not 2.5"},
    BadFile{"DiceAsText", FILE_OF(R"({"name":"T","attacks":[{"name":"A","dice":"3"}]})"), "\"dice\" is a number, not a string"},
    BadFile{"NegativeOcv", FILE_OF(R"({"name":"T","attacks":[{"name":"A","ocv":-1}]})"), "\"ocv\""},
    BadFile{"UnknownPartialDie", FILE_OF(R"({"name":"T","attacks":[{"name":"A","partial_die":"third"}]})"), "one of none, half, plus1, minus1"},
    BadFile{"MinusOneOnNormalDamage", FILE_OF(R"({"name":"T","attacks":[{"name":"A","partial_die":"minus1"}]})"), "-1 is for a killing attack"},
    BadFile{"ExplosionWithHitLocation", FILE_OF(R"({"name":"T","attacks":[{"name":"A","explosion":true,"use_hit_location":true}]})"), "an explosion uses no hit location"},
    BadFile{"InAirAndUnderwater", FILE_OF(R"({"name":"T","attacks":[{"name":"A","knockback":{"in_air":true,"underwater":true}}]})"), "neither clinging nor underwater"},
    BadFile{"UnknownKnockbackOption", FILE_OF(R"({"name":"T","attacks":[{"name":"A","knockback":{"flying":true}}]})"), "no member \"flying\""},
    BadFile{"UnknownPower", FILE_OF(R"({"name":"T","attacks":[{"name":"A","power":"fireball"}]})"), "\"power\" is one of flash"},
    BadFile{"TargetOutOfRange", FILE_OF(R"({"name":"T","attacks":[{"name":"A","target_dcv":100}]})"), "\"target_dcv\" is a whole number -99..99"},
    BadFile{"UnknownHitLocation", FILE_OF(R"({"name":"T","attacks":[{"name":"A","hit_location":"tail"}]})"), "\"hit_location\" is one of normal"},
    BadFile{"DuplicateKey", FILE_OF(R"({"name":"T","name":"U"})"), "named twice"}));
// clang-format on

TEST(AttackFile, RefusesAFileLargerThanItsBoundUnread) {
    // One byte over the limit. A text of blanks is no JSON either, so getting the message about
    // size shows that the length is judged before the content.
    const std::string huge(kMaxAttacksFileBytes + 1, ' ');
    EXPECT_NE(ReadAttacksText(huge).error.find("larger than"), std::string::npos);
}

}  // namespace
