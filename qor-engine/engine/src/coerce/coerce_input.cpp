/*
 * Turns one raw procedure input into the typed value its declared type asks for. coerce_input
 * picks a coercer from input.type, and each coercer accepts typed text, a whole number, a float or
 * a JSON value. The result is a CoercedValue or a CoerceError: either a message that starts with
 * the input's symbol, or wrong_shape when the type cannot read that kind of value at all. All
 * number reading goes through input_number, text_number and number_text, so U+2212 and thousands
 * commas are read the same way for every type. Edge lists written as text are cut and matched with
 * the regular-expression module.
 */
#include "coerce/coerce_input.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

#include "json/json.h"
#include "num/decimal_literal.h"
#include "num/float_text.h"
#include "num/number_from_text.h"
#include "py/objects.h"
#include "py/text_forms.h"
#include "pyre/match.h"
#include "pyre/pattern.h"
#include "text/text_helpers.h"
#include "text/utf8.h"

namespace qor::coerce {

namespace {

using Items = std::vector<InputValue>;

constexpr std::string_view minus_sign = "\xE2\x88\x92";  // U+2212, typed by some keyboards and pasted from documents

// Beyond 2^53 a double no longer holds every whole number, so a float there cannot say
// which integer was meant.
constexpr double largest_exact_whole = 9007199254740992.0;

// An edge list written as text is cut at "," or ";" (with the white space after it); each
// chunk is "A-B 4" (an ASCII dash or an en dash, spaces around it optional) or "A B 4",
// the weight optional.
constexpr std::string_view edge_separator = R"re([;,]\s*)re";
constexpr std::string_view dashed_edge =
    R"re(\s*([^\s\-–]+)\s*[-–]\s*([^\s\-–]+)(?:\s+([-+−]?[\d.]+(?:[eE][-+]?\d+)?))?\s*)re";
constexpr std::string_view spaced_edge = R"re(\s*(\S+)\s+(\S+)(?:\s+([-+−]?[\d.]+(?:[eE][-+]?\d+)?))?\s*)re";

// Wraps a finished message as an invalid-input error; callers build the message with prefixed
// first.
std::unexpected<CoerceError> refuse(std::string message) {
    return std::unexpected(CoerceError::invalid(std::move(message)));
}

// Unlike refuse, this carries no message: it tells the caller the value's kind does not fit the
// type, for example a bare number given for a matrix.
std::unexpected<CoerceError> wrong_shape() { return std::unexpected(CoerceError::wrong_shape()); }

// Joins a symbol and a message with ": ", so "x" and "is not a number" give "x: is not a number";
// every refusal message here is built this way.
std::string prefixed(std::string_view symbol, std::string_view rest) {
    std::string out;
    out.reserve(symbol.size() + 2 + rest.size());
    out += symbol;
    out += ": ";
    out += rest;
    return out;
}

bool is_json_string(const InputValue& value) {
    return value.kind() == InputValue::Kind::json && value.as_json().is_string();
}

bool is_json_bool(const InputValue& value) {
    return value.kind() == InputValue::Kind::json && value.as_json().is_bool();
}

// The text to compare for the word-like types. A JSON string is read by what it holds, not
// by its quoted repr: otherwise {"timing": "due"} would be refused as "one of ordinary,
// due; got 'due'".
std::string comparable_text(const InputValue& value) {
    if (is_json_string(value)) return std::string(value.as_json().as_string());
    return input_display_text(value);
}

// Trims before lower-casing, so " YES " and "yes" compare equal in the word-like types.
std::string folded(std::string_view text) { return text::lower_case_text(text::trim_white_space(text)); }

// The text as a number reads it: U+2212 as "-" and thousands commas dropped. Gives the
// text itself when nothing changes, otherwise the changed copy kept in `storage`.
std::string_view number_text(std::string_view text, std::string& storage) {
    // The scan looks for a comma or the first byte of minus_sign; text with neither comes back
    // unchanged and storage is left untouched.
    std::size_t at = text.find_first_of(",\xE2");
    if (at == std::string_view::npos) return text;
    storage.clear();
    storage.reserve(text.size());
    std::size_t start = 0;
    // Trace for "−1,234": the minus sign at 0 becomes '-' and start moves past its three bytes;
    // the comma at 4 is dropped; the tail "234" is appended, giving "-1234".
    for (; at != std::string_view::npos; at = text.find_first_of(",\xE2", start)) {
        storage.append(text, start, at - start);
        if (text[at] == ',') {
            start = at + 1;
        } else if (text.substr(at, minus_sign.size()) == minus_sign) {
            storage += '-';
            start = at + minus_sign.size();
        } else {
            storage += text[at];
            start = at + 1;
        }
    }
    storage.append(text, start);
    return storage;
}

// The text without any of the characters in `dropped`.
std::string without_any_of(std::string_view text, std::string_view dropped) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    // Each dropped character is skipped by copying the run before it, so "1,000_000" with ",_"
    // gives "1000000".
    for (std::size_t at = text.find_first_of(dropped); at != std::string_view::npos;
         at = text.find_first_of(dropped, start)) {
        out.append(text, start, at - start);
        start = at + 1;
    }
    out.append(text, start);
    return out;
}

// Each code point of the text as a text item, as iterating a str gives its characters. A
// byte that starts no valid sequence stands alone.
Items character_items(std::string_view text) {
    // next_code_point advances position past one character, so "ab" gives the items "a" and "b".
    // Matrix and edge lists use this to read a text item as a row of single characters.
    Items items;
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        text::next_code_point(text, position);
        items.push_back(InputValue::text(std::string(text.substr(start, position - start))));
    }
    return items;
}

