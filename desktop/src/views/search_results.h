#pragma once

// The list under the search field: the hits as framed two-line rows, the highlighted one
// filled and kept in view, or the model overview while nothing is searched for.

#include <span>

#include "app/app_state.h"
#include "app/palette.h"
#include "compute/question_records.h"

namespace torvik::views {

// Draws the list for the search text in `app` and its `hits`, and opens the hit clicked.
void result_list(app::AppState& app, const app::Palette& palette, std::span<const compute::SearchHit> hits);

// The highlighted row's fill: the accent with all four channels scaled by 0.22 in the dark
// theme or 0.1 in the light one, rounded; a premultiplied colour.
app::Rgba result_highlight(app::Rgb accent, bool dark) noexcept;

}  // namespace torvik::views
