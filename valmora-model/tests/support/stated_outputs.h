#pragma once

// Answers compared with the values a case states: bit for bit, to 1e-12 relative, to the
// figures a value is written with, or as a text. The cases go through the dispatcher, so the
// re-check's residual is compared too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/procedure_tests.h"

namespace valmora::procedure_tests {

struct Stated {
    enum class Match { bits, relative, figures, text };
    std::string symbol;
    Match match;
    double value = 0.0;
    double tolerance = 0.0;  // absolute for figures; relative, where set, for relative
    std::string words;
};

inline Stated bits(const char* symbol, double value) { return {symbol, Stated::Match::bits, value, 0.0, ""}; }
inline Stated near(const char* symbol, double value) { return {symbol, Stated::Match::relative, value, 0.0, ""}; }
// Within an absolute `tolerance` of a value worked out another way.
inline Stated within(const char* symbol, double value, double tolerance) {
    return {symbol, Stated::Match::figures, value, tolerance, ""};
}
inline Stated says(const char* symbol, const char* words) { return {symbol, Stated::Match::text, 0.0, 0.0, words}; }
// To half a unit of the last digit written: "33.4" is 33.35 to 33.45.
inline Stated figures(const char* symbol, const char* written) {
    const std::string digits(written);
    const std::size_t point = digits.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(digits.size() - point - 1);
    return {symbol, Stated::Match::figures, std::stod(digits), 0.5 * std::pow(10.0, -decimals), ""};
}

// A value printed as `written`: from `long_from` significant digits on, within `relative` of it
// (the last bits of a libm function may differ), else to half a unit of its last digit.
inline Stated printed_to(const char* symbol, const char* written, int long_from, double relative) {
    int significant = 0;
    bool leading = true;
    for (const char* ch = written; *ch != '\0'; ++ch) {
        if (*ch < '0' || *ch > '9' || (leading && *ch == '0')) continue;
        leading = false;
        ++significant;
    }
    if (significant < long_from) return figures(symbol, written);
    return {symbol, Stated::Match::relative, std::stod(written), relative, ""};
}

struct StatedCase {
    const char* what;
    std::string key;
    CoercedInputs inputs;
    std::vector<Stated> outputs;  // all of them, in the answer's order
};

// One output as stated: a text, or a float (never an int: the validators hand the formulas
// floats) bit for bit, within a relative tolerance or to its figures.
inline void expect_stated_value(const Stated& e, const qor::json::JsonValue& value) {
    if (e.match == Stated::Match::text) {
        ASSERT_TRUE(value.is_string()) << e.symbol;
        EXPECT_EQ(value.as_string(), e.words) << e.symbol;
        return;
    }
    ASSERT_TRUE(value.is_number()) << e.symbol;
    EXPECT_NE(value.number_text().find_first_of(".e"), std::string_view::npos) << e.symbol;
    const double actual = number_of(value);
    switch (e.match) {
        case Stated::Match::bits: EXPECT_EQ(actual, e.value) << e.symbol; break;
        case Stated::Match::relative:
            if (e.tolerance == 0.0) {
                expect_close(actual, e.value, e.symbol);
            } else {
                EXPECT_LE(std::fabs(actual - e.value), e.tolerance * std::fabs(e.value))
                    << e.symbol << ": " << actual << " vs " << e.value;
            }
            break;
        case Stated::Match::figures:
            EXPECT_LE(std::fabs(actual - e.value), e.tolerance) << e.symbol << ": " << actual << " vs " << e.value;
            break;
        case Stated::Match::text: break;
    }
}

// The case solved through the dispatcher, with a re-check whose residual is at most
// `residual_bound` (0: it agrees exactly).
inline ProcedureOutcome solved_outcome(const StatedCase& c, double residual_bound) {
    const ProcedureOutcome outcome = dispatch_native(c.key, c.inputs);
    EXPECT_EQ(outcome.kind(), ProcedureOutcome::Kind::outputs)
        << (outcome.kind() == ProcedureOutcome::Kind::message ? outcome.message_text() : "no answer");
    if (outcome.kind() == ProcedureOutcome::Kind::outputs) {
        EXPECT_LE(outcome.residual(), residual_bound);
    }
    return outcome;
}

// Solved through the dispatcher with every output as stated, in order, and a re-check within
// `residual_bound`.
inline void expect_stated(const StatedCase& c, double residual_bound = 0.0) {
    SCOPED_TRACE(c.what);
    const ProcedureOutcome outcome = solved_outcome(c, residual_bound);
    if (outcome.kind() != ProcedureOutcome::Kind::outputs) return;
    const auto& pairs = outcome.output_pairs();
    ASSERT_EQ(pairs.size(), c.outputs.size());
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        EXPECT_EQ(pairs[k].first, c.outputs[k].symbol);
        expect_stated_value(c.outputs[k], pairs[k].second);
    }
}

// The outputs the case names, found by symbol, as stated.
inline void expect_named(const StatedCase& c, double residual_bound) {
    SCOPED_TRACE(c.what);
    const ProcedureOutcome outcome = solved_outcome(c, residual_bound);
    if (outcome.kind() != ProcedureOutcome::Kind::outputs) return;
    for (const Stated& e : c.outputs) {
        const auto found = std::ranges::find(outcome.output_pairs(), e.symbol, &qor::engine::OutputPair::first);
        ASSERT_NE(found, outcome.output_pairs().end()) << e.symbol;
        expect_stated_value(e, found->second);
    }
}

// How a request through the dispatcher ends, as `solve` would report it.
enum class End { message, internal_error, answer };

inline End end_of(const ProcedureOutcome& outcome) {
    switch (outcome.kind()) {
        case ProcedureOutcome::Kind::message: return End::message;
        case ProcedureOutcome::Kind::no_answer: return End::internal_error;
        case ProcedureOutcome::Kind::outputs: break;
    }
    return outcome.residual() <= 1e-9 ? End::answer : End::internal_error;
}

}  // namespace valmora::procedure_tests