// The count is in code points for text and in entries for lists. The minimum is checked before the
// maximum, so only one limit is reported.
std::optional<std::string> length_refusal(const pack::ProcedureInput& input, std::uint64_t count) {
    if (input.min_length && count < *input.min_length)
        return prefixed(input.symbol, "needs at least " + std::to_string(*input.min_length) + " entries, got " +
                                          std::to_string(count));
    if (input.max_length && count > *input.max_length)
        return prefixed(input.symbol, "allows at most " + std::to_string(*input.max_length) + " entries, got " +
                                          std::to_string(count));
    return std::nullopt;
}

// ---- text, boolean, choice ----

CoerceResult coerce_text(const pack::ProcedureInput& input, const InputValue& value) {
    if (value.kind() == InputValue::Kind::text) {
        if (auto refusal = length_refusal(input, text::code_point_count(value.as_text()))) return refuse(*refusal);
        return CoercedValue::text(value.as_text());
    }
    if (is_json_string(value)) return CoercedValue::text(std::string(value.as_json().as_string()));
    return refuse(prefixed(input.symbol, "expected text, got " + input_value_repr(value)));
}

CoerceResult coerce_boolean(const pack::ProcedureInput& input, const InputValue& value) {
    // A JSON boolean is taken as it is; every other value is compared as folded text against the
    // six words.
    if (is_json_bool(value)) return CoercedValue::boolean(value.as_json().as_bool());
    const std::string word = folded(comparable_text(value));
    if (word == "1" || word == "yes" || word == "true") return CoercedValue::boolean(true);
    if (word == "0" || word == "no" || word == "false") return CoercedValue::boolean(false);
    return refuse(prefixed(input.symbol, "expected true or false, got " + input_value_repr(value)));
}

CoerceResult coerce_choice(const pack::ProcedureInput& input, const InputValue& value) {
    // Matching ignores case and surrounding white space, but the result is the choice as it is
    // spelled in input.choices: with choices "ordinary" and "due", " Due " gives "due".
    const std::string given = folded(comparable_text(value));
    for (const std::string& choice : input.choices) {
        if (folded(choice) == given) return CoercedValue::text(choice);
    }
    // The refusal lists every choice in declared order, joined by ", ".
    std::string listed;
    for (const std::string& choice : input.choices) {
        if (!listed.empty()) listed += ", ";
        listed += choice;
    }
    return refuse(prefixed(input.symbol, "one of " + listed + "; got " + input_value_repr(value)));
}

// ---- integer ----

