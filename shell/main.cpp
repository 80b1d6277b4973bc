// The desktop program: the toolkit's application object, then the program's run on it.
#include "shell/WindowCommandLine.h"
#include "shell/qt/Startup.h"

#include <QApplication>

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char* argv[]) {
    // --help and --version answer before the toolkit looks for a display.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (const std::optional<int> exitCode = AnswerWithoutWindow(
            ParseWindowCommandLine(args, ToolkitOptions::StillThere), std::cout, std::cerr)) {
        return *exitCode;
    }
    QApplication application(argc, argv);
    return RunTarvex(application);
}
