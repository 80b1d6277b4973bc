#include "headless/ScriptCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace {

// The commands that the man page of tarvex-sheet lists: each entry of its script commands
// section starts with the command's word in bold on the line after ".TP".
std::set<std::string> CommandsOfTheManPage() {
    std::ifstream file(TARVEX_SHEET_MAN_INCLUDE);
    EXPECT_TRUE(file) << TARVEX_SHEET_MAN_INCLUDE;
    std::set<std::string> commands;
    std::string line;
    bool inSection = false;
    bool entry = false;
    while (std::getline(file, line)) {
        if (line.starts_with("[")) {
            inSection = line == "[SCRIPT COMMANDS]";
        } else if (inSection && line == ".TP") {
            entry = true;
            continue;
        } else if (inSection && entry && line.starts_with("\\fB")) {
            const std::size_t end = line.find("\\fR");
            commands.insert(line.substr(3, end - 3));
        }
        entry = false;
    }
    return commands;
}

TEST(ManPage, ListsEveryScriptCommandAndNoOther) {
    const std::set<std::string> listed = CommandsOfTheManPage();
    std::set<std::string> accepted;
    for (const std::string_view name : ScriptCommandNames()) {
        accepted.emplace(name);
        EXPECT_TRUE(listed.contains(std::string(name)))
            << "man/tarvex-sheet.h2m lacks the command " << name;
    }
    for (const std::string& name : listed) {
        EXPECT_TRUE(accepted.contains(name))
            << "man/tarvex-sheet.h2m lists " << name << ", which the sheet does not take";
    }
}

}  // namespace
