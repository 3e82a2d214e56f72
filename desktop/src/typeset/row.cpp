#include "typeset/math_layout.h"

// Not built yet.

namespace torvik::typeset {

MathBox layout_row(const MathContext&, std::span<const qor::json::JsonValue>, const MathStyle&) { return {}; }

}  // namespace torvik::typeset
