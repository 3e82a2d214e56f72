#include "typeset/math_layout.h"

// Not built yet.

namespace torvik::typeset {

MathBox layout_radical(const MathContext&, const qor::json::JsonValue&, const qor::json::JsonValue*, const MathStyle&) { return {}; }

}  // namespace torvik::typeset
