// The evaluations and analyses of formula trees against python3 (scripts/fixtures/gen_formula.py):
// every result to the last bit.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "expr/formula_analysis.h"
#include "expr/formula_eval.h"
#include "expr/formula_support.h"
#include "support/fixture.h"

namespace qor::expr {
namespace {

using qor::testing::from_bits;

// NaN is written as the word nan, so any NaN matches whatever its sign or payload; every other
// double is compared by its exact bits.
std::string number_text(double x) { return std::isnan(x) ? "nan" : qor::testing::to_bits(x); }

// A failure is written as "!" followed by the message with its spaces turned into underscores, so
// the field holds no spaces.
std::string message_text(const std::string& message) {
    std::string text = "!" + message;
    for (char& c : text) {
        if (c == ' ') c = '_';
    }
    return text;
}

// "x:bits,y:bits", or "-" for no symbols.
SymbolTable symbols_from(const std::string& field) {
    SymbolTable symbols;
    if (field == "-") return symbols;
    std::size_t start = 0;
    while (start < field.size()) {
        std::size_t end = field.find(',', start);
        if (end == std::string::npos) end = field.size();
        const std::string binding = field.substr(start, end - start);
        const std::size_t colon = binding.find(':');
        symbols[binding.substr(0, colon)] = from_bits(binding.substr(colon + 1));
        // After the last binding, end is the field's size, so start moves past it and the loop
        // ends.
        start = end + 1;
    }
    return symbols;
}

// Each row's result joins five fields with "|". They are the plain value as re/im or its message,
// the precise value as re/im/err or its message, log_magnitude or none, formula_sign as +1, -1 or
// none, and decade_is_reliable as true or false.
std::string results(const FormulaExpr& expr, const SymbolTable& symbols) {
    std::string text;
    if (const auto v = evaluate_expression(expr, symbols)) {
        text += number_text(v->re) + "/" + number_text(v->im);
    } else {
        text += message_text(v.error());
    }
    text += "|";
    if (const auto v = evaluate_expression_precise(expr, symbols)) {
        text += number_text(v->re) + "/" + number_text(v->im) + "/" + number_text(v->err);
    } else {
        text += message_text(v.error());
    }
    const auto magnitude = log_magnitude(expr, symbols);
    text += "|" + (magnitude ? number_text(*magnitude) : "none");
    const auto sign = formula_sign(expr, symbols);
    text += "|" + std::string(!sign ? "none" : *sign > 0 ? "+1" : "-1");
    text += decade_is_reliable(expr, symbols) ? "|true" : "|false";
    return text;
}

TEST(FormulaFixture, MatchesPython) {
    qor::testing::check_fixture("formula_eval.txt", 3, 1000, [](const qor::testing::FixtureRow& row) {
        // The row's first field is the formula's JSON and the second its symbol bindings.
        return results(testing::formula(row[0]), symbols_from(row[1]));
    });
}

}  // namespace
}  // namespace qor::expr
