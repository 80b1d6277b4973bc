/*
 * Turns a list of characters with their attacks into one JSON text and back. Writing goes straight
 * through a JsonWriter; reading parses the whole text first, checks the format and version, and
 * then walks down from the file to its characters and their attacks, with a Members object for
 * each JSON object. One error string is passed down through the whole walk: the first problem
 * fills it, and later reads then do nothing. The result is all or nothing, since an error at any
 * depth empties the list.
 */
#include "attacks/AttackJson.h"

#include "sheet/JsonReader.h"
#include "sheet/JsonWriter.h"

#include <functional>
#include <sstream>

namespace {

struct KnockbackKey {
    bool KnockbackOptions::*option;
    std::string_view key;
};

// Writes every member, even those at their starting value. The key names must match those in
// ReadAttackObject, which refuses an unknown one in a file of the current version.
void WriteAttack(JsonWriter& json, const Attack& attack) {
    json.BeginObject();
    json.Key("name").String(attack.name);
    json.Key("note").String(attack.note);
    json.Key("dice").Int(attack.dice);
    // The partial die is kept as an index into PartialDieKeys(), so it must lie within that list;
    // nothing checks it here.
    json.Key("partial_die").String(PartialDieKeys()[static_cast<std::size_t>(attack.partialDie)]);
    json.Key("damage").String(DamageKey(attack.damage));
    json.Key("stun_multiple").String(StunMultipleKey(attack.stunMultiple));
    json.Key("ocv").Int(attack.ocv);
    json.Key("use_hit_location").Bool(attack.useHitLocation);
    json.Key("hit_location");
    // The loop supplies the value for the key just written, so the mode has to occur exactly once
    // among the choices for the JSON to be well formed.
    for (const HitLocationChoice& choice : HitLocationChoices()) {
        if (choice.mode == attack.hitLocation) {
            json.String(choice.key);
        }
    }
    json.Key("explosion").Bool(attack.explosion);
    json.Key("clear_dice_after_roll").Bool(attack.clearDiceAfterRoll);
    json.Key("knockback").BeginObject();
    for (const KnockbackOptionName& option : KnockbackOptionNames()) {
        json.Key(option.key).Bool(attack.knockback.*option.option);
    }
    json.EndObject();
    json.Key("power");
    // Command 0 stands for no power and is written as null; the reader leaves `power` untouched on
    // null.
    if (attack.power == 0) {
        json.Null();
    } else {
        for (const PowerChoice& power : PowerChoices()) {
            if (power.command == attack.power) {
                json.String(power.key);
            }
        }
    }
    json.Key("target_dcv");
    if (attack.targetDcv) {
        json.Int(*attack.targetDcv);
    } else {
        json.Null();
    }
    json.EndObject();
}

// Reads the members of one object by name; each member read is ticked off, and what is left is
// unknown.
class Members {
public:
    Members(const JsonValue& object, std::string where, bool newer)
        : m_object(object), m_where(std::move(where)), m_newer(newer) {}

    const std::string& Where() const { return m_where; }
    std::string Fail(const std::string& what) const { return m_where + ": " + what; }

    // Null when absent; else the member, which must be of `kind` (or null when `nullable`).
    const JsonValue* Get(std::string_view key, JsonValue::Kind kind, std::string& error,
                         bool nullable = false) {
        // Ticked off before anything else, so a member that is absent or of the wrong kind still
        // counts as known to NoOthers.
        m_known.emplace_back(key);
        const JsonValue* value = m_object.Find(key);
        // An earlier error also gives null. That lets callers read member after member without
        // checking in between, and keeps the first error from being overwritten.
        if (value == nullptr || !error.empty()) {
            return nullptr;
        }
        // Null is handed back as a value, so a caller that allows it must look at `kind` before
        // using the member.
        if (nullable && value->kind == JsonValue::Kind::Null) {
            return value;
        }
        if (value->kind != kind) {
            error = Fail("\"" + std::string(key) + "\" is " + std::string(JsonKindName(kind)) +
                         ", not " + std::string(JsonKindName(value->kind)));
            return nullptr;
        }
        return value;
    }

