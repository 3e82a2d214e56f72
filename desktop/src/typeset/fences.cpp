#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "typeset/math_layout.h"

// Fences drawn as strokes from y = -top to y = bottom, so that they span any body; a fence
// without a drawn shape stays a glyph.

namespace torvik::typeset {

namespace {

// The smoothstep x^2 (3 - 2x).
float smooth(float x) { return x * x * (3.0F - 2.0F * x); }

// A brace's x as a fraction of the fence width, from the distance q (0 at the middle, 1 at
// the ends): straight at 0.45, curling out to 0.82 at the ends and in to 0.08 at the point.
float brace_x(float q) {
    if (q > 0.82F) return 0.45F + 0.37F * smooth((q - 0.82F) / 0.18F);
    if (q < 0.18F) return 0.45F - 0.37F * smooth((0.18F - q) / 0.18F);
    return 0.45F;
}

std::vector<Point> brace_points(float top, float bottom, float width, bool right) {
    const float mid = (bottom - top) / 2.0F;
    std::vector<Point> points;
    points.reserve(49);
    for (int i = 0; i <= 48; ++i) {
        const float y = static_cast<float>(i) / 48.0F * (top + bottom) - top;
        const float q = std::min(std::abs(y - mid) / ((top + bottom) / 2.0F), 1.0F);
        const float f = brace_x(q);
        points.push_back({(right ? 1.0F - f : f) * width, y});
    }
    return points;
}

// The strokes of a drawn fence, or none when the fence has no drawn shape.
std::vector<std::vector<Point>> fence_strokes(std::string_view fence, float top, float bottom, float w) {
    const float mid = (bottom - top) / 2.0F;
    const auto at = [w](float fraction, float y) { return Point{fraction * w, y}; };
    if (fence == "(") return {paren_points(top, bottom, w, false)};
    if (fence == ")") return {paren_points(top, bottom, w, true)};
    if (fence == "[") return {{at(0.8F, -top), at(0.35F, -top), at(0.35F, bottom), at(0.8F, bottom)}};
    if (fence == "⌈") return {{at(0.8F, -top), at(0.35F, -top), at(0.35F, bottom)}};
    if (fence == "⌊") return {{at(0.35F, -top), at(0.35F, bottom), at(0.8F, bottom)}};
    if (fence == "]") return {{at(0.2F, -top), at(0.65F, -top), at(0.65F, bottom), at(0.2F, bottom)}};
    if (fence == "⌉") return {{at(0.2F, -top), at(0.65F, -top), at(0.65F, bottom)}};
    if (fence == "⌋") return {{at(0.65F, -top), at(0.65F, bottom), at(0.2F, bottom)}};
    if (fence == "{") return {brace_points(top, bottom, w, false)};
    if (fence == "}") return {brace_points(top, bottom, w, true)};
    if (fence == "|") return {{at(0.5F, -top), at(0.5F, bottom)}};
    if (fence == "‖") return {{at(0.35F, -top), at(0.35F, bottom)}, {at(0.65F, -top), at(0.65F, bottom)}};
    if (fence == "⟨") return {{at(0.8F, -top), at(0.25F, mid), at(0.8F, bottom)}};
    if (fence == "⟩") return {{at(0.2F, -top), at(0.75F, mid), at(0.2F, bottom)}};
    return {};
}

}  // namespace

MathBox draw_fence(const MathFonts& fonts, app::Rgb colour, std::string_view fence, float top, float bottom,
                   float size) {
    const float w = 0.45F * size;
    std::vector<std::vector<Point>> strokes = fence_strokes(fence, top, bottom, w);
    if (strokes.empty()) return layout_text_run(fonts, fence, Family::math, size, colour);
    const float stroke = std::max(0.075F * size, 1.3F);
    MathBox box;
    box.width = w;
    box.ascent = top;
    box.descent = bottom;
    for (std::vector<Point>& points : strokes) box.items.emplace_back(PolylineItem{std::move(points), stroke});
    return box;
}

std::vector<Point> paren_points(float top, float bottom, float width, bool right) {
    std::vector<Point> points;
    points.reserve(17);
    for (int i = 0; i <= 16; ++i) {
        const float p = static_cast<float>(i) / 16.0F;
        const float bulge = 0.45F * width * std::sin(std::numbers::pi_v<float> * p);
        const float x = right ? 0.3F * width + bulge : 0.7F * width - bulge;
        points.push_back({x, -top + p * (top + bottom)});
    }
    return points;
}

}  // namespace torvik::typeset
