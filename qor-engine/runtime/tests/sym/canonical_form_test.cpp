// Random expressions built through the builders always satisfy the canonical-form invariants
// that structural equality and the printer rely on, and rebuilding a tree through the
// builders gives the same tree back.
#include <gtest/gtest.h>

#include <random>

#include "sym_test_support.h"

namespace {

using namespace sym_test;
using qor::sym::ExprKind;
using qor::sym::SymFunc;

// The base a factor contributes to a product: exp(a) counts as E.
SymExpr base_of(const SymExpr& f) {
    // Treating exp(a) as a power of E lets E*exp(x) be caught as a repeated base.
    if (f.is(ExprKind::Func) && f.func() == SymFunc::Exp) return e();
    if (f.is(ExprKind::Pow)) return f.base();
    return f;
}

// Products made only of numeric roots are exempt from the sort check below.
bool is_numeric_root(const SymExpr& f) { return f.is(ExprKind::Pow) && f.base().is_number(); }

// Empty when x is canonical, else what is wrong.
std::string canonical_fault(const SymExpr& x) {
    // Checks that each adjacent pair is non-decreasing under expr_order, so an empty or one-item
    // span counts as sorted.
    auto sorted = [](std::span<const SymExpr> items) {
        for (std::size_t i = 1; i < items.size(); ++i) {
            if (qor::sym::expr_order(items[i - 1], items[i]) > 0) return false;
        }
        return true;
    };
    switch (x.kind()) {
    case ExprKind::Add: {
        const auto terms = x.children();
        // A sum needs at least two terms, no nested sums, no zoo or nan, and at most one number,
        // which must be nonzero and first. Every term is checked recursively.
        if (terms.size() < 2) return "sum of fewer than two terms";
        for (std::size_t i = 0; i < terms.size(); ++i) {
            const SymExpr& t = terms[i];
            if (t.is(ExprKind::Add) || t.is(ExprKind::ComplexInfinity) || t.is(ExprKind::Undefined)) return "bad term";
            if (t.is_number() && (i != 0 || t.number().sign() == 0)) return "misplaced or zero number in a sum";
            if (auto fault = canonical_fault(t); !fault.empty()) return fault;
        }
        for (std::size_t i = 1; i < terms.size(); ++i) {
            // Adjacent terms with equal rests after their coefficients are removed (x and 2*x)
            // should have been merged.
            if (qor::sym::expr_equal(qor::sym::split_coefficient(terms[i - 1]).rest, qor::sym::split_coefficient(terms[i]).rest)) {
                return "uncollected like terms";
            }
        }
        if (!sorted(terms)) return "unsorted sum";
        return {};
    }
    case ExprKind::Mul: {
        const auto factors = x.children();
        if (factors.size() < 2) return "product of fewer than two factors";
        for (std::size_t i = 0; i < factors.size(); ++i) {
            const SymExpr& f = factors[i];
            if (f.is(ExprKind::Mul)) return "nested product";
            // A number in a product must be first and must not be 0 or 1, since such a number
            // would have folded away.
            if (f.is_number() && (i != 0 || f.number().sign() == 0 || f.number() == qor::num::Rational(mpq_class(1)))) {
                return "misplaced, zero or unit number in a product";
            }
            if (auto fault = canonical_fault(f); !fault.empty()) return fault;
        }
        // A single number beside a single sum should have been distributed, as 2*(x + 1) becomes
        // Add[2, Mul[2, x]].
        if (factors.size() == 2 && factors[0].is_number() && factors[1].is(ExprKind::Add)) return "number beside one sum";
        // The leading coefficient is skipped, so only the non-number factors are compared for
        // repeated bases and order.
        const std::span<const SymExpr> rest = factors[0].is_number() ? factors.subspan(1) : factors;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            for (std::size_t j = i + 1; j < rest.size(); ++j) {
                // Every pair of factors is compared through base_of, so x with x**2, or E with
                // exp(y), counts as a repeat.
                if (qor::sym::expr_equal(base_of(rest[i]), base_of(rest[j]))) return "repeated base";
            }
        }
        // Roots of numbers are laid out numerator first, whatever the order of their bases.
        const bool roots_only = std::all_of(rest.begin(), rest.end(), is_numeric_root);
        if (!roots_only && !sorted(rest)) return "unsorted product";
        return {};
    }
    case ExprKind::Pow: {
        const SymExpr& b = x.base();
        const SymExpr& k = x.exponent();
        // An exponent of 0 or 1 should have simplified away. Base E belongs in exp form, and base
        // 1 should have folded.
        if (k.is_number() && (k.number().sign() == 0 || k.number() == qor::num::Rational(mpq_class(1)))) return "trivial exponent";
        if (b.is(ExprKind::E) || (b.is_number() && b.number() == qor::num::Rational(mpq_class(1)))) return "base E or 1";
        if (auto fault = canonical_fault(b); !fault.empty()) return fault;
        return canonical_fault(k);
    }
    // A function only needs a canonical argument. All atoms are canonical.
    case ExprKind::Func: return canonical_fault(x.argument());
    default: return {};
    }
}

