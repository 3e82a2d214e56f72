#pragma once

// The top bar: the brand that leads home, the Ask box with its button, and at the right the
// About button and the theme switch.

#include "app/app_state.h"
#include "app/palette.h"

namespace torvik::views {

void top_bar_row(app::AppState& app, const app::Palette& palette);

// Switches the theme: the GUI's look at once, and the shown figures drawn again in the new
// theme unless a computation still runs.
void switch_theme(app::AppState& app, bool dark);

}  // namespace torvik::views
