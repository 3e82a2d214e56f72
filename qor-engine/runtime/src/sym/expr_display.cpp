/*
 * Renders canonical expressions as text by appending to a single output string, with
 * append_expr_display dispatching on kind. Sums are reordered for printing, highest PrintDegree
 * first and numbers last, using a stable sort so that terms of equal degree keep their canonical
 * order. Products are split into a sign, a numerator, and a denominator; the denominator collects
 * the coefficient's denominator and every factor with a negative numeric exponent, printed with
 * the exponent made positive. Powers with exponent 1/2, -1/2 or -1 print as sqrt(...), 1/sqrt(...)
 * and 1/(...). poly_to_expr goes the other way, building an expression from a list of
 * coefficients.
 */
#include "sym/expr_display.h"

#include <charconv>
#include <compare>
#include <iterator>
#include <memory>
#include <vector>

#include "sym/builders.h"
#include "sym/stable_sort.h"

namespace qor::sym {

namespace {

using num::Rational;

// Values that fit a long are formatted with std::to_chars into a stack buffer; 24 chars hold any
// 64-bit long with its sign. Larger values go through get_str in base 10.
void append_integer(const mpz_class& value, std::string& out) {
    if (value.fits_slong_p()) {
        char digits[24];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), value.get_si()).ptr;
        out.append(digits, end);
        return;
    }
    out += value.get_str(10);
}

// Integers print bare; anything else prints as p/q, for example -3/4.
void append_rational(const Rational& r, std::string& out) {
    append_integer(r.numerator(), out);
    if (r.denominator() != 1) {
        out += '/';
        append_integer(r.denominator(), out);
    }
}

// The degree that orders the terms of a sum for printing (highest first): exact, kept in a
// machine integer while it is one.
class PrintDegree {
public:
    // Degree rules: a Symbol counts 1, symbol**n counts n (even a fraction), a product adds up its
    // factors' degrees, and anything else counts 0. For example, 3*x**2*y has 0 + 2 + 1 = 3.
    static PrintDegree of(const SymExpr& x) {
        PrintDegree degree;
        switch (x.kind()) {
        case ExprKind::Symbol: degree.small_ = 1; break;
        case ExprKind::Pow:
            if (x.base().is(ExprKind::Symbol) && x.exponent().is_number()) degree.add(x.exponent().number());
            break;
        case ExprKind::Mul:
            for (const SymExpr& f : x.children()) degree.add(of(f));
            break;
        default: break;
        }
        return degree;
    }

    // Compared as longs while neither side has gone exact; otherwise both are compared as exact
    // rationals.
    friend std::strong_ordering operator<=>(const PrintDegree& a, const PrintDegree& b) {
        if (!a.exact_ && !b.exact_) return a.small_ <=> b.small_;
        return a.rational() <=> b.rational();
    }

private:
    // The degree stays in small_ while each addend is an integer that fits a long and the sum does
    // not overflow. Once exact_ is set, every later addition goes to it. Adding 1/2 moves the
    // degree to exact_.
    void add(const Rational& r) {
        long sum = 0;
        if (!exact_ && r.denominator() == 1 && r.numerator().fits_slong_p() &&
            !__builtin_add_overflow(small_, r.numerator().get_si(), &sum)) {
            small_ = sum;
            return;
        }
        exact_ = std::make_unique<Rational>(rational() + r);
    }
    void add(const PrintDegree& other) {
        if (!other.exact_) {
            add_small(other.small_);
        } else {
            add(*other.exact_);
        }
    }
    void add_small(long value) {
        long sum = 0;
        if (!exact_ && !__builtin_add_overflow(small_, value, &sum)) {
            small_ = sum;
            return;
        }
        exact_ = std::make_unique<Rational>(rational() + Rational(num::BigInteger(value)));
    }
    Rational rational() const { return exact_ ? *exact_ : Rational(num::BigInteger(small_)); }