    void Bool(std::string_view key, bool& out, std::string& error) {
        if (const JsonValue* value = Get(key, JsonValue::Kind::Bool, error)) {
            out = value->boolean;
        }
    }

    void String(std::string_view key, std::string& out, std::string& error) {
        if (const JsonValue* value = Get(key, JsonValue::Kind::String, error)) {
            out = value->text;
        }
    }

    // A whole number within lowest..highest.
    template <typename T>
    bool Integer(std::string_view key, T& out, std::int64_t lowest, std::int64_t highest,
                 std::string& error, const JsonValue* value = nullptr) {
        // A caller that has already fetched the member, as for "target_dcv", passes it in;
        // otherwise it is looked up here and must be a number.
        if (value == nullptr) {
            value = Get(key, JsonValue::Kind::Number, error);
        }
        if (value == nullptr) {
            return false;
        }
        const std::optional<std::int64_t> number = value->Integer();
        // A number with no whole value is refused along with one out of range, and `out` then
        // keeps what it had. The bounds must fit T, because the cast below does not check: for
        // "dice" they are 0 and kMaxAttackDice.
        if (!number || *number < lowest || *number > highest) {
            error =
                Fail("\"" + std::string(key) + "\" is a whole number " + std::to_string(lowest) +
                     ".." + std::to_string(highest) + ", not " + value->text);
            return false;
        }
        out = static_cast<T>(*number);
        return true;
    }

    // One of the words `keys`, its place in `out`.
    template <typename Key>
    bool Word(std::string_view key, std::span<const Key> keys,
              const std::function<std::string_view(const Key&)>& word, const Key*& out,
              std::string& error) {
        const JsonValue* value = Get(key, JsonValue::Kind::String, error);
        if (value == nullptr) {
            return false;
        }
        for (const Key& candidate : keys) {
            if (word(candidate) == value->text) {
                // Points into the caller's list, so that list must outlive the use of `out`. The
                // comparison is exact, upper and lower case included.
                out = &candidate;
                return true;
            }
        }
        // No word matched, so the message lists every accepted one, separated by commas.
        std::string known;
        for (const Key& candidate : keys) {
            known += (known.empty() ? "" : ", ") + std::string(word(candidate));
        }
        error = Fail("\"" + std::string(key) + "\" is one of " + known + ", not \"" + value->text +
                     "\"");
        return false;
    }

