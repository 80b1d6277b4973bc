#include "shell/SeedText.h"

#include <charconv>
#include <system_error>

std::optional<std::uint32_t> ParseSeed(std::string_view text) {
    // Digits only: an unsigned reading takes no sign.
    std::uint32_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}
