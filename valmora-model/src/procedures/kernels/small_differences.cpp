#include "procedures/kernels/small_differences.h"

#include "solving/formula.h"

namespace valmora {

using namespace formula;

namespace {

// Where e ** x - 1 loses more than some 2e-13 of itself.
constexpr double cancelling_exponent = 1e-3;

}  // namespace

PyResult<PyValue> exp_less_one(const PyValue& x) {
    if (TRY(abs(x) < cancelling_exponent)) return expm1(x);
    return exp(x) - 1;
}

}  // namespace valmora
