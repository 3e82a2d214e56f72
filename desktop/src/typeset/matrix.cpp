#include "typeset/math_layout.h"

// Not built yet.

namespace torvik::typeset {

MathBox layout_matrix(const MathContext&, const qor::json::JsonValue&, std::string_view, std::string_view, std::string_view, const MathStyle&) { return {}; }

}  // namespace torvik::typeset
