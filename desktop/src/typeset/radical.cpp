#include <algorithm>
#include <utility>

#include "typeset/math_layout.h"

// A square root: a five-point stroke that rises from a small hook, falls below the radicand
// and runs along its top, with an optional index tucked into the hook.

namespace torvik::typeset {

MathBox layout_radical(const MathContext& context, const qor::json::JsonValue& radicand,
                       const qor::json::JsonValue* index, const MathStyle& style) {
    const float s = style.size;
    MathBox body = layout_math_node(context, radicand, style);
    const float sign_width = 0.62F * s;
    const float rise = body.ascent + 0.16F * s;  // the top bar's height above the baseline
    const float depth = body.descent + 0.04F * s;  // the sign's lowest point below it

    MathBox box;
    float start = 0.0F;  // where the sign begins: after an index wider than its hook
    if (index != nullptr) {
        // The script size taken twice, with the same floor.
        MathBox index_box = layout_math_node(context, *index, script_style(script_style(style)));
        const float index_width = index_box.width;
        const float index_y = -(0.1F * s + 0.15F * rise + index_box.descent);
        place_box(box, std::move(index_box), 0.0F, index_y);
        start = std::max(index_width - 0.35F * sign_width, 0.0F);
    }

    const float stroke = std::max(0.06F * s, 1.0F);
    const float body_width = body.width;
    box.items.emplace_back(PolylineItem{.points = {{start, -0.3F * rise},
                                                   {start + 0.18F * sign_width, -0.4F * rise},
                                                   {start + 0.48F * sign_width, depth},
                                                   {start + sign_width, -rise},
                                                   {start + sign_width + body_width + 0.1F * s, -rise}},
                                        .width = stroke});
    place_box(box, std::move(body), start + sign_width + 0.05F * s, 0.0F);

    box.ascent = std::max(box.ascent, rise + stroke);
    box.descent = std::max(box.descent, depth);
    box.width = start + sign_width + body_width + 0.16F * s;
    return box;
}

}  // namespace torvik::typeset
