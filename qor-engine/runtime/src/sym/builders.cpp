/*
 * Builds canonical sums and products. expr_sum and build_product flatten nested nodes of their own
 * kind and settle Undefined and ComplexInfinity first. They then fold every numeric item into one
 * number with FoldedNumber and stable-sort the rest so that like terms or equal bases sit
 * together. Each group is merged, the result is sorted canonically, and the number is placed first
 * in a product. expr_add, expr_mul, expr_neg, expr_div and expr_sqrt all reduce to these two
 * builders and expr_pow. read_term and split_coefficient depend on the number being the first
 * child of a Mul.
 */
#include "sym/builders.h"

#include <algorithm>
#include <optional>
#include <span>

#include "sym/expr_order.h"
#include "sym/node_assembly.h"
#include "sym/stable_sort.h"

namespace qor::sym {

namespace {

using num::Rational;

// A function-local static, built once and shared by every comparison and default.
const Rational& rational_one() {
    static const Rational one(mpq_class(1));
    return one;
}

bool is_zero(const Rational& r) noexcept { return r.sign() == 0; }
bool is_one(const Rational& r) noexcept { return r == rational_one(); }
// Matches only a whole number, for example value 1 against the Number 1 but not against 1/2.
bool is_number_value(const SymExpr& x, long value) {
    return x.is_number() && x.number().denominator() == 1 && x.number().numerator() == value;
}
bool is_exp(const SymExpr& x) noexcept { return x.is(ExprKind::Func) && x.func() == SymFunc::Exp; }

// The arguments with every node of `kind` replaced by its children; the arguments themselves
// when there is nothing to flatten.
std::vector<SymExpr> flatten(std::vector<SymExpr> arguments, ExprKind kind) {
    // With nothing to open, the vector is returned without copying; otherwise only one level of
    // nesting is opened.
    if (std::none_of(arguments.begin(), arguments.end(), [kind](const SymExpr& a) { return a.is(kind); })) {
        return arguments;
    }
    std::vector<SymExpr> items;
    items.reserve(arguments.size() + 4);
    for (SymExpr& a : arguments) {
        if (a.is(kind)) {
            for (const SymExpr& child : a.children()) items.push_back(child);
        } else {
            items.push_back(std::move(a));
        }
    }
    return items;
}

// A number folded from the numeric items of a sum or product. While it is one item's value
// unchanged it refers to that item, so the common case builds no new Number.
class FoldedNumber {
public:
    explicit FoldedNumber(bool product) : product_(product) {}

    // The first number is only remembered by address, and a second one switches to arithmetic:
    // folding 2 and then 3 in a sum stores 5 and clears source_.
    void fold(const SymExpr& number) {
        if (!touched_) {
            source_ = &number;
            touched_ = true;
            return;
        }
        fold(number.number());
    }
    void fold(const Rational& r) {
        // value() reads the current total, or 0 for a sum and 1 for a product, so the first
        // Rational folds onto the identity.
        value_ = product_ ? value() * r : value() + r;
        source_ = nullptr;
        touched_ = true;
    }
    const Rational& value() const {
        if (source_) return source_->number();
        if (value_) return *value_;
        // The default Rational serves as the empty sum, just as rational_one serves as the empty
        // product.
        static const Rational zero;
        return product_ ? rational_one() : zero;
    }
    // An untouched single number is returned as the original item and shared, with no new node
    // built.
    SymExpr to_expr() const { return source_ ? *source_ : make_number(value()); }

private:
    bool product_;
    bool touched_ = false;
    // Points into the caller's item list, so that list must outlive the fold.
    const SymExpr* source_ = nullptr;
    std::optional<Rational> value_;
};

// Stable sort: items that ExprLess does not order keep their input order.
void sort_canonical(std::vector<SymExpr>& items) { detail::stable_sort_items(items, ExprLess{}); }

// Distributes a numeric coefficient over the terms of a sum.
SymExpr distribute(const Rational& c, const SymExpr& sum) {
    std::vector<SymExpr> terms;
    terms.reserve(sum.children().size());
    // Each term is multiplied by c and the result summed again, so 2 and x + 1 give 2*x + 2.
    for (const SymExpr& t : sum.children()) terms.push_back(expr_mul(make_number(c), t));
    return expr_sum(std::move(terms));
}

// A term of a sum seen as coefficient * rest, read in place: rest is either one expression or
// the factors after a product's leading number (two or more of them, standing for their Mul).
struct SumTerm {
    // All members point into an item that the caller keeps alive.
    const SymExpr* item;
    const Rational* coefficient;  // null for 1
    const SymExpr* single_rest;   // null when the rest is `rest_factors`
    std::span<const SymExpr> rest_factors;