// A text written as a whole number (a sign, a digit, then digits, "," and "_"), in the
// plain form a 64-bit reader takes; empty for any other text.
std::optional<std::string> whole_number_digits(std::string_view text) {
    // Accepts a leading '+', '-' or U+2212, then requires a digit first. " -1,000_000 " gives
    // "-1000000", while ",5" and "1.5" give nothing.
    std::string_view rest = text::trim_white_space(text);
    std::string digits;
    if (rest.starts_with('+')) {
        rest.remove_prefix(1);
    } else if (rest.starts_with('-')) {
        digits = "-";
        rest.remove_prefix(1);
    } else if (rest.starts_with(minus_sign)) {
        digits = "-";
        rest.remove_prefix(minus_sign.size());
    }
    if (rest.empty() || rest.front() < '0' || rest.front() > '9') return std::nullopt;
    // Commas and underscores may appear anywhere after the first digit and are simply dropped, so
    // "1,,2" reads as "12".
    if (rest.find_first_not_of("0123456789,_") != std::string_view::npos) return std::nullopt;
    return digits + without_any_of(rest, ",_");
}

std::optional<std::int64_t> parse_int64(std::string_view text) {
    std::int64_t number = 0;
    const char* const last = text.data() + text.size();
    // from_chars must consume the whole text and fit in 64 bits; trailing characters or an
    // overflowing value give nothing.
    const auto [end, error] = std::from_chars(text.data(), last, number);
    if (error != std::errc() || end != last) return std::nullopt;
    return number;
}

std::optional<std::int64_t> json_integer(const InputValue& value) {
    if (value.kind() != InputValue::Kind::json || !value.as_json().is_number()) return std::nullopt;
    const std::string_view text = value.as_json().number_text();
    // A JSON number with a fraction or exponent is left to input_number below, so 3e0 still reads
    // as 3 through the double path.
    if (text.find_first_of(".eE") != std::string_view::npos) return std::nullopt;
    return parse_int64(text);
}

std::expected<std::int64_t, CoerceError> read_integer(const pack::ProcedureInput& input, const InputValue& value) {
    // Booleans are refused first, so a JSON true never reads as 1 further down.
    if (is_json_bool(value))
        return refuse(prefixed(input.symbol, "expected a whole number, got " + input_value_repr(value)));
    if (value.kind() == InputValue::Kind::integer) return value.as_integer();
    const auto not_exact = [&] {
        return refuse(
            prefixed(input.symbol, "expected a whole number written exactly, got " + input_value_repr(value)));
    };
    // A JSON string is read as the text it holds, so that its digits are taken exactly
    // rather than through a double.
    std::optional<std::string_view> text;
    if (value.kind() == InputValue::Kind::text) {
        text = value.as_text();
    } else if (is_json_string(value)) {
        text = value.as_json().as_string();
    }
    if (text) {
        // Text in whole-number form that overflows 64 bits is refused here, not passed on to the
        // double path, where it would lose digits.
        if (const auto digits = whole_number_digits(*text)) {
            if (const auto number = parse_int64(*digits)) return *number;
            return not_exact();
        }
    }
    // Text that is not in whole-number form also reaches this point. json_integer gives nothing
    // for text, so "2.0" goes on to input_number and reads as 2.
    if (const auto number = json_integer(value)) return *number;
    const auto f = input_number(value, input.symbol);
    if (!f) return refuse(f.error());
    // A fraction is refused, and so is a value beyond 2^53: a JSON number too large for 64 bits,
    // such as 1e20, reads as a double here and is refused as not exact.
    if (*f != std::trunc(*f) || std::fabs(*f) > largest_exact_whole) return not_exact();
    return static_cast<std::int64_t>(*f);
}

CoerceResult coerce_integer(const pack::ProcedureInput& input, const InputValue& value) {
    const auto number = read_integer(input, value);
    if (!number) return std::unexpected(number.error());
    // The bounds are compared as doubles, and the message shows the bound's declared text next to
    // the value rounded to six significant figures.
    const double compared = static_cast<double>(*number);
    const auto shown = [&] { return num::format_significant(compared, 6); };
    if (input.min && input.min->value > compared)
        return refuse(prefixed(input.symbol, "must be at least " + input.min->text + ", got " + shown()));
    if (input.max && compared > input.max->value)
        return refuse(prefixed(input.symbol, "must be at most " + input.max->text + ", got " + shown()));
    return CoercedValue::integer(*number);
}

// ---- vector, matrix ----

