#pragma once

// The figures of the shown answer at the bottom of a capability page: a heading, then one
// card per figure with its title, its picture scaled to the card and its caption, two cards
// side by side on a wide page and one per row otherwise.

#include <imgui.h>

#include <span>

#include "app/app_state.h"
#include "app/palette.h"

namespace torvik::views {

// Cards side by side for an available width: 2 from 900 on, else 1 (also for a width that is
// not a number).
int figures_per_row(float width) noexcept;

struct PictureSize {
    float width = 0.0F;
    float height = 0.0F;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The size a texture of `texture_width` x `texture_height` pixels is shown at in `available`
// width. The pixels are drawn at twice the figure's own size, and the figure is shown 1.6
// times its own size, so at most 0.8 of the pixel width; narrower when the card is, the
// height following the width. A texture without pixels, or no room, gives nothing.
PictureSize figure_display_size(float texture_width, float texture_height, float available) noexcept;

// The section: the heading "Figures for these inputs", then the figures in rows of equal
// columns, each row followed by a small gap.
void figures_panel(std::span<const app::FigureTexture> figures, const app::Palette& palette);

// One card per figure, figure i in column i of `columns` equal columns; columns without a
// figure stay empty.
void figure_row(std::span<const app::FigureTexture> figures, int columns, const app::Palette& palette);

// What one card holds: the title, the picture (or a line saying it could not be drawn) and the
// caption when there is one.
void figure_cell(const app::FigureTexture& figure, const app::Palette& palette);

// The texture, centred across the available width at exactly `size`.
void figure_picture(ImTextureID texture, PictureSize size);

}  // namespace torvik::views
