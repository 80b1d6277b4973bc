#include "sheet/Resource.h"

#include <algorithm>
#include <array>

namespace {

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
