#pragma once

#include "log/Target.h"
#include "shell/SeedText.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// One line of a script, split into its command and arguments. Names are looked up later, against
// the form that the line addresses.
struct ScriptCommand {
    enum class Verb {
        Skip,
        Seed,
        Click,
        Focus,
        Paste,
        Key,
        Menu,
        Dump,
        Odds,
        Target,
        Log,
        Attack,
        Group,
    };
    Verb verb = Verb::Skip;
    std::string name;  // control, key, menu command; attack: the whole rest of the line
    std::string text;  // paste: everything after the blank that follows the name
    std::uint32_t seed = 0;
    // target: the DCV, kLowestTargetDcv..kHighestTargetDcv (log/Target.h); nullopt for `none`
    std::optional<std::int32_t> target;
    int attackers = 0;  // group: how many
};

struct ParsedLine {
    std::optional<ScriptCommand> command;  // nullopt when the line is refused
    std::string error;
};

// The first words of the commands, in the order the help lists them.
std::span<const std::string_view> ScriptCommandNames();

// Blank and comment lines give Verb::Skip.
ParsedLine ParseScriptLine(std::string_view line);
