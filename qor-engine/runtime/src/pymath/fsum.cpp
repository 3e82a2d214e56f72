#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "py/convert.h"
#include "py/iterate.h"
#include "py/objects.h"
#include "pymath/fsum_partials.h"
#include "pymath/math_module.h"

namespace qor::py {
namespace {

struct TwoSum {
    double hi;  // the rounded sum
    double lo;  // its rounding error: hi + lo is a + b exactly (for finite hi)
};

// The rounded sum and its exact error, from the smaller operand in magnitude.
TwoSum two_sum(double a, double b) {
    if (std::fabs(a) < std::fabs(b)) std::swap(a, b);
    const double hi = a + b;
    return {hi, b - (hi - a)};
}

// Shewchuk's exact summation with Python's final rounding. The partials are finite,
// non-overlapping and in increasing magnitude, so their exact sum is the exact sum of the
// finite items. Infinities and NaNs are kept aside: they would turn the partials into NaN.
// `to_double` reads an item's double; the items are doubles or values known to convert.
template <typename Item, typename ToDouble>
PyResult<double> exact_sum(std::span<const Item> items, ToDouble to_double) {
    FsumPartials partials;
    double special_sum = 0.0;   // the infinities and NaNs among the items
    double infinity_sum = 0.0;  // the infinities alone: NaN once both signs were seen
    bool special = false;
    for (const Item& entry : items) {
        const double item = to_double(entry);
        double x = item;
        double* const p = partials.data();
        const std::size_t count = partials.size();
        std::size_t kept = 0;
        for (std::size_t j = 0; j < count; ++j) {
            const auto [hi, lo] = two_sum(x, p[j]);
            if (lo != 0.0) p[kept++] = lo;
            x = hi;
        }
        partials.truncate(kept);
        if (!std::isfinite(x)) [[unlikely]] {
            // From finite items only the running sum itself can have overflowed.
            if (std::isfinite(item)) return overflow_error();
            if (std::isinf(item)) infinity_sum += item;
            special_sum += item;
            special = true;
            partials.clear();
            continue;
        }
        // A zero is kept as well: it goes at the next item, and the sign of an all-zero
        // sum stays the sign of IEEE addition (the sum of negative zeros is -0.0).
        partials.push_back(x);
    }
    if (special) {
        if (std::isnan(infinity_sum)) return value_error("-inf + inf in fsum");
        return special_sum;
    }
    if (partials.empty()) return 0.0;

    // Add from the largest partial down until an addition is inexact: the smaller partials
    // left cannot change the rounded result, except to break a tie...
    const double* const p = partials.data();
    std::size_t n = partials.size();
    double hi = p[--n];
    double lo = 0.0;
    while (n > 0) {
        const TwoSum step = two_sum(hi, p[--n]);
        hi = step.hi;
        lo = step.lo;
        if (lo != 0.0) break;
    }
    // ...which the round-half-even of hi + lo may have settled the wrong way when the rest
    // pushes the exact sum further in lo's direction: then round away from hi instead.
    if (n > 0 && ((lo < 0.0 && p[n - 1] < 0.0) || (lo > 0.0 && p[n - 1] > 0.0))) {
        const double twice = lo * 2.0;
        const double x = hi + twice;
        if (x - hi == twice) hi = x;
    }
    return hi;
}

// A float, or an int or bool, whose double the sum reads where it stands: an int converts
// to its nearest double exactly as value_to_float converts it.
bool is_machine_number(const PyValue& item) { return item.is(Kind::Float) || item.is_integer_like(); }

double machine_number(const PyValue& item) {
    return item.is(Kind::Float) ? item.as_float() : static_cast<double>(item.integer_like_value());
}

PyResult<PyValue> fsum_of_values(std::span<const PyValue> items) {
    if (std::ranges::all_of(items, is_machine_number)) return PyValue::floating(TRY(exact_sum(items, machine_number)));
    // Every item is converted before any is added, so a conversion's error wins over the
    // sum's own.
    std::vector<double> numbers;
    numbers.reserve(items.size());
    for (const PyValue& item : items) numbers.push_back(TRY(value_to_float(item)));
    return math_fsum(numbers);
}

}  // namespace

PyResult<PyValue> math_fsum(const PyValue& iterable) {
    switch (iterable.kind()) {
        case Kind::List:
        case Kind::Set: {
            const PyList& list = iterable.as_list();
            ReadBorrow borrow(list.borrow);
            return fsum_of_values(list.items);
        }
        case Kind::Tuple: return fsum_of_values(iterable.as_tuple().items);
        default: return fsum_of_values(TRY(value_iterate(iterable)));
    }
}

PyResult<PyValue> math_fsum(std::span<const double> numbers) {
    return PyValue::floating(TRY(exact_sum(numbers, [](double number) { return number; })));
}

}  // namespace qor::py
