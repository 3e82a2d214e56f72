#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/json.h"
#include "support/headless_gui.h"
#include "typeset/math_layout.h"

// Big operators, accents, fences and matrices, measured at 21 points. Extents come from fixed
// ratios only, so they are checked as numbers; widths depend on the font and are checked
// against the widths of the same runs laid out alone.

namespace torvik::typeset {
namespace {

constexpr float s = 21.0F;
constexpr float tolerance = 1e-4F;
const MathStyle display{s, s, true};
const MathStyle text_style{s, s, false};

qor::json::JsonValue tree(std::string_view json) {
    auto parsed = qor::json::parse_json(json);
    EXPECT_TRUE(parsed.has_value()) << json;
    return parsed ? *std::move(parsed) : qor::json::JsonValue{};
}

std::vector<const TextItem*> texts_of(const MathBox& box) {
    std::vector<const TextItem*> texts;
    for (const MathItem& item : box.items) {
        if (const auto* text = std::get_if<TextItem>(&item)) texts.push_back(text);
    }
    return texts;
}

std::vector<const PolylineItem*> polylines_of(const MathBox& box) {
    std::vector<const PolylineItem*> lines;
    for (const MathItem& item : box.items) {
        if (const auto* line = std::get_if<PolylineItem>(&item)) lines.push_back(line);
    }
    return lines;
}

const TextItem* find_text(const MathBox& box, std::string_view text) {
    for (const TextItem* item : texts_of(box)) {
        if (item->text == text) return item;
    }
    return nullptr;
}

class EngineOpsTest : public ::testing::Test {
protected:
    EngineOpsTest() : context_{math_fonts(gui_.context()), app::Rgb{1, 2, 3}, app::Rgb{4, 5, 6}} {}

    MathBox layout(std::string_view json, const MathStyle& style = display) const {
        return layout_math_node(context_, tree(json), style);
    }

    float run_width(std::string_view text, float size, Family family = Family::math) const {
        return layout_text_run(context_.fonts, text, family, size, context_.math_colour).width;
    }

    // Where the run `text` of `whole` was placed relative to where it lies in `part` alone.
    static Point moved(const MathBox& whole, const MathBox& part, std::string_view text) {
        const TextItem* placed = find_text(whole, text);
        const TextItem* alone = find_text(part, text);
        EXPECT_NE(placed, nullptr) << text;
        EXPECT_NE(alone, nullptr) << text;
        if (placed == nullptr || alone == nullptr) return {NAN, NAN};
        return {placed->position.x - alone->position.x, placed->position.y - alone->position.y};
    }

    static void expect_extents(const MathBox& box, float ascent, float descent) {
        EXPECT_NEAR(box.ascent, ascent, tolerance);
        EXPECT_NEAR(box.descent, descent, tolerance);
    }

