#pragma once

// Which faces make up each font family and at which sizes the families are baked: the toolkit
// draws only fonts rasterised ahead of time, one per family and size.

#include <span>
#include <string_view>

#include "app/fonts.h"

namespace torvik::app {

struct FontFamily {
    std::string_view name;                    // "proportional", "monospace", "bold", ...
    std::span<const std::string_view> faces;  // embedded face names, the first one looked in first
};

// The six families in a fixed order: proportional, monospace, bold, math, math-it, math-bf.
std::span<const FontFamily> font_family_table() noexcept;

// The family of that name; null for an unknown name.
const FontFamily* find_font_family(std::string_view name) noexcept;

struct BakedSize {
    std::string_view family;
    float size = 0.0F;  // pixels
};

// The family and size of a text style.
BakedSize text_style_size(TextStyle style) noexcept;

// Every text style, the body first: the body is the default font.
std::span<const TextStyle> text_styles() noexcept;

// Every family is also baked at this size; drawing it smaller scales it down.
inline constexpr float scaled_drawing_size = 32.0F;

}  // namespace torvik::app
