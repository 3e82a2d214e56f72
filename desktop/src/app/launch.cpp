/*
 * Turns the command-line arguments into one launch action and carries it out: printing the version
 * or usage line, running the self-test, or opening the window. launch_action scans the whole list
 * for the flag options in a fixed order, so a flag wins wherever it appears, and only when no flag
 * is present are the values of --open, --theme and --ask gathered. run_app calls
 * attach_parent_console before each text it prints. For the window case it builds the window
 * options from window_title and program_name and hands run_window two callables: a creator that
 * makes the ShellApp, and an optional per-frame observer that reads that same application through
 * a pointer the creator sets.
 */
#include "app/launch.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "app/create_app.h"
#include "app/selftest_services.h"
#include "app/window_shell.h"
#include "data/family_index.h"
#include "lib/model.h"
#include "platform/command_line.h"
#include "selftest/run_selftest.h"

namespace torvik::app {

namespace {

constexpr std::string_view brand = "TORVIK";
constexpr std::string_view pack_directory = "valmora-model";

// True when some argument equals `a` exactly, or equals `b` when `b` is given; the default empty
// `b` matches nothing, so an empty argument never passes a one-option check.
bool any_of_is(std::span<const std::string> arguments, std::string_view a, std::string_view b = {}) {
    return std::ranges::any_of(arguments, [&](const std::string& argument) {
        return argument == a || (!b.empty() && argument == b);
    });
}

// The argument after the option's first appearance; none when the option is absent or last.
std::optional<std::string> option_value(std::span<const std::string> arguments, std::string_view option) {
    // find stops at the first match, so `--open a --open b` gives "a"; a following option is taken
    // as the value, so `--open --theme` gives "--theme".
    const auto found = std::ranges::find(arguments, option);
    if (found == arguments.end() || std::next(found) == arguments.end()) return std::nullopt;
    return *std::next(found);
}

}  // namespace

LaunchAction launch_action(std::span<const std::string> arguments) {
    // The order decides between flags: with both --version and --help present, the version is
    // printed.
    if (any_of_is(arguments, "--version", "-V")) return PrintVersion{};
    if (any_of_is(arguments, "--help", "-h")) return PrintUsage{};
    if (any_of_is(arguments, "--selftest")) return RunSelftest{};
    // Arguments that match no option are ignored, and the window opens.
    return LaunchOptions{option_value(arguments, "--open"), option_value(arguments, "--theme"),
                         option_value(arguments, "--ask")};
}

std::string window_title() {
    // The own model is looked up in the family index by the id of valmora::model_entry; a missing
    // entry leaves the bare brand.
    const data::IndexModel* own = data::find_index_model(data::family_index(), valmora::model_entry.id);
    return own ? std::string(brand) + " " + own->display : std::string(brand);
}

// The fixed prefix joined to the pack directory, giving "torvik-valmora-model".
std::string program_name() { return "torvik-" + std::string(pack_directory); }

std::string version_line() {
    return window_title() + " " + std::string(application_version) + " (model " + std::string(valmora::model_entry.id) +
           ")\n";
}

std::string usage_line() {
    return "usage: " + program_name() +
           " [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] | --selftest | --version\n";
}

int run_app(std::span<const std::string> arguments, const ShellHooks& hooks) {
    LaunchAction action = launch_action(arguments);
    if (std::holds_alternative<PrintVersion>(action)) {
        platform::attach_parent_console();
        std::cout << version_line() << std::flush;
        return 0;
    }
    if (std::holds_alternative<PrintUsage>(action)) {
        platform::attach_parent_console();
        std::cout << usage_line() << std::flush;
        return 0;
    }
    if (std::holds_alternative<RunSelftest>(action)) {
        platform::attach_parent_console();
        return selftest::run_selftest(program_selftest_services());
    }

    WindowOptions options;
    options.title = window_title();
    options.app_id = program_name();
    options.icon = embedded_window_icon();
    // Set by the creator and read by the observer, so the observer must run only after the creator
    // has made the application.
    const ShellApp* shown = nullptr;  // alive while frames are drawn
    // The creator captures `shown` and `hooks` by reference and moves the LaunchOptions out of
    // `action`; std::get cannot throw here because each of the other three alternatives has
    // already returned.
    const AppCreator create = [&, launch = std::get<LaunchOptions>(std::move(action))](WindowContext& window) mutable {
        auto app = std::make_unique<ShellApp>(create_app(std::move(launch), window), window.keys);
        shown = app.get();
        if (hooks.created) hooks.created(*window.gui);
        return app;
    };
    FrameObserver observe;
    if (hooks.frame_drawn) {
        // Without a frame_drawn hook, `observe` stays an empty std::function.
        observe = [&](GLFWwindow* window, std::uint64_t frame) { hooks.frame_drawn(window, frame, *shown); };
    }
    // An empty optional gives exit status 0; any error text is printed to standard error and gives
    // status 1.
    if (const std::optional<std::string> error = run_window(options, create, observe)) {
        platform::attach_parent_console();
        std::cerr << brand << " could not open its window: " << *error << '\n';
        return 1;
    }
    return 0;
}

}  // namespace torvik::app
