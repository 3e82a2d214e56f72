/*
 * Tests the equation view in two layers. The first layer checks fitting functions without fonts:
 * cutting a math tree into pieces at wide spaces, packing pieces greedily into lines, joining a
 * line with one-em spaces, and shrinking a line or condition that is too wide down to a floor. The
 * second layer lays out and draws with fonts in a headless gui. It covers the plain-text
 * fallbacks, the checker that decides whether a tree is typeset, and how much room paint_equation
 * and equation_widget reserve. Math trees are JSON arrays whose first string names the node kind;
 * "g" holds a list of children and "s" holds a number that the cutting and joining rules read as a
 * width in em. The font tests first run one empty frame and then take a MathContext from the gui's
 * context.
 */
#include "views/equation_view.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/palette.h"
#include "data/model_descriptor.h"
#include "json/json.h"
#include "support/headless_gui.h"
#include "ui/text.h"

namespace torvik::views {
namespace {

using qor::json::JsonValue;
using testing::HeadlessGui;

// Throws with the offending text on a parse failure, so a bad literal in a case table fails the
// test with that literal visible.
JsonValue json(std::string_view text) {
    auto parsed = qor::json::parse_json(text);
    if (!parsed) throw std::invalid_argument(std::string(text));
    return *std::move(parsed);
}

// Writes a list of nodes as one JSON array, so an expected list of pieces can be compared as a
// single string.
std::string texts(const std::vector<JsonValue>& nodes) {
    return qor::json::write_json(JsonValue::array(nodes));
}

// Takes a capability from model descriptor 0 and throws with the key when it is absent, rather
// than handing back null.
const data::CapData& descriptor_cap(std::string_view key) {
    const data::CapData* cap = data::model_descriptor(0).find_cap(key);
    if (cap == nullptr) throw std::invalid_argument(std::string(key));
    return *cap;
}

// --- Fitting, without fonts -----------------------------------------------------------------

TEST(EquationFit, WidthsBelowEightyAreTreatedAsEighty) {
    // Anything below 80, including negative and NaN widths, fits as 80; 79.5 becomes 80 and 500
    // stays 500.
    const struct {
        float available;
        float fit;
    } cases[] = {
        {500.0F, 500.0F}, {80.0F, 80.0F}, {79.5F, 80.0F}, {0.0F, 80.0F}, {-300.0F, 80.0F},
        {std::numeric_limits<float>::quiet_NaN(), 80.0F},
    };
    for (const auto& c : cases) EXPECT_EQ(fit_width(c.available), c.fit) << c.available;
}

// In these cases a space of 0.99 em cuts the group and one of 0.98 does not. A cutting space is
// dropped from both pieces, and each piece comes back as its own "g" group.
TEST(EquationFit, PiecesAreCutAtWideSpacesAfterSomethingElse) {
    const struct {
        const char* root;
        const char* pieces;
    } cases[] = {
        // Any root but a group is one piece, itself.
        {R"(["f",["n","1"],["n","2"]])", R"([["f",["n","1"],["n","2"]]])"},
        {R"(["g",[["i","a"],["s",0.5],["i","b"]]])", R"([["g",[["i","a"],["s",0.5],["i","b"]]]])"},
        {R"(["g",[["i","a"],["s",1],["i","b"]]])", R"([["g",[["i","a"]]],["g",[["i","b"]]]])"},
        {R"(["g",[["i","a"],["s",0.99],["i","b"],["s",2.5],["i","c"]]])",
         R"([["g",[["i","a"]]],["g",[["i","b"]]],["g",[["i","c"]]]])"},
        {R"(["g",[["i","a"],["s",0.98],["i","b"]]])", R"([["g",[["i","a"],["s",0.98],["i","b"]]]])"},
        // A wide space meeting an empty run joins it: at the start, and after another wide space.
        {R"(["g",[["s",2],["i","a"],["s",1],["i","b"]]])", R"([["g",[["s",2],["i","a"]]],["g",[["i","b"]]]])"},
        {R"(["g",[["i","a"],["s",1],["s",1],["i","b"]]])", R"([["g",[["i","a"]]],["g",[["s",1],["i","b"]]]])"},
        // A wide space at the end is dropped with nothing after it.
        {R"(["g",[["i","a"],["s",3]]])", R"([["g",[["i","a"]]]])"},
        // Only numbers are widths.
        {R"(["g",[["i","a"],["s","1"],["i","b"]]])", R"([["g",[["i","a"],["s","1"],["i","b"]]]])"},
        // Only the root's own children are looked at.
        {R"(["g",[["g",[["i","a"],["s",1],["i","b"]]]]])", R"([["g",[["g",[["i","a"],["s",1],["i","b"]]]]]])"},
        {R"(["g",[]])", R"([])"},
    };
    // Each root is cut, and the pieces are compared as written JSON.
    for (const auto& c : cases) EXPECT_EQ(texts(equation_pieces(json(c.root))), c.pieces) << c.root;
}

// Each join between pieces on a line costs 21, one em at the line size; pack_pieces returns how
// many pieces go on each line.
TEST(EquationFit, PiecesArePackedGreedilyCountingEachJoinAsTwentyOne) {
    const struct {
        std::vector<float> widths;
        float fit;
        std::vector<std::size_t> counts;
    } cases[] = {
        {{}, 80.0F, {}},
        // A line's first piece is taken however wide.
        {{300.0F}, 80.0F, {1}},
        {{300.0F, 10.0F}, 80.0F, {1, 1}},
        // 21 + 30 + 29 = 80 fits exactly; one more point does not.
        {{30.0F, 29.0F}, 80.0F, {2}},
        {{30.0F, 30.0F}, 80.0F, {1, 1}},
        {{10.0F, 10.0F, 10.0F}, 80.0F, {3}},
        // 50, then 21 + 10 (81), then 10 would need 112: a new line of 10 and 50 (81).
        {{50.0F, 10.0F, 10.0F, 50.0F}, 100.0F, {2, 2}},
    };
    // An empty width list gives no lines at all.
    for (const auto& c : cases) EXPECT_EQ(pack_pieces(c.widths, c.fit), c.counts) << c.fit;
}

// line_node groups the pieces with ["s",1] between neighbours; a lone piece is wrapped with no
// space.
TEST(EquationFit, ALineJoinsItsPiecesWithSpacesOfOneEm) {
    const std::vector<JsonValue> pieces = {json(R"(["g",[["i","a"]]])"), json(R"(["n","2"])"),
                                           json(R"(["g",[["i","b"]]])")};
    EXPECT_EQ(qor::json::write_json(line_node(pieces)),
              R"(["g",[["g",[["i","a"]]],["s",1],["n","2"],["s",1],["g",[["i","b"]]]]])");
    EXPECT_EQ(qor::json::write_json(line_node(std::span(pieces).first(1))), R"(["g",[["g",[["i","a"]]]]])");
}

// Below the fit, both sizes stay at 21 and 15.5. Above it, they scale by fit / width: 100 against
// 80 gives 21 × 0.8 = 16.8 and 15.5 × 0.8 = 12.4. The floors are 0.7 of 21 and 11.625, which is
// 0.75 of 15.5.
TEST(EquationFit, TooWideIsDrawnSmallerDownToTheFloor) {
    const struct {
        float width;
        float fit;
        float line;
        float condition;
    } cases[] = {
        {80.0F, 80.0F, 21.0F, 15.5F},
        {79.0F, 80.0F, 21.0F, 15.5F},
        {100.0F, 80.0F, 21.0F * std::max(80.0F / 100.0F, 0.7F), std::max(15.5F * 80.0F / 100.0F, 11.625F)},
        // Twice too wide: both at their floors.
        {160.0F, 80.0F, 21.0F * 0.7F, 11.625F},
        {std::numeric_limits<float>::infinity(), 80.0F, 21.0F * 0.7F, 11.625F},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(line_size(c.width, c.fit), c.line) << c.width;
        EXPECT_EQ(condition_fit_size(c.width, c.fit), c.condition) << c.width;
    }
    // 80 / 1000 falls far under 0.7, so the size is the floor, 14.7; FLOAT_EQ because 21 × 0.7 is
    // not exact in float.
    EXPECT_FLOAT_EQ(line_size(1000.0F, 80.0F), 14.7F);
}

// equation_text joins the runs' texts and drops their styles. condition_text shows a JSON string
// without quotes and writes any other value compactly, keeping numbers as written: 2.50 and 1e400
// come back unchanged.
TEST(EquationFit, TheFallbackTexts) {
    EXPECT_EQ(equation_text(descriptor_cap("npv").eq), "NPV = ∑t=0n (CFt)/((1 + r)t)");
    EXPECT_EQ(equation_text({}), "");
    const struct {
        const char* condition;
        const char* shown;
    } cases[] = {
        {R"("x > 0")", "x > 0"},
        {R"("")", ""},
        {R"({"text": "y < 1", "n": [1, 2.50]})", R"({"text":"y < 1","n":[1,2.50]})"},
        {"1e400", "1e400"},
        {"null", "null"},
        {"[true, false]", "[true,false]"},
    };
    for (const auto& c : cases) EXPECT_EQ(condition_text(json(c.condition)), c.shown) << c.condition;
}

// With no math the answer is null, and the checker refuses a space whose width is the string
// "wide". An accepted tree is returned as a pointer into the CapData itself, so the test compares
// addresses.
TEST(EquationFit, OnlyTreesTheCheckerAcceptsAreTypeset) {
    data::CapData cap;
    EXPECT_EQ(accepted_equation_tree(cap), nullptr);
    cap.math = json(R"(["g",[["i","x"],["s","wide"]]])");
    EXPECT_EQ(accepted_equation_tree(cap), nullptr);
    cap.math = json(R"(["g",[["i","x"]]])");
    EXPECT_EQ(accepted_equation_tree(cap), &*cap.math);

    // Four conditions but three trees: index 3 falls past cond_math and must give null rather than
    // read beyond it.
    cap.conditions = {json(R"("a")"), json(R"("b")"), json(R"("c")"), json(R"("d")")};
    cap.cond_math = {json(R"(["i","a"])"), std::nullopt, json(R"(["q"])")};
    EXPECT_EQ(accepted_condition_tree(cap, 0), &*cap.cond_math[0]);
    EXPECT_EQ(accepted_condition_tree(cap, 1), nullptr);  // none given
    EXPECT_EQ(accepted_condition_tree(cap, 2), nullptr);  // refused
    EXPECT_EQ(accepted_condition_tree(cap, 3), nullptr);  // past the trees
}

// --- Laying out and drawing with the fonts --------------------------------------------------

bool drew_at(const HeadlessGui& gui, std::string_view text, app::Rgb colour, float size) {
    // Exact match on text, colour and size against the last frame's log.
    for (const ui::DrawnText& drawn : gui.log().texts()) {
        if (drawn.text == text && drawn.colour == colour && drawn.size == size) return true;
    }
    return false;
}

std::size_t count_drawn(const HeadlessGui& gui, std::string_view text, app::Rgb colour) {
    std::size_t count = 0;
    // The bool adds 1 for each entry that matches both text and colour.
    for (const ui::DrawnText& drawn : gui.log().texts()) count += drawn.text == text && drawn.colour == colour;
    return count;
}

// The tests use style 0 for plain runs, 1 for runs raised to the line's top and 2 for runs lowered
// to its bottom.
data::EquationRun run(std::string text, std::uint8_t style) { return {std::move(text), style}; }

// Base runs are 20 and small runs 13.2. The limit is the width of thirteen C's, so the second line
// starts at 20, and its leading space is dropped from " CCCCCCCCCC". A lowered run's top is its
// line's bottom minus 13.2: 20 − 13.2 on the first line and 40 − 13.2 on the second.
TEST(EquationText, RaisedRunsTouchTheTopOfTheirLineAndLoweredRunsItsBottom) {
    HeadlessGui gui;
    const std::vector<data::EquationRun> eq = {run("A", 0), run("2", 1), run("B", 0), run("i", 2),
                                               run(" CCCCCCCCCC", 0), run("n", 1), run("k", 2)};
    ui::TextLayout layout;
    // "A2Bi" and the word after it do not fit one line together: two lines of 20.
    gui.frame([&] { layout = equation_text_layout(eq, {}, ui::text_width("CCCCCCCCCCCCC", 20.0F)); });
    const struct {
        const char* text;
        float size;
        float top;
    } expected[] = {
        {"A", 20.0F, 0.0F},         {"2", 13.2F, 0.0F}, {"B", 20.0F, 0.0F}, {"i", 13.2F, 20.0F - 13.2F},
        {"CCCCCCCCCC", 20.0F, 20.0F}, {"n", 13.2F, 20.0F}, {"k", 13.2F, 40.0F - 13.2F},
    };
    ASSERT_EQ(layout.pieces.size(), std::size(expected));
    EXPECT_EQ(layout.size.y, 40.0F);
    for (std::size_t index = 0; index < layout.pieces.size(); ++index) {
        const ui::PlacedText& piece = layout.pieces[index];
        EXPECT_EQ(piece.text, expected[index].text);
        EXPECT_EQ(piece.font.size, expected[index].size) << piece.text;
        EXPECT_FLOAT_EQ(piece.offset.y, expected[index].top) << piece.text;
    }
}

// The runs are drawn in place of the tree in each of three cases: no tree, a tree refused for a
// null space width, and the unknown node ["z"]. The empty run draws nothing.
TEST(EquationText, StandsInForAMissingOrRefusedTree) {
    HeadlessGui gui;
    const app::Palette palette = app::palette(false);
    data::CapData cap;
    cap.eq = {run("E = mc", 0), run("2", 1), run("", 0), run("0", 2)};
    const std::vector<ui::DrawnText> expected = {
        {"E = mc", palette.text, 20.0F}, {"2", palette.text, 13.2F}, {"0", palette.text, 13.2F}};
    for (const char* math : {"", R"(["g",[["i","E"],["s",null]]])", R"(["z"])"}) {
        cap.math.reset();
        // An empty string in the list stands for "no tree at all".
        if (*math != '\0') cap.math = json(math);
        gui.frame_in_window(600.0F, [&] { paint_equation(cap, palette); });
        EXPECT_EQ(gui.log().texts(), expected) << math;
    }
    // No tree and no runs: an empty label.
    cap = {};
    float height = 0.0F;
    gui.frame_in_window(600.0F, [&] {
        paint_equation(cap, palette);
        height = ImGui::GetItemRectSize().y;
    });
    EXPECT_TRUE(gui.log().texts().empty());
    // Even with nothing to draw, paint_equation leaves an item of nonzero height.
    EXPECT_GT(height, 0.0F);
}

// Without a tree, a condition is an accent bullet followed by condition_text at body size, for
// strings and other JSON alike.
TEST(EquationWidget, AConditionWithoutATreeShowsItsText) {
    HeadlessGui gui;
    const app::Palette palette = app::palette(true);
    gui.frame_in_window(600.0F, [&] {
        equation_widget(palette.text, palette.accent, nullptr, json(R"("x > 0")"));
        equation_widget(palette.text, palette.accent, nullptr, json(R"([1, {"a": null}])"));
    });
    const std::vector<ui::DrawnText> expected = {
        {"•", palette.accent, ui::body_size}, {"x > 0", palette.text, ui::body_size},
        {"•", palette.accent, ui::body_size}, {R"([1,{"a":null}])", palette.text, ui::body_size}};
    EXPECT_EQ(gui.log().texts(), expected);
}

// Prose wider than 80 / 0.7 at 21 and twice 80 at 15.5, in a text node (drawn at 0.94 of the size).
const std::string wide_words = "wwwwwwwwwwwwwwww";
// Builds a ["t", words] node.
JsonValue text_tree(const std::string& words) { return JsonValue::array({JsonValue::from_string("t"), JsonValue::from_string(words)}); }

// When the whole tree fits, or there is spare room, it stays one line at 21 with exactly the width
// layout_with_fonts gives.
TEST(EquationLines, AnEquationThatFitsIsOneLineAtTwentyOne) {
    HeadlessGui gui;
    gui.frame([] {});
    const JsonValue tree = json(R"(["g",[["i","x"],["o","="],["n","1"],["s",1],["i","y"]]])");
    const typeset::MathContext context = math_context(gui.context(), {});
    const typeset::MathBox whole = layout_with_fonts(gui.context(), {}, tree, 21.0F, true);
    ASSERT_GT(whole.width, 0.0F);
    for (const float available : {whole.width, whole.width + 100.0F}) {
        const std::vector<FittedBox> lines = equation_lines(context, tree, available);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].size, 21.0F);
        EXPECT_EQ(lines[0].box.width, whole.width);
    }
}

