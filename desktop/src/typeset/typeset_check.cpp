/*
 * Decides whether a math tree can be typeset. The tree must first pass the tree checker, then a
 * trial display-style layout must give a finite box of positive width, whose extent is returned.
 * Otherwise the reason comes back as text.
 */
#include <cmath>
#include <string>

#include "math/check_math_tree.h"
#include "typeset/paint_math.h"
#include "typeset/shortest_text.h"

namespace torvik::typeset {


std::variant<BoxExtent, std::string> typeset_check(const MathFonts& fonts, const qor::json::JsonValue& tree, float size) {
    if (std::optional<std::string> message = math::check_math_tree(tree)) return *std::move(message);
    constexpr app::Rgb white{255, 255, 255};
    const MathContext context{fonts, white, white};
    const MathBox box = layout_math_node(context, tree, MathStyle{size, size, true});
    const bool usable = std::isfinite(box.width) && std::isfinite(box.ascent) && std::isfinite(box.descent) &&
                        box.width > 0.0F;
    if (!usable) {
        // For example, a layout of width 0, ascent 10.8 and descent 0.4 gives "empty or not
        // finite: 0 x 10.8+0.4".
        return "empty or not finite: " + shortest_text(box.width) + " x " + shortest_text(box.ascent) + "+" +
               shortest_text(box.descent);
    }
    return BoxExtent{box.width, box.ascent, box.descent};
}

}  // namespace torvik::typeset
