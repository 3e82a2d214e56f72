/*
 * Times basic symbolic operations: building a sum and a product from one symbol, multiplying out
 * (x + y + 1)**10 and printing the result, and taking the square root of a large integer. Every
 * operand is built before its timed loop, so only the operation itself is measured.
 */
#include <benchmark/benchmark.h>

#include "num/big_integer.h"
#include "sym/sym.h"

namespace {

using qor::sym::SymExpr;

void BM_SymAddSymbolAndOne(benchmark::State& state) {
    const SymExpr x = qor::sym::make_symbol("x");
    const SymExpr one = qor::sym::make_integer(1);
    for (auto _ : state) {
        // Both operands stay unchanged, and each iteration builds a new sum from them.
        SymExpr sum = qor::sym::expr_add(x, one);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SymAddSymbolAndOne);

void BM_SymMultiplySymbolBySelf(benchmark::State& state) {
    const SymExpr x = qor::sym::make_symbol("x");
    for (auto _ : state) {
        SymExpr square = qor::sym::expr_mul(x, x);
        benchmark::DoNotOptimize(square);
    }
}
BENCHMARK(BM_SymMultiplySymbolBySelf);

SymExpr tenth_power_of_trinomial() {
    const SymExpr x = qor::sym::make_symbol("x");
    const SymExpr y = qor::sym::make_symbol("y");
    SymExpr sum = qor::sym::expr_sum({x, y, qor::sym::make_integer(1)});
    // The power is returned as built; multiplying it out is the work timed below.
    return qor::sym::expr_pow(std::move(sum), qor::sym::make_integer(10));
}

// (x + y + 1)**10 multiplied out: 66 terms.
void BM_SymExpandTrinomialTenthPower(benchmark::State& state) {
    const SymExpr power = tenth_power_of_trinomial();
    for (auto _ : state) {
        SymExpr expanded = qor::sym::expand_expression(power);
        benchmark::DoNotOptimize(expanded);
    }
}
BENCHMARK(BM_SymExpandTrinomialTenthPower)->Unit(benchmark::kMillisecond);

void BM_SymPrintExpandedTrinomial(benchmark::State& state) {
    // Expanded once before the loop, so only printing the 66-term sum is timed.
    const SymExpr expanded = qor::sym::expand_expression(tenth_power_of_trinomial());
    for (auto _ : state) {
        std::string text = qor::sym::expr_display(expanded);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SymPrintExpandedTrinomial)->Unit(benchmark::kMicrosecond);

// 2 * 100003**2: every trial divisor below 100000 runs, and the rest is no perfect square.
void BM_SymSquareRootPastTrialDivisors(benchmark::State& state) {
    // 100003 squared is 10000600009, and twice that is the 20001200018 read here.
    const SymExpr n = qor::sym::make_number(qor::num::Rational(*qor::num::BigInteger::from_decimal("20001200018")));
    for (auto _ : state) {
        SymExpr root = qor::sym::expr_sqrt(n);
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_SymSquareRootPastTrialDivisors)->Unit(benchmark::kMillisecond);

}  // namespace
