#include "solving/formula.h"

#include <string>
#include <vector>

#include "py/borrow.h"
#include "py/error.h"
#include "py/objects.h"
#include "py/subscript.h"

namespace valmora::formula {

using namespace qor::py;

namespace {

// The value of a str key equal to `symbol`, found without making a str value for it. Only
// a str key can equal a str, so the scan agrees with the runtime's lookup.
const PyValue* find_symbol(const PyDict& dict, std::string_view symbol) {
    ReadBorrow borrow(dict.borrow);
    for (const auto& [key, value] : dict.pairs) {
        if (key.is(Kind::Str) && key.as_str() == symbol) return &value;
    }
    return nullptr;
}

}  // namespace

PyResult<PyValue> outputs(std::initializer_list<std::pair<std::string_view, PyResult<PyValue>>> entries) {
    std::vector<ValuePair> pairs;
    pairs.reserve(entries.size());
    for (const auto& [symbol, value] : entries) {
        if (!value) return std::unexpected(value.error());
        pairs.emplace_back(make_str(symbol), *value);
    }
    return make_dict(std::move(pairs));
}

PyResult<void> refuse_unless(bool holds, std::string_view message) {
    if (holds) return {};
    return value_error(std::string(message));
}

PyResult<PyValue> item(const PyValue& dict, std::string_view symbol) {
    if (dict.is(Kind::Dict)) {
        if (const PyValue* found = find_symbol(dict.as_dict(), symbol)) return *found;
    }
    // Absent, or not a dict: the subscript gives the runtime's own error.
    return get_item(dict, make_str(symbol));
}

PyValue get(const PyValue& dict, std::string_view symbol, const PyValue& fallback) {
    const PyValue* found = dict.is(Kind::Dict) ? find_symbol(dict.as_dict(), symbol) : nullptr;
    return found ? *found : fallback;
}

}  // namespace valmora::formula