    // A product rest yields its factors, and a non-product rest yields nothing, which lets
    // rest_order compare products factor by factor.
    std::span<const SymExpr> product_factors() const {
        if (!single_rest) return rest_factors;
        if (single_rest->is(ExprKind::Mul)) return single_rest->children();
        return {};
    }
    SymExpr rest() const {
        if (single_rest) return *single_rest;
        // The rest factors come from an existing canonical Mul, so they are assembled directly
        // without canonicalising again.
        return detail::make_mul_node(std::vector<SymExpr>(rest_factors.begin(), rest_factors.end()));
    }
};

SumTerm read_term(const SymExpr& item) {
    // For example, 3*x*y reads as coefficient 3 with rest factors [x, y], 3*x as 3 with single
    // rest x, and x as a null coefficient with rest x.
    if (item.is(ExprKind::Mul) && item.children().front().is_number()) {
        const auto factors = item.children();
        if (factors.size() == 2) return {&item, &factors[0].number(), &factors[1], {}};
        return {&item, &factors[0].number(), nullptr, factors.subspan(1)};
    }
    return {&item, nullptr, &item, {}};
}

// expr_order of the two rests, without building the products they stand for.
std::strong_ordering rest_order(const SumTerm& a, const SumTerm& b) {
    // Two product rests compare factor by factor and then by length; a product against a
    // non-product compares by kind rank; two non-products compare with expr_order.
    const auto x = a.product_factors();
    const auto y = b.product_factors();
    if (!x.empty() && !y.empty()) {
        const std::size_t common = std::min(x.size(), y.size());
        for (std::size_t i = 0; i < common; ++i) {
            const auto order = expr_order(x[i], y[i]);
            if (order != 0) return order;
        }
        return x.size() <=> y.size();
    }
    if (!x.empty()) return static_cast<int>(ExprKind::Mul) <=> b.single_rest->rank();
    if (!y.empty()) return a.single_rest->rank() <=> static_cast<int>(ExprKind::Mul);
    return expr_order(*a.single_rest, *b.single_rest);
}

// A factor of a product seen as base ** exponent: exp(a) is E ** a, anything but a power is
// itself to the power 1 (a null exponent).
struct ProductFactor {
    const SymExpr* item;
    const SymExpr* base;
    const SymExpr* exponent;
};

const SymExpr& e_atom() {
    static const SymExpr e = make_e();  // an atom: no node, no count to share
    return e;
}

ProductFactor read_factor(const SymExpr& item) {
    // Reading exp(a) as E**a lets exp(a)*exp(b) merge under the base E into one power.
    if (is_exp(item)) return {&item, &e_atom(), &item.argument()};
    if (item.is(ExprKind::Pow)) return {&item, &item.base(), &item.exponent()};
    return {&item, &item, nullptr};
}

const SymExpr& base_of(const SymExpr& factor) { return *read_factor(factor).base; }

// Whether two factors share a base. A power can come back with another base than the one it
// was collected under (Abs(E)**2 is exp(2), 8**(1/2) is 2*2**(1/2)), and must then be
// collected once more.
bool has_repeated_base(const std::vector<SymExpr>& factors) {
    std::vector<const SymExpr*> bases;
    bases.reserve(factors.size());
    for (const SymExpr& f : factors) bases.push_back(&base_of(f));
    // After sorting by expr_order, equal bases are neighbours, so a single adjacent scan finds any
    // repeat.
    std::sort(bases.begin(), bases.end(), [](const SymExpr* a, const SymExpr* b) { return expr_order(*a, *b) < 0; });
    return std::adjacent_find(bases.begin(), bases.end(),
                              [](const SymExpr* a, const SymExpr* b) { return expr_equal(*a, *b); }) != bases.end();
}

// The sum of a group's exponents: exact when all are numbers, else through expr_sum.
SymExpr exponent_sum(std::span<const ProductFactor> group) {
    // A null exponent counts as 1: x and x**3 sum in machine integers to 4, while x and x**(1/2)
    // take the exact Rational path to 3/2.
    const bool numeric = std::all_of(group.begin(), group.end(),
                                     [](const ProductFactor& f) { return !f.exponent || f.exponent->is_number(); });
    if (numeric) {
        long small = 0;
        const bool machine_integers = std::all_of(group.begin(), group.end(), [&small](const ProductFactor& f) {
            // An overflow of the long sum sends the group to the exact Rational sum instead of
            // wrapping around.
            if (!f.exponent) return !__builtin_add_overflow(small, 1L, &small);
            const Rational& e = f.exponent->number();
            return e.denominator() == 1 && e.numerator().fits_slong_p() &&
                   !__builtin_add_overflow(small, e.numerator().get_si(), &small);
        });
        if (machine_integers) return make_integer(small);
        Rational sum;
        for (const ProductFactor& f : group) sum = sum + (f.exponent ? f.exponent->number() : rational_one());
        return make_number(std::move(sum));
    }
    std::vector<SymExpr> exponents;
    exponents.reserve(group.size());
    // Symbolic exponents are summed as expressions, so x**a * x gives the exponent a + 1.
    for (const ProductFactor& f : group) exponents.push_back(f.exponent ? *f.exponent : make_integer(1));
    return expr_sum(std::move(exponents));
}

// Declared here because expr_product, defined before it, calls it.
SymExpr build_product(std::vector<SymExpr> arguments, int depth);

}  // namespace

SymExpr make_number(num::Rational value) { return SymExpr::adopt(new detail::NumberNode(std::move(value))); }

SymExpr make_integer(std::int64_t value) { return make_number(Rational(num::BigInteger(value))); }

SymExpr make_rational(std::int64_t numerator, std::int64_t denominator) {
    return make_number(Rational(num::BigInteger(numerator), num::BigInteger(denominator)));
}

SymExpr make_symbol(std::string name) { return SymExpr::adopt(new detail::SymbolNode(std::move(name))); }

// For example, 3*x*y gives (3, x*y), x gives (1, x) and the Number 5 gives (5, 1).
SplitCoefficient split_coefficient(const SymExpr& x) {
    if (x.is_number()) return {x.number(), make_integer(1)};
    if (x.is(ExprKind::Mul) && x.children().front().is_number()) {
        const auto factors = x.children();
        if (factors.size() == 2) return {factors[0].number(), factors[1]};
        return {factors[0].number(), detail::make_mul_node(std::vector<SymExpr>(factors.begin() + 1, factors.end()))};
    }
    return {rational_one(), x};
}

// The order of the cases matters: a zero c gives 0 for any x, and a unit x gives the Number c.
// expr_sum passes a rest that read_term took after any leading number, so c becomes the only
// number factor of the product.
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
    const std::vector<SymExpr> items = flatten(std::move(arguments), ExprKind::Add);

