#include "procedures/kernels/near_zero.h"

#include <utility>

#include "solving/formula.h"

namespace valmora {

using namespace formula;

PyResult<bool> is_near_zero(const PyValue& x) { return abs(x) < near_zero; }

PyResult<std::optional<PyValue>> small_exponent(const PyValue& rate, const PyValue& periods) {
    if (!TRY(-1 < rate)) return std::optional<PyValue>{};
    PyValue x = TRY(periods * log1p(rate));
    if (TRY(isnan(x))) return std::optional<PyValue>{};
    if (TRY(is_near_zero(x)) || TRY(is_near_zero(rate))) return std::optional{std::move(x)};
    return std::optional<PyValue>{};
}

PyResult<PyValue> compound_factor(const PyValue& rate, const PyValue& periods) {
    if (const auto x = TRY(small_exponent(rate, periods))) return exp(*x);
    return pow(1 + rate, periods);
}

}  // namespace valmora
