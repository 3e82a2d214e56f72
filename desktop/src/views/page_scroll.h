#pragma once

// The central panel: a scrolling, centred page column showing the model page or the
// capability page, and carrying out at the end of the frame what the user asked for there.

#include "app/app_state.h"
#include "app/palette.h"

namespace torvik::views {

void page_scroll(app::AppState& app, const app::Palette& palette);

// The page column for an available width: min(width - 14, 1180), and the gap left of it
// that centres it (never negative).
struct PageColumn {
    float gap = 0.0F;
    float width = 0.0F;
    friend bool operator==(const PageColumn&, const PageColumn&) = default;
};
PageColumn page_column(float available_width) noexcept;

}  // namespace torvik::views
