#pragma once

// The dialect the solvers are written in, so that a formula reads as it is written:
//
//     const PyValue real_rate = TRY((1 + i) / (1 + pi) - 1);
//
// Every operator and function here calls the runtime operation of the same meaning (op_add,
// op_pow, math_log, ...), so results keep their exact bits and counted operations their work
// ticks. An operand is a runtime value, the result of an earlier operation, or a C++ number
// literal standing for the runtime value the same literal is in Python: 1 is the int 1 and
// 1.0 the float 1.0, which can decide the kind and the bits of a result. A result that holds
// an error passes it on, the leftmost operand's first: the expression ends with the first
// error in reading order, as Python's would.
//
// The operators live in this namespace and are found only where a solver says
// `using namespace valmora::formula;`, so the runtime's own code is never affected.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "py/arithmetic.h"
#include "py/builtins.h"
#include "py/compare.h"
#include "py/power.h"
#include "py/relational.h"
#include "py/result.h"
#include "py/value.h"
#include "pymath/math_module.h"
#include "pystr/str_methods.h"

namespace valmora::formula {

using qor::py::PyResult;
using qor::py::PyValue;

template <class T>
concept Value = std::same_as<std::remove_cvref_t<T>, PyValue>;

template <class T>
concept Result = std::same_as<std::remove_cvref_t<T>, PyResult<PyValue>>;

template <class T>
concept Literal = (std::integral<std::remove_cvref_t<T>> && !std::same_as<std::remove_cvref_t<T>, bool>) ||
                  std::floating_point<std::remove_cvref_t<T>>;

template <class T>
concept Operand = Value<T> || Result<T> || Literal<T>;

// At least one side must be a runtime value, so that plain C++ arithmetic stays untouched.
template <class A, class B>
concept Operands = Operand<A> && Operand<B> && (!Literal<A> || !Literal<B>);

// ---- number literals ----

inline PyValue real(double x) { return PyValue::floating(x); }
inline PyValue whole(std::int64_t n) { return PyValue::integer(n); }

namespace detail {

// The runtime value an operand stands for, once any error has been ruled out.
inline const PyValue& value_of(const PyValue& x) noexcept { return x; }
inline const PyValue& value_of(const PyResult<PyValue>& x) noexcept { return *x; }
template <Literal T>
PyValue value_of(T x) {
    if constexpr (std::floating_point<T>) {
        return real(static_cast<double>(x));
    } else {
        return whole(static_cast<std::int64_t>(x));
    }
}

// The error an operand holds, if any.
template <class T>
const qor::py::PyError* error_of(const T& x) noexcept {
    if constexpr (Result<T>) {
        return x ? nullptr : &x.error();
    } else {
        return nullptr;
    }
}

// Applies a runtime operation to operands that hold no error, or passes the first error on.
template <class R, class Operation, class... Ts>
PyResult<R> apply(Operation operation, const Ts&... operands) {
    const qor::py::PyError* error = nullptr;
    ((error = error ? error : error_of(operands)), ...);
    if (error) [[unlikely]]
        return std::unexpected(*error);
    return operation(value_of(operands)...);
}

}  // namespace detail

// ---- operators ----

template <class A, class B>
    requires Operands<A, B>
PyResult<PyValue> operator+(const A& a, const B& b) {
    return detail::apply<PyValue>(qor::py::op_add, a, b);
}

template <class A, class B>
    requires Operands<A, B>
PyResult<PyValue> operator-(const A& a, const B& b) {
    return detail::apply<PyValue>(qor::py::op_sub, a, b);
}

template <class A, class B>
    requires Operands<A, B>
PyResult<PyValue> operator*(const A& a, const B& b) {
    return detail::apply<PyValue>(qor::py::op_mul, a, b);
}

template <class A, class B>
    requires Operands<A, B>
PyResult<PyValue> operator/(const A& a, const B& b) {
    return detail::apply<PyValue>(qor::py::op_truediv, a, b);
}

template <class A>
    requires(Value<A> || Result<A>)
PyResult<PyValue> operator-(const A& a) {
    return detail::apply<PyValue>(qor::py::op_neg, a);
}

// a ** b
template <class A, class B>
    requires Operands<A, B>
PyResult<PyValue> pow(const A& a, const B& b) {
    return detail::apply<PyValue>(qor::py::op_pow, a, b);
}

// The comparisons answer as the runtime's: a > b is b < a, a >= b is b <= a.
template <class A, class B>
    requires Operands<A, B>
PyResult<bool> operator<(const A& a, const B& b) {
    return detail::apply<bool>(qor::py::op_lt, a, b);
}

template <class A, class B>
    requires Operands<A, B>
PyResult<bool> operator<=(const A& a, const B& b) {
    return detail::apply<bool>(qor::py::op_le, a, b);
}

template <class A, class B>
    requires Operands<A, B>
PyResult<bool> operator>(const A& a, const B& b) {
    return detail::apply<bool>([](const PyValue& x, const PyValue& y) { return qor::py::op_lt(y, x); }, a, b);
}

template <class A, class B>
    requires Operands<A, B>
PyResult<bool> operator>=(const A& a, const B& b) {
    return detail::apply<bool>([](const PyValue& x, const PyValue& y) { return qor::py::op_le(y, x); }, a, b);
}

// a == b by the runtime's equality, which never fails (1 == 1.0, and NaN equals nothing).
template <class A, class B>
    requires Operands<A, B> && (!Result<A>) && (!Result<B>)
bool operator==(const A& a, const B& b) {
    return qor::py::value_equal(detail::value_of(a), detail::value_of(b));
}

// ---- the math module and the builtins ----

#define VALMORA_FORMULA_FUNCTION(name, result, runtime_function)  \
    template <class A>                                            \
        requires(Value<A> || Result<A>)                           \
    PyResult<result> name(const A& a) {                           \
        return detail::apply<result>(runtime_function, a);        \
    }

VALMORA_FORMULA_FUNCTION(sqrt, PyValue, qor::py::math_sqrt)
VALMORA_FORMULA_FUNCTION(exp, PyValue, qor::py::math_exp)
VALMORA_FORMULA_FUNCTION(expm1, PyValue, qor::py::math_expm1)
VALMORA_FORMULA_FUNCTION(log, PyValue, qor::py::math_log)
VALMORA_FORMULA_FUNCTION(log1p, PyValue, qor::py::math_log1p)
VALMORA_FORMULA_FUNCTION(isfinite, bool, qor::py::math_isfinite)
VALMORA_FORMULA_FUNCTION(isnan, bool, qor::py::math_isnan)
VALMORA_FORMULA_FUNCTION(ceil, PyValue, qor::py::math_ceil)
// fsum of a runtime iterable; the runtime's overload over doubles serves callers that hold doubles.
VALMORA_FORMULA_FUNCTION(fsum, PyValue, static_cast<PyResult<PyValue> (*)(const PyValue&)>(qor::py::math_fsum))
VALMORA_FORMULA_FUNCTION(abs, PyValue, qor::py::builtin_abs)
VALMORA_FORMULA_FUNCTION(len, PyValue, qor::py::builtin_len)
VALMORA_FORMULA_FUNCTION(to_float, PyValue, qor::py::builtin_float)
VALMORA_FORMULA_FUNCTION(to_int, PyValue, qor::py::builtin_int)
VALMORA_FORMULA_FUNCTION(round, PyValue, qor::py::builtin_round)

#undef VALMORA_FORMULA_FUNCTION

// text.replace(old_text, new_text) of a str.
template <class A>
    requires(Value<A> || Result<A>)
PyResult<PyValue> replace(const A& text, const PyValue& old_text, const PyValue& new_text) {
    return detail::apply<PyValue>(qor::py::str_replace, text, old_text, new_text);
}

// sum(iterable), without a start value: exact for ints, a compensated sum for floats.
template <class A>
    requires(Value<A> || Result<A>)
PyResult<PyValue> sum(const A& iterable) {
    return detail::apply<PyValue>([](const PyValue& items) { return qor::py::builtin_sum(items); }, iterable);
}

// The same sum over terms a formula has gathered, without making a list of them first.
inline PyResult<PyValue> sum(std::span<const PyValue> terms) { return qor::py::sum_values(terms); }

// max(a, b) and min(a, b) of two arguments: the second wins only when strictly beyond the
// first, so a NaN second argument leaves the first. (Named apart from std::max and std::min,
// which a result operand would otherwise bring in.)
namespace detail {

// The runtime's max (or min) of two arguments.
inline PyResult<PyValue> extreme_of_two(const PyValue& a, const PyValue& b, bool max) {
    const PyValue pair[] = {a, b};
    return qor::py::builtin_min_max(pair, max);
}

}  // namespace detail

template <class A, class B>
    requires Operands<A, B>
PyResult<PyValue> max_of(const A& a, const B& b) {
    return detail::apply<PyValue>([](const PyValue& x, const PyValue& y) { return detail::extreme_of_two(x, y, true); }, a, b);
}

template <class A, class B>
    requires Operands<A, B>
PyResult<PyValue> min_of(const A& a, const B& b) {
    return detail::apply<PyValue>([](const PyValue& x, const PyValue& y) { return detail::extreme_of_two(x, y, false); }, a, b);
}

// ---- results ----

// The residual of a re-check that could not be compared: it never passes.
inline PyValue infinite_residual() { return real(std::numeric_limits<double>::infinity()); }

// A solver's outputs: each output symbol with its value, in the order given, or the first
// error among the values.
PyResult<PyValue> outputs(std::initializer_list<std::pair<std::string_view, PyResult<PyValue>>> entries);

// Fails with a Value error of `message` (the user's message) unless `holds`.
PyResult<void> refuse_unless(bool holds, std::string_view message);

// The value of `symbol` in a result or input dict: subscript (a Key error when absent),
// or the dict's get() with a fallback (also the answer of a value that is not a dict).
PyResult<PyValue> item(const PyValue& dict, std::string_view symbol);
PyValue get(const PyValue& dict, std::string_view symbol, const PyValue& fallback = PyValue());

}  // namespace valmora::formula
