#pragma once

// Short constructors for runtime values and a one-line text of an operation's outcome, so
// tables of operator cases read like the Python they stand for.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "num/big_integer.h"
#include "num/rational.h"
#include "py/error.h"
#include "py/kind.h"
#include "py/text_forms.h"
#include "py/value.h"

namespace qor::testing {

inline py::PyValue i(std::int64_t n) { return py::PyValue::integer(n); }
inline py::PyValue f(double x) { return py::PyValue::floating(x); }
inline py::PyValue c(double real, double imag) { return py::PyValue::complex(real, imag); }
inline py::PyValue boolean(bool flag) { return py::PyValue::boolean(flag); }
inline py::PyValue s(const char* text) { return py::make_str(text); }
inline py::PyValue list(std::vector<py::PyValue> items) { return py::make_list(std::move(items)); }
// An integer from decimal digits, in normal form (an int when it fits).
inline py::PyValue big(std::string_view digits) { return py::int_from_big(*num::BigInteger::from_decimal(digits)); }
inline py::PyValue big(const mpz_class& value) { return py::int_from_big(num::BigInteger(value)); }
inline py::PyValue frac(std::int64_t n, std::int64_t d = 1) {
    return py::make_fraction_value(num::Rational(num::BigInteger(n), num::BigInteger(d)));
}
inline py::PyValue frac(const mpz_class& n, const mpz_class& d = 1) {
    return py::make_fraction_value(num::Rational(num::BigInteger(n), num::BigInteger(d)));
}

inline mpz_class pow_of(unsigned long base, unsigned long exponent) {
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), base, exponent);
    return result;
}

// The repr of a result ("1024", "0.5", "Fraction(4, 9)", "(-1+0j)"), a big int marked
// "big:", or the error's diagnostic form ("ZeroDivision", `Unsupported("...")`).
inline std::string outcome(const py::PyResult<py::PyValue>& result) {
    if (!result) return py::error_kind_debug(result.error());
    return (result->is(py::Kind::BigInt) ? "big:" : "") + py::value_repr(*result);
}

}  // namespace qor::testing
