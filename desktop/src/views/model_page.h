#pragma once

// A model's page: its summary card and a grid of its topics with a link per capability.

#include <string_view>

#include "app/app_state.h"
#include "app/palette.h"

namespace torvik::views {

// Draws the page of `model` (nothing when the family index lacks it); a clicked capability
// is opened and computed.
void model_page(app::AppState& app, const app::Palette& palette, std::string_view model);

// Topic columns for an available width: one per 360, at least 1 (also for a width that is
// not a number), at most 3.
int topic_columns(float width) noexcept;

}  // namespace torvik::views