    // An unknown member, in a file of this version.
    void NoOthers(std::string& error) const {
        // Call this after all the reads, since only they fill `m_known`; a member not asked for by
        // then is reported as unknown. With an error already set it does nothing, so the first
        // message stands.
        if (!error.empty() || m_newer) {
            return;
        }
        for (const auto& [name, value] : m_object.members) {
            bool known = false;
            for (const std::string& key : m_known) {
                known = known || key == name;
            }
            if (!known) {
                error = Fail("no member \"" + name + "\" is known");
                return;
            }
        }
    }

private:
    const JsonValue& m_object;
    std::string m_where;
    bool m_newer;
    std::vector<std::string> m_known;
};

// Word needs a function from a key to its text, and here the key is the text.
std::string_view Identity(const std::string_view& key) {
    return key;
}

Attack ReadAttackObject(const JsonValue& object, const std::string& where, bool newer,
                        std::string& error) {
    Attack attack;
    if (object.kind != JsonValue::Kind::Object) {
        error = where + " is an object, not " + std::string(JsonKindName(object.kind));
        return attack;
    }
    Members members(object, where, newer);
    // Get alone does not complain about an absent member, so the needed one is tested here. A
    // "name" of the wrong kind has already set the error and goes on, with the reads below doing
    // nothing.
    if (members.Get("name", JsonValue::Kind::String, error) == nullptr && error.empty()) {
        error = members.Fail("\"name\" is needed");
        return attack;
    }
    members.String("name", attack.name, error);
    members.String("note", attack.note, error);
    members.Integer("dice", attack.dice, 0, kMaxAttackDice, error);
    const std::string_view* partial = nullptr;
    if (members.Word<std::string_view>("partial_die", PartialDieKeys(), Identity, partial, error)) {
        // Word points at the matching entry, and its distance from the start of the list is the
        // index: the third key gives 2. This relies on PartialDieKeys() giving the same storage at
        // each call.
        attack.partialDie = static_cast<int>(partial - PartialDieKeys().data());
    }
    const DamageChoice* damage = nullptr;
    // A pointer to the `key` member serves as the function, since std::function can call one on an
    // object to get that member.
    if (members.Word<DamageChoice>("damage", DamageChoices(), &DamageChoice::key, damage, error)) {
        attack.damage = damage->damage;
    }
    const StunMultipleChoice* stun = nullptr;
    if (members.Word<StunMultipleChoice>("stun_multiple", StunMultipleChoices(),
                                         &StunMultipleChoice::key, stun, error)) {
        attack.stunMultiple = stun->multiple;
    }
    members.Integer("ocv", attack.ocv, 0, kMaxAttackOcv, error);
    members.Bool("use_hit_location", attack.useHitLocation, error);
    const HitLocationChoice* location = nullptr;
    if (members.Word<HitLocationChoice>("hit_location", HitLocationChoices(),
                                        &HitLocationChoice::key, location, error)) {
        attack.hitLocation = location->mode;
    }
    members.Bool("explosion", attack.explosion, error);
    members.Bool("clear_dice_after_roll", attack.clearDiceAfterRoll, error);
    if (const JsonValue* knockback = members.Get("knockback", JsonValue::Kind::Object, error)) {
        // The nested object gets its own Members, so its keys are ticked off apart from the
        // attack's, and its errors name both the attack and "knockback".
        Members options(*knockback, where + ", \"knockback\"", newer);
        for (const KnockbackOptionName& option : KnockbackOptionNames()) {
            options.Bool(option.key, attack.knockback.*option.option, error);
        }
        options.NoOthers(error);
    }
    // Null and an absent member both leave the power as it starts. Only a string goes on to Word,
    // which fetches the member again and matches it against the choices.
    if (const JsonValue* power = members.Get("power", JsonValue::Kind::String, error, true);
        power != nullptr && power->kind == JsonValue::Kind::String) {
        const PowerChoice* chosen = nullptr;
        if (members.Word<PowerChoice>("power", PowerChoices(), &PowerChoice::key, chosen, error)) {
            attack.power = chosen->command;
        }
    }
    if (const JsonValue* target = members.Get("target_dcv", JsonValue::Kind::Number, error, true);
        target != nullptr && target->kind == JsonValue::Kind::Number) {
        std::int32_t dcv = 0;
        // Read into a local first, so the optional target is set only when the number is in range.
        if (members.Integer("target_dcv", dcv, kLowestAttackTargetDcv, kHighestAttackTargetDcv,
                            error, target)) {
            attack.targetDcv = dcv;
        }
    }
    members.NoOthers(error);
    return attack;
}

Character ReadCharacter(const JsonValue& object, const std::string& where, bool newer,
                        std::string& error) {
    Character character;
    if (object.kind != JsonValue::Kind::Object) {
        error = where + " is an object, not " + std::string(JsonKindName(object.kind));
        return character;
    }
    Members members(object, where, newer);
    if (members.Get("name", JsonValue::Kind::String, error) == nullptr && error.empty()) {
        error = members.Fail("\"name\" is needed");
        return character;
    }
    members.String("name", character.name, error);
    members.String("note", character.note, error);
    if (const JsonValue* attacks = members.Get("attacks", JsonValue::Kind::Array, error)) {
        // Stops at the first bad attack. Places are counted from 1 and joined to the character's,
        // so a message can begin "character 2, attack 1: ".
        for (std::size_t i = 0; i < attacks->items.size() && error.empty(); ++i) {
            character.attacks.push_back(ReadAttackObject(
                attacks->items[i], where + ", attack " + std::to_string(i + 1), newer, error));
        }
    }
    members.NoOthers(error);
    return character;
}

}  // namespace

