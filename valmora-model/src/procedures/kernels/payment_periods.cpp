#include "procedures/kernels/payment_periods.h"

#include <string>

#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

using namespace formula;

namespace {

constexpr std::int64_t most_periods = 100000;
constexpr std::int64_t longest_term_years = 1000;
constexpr double whole_count_tolerance = 1e-9;
constexpr std::string_view term_too_long = " must be at most 1000";
constexpr std::string_view not_whole_periods =
    " times the number of payments per year must be a whole number of periods (at least 1)";

qor::py::Failure refuse(std::string_view name, std::string_view phrase) {
    return qor::py::value_error(std::string(name) + std::string(phrase));
}

}  // namespace

PyResult<PyValue> require_period_count(std::string_view name, const PyValue& x) {
    return require_whole_number(name, x, whole(1), whole(most_periods));
}

PyResult<PyValue> payment_periods(const PyValue& years, const PyValue& per_year, std::string_view name) {
    if (!TRY(years <= longest_term_years)) return refuse(name, term_too_long);
    const PyValue total = TRY(years * per_year);
    const PyValue nearest = TRY(round(total));
    const PyValue distance = TRY(abs(total - nearest));
    // The tolerance is relative to the count, but never tighter than 1e-9 absolute, so a
    // term that is a whole number of periods up to the rounding of its decimal text passes.
    const PyValue tolerance = TRY(whole_count_tolerance * max_of(1.0, abs(total)));
    // The at-least-one test runs only for a whole count; both failures read the same.
    const bool whole_count = TRY(distance <= tolerance) && TRY(1 <= nearest);
    if (!whole_count) return refuse(name, not_whole_periods);
    return to_int(nearest);
}

}  // namespace valmora
