#pragma once

// The midpoint (arc) elasticity between two observed points, shared by the price, income and
// cross-price elasticities: once in floating point, the value reported, and once exactly on
// fractions of the same doubles, the value classified, so a classification never rests on
// the last bits of a rounded quotient.

#include <string_view>

#include "py/result.h"
#include "py/value.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

struct ArcElasticity {
    PyValue elasticity;  // float: (dQ / mean Q) / (dX / mean X)
    PyValue exact;       // Fraction: the same ratio on the exact values of the four doubles
};

// The two points (x1, q1) and (x2, q2), each value positive, checked in argument order under
// the names driver + "_1", quantity + "_1", driver + "_2", quantity + "_2"; then the two
// drivers must differ. Changes are the second point minus the first.
PyResult<ArcElasticity> arc_elasticity(const PyValue& x1, const PyValue& q1, const PyValue& x2, const PyValue& q2,
                                       std::string_view driver, std::string_view quantity);

}  // namespace valmora
