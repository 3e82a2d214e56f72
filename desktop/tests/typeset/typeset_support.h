#pragma once

// The equation engine measured with the program's own fonts: a GUI context without a window
// (fonts installed, atlas built) and a MathContext over its faces. Building the atlas costs
// far more than any layout, so a suite shares one context through TypesetTest.

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string_view>

#include <imgui.h>

#include "app/palette.h"
#include "json/json.h"
#include "support/headless_gui.h"
#include "support/json_text.h"
#include "typeset/math_box.h"
#include "typeset/math_layout.h"

namespace torvik::testing {

// Two inks that tell a math run from a prose run.
inline constexpr app::Rgb math_ink{10, 20, 30};
inline constexpr app::Rgb prose_ink{90, 80, 70};

class TypesetGui {
public:
    TypesetGui() : context_{typeset::math_fonts(gui_.context()), math_ink, prose_ink} {}

    HeadlessGui& gui() { return gui_; }
    const typeset::MathContext& context() const { return context_; }
    const typeset::MathFonts& fonts() const { return context_.fonts; }

    // The width the toolkit gives one unwrapped run: what the engine's widths are built from.
    float run_width(std::string_view text, typeset::Family family, float size) const {
        ImFont* font = face(family);
        if (font == nullptr || text.empty()) return 0.0F;
        return font->CalcTextSizeA(size, FLT_MAX, 0.0F, text.data(), text.data() + text.size()).x;
    }

    ImFont* face(typeset::Family family) const {
        switch (family) {
            case typeset::Family::math: return context_.fonts.math;
            case typeset::Family::math_italic: return context_.fonts.math_italic;
            case typeset::Family::math_bold: return context_.fonts.math_bold;
            case typeset::Family::prose: return context_.fonts.prose;
        }
        return nullptr;
    }

    // A tree written as JSON text, laid out.
    typeset::MathBox layout(std::string_view tree, const typeset::MathStyle& style) const {
        return typeset::layout_math_node(context_, parsed_json(tree), style);
    }

private:
    HeadlessGui gui_;
    typeset::MathContext context_;
};

// The style a whole equation is laid out in: display (the formula view) or text (a condition).
inline typeset::MathStyle display_style(float size) { return {.size = size, .base_size = size, .display = true}; }
inline typeset::MathStyle text_style(float size) { return {.size = size, .base_size = size, .display = false}; }

// A suite whose tests share one GUI context, built before its first test and dropped after its last.
class TypesetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { shared_ = std::make_unique<TypesetGui>(); }
    static void TearDownTestSuite() { shared_.reset(); }

    static TypesetGui& shared_gui() { return *shared_; }
    static const typeset::MathContext& context() { return shared_->context(); }
    static float run_width(std::string_view text, typeset::Family family, float size) {
        return shared_->run_width(text, family, size);
    }
    static typeset::MathBox layout(std::string_view tree, const typeset::MathStyle& style) {
        return shared_->layout(tree, style);
    }

private:
    inline static std::unique_ptr<TypesetGui> shared_;
};

}  // namespace torvik::testing
