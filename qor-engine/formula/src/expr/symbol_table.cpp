/*
 * Binds a name, overwriting any earlier value, and copies a whole table by value.
 */
#include "expr/symbol_table.h"

#include <utility>

namespace qor::expr {

void map_insert_number(SymbolTable& map, std::string key, double value) {
    map.insert_or_assign(std::move(key), value);
}

SymbolTable clone_number_map(const SymbolTable& map) { return map; }

}  // namespace qor::expr
