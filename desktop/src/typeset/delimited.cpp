/*
 * Puts fences around an already laid-out body with a small gap on each side; the body's total
 * height decides between fence glyphs at the text size and drawn fences.
 */
#include <algorithm>
#include <utility>

#include "typeset/math_layout.h"

// A body between two fences: glyphs of the text size around a low body, drawn fences that
// span a tall one.

namespace torvik::typeset {

MathBox layout_delimited(const MathFonts& fonts, app::Rgb colour, std::string_view open, std::string_view close,
                         MathBox body, float size) {
    const float b = size;
    // For b = 10, a body more than 11.5 high gets drawn fences, which reach at least 0.82 b above
    // and 0.30 b below the baseline.
    const bool tall = body.ascent + body.descent > 1.15F * b;
    const float top = 0.08F * b + std::max(0.74F * b, body.ascent);
    const float bottom = 0.08F * b + std::max(0.22F * b, body.descent);
    const auto fence = [&](std::string_view text) {
        // An empty side becomes a 0.05 b space.
        if (text.empty()) return space_box(0.05F * b);
        if (!tall) return layout_text_run(fonts, text, Family::math, b, colour);
        return draw_fence(fonts, colour, text, top, bottom, b);
    };
    const float inner_space = tall ? 0.1F * b : 0.04F * b;

    MathBox box;
    float x = 0.0F;
    const auto append = [&](MathBox&& part) {
        const float width = part.width;
        place_box(box, std::move(part), x, 0.0F);
        x += width;
    };
    append(fence(open));
    x += inner_space;
    append(std::move(body));
    x += inner_space;
    append(fence(close));
    box.width = x;
    return box;
}

}  // namespace torvik::typeset
