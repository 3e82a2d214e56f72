/*
 * Builds formula trees through named factories over a private node variant, names the functions,
 * and compares trees by structure. Pow keeps its two children behind unique_ptrs, which the
 * variant cannot hold by value; its copy constructor copies both subtrees in full and its copy
 * assignment builds such a copy and then moves it in. Equality visits both nodes at once: two
 * nodes of the same kind compare field by field, recursing into child trees, and nodes of
 * different kinds are never equal.
 */
#include "expr/formula_expr.h"

#include <utility>

namespace qor::expr {

// Both LambertW branches give the same name, so the name alone does not tell the branch apart. The
// return after the switch is reached only for a value outside the listed enumerators.
std::string_view formula_func_name(FormulaFunc func) {
    switch (func) {
        case FormulaFunc::sin: return "sin";
        case FormulaFunc::cos: return "cos";
        case FormulaFunc::tan: return "tan";
        case FormulaFunc::asin: return "asin";
        case FormulaFunc::acos: return "acos";
        case FormulaFunc::atan: return "atan";
        case FormulaFunc::exp: return "exp";
        case FormulaFunc::expm1: return "expm1";
        case FormulaFunc::log: return "log";
        case FormulaFunc::log1p: return "log1p";
        case FormulaFunc::abs: return "Abs";
        case FormulaFunc::sinh: return "sinh";
        case FormulaFunc::cosh: return "cosh";
        case FormulaFunc::tanh: return "tanh";
        case FormulaFunc::lambert_w:
        case FormulaFunc::lambert_w_lower: return "LambertW";
    }
    return "?";
}

FormulaExpr::Pow::Pow(FormulaExpr base, FormulaExpr exponent)
    : base_(std::make_unique<FormulaExpr>(std::move(base))),
      exponent_(std::make_unique<FormulaExpr>(std::move(exponent))) {}

// Dereferences both of other's pointers, so other must not be a moved-from Pow, whose pointers are
// null.
FormulaExpr::Pow::Pow(const Pow& other)
    : base_(std::make_unique<FormulaExpr>(*other.base_)),
      exponent_(std::make_unique<FormulaExpr>(*other.exponent_)) {}

// The complete copy is built before anything is replaced, so if an allocation throws, *this keeps
// its old children.
FormulaExpr::Pow& FormulaExpr::Pow::operator=(const Pow& other) {
    if (this != &other) *this = Pow(other);
    return *this;
}

// Defined here rather than in the class, where FormulaExpr is still incomplete and
// unique_ptr<FormulaExpr> could not be destroyed.
FormulaExpr::Pow::~Pow() = default;

// Private, so the static factories below are the only way to make a tree.
FormulaExpr::FormulaExpr(Node node) : node_(std::move(node)) {}

FormulaExpr FormulaExpr::number(double value) { return FormulaExpr(Number{value}); }
// p and q are stored as given, neither reduced nor checked for a zero q.
FormulaExpr FormulaExpr::rational(double p, double q) { return FormulaExpr(Rational{p, q}); }
FormulaExpr FormulaExpr::complex(double re, double im) { return FormulaExpr(Complex{re, im}); }
FormulaExpr FormulaExpr::symbol(std::string name) { return FormulaExpr(Symbol{std::move(name)}); }
FormulaExpr FormulaExpr::add(std::vector<FormulaExpr> terms) { return FormulaExpr(Add{std::move(terms)}); }
FormulaExpr FormulaExpr::mul(std::vector<FormulaExpr> factors) { return FormulaExpr(Mul{std::move(factors)}); }
FormulaExpr FormulaExpr::pow(FormulaExpr base, FormulaExpr exponent) {
    return FormulaExpr(Pow(std::move(base), std::move(exponent)));
}
FormulaExpr FormulaExpr::func(FormulaFunc func, std::vector<FormulaExpr> args) {
    return FormulaExpr(Func{func, std::move(args)});
}

namespace {

struct SameNode {
    bool operator()(const FormulaExpr::Number& a, const FormulaExpr::Number& b) const { return a.value == b.value; }
    bool operator()(const FormulaExpr::Rational& a, const FormulaExpr::Rational& b) const {
        return a.p == b.p && a.q == b.q;
    }
    bool operator()(const FormulaExpr::Complex& a, const FormulaExpr::Complex& b) const {
        return a.re == b.re && a.im == b.im;
    }
    bool operator()(const FormulaExpr::Symbol& a, const FormulaExpr::Symbol& b) const { return a.name == b.name; }
    bool operator()(const FormulaExpr::Add& a, const FormulaExpr::Add& b) const { return a.terms == b.terms; }
    bool operator()(const FormulaExpr::Mul& a, const FormulaExpr::Mul& b) const { return a.factors == b.factors; }
    bool operator()(const FormulaExpr::Pow& a, const FormulaExpr::Pow& b) const {
        return a.base() == b.base() && a.exponent() == b.exponent();
    }
    bool operator()(const FormulaExpr::Func& a, const FormulaExpr::Func& b) const {
        return a.func == b.func && a.args == b.args;
    }
    // Catches every pair of different kinds, because an exact non-template overload above wins
    // over this template. For example, the number 1 and the rational 1/1 are unequal.
    template <class A, class B>
    bool operator()(const A&, const B&) const {
        return false;
    }
};

}  // namespace

// The vector comparisons of Add, Mul and Func call this operator again for each child, so the
// whole tree is compared. Terms in a different order are unequal.
bool operator==(const FormulaExpr& a, const FormulaExpr& b) { return std::visit(SameNode{}, a.node_, b.node_); }

}  // namespace qor::expr
