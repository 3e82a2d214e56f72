/*
 * Holds the printed function names and the node side of SymExpr. A node is freed through its
 * concrete kind once its count reaches zero, and the four assembly functions wrap a new node in a
 * handle that holds its single initial reference.
 */
#include "sym/sym_expr.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "sym/node_assembly.h"

namespace qor::sym {

std::string_view sym_func_name(SymFunc func) noexcept {
    // Indexed by the SymFunc value, so the order must follow the enumeration exactly.
    static constexpr std::array<std::string_view, sym_func_count> names = {
        "sin", "cos", "tan", "sec", "csc", "cot", "asin", "acos",
        "atan", "sinh", "cosh", "tanh", "exp", "log", "Abs",
    };
    return names[static_cast<std::size_t>(func)];
}

namespace detail {

// Each kind is deleted through its concrete type, since Node declares no virtual destructor; the
// deleted node's SymExpr members then release its children.
void destroy_node(const Node* node) noexcept {
    switch (node->kind) {
    case ExprKind::Number: delete static_cast<const NumberNode*>(node); return;
    case ExprKind::Symbol: delete static_cast<const SymbolNode*>(node); return;
    case ExprKind::Add:
    case ExprKind::Mul: delete static_cast<const ListNode*>(node); return;
    case ExprKind::Pow: delete static_cast<const PowNode*>(node); return;
    case ExprKind::Func: delete static_cast<const FuncNode*>(node); return;
    case ExprKind::Pi:
    case ExprKind::E:
    case ExprKind::ComplexInfinity:
    // Atoms have a null node, so release never reaches this point for them.
    case ExprKind::Undefined: return;  // atoms carry no node
    }
}

void reference_count_exhausted() noexcept {
    std::fputs("expression reference count exhausted\n", stderr);
    std::abort();
}

SymExpr make_add_node(std::vector<SymExpr> terms) {
    // adopt takes over the count of 1 that a Node starts with, so no extra retain is needed. The
    // terms must already be in canonical form.
    return SymExpr::adopt(new ListNode(ExprKind::Add, std::move(terms)));
}

SymExpr make_mul_node(std::vector<SymExpr> factors) {
    return SymExpr::adopt(new ListNode(ExprKind::Mul, std::move(factors)));
}

SymExpr make_pow_node(SymExpr base, SymExpr exponent) {
    return SymExpr::adopt(new PowNode(std::move(base), std::move(exponent)));
}

SymExpr make_func_node(SymFunc func, SymExpr argument) {
    return SymExpr::adopt(new FuncNode(func, std::move(argument)));
}

}  // namespace detail
}  // namespace qor::sym
