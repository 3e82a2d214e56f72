// Every equation and condition tree of the model typesets as the self-test checks it, and every
// character the capability header draws has a glyph in the font that draws it.

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <variant>

#include "app/fonts.h"
#include "data/model_descriptor.h"
#include "text/utf8.h"
#include "typeset/headless_fonts.h"
#include "typeset/paint_math.h"

namespace torvik::typeset {
namespace {

// The ink of every run in the glyph check below; which glyphs a run needs does not depend on its
// colour.
constexpr app::Rgb white{255, 255, 255};

TEST(HeadlessFonts, MeasuresInAFrameOfItsOwnAndRestoresTheCurrentContext) {
    // A context of the test's own is made current first, so the checks can tell that HeadlessFonts
    // switched to another context and, once gone, switched back.
    ImGuiContext* before = ImGui::CreateContext();
    ImGui::SetCurrentContext(before);
    {
        const HeadlessFonts gui;
        EXPECT_NE(ImGui::GetCurrentContext(), before);
        EXPECT_TRUE(ImGui::GetCurrentContext()->WithinFrameScope);
        EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
        const MathFonts& fonts = gui.fonts();
        for (const ImFont* font : {fonts.math, fonts.math_italic, fonts.math_bold, fonts.prose}) EXPECT_NE(font, nullptr);
        // A width above zero for "x" at 21 shows that the math face measures text from a built
        // atlas, beyond its pointer being set. The huge maximum width and the zero wrap width keep
        // the measure from being cut or wrapped.
        EXPECT_GT(fonts.math->CalcTextSizeA(21.0F, 1e9F, 0.0F, "x").x, 0.0F);
    }
    // Leaving the scope destroys HeadlessFonts, which must have made the test's context current
    // again; the test then destroys that context itself.
    EXPECT_EQ(ImGui::GetCurrentContext(), before);
    ImGui::DestroyContext(before);
}

// typeset_check gives a message string when a tree does not typeset. ADD_FAILURE records it
// without stopping, so one run reports every failing tree, each named by `where`.
void expect_typesets(const MathFonts& fonts, const qor::json::JsonValue& tree, float size, const std::string& where) {
    const auto checked = typeset_check(fonts, tree, size);
    if (const auto* message = std::get_if<std::string>(&checked)) ADD_FAILURE() << where << ": " << *message;
}

TEST(DescriptorTrees, EveryEquationTypesetsAt21AndEveryConditionAt15_5) {
    const HeadlessFonts gui;
    for (const auto& [key, cap] : data::model_descriptor(0).caps) {
        if (cap.math) expect_typesets(gui.fonts(), *cap.math, 21.0F, key);
        for (std::size_t i = 0; i < cap.cond_math.size(); ++i) {
            // The condition's index goes into the name, since a capability can hold several
            // conditions and some entries can be empty.
            if (cap.cond_math[i]) expect_typesets(gui.fonts(), *cap.cond_math[i], 15.5F, key + " condition " + std::to_string(i));
        }
    }
}

void expect_glyphs(const ImFont* font, std::string_view text, const std::string& where) {
    ASSERT_NE(font, nullptr) << where;
    // Walks the text one code point at a time: next_code_point moves `position` past all the bytes
    // of each one, so a multi-byte character is looked up once, whole.
    for (std::size_t position = 0; position < text.size();) {
        const char32_t code_point = qor::text::next_code_point(text, position);
        // A code point past the widest the GUI's character type holds counts as missing before any
        // cast could cut it short. FindGlyphNoFallback gives null rather than the font's fallback
        // glyph, so a missing glyph is not hidden.
        const bool drawn = code_point <= IM_UNICODE_CODEPOINT_MAX &&
                           font->FindGlyphNoFallback(static_cast<ImWchar>(code_point)) != nullptr;
        char name[16];
        // For example, 0x3B1 prints as "U+03B1"; 16 bytes hold "U+", up to eight hex digits and
        // the terminator.
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
        EXPECT_TRUE(drawn) << where << ": no glyph for " << name << " in \"" << text << "\"";
    }
}

void expect_glyphs(const MathFonts& fonts, const qor::json::JsonValue& tree, float size, const std::string& where) {
    // Lays the tree out in display style at `size` and checks only its text items, each against
    // the font its run was given; bars and signs need no glyphs.
    const MathBox box = layout_math_node({fonts, white, white}, tree, {size, size, true});
    for (const MathItem& item : box.items) {
        if (const auto* text = std::get_if<TextItem>(&item)) expect_glyphs(text->font, text->text, where);
    }
}

TEST(DescriptorTrees, EveryCharacterOfTheHeaderHasAGlyphInTheFontThatDrawsIt) {
    HeadlessFonts gui;
    const ImFont* prose = app::family_font(gui.context(), "proportional");
    for (const auto& [key, cap] : data::model_descriptor(0).caps) {
        if (cap.math) expect_glyphs(gui.fonts(), *cap.math, 21.0F, key);
        for (const auto& tree : cap.cond_math) {
            if (tree) expect_glyphs(gui.fonts(), *tree, 15.5F, key + " condition");
        }
        // The plain texts, in the proportional family: the equation's runs, and the conditions.
        for (const data::EquationRun& run : cap.eq) expect_glyphs(prose, run.text, key + " eq");
        for (const auto& condition : cap.conditions) {
            if (condition.is_string()) expect_glyphs(prose, condition.as_string(), key + " condition text");
        }
    }
}

}  // namespace
}  // namespace torvik::typeset
