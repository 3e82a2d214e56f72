#pragma once

// The midpoint (arc) elasticity between two observed points, shared by the price, income and
// cross-price elasticities: once in floating point, the value reported, and once exactly on
// the fractions of the same doubles, the value classified, so a classification never rests
// on the last bits of a rounded quotient.

#include <string_view>

#include "py/result.h"
#include "py/value.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

// What the classifications read of the exact elasticity X. The strict comparisons tick the
// work count as the runtime's comparison of a fraction with an integer does; the equality
// tests, like the runtime's, do not.
class ExactElasticity {
public:
    ExactElasticity(int sign, int size_against_one) : sign_(sign), size_against_one_(size_against_one) {}

    bool is_zero() const { return sign_ == 0; }                    // X == 0
    bool size_is_one() const { return size_against_one_ == 0; }    // abs(X) == 1
    PyResult<bool> size_above_one() const;                         // 1 < abs(X)
    PyResult<bool> below_zero() const;                             // X < 0
    PyResult<bool> above_zero() const;                             // 0 < X
    PyResult<bool> above_one() const;                              // 1 < X

private:
    int sign_;
    int size_against_one_;  // abs(X) against 1: negative, zero or positive
};

struct ArcElasticity {
    PyValue elasticity;     // float: (dQ / mean Q) / (dX / mean X)
    ExactElasticity exact;  // the same ratio on the exact values of the four doubles
};

// The two points (x1, q1) and (x2, q2), each value positive, checked in argument order under
// the names driver + "_1", quantity + "_1", driver + "_2", quantity + "_2"; then the two
// drivers must differ. Changes are the second point minus the first.
PyResult<ArcElasticity> arc_elasticity(const PyValue& x1, const PyValue& q1, const PyValue& x2, const PyValue& q2,
                                       std::string_view driver, std::string_view quantity);

}  // namespace valmora
