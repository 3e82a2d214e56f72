// coerce_input for every declared type, with fuzzed bounds, lengths and choices, and values
// given as a typed text, a number already read or a request's JSON. A coerced value has its
// type's form and lies within its declared bounds and lengths; a refusal names the input.
//
// Input: four lines and the value.
//   type                      "integer", "vector", ... (any other text is an unknown type)
//   min max min_length max_length, "-" for none
//   the choices, separated by "|"
//   how the value comes: "text", "int", "float" or "json"
//   the value (the rest of the input)

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "coerce/coerce_input.h"
#include "fuzz_checks.h"
#include "json/json.h"
#include "num/float_text.h"
#include "text/utf8.h"

using namespace torvik::fuzz;
using qor::coerce::CoercedValue;
using qor::coerce::InputValue;

namespace {

// Returns the text up to the next newline and moves rest past it. After the last line rest is
// empty, so any lines that are missing read as empty.
std::string_view next_line(std::string_view& rest) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

// Empty text or "-" means no bound. strtod accepts a leading number and ignores what follows
// ("3abc" gives 3). Text with no number, or an infinite or NaN result, also gives no bound.
std::optional<double> bound_number(const std::string& word) {
    if (word.empty() || word == "-") return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Builds one input with the symbol "x", which is why refusals are checked to begin with "x".
// Bounds that are missing or unreadable are simply left unset.
qor::pack::ProcedureInput declared_input(std::string_view type, std::string_view bounds, std::string_view choices) {
    qor::pack::ProcedureInput input;
    input.symbol = "x";
    input.type = std::string(type);
    std::istringstream words{std::string(bounds)};
    std::string min, max, min_length, max_length;
    words >> min >> max >> min_length >> max_length;
    // Each bound keeps both its value and its float_repr text.
    if (const auto value = bound_number(min)) input.min = qor::pack::InputBound{*value, qor::num::float_repr(*value)};
    if (const auto value = bound_number(max)) input.max = qor::pack::InputBound{*value, qor::num::float_repr(*value)};
    // Lengths must be non-negative and below 1e18 so the cast to std::uint64_t fits. Fractions are
    // truncated, so "2.7" gives 2.
    if (const auto value = bound_number(min_length); value && *value >= 0 && *value < 1e18)
        input.min_length = static_cast<std::uint64_t>(*value);
    if (const auto value = bound_number(max_length); value && *value >= 0 && *value < 1e18)
        input.max_length = static_cast<std::uint64_t>(*value);
    // Splits on '|'. "a||b" gives "a", "", "b". A trailing bar adds nothing ("a|" gives only "a").
    // An empty line gives no choices.
    while (!choices.empty()) {
        const std::size_t bar = choices.find('|');
        input.choices.emplace_back(choices.substr(0, bar));
        choices = bar == std::string_view::npos ? std::string_view() : choices.substr(bar + 1);
    }
    return input;
}

// strtoll and strtod read a leading number and give 0 when there is none. JSON that does not
// parse, and any unknown form, fall back to the raw text. The text is the rest of the input,
// newlines included.
InputValue given_value(std::string_view form, std::string_view text) {
    const std::string owned(text);
    if (form == "int") return InputValue::integer(std::strtoll(owned.c_str(), nullptr, 10));
    if (form == "float") return InputValue::floating(std::strtod(owned.c_str(), nullptr));
    if (form == "json") {
        if (auto read = qor::json::parse_json(text)) return InputValue::json(std::move(*read));
    }
    return InputValue::text(owned);
}

// A missing bound is not checked.
void check_length(const qor::pack::ProcedureInput& input, std::uint64_t count) {
    require(!input.min_length || count >= *input.min_length, "a coerced list has at least min_length items");
    require(!input.max_length || count <= *input.max_length, "a coerced list has at most max_length items");
}

// Called only when coercion succeeded. It checks that the value's kind matches the declared type
// and that the value lies within whatever bounds that type declares.
void check_coerced(const qor::pack::ProcedureInput& input, const InputValue& given, const CoercedValue& value) {
    using Kind = CoercedValue::Kind;
    const std::string_view type = input.type;
    if (type == "integer") {
        require(value.kind() == Kind::integer, "an integer input coerces to an integer");
        // The integer is compared as a double, because the bounds are doubles.
        const double compared = static_cast<double>(value.as_integer());
        require(!input.min || compared >= input.min->value, "an integer lies above its minimum");
        require(!input.max || compared <= input.max->value, "an integer lies below its maximum");
    } else if (type == "text") {
        require(value.kind() == Kind::text, "a text input coerces to a text");
        // A request's JSON string is taken as it is, without the length bounds of a typed text.
        if (given.kind() == InputValue::Kind::text) check_length(input, qor::text::code_point_count(value.as_text()));
    } else if (type == "choice") {
        require(value.kind() == Kind::text, "a choice coerces to a text");
        bool declared = false;
        // The match must be exact, so a coerced choice has to come back spelled exactly as
        // declared.
        for (const std::string& choice : input.choices) declared = declared || choice == value.as_text();
        require(declared, "a choice comes back spelled as declared", value.as_text());
    } else if (type == "boolean") {
        require(value.kind() == Kind::boolean, "a boolean input coerces to a boolean");
    } else if (type == "vector") {
        require(value.kind() == Kind::vector, "a vector input coerces to a vector");
        check_length(input, value.as_vector().size());
        for (double item : value.as_vector()) require(std::isfinite(item), "a vector's items are finite");
    } else if (type == "matrix") {
        require(value.kind() == Kind::matrix, "a matrix input coerces to a matrix");
        // Matrices have no length check here, only finite items.
        for (const auto& row : value.as_matrix())
            for (double item : row) require(std::isfinite(item), "a matrix's items are finite");
    } else if (type == "edges") {
        require(value.kind() == Kind::edges, "an edges input coerces to edges");
        check_length(input, value.as_edges().size());
        for (const auto& edge : value.as_edges())
            require(!edge.weight || std::isfinite(*edge.weight), "an edge's weight is finite");
    } else {
        // Any value coerced for an unknown type is a failure, since such a type must be refused.
        broken("an unknown type is refused", type);
    }
}

}  // namespace

// Splits the input into four lines (type, bounds, choices, form). Whatever follows is the value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view type = next_line(rest);
    const std::string_view bounds = next_line(rest);
    const std::string_view choices = next_line(rest);
    const std::string_view form = next_line(rest);
    const qor::pack::ProcedureInput input = declared_input(type, bounds, choices);
    const InputValue value = given_value(form, rest);

    // Coercing the same input twice must give equal results, success and error alike.
    const qor::coerce::CoerceResult coerced = qor::coerce::coerce_input(input, value);
    const qor::coerce::CoerceResult again = qor::coerce::coerce_input(input, value);
    require(coerced == again, "the same arguments give the same result");
    if (coerced) {
        check_coerced(input, value, *coerced);
    } else if (!coerced.error().is_wrong_shape()) {
        const std::string& message = coerced.error().message();
        require(message.starts_with("x:"), "a refusal begins with the input's symbol and a colon", message);
        require(!message.ends_with("."), "a refusal has no final full stop", message);
    }

    // A number input reads each item through input_number: finite or refused by name.
    const auto number = qor::coerce::input_number(value, "x");
    // input_number runs on every value, whatever the declared type.
    if (number) require(std::isfinite(*number), "a read number is finite");
    else require(number.error().starts_with("x"), "an unread number names the input", number.error());
    return 0;
}