    testing::HeadlessGui gui_;
    MathContext context_;
};

// ---- big operators -------------------------------------------------------------------------

TEST_F(EngineOpsTest, BareSignsGrowWithTheStyleAndSitOnTheAxis) {
    struct Case {
        const char* json;
        MathStyle style;
        std::string_view sign;
        float sign_size;
        float ascent;
        float descent;
        float added_width;  // beyond the sign's own
    };
    const Case cases[] = {
        // a = 0.77 s l, c = 0.25 s l, lowered by (a - c) / 2 - 0.3 s.
        {R"(["L","∑",null,null])", display, "∑", 30.45F, 21.8295F, 9.2295F, 2.1F},
        {R"(["L","∑",null,null])", text_style, "∑", 23.1F, 18.081F, 5.481F, 2.52F},
        {R"(["L","∏",null,null])", display, "∏", 30.45F, 21.8295F, 9.2295F, 2.1F},
        // Integrals: a = 0.93 s l, c = 0.26 s l, at 1.75 and 1.25, limits always at the side.
        {R"(["L","∫",null,null])", display, "∫", 36.75F, 28.16625F, 15.56625F, 2.52F},
        {R"(["L","∫",null,null])", text_style, "∫", 26.25F, 21.91875F, 9.31875F, 2.52F},
        {R"(["L","∮",null,null])", display, "∮", 36.75F, 28.16625F, 15.56625F, 2.52F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const MathBox box = layout(c.json, c.style);
        expect_extents(box, c.ascent, c.descent);
        EXPECT_NEAR(box.width, run_width(c.sign, c.sign_size) + c.added_width, tolerance);
        EXPECT_FALSE(box.single_letter);
        const auto texts = texts_of(box);
        ASSERT_EQ(texts.size(), 1U);
        EXPECT_EQ(texts[0]->text, c.sign);
        EXPECT_FLOAT_EQ(texts[0]->size, c.sign_size);
        EXPECT_EQ(texts[0]->colour, context_.math_colour);
    }
}

TEST_F(EngineOpsTest, DisplaySumCentresItsLimitsBelowAndAbove) {
    const MathBox box = layout(R"(["L","∑",["i","k"],["g",[["i","n"],["o","+"],["n","1"]]]])");
    const MathStyle limits{14.91F, s, false};  // max(0.71 s, 0.5 s)
    const MathBox lower = layout(R"(["i","k"])", limits);
    const MathBox upper = layout(R"(["g",[["i","n"],["o","+"],["n","1"]]])", limits);
    const float sign = run_width("∑", 30.45F);
    const float widest = std::max({sign, lower.width, upper.width});

    EXPECT_FLOAT_EQ(find_text(box, "k")->size, 14.91F);
    const Point sign_at = moved(box, layout(R"(["L","∑",null,null])"), "∑");
    EXPECT_NEAR(sign_at.x, (widest - sign) / 2.0F, tolerance);
    EXPECT_NEAR(sign_at.y, 0.0F, tolerance);
    // "k" is tall: the lower limit hangs 0.12 s + the sign's depth + its own ascent down.
    const Point lower_at = moved(box, lower, "k");
    EXPECT_NEAR(lower_at.x, (widest - lower.width) / 2.0F, tolerance);
    EXPECT_NEAR(lower_at.y, 2.52F + 9.2295F + 0.74F * 14.91F, tolerance);
    const Point upper_at = moved(box, upper, "n");
    EXPECT_NEAR(upper_at.x, (widest - upper.width) / 2.0F, tolerance);
    EXPECT_NEAR(upper_at.y, -(21.8295F + 2.52F + upper.descent), tolerance);
    EXPECT_NEAR(box.width, widest + 2.1F, tolerance);
    expect_extents(box, 21.8295F + 2.52F + upper.descent + upper.ascent, 2.52F + 9.2295F + lower.ascent + lower.descent);
}

TEST_F(EngineOpsTest, TextStyleSumSetsItsLimitsAtTheSide) {
    const MathStyle limits{14.91F, s, false};
    const MathBox box = layout(R"(["L","∑",["i","k"],["i","n"]])", text_style);
    const MathBox lower = layout(R"(["i","k"])", limits);
    const MathBox upper = layout(R"(["i","n"])", limits);
    const float sign = run_width("∑", 23.1F);

    EXPECT_FLOAT_EQ(find_text(box, "∑")->size, 23.1F);
    const Point upper_at = moved(box, upper, "n");
    EXPECT_NEAR(upper_at.x, sign + 0.84F, tolerance);
    // Up by the sign's height less 0.35 s, plus the limit's depth (0.02 of its size, under 0.1 s).
    EXPECT_NEAR(upper_at.y, -(18.081F - 7.35F + 0.02F * 14.91F), tolerance);
    const Point lower_at = moved(box, lower, "k");
    EXPECT_NEAR(lower_at.x, sign, tolerance);
    EXPECT_NEAR(lower_at.y, 0.5F * 0.74F * 14.91F + 5.481F - 2.1F, tolerance);
    EXPECT_NEAR(box.width, sign + std::max(lower.width, upper.width) + 2.52F, tolerance);
}

TEST_F(EngineOpsTest, IntegralLimitsStayAtTheSideWithTheLowerOneTucked) {
    const MathStyle limits{14.91F, s, false};
    const MathBox lower = layout(R"(["n","0"])", limits);
    const MathBox upper = layout(R"(["i","T"])", limits);
    for (const MathStyle& style : {display, text_style}) {
        SCOPED_TRACE(style.display);
        const MathBox box = layout(R"(["L","∫",["n","0"],["i","T"]])", style);
        const MathBox sign_alone = layout(R"(["L","∫",null,null])", style);
        const float sign = run_width("∫", style.display ? 36.75F : 26.25F);
        const Point upper_at = moved(box, upper, "T");
        EXPECT_NEAR(upper_at.x, sign, tolerance);
        EXPECT_NEAR(upper_at.y, -(sign_alone.ascent - 7.35F + 0.02F * 14.91F), tolerance);
        const Point lower_at = moved(box, lower, "0");
        EXPECT_NEAR(lower_at.x, sign - 3.78F, tolerance);
        EXPECT_NEAR(lower_at.y, 0.5F * 0.74F * 14.91F + sign_alone.descent - 2.1F, tolerance);
        EXPECT_NEAR(box.width, sign + std::max(lower.width, upper.width) + 2.52F, tolerance);
    }
}

TEST_F(EngineOpsTest, DeepUpperLimitAtTheSideIsRaisedByAtMostATenth) {
    const MathStyle limits{14.91F, s, false};
    const MathBox upper = layout(R"(["f",["n","1"],["n","2"]])", limits);
    ASSERT_GT(upper.descent, 2.1F);
    const MathBox box = layout(R"(["L","∑",null,["f",["n","1"],["n","2"]]])", text_style);
    EXPECT_NEAR(moved(box, upper, "1").y, -(18.081F - 7.35F + 2.1F), tolerance);
}

TEST_F(EngineOpsTest, WordOperatorKeepsTheTextSizeWithCentredLimitsInEitherStyle) {
    const MathStyle limits{14.91F, s, false};
    const MathBox lower = layout(R"(["i","t"])", limits);
    const float word = run_width("max", s);
    for (const MathStyle& style : {display, text_style}) {
        SCOPED_TRACE(style.display);
        const MathBox box = layout(R"(["L","max",["i","t"],null])", style);
        const TextItem* max = find_text(box, "max");
        ASSERT_NE(max, nullptr);
        EXPECT_FLOAT_EQ(max->size, s);
        const float widest = std::max(word, lower.width);
        EXPECT_NEAR(moved(box, layout(R"(["r","max"])", style), "max").x, (widest - word) / 2.0F, tolerance);
        // "max" has no tall or deep letter: ascent 0.54 s, descent 0.02 s.
        const Point lower_at = moved(box, lower, "t");
        EXPECT_NEAR(lower_at.x, (widest - lower.width) / 2.0F, tolerance);
        EXPECT_NEAR(lower_at.y, 2.52F + 0.42F + lower.ascent, tolerance);
        EXPECT_NEAR(box.width, widest + 2.1F, tolerance);
        expect_extents(box, 11.34F, 2.52F + 0.42F + lower.ascent + lower.descent);
    }
}

TEST_F(EngineOpsTest, ScriptsOnAnOperatorBecomeItsLimits) {
    struct Case {
        const char* scripted;
        const char* direct;
    };
    const Case cases[] = {
        {R"(["_",["L","∑",null,null],["i","k"]])", R"(["L","∑",["i","k"],null])"},
        {R"(["^",["L","∏",null,null],["i","n"]])", R"(["L","∏",null,["i","n"]])"},
        // The limits written in the operator itself give way to the scripts.
        {R"(["^_",["L","∑",["i","z"],["i","z"]],["i","k"],["i","n"]])", R"(["L","∑",["i","k"],["i","n"]])"},
        {R"(["_",["L","∫",null,null],["n","0"]])", R"(["L","∫",["n","0"],null])"},
    };
    for (const MathStyle& style : {display, text_style}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.scripted);
            const MathBox scripted = layout(c.scripted, style);
            const MathBox direct = layout(c.direct, style);
            EXPECT_EQ(scripted.width, direct.width);
            EXPECT_EQ(scripted.ascent, direct.ascent);
            EXPECT_EQ(scripted.descent, direct.descent);
            const auto a = texts_of(scripted);
            const auto b = texts_of(direct);
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i]->text, b[i]->text);
                EXPECT_EQ(a[i]->size, b[i]->size);
                EXPECT_EQ(a[i]->position, b[i]->position);
            }
        }
    }
}

