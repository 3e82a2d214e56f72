#include "solving/solve_and_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "coerce/input_value.h"
#include "num/float_text.h"
#include "py/builtins.h"
#include "py/compare.h"
#include "py/convert.h"
#include "py/json_bridge.h"
#include "py/objects.h"
#include "py/relational.h"
#include "py/subscript.h"
#include "py/text_forms.h"
#include "pymath/math_module.h"
#include "solving/formula.h"
#include "solving/output_names.h"
#include "solving/range_limits.h"

namespace valmora {

namespace {

using qor::engine::ProcedureOutcome;
using qor::py::Kind;

// Differences this small count as none, also next to zero.
constexpr double negligible_difference = 1e-15;

// Diagnostics are written only when QOR_DEBUG is set, whatever its value, empty included.
void debug_line(const std::string& line) {
    if (std::getenv("QOR_DEBUG") == nullptr) return;
    const std::string whole = line + "\n";
    std::fwrite(whole.data(), 1, whole.size(), stderr);  // one write, so lines never interleave
}

// The given inputs as a dict for a re-check of the procedure's own. An input the solver took
// is the very value it was given: solvers validate into new values and never change the ones
// they are given, so a long list is not made again for the re-check.
PyValue input_dict(const ProcedureRow& row, const qor::engine::CoercedInputs& inputs, std::span<const PyValue> arguments) {
    std::vector<qor::py::ValuePair> pairs;
    pairs.reserve(inputs.size());
    for (const auto& [symbol, value] : inputs) {
        const auto taken = std::ranges::find(row.inputs, std::string_view(symbol), &SolverInput::symbol);
        pairs.emplace_back(qor::py::make_str(symbol),
                           taken != row.inputs.end() ? arguments[static_cast<std::size_t>(taken - row.inputs.begin())]
                                                     : qor::coerce::input_to_value(value));
    }
    return qor::py::make_dict(std::move(pairs));
}

// The re-check solves again from the same inputs, or takes a dict of them when the
// procedure re-checks its answer its own way.
PyResult<double> residual_of(const ProcedureRow& row, const PyValue& first, const qor::engine::CoercedInputs& inputs,
                             std::span<const PyValue> arguments) {
    if (row.recheck) return qor::py::value_to_float(TRY(row.recheck(first, input_dict(row, inputs, arguments))));
    return qor::py::value_to_float(TRY(check_residual(first, TRY(row.solve(arguments)))));
}

std::vector<qor::engine::OutputPair> outputs_of(const PyValue& result) {
    std::vector<qor::engine::OutputPair> outputs;
    for (const auto& [key, value] : result.as_dict().pairs) outputs.emplace_back(qor::py::value_str(key), qor::py::value_to_json(value));
    return outputs;
}

// The contribution of one pair of numbers: their relative difference, or none when they
// differ by at most 1e-15.
PyResult<PyValue> difference_term(const PyValue& a, const PyValue& b) {
    using namespace formula;
    const PyValue d = TRY(abs(a - b));
    if (TRY(d <= negligible_difference)) return real(0.0);
    return d / max_of(abs(a), abs(b));
}

// The value of `key` in `container` as `key in container` and `container[key]` find it: a
// dict is scanned once for both.
PyResult<std::optional<PyValue>> value_for(const PyValue& container, const PyValue& key) {
    if (container.is(Kind::Dict)) {
        const qor::py::PyDict& dict = container.as_dict();
        qor::py::ReadBorrow borrow(dict.borrow);
        for (const auto& [candidate, value] : dict.pairs) {
            if (qor::py::value_equal(candidate, key)) return std::optional{value};
        }
        return std::optional<PyValue>{};
    }
    if (!TRY(qor::py::op_contains(container, key))) return std::optional<PyValue>{};
    return std::optional{TRY(qor::py::get_item(container, key))};
}

bool is_infinite(const PyValue& value) {
    if (value.is(Kind::Float)) return std::isinf(value.as_float());
    if (value.is(Kind::List)) return std::ranges::any_of(value.as_list().items, is_infinite);
    if (value.is(Kind::Tuple)) return std::ranges::any_of(value.as_tuple().items, is_infinite);
    return false;
}

// The first output past the largest double, which the answer refuses by name: a re-check
// cannot agree with an infinite value, and the question, not the program, asked for it.
std::optional<std::string> output_past_the_doubles(const PyValue& result) {
    for (const auto& [key, value] : result.as_dict().pairs) {
        if (key.is(Kind::Str) && is_infinite(value)) return beyond_largest_sentence({output_name(qor::py::value_str(key))});
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<PyValue>> solver_arguments(const ProcedureRow& row, const qor::engine::CoercedInputs& inputs) {
    std::vector<PyValue> values;
    values.reserve(row.inputs.size());
    for (const SolverInput& input : row.inputs) {
        const auto given = inputs.find(input.symbol);
        if (given != inputs.end()) {
            values.push_back(qor::coerce::input_to_value(given->second));
        } else if (input.optional) {
            values.push_back(input.default_value.make());
        } else {
            return std::nullopt;
        }
    }
    return values;
}

PyResult<PyValue> check_residual(const PyValue& first, const PyValue& second) {
    // Results are dicts; anything else has no items() to walk, as the runtime would report.
    if (!second.is(Kind::Dict)) return qor::py::unsupported_error("method .items");
    PyValue worst = PyValue::floating(0.0);
    // Adds one pair's term to the worst; false when the pair fails the check outright: a
    // first value that is not a finite number, or a re-check that lost its value (NaN where
    // the first value is finite), which is a failed check, not agreement.
    const auto take = [&worst](const PyValue& a, const PyValue& b) -> PyResult<bool> {
        if (!TRY(qor::py::is_finite_number(a))) return false;
        if (b.is(Kind::Float) && std::isnan(b.as_float())) return false;
        worst = TRY(formula::max_of(worst, difference_term(a, b)));
        return true;
    };
    const qor::py::PyDict& items = second.as_dict();
    qor::py::ReadBorrow borrow(items.borrow);
    for (const auto& [key, y] : items.pairs) {
        const std::optional<PyValue> found = TRY(value_for(first, key));
        if (!found) return formula::infinite_residual();
        const PyValue& x = *found;
        if (y.is(Kind::Str)) {
            if (!qor::py::value_equal(x, y)) return formula::infinite_residual();
        } else if (y.is(Kind::List) || y.is(Kind::Tuple)) {
            const PyValue zipped = TRY(qor::py::builtin_zip(x, y));
            if (!(x.is(Kind::List) || x.is(Kind::Tuple))) return formula::infinite_residual();
            if (TRY(qor::py::builtin_len(x)).as_int() != TRY(qor::py::builtin_len(y)).as_int()) {
                return formula::infinite_residual();
            }
            for (const PyValue& pair : zipped.as_list().items) {
                if (!TRY(take(pair.as_tuple().items[0], pair.as_tuple().items[1]))) return formula::infinite_residual();
            }
        } else if (!TRY(take(x, y))) {
            return formula::infinite_residual();
        }
    }
    return worst;
}

ProcedureOutcome solve_and_check(const ProcedureRow& row, std::span<const PyValue> arguments,
                                 const qor::engine::CoercedInputs& inputs) {
    const PyResult<PyValue> first = row.solve(arguments);
    if (!first) {
        switch (first.error().kind) {
            case qor::py::ErrorKind::Value: return ProcedureOutcome::message(first.error().message);
            // The runtime overflows only where a result leaves the range of doubles, which
            // inputs that pass every check can still ask for.
            case qor::py::ErrorKind::Overflow: return ProcedureOutcome::message(beyond_largest_sentence(row.too_large));
            default: break;
        }
        debug_line("internal error: " + qor::py::error_kind_debug(first.error()));
        return ProcedureOutcome::no_answer();
    }
    if (!first->is(Kind::Dict)) return ProcedureOutcome::no_answer();
    if (const std::optional<std::string> refusal = output_past_the_doubles(*first)) {
        return ProcedureOutcome::message(*refusal);
    }
    std::vector<qor::engine::OutputPair> outputs = outputs_of(*first);
    double residual = std::numeric_limits<double>::quiet_NaN();
    if (auto checked = residual_of(row, *first, inputs, arguments)) {
        residual = *checked;
    } else {
        debug_line("check error: " + qor::py::error_kind_debug(checked.error()));
    }
    if (!(residual <= 1e-9)) debug_line("check failed: residual " + plain_decimal_text(residual));
    return ProcedureOutcome::outputs(std::move(outputs), residual);
}

std::string plain_decimal_text(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (value == 0.0) return std::signbit(value) ? "-0" : "0";
    const qor::num::DecimalDigits digits = qor::num::shortest_digits(std::fabs(value));
    std::string text = std::signbit(value) ? "-" : "";
    const int exponent = digits.exponent;
    const int count = static_cast<int>(digits.digits.size());
    if (exponent < 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits.digits;
    } else if (exponent + 1 >= count) {
        text += digits.digits;
        text.append(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
        text += digits.digits.substr(0, static_cast<std::size_t>(exponent + 1));
        text += '.';
        text += digits.digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return text;
}

}  // namespace valmora
