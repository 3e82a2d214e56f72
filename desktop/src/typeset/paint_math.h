#pragma once

// Painting a typeset formula, and checking that a tree can be typeset at all.

#include <string>
#include <variant>

#include "app/palette.h"
#include "json/json.h"
#include "typeset/math_box.h"
#include "typeset/math_layout.h"

struct ImDrawList;

namespace torvik::typeset {

// One shape per item, in order, moved by `origin` (the box's baseline start); shapes other
// than text take `colour`. Each text is noted in the frame's text log.
void paint_math_items(ImDrawList& painter, Point origin, const std::vector<MathItem>& items, app::Rgb colour);

struct BoxExtent {
    float width = 0.0F;
    float ascent = 0.0F;
    float descent = 0.0F;
};

// The tree's extent typeset in display style at `size`, or why it cannot be typeset.
std::variant<BoxExtent, std::string> typeset_check(const MathFonts& fonts, const qor::json::JsonValue& tree, float size);

}  // namespace torvik::typeset
