#pragma once

// Reading the value a request binds to one declared input as a value of the input's type
// ("integer", "text", "choice", "boolean", "vector", "matrix" or "edges"), or refusing it
// with a sentence for the user. Texts typed by a user, numbers already read and JSON
// values of a request are all accepted; readings follow the runtime's Python habits (a
// text iterated as a list gives its characters, "inf" and "nan" read as numbers) and
// messages show values in the runtime's repr.
//
// Everything here is pure and keeps no state of its own; the edge patterns are compiled
// once per thread through the runtime's pattern cache.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "coerce/coerced_value.h"
#include "pack/model_pack.h"
#include "coerce/input_value.h"

namespace qor::coerce {

// Why a bound value could not be coerced. `invalid` carries the sentence for the user: it
// begins with the input's symbol and a colon and has no final full stop. `wrong_shape`
// carries nothing: the value is of a shape the type cannot read at all (a plain number
// for a list type, a list whose rows are not lists), and the caller words it with the
// declared type and the value's repr.
class CoerceError {
public:
    enum class Kind : std::uint8_t { invalid, wrong_shape };

    static CoerceError invalid(std::string message) { return CoerceError(Kind::invalid, std::move(message)); }
    static CoerceError wrong_shape() { return CoerceError(Kind::wrong_shape, {}); }

    Kind kind() const noexcept { return kind_; }
    bool is_wrong_shape() const noexcept { return kind_ == Kind::wrong_shape; }
    // Empty for wrong_shape.
    const std::string& message() const noexcept { return message_; }

    friend bool operator==(const CoerceError&, const CoerceError&) = default;

private:
    CoerceError(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}
    Kind kind_;
    std::string message_;
};

using CoerceResult = std::expected<CoercedValue, CoerceError>;

// The value as the input's declared type. The type text is compared exactly; "number"
// (which the procedure path reads itself, with units) and any other type are refused as
// unknown. The same pair of arguments always gives the same result, a choice comes back
// spelled as declared, and list results keep the given order. Never throws for any input
// text, valid UTF-8 or not.
CoerceResult coerce_input(const pack::ProcedureInput& input, const InputValue& value);

// One list item (or the value of an integer input) as a finite number; otherwise the
// sentence for the user, naming `symbol`. Texts may use U+2212 as the minus sign, and
// their commas are dropped before reading.
std::expected<double, std::string> input_number(const InputValue& item, std::string_view symbol);

// The items of a value given as a JSON array (its elements) or object (its keys, as
// texts). Elements become what a request's JSON becomes: a 64-bit integer number an
// integer, another number its double (NaN when unreadable or beyond the double range), a
// string a text; null, booleans, arrays and objects stay JSON. Empty for any other value.
std::optional<std::vector<InputValue>> input_list_items(const InputValue& value);

// The item texts of a list written as text: "[1, 2; 3]" gives "1", "2", "3". One pair of
// enclosing brackets is dropped; items are separated by white space, "," and ";", and
// empty chunks are skipped.
std::vector<std::string> split_vector_text(std::string_view text);

// A value as messages show it in running text: a text as it is, an integer's digits, a
// float's repr, JSON in the runtime's script style (None, True, [1, 2.5]).
std::string input_display_text(const InputValue& item);

// A value's repr: a text quoted ('abc'), everything else as its display text.
std::string input_value_repr(const InputValue& item);

// "[" + the items' reprs joined by ", " + "]": ['A', 'B', 3].
std::string input_list_repr(std::span<const InputValue> items);

}  // namespace qor::coerce
