#include "typeset/math_layout.h"

// Not built yet.

namespace torvik::typeset {

MathBox layout_fraction(const MathContext&, const qor::json::JsonValue&, const qor::json::JsonValue&, bool, const MathStyle&) { return {}; }

}  // namespace torvik::typeset
