#include "procedures/kernels/binomial_tree.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "procedures/kernels/float_steps.h"
#include "procedures/kernels/option_pricing.h"
#include "procedures/kernels/wide_double.h"
#include "py/convert.h"
#include "py/function.h"
#include "py/subscript.h"
#include "py/work_limit.h"
#include "solving/formula.h"
#include "solving/range_limits.h"

namespace valmora {

namespace {

using namespace formula;
using qor::py::value_to_float;

// A difference of the two values after the first step below 2^-10 of the larger has lost ten
// bits of the values' own rounding, which a delta then carries to some 1e-13 and beyond.
constexpr double cancelling_share = 0x1p-10;

// S u^ups d^downs, the price after `ups` moves up and `downs` down. Where the move is small,
// u and d carry their rounding into every power, up to (ups + downs) x 1.1e-16 of the price,
// which the payoff's S - K next to the money magnifies; S e^((ups - downs) move) keeps it to
// the last bit.
PyResult<PyValue> price_at_expiry(const BinomialTree& tree, std::int64_t ups, std::int64_t downs) {
    if (tree.spreads.small_move) return tree.spot * exp(tree.move * whole(ups - downs));
    return (tree.spot * pow(tree.up, whole(ups))) * pow(tree.down, whole(downs));
}

// S u - S d, the spread of the prices after the first step, from the spread of the factors
// where that is taken from expm1.
PyResult<PyValue> spread_of_prices(const BinomialTree& tree) {
    if (tree.spreads.small_move) return tree.spot * tree.spreads.up_over_down;
    return (tree.spot * tree.up) - (tree.spot * tree.down);
}

// ---- the roll-back on doubles ------------------------------------------------------------

// The tree's value at the root and, one level on, its two values after the first step; and
// whether any payoff at expiry is above zero.
struct PlainTree {
    double price;
    double up_value;
    double down_value;
    bool any_payoff;
};

// The payoffs at expiry, rolled back to the root: each level back weighs the node above by p,
// the node below by 1 - p, and discounts one step. Nothing where a price at expiry or the
// price at the root passes the largest double.
PyResult<std::optional<PlainTree>> plain_roll_back(const BinomialTree& tree) {
    const PyValue payoff = tree.call ? call_payoff(tree.strike) : put_payoff(tree.strike);
    const std::int64_t steps = tree.steps;
    // The level at expiry, from the lowest price (all moves down) to the highest. Node values
    // are floats, kept as their doubles from step to step.
    std::vector<double> level;
    level.reserve(static_cast<std::size_t>(steps) + 1);
    bool any_payoff = false;
    for (std::int64_t j = 0; j <= steps; ++j) {
        PyResult<PyValue> step = price_at_expiry(tree, j, steps - j);
        if (overflowed(step)) return std::nullopt;
        const PyValue price = TRY(std::move(step));
        if (!TRY(isfinite(price))) return std::nullopt;
        level.push_back(TRY(value_to_float(TRY(qor::py::call_value(payoff, price)))));
        any_payoff = any_payoff || level.back() > 0.0;
    }
    // Back to the root, one level shorter each step; a node is only read by itself and the
    // node below it, so each level overwrites the one before in place.
    const double p_up = tree.probability_up.as_float();
    const double p_down = TRY(1 - tree.probability_up).as_float();
    const double discount_factor = tree.discount.as_float();
    double down_value = 0.0;
    double up_value = 0.0;
    for (std::int64_t i = steps; i >= 1; --i) {
        if (i == 1) {
            down_value = level[0];
            up_value = level[1];
        }
        for (std::int64_t j = 0; j < i; ++j) {
            const double rise = TRY(float_steps::multiply(p_up, level[j + 1]));
            const double fall = TRY(float_steps::multiply(p_down, level[j]));
            level[j] = TRY(float_steps::multiply(discount_factor, TRY(float_steps::add(rise, fall))));
        }
    }
    if (!std::isfinite(level[0])) return std::nullopt;
    return PlainTree{level[0], up_value, down_value, any_payoff};
}

// Whether the spot and the strike are ordinary doubles: a subnormal one has lost digits every
// price on the tree would need, so the plain roll-back is not tried at all.
bool inputs_are_normal(const BinomialTree& tree) { return !below_normal(tree.spot) && !below_normal(tree.strike); }

// Whether the plain price kept its digits: it is far enough above the smallest double that the
// values which fell below it on the way, each losing at most half the smallest subnormal,
// lifted at most by the discounts of a negative rate, take nothing from it. A price of zero
// with no payoff above zero is exact.
bool plain_price_holds(const BinomialTree& tree, const PlainTree& plain) {
    if (plain.price == 0.0 && !plain.any_payoff) return true;
    const double lift_bits = std::max(0.0, tree.lift) / std::numbers::ln2;
    return std::fabs(plain.price) >= std::ldexp(1.0, static_cast<int>(std::min(-1000.0 + lift_bits, 2000.0)));
}

// Whether up - down keeps its digits: both values zero or ordinary, their difference zero or
// ordinary and not below 2^-10 of the larger.
bool plain_difference_holds(double up, double down) {
    if (!normal_or_zero(up) || !normal_or_zero(down)) return false;
    const double difference = up - down;
    if (difference == 0.0) return up == 0.0 && down == 0.0;
    const double larger = std::max(std::fabs(up), std::fabs(down));
    return !below_normal(difference) && std::fabs(difference) >= cancelling_share * larger;
}

// ---- the roll-back on wide doubles -------------------------------------------------------

// x^k, k >= 0: pow's own double where that is an ordinary one; else the product of powers
// that are, each as close as pow gives it, so that the result carries one rounding a factor.
WideDouble wide_power(double x, std::int64_t k) {
    const double plain = std::pow(x, static_cast<double>(k));
    if (std::isfinite(plain) && !below_normal(plain)) return WideDouble::of(plain);
    // x^piece stays within 2^+-1000.
    const double bits_per_power = std::fabs(std::log2(std::fabs(x)));
    const auto piece = std::max<std::int64_t>(1, static_cast<std::int64_t>(1000.0 / bits_per_power));
    const WideDouble whole_piece = WideDouble::of(std::pow(x, static_cast<double>(piece)));
    WideDouble product = WideDouble::of(std::pow(x, static_cast<double>(k % piece)));
    for (std::int64_t pieces = k / piece; pieces > 0; --pieces) product = product * whole_piece;
    return product;
}

WideDouble wide_of_float(const PyValue& x) { return WideDouble::of(x.as_float()); }

// S u^ups d^downs on wide doubles, in the plain price's steps.
WideDouble wide_price_at_expiry(const BinomialTree& tree, std::int64_t ups, std::int64_t downs) {
    const WideDouble spot = wide_of_float(tree.spot);
    if (tree.spreads.small_move) {
        return spot * wide_exp(tree.move.as_float() * static_cast<double>(ups - downs));
    }
    return (spot * wide_power(tree.up.as_float(), ups)) * wide_power(tree.down.as_float(), downs);
}

// max(S - K, 0.0) or max(K - S, 0.0), a difference of zero kept as it is.
WideDouble wide_payoff(const BinomialTree& tree, const WideDouble& price) {
    const WideDouble strike = wide_of_float(tree.strike);
    const WideDouble gain = tree.call ? price - strike : strike - price;
    return gain.negative() ? WideDouble{} : gain;
}

struct WideWeights {
    WideDouble up;
    WideDouble down;
    WideDouble discount;
};

WideWeights wide_weights(const BinomialTree& tree) {
    return {wide_of_float(tree.probability_up), WideDouble::of(1.0 - tree.probability_up.as_float()),
            wide_of_float(tree.discount)};
}

// One level back, in place, over the first `nodes` entries: each entry becomes the discounted
// weighing of itself and the entry above it. Values and differences of neighbouring values
// roll back alike, the step being linear.
PyResult<void> roll_back_level(std::vector<WideDouble>& level, std::int64_t nodes, const WideWeights& weights) {
    for (std::int64_t j = 0; j < nodes; ++j) {
        // A node's four steps, counted as the plain roll-back counts its float steps.
        for (int step = 0; step < 4; ++step) TRY(qor::py::work_tick());
        const auto at = static_cast<std::size_t>(j);
        level[at] = weights.discount * (weights.up * level[at + 1] + weights.down * level[at]);
    }
    return {};
}

struct WideTree {
    WideDouble price;
    WideDouble up_value;
    WideDouble down_value;
};

PyResult<WideTree> wide_roll_back(const BinomialTree& tree) {
    const std::int64_t steps = tree.steps;
    std::vector<WideDouble> level;
    level.reserve(static_cast<std::size_t>(steps) + 1);
    for (std::int64_t j = 0; j <= steps; ++j) {
        level.push_back(wide_payoff(tree, wide_price_at_expiry(tree, j, steps - j)));
    }
    const WideWeights weights = wide_weights(tree);
    WideTree values;
    for (std::int64_t i = steps; i >= 1; --i) {
        if (i == 1) {
            values.down_value = level[0];
            values.up_value = level[1];
        }
        TRY(roll_back_level(level, i, weights));
    }
    values.price = level[0];
    return values;
}

// V_up - V_down after the first step, without their cancellation: the differences of
// neighbouring payoffs at expiry, rolled back like the values. Where both neighbours pay, a
// difference is that of their prices, S_j (u/d - 1), whatever the strike; every difference
// has the payoff's one sign, so no step of the roll-back cancels.
PyResult<WideDouble> first_step_difference(const BinomialTree& tree) {
    const std::int64_t steps = tree.steps;
    const WideDouble strike = wide_of_float(tree.strike);
    const WideDouble spacing = wide_of_float(tree.spreads.up_over_down) / wide_of_float(tree.down);
    std::vector<WideDouble> differences;
    differences.reserve(static_cast<std::size_t>(steps));
    WideDouble lower_price = wide_price_at_expiry(tree, 0, steps);
    for (std::int64_t j = 0; j < steps; ++j) {
        const WideDouble upper_price = wide_price_at_expiry(tree, j + 1, steps - j - 1);
        const bool both_pay = tree.call ? strike < lower_price : upper_price < strike;
        if (both_pay) {
            const WideDouble rise = lower_price * spacing;
            differences.push_back(tree.call ? rise : -rise);
        } else {
            differences.push_back(wide_payoff(tree, upper_price) - wide_payoff(tree, lower_price));
        }
        lower_price = upper_price;
    }
    const WideWeights weights = wide_weights(tree);
    for (std::int64_t i = steps - 1; i >= 1; --i) TRY(roll_back_level(differences, i, weights));
    return differences[0];
}

WideDouble wide_spread_of_prices(const BinomialTree& tree) {
    const WideDouble spot = wide_of_float(tree.spot);
    if (tree.spreads.small_move) return spot * wide_of_float(tree.spreads.up_over_down);
    return spot * wide_of_float(tree.up) - spot * wide_of_float(tree.down);
}

bool wide_difference_holds(const WideDouble& up, const WideDouble& down) {
    const WideDouble larger = magnitude(up) < magnitude(down) ? magnitude(down) : magnitude(up);
    return !(magnitude(up - down) < WideDouble::of(cancelling_share) * larger);
}

PyResult<PyValue> delta_from_differences(const BinomialTree& tree) {
    return float_of(TRY(first_step_difference(tree)) / wide_spread_of_prices(tree));
}

}  // namespace

PyResult<TreeValue> value_on_tree(const BinomialTree& tree) {
    const std::optional<PlainTree> plain =
        inputs_are_normal(tree) ? TRY(plain_roll_back(tree)) : std::optional<PlainTree>{};
    if (plain && plain_price_holds(tree, *plain)) {
        const PyValue spread = TRY(spread_of_prices(tree));
        const bool spread_holds = !below_normal(spread) && TRY(isfinite(spread));
        if (spread_holds && plain_difference_holds(plain->up_value, plain->down_value)) {
            return TreeValue{real(plain->price), TRY((real(plain->up_value) - real(plain->down_value)) / spread)};
        }
        return TreeValue{real(plain->price), TRY(delta_from_differences(tree))};
    }
    const WideTree wide = TRY(wide_roll_back(tree));
    const PyValue price = float_of(wide.price);
    if (!wide_difference_holds(wide.up_value, wide.down_value)) return TreeValue{price, TRY(delta_from_differences(tree))};
    return TreeValue{price, float_of((wide.up_value - wide.down_value) / wide_spread_of_prices(tree))};
}

}  // namespace valmora
