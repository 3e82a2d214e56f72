#pragma once

// Small readers that turn parts of a tokenized question into values: the courtesy words
// around a question, the unit written after a number, lists of numbers, and the exact and
// loose comparisons of what was read. All are pure; a reader that fails gives an absent
// result, never a message (the messages for the user come from the question reader and the
// solvers).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ask/tokens.h"
#include "json/json.h"
#include "coerce/input_value.h"
#include "units/unit.h"

namespace qor::ask {

// The tokens start .. end - 1 of a token list; start <= end.
struct TokenRange {
    std::size_t start = 0;
    std::size_t end = 0;

    friend bool operator==(const TokenRange&, const TokenRange&) = default;
};

// The range left after polite request phrases are cut off the front ("please", "can you",
// "what is", "find", "tell me", "the", ... again and again, never the last token) and the
// closing ".", "?" and "!" symbols off the end.
TokenRange strip_courtesy(std::span<const QuestionToken> tokens);

// A unit read after a number.
struct UnitReading {
    std::string text;              // the written texts of the tokens used, joined without separators
    std::size_t tokens_used = 0;   // 1 to 7
    units::Unit unit;
};

// The longest readable unit in at most 7 tokens after the number at `position`: written
// without blanks inside (only its first token may stand apart from the number), starting
// with a word, "%" or "°", and made of words, numbers and the symbols "/^*()°%-". None when
// no prefix reads as a unit. Tokens from tokens.size() on are never looked at, so a caller
// that reads only a range passes that range.
std::optional<UnitReading> read_unit_tokens(std::span<const QuestionToken> tokens, std::size_t position);

// Items per array and levels of brackets that a number list may have.
inline constexpr std::size_t number_list_item_limit = 2000;
inline constexpr int number_list_level_limit = 3;

// A list of numbers written as JSON ("[1, 2.50]", number texts kept), as a parenthesised
// list ("(1, 2)"), or in a looser syntax ("[+1, .5, 1e3,]", numbers then written in their
// shortest round-trip form: [1.0, 0.5, 1000.0]). Items are numbers or lists of such items,
// at most three levels of brackets and 2000 items per array. None for anything else.
std::optional<json::JsonValue> parse_number_list(std::string_view text);

// The loose list syntax from chars[position], which must be "["; advances `position` past
// the closing "]". Numbers are runs of ASCII digits and "+-.eE" that read as finite doubles.
// None on any fault, and for a list nested deeper than depth 3 (counting from `depth`).
std::optional<json::JsonValue> read_list_syntax(std::u32string_view chars, std::size_t& position, int depth);

// True for a number, and for an array of at most 2000 such items that still fits within the
// three levels when found at `depth` (the top-level array's items are at depth 0).
bool is_number_list_item(const json::JsonValue& item, int depth);

// Numbers agree when both read as finite doubles within 1e-9 relative; arrays when of the
// same length with items agreeing pairwise. Anything else does not agree.
bool numbers_agree(const json::JsonValue& a, const json::JsonValue& b);

// x ~ y: both finite and |x - y| <= tolerance * max(|x|, |y|, 1e-300).
bool close_relative(double x, double y, double tolerance) noexcept;

// The nesting depth of a number list counted along first items: a list of numbers 1, a list
// of lists 2; an empty list 1. 0 for a value that is not an array.
int number_list_depth(const json::JsonValue& list);

// A read input as JSON: Int as its decimal text, a finite Float in shortest round-trip form
// (2.0), a non-finite Float as null, Text as a string, Json copied.
json::JsonValue input_value_to_json(const coerce::InputValue& value);

// JSON equality by value: numbers by their text (2, 2.0 and 2e0 differ), objects by their
// members whatever their order, arrays item by item in order.
bool json_values_equal(const json::JsonValue& a, const json::JsonValue& b);

}  // namespace qor::ask
