#pragma once

#include <string>
#include <unordered_map>

namespace qor::expr {

// The values of a formula's symbols, by exact name.
using SymbolTable = std::unordered_map<std::string, double>;

// Binds `key` to `value`, replacing a value it may have.
void map_insert_number(SymbolTable& map, std::string key, double value);

// An independent copy: binding names in it leaves `map` untouched.
SymbolTable clone_number_map(const SymbolTable& map);

}  // namespace qor::expr