TEST(EquationLines, AWideEquationBreaksAtItsWideSpacesAndShrinksWhatStillDoesNotFit) {
    HeadlessGui gui;
    gui.frame([] {});
    const typeset::MathContext context = math_context(gui.context(), {});
    const JsonValue piece = text_tree(wide_words);
    // The width of one piece laid out alone as a line at 21.
    const float width = typeset::layout_math_node(context, line_node({&piece, 1}), {21.0F, 21.0F, true}).width;
    // The piece must be wider than 80 / 0.7; then at a fit of 80 even the 0.7 floor cannot make it
    // fit, so the floor case is really reached.
    ASSERT_GT(width, 80.0F / 0.7F);
    const JsonValue tree = JsonValue::array({JsonValue::from_string("g"),
                                             JsonValue::array({piece, json(R"(["s",1])"), piece, json(R"(["s",1.5])"), piece})});
    // Two pieces and a join of 21 fit; a third does not.
    const std::vector<FittedBox> two_and_one = equation_lines(context, tree, 21.0F + 2.0F * width + 1.0F);
    ASSERT_EQ(two_and_one.size(), 2u);
    EXPECT_EQ(two_and_one[0].size, 21.0F);
    EXPECT_EQ(two_and_one[1].size, 21.0F);
    // The first line includes the join between its two pieces, so it is wider than 2w.
    EXPECT_GT(two_and_one[0].box.width, 2.0F * width);
    EXPECT_FLOAT_EQ(two_and_one[1].box.width, width);
    // One piece to a line, each shrunk to its floor: widths below 80 count as 80.
    for (const float available : {80.0F, 40.0F, -1.0F}) {
        const std::vector<FittedBox> floors = equation_lines(context, tree, available);
        ASSERT_EQ(floors.size(), 3u);
        for (const FittedBox& line : floors) EXPECT_EQ(line.size, 21.0F * 0.7F);
    }
    // A line too wide by less than the floor is drawn just small enough.
    const std::vector<FittedBox> shrunk = equation_lines(context, tree, width * 0.9F);
    ASSERT_EQ(shrunk.size(), 3u);
    EXPECT_FLOAT_EQ(shrunk[0].size, 21.0F * 0.9F);
    EXPECT_LE(shrunk[0].box.width, width * 0.9F + 0.01F);
}