// ---- accents -------------------------------------------------------------------------------

TEST_F(EngineOpsTest, HatOverASingleLetterLeansRightOverARowItIsCentred) {
    const MathBox x = layout(R"(["i","x"])");
    const MathBox hat = layout(R"(["a","hat",["i","x"]])");
    expect_extents(hat, 18.06F, 0.42F);  // 11.34 + 0.1 s + 0.22 s
    EXPECT_EQ(hat.width, x.width);
    EXPECT_FALSE(hat.single_letter);
    const auto lines = polylines_of(hat);
    ASSERT_EQ(lines.size(), 1U);
    ASSERT_EQ(lines[0]->points.size(), 3U);
    EXPECT_NEAR(lines[0]->points[1].x, x.width / 2.0F + 1.68F, tolerance);
    EXPECT_NEAR(lines[0]->points[1].y, -(11.34F + 2.1F + 3.36F), tolerance);
    EXPECT_NEAR(lines[0]->points[0].y, -(11.34F + 2.1F), tolerance);
    EXPECT_FLOAT_EQ(lines[0]->width, 1.05F);

    const MathBox in_row = layout(R"(["a","hat",["g",[["i","x"]]]])");
    ASSERT_EQ(polylines_of(in_row).size(), 1U);
    EXPECT_NEAR(polylines_of(in_row)[0]->points[1].x, x.width / 2.0F, tolerance);
}

