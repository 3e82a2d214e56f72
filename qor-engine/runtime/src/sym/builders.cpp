#include "sym/builders.h"

#include <algorithm>

#include "sym/expr_order.h"
#include "sym/node_assembly.h"
#include "sym/stable_sort.h"

namespace qor::sym {

namespace {

using num::Rational;

const Rational& rational_one() {
    static const Rational one(mpq_class(1));
    return one;
}

bool is_zero(const Rational& r) noexcept { return r.sign() == 0; }
bool is_one(const Rational& r) noexcept { return r == rational_one(); }
bool is_number_value(const SymExpr& x, long value) {
    return x.is_number() && x.number().denominator() == 1 && x.number().numerator() == value;
}

// Appends x's children when it is a node of `kind`, else x itself.
void flatten_into(SymExpr x, ExprKind kind, std::vector<SymExpr>& out) {
    if (x.is(kind)) {
        for (const SymExpr& child : x.children()) out.push_back(child);
    } else {
        out.push_back(std::move(x));
    }
}

// One collected entry: a key (the rest of a term, or a base) with what was gathered for it.
template <class Value>
struct Collected {
    SymExpr key;
    Value value;
};

// Sorts entries by key (stably, so gathered values keep their order) and merges equal keys.
template <class Value, class Merge>
void collect_equal_keys(std::vector<Collected<Value>>& entries, Merge merge) {
    detail::stable_sort_items(entries, [](const Collected<Value>& a, const Collected<Value>& b) {
        return expr_order(a.key, b.key) < 0;
    });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (kept > 0 && expr_equal(entries[kept - 1].key, entries[i].key)) {
            merge(entries[kept - 1].value, std::move(entries[i].value));
        } else {
            if (kept != i) entries[kept] = std::move(entries[i]);
            ++kept;
        }
    }
    entries.resize(kept);
}

void sort_canonical(std::vector<SymExpr>& items) {
    detail::stable_sort_items(items, ExprLess{});
}

// The base and the exponent a factor contributes to a product: exp(a) is E**a.
std::pair<SymExpr, SymExpr> base_and_exponent(SymExpr factor) {
    if (factor.is(ExprKind::Func) && factor.func() == SymFunc::Exp) return {make_e(), factor.argument()};
    if (factor.is(ExprKind::Pow)) return {factor.base(), factor.exponent()};
    return {std::move(factor), make_integer(1)};
}

// Distributes a numeric coefficient over the terms of a sum.
SymExpr distribute(const Rational& c, const SymExpr& sum) {
    std::vector<SymExpr> terms;
    terms.reserve(sum.children().size());
    for (const SymExpr& t : sum.children()) terms.push_back(expr_product({make_number(c), t}));
    return expr_sum(std::move(terms));
}

// Whether two neighbours of a sorted factor list share a base; number_power can hand back
// a product whose factors collide with another base's (sqrt(2)*sqrt(8) gives 2*sqrt(2)*sqrt(2)).
bool has_repeated_base(const std::vector<SymExpr>& factors) {
    for (std::size_t i = 1; i < factors.size(); ++i) {
        if (expr_equal(base_and_exponent(factors[i - 1]).first, base_and_exponent(factors[i]).first)) return true;
    }
    return false;
}

SymExpr build_product(std::vector<SymExpr> arguments, int depth);

}  // namespace

SymExpr make_number(num::Rational value) { return SymExpr::adopt(new detail::NumberNode(std::move(value))); }

SymExpr make_integer(std::int64_t value) { return make_number(Rational(num::BigInteger(value))); }

SymExpr make_rational(std::int64_t numerator, std::int64_t denominator) {
    return make_number(Rational(num::BigInteger(numerator), num::BigInteger(denominator)));
}

SymExpr make_symbol(std::string name) { return SymExpr::adopt(new detail::SymbolNode(std::move(name))); }

