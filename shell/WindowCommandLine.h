#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The window's command line, in plain C++: the desktop program reads it once before the toolkit
// starts, so that --help and --version answer without a display, and once after the toolkit has
// taken its own options (-platform NAME, -style NAME, ...) from what is left.

struct WindowOptions {
    // --seed N: the dice start from N instead of the clock.
    std::optional<std::uint32_t> seed;
};

struct WindowCommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    WindowOptions options;
    std::string error;  // one line, without the line end, for UsageError
};

// Whether the toolkit's options may still be among the arguments: then an unknown option is left
// for the toolkit instead of refused.
enum class ToolkitOptions { StillThere, Taken };

// The arguments after the program name, read from left to right: the first --help or --version
// decides.
WindowCommandLine ParseWindowCommandLine(std::span<const std::string_view> args,
                                         ToolkitOptions toolkit);

// What `tarvex --help` prints.
std::string WindowHelp();

// Where the toolkit would look for a display: the environment variables it reads.
struct DisplayEnvironment {
    std::string_view qpaPlatform;     // QT_QPA_PLATFORM
    std::string_view x11Display;      // DISPLAY
    std::string_view waylandDisplay;  // WAYLAND_DISPLAY
};

// The one line to print when the window has nowhere to open: no -platform among the arguments,
// no platform named in the environment and no display to connect to. Without it the toolkit
// aborts with a page about its plugins. Empty when the toolkit has somewhere to go.
std::string MissingDisplayMessage(std::span<const std::string_view> args,
                                  const DisplayEnvironment& environment);

// Prints the help or the version on `out` (1 with a line on `err` when `out` fails), or the
// usage error on `err`, and gives the exit code; nullopt when the window should start.
std::optional<int> AnswerWithoutWindow(const WindowCommandLine& commandLine, std::ostream& out,
                                       std::ostream& err);
