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
        if (const auto* text = std::get_if<TextItem>(&item)) texts.push_back(*text);
    }
    return texts;
}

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
        EXPECT_EQ(box.ascent, c.tall ? 0.74F * size : 0.54F * size) << c.text;
        EXPECT_EQ(box.descent, c.deep ? 0.22F * size : 0.02F * size) << c.text;
        EXPECT_FALSE(box.single_letter) << c.text;
        ASSERT_EQ(box.items.size(), 1U) << c.text;
        const TextItem text = texts_of(box).at(0);
        const ImFont* font = context().fonts.math;
        EXPECT_EQ(text.font, font);
        EXPECT_EQ(text.text, c.text);
        EXPECT_EQ(text.size, size);
        EXPECT_EQ(text.colour, math_ink);
        EXPECT_EQ(text.position.x, 0.0F);
        EXPECT_EQ(text.position.y, -(font->Ascent * size / font->FontSize)) << c.text;
    }
}

TEST_F(TextRun, EmptyTextHasNoWidthAndTheDefaultBaseline) {
    const MathBox box = layout_text_run(context().fonts, "", Family::math_italic, 15.5F, math_ink);
    EXPECT_EQ(box.width, 0.0F);
    EXPECT_EQ(box.ascent, 0.54F * 15.5F);
    EXPECT_EQ(box.descent, 0.02F * 15.5F);
    ASSERT_EQ(box.items.size(), 1U);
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
    EXPECT_EQ(fonts.prose, app::family_font(shared_gui().gui().context(), "proportional"));
}

TEST_F(TextRun, WithoutFontsIsMeasuredAsHavingNoGlyph) {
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
        EXPECT_EQ(texts[0].size, c.size_ratio * size) << c.tree;
        EXPECT_EQ(texts[0].colour, c.colour) << c.tree;
        EXPECT_EQ(box.width, run_width(c.text, c.family, c.size_ratio * size)) << c.tree;
    }
}

TEST_F(Dispatch, MarksOnlyABareOneCharacterIdentifierAsASingleLetter) {
    struct Case {
        std::string_view tree;
        bool single_letter;
    };
    const Case cases[] = {
        {R"(["i","x"])", true},       {R"(["i","é"])", true},  {R"(["i","Δ"])", true},
        {R"(["i","rate"])", false},   {R"(["i","xy"])", false}, {R"(["i",""])", false},
        {R"(["n","1"])", false},      {R"(["r","x"])", false},  {R"(["k","x"])", false},
        {R"(["g",[["i","x"]]])", false},
    };
    for (const Case& c : cases) EXPECT_EQ(layout(c.tree, display_style(21.0F)).single_letter, c.single_letter) << c.tree;
}

TEST_F(Dispatch, GivesAnEmptyBoxForWhatIsNotAKnownNode) {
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

TEST(GroupNode, MakesARowOfTheNodes) {
    EXPECT_EQ(group_node({parsed_json(R"(["i","x"])"), parsed_json(R"(["n","2"])")}),
              parsed_json(R"(["g",[["i","x"],["n","2"]]])"));
    EXPECT_EQ(group_node({}), parsed_json(R"(["g",[]])"));
}

}  // namespace
}  // namespace torvik::typeset
