/*
 * Builders that wrap text, integers, floats and parsed JSON as input values, a declaration whose
 * symbol is always "x" (which is why expected refusals begin "! x:"), and a function that flattens
 * any coercion outcome to the one string the test tables compare.
 */
#pragma once

// Short constructors for bound inputs and declarations, and a one-line text of a
// coercion's outcome, so that tables of cases read like the requests they stand for.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "coerce/coerce_input.h"
#include "json/json.h"
#include "num/float_text.h"
#include "py/text_forms.h"

namespace qor::coerce::testing {

inline coerce::InputValue T(std::string text) { return coerce::InputValue::text(std::move(text)); }
inline coerce::InputValue I(std::int64_t n) { return coerce::InputValue::integer(n); }
inline coerce::InputValue F(double x) { return coerce::InputValue::floating(x); }
// A JSON value from its document text.
inline coerce::InputValue J(std::string_view document) {
    auto parsed = json::parse_json(document);
    // A malformed document is a mistake in the test table itself, so this throws rather than
    // produce a value the coercion could refuse.
    if (!parsed) throw std::invalid_argument("bad JSON in a test case: " + std::string(document));
    return coerce::InputValue::json(std::move(*parsed));
}

inline pack::ProcedureInput declared(std::string type) {
    pack::ProcedureInput input;
    input.symbol = "x";
    // Every declaration keeps this kind; the tests change only the type, bounds, lengths, choices
    // or symbol.
    input.kind = "number";
    input.type = std::move(type);
    return input;
}

// Joins float reprs as "[1.0, 2.0]"; an empty list gives "[]".
inline std::string floats(const std::vector<double>& values) {
    std::string out = "[";
    for (std::size_t k = 0; k < values.size(); ++k) out += (k ? ", " : "") + num::float_repr(values[k]);
    return out + "]";
}

// The value in the runtime's repr ("1000", "'due'", "True", "[1.0, 2.0]",
// "[('A', 'B', 4.0)]"), "! " and the message of a refusal, or "wrong shape".
inline std::string describe(const CoerceResult& result) {
    // Wrong shape is a refusal without a message, so it prints as a fixed phrase instead of "! "
    // and a text.
    if (!result) return result.error().is_wrong_shape() ? "wrong shape" : "! " + result.error().message();
    const CoercedValue& value = *result;
    switch (value.kind()) {
        // The number and error forms get word prefixes, so they cannot be mistaken for an integer
        // line or a refusal line.
        case CoercedValue::Kind::number: return "number " + num::float_repr(value.as_number());
        case CoercedValue::Kind::integer: return std::to_string(value.as_integer());
        case CoercedValue::Kind::text: return py::str_repr(value.as_text());
        case CoercedValue::Kind::boolean: return value.as_boolean() ? "True" : "False";
        case CoercedValue::Kind::vector: return floats(value.as_vector());
        case CoercedValue::Kind::matrix: {
            std::string out = "[";
            for (std::size_t k = 0; k < value.as_matrix().size(); ++k)
                out += (k ? ", " : "") + floats(value.as_matrix()[k]);
            return out + "]";
        }
        case CoercedValue::Kind::edges: {
            std::string out = "[";
            bool first = true;
            for (const Edge& edge : value.as_edges()) {
                // Each edge prints as a tuple, and the weight is appended only when present, so
                // unweighted edges show as pairs.
                out += (first ? "(" : ", (") + py::str_repr(edge.from) + ", " + py::str_repr(edge.to);
                if (edge.weight) out += ", " + num::float_repr(*edge.weight);
                out += ")";
                first = false;
            }
            return out + "]";
        }
        case CoercedValue::Kind::error: return "error form " + value.error_message();
    }
    // Reached only if kind() returns a value outside the enumerators handled above.
    return "?";
}

// One table row: the bound value and the line describe() must produce for it.
struct Case {
    coerce::InputValue value;
    std::string expected;
};

}  // namespace qor::coerce::testing