SplitCoefficient split_coefficient(const SymExpr& x) {
    if (x.is_number()) return {x.number(), make_integer(1)};
    if (x.is(ExprKind::Mul) && x.children().front().is_number()) {
        const auto factors = x.children();
        if (factors.size() == 2) return {factors[0].number(), factors[1]};
        return {factors[0].number(), detail::make_mul_node(std::vector<SymExpr>(factors.begin() + 1, factors.end()))};
    }
    return {rational_one(), x};
}

SymExpr scale_expr(const num::Rational& c, SymExpr x) {
    if (is_zero(c)) return make_integer(0);
    if (is_number_value(x, 1)) return make_number(c);
    if (is_one(c)) return x;
    if (x.is(ExprKind::Add)) return distribute(c, x);
    std::vector<SymExpr> factors;
    if (x.is(ExprKind::Mul)) {
        factors.reserve(x.children().size() + 1);
        factors.push_back(make_number(c));
        for (const SymExpr& f : x.children()) factors.push_back(f);
    } else {
        factors.push_back(make_number(c));
        factors.push_back(std::move(x));
    }
    return detail::make_mul_node(std::move(factors));
}

SymExpr expr_sum(std::vector<SymExpr> arguments) {
    std::vector<SymExpr> items;
    items.reserve(arguments.size());
    for (SymExpr& a : arguments) flatten_into(std::move(a), ExprKind::Add, items);

    std::size_t infinities = 0;
    for (const SymExpr& item : items) {
        if (item.is(ExprKind::Undefined)) return make_undefined();
        if (item.is(ExprKind::ComplexInfinity)) ++infinities;
    }
    if (infinities >= 2) return make_undefined();
    if (infinities == 1) return make_complex_infinity();

    Rational constant;
    std::vector<Collected<Rational>> entries;
    entries.reserve(items.size());
    for (SymExpr& item : items) {
        if (item.is_number()) {
            constant = constant + item.number();
            continue;
        }
        SplitCoefficient split = split_coefficient(item);
        entries.push_back({std::move(split.rest), std::move(split.coefficient)});
    }
    collect_equal_keys(entries, [](Rational& into, Rational added) { into = into + added; });

    std::vector<SymExpr> terms;
    terms.reserve(entries.size() + 1);
    if (!is_zero(constant)) terms.push_back(make_number(std::move(constant)));
    for (Collected<Rational>& entry : entries) {
        if (is_zero(entry.value)) continue;
        terms.push_back(scale_expr(entry.value, std::move(entry.key)));
    }
    sort_canonical(terms);

    if (terms.empty()) return make_integer(0);
    if (terms.size() == 1) return std::move(terms.front());
    return detail::make_add_node(std::move(terms));
}

SymExpr expr_product(std::vector<SymExpr> arguments) { return build_product(std::move(arguments), 0); }

