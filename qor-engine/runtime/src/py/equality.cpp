/*
 * The runtime's equality, tried in a fixed order. Same-kind rules come first for None, strings,
 * lists, tuples, sets, polynomials and mpf. Then come an mpf on the right, polynomials (never
 * equal to other kinds), expressions through symbolic conversion, dicts, complexes, exact numbers,
 * and finally reals through integers or doubles. Containers compare their items with value_equal
 * recursively, under read borrows.
 */
#include <algorithm>

#include "py/compare.h"
#include "py/convert.h"
#include "py/objects.h"
#include "py/symbolic_payloads.h"
#include "pysym/value_bridge.h"
#include "sym/expr_order.h"

namespace qor::py {

namespace {

bool items_equal(const std::vector<PyValue>& a, const std::vector<PyValue>& b) {
    // ranges::equal also requires equal lengths.
    return std::ranges::equal(a, b, value_equal);
}

bool lists_equal(const PyList& a, const PyList& b) {
    ReadBorrow borrow_a(a.borrow);
    // Two read borrows on the same list are allowed, since readers only count up.
    ReadBorrow borrow_b(b.borrow);
    return items_equal(a.items, b.items);
}

bool sets_equal(const PyList& a, const PyList& b) {
    ReadBorrow borrow_a(a.borrow);
    ReadBorrow borrow_b(b.borrow);
    if (a.items.size() != b.items.size()) return false;
    // Each item of a must appear somewhere in b; with equal sizes this is the set test. It costs a
    // scan of b for each item of a.
    return std::ranges::all_of(a.items, [&](const PyValue& item) {
        return std::ranges::any_of(b.items, [&](const PyValue& other) { return value_equal(item, other); });
    });
}

// Every pair of `a` must find a pair of `b` with an equal key and an equal value; a key
// that matches with a different value does not end the search.
bool dicts_equal(const PyDict& a, const PyDict& b) {
    ReadBorrow borrow_a(a.borrow);
    ReadBorrow borrow_b(b.borrow);
    if (a.pairs.size() != b.pairs.size()) return false;
    return std::ranges::all_of(a.pairs, [&](const ValuePair& pair) {
        return std::ranges::any_of(b.pairs, [&](const ValuePair& other) {
            return value_equal(pair.first, other.first) && value_equal(pair.second, other.second);
        });
    });
}

bool symbolic_lists_equal(const std::optional<std::vector<sym::SymExpr>>& a,
                          const std::optional<std::vector<sym::SymExpr>>& b) {
    // Two absent lists are equal; one absent and one present are not.
    if (!a || !b) return !a && !b;
    return std::ranges::equal(*a, *b, sym::expr_equal);
}

bool polys_equal(const Poly& a, const Poly& b) {
    // Generator names, numeric coefficients and symbolic coefficients must all match.
    return a.generator_name() == b.generator_name() && a.coefficients == b.coefficients &&
           symbolic_lists_equal(a.symbolic_coefficients, b.symbolic_coefficients);
}

bool is_exact_number(const PyValue& value) { return value.is(Kind::BigInt) || value.is(Kind::Fraction); }

// Equality decided by the kind of `a` alone, when `b` is of the same kind.
std::optional<bool> equal_by_own_kind(const PyValue& a, const PyValue& b) {
    switch (a.kind()) {
        case Kind::None: return b.is_none();
        case Kind::Str:
            // A shared payload is equal without comparing characters.
            return b.is(Kind::Str) && (a.shared_payload() == b.shared_payload() || a.as_str() == b.as_str());
        case Kind::List: return b.is(Kind::List) && lists_equal(a.as_list(), b.as_list());
        case Kind::Tuple: return b.is(Kind::Tuple) && items_equal(a.as_tuple().items, b.as_tuple().items);
        case Kind::Set: return b.is(Kind::Set) && sets_equal(a.as_list(), b.as_list());
        case Kind::Poly: return b.is(Kind::Poly) && polys_equal(a.as_poly(), b.as_poly());
        case Kind::Mpf:
            if (compare_mpf(a, b) == std::partial_ordering::equivalent) return true;
            // An unequal mpf stays undecided, so the mixed-kind rules below still get a turn.
            return std::nullopt;
        default: return std::nullopt;
    }
}

}  // namespace

bool value_equal(const PyValue& a, const PyValue& b) {
    // Only a true result ends here. A false one, such as "a" against 1, falls through to the later
    // rules, which also end in false for it.
    if (auto decided = equal_by_own_kind(a, b); decided && *decided) return true;
    if (b.is(Kind::Mpf) && compare_mpf(a, b) == std::partial_ordering::equivalent) return true;
    // Two polynomials were already compared above, so any Poly that reaches here is unequal.
    if (a.is(Kind::Poly) || b.is(Kind::Poly)) return false;
    if (a.is(Kind::Expr) || b.is(Kind::Expr)) {
        const auto ea = pysym::value_to_expr(a);
        const auto eb = pysym::value_to_expr(b);
        // If either side fails to convert to an expression, the values are unequal.
        return ea && eb && sym::expr_equal(*ea, *eb);
    }
    if (a.is(Kind::Dict) && b.is(Kind::Dict)) return dicts_equal(a.as_dict(), b.as_dict());
    if (a.is(Kind::Complex) || b.is(Kind::Complex)) {
        const auto ca = value_as_complex(a);
        const auto cb = value_as_complex(b);
        // 1 == 1+0j holds. If a side has no complex form, the later rules still run.
        if (ca && cb) return ca->real == cb->real && ca->imag == cb->imag;
    }
    if (is_exact_number(a) || is_exact_number(b)) {
        const auto order = compare_exact(a, b);
        // An error or an unordered result (a NaN) counts as unequal.
        return order && *order == std::partial_ordering::equivalent;
    }
    if (a.is_real_number() && b.is_real_number()) {
        // Both sides are integer-like, so they compare as int64 without doubles; True == 1 holds.
        if (a.is_integer_like() && b.is_integer_like()) return a.integer_like_value() == b.integer_like_value();
        const auto da = value_to_float(a);
        const auto db = value_to_float(b);
        // NaN never equals itself here, and a failed conversion counts as unequal.
        return da && db && *da == *db;
    }
    return false;
}

}  // namespace qor::py
