#include <algorithm>
#include <utility>

#include "typeset/math_layout.h"

// A fraction centres its numerator over its denominator about the math axis, with a bar
// between them unless the tree asked for none.

namespace torvik::typeset {

MathBox layout_fraction(const MathContext& context, const qor::json::JsonValue& numerator,
                        const qor::json::JsonValue& denominator, bool bar, const MathStyle& style) {
    const float s = style.size;
    // In display style the parts keep the size; either way they are set in text style.
    MathStyle parts = script_style(style);
    if (style.display) parts.size = s;

    MathBox top = layout_math_node(context, numerator, parts);
    MathBox bottom = layout_math_node(context, denominator, parts);

    const float pad = 0.12F * s;
    const float width = 2.0F * pad + std::max(top.width, bottom.width);
    const float axis = 0.3F * s;  // the bar's centre above the baseline
    const float thickness = std::max(0.055F * s, 1.0F);
    const float half = thickness / 2.0F;
    const float gap = style.display ? 0.16F * s : 0.10F * s;

    MathBox box;
    const float top_x = (width - top.width) / 2.0F;
    const float top_y = -(axis + half + gap + top.descent);
    const float bottom_x = (width - bottom.width) / 2.0F;
    const float bottom_y = half - axis + gap + bottom.ascent;
    place_box(box, std::move(top), top_x, top_y);
    place_box(box, std::move(bottom), bottom_x, bottom_y);
    if (bar) box.items.emplace_back(RectItem{.min = {pad / 2.0F, -axis - half}, .max = {width - pad / 2.0F, half - axis}});
    box.width = width;
    return box;
}

}  // namespace torvik::typeset
