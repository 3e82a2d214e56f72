#include "typeset/math_layout.h"

// Not built yet.

namespace torvik::typeset {

MathBox layout_delimited(const MathFonts&, app::Rgb, std::string_view, std::string_view, MathBox, float) { return {}; }

MathBox draw_fence(const MathFonts&, app::Rgb, std::string_view, float, float, float) { return {}; }

std::vector<Point> paren_points(float, float, float, bool) { return {}; }

}  // namespace torvik::typeset
