/*
 * Writes the printed forms of runtime values: repr, str, quoted str literals, the decimal text of
 * big integers and JSON input values. append_repr walks nested containers, adding to one output
 * string and passing depth + 1 into each container. Lists, sets and dicts are read under a
 * ReadBorrow while they are printed. JSON numbers go through json_number_repr, which tries a
 * 64-bit integer first and then a double, and leaves it to is_large_magnitude to tell overflow
 * from underflow.
 */
#include "py/text_forms.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "json/json.h"
#include "num/big_int_text.h"
#include "num/float_text.h"
#include "py/borrow.h"
#include "py/function.h"
#include "py/objects.h"
#include "py/symbolic_payloads.h"
#include "pympf/mpf_float.h"
#include "pysym/value_bridge.h"
#include "sym/expr_display.h"
#include "pyre/match.h"
#include "pyre/pattern.h"
#include "text/utf8.h"

namespace qor::py {

namespace {

// big_int_to_text returns this as a Value error whenever limited_decimal gives no text.
constexpr std::string_view int_text_limit_message =
    "Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to increase "
    "the limit";

// Containers are printed recursively; past this depth an item is written as "..." so a
// container that holds itself prints finitely instead of exhausting the stack.
constexpr int max_repr_depth = 1000;

void append_int(std::string& out, std::int64_t number) {
    // Every int64 fits in 20 characters with its sign, so to_chars cannot run out of room here and
    // its error is not checked.
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, end);
}

// A complex part drops the ".0" of a whole number: 2.0 writes 2, -0.0 writes -0.
std::string complex_part_text(double part) {
    // float_repr(2.0) is "2.0", which becomes "2"; texts such as "1.5" or "inf" have no ".0"
    // ending and stay as they are.
    std::string text = num::float_repr(part);
    if (text.ends_with(".0")) text.resize(text.size() - 2);
    return text;
}

void append_complex(std::string& out, ComplexParts parts) {
    const std::string imag = complex_part_text(parts.imag);
    // Only a positive-zero real part is left out: 2j prints "2j", but a real part of -0.0 gives
    // "(-0+2j)". The imaginary text keeps its own '-', so 1-2j prints "(1-2j)".
    if (parts.real == 0.0 && !std::signbit(parts.real)) {
        out += imag;
        out += 'j';
        return;
    }
    out += '(';
    out += complex_part_text(parts.real);
    if (!imag.starts_with('-')) out += '+';
    out += imag;
    out += "j)";
}

// Declared ahead because append_items and append_repr call each other.
void append_repr(std::string& out, const PyValue& value, int depth);

void append_items(std::string& out, const std::vector<PyValue>& items, int depth) {
    bool first = true;
    for (const PyValue& item : items) {
        if (!first) out += ", ";
        first = false;
        append_repr(out, item, depth);
    }
}

void append_repr(std::string& out, const PyValue& value, int depth) {
    // The top call passes 0 and each container passes depth + 1, so only items nested more than
    // 1000 containers deep print as "...".
    if (depth > max_repr_depth) {
        out += "...";
        return;
    }
    switch (value.kind()) {
        case Kind::None: out += "None"; return;
        case Kind::Bool: out += value.as_bool() ? "True" : "False"; return;
        case Kind::Int: append_int(out, value.as_int()); return;
        case Kind::BigInt: {
            const num::BigInteger& number = value.as_big_int();
            // When limited_decimal gives no text, repr prints the bit length instead of failing,
            // unlike big_int_to_text.
            if (auto text = num::limited_decimal(number)) {
                out += *text;
            } else {
                out += "<int of ";
                out += std::to_string(number.bit_length());
                out += " bits>";
            }
            return;
        }
        case Kind::Float: out += num::float_repr(value.as_float()); return;
        case Kind::Complex: append_complex(out, value.as_complex()); return;
        case Kind::Fraction: {
            const num::Rational& fraction = value.as_fraction();
            out += "Fraction(";
            out += fraction.numerator().get_str();
            out += ", ";
            out += fraction.denominator().get_str();
            out += ')';
            return;
        }
        case Kind::Str: out += str_repr(value.as_str()); return;
        case Kind::List: {
            const PyList& list = value.as_list();
            ReadBorrow borrow(list.borrow);
            out += '[';
            append_items(out, list.items, depth + 1);
            out += ']';
            return;
        }
        case Kind::Tuple: {
            const std::vector<PyValue>& items = value.as_tuple().items;
            out += '(';
            append_items(out, items, depth + 1);
            // A one-item tuple needs its trailing comma, as in (1,).
            if (items.size() == 1) out += ',';
            out += ')';
            return;
        }
        case Kind::Dict: {
            const PyDict& dict = value.as_dict();
            ReadBorrow borrow(dict.borrow);
            out += '{';
            bool first = true;
            for (const auto& [key, item] : dict.pairs) {
                if (!first) out += ", ";
                first = false;
                append_repr(out, key, depth + 1);
                out += ": ";
                append_repr(out, item, depth + 1);
            }
            out += '}';
            return;
        }
        case Kind::Set: {
            // Sets use the PyList payload. An empty one prints as set() because {} would read as a
            // dict.
            const PyList& set = value.as_list();
            ReadBorrow borrow(set.borrow);
            if (set.items.empty()) {
                out += "set()";
                return;
            }
            out += '{';
            append_items(out, set.items, depth + 1);
            out += '}';
            return;
        }
        case Kind::Function: out += "<function>"; return;
        case Kind::Pattern:
            out += "re.compile(";
            out += str_repr(value.as_pattern().source);
            out += ')';
            return;
        case Kind::Match: {
            const PyMatch& match = value.as_match();
            out += "<re.Match object; span=(";
            append_int(out, match.character_offset(match.spans[0].start));
            out += ", ";
            append_int(out, match.character_offset(match.spans[0].end));
            out += "), match=";
            out += str_repr(match.group_text(0));
            out += '>';
            return;
        }
        case Kind::Mpf:
            out += "mpf('";
            // The value is printed through its conversion to a double, so digits beyond double
            // precision are not shown.
            out += num::float_repr(mpf_to_f64(value.as_mpf().value));
            out += "')";
            return;
        case Kind::Expr: sym::append_expr_display(value.as_expr(), out); return;
        case Kind::Poly: {
            const Poly& poly = value.as_poly();
            out += "Poly(";
            sym::append_expr_display(pysym::poly_expression(poly), out);
            out += ", ";
            out += poly.generator_name();
            // The domain is written as 'QQ' for both Poly forms.
            out += ", domain='QQ')";
            return;
        }
    }
}

// Whether a number text beyond the double range lies at its large end rather than its
// small one: whether the leading significant digit sits at or above the units place.
// Only called for texts that read as a nonzero number.
bool is_large_magnitude(std::string_view number) {
    // Only the magnitude matters, so the sign is dropped first.
    if (number.starts_with('-')) number.remove_prefix(1);
    const std::size_t exponent_mark = number.find_first_of("eE");
    std::int64_t exponent = 0;
    if (exponent_mark != std::string_view::npos) {
        std::string_view exponent_text = number.substr(exponent_mark + 1);
        if (exponent_text.starts_with('+')) exponent_text.remove_prefix(1);
        // A '+' exponent sign is removed first because from_chars reads only a leading '-'.
        const auto [end, error] =
            std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
        // An exponent beyond 64 bits decides the magnitude by its sign alone.
        if (error == std::errc::result_out_of_range) return !exponent_text.starts_with('-');
        number = number.substr(0, exponent_mark);
    }
    const std::size_t point = number.find('.');
    const std::string_view whole = number.substr(0, point);
    // The index is taken in the mantissa with any '.' included. For "0.00012e-400", whole is "0",
    // the point is at 1 and the first significant digit at 5, so the place is 1 - 5 = -4 and -4 +
    // -400 < 0 means small. For "123.4e400" the place is 2, giving a large magnitude.
    const std::size_t first_significant = number.find_first_of("123456789");
    if (first_significant == std::string_view::npos) return false;
    // Decimal places of the leading digit: 0 for units, -1 for tenths.
    const std::int64_t leading_place = first_significant < whole.size()
                                           ? static_cast<std::int64_t>(whole.size() - first_significant) - 1
                                           : static_cast<std::int64_t>(point) - static_cast<std::int64_t>(first_significant);
    return leading_place + exponent >= 0;
}

std::string json_number_repr(std::string_view text) {
    const char* const first = text.data();
    const char* const last = first + text.size();
    std::int64_t integer = 0;
    // The whole text must read as an int64. "1.0", "1e3" and integers beyond 64 bits fall through
    // to the float path.
    if (const auto [end, error] = std::from_chars(first, last, integer); error == std::errc() && end == last) {
        std::string out;
        append_int(out, integer);
        return out;
    }
    double number = 0.0;
    const auto [end, error] = std::from_chars(first, last, number, std::chars_format::general);
    // Text that from_chars does not read to its end prints as nan.
    if (end != last) return num::float_repr(std::numeric_limits<double>::quiet_NaN());
    if (error == std::errc::result_out_of_range) {
        // Too large gives nan; too small gives zero of its sign, as reading the literal would.
        if (is_large_magnitude(text)) return num::float_repr(std::numeric_limits<double>::quiet_NaN());
        return num::float_repr(text.starts_with('-') ? -0.0 : 0.0);
    }
    // Any other read error also prints as nan.
    if (error != std::errc()) return num::float_repr(std::numeric_limits<double>::quiet_NaN());
    return num::float_repr(number);
}

void append_json_repr(std::string& out, const json::JsonValue& value) {
    switch (value.kind()) {
        case json::Kind::null: out += "None"; return;
        case json::Kind::boolean: out += value.as_bool() ? "True" : "False"; return;
        case json::Kind::number: out += json_number_repr(value.number_text()); return;
        case json::Kind::string: out += str_repr(value.as_string()); return;
        case json::Kind::array: {
            out += '[';
            bool first = true;
            for (const json::JsonValue& item : value.items()) {
                if (!first) out += ", ";
                first = false;
                append_json_repr(out, item);
            }
            out += ']';
            return;
        }
        case json::Kind::object: {
            out += '{';
            bool first = true;
            // JSON keys are always strings and print as str literals, in the order members() gives
            // them.
            for (const auto& [key, member] : value.members()) {
                if (!first) out += ", ";
                first = false;
                out += str_repr(key);
                out += ": ";
                append_json_repr(out, member);
            }
            out += '}';
            return;
        }
    }
}

}  // namespace

