#include "typeset/paint_math.h"

#include <imgui.h>

#include <type_traits>
#include <variant>
#include <vector>

#include "ui/text_log.h"

namespace torvik::typeset {

namespace {

ImU32 packed(app::Rgb colour) { return IM_COL32(colour.r, colour.g, colour.b, 255); }

ImVec2 moved(Point origin, Point point) { return {origin.x + point.x, origin.y + point.y}; }

// The toolkit turns a circle's radius into an int to look its segment count up in a table; a
// radius that no int holds (not a number, infinite, 2^31 or more) would read outside it.
bool drawable_radius(float radius) { return radius < 0x1p31F; }

}  // namespace

void paint_math_items(ImDrawList& painter, Point origin, const std::vector<MathItem>& items, app::Rgb colour) {
    const ImU32 ink = packed(colour);
    for (const MathItem& item : items) {
        std::visit(
            [&](const auto& shape) {
                using Shape = std::decay_t<decltype(shape)>;
                if constexpr (std::is_same_v<Shape, TextItem>) {
                    // A run carries its own colour (a formula may mix inks); the log sees it as drawn.
                    const char* text = shape.text.data();
                    painter.AddText(shape.font, shape.size, moved(origin, shape.position), packed(shape.colour), text,
                                    text + shape.text.size());
                    ui::log_text(shape.text, shape.colour, shape.size);
                } else if constexpr (std::is_same_v<Shape, RectItem>) {
                    painter.AddRectFilled(moved(origin, shape.min), moved(origin, shape.max), ink);
                } else if constexpr (std::is_same_v<Shape, PolylineItem>) {
                    if (!(shape.width > 0.0F)) return;  // no stroke at all, a width that is not a number included
                    std::vector<ImVec2> points;
                    points.reserve(shape.points.size());
                    for (const Point point : shape.points) points.push_back(moved(origin, point));
                    painter.AddPolyline(points.data(), static_cast<int>(points.size()), ink, ImDrawFlags_None,
                                        shape.width);
                } else if constexpr (std::is_same_v<Shape, DotItem>) {
                    if (drawable_radius(shape.radius)) painter.AddCircleFilled(moved(origin, shape.centre), shape.radius, ink);
                } else {
                    if (drawable_radius(shape.radius)) {
                        painter.AddCircle(moved(origin, shape.centre), shape.radius, ink, 0, shape.width);
                    }
                }
            },
            item);
    }
}

}  // namespace torvik::typeset
