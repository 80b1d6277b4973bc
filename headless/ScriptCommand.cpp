/*
 * Turns one line of a script into a command with its arguments, or into an error text.
 * ParseScriptLine takes words off the front with NextWord and looks the first one up in kVerbs,
 * which also tells whether an argument must follow. Attack and paste then take the rest of the
 * line as it stands; for the others a further word is an error. Seed, group and target have their
 * numbers converted and checked, while other names pass through unchecked. Nothing is remembered
 * from one line to the next.
 */
#include "headless/ScriptCommand.h"

#include "attacks/AttackGroup.h"
#include "sheet/Text.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Splits off the next word; `rest` keeps what follows the word, its separator included.
std::string_view NextWord(std::string_view& rest) {
    // Both loops stop at the end of the text, so a blank or empty rest gives an empty word, which
    // callers take to mean that nothing is left. From "  key Tab" it returns "key" and leaves "
    // Tab".
    std::size_t begin = 0;
    while (begin < rest.size() && IsBlank(rest[begin])) {
        ++begin;
    }
    std::size_t end = begin;
    while (end < rest.size() && !IsBlank(rest[end])) {
        ++end;
    }
    // The word is a view into the caller's line, not a copy. The attack case of ParseScriptLine
    // depends on that when it computes an offset from it.
    const std::string_view word = rest.substr(begin, end - begin);
    rest.remove_prefix(end);
    return word;
}

struct VerbName {
    std::string_view name;
    ScriptCommand::Verb verb;
    std::string_view argument;  // what the command needs after it, for the messages; empty: none
};

// The order here is the order ScriptCommandNames returns. Skip has no entry, since only blank and
// comment lines produce it. A non-empty argument text does two jobs: it makes the parser demand a
// word and it completes the error messages.
constexpr std::array kVerbs{
    VerbName{"seed", ScriptCommand::Verb::Seed, "a number"},
    VerbName{"click", ScriptCommand::Verb::Click, "a control"},
    VerbName{"focus", ScriptCommand::Verb::Focus, "a control"},
    VerbName{"paste", ScriptCommand::Verb::Paste, "a control"},
    VerbName{"key", ScriptCommand::Verb::Key, "a key"},
    VerbName{"menu", ScriptCommand::Verb::Menu, "a menu command"},
    VerbName{"dump", ScriptCommand::Verb::Dump, ""},
    VerbName{"odds", ScriptCommand::Verb::Odds, ""},
    VerbName{"target", ScriptCommand::Verb::Target, "a DCV or none"},
    VerbName{"log", ScriptCommand::Verb::Log, ""},
    VerbName{"attack", ScriptCommand::Verb::Attack, "an attack's name"},
    VerbName{"group", ScriptCommand::Verb::Group, "a number of attackers"},
};

// Built at compile time from kVerbs, so the two lists can't drift apart. Being static, it outlives
// the span that ScriptCommandNames returns.
constexpr auto kVerbNames = [] {
    std::array<std::string_view, kVerbs.size()> names{};
    for (std::size_t i = 0; i < kVerbs.size(); ++i) {
        names[i] = kVerbs[i].name;
    }
    return names;
}();

// A refused line is known by its missing command; the error is only the text to show.
ParsedLine Refuse(std::string error) {
    return {std::nullopt, std::move(error)};
}

// A decimal DCV in the target's range, with an optional sign; nothing else.
std::optional<std::int32_t> ParseTargetDcv(std::string_view text) {
    // std::from_chars accepts a minus sign but no plus, so a plus is removed first: "+5" is read
    // as 5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int32_t dcv = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), dcv);
    // The comparison with the end refuses trailing characters, as in "5x", and the error code
    // catches text without digits and numbers too large for the type.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        dcv < kLowestTargetDcv || dcv > kHighestTargetDcv) {
        return std::nullopt;
    }
    return dcv;
}

}  // namespace

std::span<const std::string_view> ScriptCommandNames() {
    return kVerbNames;
}

