// Painting a typeset formula: one shape of the toolkit's painter per item, in order, moved by
// the origin, and every text noted in the frame's text log.

#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/fonts.h"
#include "support/headless_gui.h"
#include "typeset/paint_math.h"
#include "ui/text_log.h"

namespace torvik::typeset {
namespace {

// Shapes must take this painter colour, while texts keep their own; the two colours differ so a
// vertex shows which one it got.
constexpr app::Rgb ink{10, 20, 30};
constexpr app::Rgb text_ink{200, 100, 50};
// Every item coordinate is offset by this point; for example, a corner at (1, -2) lands at (101,
// 48).
constexpr Point origin{100.0F, 50.0F};

// What painting some items left in an empty painter, copied out of the frame.
struct Painted {
    std::vector<ImDrawVert> vertices;
    std::vector<ui::DrawnText> texts;
};

// Runs one headless frame, paints the items into that frame's foreground draw list at the fixed
// origin, and copies the vertex buffer inside the frame callback, while the list still holds this
// frame's geometry. The text log is read only once the frame has run.
Painted paint(testing::HeadlessGui& gui, const std::vector<MathItem>& items) {
    Painted painted;
    gui.frame([&] {
        ImDrawList& painter = *ImGui::GetForegroundDrawList();
        paint_math_items(painter, origin, items, ink);
        painted.vertices.assign(painter.VtxBuffer.begin(), painter.VtxBuffer.end());
    });
    painted.texts = gui.log().texts();
    return painted;
}

// Compares floats exactly, because painting the same item at the same origin must give identical
// vertices. The order test relies on this to match one combined paint against items painted alone.
bool same_vertex(const ImDrawVert& a, const ImDrawVert& b) {
    return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.uv.x == b.uv.x && a.uv.y == b.uv.y && a.col == b.col;
}

// Builds the packed colour a vertex should carry for a fully opaque colour, for direct comparison
// with ImDrawVert::col.
ImU32 opaque(app::Rgb colour) { return IM_COL32(colour.r, colour.g, colour.b, 255); }

// The edges start at plus and minus infinity so the first vertex sets all four. An empty vertex
// list leaves them infinite.
struct Bounds {
    float left = std::numeric_limits<float>::infinity();
    float top = std::numeric_limits<float>::infinity();
    float right = -std::numeric_limits<float>::infinity();
    float bottom = -std::numeric_limits<float>::infinity();
};

Bounds bounds_of(const std::vector<ImDrawVert>& vertices) {
    Bounds bounds;
    for (const ImDrawVert& vertex : vertices) {
        bounds.left = std::min(bounds.left, vertex.pos.x);
        bounds.top = std::min(bounds.top, vertex.pos.y);
        bounds.right = std::max(bounds.right, vertex.pos.x);
        bounds.bottom = std::max(bounds.bottom, vertex.pos.y);
    }
    return bounds;
}

// The math font comes from the headless context and is used both to build text items and to look
// up glyph metrics.
class PaintMathItems : public ::testing::Test {
protected:
    testing::HeadlessGui gui;
    ImFont* math = app::family_font(gui.context(), "math");
};

TEST_F(PaintMathItems, ARectangleIsFilledBetweenItsCornersMovedByTheOrigin) {
    // The corners (1, -2) and (11, -1), moved by (100, 50), span 101 to 111 across and 48 to 49
    // down. A filled rectangle is a single quad of four vertices.
    const Painted painted = paint(gui, {RectItem{{1.0F, -2.0F}, {11.0F, -1.0F}}});
    ASSERT_EQ(painted.vertices.size(), 4u);
    const Bounds bounds = bounds_of(painted.vertices);
    EXPECT_EQ(bounds.left, 101.0F);
    EXPECT_EQ(bounds.top, 48.0F);
    EXPECT_EQ(bounds.right, 111.0F);
    EXPECT_EQ(bounds.bottom, 49.0F);
    for (const ImDrawVert& vertex : painted.vertices) EXPECT_EQ(vertex.col, opaque(ink));
}

TEST_F(PaintMathItems, ATextIsDrawnInItsOwnColourFromItsTopLeftCornerAndLogged) {
    const TextItem text{math, 21.0F, text_ink, "x", {3.0F, -15.0F}};
    const Painted painted = paint(gui, {text});
    ASSERT_EQ(painted.vertices.size(), 4u);  // one glyph quad
    for (const ImDrawVert& vertex : painted.vertices) EXPECT_EQ(vertex.col, opaque(text_ink));
    const ImFontGlyph* glyph = math->FindGlyph(U'x');
    // Glyph metrics are in the font's base size, so they are scaled to the item's 21 points. The
    // quad then starts at the run's corner (103, 35) plus the glyph's own X0 and Y0 offset.
    const float scale = 21.0F / math->FontSize;
    const Bounds bounds = bounds_of(painted.vertices);
    EXPECT_FLOAT_EQ(bounds.left, 103.0F + glyph->X0 * scale);
    EXPECT_FLOAT_EQ(bounds.top, 35.0F + glyph->Y0 * scale);
    EXPECT_EQ(painted.texts, (std::vector<ui::DrawnText>{{"x", text_ink, 21.0F}}));
}

TEST_F(PaintMathItems, StrokesAndCirclesTakeThePaintersColourAndStayAroundTheirPlace) {
    struct Case {
        const char* what;
        MathItem item;
        Bounds within;  // the shape's own extent with a pixel of the painter's smoothing around it
    };
    // Worked bound for the dot: the centre (5, -5) moved to (105, 45), radius 2, plus one pixel of
    // smoothing gives 102 to 108 on both axes.
    const Case cases[] = {
        {"polyline", PolylineItem{{{0.0F, 0.0F}, {10.0F, -10.0F}, {20.0F, 0.0F}}, 1.5F}, {97.0F, 37.0F, 123.0F, 53.0F}},
        {"dot", DotItem{{5.0F, -5.0F}, 2.0F}, {102.0F, 42.0F, 108.0F, 48.0F}},
        {"ring", RingItem{{5.0F, -5.0F}, 4.0F, 1.0F}, {99.5F, 39.5F, 110.5F, 50.5F}},
    };
    for (const Case& c : cases) {
        const Painted painted = paint(gui, {c.item});
        ASSERT_FALSE(painted.vertices.empty()) << c.what;
        const Bounds bounds = bounds_of(painted.vertices);
        EXPECT_GE(bounds.left, c.within.left) << c.what;
        EXPECT_GE(bounds.top, c.within.top) << c.what;
        EXPECT_LE(bounds.right, c.within.right) << c.what;
        EXPECT_LE(bounds.bottom, c.within.bottom) << c.what;
        // The smoothing fringe fades to transparent; the colour itself is the painter's.
        for (const ImDrawVert& vertex : painted.vertices) EXPECT_EQ(vertex.col | IM_COL32_A_MASK, opaque(ink)) << c.what;
        EXPECT_TRUE(painted.texts.empty()) << c.what;
    }
}

TEST_F(PaintMathItems, APolylineWithoutAPositiveWidthPaintsNothing) {
    const std::vector<Point> points{{0.0F, 0.0F}, {10.0F, 0.0F}};
    // Zero, a negative width and NaN all fail a test for a positive width, since NaN compares
    // false.
    for (const float width : {0.0F, -1.0F, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(paint(gui, {PolylineItem{points, width}}).vertices.empty()) << width;
    }
}

TEST_F(PaintMathItems, ACircleWhoseRadiusNoIntHoldsIsLeftOut) {
    // None of these radii fits an int. A dot and a ring are painted together, and neither may
    // leave a vertex.
    for (const float radius : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30F}) {
        const Painted painted = paint(gui, {DotItem{{0.0F, 0.0F}, radius}, RingItem{{0.0F, 0.0F}, radius, 1.0F}});
        EXPECT_TRUE(painted.vertices.empty()) << radius;
    }
}

TEST_F(PaintMathItems, EveryItemIsPaintedOnceInOrder) {
    const std::vector<MathItem> items{
        TextItem{math, 30.45F, text_ink, "∑", {0.0F, -30.0F}},
        RectItem{{0.0F, -1.0F}, {30.0F, 0.0F}},
        PolylineItem{{{0.0F, 0.0F}, {4.0F, 8.0F}}, 1.0F},
        DotItem{{2.0F, -20.0F}, 1.5F},
        RingItem{{8.0F, -20.0F}, 3.0F, 0.8F},
        TextItem{math, 15.5F, ink, "rate", {40.0F, -12.0F}},
    };
    std::vector<ImDrawVert> one_by_one;
    std::vector<ui::DrawnText> texts;
    // Each item is painted alone in its own frame, and the vertices and texts are appended in item
    // order. This forms the expected result for painting the whole list at once.
    for (const MathItem& item : items) {
        const Painted painted = paint(gui, {item});
        // index() names the variant alternative in the failure message.
        ASSERT_FALSE(painted.vertices.empty()) << item.index();
        one_by_one.insert(one_by_one.end(), painted.vertices.begin(), painted.vertices.end());
        texts.insert(texts.end(), painted.texts.begin(), painted.texts.end());
    }
    const Painted together = paint(gui, items);
    // Equal counts and vertex-for-vertex equality show that each item is drawn once, in list
    // order, with nothing carried between items.
    ASSERT_EQ(together.vertices.size(), one_by_one.size());
    for (std::size_t i = 0; i < one_by_one.size(); ++i) {
        EXPECT_TRUE(same_vertex(together.vertices[i], one_by_one[i])) << "vertex " << i;
    }
    EXPECT_EQ(together.texts, texts);
    EXPECT_EQ(texts, (std::vector<ui::DrawnText>{{"∑", text_ink, 30.45F}, {"rate", ink, 15.5F}}));
}

}  // namespace
}  // namespace torvik::typeset
