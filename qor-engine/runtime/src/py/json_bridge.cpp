/*
 * Converts runtime values to JSON and formats finite doubles as JSON number text. Scalar kinds map
 * directly. Big integers, fractions, mpf and expressions go out through their text or their double
 * value. Containers recurse with a depth count that turns nesting past the reader's limit into
 * null. json_number_text picks a fixed or exponent layout from the shortest round-trip digits and
 * the decimal exponent of the leading digit.
 */
#include "py/json_bridge.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "num/float_text.h"
#include "py/borrow.h"
#include "py/objects.h"
#include "py/symbolic_payloads.h"
#include "py/text_forms.h"
#include "pympf/mpf_float.h"
#include "pysym/value_bridge.h"
#include "sym/builders.h"
#include "sym/expr_display.h"
#include "sym/to_float.h"

namespace qor::py {

namespace {

// Decimal exponents of the leading digit that are written in fixed notation.
constexpr int fixed_min_exponent = -5;
// An exponent of 15 means 16 integer digits, so 1e15 prints as 1000000000000000.0 while 1e16
// prints as 1e+16.
constexpr int fixed_max_exponent = 15;

json::JsonValue float_to_json(double x) {
    if (auto text = json_number_text(x)) return json::JsonValue::number_text(std::move(*text));
    return json::JsonValue();
}

// Declared ahead because items_to_json and to_json call each other.
json::JsonValue to_json(const PyValue& value, std::size_t depth);

json::JsonValue items_to_json(const std::vector<PyValue>& items, std::size_t depth) {
    json::JsonArray out;
    out.reserve(items.size());
    // Each item sits one level deeper than the array that holds it.
    for (const PyValue& item : items) out.push_back(to_json(item, depth + 1));
    return json::JsonValue::array(std::move(out));
}

// `depth` counts the arrays and objects around `value`. One that would open a container
// past the reader's limit is written as null instead, which also ends the descent into a
// container that holds itself.
json::JsonValue to_json(const PyValue& value, std::size_t depth) {
    switch (value.kind()) {
        case Kind::None:
        case Kind::Function:
        case Kind::Pattern:
        case Kind::Match: return json::JsonValue();
        case Kind::Bool: return json::JsonValue::from_bool(value.as_bool());
        case Kind::Int: return json::JsonValue::from_int(value.as_int());
        case Kind::BigInt: {
            auto text = big_int_to_text(value.as_big_int());
            // An empty text from big_int_to_text becomes null rather than a number.
            if (!text) return json::JsonValue();
            return json::JsonValue::number_text(std::move(*text));
        }
        case Kind::Float: return float_to_json(value.as_float());
        case Kind::Fraction: return float_to_json(value.as_fraction().to_double());
        case Kind::Mpf: return float_to_json(mpf_to_f64(value.as_mpf().value));
        case Kind::Str: return json::JsonValue::from_string(value.as_str());
        // A constant expression is its number; anything else, and every Poly, its printed text.
        case Kind::Expr:
            // A constant expression goes out as a number when it evaluates to a double. If it has
            // free symbols, or evaluation gives nothing, its printed text is used instead.
            if (sym::has_no_free_symbols(value.as_expr())) {
                if (auto number = sym::expr_to_float(value.as_expr())) return float_to_json(*number);
            }
            return json::JsonValue::from_string(sym::expr_display(value.as_expr()));
        case Kind::Poly: return json::JsonValue::from_string(sym::expr_display(pysym::poly_expression(value.as_poly())));
        default: break;
    }

    // The check comes after the scalar cases, so leaves are always written and only kinds that
    // open an array or object are cut to null. Complex counts as a container here because it
    // becomes an object with re and im members.
    if (depth >= json::max_depth) return json::JsonValue();
    switch (value.kind()) {
        case Kind::Complex: {
            const ComplexParts parts = value.as_complex();
            json::JsonValue out = json::JsonValue::object();
            out.set("re", float_to_json(parts.real));
            out.set("im", float_to_json(parts.imag));
            return out;
        }
        case Kind::List:
        case Kind::Set: {
            const PyList& list = value.as_list();
            ReadBorrow borrow(list.borrow);
            return items_to_json(list.items, depth);
        }
        case Kind::Tuple: return items_to_json(value.as_tuple().items, depth);
        case Kind::Dict: {
            const PyDict& dict = value.as_dict();
            ReadBorrow borrow(dict.borrow);
            json::JsonValue out = json::JsonValue::object();
            // Keys that print alike (1 and '1') share one member: the first one's place,
            // the last one's value.
            for (const auto& [key, item] : dict.pairs) out.set(value_str(key), to_json(item, depth + 1));
            return out;
        }
        default: return json::JsonValue();
    }
}

}  // namespace

std::optional<std::string> json_number_text(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    const double number = x + 0.0;  // -0.0 becomes 0.0
    if (number == 0.0) return std::string("0.0");

    char digit_buffer[num::shortest_digits_capacity];
    // The shortest digits carry the decimal exponent of the leading digit: 0.00123 gives digits
    // "123" and exponent -3.
    const num::DigitView shortest = num::shortest_digits_view(digit_buffer, std::fabs(number));
    const std::string_view digits = shortest.digits;
    const int exponent = shortest.exponent;

    // Every layout fits: a sign, "0." and four zeros before 17 digits, or a mantissa with
    // its point and a three-digit exponent.
    char text[48];
    char* out = text;
    const auto put = [&out](std::string_view part) { out = std::copy(part.begin(), part.end(), out); };
    if (number < 0.0) *out++ = '-';
    if (exponent >= fixed_min_exponent && exponent <= fixed_max_exponent) {
        if (exponent < 0) {
            put("0.");
            // Exponent -3 writes "0." and two zeros, so digits "123" give 0.00123.
            out = std::fill_n(out, -exponent - 1, '0');
            put(digits);
        } else {
            // whole is the number of digits before the point. 1234.5 has digits "12345" and
            // exponent 3, so whole is 4 and the text is 1234.5. 100 has digits "1" and exponent 2,
            // so it is padded to 100.0.
            const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                put(digits);
                out = std::fill_n(out, whole - digits.size(), '0');
                put(".0");
            } else {
                put(digits.substr(0, whole));
                *out++ = '.';
                put(digits.substr(whole));
            }
        }
        return std::string(text, out);
    }
    *out++ = digits[0];
    if (digits.size() > 1) {
        *out++ = '.';
        put(digits.substr(1));
    }
    put(exponent < 0 ? "e-" : "e+");
    // to_chars writes only the exponent's magnitude, without leading zeros, because the sign was
    // already put.
    out = std::to_chars(out, text + sizeof text, exponent < 0 ? -exponent : exponent).ptr;
    return std::string(text, out);
}

// Starts at depth 0, with no containers around the value.
json::JsonValue value_to_json(const PyValue& value) { return to_json(value, 0); }

}  // namespace qor::py
