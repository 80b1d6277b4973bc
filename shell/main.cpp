// The desktop program: the toolkit's application object, then the program's run on it.
#include "shell/WindowCommandLine.h"
#include "shell/qt/Startup.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char* argv[]) {
    // --help and --version answer before the toolkit looks for a display, and so does its absence.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (const std::optional<int> exitCode = AnswerWithoutWindow(
            ParseWindowCommandLine(args, ToolkitOptions::StillThere), std::cout, std::cerr)) {
        return *exitCode;
    }
    const auto variable = [](const char* name) -> std::string_view {
        const char* value = std::getenv(name);
        return value != nullptr ? value : "";
    };
    if (const std::string message = MissingDisplayMessage(
            args, {variable("QT_QPA_PLATFORM"), variable("DISPLAY"), variable("WAYLAND_DISPLAY")});
        !message.empty()) {
        std::cerr << message << "\n";
        return 1;
    }
    QApplication application(argc, argv);
    return RunTarvex(application);
}