PyResult<std::string> big_int_to_text(const num::BigInteger& value) {
    if (auto text = num::limited_decimal(value)) return std::move(*text);
    return value_error(std::string(int_text_limit_message));
}

std::string value_str(const PyValue& value) {
    switch (value.kind()) {
        case Kind::Str: return value.as_str();
        case Kind::Fraction: {
            const num::Rational& fraction = value.as_fraction();
            // A whole Fraction prints as its numerator, so Fraction(3, 1) gives "3" and
            // Fraction(3, 4) gives "3/4", while repr keeps the Fraction(...) form.
            if (fraction.denominator() == 1) return fraction.numerator().get_str();
            return fraction.numerator().get_str() + "/" + fraction.denominator().get_str();
        }
        default: return value_repr(value);
    }
}

std::string value_repr(const PyValue& value) {
    std::string out;
    append_repr(out, value, 0);
    return out;
}

std::string str_repr(std::string_view text) {
    const bool has_single = text.find('\'') != std::string_view::npos;
    const bool has_double = text.find('"') != std::string_view::npos;
    // "it's" is quoted with double quotes. Text holding both quote kinds uses single quotes, and
    // its single quotes are then escaped.
    const char quote = has_single && !has_double ? '"' : '\'';

    std::string out;
    out.reserve(text.size() + 2);
    out += quote;
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        // Reading whole code points keeps multibyte characters together, so they are copied as one
        // piece below.
        const char32_t code_point = text::next_code_point(text, position);
        switch (code_point) {
            case U'\t': out += "\\t"; continue;
            case U'\n': out += "\\n"; continue;
            case U'\r': out += "\\r"; continue;
            case U'\\': out += "\\\\"; continue;
            default: break;
        }
        if (code_point == static_cast<char32_t>(quote)) {
            out += '\\';
            out += quote;
        } else if (code_point < 0x20 || code_point == 0x7F) {
            constexpr char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[code_point >> 4];
            out += hex[code_point & 0xF];
        } else {
            // A plain character is copied as its original bytes.
            out.append(text.substr(start, position - start));
        }
    }
    out += quote;
    return out;
}

std::string json_repr(const json::JsonValue& value) {
    std::string out;
    append_json_repr(out, value);
    return out;
}

}  // namespace qor::py
