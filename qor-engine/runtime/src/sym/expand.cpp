#include "sym/expand.h"

#include <optional>
#include <span>
#include <vector>

#include "sym/builders.h"

namespace qor::sym {

namespace {

std::span<const SymExpr> terms_of(const SymExpr& x) {
    if (x.is(ExprKind::Add)) return x.children();
    return {&x, 1};
}

// One expansion with its budget of term products: every product formed counts, including
// those of a power abandoned part way, so the work of one call stays bounded. A refused
// product costs nothing, so a later, smaller one may still be expanded.
class Expander {
public:
    SymExpr expand(const SymExpr& x) {
        switch (x.kind()) {
        case ExprKind::Add: {
            std::vector<SymExpr> terms;
            terms.reserve(x.children().size());
            for (const SymExpr& t : x.children()) terms.push_back(expand(t));
            return expr_sum(std::move(terms));
        }
        case ExprKind::Mul: return expand_mul(x);
        case ExprKind::Pow: return expand_pow(x);
        case ExprKind::Func: return expr_apply(x.func(), expand(x.argument()));
        default: return x;
        }
    }

    // None when the products would pass the budget.
    std::optional<SymExpr> product(const SymExpr& a, const SymExpr& b) {
        const auto left = terms_of(a);
        const auto right = terms_of(b);
        const std::size_t count = left.size() * right.size();
        if (count > max_expand_products - used_) return std::nullopt;  // smaller ones may still fit
        used_ += count;
        std::vector<SymExpr> products;
        products.reserve(count);
        for (const SymExpr& t : left) {
            for (const SymExpr& u : right) products.push_back(expr_mul(t, u));
        }
        return expr_sum(std::move(products));
    }

private:
    SymExpr expand_mul(const SymExpr& x) {
        std::vector<SymExpr> factors;
        factors.reserve(x.children().size());
        for (const SymExpr& f : x.children()) factors.push_back(expand(f));
        SymExpr acc = make_integer(1);
        for (const SymExpr& f : factors) {
            auto next = product(acc, f);
            if (!next) return expr_product(std::move(factors));  // left as a product
            acc = std::move(*next);
        }
        return acc;
    }

    SymExpr expand_pow(const SymExpr& x) {
        SymExpr base = expand(x.base());
        const SymExpr& e = x.exponent();
        const bool small_power = e.is_number() && e.number().denominator() == 1 && e.number().sign() > 0 &&
                                 e.number().numerator() <= 64;
        if (!base.is(ExprKind::Add) || !small_power) return expr_pow(std::move(base), e);
        const long n = e.number().numerator().get_si();
        SymExpr acc = make_integer(1);
        for (long i = 0; i < n; ++i) {
            auto next = product(acc, base);
            if (!next) return expr_pow(std::move(base), e);  // left as a power
            acc = std::move(*next);
        }
        return acc;
    }

    std::size_t used_ = 0;
};

}  // namespace

SymExpr expand_expression(const SymExpr& x) { return Expander().expand(x); }

SymExpr expand_product(const SymExpr& a, const SymExpr& b) {
    if (auto product = Expander().product(a, b)) return std::move(*product);
    return expr_mul(a, b);
}

}  // namespace qor::sym
