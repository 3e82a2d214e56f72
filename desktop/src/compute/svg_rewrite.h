#pragma once

// What a figure document goes through before the SVG parser sees it: numbers in its
// coordinate and size attributes held to +-100000, straight-line paths with far-away points
// clipped to a rectangle around the drawing, and, for the dark theme, three greys of its
// stylesheet made lighter. Wild values in a figure then still draw, and quickly.

#include <string>
#include <string_view>

namespace torvik::compute {

// A number with two decimals at most, its trailing zeros and point dropped: 2.5 -> "2.5",
// 100 -> "100", -0.004 -> "-0".
std::string short_number(double value);

// Appends the pending number to `out`: unchanged when it does not read as a decimal number
// or its magnitude is at most 100000, "0" for an infinity, else "100000" or "-100000".
// Empties `pending`, whose storage serves the next number.
void flush_svg_number(std::string& pending, std::string& out);

// The text with every run of number characters passed through flush_svg_number.
std::string clamp_numbers(std::string_view text);

// A path's "d" value: M/L paths within 3000 of the origin as they are, those with points
// further out clipped to the rectangle, any other path only clamped.
std::string rewrite_path(std::string_view d);

// The document with the values of its coordinate and size attributes rewritten.
std::string rewrite_attributes(std::string_view svg);

// Every occurrence of the stylesheet's three greys replaced by their dark-theme colours.
void swap_dark_greys(std::string& svg);

// The exact text the SVG parser is given: the attributes rewritten, then, in the dark theme,
// the greys swapped.
std::string prepare_svg(std::string_view svg, bool dark);

}  // namespace torvik::compute
