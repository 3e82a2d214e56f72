/*
 * Checks each solver's raw input and returns it in the form the solver computes with, or refuses
 * with a Value error whose text starts with the input's name. The range checks first pass the
 * input through require_finite, so a non-numeric or non-finite value is refused as not a finite
 * number before any bound is compared. A failure from the runtime's own comparison or conversion
 * is passed on by TRY, not turned into a refusal.
 */
#include "solving/validators.h"

#include <string>

#include "py/builtins.h"
#include "py/compare.h"
#include "py/objects.h"
#include "py/relational.h"
#include "py/text_forms.h"
#include "pyfmt/format.h"
#include "pymath/math_module.h"

namespace valmora {

namespace {

using qor::py::Kind;

qor::py::Failure refuse(std::string message) { return qor::py::value_error(std::move(message)); }

// Every refusal is built through here, so each message begins with the input's symbol.
std::string with_name(std::string_view name, std::string_view phrase) {
    std::string message(name);
    message += phrase;
    return message;
}

// The bounds of a rate or a range as messages show them: general format, six digits.
PyResult<std::string> bound_text(const PyValue& bound) { return qor::py::format_value_text(bound, "g"); }

}  // namespace

PyResult<void> message_if_false(const PyValue& condition, const PyValue& message) {
    if (qor::py::truth_value(condition)) return {};
    return refuse(qor::py::value_str(message));
}

PyResult<PyValue> require_finite(std::string_view name, const PyValue& x) {
    // Only a value that is_finite_number accepts reaches builtin_float, so an int such as 3 comes
    // back as the float 3.0.
    if (!TRY(qor::py::is_finite_number(x))) return refuse(with_name(name, " must be a finite number"));
    return qor::py::builtin_float(x);
}

PyResult<PyValue> require_positive(std::string_view name, const PyValue& x) {
    PyValue value = TRY(require_finite(name, x));
    // Written as 0 < value, so 0 itself is refused, while require_non_negative below uses 0 <=
    // value and lets it through.
    if (!TRY(qor::py::op_lt(PyValue::integer(0), value))) return refuse(with_name(name, " must be positive"));
    return value;
}

PyResult<PyValue> require_non_negative(std::string_view name, const PyValue& x) {
    PyValue value = TRY(require_finite(name, x));
    if (!TRY(qor::py::op_le(PyValue::integer(0), value))) return refuse(with_name(name, " must not be negative"));
    return value;
}

PyResult<PyValue> require_rate(std::string_view name, const PyValue& x, const PyValue& lo, const PyValue& hi) {
    PyValue value = TRY(require_finite(name, x));
    // A chained comparison: the upper bound is only compared when the lower one holds.
    const bool inside = TRY(qor::py::op_lt(lo, value)) && TRY(qor::py::op_lt(value, hi));
    // Both bounds are excluded: with lo -1 and hi 1, the value 1 fails. The bounds are shown in
    // general format, so a bound of 0.5 reads 0.5.
    if (!inside) {
        return refuse(with_name(name, " must be a decimal rate between ") + TRY(bound_text(lo)) + " and " +
                      TRY(bound_text(hi)) + " (write 5% or 0.05)");
    }
    return value;
}

PyResult<PyValue> require_between(std::string_view name, const PyValue& x, const PyValue& lo, const PyValue& hi) {
    PyValue value = TRY(require_finite(name, x));
    const bool inside = TRY(qor::py::op_le(lo, value)) && TRY(qor::py::op_le(value, hi));
    if (!inside) {
        return refuse(with_name(name, " must lie between ") + TRY(bound_text(lo)) + " and " + TRY(bound_text(hi)));
    }
    return value;
}

PyResult<PyValue> require_whole_number(std::string_view name, const PyValue& x, const PyValue& lo, const PyValue& hi) {
    bool whole = TRY(qor::py::is_finite_number(x));
    // Whole when the float and the int of the value are equal: 2.5 gives 2.5 against 2 and is
    // refused, while 3.0 gives 3.0 against 3 and passes. Finiteness is asked first, so only finite
    // values reach the conversions.
    if (whole) whole = qor::py::value_equal(TRY(qor::py::builtin_float(x)), TRY(qor::py::builtin_int(x)));
    if (!whole) return refuse(with_name(name, " must be a whole number"));
    PyValue value = TRY(qor::py::builtin_int(x));
    if (!TRY(qor::py::op_le(lo, value))) return refuse(with_name(name, " must be at least ") + qor::py::value_str(lo));
    if (!hi.is_none() && !TRY(qor::py::op_le(value, hi))) {
        return refuse(with_name(name, " must be at most ") + qor::py::value_str(hi));
    }
    return value;
}

PyResult<PyValue> needs_at_least(std::string_view name, const PyValue& xs, std::int64_t n) {
    const bool sequence = xs.is(Kind::List) || xs.is(Kind::Tuple);
    // A value that is not a list or tuple gets the same message as one that is too short, and the
    // || means len is only asked of a sequence.
    if (!sequence || n > TRY(qor::py::builtin_len(xs)).as_int()) {
        return refuse(with_name(name, " needs at least ") + std::to_string(n) + " values");
    }
    // The items are copied, so the caller's sequence is left as it was, and each copy is replaced
    // by its checked float.
    std::vector<PyValue> items = xs.is(Kind::List) ? xs.as_list().items : xs.as_tuple().items;
    for (PyValue& item : items) item = TRY(require_finite(name, item));
    return qor::py::make_list(std::move(items));
}

PyValue concat_str_values(std::initializer_list<PyValue> pieces) {
    std::string text;
    for (const PyValue& piece : pieces) text += qor::py::value_str(piece);
    return qor::py::make_str(text);
}

}  // namespace valmora
