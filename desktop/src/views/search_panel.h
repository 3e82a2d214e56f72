#pragma once

// The side panel: the search field, worked by keyboard, and below it the hits or, while the
// field is blank, the model overview.

#include "app/app_state.h"
#include "app/palette.h"

namespace torvik::views {

void search_panel(app::AppState& app, const app::Palette& palette);

}  // namespace torvik::views
