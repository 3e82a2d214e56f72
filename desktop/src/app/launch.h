#pragma once

// Start-up: what the command line asks the program to do (print its version or usage, run
// the self-test, or open the window), the values handed to the window's application, and
// the names the program goes by.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>

struct GLFWwindow;
struct ImGuiContext;

namespace torvik::app {

inline constexpr std::string_view application_version = "1.2.0";

// The values of --open, --theme and --ask: each the argument after the option's first
// appearance, absent when the option is absent or last.
struct LaunchOptions {
    std::optional<std::string> open = std::nullopt;
    std::optional<std::string> theme = std::nullopt;
    std::optional<std::string> ask = std::nullopt;
    friend bool operator==(const LaunchOptions&, const LaunchOptions&) = default;
};

struct PrintVersion {
    friend bool operator==(const PrintVersion&, const PrintVersion&) = default;
};
struct PrintUsage {
    friend bool operator==(const PrintUsage&, const PrintUsage&) = default;
};
struct RunSelftest {
    friend bool operator==(const RunSelftest&, const RunSelftest&) = default;
};
using LaunchAction = std::variant<PrintVersion, PrintUsage, RunSelftest, LaunchOptions>;

// Whole-list scans in this order, exact case: --version or -V, --help or -h, --selftest,
// else the window with the value options.
LaunchAction launch_action(std::span<const std::string> arguments);

// "TORVIK Valmora": the brand and the model's display name from the family index ("TORVIK"
// alone when the index has no entry for the model).
std::string window_title();

// "torvik-valmora-model": the name in the usage line and the window's application id.
std::string program_name();

// "TORVIK Valmora 1.2.0 (model valmora)\n".
std::string version_line();

// "usage: torvik-valmora-model [--open ...] ... | --version\n".
std::string usage_line();

class ShellApp;

// What a test driver may watch of the window program: the GUI context once the application
// exists, and the application after each frame is drawn, before it is shown.
struct ShellHooks {
    std::function<void(ImGuiContext&)> created;
    std::function<void(GLFWwindow*, std::uint64_t frame, const ShellApp&)> frame_drawn;
};

// The process's main function over its arguments (without the program's path): the exit
// status.
int run_app(std::span<const std::string> arguments, const ShellHooks& hooks = {});

}  // namespace torvik::app
