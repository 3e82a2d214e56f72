/*
 * Implements the `<`, `<=`, `is` and `in` operators. Each ordering operator counts one work tick,
 * then tries its cases in order: two floats compare natively, sets compare by mutual inclusion,
 * and numbers compare either exactly through value_less_than or through their doubles. Everything
 * else goes to value_less_than and takes on its errors. op_is imitates object identity from kinds,
 * small-int values and shared payload pointers. op_contains scans linearly with value_equal.
 */
#include "py/relational.h"

#include <algorithm>
#include <cmath>

#include "py/compare.h"
#include "py/convert.h"
#include "py/iterate.h"
#include "py/objects.h"
#include "py/work_limit.h"

namespace qor::py {

namespace {

// Each item is checked against the container by a linear value_equal scan, so the cost is the
// product of the two sizes. An empty items list is held by any container.
bool holds_every_item(const PyList& container, const PyList& items) {
    return std::ranges::all_of(items.items, [&](const PyValue& item) {
        return std::ranges::any_of(container.items, [&](const PyValue& other) { return value_equal(item, other); });
    });
}

// Sets compare by inclusion; a set against anything else is an error.
enum class SetComparison { NotSets, Mixed, Compared };

struct SubsetFacts {
    bool a_in_b;
    bool b_in_a;
};

// Sets are stored as PyList payloads, so the inclusion test reads them as lists under read
// borrows. A set against a non-set is reported as Mixed, and the operators turn that into a
// TypeError.
std::pair<SetComparison, SubsetFacts> compare_sets(const PyValue& a, const PyValue& b) {
    const bool a_set = a.is(Kind::Set);
    const bool b_set = b.is(Kind::Set);
    if (!a_set && !b_set) return {SetComparison::NotSets, {}};
    if (a_set != b_set) return {SetComparison::Mixed, {}};
    const PyList& x = a.as_list();
    const PyList& y = b.as_list();
    ReadBorrow borrow_x(x.borrow);
    ReadBorrow borrow_y(y.borrow);
    // For example, {1, 2} against {1, 2, 3} gives a_in_b true and b_in_a false, so `<` is true.
    // Two equal sets give both true, so `<` is false and `<=` is true.
    return {SetComparison::Compared, {holds_every_item(y, x), holds_every_item(x, y)}};
}

// Among bool, int, big int and float (and mpf for <=): whether the pair compares exactly
// through the runtime's ordering rather than through doubles. A big int on either side,
// or two integers, compares exactly.
bool compares_exactly(const PyValue& a, const PyValue& b) {
    if (a.is(Kind::BigInt) || b.is(Kind::BigInt)) return true;
    return a.is_integer_like() && b.is_integer_like();
}

bool is_nan_float(const PyValue& v) { return v.is(Kind::Float) && std::isnan(v.as_float()); }

}  // namespace

PyResult<bool> op_lt(const PyValue& a, const PyValue& b) {
    TRY(work_tick());
    // Native double comparison already makes any NaN compare false.
    if (a.is(Kind::Float) && b.is(Kind::Float)) return a.as_float() < b.as_float();
    const auto [sets, facts] = compare_sets(a, b);
    if (sets == SetComparison::Mixed) return type_error("unsupported operand for <");
    if (sets == SetComparison::Compared) return facts.a_in_b && !facts.b_in_a;
    // Any result other than less, including unordered for a NaN, is false.
    if (a.is(Kind::Mpf) || b.is(Kind::Mpf)) return compare_mpf(a, b) == std::partial_ordering::less;
    if (a.is_real_number() && b.is_real_number()) {
        // A NaN is checked before value_less_than because value_less_than would raise an error for
        // it. An int against a float compares through doubles: 3 < 2.5 becomes 3.0 < 2.5, which is
        // false.
        if (compares_exactly(a, b)) {
            // A NaN has no order: the comparison is false, as it is against a machine int.
            if (is_nan_float(a) || is_nan_float(b)) return false;
            return TRY(value_less_than(a, b)) < 0;
        }
        return TRY(value_to_float(a)) < TRY(value_to_float(b));
    }
    return TRY(value_less_than(a, b)) < 0;
}

PyResult<bool> op_le(const PyValue& a, const PyValue& b) {
    TRY(work_tick());
    if (a.is(Kind::Float) && b.is(Kind::Float)) return a.as_float() <= b.as_float();
    const auto [sets, facts] = compare_sets(a, b);
    if (sets == SetComparison::Mixed) return type_error("unsupported operand for <=");
    if (sets == SetComparison::Compared) return facts.a_in_b;
    // Unlike op_lt, an mpf joins the number branch here. It goes through value_less_than only
    // beside a big int, and otherwise through value_to_float.
    const auto is_number = [](const PyValue& v) { return v.is_real_number() || v.is(Kind::Mpf); };
    if (is_number(a) && is_number(b)) {
        if (compares_exactly(a, b)) {
            if (is_nan_float(a) || is_nan_float(b)) return false;
            return TRY(value_less_than(a, b)) <= 0;
        }
        return TRY(value_to_float(a)) <= TRY(value_to_float(b));
    }
    return TRY(value_less_than(a, b)) <= 0;
}

bool op_is(const PyValue& a, const PyValue& b) {
    // Values of different kinds are never identical, so True is not 1.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Kind::None: return true;
        case Kind::Bool: return a.as_bool() == b.as_bool();
        // Only values in the small-int range count as the same object: 256 is 256 is true, 300 is
        // 300 is false.
        case Kind::Int: return a.as_int() == b.as_int() && a.as_int() >= -5 && a.as_int() <= 256;
        case Kind::Str:
        case Kind::List:
        case Kind::Tuple:
        case Kind::Dict:
        // Identity of these kinds is equality of the shared payload pointer, not of contents.
        case Kind::Set: return a.shared_payload() == b.shared_payload();
        default: return false;
    }
}

PyResult<bool> op_contains(const PyValue& container, const PyValue& item) {
    if (container.is(Kind::Str)) {
        if (!item.is(Kind::Str)) return type_error("a str is required");
        // Uses std::string::find, so the empty str is found in every str.
        return container.as_str().find(item.as_str()) != std::string::npos;
    }
    if (container.is(Kind::Dict)) {
        const PyDict& dict = container.as_dict();
        ReadBorrow borrow(dict.borrow);
        // Dict membership looks only at keys, scanning every pair with value_equal.
        return std::ranges::any_of(dict.pairs, [&](const ValuePair& pair) { return value_equal(pair.first, item); });
    }
    // Any other container is iterated in full first, and a non-iterable fails with value_iterate's
    // error.
    const std::vector<PyValue> items = TRY(value_iterate(container));
    return std::ranges::any_of(items, [&](const PyValue& candidate) { return value_equal(candidate, item); });
}

}  // namespace qor::py
