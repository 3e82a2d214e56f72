#pragma once

// The tree that formula text parses into. Every node carries its weight, the measure of
// how much work the text asks for, so that a text can be refused as too complex before
// any of it is evaluated.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "num/big_integer.h"

namespace qor::symparse {

enum class ExprNodeKind : unsigned char {
    Int,          // an integer literal
    Float,        // a literal with a point or an exponent
    Opaque,       // True, False, None, strings, ..., imaginary literals
    Name,         // an identifier
    BinOp,        // + - * / and ^ for the power
    Unary,        // + or - before its operand
    Call,         // a name applied to arguments
    Unsupported,  // anything else the grammar reads: kept only for its weight
};

// One node; it owns its children. Built only through the factory functions below, which
// set the weight from the children.
struct ExprNode {
    ExprNodeKind kind = ExprNodeKind::Opaque;
    char op = 0;                      // BinOp: '+', '-', '*', '/', '^'; Unary: '+', '-'
    std::size_t weight = 1;
    num::BigInteger integer;          // Int
    double floating = 0.0;            // Float
    std::string name;                 // Name and Call
    std::vector<ExprNode> children;   // BinOp: left, right; Unary: operand; Call: positional arguments
    std::size_t keyword_weight = 0;   // Call: (value weight + 1) per keyword argument

    static ExprNode make_int(num::BigInteger value);
    static ExprNode make_float(double value);
    static ExprNode make_opaque();
    static ExprNode make_name(std::string_view name);
    static ExprNode make_binop(char op, ExprNode left, ExprNode right);
    static ExprNode make_unary(char op, ExprNode operand);
    static ExprNode make_call(std::string_view name, std::vector<ExprNode> arguments, std::size_t keyword_weight);
    static ExprNode make_unsupported(std::size_t weight);
};

// The weight of the tree: 1 for a literal, 2 for a name, 2 plus the operands for an
// operator, 3 plus the arguments (and keyword weight) for a call; an Unsupported node
// weighs what was stored in it. Parentheses weigh nothing.
std::size_t expression_tree_size(const ExprNode& node) noexcept;

}  // namespace qor::symparse
