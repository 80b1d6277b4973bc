#pragma once

#include <string>

class JsonWriter;
class RollLog;

// The log as the headless sheet's `log` event, one JSON line without its line end: the seed the
// dice started from, each roll's settings and results, and how many older rolls were dropped.
std::string LogJson(const RollLog& log);
// The same event written on `json`, as the output streams it.
void WriteLogJson(JsonWriter& json, const RollLog& log);
