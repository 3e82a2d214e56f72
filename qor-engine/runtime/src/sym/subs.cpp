/*
 * Replaces symbols by rebuilding the tree bottom-up through the builders, so sums, products,
 * powers and function calls are simplified again with their new children. expr_has searches for a
 * subtree by structural equality.
 */
#include "sym/subs.h"

#include <vector>

#include "sym/builders.h"
#include "sym/expr_order.h"

namespace qor::sym {

namespace {

std::vector<SymExpr> substitute_children(const SymExpr& x, std::span<const Substitution> substitutions) {
    std::vector<SymExpr> children;
    children.reserve(x.children().size());
    for (const SymExpr& child : x.children()) children.push_back(expr_subs(child, substitutions));
    return children;
}

}  // namespace

SymExpr expr_subs(const SymExpr& x, std::span<const Substitution> substitutions) {
    switch (x.kind()) {
    case ExprKind::Symbol:
        for (const Substitution& s : substitutions) {
            // The first pair naming this symbol wins, and its value is returned as it is, without
            // being searched again.
            if (s.name == x.symbol_name()) return s.value;
        }
        return x;
    case ExprKind::Add: return expr_sum(substitute_children(x, substitutions));
    case ExprKind::Mul: return expr_product(substitute_children(x, substitutions));
    case ExprKind::Pow: return expr_pow(expr_subs(x.base(), substitutions), expr_subs(x.exponent(), substitutions));
    case ExprKind::Func: return expr_apply(x.func(), expr_subs(x.argument(), substitutions));
    // Numbers and the atoms contain no symbol and come back unchanged.
    default: return x;
    }
}

bool expr_has(const SymExpr& x, const SymExpr& sought) noexcept {
    // The whole node is compared before descending, so only complete subtrees match. x + y is not
    // found in x + y + z, whose children are x, y and z.
    if (expr_equal(x, sought)) return true;
    switch (x.kind()) {
    case ExprKind::Pow: return expr_has(x.base(), sought) || expr_has(x.exponent(), sought);
    case ExprKind::Func: return expr_has(x.argument(), sought);
    case ExprKind::Add:
    case ExprKind::Mul:
        for (const SymExpr& child : x.children()) {
            if (expr_has(child, sought)) return true;
        }
        return false;
    default: return false;
    }
}

}  // namespace qor::sym
