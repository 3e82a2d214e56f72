#pragma once

// Answers compared with the values a case states: bit for bit, to 1e-12 relative, to the
// figures a value is written with, or as a text. The cases go through the dispatcher, so the
// re-check's residual is compared too.

#include <gtest/gtest.h>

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
    double tolerance = 0.0;  // absolute, for figures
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

struct StatedCase {
    const char* what;
    std::string key;
    CoercedInputs inputs;
    std::vector<Stated> outputs;  // all of them, in the answer's order
};

// Solved through the dispatcher with every output as stated, in order, and a re-check that
// agrees exactly.
inline void expect_stated(const StatedCase& c) {
    SCOPED_TRACE(c.what);
    const ProcedureOutcome outcome = dispatch_native(c.key, c.inputs);
    ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::outputs)
        << (outcome.kind() == ProcedureOutcome::Kind::message ? outcome.message_text() : "no answer");
    EXPECT_EQ(outcome.residual(), 0.0);
    const auto& pairs = outcome.output_pairs();
    ASSERT_EQ(pairs.size(), c.outputs.size());
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const Stated& e = c.outputs[k];
        const qor::json::JsonValue& value = pairs[k].second;
        EXPECT_EQ(pairs[k].first, e.symbol);
        if (e.match == Stated::Match::text) {
            ASSERT_TRUE(value.is_string()) << e.symbol;
            EXPECT_EQ(value.as_string(), e.words) << e.symbol;
            continue;
        }
        ASSERT_TRUE(value.is_number()) << e.symbol;
        // A float, never an int: the validators hand the formulas floats.
        EXPECT_NE(value.number_text().find_first_of(".e"), std::string_view::npos) << e.symbol;
        const double actual = number_of(value);
        switch (e.match) {
            case Stated::Match::bits: EXPECT_EQ(actual, e.value) << e.symbol; break;
            case Stated::Match::relative: expect_close(actual, e.value, e.symbol); break;
            case Stated::Match::figures:
                EXPECT_LE(std::fabs(actual - e.value), e.tolerance) << e.symbol << ": " << actual << " vs " << e.value;
                break;
            case Stated::Match::text: break;
        }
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
