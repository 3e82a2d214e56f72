#pragma once

#include <string_view>

#include "py/result.h"
#include "py/value.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

// The whole number of payment periods in a term of `years` with `per_year` payments a
// year, as an int. The term may be at most 1000 years, and years x per_year must lie
// within 1e-9 (relative, absolute below 1) of a whole number that is at least 1; that
// number, rounded half to even, is the count. Refusals are Value errors whose messages
// begin with `name`.
PyResult<PyValue> payment_periods(const PyValue& years, const PyValue& per_year, std::string_view name);

// A count of payments or compounding periods, as the int the formulas raise powers to: a
// whole number from 1 to 100000, enough for daily payments over centuries and few enough
// that no power runs away.
PyResult<PyValue> require_period_count(std::string_view name, const PyValue& x);

}  // namespace valmora