ParsedLine ParseScriptLine(std::string_view line) {
    std::string_view rest = line;
    const std::string_view verbWord = NextWord(rest);
    // Only the first character counts, so "#seed 5" is a comment as well. The test for an empty
    // word must come first, as front() needs a character.
    if (verbWord.empty() || verbWord.front() == '#') {
        return {ScriptCommand{}, {}};
    }
    const VerbName* verb = nullptr;
    // Names must match exactly, upper and lower case included. They are all different, so going on
    // after a match does no harm.
    for (const VerbName& entry : kVerbs) {
        if (entry.name == verbWord) {
            verb = &entry;
        }
    }
    if (verb == nullptr) {
        return Refuse("unknown command " + QuotedWord(verbWord));
    }
    ScriptCommand command;
    command.verb = verb->verb;
    // Takes the first argument word for every verb that needs one; "seed" alone is refused with
    // "seed needs a number".
    if (!verb->argument.empty()) {
        command.name = std::string(NextWord(rest));
        if (command.name.empty()) {
            return Refuse(std::string(verb->name) + " needs " + std::string(verb->argument));
        }
    }
    // NextWord has already taken the first word of the name off rest, so the name is cut anew from
    // the line, starting where the verb ends. "attack  Big Sword " gives "Big Sword". It can't
    // come out empty, as a missing word was refused above.
    if (command.verb == ScriptCommand::Verb::Attack) {
        // A name may hold blanks: all of the rest, without the blanks at its ends.
        std::string_view name =
            line.substr(static_cast<std::size_t>(verbWord.data() + verbWord.size() - line.data()));
        while (!name.empty() && IsBlank(name.front())) {
            name.remove_prefix(1);
        }
        while (!name.empty() && IsBlank(name.back())) {
            name.remove_suffix(1);
        }
        command.name = std::string(name);
        return {std::move(command), {}};
    }
    if (command.verb == ScriptCommand::Verb::Paste) {
        // The one blank after the name separates; all the rest is the text, blanks included.
        if (!rest.empty()) {
            // "paste Name  hi" with two blanks gives the text " hi". With nothing after the name
            // the text is empty, and that is accepted.
            rest.remove_prefix(1);
        }
        command.text = std::string(rest);
        return {std::move(command), {}};
    }
    // Must come after attack and paste, for which further words are valid. Any other verb is
    // refused if a word is left over, whether it takes one argument or none.
    if (const std::string_view extra = NextWord(rest); !extra.empty()) {
        return Refuse(std::string(verb->name) + " takes " +
                      (verb->argument.empty() ? std::string("no arguments")
                                              : "only " + std::string(verb->argument)) +
                      ", not " + QuotedWord(extra));
    }
    if (command.verb == ScriptCommand::Verb::Seed) {
        const auto seed = ParseSeed(command.name);
        if (!seed) {
            return Refuse("seed needs a decimal number 0..4294967295, not " +
                          QuotedWord(command.name));
        }
        command.seed = *seed;
    }
    if (command.verb == ScriptCommand::Verb::Group) {
        int attackers = 0;
        const std::string& word = command.name;
        // The whole word must be a number within the limits: "3x", a value too large for int and
        // one outside the range all get the same message.
        const auto [end, error] =
            std::from_chars(word.data(), word.data() + word.size(), attackers);
        if (error != std::errc{} || end != word.data() + word.size() ||
            attackers < kMinGroupAttackers || attackers > kMaxGroupAttackers) {
            return Refuse("group needs a number of attackers " +
                          std::to_string(kMinGroupAttackers) + ".." +
                          std::to_string(kMaxGroupAttackers) + ", not " + QuotedWord(word));
        }
        command.attackers = attackers;
    }
    // "none" leaves the target empty, which is also what ParseTargetDcv returns for a bad number.
    // The word is therefore tested first, so that an empty result inside this block can only mean
    // an error.
    if (command.verb == ScriptCommand::Verb::Target && command.name != "none") {
        command.target = ParseTargetDcv(command.name);
        if (!command.target) {
            return Refuse("target needs a DCV " + std::to_string(kLowestTargetDcv) + ".." +
                          std::to_string(kHighestTargetDcv) + " or none, not " +
                          QuotedWord(command.name));
        }
    }
    return {std::move(command), {}};
}
