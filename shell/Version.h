#pragma once

#include <string_view>

// The release, as both programs print it: "2.0".
std::string_view TarvexVersion();
