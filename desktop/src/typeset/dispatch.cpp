#include "typeset/math_layout.h"

// Not built yet.

namespace torvik::typeset {

MathStyle script_style(const MathStyle& style) noexcept { return style; }

MathBox layout_math_node(const MathContext&, const qor::json::JsonValue&, const MathStyle&) { return {}; }

qor::json::JsonValue group_node(std::vector<qor::json::JsonValue>) { return {}; }

}  // namespace torvik::typeset
