#include "shell/WindowCommandLine.h"

#include "sheet/Text.h"
#include "shell/SeedText.h"
#include "shell/Version.h"

#include <algorithm>
#include <ostream>

namespace {

// A usage error ends the program, status and message, the way the toolkit's parser ended it
// before the program read its own command line.
constexpr int kUsageExit = 1;

WindowCommandLine Usage(std::string text) {
    WindowCommandLine commandLine;
    commandLine.action = WindowCommandLine::Action::UsageError;
    commandLine.error = "Tarvex: " + text;
    return commandLine;
}

// The option as the message names it: without its leading dashes.
std::string_view OptionName(std::string_view arg) {
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    return arg;
}

bool IsOption(std::string_view arg) {
    return arg.size() > 1 && arg.front() == '-';
}

}  // namespace

WindowCommandLine ParseWindowCommandLine(std::span<const std::string_view> args,
                                         ToolkitOptions toolkit) {
    WindowCommandLine commandLine;
    // By index, for the options that take the next word as their value.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--") {
            break;
        }
        if (arg == "-h" || arg == "--help" || arg == "--help-all") {
            commandLine.action = WindowCommandLine::Action::Help;
            return commandLine;
        }
        if (arg == "-v" || arg == "--version") {
            commandLine.action = WindowCommandLine::Action::Version;
            return commandLine;
        }
        if (arg == "--seed") {
            // Checked before the toolkit starts as well: a bad seed needs no display to say so.
            if (i + 1 == args.size()) {
                return Usage("--seed needs a number.");
            }
            const std::string_view value = args[++i];
            const std::optional<std::uint32_t> seed = ParseSeed(value);
            if (!seed) {
                return Usage("--seed needs a decimal number 0..4294967295, not '" +
                             CommandLineWord(value) + "'.");
            }
            commandLine.options.seed = seed;
            continue;
        }
        if (!IsOption(arg)) {
            // The window opens no file; a stray word has always been passed over.
            continue;
        }
        if (toolkit == ToolkitOptions::StillThere) {
            continue;
        }
        return Usage("Unknown option '" + CommandLineWord(OptionName(arg)) + "'.");
    }
    return commandLine;
}

std::string WindowHelp() {
    return "Usage: tarvex [OPTION]...\n"
           "Rolls the dice of a tabletop role-playing game's combat rules in a window: the to-hit\n"
           "roll against a DCV, normal and killing damage, hit locations, explosions, knockback,\n"
           "effect rolls of special powers and a quick 3d6. Without a display, tarvex-sheet\n"
           "plays the same program from a script or a terminal.\n"
           "\n"
           "Options:\n"
           "  -h, --help        show this help and exit\n"
           "  -v, --version     show the version and exit\n"
           "  --seed N          start the dice from N (0..4294967295) instead of the clock; the\n"
           "                    same seed and the same actions give the same rolls, here and\n"
           "                    in tarvex-sheet --seed N\n"
           "  -platform NAME    the window system (xcb, wayland, offscreen); this and the\n"
           "                    toolkit's other options, such as -style NAME, are taken too\n";
}

std::string MissingDisplayMessage(std::span<const std::string_view> args,
                                  const DisplayEnvironment& environment) {
    const bool platformAsked = std::any_of(args.begin(), args.end(), [](std::string_view arg) {
        return arg == "-platform" || arg == "--platform" || arg.starts_with("-platform=") ||
               arg.starts_with("--platform=");
    });
    if (platformAsked || !environment.qpaPlatform.empty() || !environment.x11Display.empty() ||
        !environment.waylandDisplay.empty()) {
        return {};
    }
    return "Tarvex: no display to open the window on (DISPLAY is not set); start it on a "
           "desktop, or without one under xvfb-run.";
}

std::optional<int> AnswerWithoutWindow(const WindowCommandLine& commandLine, std::ostream& out,
                                       std::ostream& err) {
    switch (commandLine.action) {
        case WindowCommandLine::Action::Run:
            return std::nullopt;
        case WindowCommandLine::Action::Help:
            out << WindowHelp();
            break;
        case WindowCommandLine::Action::Version:
            out << "Tarvex " << TarvexVersion() << "\n";
            break;
        case WindowCommandLine::Action::UsageError:
            err << commandLine.error << "\n" << std::flush;
            return kUsageExit;
    }
    // Help that a full disk or a closed pipe swallowed is no success.
    if (!out.flush()) {
        err << "Tarvex: cannot write the output\n" << std::flush;
        return kUsageExit;
    }
    return 0;
}
