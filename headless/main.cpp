// tarvex-sheet: the program played from a terminal or a script, without a window.
#include "headless/HeadlessSheet.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return RunSheetMain(args, std::cin, std::cout, std::cerr);
}