class RandomExpressions {
public:
    // A fixed seed makes each run rebuild the same expression sequence, so a failing tree can be
    // reproduced.
    explicit RandomExpressions(unsigned seed) : random_(seed) {}

    SymExpr make(int depth) {
        // depth limits the height, and each level has a one-in-four chance of stopping early with
        // an atom.
        if (depth == 0 || pick(4) == 0) return atom();
        switch (pick(6)) {
        case 0: return make(depth - 1) + make(depth - 1);
        case 1: return make(depth - 1) - make(depth - 1);
        case 2: return make(depth - 1) * make(depth - 1);
        case 3: return make(depth - 1) / make(depth - 1);
        case 4: return pow(make(depth - 1), small_exponent());
        // Any function kind can be picked, by casting an index below sym_func_count.
        default: return fn(static_cast<SymFunc>(pick(qor::sym::sym_func_count)), make(depth - 1));
        }
    }

private:
    // Returns a uniform int from 0 to n - 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    SymExpr atom() {
        // Three of the eight choices give x, so most atoms share one symbol and like terms appear
        // often.
        switch (pick(8)) {
        case 0: return num(pick(7) - 3);
        // The numerators run from -2 to 2 over denominators 1 to 3, so zero and whole numbers also
        // occur.
        case 1: return frac(pick(5) - 2, pick(3) + 1);
        case 2: return pi();
        case 3: return e();
        case 4: return sym("y");
        default: return sym("x");
        }
    }

    SymExpr small_exponent() {
        switch (pick(4)) {
        case 0: return num(pick(7) - 3);
        // Exponents of -1, -1/2, 0, 1/2 or 1 bring in square roots, and x gives a symbolic
        // exponent.
        case 1: return frac(pick(5) - 2, 2);
        case 2: return frac(1, 3);
        default: return sym("x");
        }
    }

    std::mt19937 random_;
};

TEST(SymCanonicalForm, RandomExpressionsKeepTheInvariants) {
    RandomExpressions random(20261213);
    for (int i = 0; i < 3000; ++i) {
        const SymExpr x = random.make(4);
        ASSERT_EQ(canonical_fault(x), "") << tree(x);
        // Expansion must also return trees that keep every invariant.
        const SymExpr expanded = qor::sym::expand_expression(x);
        ASSERT_EQ(canonical_fault(expanded), "") << tree(x) << " expanded " << tree(expanded);
    }
}

// Rebuilding sums and products of canonical children gives the same tree, so structural
// equality is stable under substitution of nothing.
TEST(SymCanonicalForm, RebuildingSymbolicTreesIsStable) {
    RandomExpressions random(7);
    int compared = 0;
    for (int i = 0; i < 3000; ++i) {
        const SymExpr x = random.make(3);
        // An empty substitution list rebuilds every node through the builders without changing any
        // value.
        const SymExpr rebuilt = qor::sym::expr_subs(x, std::span<const qor::sym::Substitution>());
        // Roots of rationals are laid out by number_power, which a rebuild through the product
        // builder need not reproduce: (3/2)**(1/2) is 3**(1/2)*2**(-1/2), rebuilt as 2**(1/2)*3**(1/2)/2.
        if (text(x).find("**(") != std::string::npos || text(x).find("sqrt(") != std::string::npos) continue;
        // The count guards against the skip rule leaving too few comparisons to test anything.
        ++compared;
        EXPECT_EQ(tree(rebuilt), tree(x));
    }
    EXPECT_GT(compared, 1000);
}

}  // namespace