// Over a space 21 wide (no ink, no extents): o = 2.1, u = 10.5, hw = 9.45, r = 1.05, t = 1.68.
TEST_F(EngineOpsTest, EachAccentKindDrawsItsShapes) {
    const MathBox bar = layout(R"(["a","bar",["s",1.0]])");
    ASSERT_EQ(bar.items.size(), 1U);
    const auto& rect = std::get<RectItem>(bar.items[0]);
    EXPECT_NEAR(rect.min.x, 1.05F, tolerance);
    EXPECT_NEAR(rect.min.y, -3.15F, tolerance);
    EXPECT_NEAR(rect.max.x, 19.95F, tolerance);
    EXPECT_NEAR(rect.max.y, -2.1F, tolerance);

    const MathBox vec = layout(R"(["a","vec",["s",1.0]])");
    const auto vec_lines = polylines_of(vec);
    ASSERT_EQ(vec_lines.size(), 2U);
    ASSERT_EQ(vec_lines[0]->points.size(), 2U);
    EXPECT_NEAR(vec_lines[0]->points[0].y, -3.78F, tolerance);
    ASSERT_EQ(vec_lines[1]->points.size(), 3U);
    EXPECT_NEAR(vec_lines[1]->points[0].x, 19.95F - 2.52F, tolerance);
    EXPECT_NEAR(vec_lines[1]->points[0].y, -5.46F, tolerance);
    EXPECT_NEAR(vec_lines[1]->points[1].x, 19.95F, tolerance);
    EXPECT_NEAR(vec_lines[1]->points[2].y, -2.1F, tolerance);

    const MathBox dot = layout(R"(["a","dot",["s",1.0]])");
    ASSERT_EQ(dot.items.size(), 1U);
    const auto& centre_dot = std::get<DotItem>(dot.items[0]);
    EXPECT_NEAR(centre_dot.centre.x, 10.5F, tolerance);
    EXPECT_NEAR(centre_dot.centre.y, -3.36F, tolerance);
    EXPECT_NEAR(centre_dot.radius, 1.155F, tolerance);

    const MathBox ddot = layout(R"(["a","ddot",["s",1.0]])");
    ASSERT_EQ(ddot.items.size(), 2U);
    EXPECT_NEAR(std::get<DotItem>(ddot.items[0]).centre.x, 10.5F - 2.52F, tolerance);
    EXPECT_NEAR(std::get<DotItem>(ddot.items[1]).centre.x, 10.5F + 2.52F, tolerance);
    EXPECT_NEAR(std::get<DotItem>(ddot.items[1]).centre.y, -3.36F, tolerance);

    const MathBox ring = layout(R"(["a","ring",["s",1.0]])");
    ASSERT_EQ(ring.items.size(), 1U);
    const auto& circle = std::get<RingItem>(ring.items[0]);
    EXPECT_NEAR(circle.centre.y, -3.99F, tolerance);
    EXPECT_NEAR(circle.radius, 1.68F, tolerance);
    EXPECT_NEAR(circle.width, 0.84F, tolerance);

    for (const MathBox* box : {&bar, &vec, &dot, &ddot, &ring}) {
        expect_extents(*box, 6.72F, 0.0F);  // the accent's room: 0.1 s + 0.22 s
        EXPECT_EQ(box->width, 21.0F);
    }
}

TEST_F(EngineOpsTest, AnUnknownAccentKindDrawsOneRisingWave) {
    for (const char* json : {R"(["a","tilde",["s",1.0]])", R"(["a","",["s",1.0]])"}) {
        SCOPED_TRACE(json);
        const MathBox wave = layout(json);
        const auto lines = polylines_of(wave);
        ASSERT_EQ(lines.size(), 1U);
        const std::vector<Point>& points = lines[0]->points;
        ASSERT_EQ(points.size(), 13U);
        const float rest = -2.1F - 1.68F;
        EXPECT_NEAR(points[0].x, 1.05F, tolerance);
        EXPECT_NEAR(points[12].x, 19.95F, tolerance);
        EXPECT_NEAR(points[6].x, 10.5F, tolerance);
        EXPECT_NEAR(points[0].y, rest, tolerance);
        EXPECT_NEAR(points[3].y, rest - 1.26F, tolerance);  // up first (y grows downwards)
        EXPECT_NEAR(points[6].y, rest, tolerance);
        EXPECT_NEAR(points[9].y, rest + 1.26F, tolerance);
        EXPECT_NEAR(points[12].y, rest, tolerance);
        EXPECT_FLOAT_EQ(lines[0]->width, 1.05F);
    }
}

TEST_F(EngineOpsTest, AccentHalfWidthIsClampedToTheSize) {
    struct Case {
        const char* json;
        float half;
    };
    const Case cases[] = {
        {R"(["a","hat",["s",0.1]])", 3.78F},   // 0.45 x 2.1 is below 0.18 s
        {R"(["a","hat",["s",0.0]])", 3.78F},
        {R"(["a","hat",["s",1.0]])", 9.45F},
        {R"(["a","hat",["s",5.0]])", 42.0F},   // 0.45 x 105 is beyond 2 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto lines = polylines_of(layout(c.json));
        ASSERT_EQ(lines.size(), 1U);
        EXPECT_NEAR(lines[0]->points[2].x - lines[0]->points[1].x, c.half, tolerance);
        EXPECT_NEAR(lines[0]->points[1].x - lines[0]->points[0].x, c.half, tolerance);
    }
}