// A typed item as a number: U+2212 reads as "-" and commas are dropped. The message shows
// the item's repr, as input_number does for a text item.
std::expected<double, std::string> text_number(std::string_view text, std::string_view symbol) {
    std::string storage;
    // The normalised text is read, but the messages show the original text's repr, so the user
    // sees what they typed.
    const auto read = num::number_from_text(number_text(text, storage));
    if (!read) return std::unexpected(prefixed(symbol, py::str_repr(text) + " is not a number"));
    if (!std::isfinite(*read)) return std::unexpected(prefixed(symbol, py::str_repr(text) + " is not a finite number"));
    return *read;
}

// The three overloads let numbers_of read input items, split text chunks and raw JSON items with
// one template. A JSON item is first turned into an input value, so it follows input_number's
// rules.
std::expected<double, std::string> item_number(const InputValue& item, std::string_view symbol) {
    return input_number(item, symbol);
}

std::expected<double, std::string> item_number(const std::string& text, std::string_view symbol) {
    return text_number(text, symbol);
}

std::expected<double, std::string> item_number(const json::JsonValue& item, std::string_view symbol) {
    return input_number(json_to_input(item), symbol);
}

// Every item as a number, in order; the first that does not read is refused. Items are
// texts read from typed text or values taken from JSON.
template <class Item>
std::expected<std::vector<double>, CoerceError> numbers_of(const std::vector<Item>& items, std::string_view symbol) {
    std::vector<double> numbers;
    numbers.reserve(items.size());
    for (const Item& item : items) {
        const auto number = item_number(item, symbol);
        // Reading stops at the first item that fails, and that item's message is returned.
        if (!number) return refuse(number.error());
        numbers.push_back(*number);
    }
    return numbers;
}

CoerceResult coerce_vector(const pack::ProcedureInput& input, const InputValue& value) {
    std::expected<std::vector<double>, CoerceError> numbers;
    // Typed text is split on commas, semicolons and white space, so a comma in a vector text
    // always separates items and is never read as a thousands separator.
    if (value.kind() == InputValue::Kind::text) {
        numbers = numbers_of(split_vector_text(value.as_text()), input.symbol);
    } else if (value.kind() == InputValue::Kind::json && value.as_json().is_array()) {
        // A JSON list's items are read where they stand, not listed as inputs first.
        numbers = numbers_of(value.as_json().items(), input.symbol);
    } else {
        // Any other value goes through input_list_items: a JSON object yields its keys as text
        // items, and a non-JSON number gives wrong_shape.
        const auto items = input_list_items(value);
        if (!items) return wrong_shape();
        numbers = numbers_of(*items, input.symbol);
    }
    if (!numbers) return std::unexpected(numbers.error());
    // The length limits apply to the count of numbers read, after every item has read.
    if (auto refusal = length_refusal(input, numbers->size())) return refuse(*refusal);
    return CoercedValue::vector(std::move(*numbers));
}

// The byte position after any white space from `position` on.
std::size_t skip_white_space(std::string_view text, std::size_t position) {
    while (position < text.size()) {
        std::size_t next = position;
        // Decodes whole code points, so any character text::is_white_space accepts is skipped, not
        // only ASCII spaces.
        if (!text::is_white_space(text::next_code_point(text, next))) break;
        position = next;
    }
    return position;
}

bool is_blank(std::string_view text) { return text::trim_white_space(text).empty(); }

// The row texts of a matrix written as text: "[[1, 2], [3, 4]]" (rows closed by "]" and
// opened by "[", a comma between them optional) or "1 2; 3 4" (rows cut at ";").
std::vector<std::string> matrix_row_texts(std::string_view text) {
    const std::string_view trimmed = text::trim_white_space(text);
    std::vector<std::string> rows;
    const auto keep = [&rows](std::string row) {
        if (!is_blank(row)) rows.push_back(std::move(row));
    };
    // Bracketed form: all leading and trailing brackets are stripped, so "[[1, 2], [3, 4]]" leaves
    // the body "1, 2], [3, 4".
    if (trimmed.starts_with("[[")) {
        const auto is_bracket = [](char c) { return c == '[' || c == ']'; };
        std::size_t begin = 0;
        std::size_t end = trimmed.size();
        while (begin < end && is_bracket(trimmed[begin])) ++begin;
        while (end > begin && is_bracket(trimmed[end - 1])) --end;
        const std::string_view body = trimmed.substr(begin, end - begin);
        std::string row;
        for (std::size_t i = 0; i < body.size();) {
            // A ']' ends a row only when the next non-space character, after one optional comma,
            // is '['. Any other ']' stays in the row text.
            if (body[i] == ']') {
                std::size_t j = skip_white_space(body, i + 1);
                if (j < body.size() && body[j] == ',') j = skip_white_space(body, j + 1);
                if (j < body.size() && body[j] == '[') {
                    keep(std::move(row));
                    row.clear();
                    i = j + 1;
                    continue;
                }
            }
            row += body[i];
            ++i;
        }
        // Blank rows are dropped by keep, so a trailing ";" or an empty "[]" adds no row.
        keep(std::move(row));
        return rows;
    }
    std::size_t start = 0;
    while (true) {
        // Semicolon form: "1 2; 3 4" gives "1 2" and " 3 4", and split_vector_text later trims
        // each row.
        const std::size_t cut = trimmed.find(';', start);
        keep(std::string(trimmed.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start)));
        if (cut == std::string_view::npos) break;
        start = cut + 1;
    }
    return rows;
}

