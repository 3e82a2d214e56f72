/*
 * Thin wrappers give the qor::sym builder functions short names and arithmetic operators, so tests
 * can write num(2) * x. Every wrapper goes through a builder, so each value a test holds is
 * already folded into canonical form. tree renders the stored structure recursively as Head[child,
 * ...], showing kinds and child order. text returns the printer's form, and expect_trees checks a
 * table of built values against their tree strings.
 */
#pragma once

// Short builders and a structural text for the symbolic tests: "Add[3, x]" shows the stored
// tree (kinds and child order), where expr_display shows the printed form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sym/sym.h"

namespace sym_test {

using qor::sym::SymExpr;

inline SymExpr sym(const char* name) { return qor::sym::make_symbol(name); }
// num takes a long, so integers that need more range go through make_number instead.
inline SymExpr num(long value) { return qor::sym::make_integer(value); }
inline SymExpr frac(long p, long q) { return qor::sym::make_rational(p, q); }
inline SymExpr pi() { return qor::sym::make_pi(); }
inline SymExpr e() { return qor::sym::make_e(); }
inline SymExpr zoo() { return qor::sym::make_complex_infinity(); }
inline SymExpr nan() { return qor::sym::make_undefined(); }

inline SymExpr operator+(SymExpr a, SymExpr b) { return qor::sym::expr_add(std::move(a), std::move(b)); }
// Subtraction is stored as an addition of the negation, so a - b becomes an Add with a Mul[-1, b]
// term, as the trees in the tests show.
inline SymExpr operator-(SymExpr a, SymExpr b) {
    return qor::sym::expr_add(std::move(a), qor::sym::expr_neg(std::move(b)));
}
inline SymExpr operator-(SymExpr a) { return qor::sym::expr_neg(std::move(a)); }
inline SymExpr operator*(SymExpr a, SymExpr b) { return qor::sym::expr_mul(std::move(a), std::move(b)); }
inline SymExpr operator/(SymExpr a, SymExpr b) { return qor::sym::expr_div(std::move(a), std::move(b)); }
inline SymExpr pow(SymExpr a, SymExpr b) { return qor::sym::expr_pow(std::move(a), std::move(b)); }
inline SymExpr fn(qor::sym::SymFunc f, SymExpr x) { return qor::sym::expr_apply(f, std::move(x)); }
inline SymExpr sqrt(SymExpr x) { return qor::sym::expr_sqrt(std::move(x)); }

// Appends into one buffer rather than returning strings, so the recursion builds the whole text in
// place. Numbers print through GMP as forms such as 3/2 or -1/2, and any kind missing from the
// switch adds nothing.
inline void append_tree(const SymExpr& x, std::string& out) {
    using qor::sym::ExprKind;
    // The generic lambda accepts both a children container and a local array of parts. It writes
    // each child between the brackets, with ", " between them.
    auto list = [&](const char* head, auto&& children) {
        out += head;
        out += '[';
        bool first = true;
        for (const SymExpr& c : children) {
            if (!first) out += ", ";
            append_tree(c, out);
            first = false;
        }
        out += ']';
    };
    switch (x.kind()) {
    case ExprKind::Number: out += x.number().mpq().get_str(); return;
    case ExprKind::Pi: out += "pi"; return;
    case ExprKind::E: out += "E"; return;
    case ExprKind::Symbol: out += x.symbol_name(); return;
    case ExprKind::Add: list("Add", x.children()); return;
    case ExprKind::Mul: list("Mul", x.children()); return;
    // Pow and Func nodes have no children list, so the base and exponent, or the single argument,
    // are copied into a local array to reuse the same list format.
    case ExprKind::Pow: {
        const SymExpr parts[] = {x.base(), x.exponent()};
        list("Pow", parts);
        return;
    }
    case ExprKind::Func: {
        const SymExpr parts[] = {x.argument()};
        // The name is copied into a std::string temporary, which lives until the end of this full
        // expression, so the c_str pointer stays valid throughout the call.
        list(std::string(qor::sym::sym_func_name(x.func())).c_str(), parts);
        return;
    }
    case ExprKind::ComplexInfinity: out += "zoo"; return;
    case ExprKind::Undefined: out += "nan"; return;
    }
}

inline std::string tree(const SymExpr& x) {
    std::string out;
    append_tree(x, out);
    return out;
}

inline std::string text(const SymExpr& x) { return qor::sym::expr_display(x); }

// A table of built expressions and the stored trees they must have.
struct TreeCase {
    const char* name;
    SymExpr value;
    const char* tree;
};

// EXPECT_EQ keeps checking the remaining rows after a mismatch, and each failure reports its row
// name.
inline void expect_trees(const std::vector<TreeCase>& cases) {
    for (const TreeCase& c : cases) EXPECT_EQ(tree(c.value), c.tree) << c.name;
}

}  // namespace sym_test
