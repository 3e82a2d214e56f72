/*
 * Defines the total order that canonical sums and products use to sort their children. Different
 * kinds compare by rank alone; the same kind compares by content, recursing into children for
 * compound nodes. Two handles to one node compare equal at once, and payload-free atoms of the
 * same kind are always equal.
 */
#include "sym/expr_order.h"

#include <algorithm>

namespace qor::sym {

std::strong_ordering expr_order(const SymExpr& a, const SymExpr& b) noexcept {
    // When kinds differ, rank alone decides and the content is never examined.
    if (a.kind() != b.kind()) return a.rank() <=> b.rank();
    // The same node is equal to itself, so a shared subtree is never walked.
    if (a.same_node(b)) return std::strong_ordering::equal;
    switch (a.kind()) {
    case ExprKind::Number: return a.number() <=> b.number();
    case ExprKind::Symbol: {
        // Byte order, a proper prefix first: what std::string's compare gives with char
        // promoted as unsigned.
        const std::string& x = a.symbol_name();
        const std::string& y = b.symbol_name();
        const std::size_t common = std::min(x.size(), y.size());
        // Example: "ab" sorts before "abc", which sorts before "b". The cast makes bytes from 0x80
        // up sort after ASCII whatever the signedness of char.
        for (std::size_t i = 0; i < common; ++i) {
            const auto cx = static_cast<unsigned char>(x[i]);
            const auto cy = static_cast<unsigned char>(y[i]);
            if (cx != cy) return cx <=> cy;
        }
        return x.size() <=> y.size();
    }
    case ExprKind::Add:
    case ExprKind::Mul: {
        const auto x = a.children();
        const auto y = b.children();
        const std::size_t common = std::min(x.size(), y.size());
        for (std::size_t i = 0; i < common; ++i) {
            const auto order = expr_order(x[i], y[i]);
            if (order != 0) return order;
        }
        // With an equal common prefix, the shorter child list sorts first.
        return x.size() <=> y.size();
    }
    case ExprKind::Pow: {
        const auto order = expr_order(a.base(), b.base());
        if (order != 0) return order;
        return expr_order(a.exponent(), b.exponent());
    }
    case ExprKind::Func:
        // Different function kinds compare by enumerator value.
        if (a.func() != b.func()) return static_cast<int>(a.func()) <=> static_cast<int>(b.func());
        return expr_order(a.argument(), b.argument());
    case ExprKind::Pi:
    case ExprKind::E:
    case ExprKind::ComplexInfinity:
    // These atoms carry no payload, so two of the same kind are equal.
    case ExprKind::Undefined: return std::strong_ordering::equal;
    }
    return std::strong_ordering::equal;
}

}  // namespace qor::sym
