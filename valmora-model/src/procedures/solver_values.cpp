/*
 * Builds solver outputs as a dict in the order given, tests finiteness through the math module's
 * isfinite, and turns a failed condition into a Value error.
 */
#include "procedures/solver_values.h"

#include <string>
#include <vector>

#include "py/error.h"
#include "py/objects.h"
#include "pymath/math_module.h"

namespace valmora {

using namespace qor::py;

PyValue dict_of(std::initializer_list<std::pair<std::string_view, PyValue>> entries) {
    std::vector<ValuePair> pairs;
    pairs.reserve(entries.size());
    for (const auto& [symbol, value] : entries) pairs.emplace_back(make_str(symbol), value);
    return make_dict(std::move(pairs));
}

PyResult<bool> is_finite_number(const PyValue& x) {
    // Non-real values answer false here, so isfinite is only asked of real numbers.
    if (!x.is_real_number()) return false;
    return TRY(math_call("isfinite", x)).as_bool();
}

PyResult<void> refuse_unless(bool holds, std::string_view message) {
    if (holds) return {};
    return value_error(std::string(message));
}

}  // namespace valmora