// At 15.5 the tree is width w. At 0.8w it scales to 12.4. At 0.5w it would need 7.75, under the
// floor, so it stays at 11.625.
TEST(EquationLines, AConditionShrinksToItsFloor) {
    HeadlessGui gui;
    gui.frame([] {});
    const typeset::MathContext context = math_context(gui.context(), {});
    const JsonValue tree = text_tree(wide_words);
    const float width = layout_with_fonts(gui.context(), {}, tree, 15.5F, false).width;
    const struct {
        float available;
        float size;
    } cases[] = {
        {width, 15.5F},
        {width * 0.8F, std::max(15.5F * (width * 0.8F) / width, 11.625F)},
        {width * 0.5F, 11.625F},
    };
    for (const auto& c : cases) EXPECT_EQ(condition_box(context, tree, c.available).size, c.size) << c.available;
}

// An equation reserves its box width and its ascent + descent + 4; a condition reserves its box
// plus 2 in height.
TEST(EquationWidget, ReservesTheBoxOrTheFitAndTheGaps) {
    HeadlessGui gui;
    const app::Palette palette = app::palette(false);
    data::CapData cap;
    cap.math = json(R"(["g",[["i","x"]]])");
    typeset::MathBox box;
    ImVec2 reserved;
    gui.frame_in_window(600.0F, [&] {
        box = layout_with_fonts(gui.context(), palette.text, *cap.math, 21.0F, true);
        paint_equation(cap, palette);
        reserved = ImGui::GetItemRectSize();
    });
    EXPECT_FLOAT_EQ(reserved.x, box.width);
    EXPECT_FLOAT_EQ(reserved.y, box.ascent + box.descent + 4.0F);
    EXPECT_TRUE(drew_at(gui, "x", palette.text, 21.0F));

    // Too wide for the window even at the floor: the reserved width is the fit, 80 at least.
    cap.math = JsonValue::array({JsonValue::from_string("g"), JsonValue::array({text_tree(wide_words)})});
    // At 40 the fit is 80, and the prose is too wide even at the 0.7 floor. The item is then 80
    // wide, and the text node draws at 0.94 of 14.7.
    gui.frame_in_window(40.0F, [&] {
        paint_equation(cap, palette);
        reserved = ImGui::GetItemRectSize();
    });
    EXPECT_FLOAT_EQ(reserved.x, 80.0F);
    EXPECT_TRUE(drew_at(gui, wide_words, palette.text, 0.94F * (21.0F * 0.7F)));

    const JsonValue condition = json(R"(["i","x"])");
    gui.frame_in_window(600.0F, [&] {
        box = layout_with_fonts(gui.context(), palette.text, condition, 15.5F, false);
        equation_widget(palette.text, palette.accent, &condition, json(R"("x")"));
        reserved = ImGui::GetItemRectSize();
    });
    EXPECT_FLOAT_EQ(reserved.x, box.width);
    EXPECT_FLOAT_EQ(reserved.y, box.ascent + box.descent + 2.0F);
    EXPECT_TRUE(drew_at(gui, "•", palette.accent, ui::body_size));
    EXPECT_TRUE(drew_at(gui, "x", palette.text, 15.5F));
}

