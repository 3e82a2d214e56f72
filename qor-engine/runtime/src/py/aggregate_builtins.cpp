/*
 * Implements the aggregate builtins on top of value_iterate, op_add and op_lt, so each value's own
 * arithmetic and ordering rules apply. Most of them first turn the whole iterable into a vector. A
 * list or tuple being summed is read in place instead, and two arguments to min or max are
 * compared directly. Sums keep integer work exact and switch to a compensated double sum once only
 * numbers remain.
 */
#include <algorithm>
#include <cmath>

#include "py/arithmetic.h"
#include "py/builtins.h"
#include "py/convert.h"
#include "py/iterate.h"
#include "py/objects.h"
#include "py/relational.h"
#include "py/sort.h"

namespace qor::py {

namespace {

bool is_summable_number(const PyValue& v) { return v.is_real_number() || v.is(Kind::Mpf); }

// Neumaier's compensated sum: the rounding error of each addition is kept apart and added
// back once, so ten 0.1s sum to exactly 1.0.
PyResult<PyValue> compensated_sum(const PyValue& start, std::span<const PyValue> items) {
    double sum = TRY(value_to_float(start));
    double compensation = 0.0;
    for (const PyValue& item : items) {
        const double x = TRY(value_to_float(item));
        const double total = sum + x;
        // The smaller addend loses its low bits in `total`, and subtracting from the larger
        // operand recovers them exactly. With sum = 1e16 and x = 1, total rounds to 1e16 and the
        // compensation gains 1.
        compensation += std::fabs(sum) >= std::fabs(x) ? (sum - total) + x : (x - total) + sum;
        sum = total;
    }
    // When the sum overflows, the compensation can become an infinity or NaN; it is then dropped
    // and the plain sum returned.
    if (compensation != 0.0 && std::isfinite(compensation)) return PyValue::floating(sum + compensation);
    return PyValue::floating(sum);
}

}  // namespace

PyResult<PyValue> sum_values(std::span<const PyValue> items, const PyValue& start) {
    PyValue total = start;
    std::size_t next = 0;
    const auto is_integer = [](const PyValue& v) { return v.is(Kind::Int) || v.is(Kind::BigInt); };
    // Integers and bools are added exactly with op_add while the running total is an int; the
    // first item of any other kind ends this prefix.
    while (next < items.size() && is_integer(total) && (is_integer(items[next]) || items[next].is(Kind::Bool))) {
        total = TRY(op_add(total, items[next++]));
    }
    const std::span<const PyValue> rest = items.subspan(next);
    if (rest.empty()) return total;
    // If the total and every remaining item are summable numbers, the rest is summed in doubles
    // with compensation; otherwise each item is added in order with op_add.
    if (is_summable_number(total) && std::ranges::all_of(rest, is_summable_number)) return compensated_sum(total, rest);
    for (const PyValue& item : rest) total = TRY(op_add(total, item));
    return total;
}

PyResult<PyValue> builtin_sum(const PyValue& iterable, const PyValue& start) {
    // A list or tuple is summed where it stands; adding never changes the list it reads.
    if (iterable.is(Kind::List)) {
        const PyList& list = iterable.as_list();
        // The read borrow stays held for the whole sum, because sum_values reads the list's items
        // through a span.
        ReadBorrow borrow(list.borrow);
        return sum_values(list.items, start);
    }
    if (iterable.is(Kind::Tuple)) return sum_values(iterable.as_tuple().items, start);
    const std::vector<PyValue> items = TRY(value_iterate(iterable));
    return sum_values(items, start);
}

PyResult<PyValue> builtin_zip(const PyValue& a, const PyValue& b) {
    const std::vector<PyValue> first = TRY(value_iterate(a));
    const std::vector<PyValue> second = TRY(value_iterate(b));
    // Pairs stop at the shorter input, but both inputs have already been iterated to the end.
    const std::size_t count = std::min(first.size(), second.size());
    std::vector<PyValue> pairs;
    pairs.reserve(count);
    for (std::size_t k = 0; k < count; ++k) pairs.push_back(make_tuple({first[k], second[k]}));
    return make_list(std::move(pairs));
}

PyResult<PyValue> builtin_min_max(std::span<const PyValue> arguments, bool max) {
    // Two arguments, the common case, are compared where they stand.
    if (arguments.size() == 2) {
        // On a tie op_lt is false either way, so the first argument is returned.
        const bool better = max ? TRY(op_lt(arguments[0], arguments[1])) : TRY(op_lt(arguments[1], arguments[0]));
        return arguments[better ? 1 : 0];
    }
    std::vector<PyValue> candidates;
    if (arguments.size() == 1) {
        candidates = TRY(value_iterate(arguments[0]));
    } else {
        candidates.assign(arguments.begin(), arguments.end());
    }
    if (candidates.empty()) return value_error(max ? "max() arg is an empty sequence" : "min() arg is an empty sequence");
    std::size_t best = 0;
    for (std::size_t k = 1; k < candidates.size(); ++k) {
        // Strict comparison keeps the earliest of equal candidates: for max of [1, 3, 3] index 1
        // wins.
        const bool better = max ? TRY(op_lt(candidates[best], candidates[k])) : TRY(op_lt(candidates[k], candidates[best]));
        if (better) best = k;
    }
    return std::move(candidates[best]);
}

PyResult<PyValue> builtin_sorted(const PyValue& iterable, bool reverse) {
    std::vector<PyValue> items = TRY(sort_values(TRY(value_iterate(iterable))));
    if (reverse) std::ranges::reverse(items);
    return make_list(std::move(items));
}

PyResult<PyValue> builtin_reversed(const PyValue& iterable) {
    std::vector<PyValue> items = TRY(value_iterate(iterable));
    std::ranges::reverse(items);
    return make_list(std::move(items));
}

PyResult<PyValue> builtin_enumerate(const PyValue& iterable, std::int64_t start) {
    std::vector<PyValue> items = TRY(value_iterate(iterable));
    std::vector<PyValue> numbered;
    numbered.reserve(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
        std::int64_t number = 0;
        // When start + k overflows 64 bits, the index is computed as a big integer; with start at
        // the int64 maximum, k = 1 gives one past that maximum.
        PyValue index = __builtin_add_overflow(start, static_cast<std::int64_t>(k), &number)
                            ? int_from_big(num::BigInteger(start) + num::BigInteger(static_cast<std::int64_t>(k)))
                            : PyValue::integer(number);
        numbered.push_back(make_tuple({std::move(index), std::move(items[k])}));
    }
    return make_list(std::move(numbered));
}

}  // namespace qor::py
