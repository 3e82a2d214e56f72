#include "typeset/math_layout.h"

// Not built yet.

namespace torvik::typeset {

MathBox layout_accent(const MathContext&, std::string_view, const qor::json::JsonValue&, const MathStyle&) { return {}; }

}  // namespace torvik::typeset
