#pragma once

// A capability page: its cards top to bottom (header, form, answer, explanation, figures),
// then, once all are drawn, what the user asked for in them.

#include "app/app_state.h"
#include "app/palette.h"

namespace torvik::views {

// Draws the shown capability page; nothing unless a capability page is shown.
void capability_page(app::AppState& app, const app::Palette& palette);

}  // namespace torvik::views
