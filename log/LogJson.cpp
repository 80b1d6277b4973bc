// The `log` event of the JSON Lines form.
#include "log/LogJson.h"

#include "log/RollCommands.h"
#include "log/RollRecord.h"
#include "sheet/JsonWriter.h"
#include "sheet/Resource.h"

namespace {

// A name, or null for an empty one.
void WriteNameOrNull(JsonWriter& json, std::string_view name) {
    if (name.empty()) {
        json.Null();
    } else {
        json.Cp1252String(name);
    }
}

// Adds its keys to the object that WriteSettings has opened, so it neither begins nor ends one
// itself. It writes the same keys for every attack, with null where a setting is not in use.
void WriteAttackSettings(JsonWriter& json, const RollSettings& settings) {
    json.Key("ocv").Int(settings.ocv);
    json.Key("damage");
    WriteNameOrNull(json, DamageName(settings.damage));
    json.Key("stun_multiple");
    WriteNameOrNull(json, StunMultipleName(settings.stunMultiple));
    json.Key("hit_location");
    // The option and its penalty are written only when hit locations are in use; otherwise the
    // values stored in the settings are left out.
    if (settings.useHitLocation) {
        json.BeginObject();
        json.Key("option").Cp1252String(HitLocationOptionName(settings.hitLocation));
        json.Key("ocv_penalty").Int(settings.locationPenalty);
        json.EndObject();
    } else {
        json.Null();
    }
    json.Key("explosion").Bool(settings.explosion);
    json.Key("knockback").BeginObject();
    // Each table row holds a JSON key and a pointer to the matching flag in the knockback
    // settings, which the .* operator reads. A row added to the table appears here without further
    // change.
    for (const KnockbackOptionName& option : KnockbackOptionNames()) {
        json.Key(option.key).Bool(settings.knockback.*option.option);
    }
    json.EndObject();
}

// The kind of roll decides which settings are written, through the flags of its RollCommand, so
// settings that play no part in it don't appear.
void WriteSettings(JsonWriter& json, const RollRecord& record) {
    const RollSettings& settings = record.settings;
    const RollCommand& roll = RollCommandOf(record.kind);
    json.BeginObject();
    if (roll.sheetDice) {
        json.Key("text").Cp1252String(RollSettingsText(record));
        json.Key("dice").Int(settings.dice);
        json.Key("partial_die").Cp1252String(PartialDieName(settings.partialDie));
    }
    // A roll to hit takes the attack's settings even if its effect flag is set too; a roll with
    // neither flag adds nothing here.
    if (roll.toHit) {
        WriteAttackSettings(json, settings);
    } else if (roll.effect) {
        json.Key("power").Cp1252String(settings.power);
        json.Key("unit").Cp1252String(settings.unit);
        json.Key("effect_mode").String(settings.countEffect ? "count" : "sum");
    }
    json.EndObject();
}

// Goes through the result controls in table order and writes only those the roll has written. A
// missing key thus means that the roll left the control alone, which differs from an empty text.
void WriteResults(JsonWriter& json, const RollRecord& record) {
    json.BeginObject();
    std::string text;
    for (const ResultControl& control : ResultControls()) {
        // The one buffer serves all controls, so it is emptied before each use; otherwise a text
        // would begin with the previous one.
        text.clear();
        const bool wrote = record.results.AppendText(control.id, text);
        // The explosion list is kept as rows, apart from the other results. Its own flag tells
        // that it was written, so a list written without rows still appears, as an empty array.
        const bool list = control.id == IDC_EXPLOSION_LIST && record.wroteExplosionList;
        if (!wrote && !list) {
            continue;
        }
        json.Key(control.name);
        // A control with a text ends here. Past this point only the explosion list can remain, as
        // the test above let nothing else through.
        if (wrote) {
            json.Cp1252String(text);
            continue;
        }
        json.BeginArray();
        for (std::string_view row : record.explosionRows) {
            json.Cp1252String(row);
        }
        json.EndArray();
    }
    json.EndObject();
}

// Run by run: {"for": "to-hit", "die": "d6", "faces": [3, 5, 6]}.
void WriteDice(JsonWriter& json, const RollDice& dice) {
    json.BeginArray();
    for (const DiceRun& run : DiceRuns(dice)) {
        json.BeginObject();
        json.Key("for").String(DicePurposeName(run.purpose));
        json.Key("die").String(DieKindName(run.kind));
        json.Key("faces").BeginArray();
        for (const int face : run.faces) {
            json.Int(face);
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
}

}  // namespace

// Writes one roll as a complete object, both for RollJson and for each element of the array in
// WriteLogJson, so a roll looks the same alone and within a log.
void WriteRollJson(JsonWriter& json, const RollRecord& record) {
    json.BeginObject();
    json.Key("n").UInt(record.number);
    json.Key("time").String(FormatLocalTime(record.time));
    json.Key("kind").String(RollKindName(record.kind));
    json.Key("summary").Cp1252String(RollSummary(record));
    json.Key("settings");
    WriteSettings(json, record);
    json.Key("results");
    WriteResults(json, record);
    // Only for a roll judged against a target: every other roll keeps its shape.
    if (record.target) {
        json.Key("target").BeginObject();
        json.Key("dcv").Int(record.target->dcv);
        json.Key("verdict").String(record.target->verdict == Verdict::Hit ? "hit" : "miss");
        json.EndObject();
    }
    // Zero stands for a roll outside any group, and the key is then left out rather than written
    // as 0.
    if (record.group != 0) {
        json.Key("group").UInt(record.group);
    }
    json.Key("dice");
    WriteDice(json, record.dice);
    json.EndObject();
}

std::string RollJson(const RollRecord& record) {
    return JsonText([&](JsonWriter& json) { WriteRollJson(json, record); });
}

// The object opened in the first statement stays open across the loop and is closed by the last
// chain of calls, so the array must end before "dropped" is written. A log without rolls gives an
// empty array.
void WriteLogJson(JsonWriter& json, const RollLog& log) {
    json.BeginObject().Key("type").String("log").Key("seed").UInt(log.StartSeed());
    json.Key("rolls").BeginArray();
    for (const RollRecord& record : log.Records()) {
        WriteRollJson(json, record);
    }
    // How many older rolls the log no longer holds.
    json.EndArray().Key("dropped").UInt(log.Dropped()).EndObject();
}

std::string LogJson(const RollLog& log) {
    return JsonText([&](JsonWriter& json) { WriteLogJson(json, log); });
}