// Forty w's in 200 is more than twice too wide, so the condition draws at the 11.625 floor times
// the text node's 0.94. The condition value is unused because a tree is given.
TEST(EquationWidget, AConditionTwiceTooWideIsPaintedAtItsFloor) {
    HeadlessGui gui;
    const app::Palette palette = app::palette(false);
    const JsonValue tree = text_tree("wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww");
    gui.frame_in_window(200.0F, [&] { equation_widget(palette.text, palette.accent, &tree, JsonValue()); });
    EXPECT_TRUE(drew_at(gui, tree.items()[1].as_string(), palette.text, 0.94F * 11.625F));
}

// Typesets the npv header and both of its conditions as the application would, in a wide window.
TEST(CapabilityEquation, TheNpvHeaderIsTypeset) {
    HeadlessGui gui;
    const app::Palette palette = app::palette(false);
    const data::CapData& npv = descriptor_cap("npv");
    gui.frame_in_window(900.0F, [&] {
        paint_equation(npv, palette);
        for (std::size_t index = 0; index < npv.conditions.size(); ++index) {
            equation_widget(palette.text, palette.accent, accepted_condition_tree(npv, index), npv.conditions[index]);
        }
    });
    // The summation sign draws at 1.45 × 21; the letters of the name draw at the line size 21, and
    // "rate" at the condition size 15.5.
    EXPECT_TRUE(drew_at(gui, "∑", palette.text, 21.0F * 1.45F));
    for (const char* letter : {"N", "P", "V"}) EXPECT_TRUE(drew_at(gui, letter, palette.text, 21.0F)) << letter;
    EXPECT_TRUE(drew_at(gui, "rate", palette.text, 15.5F));
    EXPECT_EQ(count_drawn(gui, "•", palette.accent), 2u);
    // One condition has no accepted tree, so it falls back to its text at body size.
    EXPECT_TRUE(drew_at(gui, "at least two cash flows", palette.text, ui::body_size));
    // Not the linear equation.
    EXPECT_FALSE(gui.drew("NPV = ∑"));
}

}  // namespace
}  // namespace torvik::views
