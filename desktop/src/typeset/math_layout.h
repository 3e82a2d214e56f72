#pragma once

// The equation layout engine: a layout tree (a JSON array whose first item is a one-letter
// tag) typeset into a MathBox. Glyph widths and baselines come from the toolkit's fonts;
// every other measure is a fixed ratio of the current size, so that extents do not depend on
// the font.

#include <optional>
#include <span>
#include <string_view>

#include "app/palette.h"
#include "json/json.h"
#include "typeset/math_box.h"

struct ImFont;
struct ImGuiContext;

namespace torvik::typeset {

struct MathStyle {
    float size = 0.0F;
    float base_size = 0.0F;  // the whole formula's size: the floor of script sizes
    bool display = false;
};

// The faces the engine draws with, each baked once and drawn at any size.
struct MathFonts {
    ImFont* math = nullptr;
    ImFont* math_italic = nullptr;
    ImFont* math_bold = nullptr;
    ImFont* prose = nullptr;  // the proportional family
};

// The fonts of a GUI context after `install_fonts`.
MathFonts math_fonts(ImGuiContext& gui);

struct MathContext {
    MathFonts fonts;
    app::Rgb math_colour;
    app::Rgb prose_colour;
};

enum class Family { math, math_italic, math_bold, prose };

// Size max(0.71 s, 0.5 B), the same base size, display off.
MathStyle script_style(const MathStyle& style) noexcept;

MathBox layout_math_node(const MathContext& context, const qor::json::JsonValue& node, const MathStyle& style);
MathBox layout_text_run(const MathFonts& fonts, std::string_view text, Family family, float size, app::Rgb colour);
MathBox layout_row(const MathContext& context, std::span<const qor::json::JsonValue> nodes, const MathStyle& style);
MathBox layout_fraction(const MathContext& context, const qor::json::JsonValue& numerator,
                        const qor::json::JsonValue& denominator, bool bar, const MathStyle& style);
MathBox layout_radical(const MathContext& context, const qor::json::JsonValue& radicand,
                       const qor::json::JsonValue* index, const MathStyle& style);
MathBox layout_scripts(const MathContext& context, const qor::json::JsonValue& base,
                       const qor::json::JsonValue* subscript, const qor::json::JsonValue* superscript,
                       const MathStyle& style);
MathBox layout_big_operator(const MathContext& context, std::string_view op, const qor::json::JsonValue* lower,
                            const qor::json::JsonValue* upper, const MathStyle& style);
MathBox layout_accent(const MathContext& context, std::string_view kind, const qor::json::JsonValue& body,
                      const MathStyle& style);
MathBox layout_delimited(const MathFonts& fonts, app::Rgb colour, std::string_view open, std::string_view close,
                         MathBox body, float size);
MathBox draw_fence(const MathFonts& fonts, app::Rgb colour, std::string_view fence, float top, float bottom, float size);
std::vector<Point> paren_points(float top, float bottom, float width, bool right);
MathBox layout_matrix(const MathContext& context, const qor::json::JsonValue& rows, std::string_view open,
                      std::string_view close, std::string_view alignment, const MathStyle& style);

// The node ["g", [nodes...]].
qor::json::JsonValue group_node(std::vector<qor::json::JsonValue> nodes);

}  // namespace torvik::typeset
