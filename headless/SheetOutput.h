#pragma once

#include "attacks/AttackGroup.h"
#include "log/LogJson.h"
#include "rules/Odds.h"
#include "sheet/MemoryForm.h"
#include "sheet/Text.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

class CTarvexView;
class JsonWriter;
class RollLog;

// What a dump shows: the main form, the view's fields and the open dialog, if any.
struct SheetSnapshot {
    const MemoryForm& form;
    const CTarvexView& view;
    const MemoryForm* dialogForm = nullptr;
};

// Where a run's events go: sounds and message boxes as the form shows them (Windows-1252 texts),
// refused lines (UTF-8 texts) and dumps.
class SheetOutput : public FormEvents {
public:
    virtual void Refused(std::int64_t line, std::string_view text) = 0;
    virtual void State(const SheetSnapshot& snapshot) = 0;
    // With the hits of the session's group of attackers when it has one and a target
    // (`SheetOdds::groupHits`).
    virtual void Odds(const SheetOdds& odds) = 0;
    // The `group` command, after the group's rolls.
    virtual void Group(const GroupSummary& summary) = 0;
    // The `log` command: the session's rolls.
    virtual void Log(const RollLog& log) = 0;
};

// JSON Lines, one object per event, on `out`.
std::unique_ptr<SheetOutput> MakeJsonOutput(std::ostream& out);
// Text for people on `out`; refused lines on `err`.
std::unique_ptr<SheetOutput> MakeHumanOutput(std::ostream& out, std::ostream& err);

// ---- The JSON forms: each event one object on `json`, without the line end ----
void WriteSoundJson(JsonWriter& json, std::string_view fileName);
void WriteMessageJson(JsonWriter& json, std::string_view text, std::string_view caption,
                      MessageIcon icon);
void WriteRefusedJson(JsonWriter& json, std::int64_t line, std::string_view text);
void WriteStateJson(JsonWriter& json, const SheetSnapshot& snapshot);
void WriteOddsJson(JsonWriter& json, const SheetOdds& odds);
void WriteGroupJson(JsonWriter& json, const GroupSummary& summary);

// ---- The same, one line each without the line end ----
// A JSON string literal of UTF-8 text.
void AppendJsonString(std::string& out, std::string_view utf8);
std::string SoundJson(std::string_view fileName);
std::string MessageJson(std::string_view text, std::string_view caption, MessageIcon icon);
std::string RefusedJson(std::int64_t line, std::string_view text);
std::string StateJson(const SheetSnapshot& snapshot);
std::string OddsJson(const SheetOdds& odds);

// The odds for people: the DCV hit and the chance to hit each DCV, then each result's mean,
// spread, range and a short table.
void WriteOdds(std::ostream& out, const SheetOdds& odds);
