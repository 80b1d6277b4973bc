// The `log` event of the JSON Lines form.
#include "log/LogJson.h"

#include "log/RollRecord.h"
#include "sheet/Resource.h"
#include "sheet/Text.h"

namespace {

void AppendText(std::string& out, std::string_view cp1252) {
    AppendJsonString(out, Cp1252ToUtf8(cp1252));
}

void AppendBool(std::string& out, bool value) {
    out += value ? "true" : "false";
}

// A name, or null for an empty one.
void AppendNameOrNull(std::string& out, std::string_view name) {
    if (name.empty()) {
        out += "null";
    } else {
        AppendText(out, name);
    }
}

void AppendAttackSettings(std::string& out, const RollSettings& settings) {
    out += ",\"ocv\":" + std::to_string(settings.ocv);
    out += ",\"damage\":";
    AppendNameOrNull(out, DamageName(settings.damage));
    out += ",\"stun_multiple\":";
    AppendNameOrNull(out, StunMultipleName(settings.stunMultiple));
    out += ",\"hit_location\":";
    if (settings.useHitLocation) {
        out += "{\"option\":";
        AppendText(out, HitLocationOptionName(settings.hitLocation));
        out += ",\"ocv_penalty\":" + std::to_string(settings.locationPenalty) + "}";
    } else {
        out += "null";
    }
    out += ",\"explosion\":";
    AppendBool(out, settings.explosion);
    out += ",\"knockback\":{";
    bool first = true;
    for (const KnockbackOptionName& option : KnockbackOptionNames()) {
        if (!first) {
            out += ',';
        }
        first = false;
        AppendJsonString(out, option.key);
        out += ':';
        AppendBool(out, settings.knockback.*option.option);
    }
    out += '}';
}

void AppendSettings(std::string& out, const RollRecord& record) {
    const RollSettings& settings = record.settings;
    const RollCommand& roll = RollCommandOf(record.kind);
    out += '{';
    if (roll.sheetDice) {
        out += "\"text\":";
        AppendText(out, RollSettingsText(record));
        out += ",\"dice\":" + std::to_string(settings.dice);
        out += ",\"partial_die\":";
        AppendText(out, PartialDieName(settings.partialDie));
    }
    if (roll.toHit) {
        AppendAttackSettings(out, settings);
    } else if (roll.effect) {
        out += ",\"power\":";
        AppendText(out, settings.power);
        out += ",\"unit\":";
        AppendText(out, settings.unit);
        out += ",\"effect_mode\":";
        out += settings.countEffect ? "\"count\"" : "\"sum\"";
    }
    out += '}';
}

void AppendResults(std::string& out, const RollRecord& record) {
    out += '{';
    bool first = true;
    for (const ResultControl& control : ResultControls()) {
        const std::string* text = record.Result(control.id);
        const bool list = control.id == IDC_EXPLOSION_LIST && record.wroteExplosionList;
        if (text == nullptr && !list) {
            continue;
        }
        if (!first) {
            out += ',';
        }
        first = false;
        AppendJsonString(out, control.name);
        out += ':';
        if (text != nullptr) {
            AppendText(out, *text);
            continue;
        }
        out += '[';
        bool firstRow = true;
        for (std::string_view row : record.explosionRows) {
            if (!firstRow) {
                out += ',';
            }
            firstRow = false;
            AppendText(out, row);
        }
        out += ']';
    }
    out += '}';
}

}  // namespace

std::string LogJson(const RollLog& log) {
    std::string out = "{\"type\":\"log\",\"seed\":" + std::to_string(log.StartSeed());
    out += ",\"rolls\":[";
    bool first = true;
    for (const RollRecord& record : log.Records()) {
        if (!first) {
            out += ',';
        }
        first = false;
        out += "{\"n\":" + std::to_string(record.number);
        out += ",\"time\":";
        AppendJsonString(out, FormatLocalTime(record.time));
        out += ",\"kind\":";
        AppendJsonString(out, RollKindName(record.kind));
        out += ",\"summary\":";
        AppendText(out, RollSummary(record));
        out += ",\"settings\":";
        AppendSettings(out, record);
        out += ",\"results\":";
        AppendResults(out, record);
        out += '}';
    }
    // How many older rolls the log no longer holds.
    out += "],\"dropped\":" + std::to_string(log.Dropped()) + "}";
    return out;
}
