/*
 * Converts values at both ends of coercion: a request's JSON becomes bound input values, and
 * coerced values become the runtime values a procedure computes with. On the JSON side, numbers
 * are split by their written text, not by a parsed double, so "3" becomes an integer while "3.0"
 * becomes a double. On the runtime side, each CoercedValue form maps to its runtime counterpart,
 * and the compound forms are built as lists of float lists or lists of tuples.
 */
#include "coerce/input_value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <string_view>
#include <vector>

#include "num/decimal_literal.h"

namespace qor::coerce {

namespace {

using py::PyValue;

// Whether a JSON number text has neither a fraction nor an exponent.
bool is_integer_text(std::string_view text) { return text.find_first_of(".eE") == std::string_view::npos; }

// A JSON number as a bound input: an integer within 64 bits, else the double it reads as.
InputValue number_input(std::string_view text) {
    // Only text without ".", "e" or "E" is tried as an integer, so "1e3" and "3.0" go to the
    // double reading even though their values are whole.
    if (is_integer_text(text)) {
        std::int64_t integer = 0;
        const char* const last = text.data() + text.size();
        // from_chars must succeed and consume every character. "9223372036854775808" fails with
        // result_out_of_range and falls through to be read as a double.
        if (const auto [end, error] = std::from_chars(text.data(), last, integer); error == std::errc() && end == last)
            return InputValue::integer(integer);
    }
    const std::optional<double> number = num::read_decimal_literal(text);
    // An infinite reading such as "1e400" becomes NaN, the marker for a number that is not a
    // finite double.
    if (!number || std::isinf(*number)) return InputValue::floating(std::numeric_limits<double>::quiet_NaN());
    return InputValue::floating(*number);
}

}  // namespace

InputValue json_to_input(const json::JsonValue& value) {
    switch (value.kind()) {
        case json::Kind::number: return number_input(value.number_text());
        case json::Kind::string: return InputValue::text(std::string(value.as_string()));
        default: return InputValue::json(value);
    }
}

InputValue json_to_input(json::JsonValue&& value) {
    switch (value.kind()) {
        case json::Kind::number: return number_input(value.number_text());
        // This overload moves the string out of the JSON rather than copying it.
        case json::Kind::string: return InputValue::text(value.take_string());
        default: return InputValue::json(std::move(value));
    }
}

PyValue input_to_value(const CoercedValue& input) {
    using Form = CoercedValue::Kind;
    switch (input.kind()) {
        case Form::number: return PyValue::floating(input.as_number());
        case Form::integer: return PyValue::integer(input.as_integer());
        case Form::text: return py::make_str(input.as_text());
        case Form::boolean: return PyValue::boolean(input.as_boolean());
        case Form::vector: return py::make_float_list(input.as_vector());
        case Form::matrix: {
            std::vector<PyValue> rows;
            rows.reserve(input.as_matrix().size());
            for (const std::vector<double>& row : input.as_matrix()) rows.push_back(py::make_float_list(row));
            return py::make_list(std::move(rows));
        }
        case Form::edges: {
            std::vector<PyValue> edges;
            edges.reserve(input.as_edges().size());
            for (const Edge& edge : input.as_edges()) {
                std::vector<PyValue> fields{py::make_str(edge.from), py::make_str(edge.to)};
                // An unweighted edge gives a two-element tuple (from, to), and a weighted one a
                // three-element tuple.
                if (edge.weight) fields.push_back(PyValue::floating(*edge.weight));
                edges.push_back(py::make_tuple(std::move(fields)));
            }
            return py::make_list(std::move(edges));
        }
        // The error form leaves the switch and yields None.
        case Form::error: break;
    }
    return PyValue::none();
}

}  // namespace qor::coerce
