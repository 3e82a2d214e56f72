#include <cfloat>
#include <string>

#include <imgui.h>

#include "app/fonts.h"
#include "text/utf8.h"
#include "typeset/characters.h"
#include "typeset/math_layout.h"

// One run of text in one family, measured by the toolkit's font. Only the width and the
// baseline come from the font; the ascent and descent are ratios of the size, chosen by the
// run's characters, so that every box's extent is the same whatever the font.

namespace torvik::typeset {

namespace {

ImFont* family_face(const MathFonts& fonts, Family family) noexcept {
    switch (family) {
        case Family::math: return fonts.math;
        case Family::math_italic: return fonts.math_italic;
        case Family::math_bold: return fonts.math_bold;
        case Family::prose: return fonts.prose;
    }
    return nullptr;
}

struct RunShape {
    bool tall = false;
    bool deep = false;
};

RunShape run_shape(std::string_view text) noexcept {
    RunShape shape;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t character = qor::text::next_code_point(text, at);
        shape.tall = shape.tall || is_tall_character(character);
        shape.deep = shape.deep || is_deep_character(character);
    }
    return shape;
}

}  // namespace

MathFonts math_fonts(ImGuiContext& gui) {
    return {.math = app::family_font(gui, "math"),
            .math_italic = app::family_font(gui, "math-it"),
            .math_bold = app::family_font(gui, "math-bf"),
            .prose = app::family_font(gui, "proportional")};
}

MathBox layout_text_run(const MathFonts& fonts, std::string_view text, Family family, float size, app::Rgb colour) {
    ImFont* font = family_face(fonts, family);
    float width = 0.0F;
    // Where a run without a glyph would put its baseline below its top.
    float baseline = 0.93F * size;
    if (font != nullptr && !text.empty()) {
        // One unwrapped line: the width is the whole run's advance.
        width = font->CalcTextSizeA(size, FLT_MAX, 0.0F, text.data(), text.data() + text.size()).x;
        baseline = font->Ascent * size / font->FontSize;
    }
    const RunShape shape = run_shape(text);
    MathBox box;
    box.items.emplace_back(TextItem{.font = font, .size = size, .colour = colour, .text = std::string(text),
                                    .position = {0.0F, -baseline}});
    box.width = width;
    box.ascent = shape.tall ? 0.74F * size : 0.54F * size;
    box.descent = shape.deep ? 0.22F * size : 0.02F * size;
    return box;
}

}  // namespace torvik::typeset