    long small_ = 0;                   // the degree while exact_ is empty
    std::unique_ptr<Rational> exact_;  // the degree once it is no machine integer
};

void append_sum(const SymExpr& x, std::string& out) {
    struct Entry {
        const SymExpr* term;
        PrintDegree degree;
    };
    std::vector<Entry> entries;
    entries.reserve(x.children().size());
    for (const SymExpr& t : x.children()) entries.push_back({&t, PrintDegree::of(t)});
    // Higher degree comes first; at equal degree a non-number comes before a number. So x, x**2
    // and 2 print as "x**2 + x + 2".
    detail::stable_sort_items(entries, [](const Entry& a, const Entry& b) {
        const auto order = a.degree <=> b.degree;
        if (order != 0) return order > 0;
        return !a.term->is_number() && b.term->is_number();
    });
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i == 0) {
            append_expr_display(*entries[i].term, out);
            continue;
        }
        // " + " then the term; a term that begins with "-" turns it into " - ".
        const std::size_t joint = out.size();
        out += " + ";
        append_expr_display(*entries[i].term, out);
        if (out.size() > joint + 3 && out[joint + 3] == '-') out.replace(joint, 4, " - ");
    }
}

void append_factor(const SymExpr& f, std::string& out) {
    // A sum inside a product is parenthesized, as in 2*(x + 1).
    if (f.is(ExprKind::Add)) {
        out += '(';
        append_expr_display(f, out);
        out += ')';
    } else {
        append_expr_display(f, out);
    }
}

bool is_negative_number(const SymExpr& x) { return x.is_number() && x.number().sign() < 0; }

void append_product(const SymExpr& x, std::string& out) {
    // The leading number and the other factors, read in place.
    const auto children = x.children();
    const bool has_number = children.front().is_number();
    // A product with no leading Number is printed as if its coefficient were 1.
    static const Rational one(mpq_class(1));
    const Rational& coefficient = has_number ? children.front().number() : one;
    const mpz_class& p = coefficient.numerator();
    const mpz_class& q = coefficient.denominator();
    std::vector<SymExpr> numerator;
    std::vector<SymExpr> denominator;
    auto place = [&](const SymExpr& f) {
        // A factor with a negative numeric exponent moves below the slash with the exponent
        // negated, so y**-2 prints as y**2 in the denominator.
        if (f.is(ExprKind::Pow) && is_negative_number(f.exponent())) {
            denominator.push_back(expr_pow(f.base(), make_number(-f.exponent().number())));
        } else {
            numerator.push_back(f);
        }
    };
    for (const SymExpr& f : children.subspan(has_number ? 1 : 0)) place(f);

    // The sign is printed once, in front. The magnitude is printed only when it is not 1 or when
    // no numerator factor follows. Coefficient -3/2 with factors x and y**-1 traces to
    // "-3*x/(2*y)".
    if (p < 0) out += '-';
    bool first = true;
    if (mpz_cmpabs_ui(p.get_mpz_t(), 1) != 0 || numerator.empty()) {
        append_integer(p < 0 ? mpz_class(-p) : p, out);
        first = false;
    }
    for (const SymExpr& f : numerator) {
        if (!first) out += '*';
        append_factor(f, out);
        first = false;
    }
    // The denominator is parenthesized when two or more texts stand below the slash.
    const std::size_t denominator_texts = denominator.size() + (q != 1 ? 1 : 0);
    if (denominator_texts == 0) return;
    out += '/';
    if (denominator_texts > 1) out += '(';
    first = true;
    if (q != 1) {
        append_integer(q, out);
        first = false;
    }
    for (const SymExpr& f : denominator) {
        if (!first) out += '*';
        append_factor(f, out);
        first = false;
    }
    if (denominator_texts > 1) out += ')';
}

void append_wrapped(const SymExpr& x, bool wrap, std::string& out) {
    if (wrap) out += '(';
    append_expr_display(x, out);
    if (wrap) out += ')';
}