    std::size_t infinities = 0;
    for (const SymExpr& item : items) {
        // Undefined absorbs everything. Two complex infinities make Undefined, and one makes
        // ComplexInfinity whatever the finite terms are.
        if (item.is(ExprKind::Undefined)) return make_undefined();
        if (item.is(ExprKind::ComplexInfinity)) ++infinities;
    }
    if (infinities >= 2) return make_undefined();
    if (infinities == 1) return make_complex_infinity();

    FoldedNumber constant(false);
    std::vector<SumTerm> collected;
    collected.reserve(items.size());
    for (const SymExpr& item : items) {
        if (item.is_number()) {
            constant.fold(item);
        } else {
            collected.push_back(read_term(item));
        }
    }
    // The stable sort by rest puts like terms next to each other, and equal rests keep their input
    // order.
    detail::stable_sort_items(collected, [](const SumTerm& a, const SumTerm& b) { return rest_order(a, b) < 0; });

    std::vector<SymExpr> terms;
    terms.reserve(collected.size() + 1);
    // The folded constant goes in only when it is nonzero.
    if (!is_zero(constant.value())) terms.push_back(constant.to_expr());
    for (std::size_t i = 0; i < collected.size();) {
        // Each group runs over the following terms whose rest compares equal to the first one.
        std::size_t end = i + 1;
        while (end < collected.size() && rest_order(collected[i], collected[end]) == 0) ++end;
        if (end == i + 1) {
            terms.push_back(*collected[i].item);  // a lone term is already canonical
        } else {
            Rational c;
            // Null coefficients count as 1: 2*x + x + 3*y groups x with 2 + 1 = 3 and gives 3*x.
            for (std::size_t k = i; k < end; ++k) c = c + (collected[k].coefficient ? *collected[k].coefficient : rational_one());
            // A zero total cancels the group, so x + (-1)*x adds no term, and a sum with nothing
            // left becomes 0.
            if (!is_zero(c)) terms.push_back(scale_expr(c, collected[i].rest()));
        }
        i = end;
    }
    // The merged terms are put into canonical order.
    sort_canonical(terms);

    // An empty sum is 0, and a single term stands alone without an Add node.
    if (terms.empty()) return make_integer(0);
    if (terms.size() == 1) return std::move(terms.front());
    return detail::make_add_node(std::move(terms));
}

SymExpr expr_product(std::vector<SymExpr> arguments) { return build_product(std::move(arguments), 0); }

