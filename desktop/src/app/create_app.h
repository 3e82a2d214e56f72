#pragma once

// Creating the application once the window exists: fonts and theme, the result channel, the
// warm-up, and what the command line asked to open.

#include <memory>

#include "app/app_state.h"
#include "app/launch.h"
#include "app/shell_app.h"
#include "app/window_shell.h"
#include "workers/jobs.h"

namespace torvik::app {

// The theme the command line asks for: "dark" or "light" exactly; anything else follows the
// desktop's preference (a GTK theme named ":dark"), light when it states none.
bool dark_theme(const LaunchOptions& options);

// The application object after creation's steps, on the GUI context of `window`.
std::unique_ptr<AppState> create_app(LaunchOptions options, WindowContext& window,
                                     const workers::WorkerServices& services = workers::program_services());

}  // namespace torvik::app
