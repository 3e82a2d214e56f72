/*
 * Builds each kind of ExprNode and sets its weight when it is built, adding the children's weights
 * to the node's own cost. The root's weight is therefore the cost of the whole tree, and
 * expression_tree_size only reads it back. A default ExprNode is an Opaque literal weighing 1.
 */
#include "symparse/expr_node.h"

namespace qor::symparse {

ExprNode ExprNode::make_int(num::BigInteger value) {
    ExprNode node;
    node.kind = ExprNodeKind::Int;
    node.integer = std::move(value);
    return node;
}

ExprNode ExprNode::make_float(double value) {
    ExprNode node;
    node.kind = ExprNodeKind::Float;
    node.floating = value;
    return node;
}

// The default members already make an Opaque node of weight 1.
ExprNode ExprNode::make_opaque() { return ExprNode(); }

ExprNode ExprNode::make_name(std::string_view name) {
    ExprNode node;
    node.kind = ExprNodeKind::Name;
    node.weight = 2;
    node.name = name;
    return node;
}

ExprNode ExprNode::make_binop(char op, ExprNode left, ExprNode right) {
    ExprNode node;
    node.kind = ExprNodeKind::BinOp;
    node.op = op;
    // Example: 1+x weighs 2 + 1 for the literal + 2 for the name = 5.
    node.weight = 2 + left.weight + right.weight;
    node.children.reserve(2);
    node.children.push_back(std::move(left));
    node.children.push_back(std::move(right));
    return node;
}

ExprNode ExprNode::make_unary(char op, ExprNode operand) {
    ExprNode node;
    node.kind = ExprNodeKind::Unary;
    node.op = op;
    node.weight = 2 + operand.weight;
    node.children.push_back(std::move(operand));
    return node;
}

ExprNode ExprNode::make_call(std::string_view name, std::vector<ExprNode> arguments, std::size_t keyword_weight) {
    ExprNode node;
    node.kind = ExprNodeKind::Call;
    node.name = name;
    node.keyword_weight = keyword_weight;
    // The call itself weighs 3, plus its keyword weight, plus each positional argument: sin(x)
    // weighs 3 + 2 = 5.
    node.weight = 3 + keyword_weight;
    for (const ExprNode& argument : arguments) node.weight += argument.weight;
    node.children = std::move(arguments);
    return node;
}

ExprNode ExprNode::make_unsupported(std::size_t weight) {
    ExprNode node;
    node.kind = ExprNodeKind::Unsupported;
    node.weight = weight;
    return node;
}

// No walk of the tree is needed: each factory summed the weights as it went.
std::size_t expression_tree_size(const ExprNode& node) noexcept { return node.weight; }

}  // namespace qor::symparse
