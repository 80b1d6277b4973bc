#pragma once

#include "attacks/AttackJson.h"
#include "sheet/FileSave.h"

#include <span>
#include <string>
#include <vector>

// Where the program keeps its attacks: $XDG_CONFIG_HOME/tarvex/attacks.json, with ~/.config for
// a configuration home that is unset, empty or not absolute.
std::string DefaultAttacksPath();

// One file of attacks, read whole and checked (an import, the headless sheet's --attacks): only
// a regular file is read, so a pipe or a device never holds the reader. The error names nothing
// but what is wrong ("No such file or directory", "not JSON (line 3, column 2: ...)").
AttacksRead ReadAttacksFile(const std::string& path);

// The program's own attacks file, read once at start and written whole after each change. A file
// that cannot be read as attacks is never written to: it is kept as it is, and the list, empty,
// goes to a new name beside it ("attacks-2.json"), which the next start reads in its place. A
// file of a newer format version is read as far as this version knows it and never written.
class AttackStore {
public:
    explicit AttackStore(std::string path) : m_path(std::move(path)) {}

    struct Opened {
        std::vector<Character> characters;
        // What the user is to be told once, naming the files: a damaged one, a newer one. Empty
        // when all is well.
        std::string message;
    };
    Opened Open();

    // False for a file of a newer version: nothing is saved.
    bool Writable() const { return m_writable; }
    // The file changes go to, once opened.
    const std::string& SavePath() const { return m_savePath; }

    // The whole list, through a temporary file renamed into place, its folder made if need be.
    // Refused (nothing written) when not writable.
    FileSaveResult Save(std::span<const Character> characters);

private:
    std::string m_path;
    std::string m_savePath;
    bool m_writable = true;
};
