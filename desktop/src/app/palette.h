#pragma once

// The application's ten colours, one set for each theme, and the look it gives the GUI.

#include <cstdint>

struct ImGuiContext;

namespace torvik::app {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Palette {
    Rgb page;
    Rgb panel;
    Rgb card;
    Rgb card_stroke;
    Rgb text;
    Rgb muted;
    Rgb accent;
    Rgb good;
    Rgb bad;
    Rgb well;
    friend bool operator==(const Palette&, const Palette&) = default;
};

Palette palette(bool dark) noexcept;

// Premultiplied RGBA of the selection fill: the accent with every channel times 0.25 (light)
// or 0.45 (dark).
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};
Rgba selection_fill(bool dark) noexcept;

// Links are drawn in the accent colour of the theme.
Rgb hyperlink_colour(bool dark) noexcept;

// Fixes the theme and gives the GUI the application's colours, text sizes and spacing.
void apply_theme(ImGuiContext& gui, bool dark);

}  // namespace torvik::app