TEST_F(EngineOpsTest, TallBodyKeepsItsAscentUnderAThinStroke) {
    // Below 20 points the stroke stays at 1.
    const MathBox bar = layout(R"(["a","bar",["f",["n","1"],["n","2"]]])", MathStyle{10.0F, 10.0F, true});
    const MathBox body = layout(R"(["f",["n","1"],["n","2"]])", MathStyle{10.0F, 10.0F, true});
    expect_extents(bar, body.ascent + 1.0F + 2.2F, body.descent);
    const auto& rect = std::get<RectItem>(bar.items.back());
    EXPECT_NEAR(rect.max.y - rect.min.y, 1.0F, tolerance);
}

// ---- delimited groups and fences -----------------------------------------------------------

TEST_F(EngineOpsTest, ParenthesesAroundAFractionAreDrawnToItsHeight) {
    const MathBox fraction = layout(R"(["f",["n","1"],["n","2"]])");
    const MathBox box = layout(R"(["d","(",")",["f",["n","1"],["n","2"]]])");
    expect_extents(box, 27.8775F, 15.2775F);
    EXPECT_NEAR(box.width, 9.45F + 2.1F + fraction.width + 2.1F + 9.45F, tolerance);
    const auto lines = polylines_of(box);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0]->points.size(), 17U);
    EXPECT_NEAR(lines[0]->points.front().y, -27.8775F, tolerance);
    EXPECT_NEAR(lines[0]->points.back().y, 15.2775F, tolerance);
    EXPECT_NEAR(lines[1]->points.front().x, 9.45F + 2.1F + fraction.width + 2.1F + 0.3F * 9.45F, tolerance);
    EXPECT_FLOAT_EQ(lines[0]->width, 1.575F);
    EXPECT_NEAR(moved(box, fraction, "1").x, 11.55F, tolerance);
}

TEST_F(EngineOpsTest, LowBodiesTakePlainFenceGlyphs) {
    struct Case {
        const char* json;
        const char* body;
        std::string_view open;   // empty: a 0.05 s space
        std::string_view close;
        float ascent;
        float descent;
    };
    const Case cases[] = {
        // The parentheses are tall and deep glyphs: 0.74 s and 0.22 s.
        {R"(["d","(",")",["i","x"]])", R"(["i","x"])", "(", ")", 15.54F, 4.62F},
        {R"(["d","[","]",["i","x"]])", R"(["i","x"])", "[", "]", 15.54F, 4.62F},
        {R"(["d","",")",["i","x"]])", R"(["i","x"])", "", ")", 15.54F, 4.62F},
        {R"(["d","","",["i","x"]])", R"(["i","x"])", "", "", 11.34F, 0.42F},
        // A fence outside the drawn shapes stays a glyph of the text size.
        {R"(["d","<",">",["i","x"]])", R"(["i","x"])", "<", ">", 11.34F, 0.42F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const MathBox body = layout(c.body);
        const MathBox box = layout(c.json);
        expect_extents(box, c.ascent, c.descent);
        const float open = c.open.empty() ? 1.05F : run_width(c.open, s);
        const float close = c.close.empty() ? 1.05F : run_width(c.close, s);
        EXPECT_NEAR(box.width, open + 0.84F + body.width + 0.84F + close, tolerance);
        EXPECT_TRUE(polylines_of(box).empty());
        EXPECT_NEAR(moved(box, body, "x").x, open + 0.84F, tolerance);
        if (!c.close.empty()) {
            EXPECT_NEAR(moved(box, layout_text_run(context_.fonts, c.close, Family::math, s, context_.math_colour), c.close).x,
                        open + 0.84F + body.width + 0.84F, tolerance);
        }
    }
}

TEST_F(EngineOpsTest, UnknownFenceInATallGroupIsSetAsAGlyph) {
    const MathBox fraction = layout(R"(["f",["n","1"],["n","2"]])");
    const MathBox box = layout(R"(["d","<","|",["f",["n","1"],["n","2"]]])");
    const TextItem* angle = find_text(box, "<");
    ASSERT_NE(angle, nullptr);
    EXPECT_FLOAT_EQ(angle->size, s);
    ASSERT_EQ(polylines_of(box).size(), 1U);  // the bar is drawn
    const float open = run_width("<", s);
    EXPECT_NEAR(box.width, open + 2.1F + fraction.width + 2.1F + 9.45F, tolerance);
    expect_extents(box, 27.8775F, 15.2775F);
}

