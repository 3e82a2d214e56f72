#pragma once

// How a relation's symbols are named to the user: by kind, unit and phrase.

#include <string>
#include <string_view>

#include "pack/model_pack.h"

namespace qor::relation {

// A kind name as words: every "_" shown as a space.
std::string kind_display(std::string_view kind);

// The unit of the pack's kind named by the symbol, as written ("1" included); empty when
// the pack has no such kind.
std::string symbol_unit(const pack::ModelPack& pack, const pack::RelationSymbol& symbol);

// The symbol's description, or its kind as words when it has none.
std::string symbol_phrase(const pack::RelationSymbol& symbol);

// "pv (money, 1), pmt (money/payment, 1), ...": each symbol with its kind, its role unless
// plain, and its unit, in the relation's order.
std::string symbol_list(const pack::Relation& relation, const pack::ModelPack& pack);

// The symbol of the relation with that exact name, or nullptr.
const pack::RelationSymbol* find_symbol(const pack::Relation& relation, std::string_view name) noexcept;

}  // namespace qor::relation
