#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A seed of the dice as both programs take it on their command lines and the script's `seed`
// command: a decimal number 0..4294967295, digits only.
std::optional<std::uint32_t> ParseSeed(std::string_view text);
