/*
 * Times two big-integer operations through the runtime's value operators: the product of two
 * 1000-digit integers read from decimal text, and 2 raised to the power 100000.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "num/big_integer.h"
#include "py/arithmetic.h"
#include "py/power.h"
#include "py/value.h"

namespace {

using qor::py::PyValue;

// The digits must be ones from_decimal accepts, since its result is dereferenced directly.
PyValue decimal_integer(const std::string& digits) {
    return qor::py::int_from_big(*qor::num::BigInteger::from_decimal(digits));
}

// Two 1000-digit integers multiplied through the runtime's operator.
void BM_BigIntMultiply1000Digits(benchmark::State& state) {
    std::string a_digits;
    std::string b_digits;
    // a cycles through '1'..'9' and b through '9'..'3', so neither starts with zero and both have
    // exactly 1000 digits.
    for (int k = 0; k < 1000; ++k) {
        a_digits += static_cast<char>('1' + k % 9);
        b_digits += static_cast<char>('9' - k % 7);
    }
    // Built once, outside the timed loop, so only op_mul is measured.
    const PyValue a = decimal_integer(a_digits);
    const PyValue b = decimal_integer(b_digits);
    for (auto _ : state) {
        auto product = qor::py::op_mul(a, b);
        benchmark::DoNotOptimize(product);
    }
}
BENCHMARK(BM_BigIntMultiply1000Digits);

void BM_PowTwoTo100000(benchmark::State& state) {
    const PyValue two = PyValue::integer(2);
    const PyValue exponent = PyValue::integer(100000);
    for (auto _ : state) {
        auto power = qor::py::op_pow(two, exponent);
        benchmark::DoNotOptimize(power);
    }
}
BENCHMARK(BM_PowTwoTo100000);

}  // namespace
