/*
 * Builds the wording that shows a relation's symbols to the user, from the symbol records and the
 * pack's kind table. symbol_list joins, for each symbol, its name, its kind as words, its role and
 * its unit.
 */
#include "relation/symbol_texts.h"

#include <algorithm>

#include "text/join.h"

namespace qor::relation {

std::string kind_display(std::string_view kind) {
    std::string shown(kind);
    std::ranges::replace(shown, '_', ' ');
    return shown;
}

std::string symbol_unit(const pack::ModelPack& pack, const pack::RelationSymbol& symbol) {
    const auto kind = pack.kinds.find(symbol.kind);
    return kind == pack.kinds.end() ? std::string() : kind->second.unit;
}

std::string symbol_phrase(const pack::RelationSymbol& symbol) {
    return symbol.desc.empty() ? kind_display(symbol.kind) : symbol.desc;
}

std::string symbol_list(const pack::Relation& relation, const pack::ModelPack& pack) {
    return text::join(relation.symbols, ", ", [&pack](const pack::RelationSymbol& symbol) {
        // The role "plain" is left out; any other role is appended as "/role".
        const std::string role = symbol.role == "plain" ? std::string() : "/" + symbol.role;
        return symbol.name + " (" + kind_display(symbol.kind) + role + ", " + symbol_unit(pack, symbol) + ")";
    });
}

const pack::RelationSymbol* find_symbol(const pack::Relation& relation, std::string_view name) noexcept {
    const auto found = std::ranges::find(relation.symbols, name, &pack::RelationSymbol::name);
    // The pointer refers into relation.symbols and stays valid only while that vector is
    // unchanged.
    return found == relation.symbols.end() ? nullptr : &*found;
}

}  // namespace qor::relation
