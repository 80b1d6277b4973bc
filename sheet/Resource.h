#pragma once

#include <optional>
#include <span>
#include <string_view>

// Resource numbers: controls (IDC_), commands (ID_), dialogs (IDD_), bitmaps (IDB_), the frame's
// shared resources (IDR_) and strings.
enum : int {
#define TARVEX_ID(name, number) name = number,
#include "sheet/ResourceIds.inc"
#undef TARVEX_ID
};

// The static controls that carry no number.
inline constexpr int IDC_STATIC = -1;

struct ResourceName {
    std::string_view name;
    int number;
};

// Every named resource number, in the order of ResourceIds.inc.
std::span<const ResourceName> AllResourceNames();

// Looks a resource name up; nullopt when the program has no such name.
std::optional<int> FindResourceNumber(std::string_view name);
// The first name of a number among those that start with `prefix` ("ID_" for the commands: the
// kinds of resource share numbers); empty when there is none.
std::string_view FindResourceName(int number, std::string_view prefix);