std::string AttacksFileText(std::span<const Character> characters) {
    std::ostringstream out;
    {
        // The block ends the writer's life before the text is taken from the stream.
        JsonWriter json(out);
        json.BeginObject();
        json.Key("format").String(kAttacksFormat);
        json.Key("version").Int(kAttacksVersion);
        json.Key("characters").BeginArray();
        for (const Character& character : characters) {
            json.BeginObject();
            json.Key("name").String(character.name);
            json.Key("note").String(character.note);
            json.Key("attacks").BeginArray();
            for (const Attack& attack : character.attacks) {
                WriteAttack(json, attack);
            }
            json.EndArray();
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
        json.EndLine();
    }
    return out.str();
}

AttacksRead ReadAttacksText(std::string_view text) {
    AttacksRead read;
    // Checked before parsing, and on the size as given, byte-order mark included. Exactly 8 MB
    // (8388608 bytes) still passes.
    if (text.size() > kMaxAttacksFileBytes) {
        read.error = "larger than " + std::to_string(kMaxAttacksFileBytes >> 20) + " MB";
        return read;
    }
    // A byte-order mark, as some editors write one.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    const JsonParse parse = ParseJson(text);
    if (!parse.value) {
        read.error = "not JSON (" + parse.error + ")";
        return read;
    }
    const JsonValue& root = *parse.value;
    if (root.kind != JsonValue::Kind::Object) {
        read.error = "not an attacks file: an object was expected";
        return read;
    }
    const JsonValue* format = root.Find("format");
    if (format == nullptr || format->kind != JsonValue::Kind::String ||
        format->text != kAttacksFormat) {
        read.error =
            "not an attacks file: \"format\" is not \"" + std::string(kAttacksFormat) + "\"";
        return read;
    }
    const JsonValue* version = root.Find("version");
    const std::optional<std::int64_t> number =
        version != nullptr ? version->Integer() : std::nullopt;
    // A missing version, one that is not a whole number, and 0 or less all end here, with
    // `read.version` still 0, so such a file does not count as newer.
    if (!number || *number < 1) {
        read.error = "\"version\" is not a whole number from 1";
        return read;
    }
    // Set before the characters are read and kept if they fail, so Newer() also answers for a file
    // that could not be read. AttackStore::Open relies on this to leave such a file alone.
    read.version = *number;
    const bool newer = read.Newer();
    Members members(root, "the file", newer);
    std::string error;
    // Both were checked above; they are fetched again only to tick them off, or NoOthers would
    // report them as unknown.
    members.Get("format", JsonValue::Kind::String, error);
    members.Get("version", JsonValue::Kind::Number, error);
    const JsonValue* characters = members.Get("characters", JsonValue::Kind::Array, error);
    // A "characters" of the wrong kind has set its own error in Get, so this message is for an
    // absent one.
    if (characters == nullptr && error.empty()) {
        error = "\"characters\" is needed";
    }
    for (std::size_t i = 0; characters != nullptr && i < characters->items.size() && error.empty();
         ++i) {
        read.characters.push_back(ReadCharacter(
            characters->items[i], "character " + std::to_string(i + 1), newer, error));
    }
    members.NoOthers(error);
    // BookProblem judges the list as a whole, so it runs only once every character has been read
    // without error.
    if (error.empty()) {
        error = BookProblem(read.characters);
    }
    if (!error.empty()) {
        // What was read before the error is dropped, so a caller never gets part of a list.
        read.characters.clear();
        read.error = std::move(error);
    }
    return read;
}
