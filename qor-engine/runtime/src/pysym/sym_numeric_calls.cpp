/*
 * Implements N, sign and prod. N converts plain numbers straight to float and otherwise evaluates
 * the expression over the reals, telling a domain failure (complex nan) apart from any other
 * failure (float nan). sign uses the exact sign of a number and the evaluated float otherwise.
 * prod multiplies through the runtime's own multiplication, starting from the expression 1.
 */
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "py/arithmetic.h"
#include "py/convert.h"
#include "py/iterate.h"
#include "pysym/eval_real.h"
#include "pysym/sym_call_parts.h"
#include "pysym/value_bridge.h"
#include "sym/builders.h"

namespace qor::pysym::detail {

namespace {

constexpr std::string_view sign_of_this_value_message = "sign() of this value";

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

}  // namespace

py::PyResult<py::PyValue> call_numeric_value(const py::PyValue& argument) {
    if (argument.is(py::Kind::Int) || argument.is(py::Kind::BigInt) || argument.is(py::Kind::Float)) {
        // Ints, big ints and floats skip the symbolic path; a conversion failure from
        // value_to_float is passed on through TRY.
        return py::PyValue::floating(TRY(py::value_to_float(argument)));
    }
    const sym::SymExpr expression = TRY(require_expr(argument));
    const auto value = expr_eval_real(expression);
    if (value) return py::PyValue::floating(*value);
    // No real value (a square root of a negative number) is told apart from no value at all.
    if (value.error() == EvalFailure::EvalDomain) return py::PyValue::complex(not_a_number, not_a_number);
    // Any failure other than a domain failure gives a float nan, not an error.
    return py::PyValue::floating(not_a_number);
}

py::PyResult<py::PyValue> call_sign(const py::PyValue& argument) {
    const std::optional<sym::SymExpr> expression = value_to_expr(argument);
    if (!expression) return py::type_error(std::string(sign_of_this_value_message));
    int sign = 0;
    // An exact number keeps its exact sign, so 1/3 gives 1 without any float rounding.
    if (expression->is_number()) {
        sign = expression->number().sign();
    } else {
        const auto value = expr_eval_real(*expression);
        if (!value) return sign_unavailable_error();
        // Comparisons with nan are false both ways, so an evaluated nan gives the sign 0.
        sign = *value > 0.0 ? 1 : (*value < 0.0 ? -1 : 0);
    }
    return expr_value(sym::make_integer(sign));
}

py::PyResult<py::PyValue> call_prod(const py::PyValue& iterable) {
    // The start is the expression 1, not the int 1, so an empty iterable gives the Number 1.
    py::PyValue product = expr_value(sym::make_integer(1));
    // All items are collected first, so a failure while iterating stops the call before any
    // multiplication.
    const std::vector<py::PyValue> items = TRY(py::value_iterate(iterable));
    for (const py::PyValue& item : items) {
        // op_mul follows the full operator rules, so items such as Polys or plain ints combine as
        // they would with "*"; the first failure is returned.
        product = TRY(py::op_mul(product, item));
    }
    return product;
}

}  // namespace qor::pysym::detail
