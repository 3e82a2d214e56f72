/*
 * Lays out a list of figures as cards in rows. figures_panel picks the column count once from the
 * available width, cuts the span into slices of that many figures and hands each slice to
 * figure_row, which puts every figure in a framed card in its own column. Inside the card,
 * figure_cell draws the title and caption around the picture; figure_display_size scales the
 * picture and figure_picture centres it. Pushed IDs for each row and column keep widgets with
 * equal labels apart.
 */
#include "views/figures_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "ui/layout.h"
#include "ui/text.h"
#include "views/card.h"

namespace torvik::views {

namespace {

// The width where a second column starts: at 899.9 there is one card per row, at 900 there are
// two.
constexpr float two_figures_width = 900.0F;
constexpr float figure_row_gap = 8.0F;
constexpr float figure_title_size = 15.0F;
// The pixels are twice the figure's own size; a figure is shown at 1.6 times its own size.
constexpr float pixels_per_figure_unit = 0.5F;
constexpr float figure_zoom = 1.6F;

// The renderer backend reads a texture handle as the GL texture's name.
ImTextureID texture_handle(const app::GlTexture& texture) {
    return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture.id()));
}

}  // namespace

int figures_per_row(float width) noexcept { return width >= two_figures_width ? 2 : 1; }

PictureSize figure_display_size(float texture_width, float texture_height, float available) noexcept {
    // The comparisons are negated so that a NaN argument also fails them and gives a zero size.
    if (!(texture_width > 0.0F) || !(texture_height > 0.0F) || !(available > 0.0F)) return {};
    // For a 1000 x 500 texture the natural width is 1000 * 0.5 * 1.6 = 800. With 1000 available it
    // is shown at 800 x 400; with 700 available it shrinks to 700 x 350.
    const float width = std::min(available, texture_width * pixels_per_figure_unit * figure_zoom);
    return {width, width * texture_height / texture_width};
}

void figure_picture(ImTextureID texture, PictureSize size) {
    // Half of the leftover width goes on the left. It is clamped to 0 when the picture is as wide
    // as the region or wider, so the cursor never moves left.
    const float margin = std::max(0.0F, (ImGui::GetContentRegionAvail().x - size.width) / 2.0F);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + margin);
    ImGui::Image(texture, {size.width, size.height});
}

// The card's frame already spans the available width, so the cell fills it whatever it holds.
void figure_cell(const app::FigureTexture& figure, const app::Palette& palette) {
    ui::label(figure.title, palette.text, figure_title_size, "bold");
    if (figure.texture) {
        const app::GlTexture& texture = *figure.texture;
        const PictureSize size = figure_display_size(static_cast<float>(texture.width()),
                                                     static_cast<float>(texture.height()),
                                                     ImGui::GetContentRegionAvail().x);
        figure_picture(texture_handle(texture), size);
    } else {
        ui::label("This figure could not be drawn.", palette.bad);
    }
    if (!figure.caption.empty()) ui::label(figure.caption, palette.muted);
}

void figure_row(std::span<const app::FigureTexture> figures, int columns, const app::Palette& palette) {
    ui::EqualColumns row("figures", columns);
    // No more figures than columns are drawn, and a negative column count gives 0.
    const std::size_t count = std::min(figures.size(), static_cast<std::size_t>(std::max(columns, 0)));
    for (std::size_t i = 0; i < count; ++i) {
        row.column(static_cast<int>(i));
        // The column index becomes the ID so that two cards with the same title do not share
        // widget identities.
        ImGui::PushID(static_cast<int>(i));
        {
            // The inner block ends the card before the ID is popped, so the frame opens and closes
            // inside one ID scope.
            const ui::Framed card(card_look(palette));
            figure_cell(figures[i], palette);
        }
        ImGui::PopID();
    }
}

void figures_panel(std::span<const app::FigureTexture> figures, const app::Palette& palette) {
    section_heading("Figures for these inputs", palette.muted);
    const int columns = figures_per_row(ImGui::GetContentRegionAvail().x);
    const auto per_row = static_cast<std::size_t>(columns);
    for (std::size_t first = 0; first < figures.size(); first += per_row) {
        // The row's first index is its ID, so every row's "figures" columns are distinct: with two
        // per row the rows get IDs 0, 2 and 4.
        ImGui::PushID(static_cast<int>(first));
        // The last slice may be short. With 5 figures and 2 per row the slices hold 2, 2 and 1,
        // and the last row still has 2 columns, the second one empty.
        figure_row(figures.subspan(first, std::min(per_row, figures.size() - first)), columns, palette);
        ImGui::PopID();
        ui::space(figure_row_gap);
    }
}

}  // namespace torvik::views
