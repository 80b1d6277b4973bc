#pragma once

#include <span>

// A command map: the table from a command number (and notification code) to a member handler,
// walked by the class's OnCmdMsg.
template <class T>
struct CommandMapEntry {
    int id;
    int code;
    void (T::*handler)();
};

template <class T>
bool DispatchCommand(T& target, std::span<const CommandMapEntry<T>> map, int id, int code) {
    for (const auto& entry : map) {
        if (entry.id == id && entry.code == code) {
            (target.*entry.handler)();
            return true;
        }
    }
    return false;
}