TEST_F(EngineOpsTest, ABodyIsTallOnlyBeyondOneAndAHalfTimesTheSize) {
    const auto measure = [&](float ascent, float descent) {
        MathBox body = space_box(10.0F);
        body.ascent = ascent;
        body.descent = descent;
        return layout_delimited(context_.fonts, context_.math_colour, "(", ")", std::move(body), s);
    };
    const MathBox level = measure(1.15F * s, 0.0F);
    EXPECT_TRUE(polylines_of(level).empty());
    EXPECT_EQ(texts_of(level).size(), 2U);
    const MathBox above = measure(20.0F, 5.0F);
    EXPECT_EQ(polylines_of(above).size(), 2U);
    // top = 0.08 b + max(0.74 b, ascent), bottom = 0.08 b + max(0.22 b, descent)
    expect_extents(above, 21.68F, 6.68F);
    const MathBox shallow = measure(30.0F, 0.0F);
    expect_extents(shallow, 31.68F, 1.68F + 4.62F);
}

TEST_F(EngineOpsTest, ParenPointsBulgeToAQuarterOfTheWidth) {
    const std::vector<Point> left = paren_points(10.0F, 6.0F, 8.0F, false);
    const std::vector<Point> right = paren_points(10.0F, 6.0F, 8.0F, true);
    ASSERT_EQ(left.size(), 17U);
    ASSERT_EQ(right.size(), 17U);
    EXPECT_EQ(left.front(), (Point{5.6F, -10.0F}));
    EXPECT_NEAR(left.back().x, 5.6F, tolerance);
    EXPECT_EQ(left.back().y, 6.0F);
    EXPECT_NEAR(left[8].x, 2.0F, tolerance);
    EXPECT_NEAR(left[8].y, -2.0F, tolerance);
    EXPECT_NEAR(left[4].y, -6.0F, tolerance);
    EXPECT_EQ(right.front(), (Point{2.4F, -10.0F}));
    EXPECT_NEAR(right[8].x, 6.0F, tolerance);
    for (std::size_t i = 0; i < 17; ++i) {
        EXPECT_NEAR(left[i].x + right[i].x, 8.0F, tolerance);  // mirror images
        EXPECT_EQ(left[i].y, right[i].y);
        if (i > 0) EXPECT_GT(left[i].y, left[i - 1].y);
    }
}

