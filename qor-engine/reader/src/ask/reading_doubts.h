/*
 * Each doubt text is either a string_view constant, when it names nothing from the question, or an
 * inline function that splices the given symbol, word or number between fixed fragments through
 * concat. Every function returns a fresh std::string and keeps no state, so the texts can be built
 * from any caller in any order.
 */
#pragma once

// The reasons to doubt a reading of one capability, each an English phrase without a final
// period, filled with the words and symbols that raised it. They are shown to the user as
// they stand, so each text lives here once.

#include <initializer_list>
#include <string>
#include <string_view>

namespace qor::ask::doubts {

// Appends the parts in the order given, with no separator, so each fragment carries its own
// spaces; an empty list gives an empty string.
inline std::string concat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text += part;
    return text;
}

// Stated values.
inline std::string given_twice(std::string_view symbol) { return concat({symbol, " is given twice"}); }
inline std::string needs_unit(std::string_view symbol) { return concat({symbol, " needs a unit of its kind"}); }
inline std::string pure_number_with_unit(std::string_view symbol) {
    return concat({symbol, " is a pure number, but a unit is written after it"});
}
inline std::string unread_expression(std::string_view symbol) {
    return concat({symbol, " is written as an expression this reader does not read"});
}
// These constants are the doubts that quote nothing from the question, so they need no building
// and are kept as views of string literals.
inline constexpr std::string_view points_as_pairs = "points written as pairs are read only by a documented form";
inline constexpr std::string_view not_number_list = "a list that is not a list of numbers";
inline constexpr std::string_view lists_unclear = "which list is which is not clear from the words before them";
// Both arguments are placed as given, unquoted: number "5" and symbol "n" give "the words before 5
// describe a result, not n".
inline std::string words_describe_result(std::string_view number, std::string_view symbol) {
    return concat({"the words before ", number, " describe a result, not ", symbol});
}
inline std::string several_choices(std::string_view symbol) {
    return concat({"several values of ", symbol, " are written"});
}

// The checks that follow the placing of values.
inline std::string optional_input_mentioned(std::string_view word, std::string_view symbol) {
    // Only the word is wrapped in single quotes, not the symbol: word "rate" and symbol "r" give
    // "the question mentions 'rate' of the optional input r, which is not read".
    return concat({"the question mentions '", word, "' of the optional input ", symbol, ", which is not read"});
}
inline constexpr std::string_view no_result_named = "the question does not name a result this capability gives";
inline std::string result_word_unsaid(std::string_view word) {
    return concat({"the result is the '", word, "' one, which the question does not say"});
}
inline std::string not_mentioned(std::string_view word) {
    return concat({"the question asks about '", word, "', which this capability does not mention"});
}
// `other_name` is placed unquoted after "from", so the caller supplies it in the form it should be
// shown.
inline std::string sibling_not_told_apart(std::string_view word, std::string_view other_name) {
    return concat({"the question does not say '", word, "', which tells this capability from ", other_name});
}
inline constexpr std::string_view no_asked_quantity = "the question does not say which quantity it asks for";
inline std::string asked_is_input(std::string_view symbol) { return concat({"the asked quantity is the input ", symbol}); }
inline std::string asked_as_symbol(std::string_view word) {
    return concat({"the asked quantity is written as the symbol '", word, "'"});
}
inline std::string asked_word_unknown(std::string_view word) {
    return concat({"the asked '", word, "' is not a word of this capability"});
}
inline std::string result_not_named(std::string_view word) {
    return concat({"the question asks about a result of '", word, "', which this capability does not name"});
}

}  // namespace qor::ask::doubts
