#pragma once

// Documented question forms: each documented question of the model pack becomes a template
// whose value tokens (the slots) may be written with other values.
//
// Indexing compares the input values that a documented question states with the numbers
// and lists written in it, to find which token carries which input; it keeps only the slots
// that are unambiguous and that the question's checks (the same question with one value
// changed) confirm, and keeps every other input as a fixed value. Matching accepts a
// question whose tokens equal the template's everywhere but in the slots and reads the
// values written there, so that a documented question asked with other numbers gets the
// documented reading with the new numbers.
//
// Indexed forms own all their texts and never change once built; any number of threads may
// match against them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ask/tokens.h"
#include "json/json.h"
#include "pack/model_pack.h"
#include "coerce/input_value.h"
#include "units/dimension.h"

namespace qor::ask {

// How a slot's value is written in the question and read back. The value token is the
// token at the slot's position; t is its number.
struct NumberSlot {
    bool integer = false;  // read an Int (t whole and at most 9e15 in magnitude), else a Float
};
struct PercentSlot {};  // a number followed by "%": Float(t / 100)
struct QuantityTextSlot {
    std::string suffix;   // appended after one blank when not empty
    bool negate = false;  // the written number is negated
};
struct UnitSlot {
    std::string unit;  // the unit written after the number: Float(t * scale + offset)
};
struct ListElementSlot {
    std::size_t item = 0;  // one item of the list token, as Number reads it
    bool integer = false;
};
struct ListSlot {};  // the whole list token as a JSON number list
struct ListTextSlot {
    bool brackets = false;  // the list's text re-enclosed in "[" "]"; else without brackets
};
using SlotKind =
    std::variant<NumberSlot, PercentSlot, QuantityTextSlot, UnitSlot, ListElementSlot, ListSlot, ListTextSlot>;

struct FormSlot {
    SlotKind kind;
    std::size_t position = 0;  // index into the form's tokens
};

// One input of a form: a value read from a slot of the question, or a fixed value that the
// question must repeat word for word.
struct FormInput {
    std::string name;
    std::variant<json::JsonValue, FormSlot> value;  // json::JsonValue: fixed

    bool is_slot() const noexcept { return std::holds_alternative<FormSlot>(value); }
};

struct IndexedForm {
    std::vector<QuestionToken> tokens;       // the question's tokens that strip_courtesy keeps
    std::vector<std::uint8_t> exact_marks;   // 1: the token must be written exactly (a slot's unit)
    std::string outcome;                     // the documented outcome ("SOLVED", "INVALID_INPUT", ...)
    std::string key;                         // the capability for "SOLVED"; empty otherwise
    std::vector<FormInput> inputs;           // in the documented order; empty unless "SOLVED"
    std::optional<std::string> target;       // the asked quantity, for "SOLVED" only
};

// Checks examined per documented question.
inline constexpr std::size_t form_check_limit = 32;

// The template of one documented question (an element of the pack's forms), or none when it
// is left out: no string "q"; "SOLVED" without a key or an "inputs" object; for a relation
// capability a fixed input without a finite "si" number.
std::optional<IndexedForm> index_documented_forms(const pack::ModelPack& pack, const json::JsonValue& form);

// The inputs that `question` (tokens after strip_courtesy) gives when it matches `form`, one
// per form input in the form's order (an empty list for a form without inputs); none when it
// does not match or a slot's value cannot be read.
std::optional<std::vector<coerce::InputEntry>> match_documented_form(const IndexedForm& form,
                                                                 std::span<const QuestionToken> question);

// The tokens of `range`, copied.
std::vector<QuestionToken> copy_tokens(std::span<const QuestionToken> tokens, std::size_t start, std::size_t end);

// The loose comparison of stated input values used by the checks: numbers within 1e-6
// relative, strings and arrays as number lists where they read as such (else strings token
// by token), relation values by their "si" members; otherwise exact JSON equality.
bool values_agree(const json::JsonValue& a, const json::JsonValue& b, bool relation);

// Same token count, and at each position numbers within 1e-9 relative or equal written texts.
bool tokens_agree(std::span<const QuestionToken> a, std::span<const QuestionToken> b);

// A word matched case-sensitively: not a stop word, and shorter than three characters or
// with an upper-case letter after its first character (r, p1, S, NPV, VaR).
bool is_exact_word(const QuestionToken& token);

// The text without any Unicode white space.
std::string remove_white_space(std::string_view text);

bool same_dimension(const units::Dimension& a, const units::Dimension& b) noexcept;
bool is_dimensionless(const units::Dimension& dimension) noexcept;

// Adds each text of `texts` to `set` (a text already there is not added twice).
void string_set_extend(StringSet& set, std::span<const std::string> texts);

}  // namespace qor::ask
