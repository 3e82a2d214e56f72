#include "procedures/payment_periods.h"

#include <string>

#include "py/arithmetic.h"
#include "py/builtins.h"
#include "py/relational.h"
#include "py/text_forms.h"

namespace valmora {

namespace {

constexpr std::int64_t longest_term_years = 1000;
constexpr double whole_count_tolerance = 1e-9;
constexpr std::string_view term_too_long = " must be at most 1000";
constexpr std::string_view not_whole_periods =
    " times the number of payments per year must be a whole number of periods (at least 1)";

qor::py::Failure refuse(const PyValue& name, std::string_view phrase) {
    return qor::py::value_error(qor::py::value_str(name) + std::string(phrase));
}

}  // namespace

PyResult<PyValue> payment_periods(const PyValue& years, const PyValue& per_year, const PyValue& name) {
    if (!TRY(qor::py::op_le(years, PyValue::integer(longest_term_years)))) return refuse(name, term_too_long);
    const PyValue total = TRY(qor::py::op_mul(years, per_year));
    const PyValue nearest = TRY(qor::py::builtin_round(total));
    const PyValue distance = TRY(qor::py::builtin_abs(TRY(qor::py::op_sub(total, nearest))));
    // The tolerance is relative to the count, but never tighter than 1e-9 absolute, so a
    // term that is a whole number of periods up to the rounding of its decimal text passes.
    const PyValue sizes[] = {PyValue::floating(1.0), TRY(qor::py::builtin_abs(total))};
    const PyValue tolerance = TRY(qor::py::op_mul(PyValue::floating(whole_count_tolerance), TRY(qor::py::builtin_min_max(sizes, true))));
    // The at-least-one test runs only for a whole count; both failures read the same.
    const bool whole = TRY(qor::py::op_le(distance, tolerance)) && TRY(qor::py::op_le(PyValue::integer(1), nearest));
    if (!whole) return refuse(name, not_whole_periods);
    return qor::py::builtin_int(nearest);
}

}  // namespace valmora
