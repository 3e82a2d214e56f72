#pragma once

// A formula expression of the model pack: a small tree of numbers, symbols, sums,
// products, powers and functions. Trees are plain owned values: a copy is a deep copy,
// nothing is shared, so a stored tree can be read from any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qor::expr {

// The functions a formula may apply. The numbering is part of the model pack's format.
enum class FormulaFunc : std::uint8_t {
    sin,
    cos,
    tan,
    asin,
    acos,
    atan,
    exp,
    expm1,
    log,
    log1p,
    abs,
    sinh,
    cosh,
    tanh,
    lambert_w,        // principal branch
    lambert_w_lower,  // branch -1
};

// The name the model pack writes: "sin", ..., "Abs", "LambertW" (both branches).
std::string_view formula_func_name(FormulaFunc func);

class FormulaExpr {
public:
    struct Number {
        double value;
    };
    // p / q, kept apart so that an exact one-third exponent can be recognised.
    struct Rational {
        double p;
        double q;
    };
    struct Complex {
        double re;
        double im;
    };
    struct Symbol {
        std::string name;
    };
    struct Add {
        std::vector<FormulaExpr> terms;  // empty: 0
    };
    struct Mul {
        std::vector<FormulaExpr> factors;  // empty: 1
    };
    class Pow {
    public:
        Pow(FormulaExpr base, FormulaExpr exponent);
        Pow(const Pow& other);
        Pow(Pow&&) noexcept = default;
        Pow& operator=(const Pow& other);
        Pow& operator=(Pow&&) noexcept = default;
        ~Pow();

        const FormulaExpr& base() const { return *base_; }
        const FormulaExpr& exponent() const { return *exponent_; }

    private:
        std::unique_ptr<FormulaExpr> base_;
        std::unique_ptr<FormulaExpr> exponent_;
    };
    // The function of the first argument; any further arguments (the branch node of
    // LambertW) are kept but not evaluated.
    struct Func {
        FormulaFunc func;
        std::vector<FormulaExpr> args;
    };

    using Node = std::variant<Number, Rational, Complex, Symbol, Add, Mul, Pow, Func>;

    static FormulaExpr number(double value);
    static FormulaExpr rational(double p, double q);
    static FormulaExpr complex(double re, double im);
    static FormulaExpr symbol(std::string name);
    static FormulaExpr add(std::vector<FormulaExpr> terms);
    static FormulaExpr mul(std::vector<FormulaExpr> factors);
    static FormulaExpr pow(FormulaExpr base, FormulaExpr exponent);
    static FormulaExpr func(FormulaFunc func, std::vector<FormulaExpr> args);

    const Node& node() const { return node_; }

    // Structural equality; doubles compare as doubles (so a NaN payload is never equal).
    friend bool operator==(const FormulaExpr& a, const FormulaExpr& b);

private:
    explicit FormulaExpr(Node node);

    Node node_;
};

}  // namespace qor::expr