// The rows as numbers, in order; the first item that does not read is refused.
template <class Item>
std::expected<Matrix, CoerceError> matrix_numbers(const std::vector<std::vector<Item>>& rows, std::string_view symbol) {
    Matrix matrix;
    matrix.reserve(rows.size());
    for (const std::vector<Item>& row : rows) {
        auto numbers = numbers_of(row, symbol);
        if (!numbers) return std::unexpected(numbers.error());
        matrix.push_back(std::move(*numbers));
    }
    return matrix;
}

CoerceResult coerce_matrix(const pack::ProcedureInput& input, const InputValue& value) {
    std::expected<Matrix, CoerceError> read;
    if (value.kind() == InputValue::Kind::text) {
        std::vector<std::vector<std::string>> rows;
        for (const std::string& row : matrix_row_texts(value.as_text())) rows.push_back(split_vector_text(row));
        read = matrix_numbers(rows, input.symbol);
    } else {
        std::vector<Items> rows;
        auto items = input_list_items(value);
        if (!items) return wrong_shape();
        rows.reserve(items->size());
        for (const InputValue& item : *items) {
            // A text row is read character by character, so ["12", "34"] gives the matrix [[1, 2],
            // [3, 4]].
            if (item.kind() == InputValue::Kind::text) {
                rows.push_back(character_items(item.as_text()));
                continue;
            }
            auto row = input_list_items(item);
            if (!row) return wrong_shape();
            rows.push_back(std::move(*row));
        }
        read = matrix_numbers(rows, input.symbol);
    }
    if (!read) return std::unexpected(read.error());
    Matrix& matrix = *read;
    // An empty matrix or an empty first row counts as not rectangular, so every accepted matrix
    // has at least one entry, and every row has the first row's length.
    const bool rectangular = !matrix.empty() && !matrix.front().empty() && [&matrix] {
        for (const std::vector<double>& row : matrix)
            if (row.size() != matrix.front().size()) return false;
        return true;
    }();
    if (!rectangular) return refuse(prefixed(input.symbol, "expected a rectangular matrix (rows of equal length)"));
    return CoercedValue::matrix(std::move(matrix));
}

// ---- edges ----

