/*
 * Looks up resource names and numbers by linear search in a table built from ResourceIds.inc, the
 * list that also makes the enum, so the two agree.
 */
#include "sheet/Resource.h"

#include <algorithm>
#include <array>

namespace {

// Each TARVEX_ID line becomes one entry, its name turned into text by #name.
constexpr std::array kNames{
#define TARVEX_ID(name, number) ResourceName{#name, number},
#include "sheet/ResourceIds.inc"
#undef TARVEX_ID
};

}  // namespace

std::span<const ResourceName> AllResourceNames() {
    return kNames;
}

std::optional<int> FindResourceNumber(std::string_view name) {
    const auto* it = std::find_if(kNames.begin(), kNames.end(),
                                  [name](const ResourceName& entry) { return entry.name == name; });
    if (it == kNames.end()) {
        return std::nullopt;
    }
    return it->number;
}

std::string_view FindResourceName(int number, std::string_view prefix) {
    // The earliest entry wins, so the list's order matters where names share a number and prefix.
    const auto* it = std::find_if(kNames.begin(), kNames.end(), [&](const ResourceName& entry) {
        return entry.number == number && entry.name.starts_with(prefix);
    });
    return it == kNames.end() ? std::string_view() : it->name;
}
