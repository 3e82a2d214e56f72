/*
 * Checks the math layout engine, which turns a tree of tagged JSON arrays into a MathBox: text,
 * rectangle and polyline items placed about a baseline at y 0, plus a width, an ascent, a descent
 * and a single-letter flag. Most tests use the TypesetTest fixture's `layout`, given a tree as
 * JSON text and a MathStyle. They compare the result with the width `run_width` gives for a run,
 * or with fixed fractions of the size, such as 0.74 for a tall run and 0.54 for a short one. The
 * helpers at the top pick the items of one kind out of a box, in drawing order. Row's `expect_row`
 * walks a row's expected pieces from left to right and adds up where each run must start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "json/json.h"
#include "support/json_text.h"
#include "typeset/math_box.h"
#include "typeset/math_layout.h"
#include "typeset/typeset_support.h"

namespace torvik::typeset {
namespace {

using qor::json::JsonValue;
using testing::display_style;
using testing::math_ink;
using testing::parsed_json;
using testing::prose_ink;
using testing::text_style;

// The Text items of a box, in drawing order.
std::vector<TextItem> texts_of(const MathBox& box) {
    std::vector<TextItem> texts;
    for (const MathItem& item : box.items) {
        // Each match is copied out, so the result outlives the box; items of other kinds are
        // skipped and the rest keep their order.
        if (const auto* text = std::get_if<TextItem>(&item)) texts.push_back(*text);
    }
    return texts;
}

// The same filter for a shape kind such as RectItem or PolylineItem; a type that is not one of
// MathItem's alternatives does not compile.
template <class Shape>
std::vector<Shape> shapes_of(const MathBox& box) {
    std::vector<Shape> shapes;
    for (const MathItem& item : box.items) {
        if (const auto* shape = std::get_if<Shape>(&item)) shapes.push_back(*shape);
    }
    return shapes;
}

// ---------------------------------------------------------------------------------------------
// Text runs

class TextRun : public testing::TypesetTest {};

TEST_F(TextRun, TakesItsWidthAndBaselineFromTheFontAndItsExtentsFromItsCharacters) {
    struct Case {
        std::string_view text;
        bool tall;
        bool deep;
    };
    // Character classes are decided per character: "é" is lower case although its first byte,
    // read alone as Latin-1, would be a capital.
    const Case cases[] = {
        {"x", false, false},  {"x2", true, false},  {"y", false, true},   {"A", true, false},   {"d", true, false},
        {"É", true, false},   {"é", false, false},  {"Ω", true, false},   {"ω", false, false},  {"β", false, true},
        {"ξ", false, true},   {"(", true, true},    {"|", true, true},    {",", false, true},   {"∑", true, false},
        {"∫", true, true},    {"ℓ", true, false},   {"∂", true, false},   {"·", false, false},  {"ª", false, false},
        {"rate", true, false}, {"gap", false, true}, {"ΔΣ", true, false}, {"ÿ", false, false},
    };
    const float size = 21.0F;
    for (const Case& c : cases) {
        const MathBox box = layout_text_run(context().fonts, c.text, Family::math, size, math_ink);
        EXPECT_EQ(box.width, run_width(c.text, Family::math, size)) << c.text;
        // A run is tall when any of its characters is, and deep when any is, decided per
        // character. "x2" gets 0.74 × 21 = 15.54 from the 2, "gap" gets 0.22 × 21 = 4.62 from its
        // g and p, and "(" is both.
        EXPECT_EQ(box.ascent, c.tall ? 0.74F * size : 0.54F * size) << c.text;
        EXPECT_EQ(box.descent, c.deep ? 0.22F * size : 0.02F * size) << c.text;
        // layout_text_run leaves the flag off even for a lone "x"; the Dispatch tests below show
        // it set only through an "i" node.
        EXPECT_FALSE(box.single_letter) << c.text;
        ASSERT_EQ(box.items.size(), 1U) << c.text;
        const TextItem text = texts_of(box).at(0);
        const ImFont* font = context().fonts.math;
        EXPECT_EQ(text.font, font);
        EXPECT_EQ(text.text, c.text);
        EXPECT_EQ(text.size, size);
        EXPECT_EQ(text.colour, math_ink);
        EXPECT_EQ(text.position.x, 0.0F);
        // The item's y is its top relative to the baseline at 0. It is the font's ascent rescaled
        // from the size the font was built at to the run's size, and negated because y grows
        // downward.
        EXPECT_EQ(text.position.y, -(font->Ascent * size / font->FontSize)) << c.text;
    }
}

TEST_F(TextRun, EmptyTextHasNoWidthAndTheDefaultBaseline) {
    const MathBox box = layout_text_run(context().fonts, "", Family::math_italic, 15.5F, math_ink);
    EXPECT_EQ(box.width, 0.0F);
    // With no character to be tall or deep the run takes the smallest extents: 0.54 × 15.5 = 8.37
    // and 0.02 × 15.5 = 0.31.
    EXPECT_EQ(box.ascent, 0.54F * 15.5F);
    EXPECT_EQ(box.descent, 0.02F * 15.5F);
    ASSERT_EQ(box.items.size(), 1U);
    // The default baseline: −(0.93 × 15.5) = −14.415, the same offset as a run laid out with no
    // fonts at all below.
    EXPECT_EQ(texts_of(box).at(0).position.y, -(0.93F * 15.5F));
}

TEST_F(TextRun, EachFamilyHasItsOwnFace) {
    const MathFonts& fonts = context().fonts;
    ASSERT_NE(fonts.math, nullptr);
    ASSERT_NE(fonts.math_italic, nullptr);
    ASSERT_NE(fonts.math_bold, nullptr);
    ASSERT_NE(fonts.prose, nullptr);
    EXPECT_NE(fonts.math, fonts.math_italic);
    EXPECT_NE(fonts.math, fonts.math_bold);
    EXPECT_NE(fonts.math, fonts.prose);
    // The prose face is the same ImFont object as the application's proportional family.
    EXPECT_EQ(fonts.prose, app::family_font(shared_gui().gui().context(), "proportional"));
}

TEST_F(TextRun, WithoutFontsIsMeasuredAsHavingNoGlyph) {
    // MathFonts{} leaves every face null, so nothing is measured and the width is 0. "T" still
    // makes the run tall, since the extents come from the characters.
    const MathBox box = layout_text_run(MathFonts{}, "Tx", Family::math, 10.0F, math_ink);
    EXPECT_EQ(box.width, 0.0F);
    EXPECT_EQ(box.ascent, 0.74F * 10.0F);
    EXPECT_EQ(texts_of(box).at(0).position.y, -(0.93F * 10.0F));
}

// ---------------------------------------------------------------------------------------------
// Dispatch on the tag

class Dispatch : public testing::TypesetTest {};

TEST_F(Dispatch, SetsEachKindOfTextInItsFamilySizeAndColour) {
    struct Case {
        std::string_view tree;
        Family family;
        float size_ratio;
        app::Rgb colour;
        std::string_view text;
    };
    const Case cases[] = {
        {R"(["n","12"])", Family::math, 1.0F, math_ink, "12"},
        {R"(["o","="])", Family::math, 1.0F, math_ink, "="},
        {R"(["p",","])", Family::math, 1.0F, math_ink, ","},
        {R"(["r","ln"])", Family::math, 1.0F, math_ink, "ln"},
        {R"(["k","1"])", Family::math_bold, 1.0F, math_ink, "1"},
        {R"(["i","rate"])", Family::math_italic, 1.0F, math_ink, "rate"},
        {R"(["t","at least two"])", Family::prose, 0.94F, prose_ink, "at least two"},
        // Further arguments are not looked at; a text argument of another kind is an empty run.
        {R"(["n","3",["i","x"]])", Family::math, 1.0F, math_ink, "3"},
        {R"(["i",5])", Family::math_italic, 1.0F, math_ink, ""},
        {R"(["r"])", Family::math, 1.0F, math_ink, ""},
    };
    const float size = 21.0F;
    for (const Case& c : cases) {
        const MathBox box = layout(c.tree, display_style(size));
        const std::vector<TextItem> texts = texts_of(box);
        ASSERT_EQ(texts.size(), 1U) << c.tree;
        EXPECT_EQ(texts[0].text, c.text) << c.tree;
        EXPECT_EQ(texts[0].font, shared_gui().face(c.family)) << c.tree;
        // Prose is set at 0.94 of the size (19.74 at 21) in prose_ink; every other kind keeps the
        // full size and math_ink.
        EXPECT_EQ(texts[0].size, c.size_ratio * size) << c.tree;
        EXPECT_EQ(texts[0].colour, c.colour) << c.tree;
        // The width is measured at that scaled size, so a prose run at 21 is as wide as run_width
        // gives at 19.74.
        EXPECT_EQ(box.width, run_width(c.text, c.family, c.size_ratio * size)) << c.tree;
    }
}

TEST_F(Dispatch, MarksOnlyABareOneCharacterIdentifierAsASingleLetter) {
    struct Case {
        std::string_view tree;
        bool single_letter;
    };
    // A single letter is one character, not one byte: "é" and "Δ" take two bytes each yet count. A
    // group holding one letter does not.
    const Case cases[] = {
        {R"(["i","x"])", true},       {R"(["i","é"])", true},  {R"(["i","Δ"])", true},
        {R"(["i","rate"])", false},   {R"(["i","xy"])", false}, {R"(["i",""])", false},
        {R"(["n","1"])", false},      {R"(["r","x"])", false},  {R"(["k","x"])", false},
        {R"(["g",[["i","x"]]])", false},
    };
    for (const Case& c : cases) EXPECT_EQ(layout(c.tree, display_style(21.0F)).single_letter, c.single_letter) << c.tree;
}

TEST_F(Dispatch, GivesAnEmptyBoxForWhatIsNotAKnownNode) {
    // Covers values that are not arrays, an empty array, a tag that is not a string or is unknown
    // (a doubled "gg" or "^^" is not "g" or "^"), and a group whose list is missing, not an array,
    // or empty.
    for (const std::string_view tree : {R"(5)", R"(null)", R"("x")", R"({})", R"([])", R"([5,"x"])", R"(["x","y"])",
                                        R"(["", "y"])", R"(["gg",[]])", R"(["^^",["i","x"],["n","2"]])", R"(["g",[]])",
                                        R"(["g",5])", R"(["g"])"}) {
        const MathBox box = layout(tree, display_style(21.0F));
        EXPECT_TRUE(box.items.empty()) << tree;
        EXPECT_EQ(box.width, 0.0F) << tree;
        EXPECT_EQ(box.ascent, 0.0F) << tree;
        EXPECT_EQ(box.descent, 0.0F) << tree;
        EXPECT_FALSE(box.single_letter) << tree;
    }
}

TEST_F(Dispatch, SpaceIsItsNumberOfEms) {
    struct Case {
        std::string_view tree;
        float width;
    };
    const float s = 21.0F;
    const float infinity = HUGE_VALF;
    // 1e38 fits a float but 1e38 × 21 does not, so that expected width is infinity too. 1e39 and
    // −1e400 are already infinite as floats, 1e-400 underflows to 0, and a string, null or missing
    // count gives no space at all.
    const Case cases[] = {
        {R"(["s",1.0])", 21.0F},
        {R"(["s",1])", 21.0F},
        {R"(["s",0.17])", 0.17F * s},
        {R"(["s",-1])", -21.0F},
        {R"(["s",1e38])", 1e38F * s},  // past the float range once multiplied
        {R"(["s",1e39])", infinity},
        {R"(["s",-1e400])", -infinity},
        {R"(["s",1e-400])", 0.0F},
        {R"(["s","1"])", 0.0F},
        {R"(["s"])", 0.0F},
        {R"(["s",null])", 0.0F},
    };
    for (const Case& c : cases) {
        const MathBox box = layout(c.tree, display_style(s));
        EXPECT_EQ(box.width, c.width) << c.tree;
        // A space draws nothing and has no height, whatever its width, negative widths included.
        EXPECT_TRUE(box.items.empty()) << c.tree;
        EXPECT_EQ(box.ascent, 0.0F) << c.tree;
        EXPECT_EQ(box.descent, 0.0F) << c.tree;
    }
}

TEST(ScriptStyle, ShrinksToSeventyOnePercentButNeverBelowHalfTheFormula) {
    struct Case {
        MathStyle style;
        float size;
    };
    // The script size is max(0.71 × size, half the base). 0.71 × 12 = 8.52 falls below 21 / 2, so
    // it becomes 10.5, while 0.71 × 14.91 = 10.5861 stays above the floor. The base carries over
    // and display turns off.
    const Case cases[] = {
        {{21.0F, 21.0F, true}, 0.71F * 21.0F},
        {{0.71F * 21.0F, 21.0F, false}, 0.71F * (0.71F * 21.0F)},
        {{12.0F, 21.0F, false}, 10.5F},
        {{15.5F, 15.5F, false}, 0.71F * 15.5F},
    };
    for (const Case& c : cases) {
        const MathStyle script = script_style(c.style);
        EXPECT_EQ(script.size, c.size);
        EXPECT_EQ(script.base_size, c.style.base_size);
        EXPECT_FALSE(script.display);
    }
}

// ---------------------------------------------------------------------------------------------
// Rows

// What a row is expected to hold: runs (text in a family) and spaces, left to right.
struct Piece {
    std::string_view text;
    Family family = Family::math;
    float space = 0.0F;  // for a space: its width
    // Tells a space from a run, as a run can be empty text and a space can have zero width.
    bool is_space = false;
};
Piece run(std::string_view text, Family family = Family::math) { return {text, family, 0.0F, false}; }
Piece italic(std::string_view text) { return run(text, Family::math_italic); }
// A space's text and family are not read.
Piece space(float width) { return {{}, Family::math, width, true}; }

class Row : public testing::TypesetTest {
protected:
    // Each run of `tree` stands where the pieces put it, and the row ends after the last piece.
    static void expect_row(std::string_view tree, const MathStyle& style, std::initializer_list<Piece> pieces) {
        const MathBox box = layout(tree, style);
        const std::vector<TextItem> texts = texts_of(box);
        // x is where the next run must begin. Each listed space and each run's width are added in
        // turn, so any gap the engine leaves must appear as a space piece.
        float x = 0.0F;
        std::size_t k = 0;
        for (const Piece& piece : pieces) {
            if (piece.is_space) {
                x += piece.space;
                continue;
            }
            // ASSERT returns from expect_row only, so once the box runs out of runs the later
            // pieces go unchecked.
            ASSERT_LT(k, texts.size()) << tree;
            EXPECT_EQ(texts[k].text, piece.text) << tree;
            // A few units in the last place are allowed, as these sums and the engine's need not
            // round alike.
            EXPECT_FLOAT_EQ(texts[k].position.x, x) << tree << " at " << piece.text;
            // Runs are measured at the style's size in their own family, so only trees whose runs
            // all take that size can be described this way.
            x += run_width(piece.text, piece.family, style.size);
            ++k;
        }
        // No runs beyond those listed, and the row's width is exactly where the last piece ends,
        // with no space after it.
        EXPECT_EQ(k, texts.size()) << tree;
        EXPECT_FLOAT_EQ(box.width, x) << tree;
        EXPECT_FALSE(box.single_letter) << tree;
    }
};

TEST_F(Row, SpacesOperatorsByWhatTheyStandBetween) {
    const MathStyle style = display_style(21.0F);
    const float s = style.size;
    // At 21 this gives 5.88 on each side of a relation such as "=" and 4.62 on each side of a
    // binary operator such as "−".
    const float relation = 0.28F * s;
    const float binary = 0.22F * s;
    expect_row(R"(["g",[["i","a"],["o","="],["i","b"]]])", style,
               {italic("a"), space(relation), run("="), space(relation), italic("b")});
    expect_row(R"(["g",[["i","a"],["o","−"],["i","b"]]])", style,
               {italic("a"), space(binary), run("−"), space(binary), italic("b")});
    // A minus with nothing to stand between is a sign: at the start, after an operator, an
    // opening bracket, punctuation or a space.
    expect_row(R"(["g",[["o","−"],["n","1"]]])", style, {run("−"), run("1")});
    expect_row(R"(["g",[["i","a"],["o","="],["o","−"],["n","1"]]])", style,
               {italic("a"), space(relation), run("="), space(relation), run("−"), run("1")});
    expect_row(R"(["g",[["r","("],["o","−"],["n","1"]]])", style, {run("("), run("−"), run("1")});
    expect_row(R"(["g",[["r","["],["o","+"],["n","1"]]])", style, {run("["), run("+"), run("1")});
    // Punctuation takes 0.17 × 21 = 3.57 after it, and the ± that follows is a sign with no spaces
    // of its own.
    expect_row(R"(["g",[["p",","],["o","±"],["n","1"]]])", style, {run(","), space(0.17F * s), run("±"), run("1")});
    expect_row(R"(["g",[["s",0.25],["o","×"],["n","1"]]])", style, {space(0.25F * s), run("×"), run("1")});
    // After a closing bracket, a number or an unknown node it stands between two operands.
    expect_row(R"j(["g",[["r",")"],["o","−"],["n","1"]]])j", style,
               {run(")"), space(binary), run("−"), space(binary), run("1")});
    expect_row(R"(["g",[["n","2"],["o","·"],["n","1"]]])", style,
               {run("2"), space(binary), run("·"), space(binary), run("1")});
    // The unknown ["zz"] lays out as an empty box but still counts as an operand, so the row opens
    // with a binary space at x = 0.
    expect_row(R"(["g",[["zz"],["o","−"],["n","1"]]])", style, {space(binary), run("−"), space(binary), run("1")});
    // What is not a node is passed over and keeps the kind before it.
    expect_row(R"(["g",[["o","="],5,["o","−"],["n","1"]]])", style,
               {space(relation), run("="), space(relation), run("−"), run("1")});
    expect_row(R"(["g",[["i","a"],[],"x",["o","−"],["n","1"]]])", style,
               {italic("a"), space(binary), run("−"), space(binary), run("1")});
    // Relations, and operators of no or several characters, keep their space even at the start.
    expect_row(R"(["g",[["o","≤"],["n","1"]]])", style, {space(relation), run("≤"), space(relation), run("1")});
    // An operator of two characters, even two minuses, is spaced as a relation.
    expect_row(R"(["g",[["o","−−"],["n","1"]]])", style, {space(relation), run("−−"), space(relation), run("1")});
    expect_row(R"(["g",[["o",""],["n","1"]]])", style, {space(relation), run(""), space(relation), run("1")});
    // A missing operator text is an empty run, spaced like the empty string above.
    expect_row(R"(["g",[["o"],["n","1"]]])", style, {space(relation), run(""), space(relation), run("1")});
}

TEST_F(Row, NarrowsOperatorSpacesOnlyWhereDisplaySpacingIsOff) {
    // Inside a script of a 21 formula: 0.28 × 0.6 of the script's size.
    const MathStyle script = script_style(display_style(21.0F));
    // s = 0.71 × 21 = 14.91, so a relation space here is 0.28 × 14.91 × 0.6 ≈ 2.505.
    const float s = script.size;
    expect_row(R"(["g",[["i","a"],["o","="],["i","b"]]])", script,
               {italic("a"), space(0.28F * s * 0.6F), run("="), space(0.28F * s * 0.6F), italic("b")});
    EXPECT_FLOAT_EQ(0.28F * s * 0.6F, 0.168F * s);
    // The spaces of punctuation and function names stay whole.
    expect_row(R"(["g",[["i","a"],["p",","],["r","ln"],["i","x"]]])", script,
               {italic("a"), run(","), space(0.17F * s), run("ln"), space(0.2F * s), italic("x")});
    // A condition in text style at its own size keeps display spacing; so does a size within
    // one percent of the formula's.
    for (const MathStyle& style : {text_style(15.5F), MathStyle{20.8F, 21.0F, false}}) {
        // MathStyle{20.8, 21, false} has display off yet keeps whole spaces: 20.8 / 21 ≈ 0.990 is
        // within one percent of the formula's size.
        expect_row(R"(["g",[["i","a"],["o","<"],["i","b"]]])", style,
                   {italic("a"), space(0.28F * style.size), run("<"), space(0.28F * style.size), italic("b")});
    }
    // 20.7 / 21 ≈ 0.986 is more than one percent below, so its spaces narrow: 0.28 × 20.7 × 0.6 ≈
    // 3.48.
    const MathStyle smaller{20.7F, 21.0F, false};
    expect_row(R"(["g",[["i","a"],["o","<"],["i","b"]]])", smaller,
               {italic("a"), space(0.28F * smaller.size * 0.6F), run("<"), space(0.28F * smaller.size * 0.6F),
                italic("b")});
}

TEST_F(Row, KeepsFunctionNamesApartFromTheirOperands) {
    const MathStyle style = display_style(21.0F);
    const float s = style.size;
    // 0.2 × 21 = 4.2 between a function name and an operand on either side of it.
    const float apart = 0.2F * s;
    expect_row(R"(["g",[["r","ln"],["i","x"]]])", style, {run("ln"), space(apart), italic("x")});
    // An opening bracket after the name takes no space, so ln(x) stays tight.
    expect_row(R"j(["g",[["r","ln"],["r","("],["i","x"],["r",")"]]])j", style,
               {run("ln"), run("("), italic("x"), run(")")});
    expect_row(R"j(["g",[["r",")"],["r","ln"]]])j", style, {run(")"), space(apart), run("ln")});
    expect_row(R"(["g",[["n","2"],["r","max"],["n","3"]]])", style,
               {run("2"), space(apart), run("max"), space(apart), run("3")});
    // A bold operand is set apart from the name like an italic one.
    expect_row(R"(["g",[["r","VaR"],["k","x"]]])", style, {run("VaR"), space(apart), run("x", Family::math_bold)});
    // Letters beyond ASCII count as letters; a single letter, digits or signs make no name.
    expect_row(R"(["g",[["r","éa"],["i","x"]]])", style, {run("éa"), space(apart), italic("x")});
    expect_row(R"(["g",[["r","x"],["i","x"]]])", style, {run("x"), italic("x")});
    expect_row(R"(["g",[["r","x2"],["i","x"]]])", style, {run("x2"), italic("x")});
    expect_row(R"(["g",[["r","a·b"],["i","x"]]])", style, {run("a·b"), italic("x")});
    // Only the element right after the name counts, even when it is not a node.
    expect_row(R"(["g",[["r","ln"],5,["i","x"]]])", style, {run("ln"), italic("x")});
    // A name after an operator or at the start has no space before it.
    expect_row(R"(["g",[["o","="],["r","ln"]]])", style,
               {space(0.28F * s), run("="), space(0.28F * s), run("ln")});
}

TEST_F(Row, SetsSpacesAndItsChildrensExtents) {
    const MathStyle style = display_style(21.0F);
    expect_row(R"(["g",[["s",1.0],["i","x"]]])", style, {space(21.0F), italic("x")});
    expect_row(R"(["g",[["i","x"],["s",-0.5],["i","y"]]])", style, {italic("x"), space(-10.5F), italic("y")});
    const MathBox box = layout(R"(["g",[["i","x"],["n","2"],["i","y"]]])", style);
    // A row's extents are the largest of its runs': 0.74 × 21 = 15.54 from the tall 2 and 0.22 ×
    // 21 = 4.62 from the deep y.
    EXPECT_EQ(box.ascent, 0.74F * 21.0F);
    EXPECT_EQ(box.descent, 0.22F * 21.0F);
    // Every run keeps its own baseline offset: the row's baseline is theirs.
    const std::vector<TextItem> texts = texts_of(box);
    ASSERT_EQ(texts.size(), 3U);
    EXPECT_EQ(texts[1].position.y, texts_of(layout(R"(["n","2"])", style))[0].position.y);
}

// ---------------------------------------------------------------------------------------------
// Fractions

class Fraction : public testing::TypesetTest {};

TEST_F(Fraction, CentresItsPartsAboutTheBarInDisplayStyle) {
    const MathStyle style = display_style(21.0F);
    const MathBox box = layout(R"(["f",["n","1"],["n","2"]])", style);
    // 26.1975 is the sum of 6.3 for the bar's centre (0.3 × 21 above the baseline), 0.5775 (half
    // the 0.055 × 21 bar), a 3.36 gap, and 0.42 and 15.54 (the numerator's descent and ascent).
    // The descent is 0.5775 + 3.36 + 15.54 + 0.42 − 6.3 = 13.5975.
    EXPECT_FLOAT_EQ(box.ascent, 26.1975F);
    EXPECT_FLOAT_EQ(box.descent, 13.5975F);
    const float one = run_width("1", Family::math, 21.0F);
    const float two = run_width("2", Family::math, 21.0F);
    // The box is 5.04 wider than its wider part, and the bar stops 1.26 short of each side; both
    // parts are centred on the full width.
    const float width = 5.04F + std::max(one, two);
    EXPECT_FLOAT_EQ(box.width, width);

    const std::vector<TextItem> texts = texts_of(box);
    ASSERT_EQ(texts.size(), 2U);
    EXPECT_EQ(texts[0].size, 21.0F);
    EXPECT_EQ(texts[1].size, 21.0F);
    EXPECT_FLOAT_EQ(texts[0].position.x, (width - one) / 2.0F);
    EXPECT_FLOAT_EQ(texts[1].position.x, (width - two) / 2.0F);

    const std::vector<RectItem> bars = shapes_of<RectItem>(box);
    ASSERT_EQ(bars.size(), 1U);
    const float h = 0.055F * 21.0F / 2.0F;
    EXPECT_FLOAT_EQ(bars[0].min.x, 1.26F);
    // y grows downward, so the bar's top is half its thickness above the centre at −6.3.
    EXPECT_FLOAT_EQ(bars[0].min.y, -6.3F - h);
    EXPECT_FLOAT_EQ(bars[0].max.x, width - 1.26F);
    EXPECT_FLOAT_EQ(bars[0].max.y, h - 6.3F);
}

TEST_F(Fraction, SetsItsPartsAtScriptSizeOutsideDisplayStyle) {
    const MathStyle style = text_style(15.5F);
    const MathBox box = layout(R"(["f",["i","x"],["i","y"]])", style);
    // Outside display style the parts drop to script size: 0.71 × 15.5 = 11.005.
    const float part = 0.71F * 15.5F;
    for (const TextItem& text : texts_of(box)) EXPECT_EQ(text.size, part);
    // The bar is at least one point thick; the gap is 0.10 of the size.
    const float h = 1.0F / 2.0F;
    EXPECT_FLOAT_EQ(box.ascent, 0.3F * 15.5F + h + 0.10F * 15.5F + 0.02F * part + 0.54F * part);
    EXPECT_FLOAT_EQ(box.descent, h - 0.3F * 15.5F + 0.10F * 15.5F + 0.54F * part + 0.22F * part);
    const std::vector<RectItem> bars = shapes_of<RectItem>(box);
    ASSERT_EQ(bars.size(), 1U);
    EXPECT_FLOAT_EQ(bars[0].max.y - bars[0].min.y, 1.0F);
}

TEST_F(Fraction, ShrinksNestedPartsDownToHalfTheFormula) {
    // Display style keeps the outer parts at 21; one level deeper they take the script size,
    // and deeper still never less than 10.5.
    const MathBox box = layout(R"(["f",["f",["f",["f",["n","1"],["n","2"]],["n","3"]],["n","4"]],["n","5"]])",
                               display_style(21.0F));
    const float second = std::max(0.71F * 21.0F, 10.5F);
    const float third = std::max(0.71F * second, 10.5F);
    std::vector<std::pair<std::string, float>> sizes;
    for (const TextItem& text : texts_of(box)) sizes.emplace_back(text.text, text.size);
    // The 5 stays at 21. The 4, one fraction in, takes 0.71 × 21 = 14.91, and the 3 takes 0.71 ×
    // 14.91 = 10.5861. For the 1 and 2, 0.71 × 10.5861 ≈ 7.52 is lifted to 10.5.
    const std::vector<std::pair<std::string, float>> expected = {
        {"1", 10.5F}, {"2", 10.5F}, {"3", third}, {"4", second}, {"5", 21.0F}};
    EXPECT_EQ(sizes, expected);
}

TEST_F(Fraction, DropsTheBarOnlyForAnIntegerZero) {
    struct Case {
        std::string_view tree;
        bool bar;
    };
    // Only a zero written as an integer, 0 or -0, drops the bar. 0.0 and 0e0, though equal to
    // zero, keep it, as do "0", 1, and a null with more after it.
    const Case cases[] = {
        {R"(["f",["n","1"],["n","2"]])", true},       {R"(["f",["n","1"],["n","2"],0])", false},
        {R"(["f",["n","1"],["n","2"],-0])", false},   {R"(["f",["n","1"],["n","2"],0.0])", true},
        {R"(["f",["n","1"],["n","2"],0e0])", true},   {R"(["f",["n","1"],["n","2"],"0"])", true},
        {R"(["f",["n","1"],["n","2"],1])", true},     {R"(["f",["n","1"],["n","2"],null,5])", true},
    };
    for (const Case& c : cases) {
        const MathBox box = layout(c.tree, display_style(21.0F));
        EXPECT_EQ(shapes_of<RectItem>(box).size(), c.bar ? 1U : 0U) << c.tree;
        // With or without the bar the parts stand where they would.
        EXPECT_FLOAT_EQ(box.ascent, 26.1975F) << c.tree;
    }
}

// ---------------------------------------------------------------------------------------------
// Radicals

class Radical : public testing::TypesetTest {};

TEST_F(Radical, DrawsItsSignAroundTheRadicand) {
    const MathBox box = layout(R"(["q",["i","x"]])", display_style(21.0F));
    const float x = run_width("x", Family::math_italic, 21.0F);
    // D = 0.54 × 21 + 0.16 × 21 = 14.7 (the x's ascent plus a clearance) is the overline's height,
    // and the ascent adds the 1.26 stroke to it. The 1.26 descent is how far the sign's foot
    // reaches below the baseline.
    EXPECT_FLOAT_EQ(box.ascent, 15.96F);
    EXPECT_FLOAT_EQ(box.descent, 1.26F);
    // The sign's 13.02 plus 3.36 more: 1.05 before the radicand, 1.05 of overline past it, then
    // the box's last 1.26.
    EXPECT_FLOAT_EQ(box.width, x + 16.38F);

    const std::vector<PolylineItem> signs = shapes_of<PolylineItem>(box);
    ASSERT_EQ(signs.size(), 1U);
    EXPECT_FLOAT_EQ(signs[0].width, 1.26F);
    // u = 13.02, D = 14.7, v = 1.26.
    const std::vector<Point> points = {
        {0.0F, -4.41F}, {2.3436F, -5.88F}, {6.2496F, 1.26F}, {13.02F, -14.7F}, {13.02F + x + 2.1F, -14.7F}};
    // From the hook's tip the line rises slightly, falls to a foot 1.26 below the baseline, climbs
    // to the overline at −14.7, and runs along it to the radicand's width plus 2.1 beyond the
    // corner.
    ASSERT_EQ(signs[0].points.size(), points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        EXPECT_FLOAT_EQ(signs[0].points[k].x, points[k].x) << k;
        EXPECT_FLOAT_EQ(signs[0].points[k].y, points[k].y) << k;
    }
    const std::vector<TextItem> texts = texts_of(box);
    ASSERT_EQ(texts.size(), 1U);
    EXPECT_FLOAT_EQ(texts[0].position.x, 13.02F + 1.05F);
    // The sign is drawn before the radicand.
    EXPECT_TRUE(std::holds_alternative<PolylineItem>(box.items.front()));
}

TEST_F(Radical, TucksItsIndexIntoTheHook) {
    const float s = 21.0F;
    // The index goes two script levels down: 0.71 × 14.91 = 10.5861, just above the floor of 10.5.
    const float index_size = std::max(0.71F * std::max(0.71F * s, 0.5F * s), 0.5F * s);
    const float u = 0.62F * s;
    const float rise = 0.54F * s + 0.16F * s;
    struct Case {
        std::string_view tree;
        std::string_view index;
    };
    for (const Case& c : {Case{R"(["q",["i","x"],["n","3"]])", "3"}, Case{R"(["q",["i","x"],["i","rate"]])", "rate"},
                          Case{R"(["q",["i","x"],["n",""]])", ""}}) {
        const MathBox box = layout(c.tree, display_style(s));
        const std::vector<TextItem> texts = texts_of(box);
        ASSERT_EQ(texts.size(), 2U) << c.tree;
        EXPECT_EQ(texts[0].text, c.index);
        EXPECT_EQ(texts[0].size, index_size) << c.tree;
        EXPECT_EQ(texts[0].position.x, 0.0F);
        const Family family = c.index == "3" || c.index.empty() ? Family::math : Family::math_italic;
        const float index_width = run_width(c.index, family, index_size);
        // A wide index pushes the sign right. The index may overlap the hook by 0.35 × 13.02 ≈
        // 4.56, so an index narrower than that, or an empty one, leaves the sign at 0.
        const float start = std::max(index_width - 0.35F * u, 0.0F);
        const std::vector<PolylineItem> signs = shapes_of<PolylineItem>(box);
        ASSERT_EQ(signs.size(), 1U);
        EXPECT_FLOAT_EQ(signs[0].points[0].x, start) << c.tree;
        EXPECT_FLOAT_EQ(texts[1].position.x, start + u + 0.05F * s) << c.tree;
        EXPECT_FLOAT_EQ(box.width, start + u + run_width("x", Family::math_italic, s) + 0.16F * s) << c.tree;
        // The index's baseline sits 0.1 s + 0.15 D + its descent above the radicand's.
        const float index_descent = 0.02F * index_size;
        const float index_ascent = (c.index.empty() ? 0.54F : 0.74F) * index_size;
        // For all three indices the sign's 15.96 wins: for "3" the other side is 0.74 × 10.5861 +
        // 2.1 + 0.15 × 14.7 + 0.02 × 10.5861 ≈ 12.35.
        EXPECT_FLOAT_EQ(box.ascent, std::max(rise + 1.26F, index_ascent + 0.1F * s + 0.15F * rise + index_descent))
            << c.tree;
    }
}

TEST_F(Radical, StrokeIsAtLeastOnePoint) {
    const MathBox box = layout(R"(["q",["n","1"]])", text_style(10.0F));
    ASSERT_EQ(shapes_of<PolylineItem>(box).size(), 1U);
    EXPECT_EQ(shapes_of<PolylineItem>(box)[0].width, 1.0F);
    // At 10 a 0.06 × 10 stroke would be 0.6, so the one-point floor takes over. The ascent is 7.4
    // for the 1, plus 1.6 of clearance, plus that stroke.
    EXPECT_FLOAT_EQ(box.ascent, 0.74F * 10.0F + 1.6F + 1.0F);
}

// ---------------------------------------------------------------------------------------------
// Scripts and primes

class Scripts : public testing::TypesetTest {};

TEST_F(Scripts, RaiseTheSuperscriptFurtherAfterASingleItalicLetter) {
    const float s = 21.0F;
    const float script = 0.71F * s;
    struct Case {
        std::string_view tree;
        std::string_view base;
        Family family;
        float gap;
    };
    const Case cases[] = {
        {R"(["^",["i","x"],["n","2"]])", "x", Family::math_italic, 0.06F * s},
        {R"(["^",["g",[["i","x"]]],["n","2"]])", "x", Family::math_italic, 0.02F * s},
        {R"(["^",["i","rate"],["n","2"]])", "rate", Family::math_italic, 0.02F * s},
        {R"(["^",["n","1"],["n","2"]])", "1", Family::math, 0.02F * s},
        {R"(["^",["r","x"],["n","2"]])", "x", Family::math, 0.02F * s},
    };
    for (const Case& c : cases) {
        const MathBox box = layout(c.tree, display_style(s));
        const float base = run_width(c.base, c.family, s);
        const float two = run_width("2", Family::math, script);
        const std::vector<TextItem> texts = texts_of(box);
        ASSERT_EQ(texts.size(), 2U) << c.tree;
        EXPECT_EQ(texts[1].size, script);
        // The script starts 1.26 (0.06 × 21) after a bare single italic letter and 0.42 (0.02 ×
        // 21) after anything else, a group holding one letter included; 0.84 of space follows the
        // script.
        EXPECT_FLOAT_EQ(texts[1].position.x, base + c.gap) << c.tree;
        EXPECT_FLOAT_EQ(box.width, base + c.gap + two + 0.04F * s) << c.tree;
        EXPECT_FALSE(box.single_letter) << c.tree;
    }
    // u = max(0.42 s, the base's ascent − 0.3 s, the superscript's descent + 0.25 s) = 8.82.
    EXPECT_FLOAT_EQ(layout(R"(["^",["i","x"],["n","2"]])", display_style(s)).ascent, 19.8534F);
    // The 2's ascent at script size, 0.74 × 14.91 = 11.0334, on top of u = 8.82 gives 19.8534; the
    // descent stays the x's own 0.42.
    EXPECT_FLOAT_EQ(layout(R"(["^",["i","x"],["n","2"]])", display_style(s)).descent, 0.42F);
}

TEST_F(Scripts, LowerTheSubscriptAndKeepBothScriptsApart) {
    const float s = 21.0F;
    const float script = 0.71F * s;
    struct Case {
        std::string_view tree;
        float sub_drop;
        float descent;
        float ascent;
    };
    const Case cases[] = {
        // d = max(0.18 s, 0.42 + 1.26, S's ascent − 0.55 s) = 3.78.
        {R"(["_",["i","x"],["n","2"]])", 3.78F, 3.78F + 0.02F * script, 11.34F},
        // A deep base pushes its subscript down: 4.62 + 1.26.
        {R"(["_",["i","y"],["i","n"]])", 5.88F, 5.88F + 0.02F * script, 11.34F},
        // With both scripts d is at least 0.25 s, and grows until 0.12 s of clearance remain:
        // c = (8.82 − 3.2802) − (11.0334 − 5.25) = −0.2436, so d = 5.25 + 2.52 + 0.2436.
        {R"(["^_",["i","x"],["n","2"],["i","y"]])", 8.0136F, 8.0136F + 0.02F * script, 8.82F + 0.54F * script},
        // Clear enough already: c = (8.82 − 0.2982) − (7.9182 − 5.25) > 2.52.
        {R"(["^_",["i","x"],["i","n"],["n","2"]])", 5.25F, 5.25F + 0.02F * script, 19.8534F},
    };
    for (const Case& c : cases) {
        const MathBox box = layout(c.tree, display_style(s));
        const std::vector<TextItem> texts = texts_of(box);
        ASSERT_GE(texts.size(), 2U) << c.tree;
        // In "^_" the second argument is the subscript and the third the superscript, as the
        // clearance sums above bear out. The subscript's run is drawn last.
        const TextItem& sub = texts.back();
        const TextItem& base = texts.front();
        // Even after a single italic letter the subscript keeps the narrow 0.02 × 21 = 0.42 gap.
        EXPECT_FLOAT_EQ(sub.position.x, run_width(base.text, Family::math_italic, s) + 0.02F * s) << c.tree;
        // The drop is measured against the y a lone 2 at script size would have, so it is how far
        // the subscript's baseline lies below the base's.
        EXPECT_FLOAT_EQ(sub.position.y - texts_of(layout(R"(["n","2"])", script_style(display_style(s))))[0].position.y,
                        c.sub_drop)
            << c.tree;
        EXPECT_FLOAT_EQ(box.descent, c.descent) << c.tree;
        EXPECT_FLOAT_EQ(box.ascent, c.ascent) << c.tree;
    }
}

TEST_F(Scripts, NeverShrinkBelowHalfTheFormula) {
    const MathBox box = layout(R"(["^",["i","x"],["^",["i","y"],["^",["i","z"],["n","2"]]]])", display_style(21.0F));
    std::vector<float> sizes;
    for (const TextItem& text : texts_of(box)) sizes.push_back(text.size);
    const float first = 0.71F * 21.0F;
    // 21, then 14.91 and 10.5861; the third level's 0.71 × 10.5861 ≈ 7.52 is lifted to 10.5.
    EXPECT_EQ(sizes, (std::vector<float>{21.0F, first, 0.71F * first, 10.5F}));
}

TEST_F(Scripts, SetPrimesCloseBesideTheBase) {
    const float s = 21.0F;
    const float f = run_width("f", Family::math_italic, s);
    const float prime = run_width("′", Family::math, 0.92F * s);
    // After an italic base a prime is set at 0.92 × 21 = 19.32, starting 0.17 × 21 = 3.57 after
    // the base.
    const float primed = f + 0.17F * s + prime;
    for (const std::string_view tree : {R"(["^",["i","f"],["r","′"]])", R"(["^",["i","f"],["g",[["r","′"]]]])"}) {
        const MathBox box = layout(tree, display_style(s));
        const std::vector<TextItem> texts = texts_of(box);
        ASSERT_EQ(texts.size(), 2U) << tree;
        EXPECT_EQ(texts[1].text, "′");
        EXPECT_EQ(texts[1].size, 0.92F * s);
        EXPECT_FLOAT_EQ(texts[1].position.x, f + 0.17F * s) << tree;
        EXPECT_FLOAT_EQ(box.width, primed) << tree;  // and no script space after it
        EXPECT_FALSE(box.single_letter) << tree;
    }
    // After an upright base the prime stands closer.
    EXPECT_FLOAT_EQ(texts_of(layout(R"(["^",["n","1"],["r","″"]])", display_style(s)))[1].position.x,
                    run_width("1", Family::math, s) + 0.04F * s);

    // What follows the prime goes on as the superscript, after the prime and no longer italic.
    const MathBox rest = layout(R"(["^",["i","f"],["g",[["r","‴"],["n","2"],["n","3"]]]])", display_style(s));
    const std::vector<TextItem> rest_texts = texts_of(rest);
    ASSERT_EQ(rest_texts.size(), 4U);
    const float tripled = f + 0.17F * s + run_width("‴", Family::math, 0.92F * s);
    // The rest of the superscript follows at script size after 0.02 × 21, the gap for a base that
    // is not a bare italic letter, and 0.84 follows it.
    EXPECT_FLOAT_EQ(rest_texts[2].position.x, tripled + 0.02F * s);
    EXPECT_EQ(rest_texts[2].size, 0.71F * s);
    EXPECT_FLOAT_EQ(rest.width, tripled + 0.02F * s + run_width("23", Family::math, 0.71F * s) + 0.04F * s);

    // A subscript goes after the prime.
    const MathBox sub = layout(R"(["^_",["i","f"],["i","n"],["r","′"]])", display_style(s));
    const std::vector<TextItem> sub_texts = texts_of(sub);
    ASSERT_EQ(sub_texts.size(), 3U);
    EXPECT_EQ(sub_texts[2].text, "n");
    EXPECT_FLOAT_EQ(sub_texts[2].position.x, primed + 0.02F * s);

    // Only a prime opening the superscript is one: an apostrophe or a later prime is a script.
    for (const std::string_view tree : {R"(["^",["i","f"],["r","'"]])", R"(["^",["i","f"],["g",[["n","2"],["r","′"]]]])",
                                        R"(["^",["i","f"],["n","′"]])"}) {
        const std::vector<TextItem> texts = texts_of(layout(tree, display_style(s)));
        ASSERT_GE(texts.size(), 2U) << tree;
        EXPECT_EQ(texts[1].size, 0.71F * s) << tree;
        // These take the ordinary superscript path: script size, 0.06 × 21 after the italic f.
        EXPECT_FLOAT_EQ(texts[1].position.x, f + 0.06F * s) << tree;
    }
}

// Two boxes with the same items in the same places and the same extents.
void expect_same_box(const MathBox& a, const MathBox& b) {
    // Shapes are compared only in number, through the item count; text items are compared by text,
    // size and position.
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.ascent, b.ascent);
    EXPECT_EQ(a.descent, b.descent);
    ASSERT_EQ(a.items.size(), b.items.size());
    const std::vector<TextItem> a_texts = texts_of(a);
    const std::vector<TextItem> b_texts = texts_of(b);
    ASSERT_EQ(a_texts.size(), b_texts.size());
    for (std::size_t k = 0; k < a_texts.size(); ++k) {
        EXPECT_EQ(a_texts[k].text, b_texts[k].text);
        EXPECT_EQ(a_texts[k].size, b_texts[k].size);
        EXPECT_EQ(a_texts[k].position, b_texts[k].position);
    }
}

TEST_F(Scripts, OnABigOperatorAreItsLimits) {
    const MathStyle style = display_style(21.0F);
    // A script on ∑ replaces both of its limits: its own 9 and 9 are gone, the subscript becomes
    // the lower limit, and the superscript it lacks becomes null.
    expect_same_box(layout(R"(["_",["L","∑",["n","9"],["n","9"]],["i","k"]])", style),
                    layout(R"(["L","∑",["i","k"],null])", style));
    expect_same_box(layout(R"(["^",["L","∏",null,null],["i","n"]])", style), layout(R"(["L","∏",null,["i","n"]])", style));
    expect_same_box(layout(R"(["^_",["L","max"],["i","k"],["i","n"]])", style),
                    layout(R"(["L","max",["i","k"],["i","n"]])", style));
}

// ---------------------------------------------------------------------------------------------
// The extents a formula view at 21 in display style is held to; they do not depend on the font.

class StatedExtents : public testing::TypesetTest {};

TEST_F(StatedExtents, HoldAtTwentyOneInDisplayStyle) {
    struct Case {
        std::string_view tree;
        float ascent;
        float descent;
    };
    const Case cases[] = {
        {R"(["i","x"])", 11.34F, 0.42F},
        {R"(["f",["n","1"],["n","2"]])", 26.1975F, 13.5975F},
        {R"(["^",["i","x"],["n","2"]])", 19.8534F, 0.42F},
        {R"(["q",["i","x"]])", 15.96F, 1.26F},
    };
    for (const Case& c : cases) {
        const MathBox box = layout(c.tree, display_style(21.0F));
        EXPECT_FLOAT_EQ(box.ascent, c.ascent) << c.tree;
        EXPECT_FLOAT_EQ(box.descent, c.descent) << c.tree;
    }
}

// ---------------------------------------------------------------------------------------------
// Hostile trees: whatever the tree, a box and no crash.

class HostileTree : public testing::TypesetTest {};

// `levels` copies of `open`, the leaf, then `levels` copies of `close`.
std::string nested(std::string_view open, std::string_view leaf, std::string_view close, std::size_t levels) {
    // For example, nested("[", "x", "]", 2) is "[[x]]".
    std::string text;
    for (std::size_t k = 0; k < levels; ++k) text += open;
    text += leaf;
    for (std::size_t k = 0; k < levels; ++k) text += close;
    return text;
}

struct NestedShape {
    std::string_view open;
    std::string_view close;
    std::size_t depth_per_level;  // arrays each level opens
};

// The layout recurses once per level of the tree; the reader refuses trees nested deeper than
// its limit, so a tree at the limit is the deepest the engine meets.
TEST_F(HostileTree, NestedToTheReadersLimitLaysOut) {
    const NestedShape shapes[] = {
        {R"(["^",)", R"(,["n","2"]])", 1},
        {R"(["_",["i","x"],)", R"(])", 1},
        {R"(["^_",["i","x"],["n","1"],)", R"(])", 1},
        {R"(["^",["i","f"],["g",[["r","′"],)", R"(]]])", 3},
        {R"(["g",[["i","a"],)", R"(,["o","="]]])", 2},
        {R"(["f",)", R"(,["n","2"]])", 1},
        {R"(["f",["n","1"],)", R"(,0])", 1},
        {R"(["q",)", R"(,["n","3"]])", 1},
        {R"(["q",["i","x"],)", R"(])", 1},
        {R"(["a","hat",)", R"(])", 1},
        {R"j(["d","(",")",)j", R"(])", 1},
        {R"(["L","∑",)", R"(,null])", 1},
        {R"(["m",[[)", R"j(]],"(",")"])j", 3},
    };
    const std::string_view leaf = R"(["i","x"])";
    for (const NestedShape& shape : shapes) {
        // The leaf adds an array of its own, hence max_depth − 1; a shape that opens three arrays
        // per level gets a third as many levels, rounded down.
        const std::size_t levels = (qor::json::max_depth - 1) / shape.depth_per_level;
        const std::string text = nested(shape.open, leaf, shape.close, levels);
        const auto tree = qor::json::parse_json(text);
        ASSERT_TRUE(tree.has_value()) << shape.open;
        // One more level and the reader refuses it: the tree above is as deep as any can be.
        ASSERT_FALSE(qor::json::parse_json(nested(shape.open, nested(shape.open, leaf, shape.close, 1), shape.close,
                                                  levels)).has_value())
            << shape.open;
        for (const MathStyle& style : {display_style(21.0F), text_style(15.5F)}) {
            const MathBox box = layout_math_node(context(), *tree, style);
            // Only that the numbers stay usable is asserted: a width that is not NaN and extents
            // that are not negative.
            EXPECT_FALSE(std::isnan(box.width)) << shape.open;
            EXPECT_GE(box.ascent, 0.0F) << shape.open;
            EXPECT_GE(box.descent, 0.0F) << shape.open;
        }
    }
}

TEST_F(HostileTree, LongRowsAndTextsLayOut) {
    constexpr std::size_t count = 100000;
    const float s = 21.0F;
    std::string row = R"(["g",[)";
    // An x, then "+ x" for each further operand: 100000 x's and 99999 pluses, 199999 runs in all.
    for (std::size_t k = 0; k < count; ++k) row += k == 0 ? R"(["i","x"])" : R"(,["o","+"],["i","x"])";
    row += "]]";
    const MathBox box = layout(row, display_style(s));
    EXPECT_EQ(texts_of(box).size(), 2 * count - 1);
    // More than the x's alone, since the pluses and their spaces add width.
    EXPECT_GT(box.width, static_cast<float>(count) * run_width("x", Family::math_italic, s));

    const std::string letters(count, 'x');
    // One run of 100000 letters, measured whole and not marked as a single letter.
    const MathBox text = layout(R"(["i",")" + letters + R"("])", display_style(s));
    EXPECT_FLOAT_EQ(text.width, run_width(letters, Family::math_italic, s));
    EXPECT_FALSE(text.single_letter);
}

TEST_F(HostileTree, WrongArgumentsReadAsAbsent) {
    for (const std::string_view tree :
         {R"(["f"])", R"(["f",5,"x"])", R"(["f",["n","1"]])", R"(["q"])", R"(["q",5,5])", R"(["q",null,null,null])",
          R"(["^"])", R"(["^",5])", R"(["_",null,null])", R"(["^_"])", R"(["^_",1,2,3])", R"(["^_",["L"],5,{}])",
          R"(["^",["i","x"],["g"]])", R"(["^",["i","x"],["g",[]]])", R"(["^",["i","x"],["g",[5]]])",
          R"(["^",["i","x"],["r"]])", R"(["g",{}])", R"(["g",[5,null,[],[[]],{"a":1}]])", R"(["i",{}])",
          R"(["s",true])", R"(["t",["i","x"]])", R"(["a"])", R"(["a",5,5])", R"(["d"])", R"(["d",1,2,3])",
          R"(["L"])", R"(["L",5,5,5])", R"(["m"])", R"(["m",5,5,5,5])", R"j(["m",[5,[5],[[5]]],"(",")"])j"}) {
        for (const MathStyle& style : {display_style(21.0F), text_style(15.5F)}) {
            const MathBox box = layout(tree, style);
            EXPECT_FALSE(std::isnan(box.width)) << tree;
            EXPECT_GE(box.ascent, 0.0F) << tree;
            EXPECT_GE(box.descent, 0.0F) << tree;
        }
    }
}

TEST_F(HostileTree, ExtremeNumbersAndSizesGiveABox) {
    // Every construction at once, with spaces that overflow the float range.
    const std::string_view tree =
        R"j(["g",[["s",1e308],["s",-1e308],["f",["s",1e38],["s",-1e38],1e400],["q",["s",-3e38],["s",3e38]],)j"
        R"j(["^_",["i","x"],["s",1e38],["g",[["r","′"],["s",-1e38]]]],["o","−"],["p",","],["r","ln"],)j"
        R"j(["t","words"],["k","1"],["L","∑",["s",1e38],null],["a","vec",["i","y"]],["d","[","]",["n","1"]],)j"
        R"j(["m",[[["n","1"]]],"(",")","rl"],["s",-1e-400]]])j";
    const float infinity = HUGE_VALF;
    // Each size is tried as its own base in display style, and against a base of 21 with display
    // off. Only that items come out is asserted, since NaN and infinite sizes carry through any
    // arithmetic on them.
    for (const float size : {21.0F, 0.0F, -21.0F, 1e-38F, 1e38F, infinity, -infinity, std::nanf("")}) {
        const MathBox box = layout(tree, MathStyle{size, size, true});
        const MathBox text_box = layout(tree, MathStyle{size, 21.0F, false});
        EXPECT_FALSE(box.items.empty()) << size;
        EXPECT_FALSE(text_box.items.empty()) << size;
    }
}

TEST(GroupNode, MakesARowOfTheNodes) {
    EXPECT_EQ(group_node({parsed_json(R"(["i","x"])"), parsed_json(R"(["n","2"])")}),
              parsed_json(R"(["g",[["i","x"],["n","2"]]])"));
    // An empty list still makes a group, which the Dispatch tests show laying out as an empty box.
    EXPECT_EQ(group_node({}), parsed_json(R"(["g",[]])"));
}

}  // namespace
}  // namespace torvik::typeset
