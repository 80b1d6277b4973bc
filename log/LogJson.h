#pragma once

#include <string>

class JsonWriter;
class RollLog;
struct RollRecord;

// The log as the headless sheet's `log` event, one JSON line without its line end: the seed the
// dice started from, each roll's settings and results, and how many older rolls were dropped.
std::string LogJson(const RollLog& log);
// The same event written on `json`, as the output streams it.
void WriteLogJson(JsonWriter& json, const RollLog& log);

// One roll of that event, as its own JSON object without a line end: a line of a session's
// journal (SessionJournal.h).
std::string RollJson(const RollRecord& record);
void WriteRollJson(JsonWriter& json, const RollRecord& record);