void append_power(const SymExpr& x, std::string& out) {
    const SymExpr& b = x.base();
    const SymExpr& e = x.exponent();
    // The base is wrapped when it is compound or is a negative or fractional number, so output
    // reads (x + 1)**2 and (-2)**x.
    const bool wrap_base = b.is(ExprKind::Add) || b.is(ExprKind::Mul) || b.is(ExprKind::Pow) ||
                           (b.is_number() && (b.number().sign() < 0 || b.number().denominator() != 1));
    if (!e.is_number()) {
        append_wrapped(b, wrap_base, out);
        out += "**";
        // A non-number exponent is left bare only when it is an atom, as in x**pi; otherwise it is
        // parenthesized, as in x**(2*y).
        const bool wrap_exponent = !(e.is(ExprKind::Pi) || e.is(ExprKind::E) || e.is(ExprKind::Symbol));
        append_wrapped(e, wrap_exponent, out);
        return;
    }
    const Rational& n = e.number();
    const bool half = n.denominator() == 2 && n.numerator() == 1;
    const bool minus_half = n.denominator() == 2 && n.numerator() == -1;
    const bool minus_one = n.denominator() == 1 && n.numerator() == -1;
    // The parentheses of sqrt( already delimit the base, so no base wrapping is needed here.
    if (half) {
        out += "sqrt(";
        append_expr_display(b, out);
        out += ')';
    } else if (minus_one) {
        out += "1/";
        append_wrapped(b, wrap_base, out);
    } else if (minus_half) {
        out += "1/sqrt(";
        append_expr_display(b, out);
        out += ')';
    } else if (n.denominator() == 1 && n.sign() > 0) {
        append_wrapped(b, wrap_base, out);
        out += "**";
        append_integer(n.numerator(), out);
    } else {
        // Any other number exponent prints in parentheses, for example x**(-2) or x**(2/3).
        append_wrapped(b, wrap_base, out);
        out += "**(";
        append_rational(n, out);
        out += ')';
    }
}

}  // namespace

void append_expr_display(const SymExpr& x, std::string& out) {
    switch (x.kind()) {
    case ExprKind::Number: append_rational(x.number(), out); return;
    case ExprKind::Pi: out += "pi"; return;
    case ExprKind::E: out += "E"; return;
    case ExprKind::Symbol: out += x.symbol_name(); return;
    case ExprKind::Add: append_sum(x, out); return;
    case ExprKind::Mul: append_product(x, out); return;
    case ExprKind::Pow: append_power(x, out); return;
    case ExprKind::Func:
        out += sym_func_name(x.func());
        out += '(';
        append_expr_display(x.argument(), out);
        out += ')';
        return;
    case ExprKind::ComplexInfinity: out += "zoo"; return;
    case ExprKind::Undefined: out += "nan"; return;
    }
}

std::string expr_display(const SymExpr& x) {
    std::string out;
    append_expr_display(x, out);
    return out;
}

// Zero coefficients are skipped, and index i becomes the power of the generator. For example, [1,
// 0, 3] in x sums the terms 1*x**0 and 3*x**2.
SymExpr poly_to_expr(std::span<const num::Rational> coefficients, const SymExpr& generator) {
    std::vector<SymExpr> terms;
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        if (coefficients[i].sign() == 0) continue;
        SymExpr power = expr_pow(generator, make_integer(static_cast<std::int64_t>(i)));
        terms.push_back(expr_mul(make_number(coefficients[i]), std::move(power)));
    }
    return expr_sum(std::move(terms));
}

// Makes a Symbol from the name and builds the polynomial with the overload above.
SymExpr poly_to_expr(std::span<const num::Rational> coefficients, std::string_view generator_name) {
    return poly_to_expr(coefficients, make_symbol(std::string(generator_name)));
}

}  // namespace qor::sym