namespace {

SymExpr build_product(std::vector<SymExpr> arguments, int depth) {
    std::vector<SymExpr> items;
    items.reserve(arguments.size());
    for (SymExpr& a : arguments) flatten_into(std::move(a), ExprKind::Mul, items);

    bool has_infinity = false;
    bool has_zero = false;
    for (const SymExpr& item : items) {
        if (item.is(ExprKind::Undefined)) return make_undefined();
        if (item.is(ExprKind::ComplexInfinity)) has_infinity = true;
        if (item.is_number() && is_zero(item.number())) has_zero = true;
    }
    if (has_infinity) return has_zero ? make_undefined() : make_complex_infinity();
    if (has_zero) return make_integer(0);

    Rational coefficient = rational_one();
    std::vector<Collected<std::vector<SymExpr>>> bases;
    bases.reserve(items.size());
    for (SymExpr& item : items) {
        if (item.is_number()) {
            coefficient = coefficient * item.number();
            continue;
        }
        auto [base, exponent] = base_and_exponent(std::move(item));
        std::vector<SymExpr> exponents;
        exponents.push_back(std::move(exponent));
        bases.push_back({std::move(base), std::move(exponents)});
    }
    collect_equal_keys(bases, [](std::vector<SymExpr>& into, std::vector<SymExpr> added) {
        for (SymExpr& e : added) into.push_back(std::move(e));
    });

    std::vector<SymExpr> factors;
    factors.reserve(bases.size());
    bool spread_product = false;
    for (Collected<std::vector<SymExpr>>& entry : bases) {
        SymExpr exponent = entry.value.size() == 1 ? std::move(entry.value.front()) : expr_sum(std::move(entry.value));
        SymExpr power = expr_pow(std::move(entry.key), std::move(exponent));
        switch (power.kind()) {
        case ExprKind::Number: coefficient = coefficient * power.number(); break;
        case ExprKind::Mul:
            for (const SymExpr& f : power.children()) {
                if (f.is_number()) {
                    coefficient = coefficient * f.number();
                } else {
                    factors.push_back(f);
                    spread_product = true;
                }
            }
            break;
        case ExprKind::ComplexInfinity:
        case ExprKind::Undefined: return power;
        default: factors.push_back(std::move(power)); break;
        }
    }
    if (is_zero(coefficient)) return make_integer(0);
    sort_canonical(factors);

    // A power that came back as a product may repeat a base: collect once more so that no
    // two factors share one (bounded, as each round only merges).
    if (spread_product && depth < 8 && has_repeated_base(factors)) {
        factors.insert(factors.begin(), make_number(std::move(coefficient)));
        return build_product(std::move(factors), depth + 1);
    }

    if (factors.empty()) return make_number(std::move(coefficient));
    if (factors.size() == 1) {
        if (is_one(coefficient)) return std::move(factors.front());
        if (factors.front().is(ExprKind::Add)) return distribute(coefficient, factors.front());
        std::vector<SymExpr> pair;
        pair.reserve(2);
        pair.push_back(make_number(std::move(coefficient)));
        pair.push_back(std::move(factors.front()));
        return detail::make_mul_node(std::move(pair));
    }
    if (!is_one(coefficient)) factors.insert(factors.begin(), make_number(std::move(coefficient)));
    return detail::make_mul_node(std::move(factors));
}

}  // namespace

SymExpr expr_add(SymExpr a, SymExpr b) {
    std::vector<SymExpr> terms;
    terms.reserve(2);
    terms.push_back(std::move(a));
    terms.push_back(std::move(b));
    return expr_sum(std::move(terms));
}

SymExpr expr_mul(SymExpr a, SymExpr b) {
    std::vector<SymExpr> factors;
    factors.reserve(2);
    factors.push_back(std::move(a));
    factors.push_back(std::move(b));
    return expr_product(std::move(factors));
}

SymExpr expr_neg(SymExpr x) { return expr_mul(make_integer(-1), std::move(x)); }

SymExpr expr_div(SymExpr a, SymExpr b) { return expr_mul(std::move(a), expr_pow(std::move(b), make_integer(-1))); }

SymExpr expr_sqrt(SymExpr x) { return expr_pow(std::move(x), make_rational(1, 2)); }

void collect_free_symbols(const SymExpr& x, std::vector<std::string>& names) {
    switch (x.kind()) {
    case ExprKind::Symbol:
        if (std::find(names.begin(), names.end(), x.symbol_name()) == names.end()) names.push_back(x.symbol_name());
        return;
    case ExprKind::Add:
    case ExprKind::Mul:
        for (const SymExpr& child : x.children()) collect_free_symbols(child, names);
        return;
    case ExprKind::Pow:
        collect_free_symbols(x.base(), names);
        collect_free_symbols(x.exponent(), names);
        return;
    case ExprKind::Func: collect_free_symbols(x.argument(), names); return;
    default: return;
    }
}

bool has_no_free_symbols(const SymExpr& x) noexcept {
    switch (x.kind()) {
    case ExprKind::Symbol: return false;
    case ExprKind::Add:
    case ExprKind::Mul:
        return std::all_of(x.children().begin(), x.children().end(),
                           [](const SymExpr& child) { return has_no_free_symbols(child); });
    case ExprKind::Pow: return has_no_free_symbols(x.base()) && has_no_free_symbols(x.exponent());
    case ExprKind::Func: return has_no_free_symbols(x.argument());
    default: return true;
    }
}

}  // namespace qor::sym
