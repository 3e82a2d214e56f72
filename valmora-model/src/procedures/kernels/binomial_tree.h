#pragma once

// A European option's value on a Cox-Ross-Rubinstein tree: the payoffs at expiry rolled back
// level by level to the root, and the delta of the first step. The roll-back takes its
// steps on doubles, the runtime's float steps, so the kinds and the order of the steps decide
// the bits of the results.

#include <cstdint>

#include "py/result.h"
#include "py/value.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

// u - d and e^((r - q) dt) - d, the spreads a step of the tree divides and weighs by, and
// whether the move sigma sqrt(dt) is so small that they come from expm1 of each exponent.
struct TreeSpreads {
    PyValue up_over_down;
    PyValue growth_over_down;
    bool small_move;
};

// Everything the roll-back reads: the option, a step's factors u = e^move and d = 1/u, the
// risk-neutral probability p of the move up and the discount of one step.
struct BinomialTree {
    PyValue spot;
    PyValue strike;
    bool call;
    PyValue up;
    PyValue down;
    PyValue move;
    TreeSpreads spreads;
    std::int64_t steps;
    PyValue probability_up;
    PyValue discount;
    // -rate * time: how far, in e-folds, the discounts of a negative rate can lift a value.
    double lift;
};

struct TreeValue {
    PyValue price;  // a price past the largest double is infinite
    PyValue delta;
};

// The price at the root and the delta (V_up - V_down) / (S u - S d). The plain roll-back on
// doubles serves wherever it stays among the ordinary doubles. Where a price on the tree
// passes the largest double, where the spot or the strike, or a price that the answer
// needs, lies below the smallest normal one, the tree is rolled back on wide doubles, which
// keep every value's digits; where the two values after the first step are so close that
// their difference has lost its digits, the delta comes from the differences of
// neighbouring values, which the roll-back carries like the values themselves and which
// never cancel.
PyResult<TreeValue> value_on_tree(const BinomialTree& tree);

}  // namespace valmora
