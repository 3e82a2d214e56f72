#pragma once

// Reference values for answers near zero, where a double formula can cancel: every input
// enters as its exact binary value and each operation rounds at 200 bits, so the plainly
// written formula keeps some 60 digits, far beyond the 1e-12 an answer is held to.

#include <gtest/gtest.h>

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/procedure_tests.h"

namespace valmora::procedure_tests {

class Precise {
public:
    static constexpr mpfr_prec_t bits = 200;

    // Implicit: a double converts exactly.
    Precise(double x) {  // NOLINT(google-explicit-constructor)
        mpfr_init2(value_, bits);
        mpfr_set_d(value_, x, MPFR_RNDN);
    }
    Precise(const Precise& other) {
        mpfr_init2(value_, bits);
        mpfr_set(value_, other.value_, MPFR_RNDN);
    }
    Precise(Precise&& other) noexcept : Precise(0.0) { mpfr_swap(value_, other.value_); }
    Precise& operator=(Precise other) noexcept {
        mpfr_swap(value_, other.value_);
        return *this;
    }
    ~Precise() { mpfr_clear(value_); }

    double to_double() const { return mpfr_get_d(value_, MPFR_RNDN); }
    bool is_zero() const { return mpfr_zero_p(value_) != 0; }

    friend Precise operator+(const Precise& a, const Precise& b) { return apply(mpfr_add, a, b); }
    friend Precise operator-(const Precise& a, const Precise& b) { return apply(mpfr_sub, a, b); }
    friend Precise operator*(const Precise& a, const Precise& b) { return apply(mpfr_mul, a, b); }
    friend Precise operator/(const Precise& a, const Precise& b) { return apply(mpfr_div, a, b); }
    friend Precise operator-(const Precise& a) { return apply(mpfr_neg, a); }
    friend Precise pow(const Precise& a, const Precise& b) { return apply(mpfr_pow, a, b); }
    friend Precise log(const Precise& a) { return apply(mpfr_log, a); }
    friend Precise exp(const Precise& a) { return apply(mpfr_exp, a); }
    friend Precise sqrt(const Precise& a) { return apply(mpfr_sqrt, a); }

private:
    template <class Operation, class... Operands>
    static Precise apply(Operation operation, const Operands&... operands) {
        Precise result(0.0);
        operation(result.value_, operands.value_..., MPFR_RNDN);
        return result;
    }

    mpfr_t value_;
};

// What an answer is held to: 1e-12 of the reference, relative.
inline constexpr double reference_tolerance = 1e-12;

// What an answer that raises a rounded 1 + rate to the power n is held to: the power alone
// carries some n x 1.1e-16 of itself, so ten times that where it passes 1e-12.
inline double power_tolerance(double periods) { return std::max(reference_tolerance, 10 * periods * 0x1p-53); }

// Within `tolerance` of the reference, relative; a reference of exactly zero wants zero.
inline void expect_near_reference(double actual, const Precise& reference, const std::string& what,
                                  double tolerance = reference_tolerance) {
    const double expected = reference.to_double();
    if (reference.is_zero()) {
        EXPECT_EQ(actual, 0.0) << what;
        return;
    }
    EXPECT_LE(std::fabs(actual - expected), tolerance * std::fabs(expected))
        << what << ": " << qor::py::value_repr(PyValue::floating(actual)) << " vs reference "
        << qor::py::value_repr(PyValue::floating(expected));
}

struct ReferenceCase {
    std::string key;
    std::vector<InputEntry> inputs;
    std::vector<std::pair<std::string, Precise>> outputs;  // found by symbol; the answer may give more
    double tolerance = reference_tolerance;
};

// A solved answer agrees with each reference; a refusal is never a wrong answer, so only a
// case that must answer says so.
inline void expect_reference_values(const ReferenceCase& c, bool must_solve = true) {
    const std::string what = request_text(c.key, c.inputs);
    const SolveAnswer answer = ask(c.key, c.inputs);
    if (answer.outcome != "SOLVED") {
        EXPECT_FALSE(must_solve) << what << ": " << answer.outcome << " " << answer.message;
        return;
    }
    for (const auto& [symbol, reference] : c.outputs) {
        expect_near_reference(output(answer, symbol), reference, what + " " + symbol, c.tolerance);
    }
}

}  // namespace valmora::procedure_tests
