#include "typeset/math_box.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace torvik::typeset {

namespace {

struct Moved {
    float dx;
    float dy;
    Point operator()(Point p) const { return {p.x + dx, p.y + dy}; }
};

void move_item(MathItem& item, const Moved& move) {
    std::visit(
        [&](auto& shape) {
            using Shape = std::decay_t<decltype(shape)>;
            if constexpr (std::is_same_v<Shape, TextItem>) {
                shape.position = move(shape.position);
            } else if constexpr (std::is_same_v<Shape, RectItem>) {
                shape.min = move(shape.min);
                shape.max = move(shape.max);
            } else if constexpr (std::is_same_v<Shape, PolylineItem>) {
                for (Point& point : shape.points) point = move(point);
            } else {
                shape.centre = move(shape.centre);
            }
        },
        item);
}

}  // namespace

MathBox space_box(float width) {
    MathBox box;
    box.width = width;
    return box;
}

void place_box(MathBox& parent, MathBox&& child, float dx, float dy) {
    // A child extent that is not a number leaves the parent's as it was.
    const float up = child.ascent - dy;
    const float down = child.descent + dy;
    if (!std::isnan(up)) parent.ascent = std::max(parent.ascent, up);
    if (!std::isnan(down)) parent.descent = std::max(parent.descent, down);
    const Moved move{dx, dy};
    for (MathItem& item : child.items) move_item(item, move);
    // A range insert grows the list geometrically; reserving exactly what each child needs
    // would copy a long row's items once per child.
    parent.items.insert(parent.items.end(), std::make_move_iterator(child.items.begin()),
                        std::make_move_iterator(child.items.end()));
}

}  // namespace torvik::typeset
