#pragma once

// Procedures written on plain doubles: the same checks of the inputs, the same
// arithmetic in the same order (compensated sums where the runtime's sum compensates) and
// the same re-check, but none of the runtime's values, dicts or names. They find the very
// same answers as the dispatcher, so the difference between the two timings is what the
// runtime's values cost.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <span>

namespace plain_double {

// The procedure's main output and the residual of its re-check; empty when an input is refused.
struct Checked {
    double value;
    double residual;
};

// Makes the compiler forget what it knows of the values, so that they are read again. The
// library's DoNotOptimize on a non-const double loses the value under g++ 12 (it takes the
// register alternative of its "+m,r" operand); escaping the address keeps it.
template <class... Values>
void forget(Values&... values) {
    (benchmark::DoNotOptimize(&values), ...);
}

std::optional<Checked> loan_payment(double principal, double annual_rate, double years, std::int64_t payments_per_year);
std::optional<Checked> npv(double rate, std::span<const double> flows);
std::optional<Checked> irr(std::span<const double> flows);
std::optional<Checked> mirr(std::span<const double> flows, double finance_rate, double reinvest_rate);
std::optional<Checked> max_drawdown(std::span<const double> prices);
std::optional<Checked> historical_var(std::span<const double> returns, double confidence, double portfolio_value);

}  // namespace plain_double
