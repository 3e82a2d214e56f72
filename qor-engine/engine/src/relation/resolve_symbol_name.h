#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "pack/model_pack.h"

namespace qor::relation {

// Which symbol of a relation a caller's text designates, trying in turn: the exact name;
// "kind/role" compared byte for byte (and nothing else when the text has a slash); the
// kind; a label of the pack (its kind and role, else its kind alone); the description.
// The text is trimmed, lower-cased and read with "_" as a space for all but the first two.
// A rule that matches several symbols designates none. The view points into `symbols`.
std::optional<std::string_view> resolve_symbol_name(const std::vector<pack::RelationSymbol>& symbols,
                                                    const pack::ModelPack& pack, std::string_view text);

}  // namespace qor::relation
