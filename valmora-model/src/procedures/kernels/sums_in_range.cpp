/*
 * Both functions try the plain sum first and fall back on halves only where that sum is not
 * finite.
 */
#include "procedures/kernels/sums_in_range.h"

#include "solving/formula.h"

namespace valmora {

using namespace formula;

PyResult<PyValue> share_of_sum(const PyValue& a, const PyValue& b) {
    const PyValue sum = TRY(a + b);
    if (TRY(isfinite(sum))) return a / sum;
    const PyValue half_a = TRY(a / 2);
    return half_a / (half_a + b / 2);
}

PyResult<PyValue> midpoint(const PyValue& a, const PyValue& b) {
    const PyValue sum = TRY(a + b);
    if (TRY(isfinite(sum))) return sum / 2;
    // Each half of a finite double is at most half the largest, so this sum stays finite.
    return a / 2 + b / 2;
}

}  // namespace valmora
