#include "sym/expr_display.h"

#include <vector>

#include "sym/builders.h"
#include "sym/stable_sort.h"

namespace qor::sym {

namespace {

using num::Rational;

void append_integer(const mpz_class& value, std::string& out) { out += value.get_str(10); }

void append_rational(const Rational& r, std::string& out) {
    append_integer(r.numerator(), out);
    if (r.denominator() != 1) {
        out += '/';
        append_integer(r.denominator(), out);
    }
}

// The degree that orders the terms of a sum for printing (highest first).
Rational print_degree(const SymExpr& x) {
    switch (x.kind()) {
    case ExprKind::Symbol: return Rational(mpq_class(1));
    case ExprKind::Pow:
        if (x.base().is(ExprKind::Symbol) && x.exponent().is_number()) return x.exponent().number();
        return Rational();
    case ExprKind::Mul: {
        Rational sum;
        for (const SymExpr& f : x.children()) sum = sum + print_degree(f);
        return sum;
    }
    default: return Rational();
    }
}

void append_sum(const SymExpr& x, std::string& out) {
    struct Entry {
        const SymExpr* term;
        Rational degree;
    };
    std::vector<Entry> entries;
    entries.reserve(x.children().size());
    for (const SymExpr& t : x.children()) entries.push_back({&t, print_degree(t)});
    detail::stable_sort_items(entries, [](const Entry& a, const Entry& b) {
        if (a.degree != b.degree) return a.degree > b.degree;
        return !a.term->is_number() && b.term->is_number();
    });
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i == 0) {
            append_expr_display(*entries[i].term, out);
            continue;
        }
        text.clear();
        append_expr_display(*entries[i].term, text);
        if (!text.empty() && text.front() == '-') {
            out += " - ";
            out.append(text, 1);
        } else {
            out += " + ";
            out += text;
        }
    }
}

void append_factor(const SymExpr& f, std::string& out) {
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
    const SplitCoefficient split = split_coefficient(x);
    const mpz_class& p = split.coefficient.numerator();
    const mpz_class& q = split.coefficient.denominator();
    std::vector<SymExpr> numerator;
    std::vector<SymExpr> denominator;
    auto place = [&](const SymExpr& f) {
        if (f.is(ExprKind::Pow) && is_negative_number(f.exponent())) {
            denominator.push_back(expr_pow(f.base(), make_number(-f.exponent().number())));
        } else {
            numerator.push_back(f);
        }
    };
    if (split.rest.is(ExprKind::Mul)) {
        for (const SymExpr& f : split.rest.children()) place(f);
    } else {
        place(split.rest);
    }

    if (p < 0) out += '-';
    const mpz_class magnitude = abs(p);
    bool first = true;
    if (magnitude != 1 || numerator.empty()) {
        append_integer(magnitude, out);
        first = false;
    }
    for (const SymExpr& f : numerator) {
        if (!first) out += '*';
        append_factor(f, out);
        first = false;
    }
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
    const bool wrap_base = b.is(ExprKind::Add) || b.is(ExprKind::Mul) || b.is(ExprKind::Pow) ||
                           (b.is_number() && (b.number().sign() < 0 || b.number().denominator() != 1));
    if (!e.is_number()) {
        append_wrapped(b, wrap_base, out);
        out += "**";
        const bool wrap_exponent = !(e.is(ExprKind::Pi) || e.is(ExprKind::E) || e.is(ExprKind::Symbol));
        append_wrapped(e, wrap_exponent, out);
        return;
    }
    const Rational& n = e.number();
    const bool half = n.denominator() == 2 && n.numerator() == 1;
    const bool minus_half = n.denominator() == 2 && n.numerator() == -1;
    const bool minus_one = n.denominator() == 1 && n.numerator() == -1;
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

SymExpr poly_to_expr(std::span<const num::Rational> coefficients, const SymExpr& generator) {
    std::vector<SymExpr> terms;
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        if (coefficients[i].sign() == 0) continue;
        SymExpr power = expr_pow(generator, make_integer(static_cast<std::int64_t>(i)));
        terms.push_back(expr_mul(make_number(coefficients[i]), std::move(power)));
    }
    return expr_sum(std::move(terms));
}

SymExpr poly_to_expr(std::span<const num::Rational> coefficients, std::string_view generator_name) {
    return poly_to_expr(coefficients, make_symbol(std::string(generator_name)));
}

}  // namespace qor::sym
