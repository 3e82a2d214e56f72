#pragma once

// A typeset formula: drawing items placed relative to the left end of its baseline (x to the
// right, y downwards), with its advance width and its extents above and below the baseline.

#include <string>
#include <variant>
#include <vector>

#include "app/palette.h"

struct ImFont;

namespace torvik::typeset {

struct Point {
    float x = 0.0F;
    float y = 0.0F;
    friend bool operator==(const Point&, const Point&) = default;
};

// One run of text in one font, size and colour; `position` is the run's top-left corner.
struct TextItem {
    ImFont* font = nullptr;  // the toolkit's, never owned
    float size = 0.0F;
    app::Rgb colour;
    std::string text;
    Point position;
};

struct RectItem {
    Point min;
    Point max;
};

struct PolylineItem {
    std::vector<Point> points;
    float width = 0.0F;  // the stroke's
};

struct DotItem {
    Point centre;
    float radius = 0.0F;
};

struct RingItem {
    Point centre;
    float radius = 0.0F;
    float width = 0.0F;  // the stroke's
};

using MathItem = std::variant<TextItem, RectItem, PolylineItem, DotItem, RingItem>;

struct MathBox {
    std::vector<MathItem> items;
    float width = 0.0F;
    float ascent = 0.0F;
    float descent = 0.0F;
    bool single_letter = false;  // the box of an "i" node of exactly one character
};

// An empty box `width` wide.
MathBox space_box(float width);

// Moves every item of `child` by (dx, dy) into `parent` and widens the parent's extents to
// cover the child's (an extent that is not a number leaves the parent's); the width is the
// caller's to set.
void place_box(MathBox& parent, MathBox&& child, float dx, float dy);

}  // namespace torvik::typeset
