#pragma once

#include "headless/HeadlessSheet.h"

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// What a run of the headless sheet's main returned and printed.
struct MainResult {
    int status;
    std::string out, err;
};

inline MainResult RunMain(std::vector<std::string_view> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunSheetMain(args, in, out, err);
    return {status, out.str(), err.str()};
}
