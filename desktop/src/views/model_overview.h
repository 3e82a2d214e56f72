#pragma once

// The model overview of the side panel: the model's link and one closed section per topic,
// opened and brought into view when a capability of it is revealed.

#include "app/app_state.h"
#include "app/palette.h"

namespace torvik::views {

void model_overview(app::AppState& app, const app::Palette& palette);

}  // namespace torvik::views
