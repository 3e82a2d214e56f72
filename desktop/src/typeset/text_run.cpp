#include "typeset/math_layout.h"

// Not built yet.

namespace torvik::typeset {

MathFonts math_fonts(ImGuiContext&) { return {}; }

MathBox layout_text_run(const MathFonts&, std::string_view, Family, float, app::Rgb) { return {}; }

}  // namespace torvik::typeset
