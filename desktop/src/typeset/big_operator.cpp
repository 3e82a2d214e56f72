/*
 * Lays out a big operator with optional limits. layout_big_operator sets each present limit in
 * script style and then picks a path. An operator of two or more code points is set as a plain
 * text run at the current size and always takes centred limits. A single sign is grown and lowered
 * by layout_sign, then takes centred limits in display style unless it is an integral, and side
 * limits otherwise. Every gap is a fixed ratio of the current size s.
 */
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "text/utf8.h"
#include "typeset/math_layout.h"

// A big operator: a word ("max") at the text size, or a sign grown and centred on the math
// axis, with its limits centred above and below (display style) or at its side.

namespace torvik::typeset {

namespace {

// Only an exact match of the whole text counts, so a sign followed by any further code point is
// not an integral.
bool is_integral(std::string_view op) {
    constexpr std::array<std::string_view, 5> integrals = {"∫", "∬", "∭", "∮", "∯"};
    return std::ranges::find(integrals, op) != integrals.end();
}

std::optional<MathBox> layout_limit(const MathContext& context, const qor::json::JsonValue* limit,
                                    const MathStyle& style) {
    // A null limit gives no box, so the placers skip that side; script_style also turns display
    // off, so a big operator inside a limit puts its own limits at the side.
    if (limit == nullptr) return std::nullopt;
    return layout_math_node(context, *limit, script_style(style));
}

// The sign at its grown size, lowered so that its nominal body is centred on the axis; its
// extents are the nominal ones, not the run's estimate.
MathBox layout_sign(const MathContext& context, std::string_view op, bool integral, const MathStyle& style) {
    const float s = style.size;
    const float scale = integral ? (style.display ? 1.75F : 1.25F) : (style.display ? 1.45F : 1.1F);
    const float height = integral ? 0.93F * s * scale : 0.77F * s * scale;
    const float depth = integral ? 0.26F * s * scale : 0.25F * s * scale;
    // For s = 10 and a non-integral sign in display style: scale 1.45, height 11.165, depth 3.625,
    // lowered 3.77 − 3 = 0.77, which brings the body's centre to 0.3 s above the baseline.
    const float lowered = (height - depth) / 2.0F - 0.3F * s;
    MathBox glyph = layout_text_run(context.fonts, op, Family::math, s * scale, context.math_colour);
    MathBox sign;
    sign.width = glyph.width;
    place_box(sign, std::move(glyph), 0.0F, lowered);
    sign.ascent = height - lowered;
    sign.descent = depth + lowered;
    return sign;
}

MathBox centred_limits(MathBox op, std::optional<MathBox> lower, std::optional<MathBox> upper, float s) {
    float widest = op.width;
    if (lower) widest = std::max(widest, lower->width);
    if (upper) widest = std::max(widest, upper->width);
    const float op_ascent = op.ascent;
    const float op_descent = op.descent;
    MathBox box;
    const float op_x = (widest - op.width) / 2.0F;
    place_box(box, std::move(op), op_x, 0.0F);
    if (upper) {
        const float x = (widest - upper->width) / 2.0F;
        const float y = -(op_ascent + 0.12F * s + upper->descent);
        place_box(box, std::move(*upper), x, y);
    }
    if (lower) {
        const float x = (widest - lower->width) / 2.0F;
        const float y = 0.12F * s + op_descent + lower->ascent;
        place_box(box, std::move(*lower), x, y);
    }
    box.width = widest + 0.1F * s;
    return box;
}

MathBox side_limits(MathBox op, std::optional<MathBox> lower, std::optional<MathBox> upper, bool integral,
                    float s) {
    const float op_width = op.width;
    const float op_ascent = op.ascent;
    const float op_descent = op.descent;
    float reach = 0.0F;
    MathBox box;
    place_box(box, std::move(op), 0.0F, 0.0F);
    if (upper) {
        reach = std::max(reach, upper->width);
        const float x = op_width + (integral ? 0.0F : 0.04F * s);
        // The upper limit's baseline sits 0.35 s below the sign's top, raised further by the
        // limit's own descent but by no more than 0.1 s.
        const float y = -(op_ascent - 0.35F * s + std::min(upper->descent, 0.1F * s));
        place_box(box, std::move(*upper), x, y);
    }
    if (lower) {
        reach = std::max(reach, lower->width);
        // The lower limit of an integral tucks under the slanted sign.
        const float x = op_width - (integral ? 0.18F * s : 0.0F);
        const float y = 0.5F * lower->ascent + op_descent - 0.1F * s;
        place_box(box, std::move(*lower), x, y);
    }
    // The wider limit is counted from the sign's right edge, even when the lower limit starts 0.18
    // s left of that edge.
    box.width = op_width + reach + 0.12F * s;
    return box;
}

}  // namespace

MathBox layout_big_operator(const MathContext& context, std::string_view op, const qor::json::JsonValue* lower,
                            const qor::json::JsonValue* upper, const MathStyle& style) {
    const float s = style.size;
    std::optional<MathBox> lower_box = layout_limit(context, lower, style);
    std::optional<MathBox> upper_box = layout_limit(context, upper, style);
    // Empty text counts zero code points and so takes the sign path.
    if (qor::text::code_point_count(op) >= 2) {
        MathBox word = layout_text_run(context.fonts, op, Family::math, s, context.math_colour);
        return centred_limits(std::move(word), std::move(lower_box), std::move(upper_box), s);
    }
    const bool integral = is_integral(op);
    MathBox sign = layout_sign(context, op, integral, style);
    if (style.display && !integral) {
        return centred_limits(std::move(sign), std::move(lower_box), std::move(upper_box), s);
    }
    return side_limits(std::move(sign), std::move(lower_box), std::move(upper_box), integral, s);
}

}  // namespace torvik::typeset