TEST_F(EngineOpsTest, DrawnFencesSpanTopToBottomInTheirShapes) {
    constexpr float top = 12.0F;
    constexpr float bottom = 4.0F;
    constexpr float z = 20.0F;
    constexpr float w = 9.0F;  // 0.45 z
    struct Case {
        std::string_view fence;
        std::vector<std::vector<Point>> strokes;  // empty: checked below by its point count
    };
    const Case cases[] = {
        {"[", {{{7.2F, -top}, {3.15F, -top}, {3.15F, bottom}, {7.2F, bottom}}}},
        {"]", {{{1.8F, -top}, {5.85F, -top}, {5.85F, bottom}, {1.8F, bottom}}}},
        {"⌈", {{{7.2F, -top}, {3.15F, -top}, {3.15F, bottom}}}},
        {"⌉", {{{1.8F, -top}, {5.85F, -top}, {5.85F, bottom}}}},
        {"⌊", {{{3.15F, -top}, {3.15F, bottom}, {7.2F, bottom}}}},
        {"⌋", {{{5.85F, -top}, {5.85F, bottom}, {1.8F, bottom}}}},
        {"|", {{{4.5F, -top}, {4.5F, bottom}}}},
        {"‖", {{{3.15F, -top}, {3.15F, bottom}}, {{5.85F, -top}, {5.85F, bottom}}}},
        {"⟨", {{{7.2F, -top}, {2.25F, -4.0F}, {7.2F, bottom}}}},
        {"⟩", {{{1.8F, -top}, {6.75F, -4.0F}, {1.8F, bottom}}}},
        {"(", {paren_points(top, bottom, w, false)}},
        {")", {paren_points(top, bottom, w, true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fence);
        const MathBox box = draw_fence(context_.fonts, context_.math_colour, c.fence, top, bottom, z);
        EXPECT_EQ(box.width, w);
        EXPECT_EQ(box.ascent, top);
        EXPECT_EQ(box.descent, bottom);
        const auto lines = polylines_of(box);
        ASSERT_EQ(lines.size(), c.strokes.size());
        ASSERT_EQ(box.items.size(), lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_FLOAT_EQ(lines[i]->width, 1.5F);
            ASSERT_EQ(lines[i]->points.size(), c.strokes[i].size());
            for (std::size_t k = 0; k < c.strokes[i].size(); ++k) {
                EXPECT_NEAR(lines[i]->points[k].x, c.strokes[i][k].x, tolerance);
                EXPECT_NEAR(lines[i]->points[k].y, c.strokes[i][k].y, tolerance);
            }
        }
    }
    // A small fence keeps a stroke of 1.3.
    const MathBox small = draw_fence(context_.fonts, context_.math_colour, "|", 5.0F, 1.0F, 10.0F);
    EXPECT_FLOAT_EQ(polylines_of(small)[0]->width, 1.3F);
}

TEST_F(EngineOpsTest, BracesCurlAtTheEndsAndPointAtTheMiddle) {
    constexpr float top = 30.0F;
    constexpr float bottom = 18.0F;
    constexpr float w = 9.0F;
    const MathBox open = draw_fence(context_.fonts, context_.math_colour, "{", top, bottom, 20.0F);
    const MathBox close = draw_fence(context_.fonts, context_.math_colour, "}", top, bottom, 20.0F);
    const auto left = polylines_of(open);
    const auto right = polylines_of(close);
    ASSERT_EQ(left.size(), 1U);
    ASSERT_EQ(right.size(), 1U);
    const std::vector<Point>& l = left[0]->points;
    const std::vector<Point>& r = right[0]->points;
    ASSERT_EQ(l.size(), 49U);
    ASSERT_EQ(r.size(), 49U);
    EXPECT_NEAR(l.front().x, 0.82F * w, tolerance);
    EXPECT_NEAR(l.back().x, 0.82F * w, tolerance);
    EXPECT_NEAR(l[24].x, 0.08F * w, tolerance);
    EXPECT_NEAR(l[24].y, -6.0F, tolerance);  // the midpoint between -top and bottom
    EXPECT_NEAR(l[12].x, 0.45F * w, tolerance);  // straight between the curls
    EXPECT_NEAR(l[36].x, 0.45F * w, tolerance);
    EXPECT_NEAR(l.front().y, -top, tolerance);
    EXPECT_NEAR(l.back().y, bottom, tolerance);
    for (std::size_t i = 0; i < 49; ++i) {
        EXPECT_NEAR(l[i].x + r[i].x, w, tolerance);
        EXPECT_NEAR(l[i].y, r[i].y, tolerance);
    }
}

TEST_F(EngineOpsTest, FenceWithoutAShapeIsItsGlyph) {
    const MathBox angle = draw_fence(context_.fonts, context_.math_colour, "<", 30.0F, 20.0F, s);
    ASSERT_EQ(angle.items.size(), 1U);
    ASSERT_NE(find_text(angle, "<"), nullptr);
    EXPECT_NEAR(angle.width, run_width("<", s), tolerance);
    expect_extents(angle, 11.34F, 0.42F);
}

// ---- matrices ------------------------------------------------------------------------------

TEST_F(EngineOpsTest, TwoByTwoMatrixInParenthesesIsCentredOnTheAxis) {
    const MathBox box = layout(R"(["m",[[["i","a"],["i","b"]],[["i","c"],["i","d"]]],"(",")"])");
    // Rows of 0.74 s + 0.2 s (b and d are tall), 0.28 s apart; fences reach 0.06 s further.
    expect_extents(box, 30.24F, 17.64F);
    const auto lines = polylines_of(box);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_NEAR(lines[0]->points.front().y, -30.24F, tolerance);
    EXPECT_NEAR(lines[1]->points.back().y, 17.64F, tolerance);
    const float first = std::max(layout(R"(["i","a"])").width, layout(R"(["i","c"])").width);
    const float second = std::max(layout(R"(["i","b"])").width, layout(R"(["i","d"])").width);
    EXPECT_NEAR(box.width, 9.45F + 3.78F + first + 16.8F + second + 3.78F + 9.45F, tolerance);
    EXPECT_NEAR(lines[1]->points.front().x, box.width - 9.45F + 0.3F * 9.45F, tolerance);
}

TEST_F(EngineOpsTest, MatrixColumnsAlignAsAsked) {
    // Three columns; the second row is short and leaves its last cell blank.
    const char* rows = R"([[["n","1"],["n","22"],["n","3"]],[["n","4444"],["n","5"]]])";
    const float w1 = run_width("1", s);
    const float w22 = run_width("22", s);
    const float w3 = run_width("3", s);
    const float w4444 = run_width("4444", s);
    const float w5 = run_width("5", s);
    const float c0 = std::max(w1, w4444);
    const float c1 = std::max(w22, w5);
    struct Case {
        const char* alignment;  // null: the fourth argument left out
        float gap0;
        float gap1;
        float x1, x22, x3, x4444, x5;
    };
    const float centre1 = (c0 - w1) / 2.0F;
    const Case cases[] = {
        {nullptr, 16.8F, 16.8F, centre1, c0 + 16.8F + (c1 - w22) / 2.0F, c0 + 16.8F + c1 + 16.8F, (c0 - w4444) / 2.0F,
         c0 + 16.8F + (c1 - w5) / 2.0F},
        {"c", 16.8F, 16.8F, centre1, c0 + 16.8F + (c1 - w22) / 2.0F, c0 + 16.8F + c1 + 16.8F, (c0 - w4444) / 2.0F,
         c0 + 16.8F + (c1 - w5) / 2.0F},
        {"l", 21.0F, 21.0F, 0.0F, c0 + 21.0F, c0 + 21.0F + c1 + 21.0F, 0.0F, c0 + 21.0F},
        // Pairs of a right- and a left-aligned column, as in aligned equations.
        {"rl", 21.0F, 0.0F, c0 - w1, c0 + 21.0F, c0 + 21.0F + c1, c0 - w4444, c0 + 21.0F},
        {"x", 16.8F, 16.8F, centre1, c0 + 16.8F + (c1 - w22) / 2.0F, c0 + 16.8F + c1 + 16.8F, (c0 - w4444) / 2.0F,
         c0 + 16.8F + (c1 - w5) / 2.0F},
    };
    for (const Case& c : cases) {
        const std::string alignment = c.alignment == nullptr ? "" : std::string(",\"") + c.alignment + "\"";
        const std::string node = std::string(R"(["m",)") + rows + R"(,"","")" + alignment + "]";
        SCOPED_TRACE(node);
        const MathBox box = layout(node);
        EXPECT_TRUE(polylines_of(box).empty());
        EXPECT_NEAR(box.width, c0 + c.gap0 + c1 + c.gap1 + w3, tolerance);
        const struct {
            std::string_view text;
            float x;
            float baseline;
        } placed[] = {{"1", c.x1, -13.44F},   {"22", c.x22, -13.44F}, {"3", c.x3, -13.44F},
                      {"4444", c.x4444, 12.18F}, {"5", c.x5, 12.18F}};
        for (const auto& p : placed) {
            SCOPED_TRACE(p.text);
            const Point at = moved(box, layout_text_run(context_.fonts, p.text, Family::math, s, context_.math_colour), p.text);
            EXPECT_NEAR(at.x, p.x, tolerance);
            EXPECT_NEAR(at.y, p.baseline, tolerance);
        }
        // Two rows of 15.54 + 4.2 with 5.88 between: H = 45.36, top = 6.3 + H / 2.
        expect_extents(box, 28.98F, 16.38F);
    }
}

TEST_F(EngineOpsTest, RowWithoutCellsStillTakesItsMinimumHeight) {
    for (const char* json : {R"(["m",[[],[["n","1"]]],"",""])", R"(["m",[5,[["n","1"]]],"",""])"}) {
        SCOPED_TRACE(json);
        const MathBox box = layout(json);
        // 0.7 s + 0.2 s, then 0.28 s, then 15.54 + 4.2: H = 44.52, top = 6.3 + 22.26.
        expect_extents(box, 28.56F, 15.96F);
        EXPECT_NEAR(box.width, run_width("1", s), tolerance);
        EXPECT_NEAR(moved(box, layout(R"(["n","1"])"), "1").y, -28.56F + 18.9F + 5.88F + 15.54F, tolerance);
    }
    const MathBox empty = layout(R"(["m",[],"",""])");
    EXPECT_EQ(empty.width, 0.0F);
    expect_extents(empty, 6.3F, 0.0F);
}

TEST_F(EngineOpsTest, MatrixCellsAreSetInTextStyle) {
    const MathBox box = layout(R"(["m",[[["L","∑",null,null]]],"[","]"])");
    const TextItem* sign = find_text(box, "∑");
    ASSERT_NE(sign, nullptr);
    EXPECT_FLOAT_EQ(sign->size, 23.1F);
    const auto lines = polylines_of(box);
    ASSERT_EQ(lines.size(), 2U);
    // The cell's own extents (18.081 above, 5.481 below) exceed the row minimum.
    EXPECT_NEAR(lines[0]->points.front().y, -(std::max(18.081F, 6.3F + (18.081F + 5.481F) / 2.0F) + 1.26F), tolerance);
}

TEST_F(EngineOpsTest, OneFenceLeavesTheOtherSideEmpty) {
    const MathBox grid = layout(R"(["m",[[["n","1"]]],"",""])");
    const MathBox box = layout(R"(["m",[[["n","1"]]],"","]"])");
    ASSERT_EQ(polylines_of(box).size(), 1U);
    EXPECT_NEAR(box.width, 3.78F + grid.width + 3.78F + 9.45F, tolerance);
    EXPECT_NEAR(moved(box, grid, "1").x, 3.78F, tolerance);
    expect_extents(box, grid.ascent + 1.26F, grid.descent + 1.26F);
}

}  // namespace
}  // namespace torvik::typeset
