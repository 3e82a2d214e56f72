/*
 * Returns the caller's own list when it already is a list of at least n finite floats, so nothing
 * is copied; any other input goes to needs_at_least, which builds the new list or gives the
 * message.
 */
#include "procedures/kernels/float_lists.h"

#include <algorithm>
#include <cmath>

#include "py/objects.h"
#include "solving/validators.h"

namespace valmora {

qor::py::PyResult<qor::py::PyValue> floats_at_least(std::string_view name, const qor::py::PyValue& xs, std::int64_t n) {
    using qor::py::Kind;
    using qor::py::PyValue;
    if (xs.is(Kind::List)) {
        const std::vector<PyValue>& items = xs.as_list().items;
        // A tuple, or a list holding an int, NaN or infinity, skips the shortcut, because only a
        // list of finite floats matches, item for item, what the validator would return.
        const bool finite_floats =
            std::ranges::all_of(items, [](const PyValue& x) { return x.is(Kind::Float) && std::isfinite(x.as_float()); });
        if (finite_floats && static_cast<std::int64_t>(items.size()) >= n) return xs;
    }
    // Anything else is converted or refused by the validator itself.
    return needs_at_least(name, xs, n);
}

}  // namespace valmora
