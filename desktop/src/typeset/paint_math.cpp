#include "typeset/paint_math.h"

// Not built yet.

namespace torvik::typeset {

void paint_math_items(ImDrawList&, Point, const std::vector<MathItem>&, app::Rgb) {}

std::variant<BoxExtent, std::string> typeset_check(const MathFonts&, const qor::json::JsonValue&, float) { return std::string("not built"); }

}  // namespace torvik::typeset