// The rows of an edge list written as text, each the two node names and the weight text
// when given. A chunk that is no edge is refused; a failure of the pattern machinery is a
// shape the type cannot read.
std::expected<std::vector<Items>, CoerceError> edge_rows_from_text(std::string_view text, std::string_view symbol) {
    // The patterns are compiled on each call; a compile or split failure is reported as
    // wrong_shape rather than as a message.
    const auto separator = py::re_compile(edge_separator, 0);
    const auto dashed = py::re_compile(dashed_edge, 0);
    const auto spaced = py::re_compile(spaced_edge, 0);
    if (!separator || !dashed || !spaced) return wrong_shape();
    const auto chunks = py::re_split(**separator, text::trim_white_space(text), 0);
    if (!chunks) return wrong_shape();

    std::vector<Items> rows;
    for (const py::PyValue& chunk : chunks->as_list().items) {
        if (!chunk.is(py::Kind::Str) || is_blank(chunk.as_str())) continue;
        bool read = false;
        // The dashed pattern is tried first. Under the spaced pattern alone, "A-B 4" would fully
        // match as an edge from "A-B" to "4" with no weight.
        for (const py::CompiledPattern* pattern : {dashed->get(), spaced->get()}) {
            const auto match = py::re_match(*pattern, "fullmatch", chunk, 0);
            // A matching error, such as the backtracking limit, gives wrong_shape; a None result
            // only means this pattern does not fit and the next is tried.
            if (!match) return wrong_shape();
            if (match->is_none()) continue;
            const auto groups = py::match_method(match->as_match(), "groups", {});
            if (!groups || !groups->is(py::Kind::Tuple)) return wrong_shape();
            Items row;
            // An absent weight group is not a str and is skipped, so "A B" gives a row of two
            // items and "A-B 4" a row of three.
            for (const py::PyValue& group : groups->as_tuple().items)
                if (group.is(py::Kind::Str)) row.push_back(InputValue::text(group.as_str()));
            rows.push_back(std::move(row));
            read = true;
            break;
        }
        if (!read)
            return refuse(prefixed(symbol, "cannot read the edge " +
                                               py::str_repr(text::trim_white_space(chunk.as_str())) +
                                               "; write 'A-B 4' or 'A B 4'"));
    }
    return rows;
}

CoerceResult coerce_edges(const pack::ProcedureInput& input, const InputValue& value) {
    std::vector<Items> rows;
    if (value.kind() == InputValue::Kind::text) {
        auto read = edge_rows_from_text(value.as_text(), input.symbol);
        if (!read) return std::unexpected(read.error());
        rows = std::move(*read);
    } else {
        auto items = input_list_items(value);
        if (!items) return wrong_shape();
        rows.reserve(items->size());
        for (const InputValue& item : *items) {
            // A text item is split into characters, so "AB" is the edge A to B and "AB4" the same
            // edge with weight 4.
            if (item.kind() == InputValue::Kind::text || is_json_string(item)) {
                rows.push_back(character_items(item.kind() == InputValue::Kind::text ? item.as_text()
                                                                                     : item.as_json().as_string()));
                continue;
            }
            auto row = input_list_items(item);
            if (!row) return wrong_shape();
            rows.push_back(std::move(*row));
        }
    }

    std::vector<Edge> edges;
    edges.reserve(rows.size());
    for (const Items& row : rows) {
        // Only rows of two or three items are edges, and each node name is the item's display text
        // with surrounding white space trimmed.
        if (row.size() != 2 && row.size() != 3)
            return refuse(prefixed(input.symbol, "each edge is (u, v) or (u, v, weight); got " + input_list_repr(row)));
        Edge edge{std::string(text::trim_white_space(input_display_text(row[0]))),
                  std::string(text::trim_white_space(input_display_text(row[1]))), std::nullopt};
        if (edge.from.empty() || edge.to.empty())
            return refuse(prefixed(input.symbol, "an edge needs two node names; got " + input_list_repr(row)));
        // The weight goes through input_number, so "−2" or "1,000" read as numbers, and an
        // infinite or non-numeric weight is refused.
        if (row.size() == 3) {
            const auto weight = input_number(row[2], input.symbol);
            if (!weight) return refuse(weight.error());
            edge.weight = *weight;
        }
        edges.push_back(std::move(edge));
    }
    // Each edge's weight presence is compared with the first edge's, so a list where only some
    // edges have a weight is refused.
    for (const Edge& edge : edges) {
        if (edge.weight.has_value() != edges.front().weight.has_value())
            return refuse(prefixed(input.symbol, "give a weight for every edge or for none"));
    }
    if (auto refusal = length_refusal(input, edges.size())) return refuse(*refusal);
    return CoercedValue::edges(std::move(edges));
}

}  // namespace

// Integers print in decimal, floats through float_repr, and JSON through its repr. The final
// return is reached only for a kind outside the four listed.
std::string input_display_text(const InputValue& item) {
    switch (item.kind()) {
        case InputValue::Kind::text: return item.as_text();
        case InputValue::Kind::integer: return std::to_string(item.as_integer());
        case InputValue::Kind::floating: return num::float_repr(item.as_float());
        case InputValue::Kind::json: return py::json_repr(item.as_json());
    }
    return {};
}

