#pragma once

#include <string>
#include <vector>

#include "pack/model_pack.h"
#include "relation/relation_failure.h"

namespace qor::relation {

using SymbolTexts = pack::TextMap<std::string>;

// The sentence that tells the user why a relation has no single admissible value, naming
// the symbol by its phrase and quoting `texts` (each given value as the user wrote it).
// Empty when the failure's name is not a symbol of the relation (or a list it needs is
// empty).
std::string diagnose_result(const RelationFailure& failure, const std::vector<pack::RelationSymbol>& symbols,
                            const pack::ModelPack& pack, const SymbolTexts& texts);

}  // namespace qor::relation
