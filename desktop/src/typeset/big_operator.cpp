#include "typeset/math_layout.h"

// Not built yet.

namespace torvik::typeset {

MathBox layout_big_operator(const MathContext&, std::string_view, const qor::json::JsonValue*, const qor::json::JsonValue*, const MathStyle&) { return {}; }

}  // namespace torvik::typeset