// Only text gains quotes here; for the other kinds the repr is the same as the display text.
std::string input_value_repr(const InputValue& item) {
    if (item.kind() == InputValue::Kind::text) return py::str_repr(item.as_text());
    return input_display_text(item);
}

std::string input_list_repr(std::span<const InputValue> items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ", ";
        out += input_value_repr(items[i]);
    }
    out += ']';
    return out;
}

std::expected<double, std::string> input_number(const InputValue& item, std::string_view symbol) {
    double number = 0.0;
    const auto not_a_number = [&] {
        return std::unexpected(prefixed(symbol, input_value_repr(item) + " is not a number"));
    };
    switch (item.kind()) {
        // Text and JSON strings both go through text_number, so the minus sign and thousands
        // commas are read the same in either form.
        case InputValue::Kind::text: return text_number(item.as_text(), symbol);
        case InputValue::Kind::integer: number = static_cast<double>(item.as_integer()); break;
        case InputValue::Kind::floating: number = item.as_float(); break;
        case InputValue::Kind::json: {
            const json::JsonValue& json = item.as_json();
            if (json.is_bool())
                return std::unexpected(prefixed(symbol, "expected a number, got " + input_value_repr(item)));
            if (json.is_string()) return text_number(json.as_string(), symbol);
            std::optional<double> read;
            if (json.is_number()) {
                // A JSON number is read from its literal text. A result that overflows to
                // infinity, such as 1e400, is dropped and reported as "is not a number".
                read = num::read_decimal_literal(json.number_text());
                if (read && std::isinf(*read)) read.reset();
            }
            if (!read) return not_a_number();
            number = *read;
            break;
        }
    }
    // This check catches a float input value that is NaN or infinite; the integer and JSON paths
    // reach it with finite values.
    if (!std::isfinite(number))
        return std::unexpected(prefixed(symbol, input_value_repr(item) + " is not a finite number"));
    return number;
}

std::optional<std::vector<InputValue>> input_list_items(const InputValue& value) {
    // Only JSON arrays and objects give items. Arrays give their converted elements, and objects
    // give their keys in member order as text items.
    if (value.kind() != InputValue::Kind::json) return std::nullopt;
    const json::JsonValue& json = value.as_json();
    Items items;
    if (json.is_array()) {
        items.reserve(json.items().size());
        for (const json::JsonValue& element : json.items()) items.push_back(coerce::json_to_input(element));
        return items;
    }
    if (json.is_object()) {
        items.reserve(json.members().size());
        for (const json::JsonMember& member : json.members()) items.push_back(InputValue::text(member.first));
        return items;
    }
    return std::nullopt;
}

std::vector<std::string> split_vector_text(std::string_view text) {
    std::string_view body = text::trim_white_space(text);
    // One pair of outer brackets is removed when the trimmed text both starts with '[' and ends
    // with ']'.
    if (body.size() >= 2 && body.front() == '[' && body.back() == ']') body = body.substr(1, body.size() - 2);
    std::vector<std::string> chunks;
    std::size_t chunk_start = 0;
    for (std::size_t position = 0; position < body.size();) {
        const std::size_t start = position;
        const char32_t c = text::next_code_point(body, position);
        // Commas, semicolons and white space all cut chunks, and empty chunks are skipped, so "[1,
        // 2;3]" gives "1", "2" and "3".
        if (c == U',' || c == U';' || text::is_white_space(c)) {
            if (start > chunk_start) chunks.emplace_back(body.substr(chunk_start, start - chunk_start));
            chunk_start = position;
        }
    }
    if (body.size() > chunk_start) chunks.emplace_back(body.substr(chunk_start));
    return chunks;
}

CoerceResult coerce_input(const pack::ProcedureInput& input, const InputValue& value) {
    const std::string_view type = input.type;
    // The type names are compared exactly; any other name is refused with its repr, without
    // looking at the value.
    if (type == "text") return coerce_text(input, value);
    if (type == "boolean") return coerce_boolean(input, value);
    if (type == "choice") return coerce_choice(input, value);
    if (type == "integer") return coerce_integer(input, value);
    if (type == "vector") return coerce_vector(input, value);
    if (type == "matrix") return coerce_matrix(input, value);
    if (type == "edges") return coerce_edges(input, value);
    return refuse(prefixed(input.symbol, "unknown input type " + py::str_repr(type)));
}

}  // namespace qor::coerce
