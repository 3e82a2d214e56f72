#pragma once

// Text as the pages draw it: runs of one font family, size and colour, laid out left to right
// and wrapped as one item, so that a hover text or a click covers the whole of it.

#include <span>
#include <string_view>

#include "app/palette.h"

namespace torvik::ui {

// Pixel sizes of the widget text styles.
inline constexpr float body_size = 14.5F;
inline constexpr float button_size = 14.0F;
inline constexpr float small_size = 12.0F;
inline constexpr float monospace_size = 14.0F;

struct TextRun {
    std::string_view text{};
    app::Rgb colour{};
    float size = body_size;
    std::string_view family = "proportional";  // "proportional", "monospace", "bold", "math", ...
    // Drawn slanted: the fonts have no italic face, so the glyphs of the family are sheared.
    bool italic = false;
};

// Draws the runs as one item, wrapped at `wrap_width` (the available width when not positive),
// breaking at spaces and, in a word longer than a line, between characters. True while the
// pointer is over it.
bool rich_text(std::span<const TextRun> runs, float wrap_width = 0.0F);

// One run as a wrapped label.
bool label(std::string_view text, app::Rgb colour, float size = body_size, std::string_view family = "proportional");

// The width of `text` on one line in that family and size.
float text_width(std::string_view text, float size = body_size, std::string_view family = "proportional");

// The height of one line of that size.
float line_height(float size = body_size);

// Shows `text` beside the pointer while it is over the last item.
void hover_text(std::string_view text);

}  // namespace torvik::ui
