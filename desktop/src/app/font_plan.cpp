/*
 * Holds the font plan as compile-time tables: six families, each a name with an ordered list of
 * face names, and the family and size of each of five text styles. Lookups search the tables
 * linearly and return pointers or spans into them, which live for the whole program.
 */
#include "app/font_plan.h"

#include <array>

namespace torvik::app {

namespace {

constexpr std::string_view proportional_faces[] = {"sans"};
// Each list after this one ends with "sans", so a glyph missing from the other faces is taken from
// it.
constexpr std::string_view monospace_faces[] = {"mono", "sans"};
constexpr std::string_view bold_faces[] = {"bold", "sans"};
constexpr std::string_view math_faces[] = {"serif", "sans"};
constexpr std::string_view math_it_faces[] = {"serif-it", "serif", "sans"};
constexpr std::string_view math_bf_faces[] = {"serif-bf", "serif", "sans"};

constexpr std::array<FontFamily, 6> families{{
    {"proportional", proportional_faces},
    {"monospace", monospace_faces},
    {"bold", bold_faces},
    {"math", math_faces},
    {"math-it", math_it_faces},
    {"math-bf", math_bf_faces},
}};

constexpr std::array<TextStyle, 5> styles{TextStyle::body, TextStyle::heading, TextStyle::button, TextStyle::small,
                                          TextStyle::monospace};

}  // namespace

std::span<const FontFamily> font_family_table() noexcept { return families; }

const FontFamily* find_font_family(std::string_view name) noexcept {
    for (const FontFamily& family : families) {
        if (family.name == name) return &family;
    }
    return nullptr;
}

BakedSize text_style_size(TextStyle style) noexcept {
    switch (style) {
        case TextStyle::heading: return {"bold", 22.0F};
        case TextStyle::body: return {"proportional", 14.5F};
        case TextStyle::button: return {"proportional", 14.0F};
        case TextStyle::small: return {"proportional", 12.0F};
        case TextStyle::monospace: return {"monospace", 14.0F};
    }
    // Reached only for a value outside the five enumerators, such as one cast from an integer; it
    // falls back to the body's family and size.
    return {"proportional", 14.5F};
}

std::span<const TextStyle> text_styles() noexcept { return styles; }

}  // namespace torvik::app
