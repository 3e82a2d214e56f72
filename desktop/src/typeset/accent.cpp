#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "typeset/math_layout.h"

// An accent drawn over its body: strokes, dots or a ring sized from the body's width and
// leaning right over a single italic letter.

namespace torvik::typeset {

namespace {

// Where the shapes go: `height` is the accent's foot above the baseline, `centre` its middle.
struct AccentFrame {
    float g;       // the size
    float height;  // o
    float stroke;  // r
    float step;    // t
    float centre;  // u
    float half;    // hw
};

PolylineItem polyline(std::vector<Point> points, float stroke) { return {std::move(points), stroke}; }

// One full sine period, rising first, for any kind the table does not name.
PolylineItem wave(const AccentFrame& f) {
    std::vector<Point> points;
    points.reserve(13);
    for (int k = 0; k <= 12; ++k) {
        const float kf = static_cast<float>(k);
        const float x = f.centre - f.half + kf * 2.0F * f.half / 12.0F;
        const float angle = kf * (std::numbers::pi_v<float> / 6.0F);
        const float y = -f.height - f.step - 0.06F * f.g * std::sin(angle);
        points.push_back({x, y});
    }
    return polyline(std::move(points), f.stroke);
}

void add_shapes(std::vector<MathItem>& items, std::string_view kind, const AccentFrame& f) {
    const float g = f.g;
    const float o = f.height;
    const float u = f.centre;
    const float hw = f.half;
    const float t = f.step;
    const float r = f.stroke;
    if (kind == "hat") {
        items.emplace_back(polyline({{u - hw, -o}, {u, -o - 0.16F * g}, {u + hw, -o}}, r));
    } else if (kind == "bar") {
        items.emplace_back(RectItem{{u - hw, -o - r}, {u + hw, -o}});
    } else if (kind == "vec") {
        items.emplace_back(polyline({{u - hw, -o - t}, {u + hw, -o - t}}, r));
        items.emplace_back(
            polyline({{u + hw - 0.12F * g, -o - 2.0F * t}, {u + hw, -o - t}, {u + hw - 0.12F * g, -o}}, r));
    } else if (kind == "dot") {
        items.emplace_back(DotItem{{u, -o - 0.06F * g}, 0.055F * g});
    } else if (kind == "ddot") {
        items.emplace_back(DotItem{{u - 0.12F * g, -o - 0.06F * g}, 0.055F * g});
        items.emplace_back(DotItem{{u + 0.12F * g, -o - 0.06F * g}, 0.055F * g});
    } else if (kind == "ring") {
        items.emplace_back(RingItem{{u, -o - 0.09F * g}, t, 0.8F * r});
    } else {
        items.emplace_back(wave(f));
    }
}

}  // namespace

MathBox layout_accent(const MathContext& context, std::string_view kind, const qor::json::JsonValue& body,
                      const MathStyle& style) {
    const float g = style.size;
    MathBox box = layout_math_node(context, body, style);
    AccentFrame frame{};
    frame.g = g;
    frame.height = box.ascent + 0.1F * g;
    frame.stroke = std::max(0.05F * g, 1.0F);
    frame.step = 0.08F * g;
    frame.centre = box.width / 2.0F + (box.single_letter ? frame.step : 0.0F);
    // max then min rather than std::clamp, which requires a non-empty range and a size below
    // zero would reverse it.
    frame.half = std::min(std::max(0.45F * box.width, 0.18F * g), 2.0F * g);
    add_shapes(box.items, kind, frame);
    box.ascent = std::max(box.ascent, frame.height + 0.22F * g);
    box.single_letter = false;
    return box;
}

}  // namespace torvik::typeset
