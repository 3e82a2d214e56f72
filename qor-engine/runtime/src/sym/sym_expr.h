#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "num/rational.h"

namespace qor::sym {

// The variants of an expression node. The numbering is the canonical rank: expr_order
// compares ranks before anything else, so it must not change.
enum class ExprKind : std::uint8_t {
    Number = 0,
    Pi = 1,
    E = 2,
    Symbol = 3,
    Add = 4,
    Mul = 5,
    Pow = 6,
    Func = 7,
    ComplexInfinity = 8,
    Undefined = 9,
};

// The elementary functions a Func node applies. The numbering is fixed: the printer's name
// table and the numeric evaluation dispatch on it.
enum class SymFunc : std::uint8_t {
    Sin = 0,
    Cos = 1,
    Tan = 2,
    Sec = 3,
    Csc = 4,
    Cot = 5,
    Asin = 6,
    Acos = 7,
    Atan = 8,
    Sinh = 9,
    Cosh = 10,
    Tanh = 11,
    Exp = 12,
    Log = 13,
    Abs = 14,
};

inline constexpr int sym_func_count = 15;

// "sin", "cos", ..., "Abs": the printed name of a function kind.
std::string_view sym_func_name(SymFunc func) noexcept;

class SymExpr;

namespace detail {

// The shared, immutable storage of the kinds that carry data. The count is a plain
// integer: expressions never leave the thread that built them.
struct Node {
    explicit Node(ExprKind node_kind) noexcept : kind(node_kind) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    mutable std::uint32_t references = 1;
    ExprKind kind;
};

// Frees a node whose last reference went away (and, through its handles, its children).
void destroy_node(const Node* node) noexcept;
// A count at its maximum cannot be raised: the process aborts rather than share a freed node.
[[noreturn]] void reference_count_exhausted() noexcept;

}  // namespace detail

// An exact symbolic expression: a cheap handle to an immutable, shared tree. Copying adds a
// reference; the atoms Pi, E, ComplexInfinity and Undefined carry no storage at all.
// Expressions are only made through the builders (builders.h), which keep the canonical form.
class SymExpr {
public:
    // Undefined: the one value that needs no storage and no canonical context.
    SymExpr() noexcept = default;

    SymExpr(const SymExpr& other) noexcept : node_(other.node_), kind_(other.kind_) { retain(); }
    SymExpr(SymExpr&& other) noexcept
        : node_(std::exchange(other.node_, nullptr)), kind_(std::exchange(other.kind_, ExprKind::Undefined)) {}
    SymExpr& operator=(const SymExpr& other) noexcept {
        SymExpr copy(other);
        swap(copy);
        return *this;
    }
    SymExpr& operator=(SymExpr&& other) noexcept {
        SymExpr taken(std::move(other));
        swap(taken);
        return *this;
    }
    ~SymExpr() { release(); }

    void swap(SymExpr& other) noexcept {
        std::swap(node_, other.node_);
        std::swap(kind_, other.kind_);
    }

    ExprKind kind() const noexcept { return kind_; }
    // The canonical rank (0 for Number ... 9 for Undefined).
    int rank() const noexcept { return static_cast<int>(kind_); }
    bool is(ExprKind kind) const noexcept { return kind_ == kind; }
    bool is_number() const noexcept { return kind_ == ExprKind::Number; }

    // Number only.
    const num::Rational& number() const noexcept;
    // Symbol only.
    const std::string& symbol_name() const noexcept;
    // Add (terms) and Mul (factors) only: two or more children in stored order.
    std::span<const SymExpr> children() const noexcept;
    // Pow only.
    const SymExpr& base() const noexcept;
    const SymExpr& exponent() const noexcept;
    // Func only.
    SymFunc func() const noexcept;
    const SymExpr& argument() const noexcept;

    // Whether both handles share one node (equal trees need not): a fast path for comparisons.
    bool same_node(const SymExpr& other) const noexcept { return kind_ == other.kind_ && node_ == other.node_; }
    // How many handles share this node; 0 for the atoms without storage. For tests.
    std::uint32_t reference_count() const noexcept { return node_ ? node_->references : 0; }

    // Wraps a freshly made node (count 1); used by the builders' assembly only.
    static SymExpr adopt(detail::Node* node) noexcept { return SymExpr(node, node->kind); }
    // One of the atoms without storage (Pi, E, ComplexInfinity, Undefined).
    static SymExpr atom(ExprKind kind) noexcept { return SymExpr(nullptr, kind); }

    const detail::Node* node() const noexcept { return node_; }

private:
    SymExpr(detail::Node* node, ExprKind kind) noexcept : node_(node), kind_(kind) {}

    void retain() const noexcept {
        if (!node_) return;
        if (node_->references == UINT32_MAX) detail::reference_count_exhausted();
        ++node_->references;
    }
    void release() noexcept {
        if (node_ && --node_->references == 0) detail::destroy_node(node_);
    }

    detail::Node* node_ = nullptr;
    ExprKind kind_ = ExprKind::Undefined;
};

inline void swap(SymExpr& a, SymExpr& b) noexcept { a.swap(b); }

namespace detail {

struct NumberNode final : Node {
    explicit NumberNode(num::Rational number) : Node(ExprKind::Number), value(std::move(number)) {}
    num::Rational value;
};

struct SymbolNode final : Node {
    explicit SymbolNode(std::string symbol) : Node(ExprKind::Symbol), name(std::move(symbol)) {}
    std::string name;
};

// Add and Mul.
struct ListNode final : Node {
    ListNode(ExprKind list_kind, std::vector<SymExpr> children) : Node(list_kind), items(std::move(children)) {}
    std::vector<SymExpr> items;
};

struct PowNode final : Node {
    PowNode(SymExpr pow_base, SymExpr pow_exponent)
        : Node(ExprKind::Pow), base(std::move(pow_base)), exponent(std::move(pow_exponent)) {}
    SymExpr base;
    SymExpr exponent;
};

struct FuncNode final : Node {
    FuncNode(SymFunc kind, SymExpr arg) : Node(ExprKind::Func), func(kind), argument(std::move(arg)) {}
    SymFunc func;
    SymExpr argument;
};

}  // namespace detail

inline const num::Rational& SymExpr::number() const noexcept {
    return static_cast<const detail::NumberNode*>(node_)->value;
}
inline const std::string& SymExpr::symbol_name() const noexcept {
    return static_cast<const detail::SymbolNode*>(node_)->name;
}
inline std::span<const SymExpr> SymExpr::children() const noexcept {
    return static_cast<const detail::ListNode*>(node_)->items;
}
inline const SymExpr& SymExpr::base() const noexcept { return static_cast<const detail::PowNode*>(node_)->base; }
inline const SymExpr& SymExpr::exponent() const noexcept {
    return static_cast<const detail::PowNode*>(node_)->exponent;
}
inline SymFunc SymExpr::func() const noexcept { return static_cast<const detail::FuncNode*>(node_)->func; }
inline const SymExpr& SymExpr::argument() const noexcept {
    return static_cast<const detail::FuncNode*>(node_)->argument;
}

}  // namespace qor::sym
