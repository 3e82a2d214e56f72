/*
 * Builds the application object once the window exists. Fonts and theme go onto the window's GUI
 * context first, then a channel is made whose two ends the AppState keeps, a detached thread warms
 * up the services, and what the command line asked for is opened last, once the state exists.
 */
#include "app/create_app.h"

#include <utility>

#include "app/fonts.h"
#include "app/page_actions.h"
#include "app/palette.h"
#include "platform/spawn_thread.h"

namespace torvik::app {

namespace {

// Splits "model/capability" at the first "/"; no "/" gives the whole text as the model.
std::pair<std::string_view, std::string_view> model_and_capability(std::string_view open) {
    const std::size_t slash = open.find('/');
    if (slash == std::string_view::npos) return {open, {}};
    // Only the first slash splits: "m/a/b" gives the model "m" and the capability "a/b".
    return {open.substr(0, slash), open.substr(slash + 1)};
}

}  // namespace

// Compares the whole text, so "Dark" or "dark " give false.
bool dark_theme(const LaunchOptions& options) { return options.theme == "dark"; }

std::unique_ptr<AppState> create_app(LaunchOptions options, WindowContext& window,
                                     const workers::WorkerServices& services) {
    install_fonts(*window.gui);
    const bool dark = dark_theme(options);
    apply_theme(*window.gui, dark);

    auto [sender, receiver] = workers::make_channel<workers::ComputeMessage>();
    auto app = std::make_unique<AppState>(std::move(sender), std::move(receiver), window.repaint, dark);

    // Without the warm-up the first search or question builds the model and the index itself.
    platform::spawn_detached([services] { workers::warm_up(services); });

    // A question on the command line takes precedence over a page to open.
    if (options.ask) {
        app->ask = std::move(*options.ask);
        ask_question(*app);
    } else if (options.open) {
        const auto [model, capability] = model_and_capability(*options.open);
        // Any other model id opens nothing and leaves the home page shown.
        if (model == valmora::model_entry.id) {
            if (capability.empty()) {
                app->page = ModelPage{valmora::model_entry.id};
            } else {
                resolve_capability(*app, valmora::model_entry.id, capability, true);
            }
        }
    }
    return app;
}

}  // namespace torvik::app