namespace {

SymExpr build_product(std::vector<SymExpr> arguments, int depth) {
    const std::vector<SymExpr> items = flatten(std::move(arguments), ExprKind::Mul);

    bool has_infinity = false;
    bool has_zero = false;
    for (const SymExpr& item : items) {
        if (item.is(ExprKind::Undefined)) return make_undefined();
        if (item.is(ExprKind::ComplexInfinity)) has_infinity = true;
        if (item.is_number() && is_zero(item.number())) has_zero = true;
    }
    // Infinity times zero is Undefined; infinity with only nonzero factors is ComplexInfinity.
    if (has_infinity) return has_zero ? make_undefined() : make_complex_infinity();
    if (has_zero) return make_integer(0);

    FoldedNumber coefficient(true);
    std::vector<ProductFactor> collected;
    collected.reserve(items.size());
    for (const SymExpr& item : items) {
        if (item.is_number()) {
            coefficient.fold(item);
        } else {
            collected.push_back(read_factor(item));
        }
    }
    auto base_less = [](const ProductFactor& a, const ProductFactor& b) { return expr_order(*a.base, *b.base) < 0; };
    // Sorting by base brings equal bases together; stable, so equal bases keep their input order.
    detail::stable_sort_items(collected, base_less);

    std::vector<SymExpr> factors;
    factors.reserve(collected.size());
    bool rebased = false;
    for (std::size_t i = 0; i < collected.size();) {
        std::size_t end = i + 1;
        while (end < collected.size() && expr_equal(*collected[i].base, *collected[end].base)) ++end;
        const SymExpr& base = *collected[i].base;
        // A lone factor is already canonical, except a root of a number that number_power laid
        // out with a negative exponent, which the power rules fold again.
        if (end == i + 1 && !base.is_number()) {
            factors.push_back(*collected[i].item);
            i = end;
            continue;
        }
        // The group's exponents are summed into one power, so x * x**2 gives x**3.
        SymExpr power = expr_pow(base, exponent_sum(std::span(collected).subspan(i, end - i)));
        i = end;
        switch (power.kind()) {
        // A power that comes out as a number joins the coefficient, so 2**(1/2) * 2**(1/2) folds
        // to 2.
        case ExprKind::Number: coefficient.fold(power.number()); break;
        // A Mul result is split up: its numbers go to the coefficient and the rest to the factors,
        // for example 8**(1/2) giving 2 and 2**(1/2). The new factors may share bases, so the
        // product is marked rebased.
        case ExprKind::Mul:
            for (const SymExpr& f : power.children()) {
                if (f.is_number()) {
                    coefficient.fold(f.number());
                } else {
                    factors.push_back(f);
                }
            }
            rebased = true;
            break;
        case ExprKind::ComplexInfinity:
        // ComplexInfinity or Undefined from a power ends the product with that value.
        case ExprKind::Undefined: return power;
        default:
            // A power whose base differs from the group's base may now match another factor.
            if (!expr_equal(base_of(power), base)) rebased = true;
            factors.push_back(std::move(power));
            break;
        }
    }
    // A power that folded to 0 makes the whole product 0.
    if (is_zero(coefficient.value())) return make_integer(0);
    sort_canonical(factors);

    // Collect once more when a power came back under another base (bounded: each round only
    // merges factors).
    if (rebased && depth < 8 && has_repeated_base(factors)) {
        // The coefficient goes back in front, so the next round folds it together with any new
        // numbers.
        factors.insert(factors.begin(), coefficient.to_expr());
        return build_product(std::move(factors), depth + 1);
    }

    const bool unit = is_one(coefficient.value());
    // With no factors left, the product is just its number.
    if (factors.empty()) return coefficient.to_expr();
    if (factors.size() == 1) {
        if (unit) return std::move(factors.front());
        // A number times a single sum is distributed, so 2*(x + 1) gives 2*x + 2 and not a Mul.
        if (factors.front().is(ExprKind::Add)) return distribute(coefficient.value(), factors.front());
        SymExpr number = coefficient.to_expr();
        std::vector<SymExpr> pair;
        pair.reserve(2);
        pair.push_back(std::move(number));
        pair.push_back(std::move(factors.front()));
        // The number comes first, which is the layout read_term and split_coefficient expect.
        return detail::make_mul_node(std::move(pair));
    }
    // A unit coefficient is left out; any other goes first.
    if (!unit) factors.insert(factors.begin(), coefficient.to_expr());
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

// Negation is the product with -1, so -x reads as coefficient -1 and collects in sums.
SymExpr expr_neg(SymExpr x) { return expr_mul(make_integer(-1), std::move(x)); }

// Division is a * b**-1, so b's exponents merge with any other powers of b in a.
SymExpr expr_div(SymExpr a, SymExpr b) { return expr_mul(std::move(a), expr_pow(std::move(b), make_integer(-1))); }

// The square root is the power 1/2, left to expr_pow's rules for roots.
SymExpr expr_sqrt(SymExpr x) { return expr_pow(std::move(x), make_rational(1, 2)); }

// Adds distinct names to `names` in depth-first, left-to-right order; names already in the vector
// are not added again.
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

// Every kind except Symbol, Add, Mul, Pow and Func counts as having no free symbols.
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
