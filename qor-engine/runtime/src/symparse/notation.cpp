// The patterns here are fixed and always compile; they go through the regular-expression
// module's per-thread cache, so each thread compiles them once. A failure of the engine
// (only possible on text that is not valid UTF-8) leaves the text as it was, and the
// tokenizer then refuses it.

#include "symparse/notation.h"

#include <array>
#include <optional>
#include <utility>

#include "py/value.h"
#include "pyre/match.h"
#include "pyre/pattern.h"
#include "text/replace.h"

namespace qor::symparse {

namespace {

struct Replacement {
    std::string_view from;
    std::string_view to;
};

// Applied one after the other; no replacement can create what a later row looks for.
constexpr std::array<Replacement, 8> math_characters = {{
    {"^", "**"},
    {"\u2212", "-"},       // minus sign
    {"\u00b7", "*"},       // middle dot
    {"\u00d7", "*"},       // multiplication sign
    {"\u03c0", "pi"},      // Greek small letter pi
    {"\u00b2", "**2"},     // superscript two
    {"\u00b3", "**3"},     // superscript three
    {"\u03b8", "theta"},   // Greek small letter theta
}};

// The nineteen function names, longest first so that sinh is not read as sin.
constexpr std::string_view function_power_pattern =
    "\\b(arcsin|arccos|arctan|sinh|cosh|tanh|asin|acos|atan|sqrt|sin|cos|tan|sec|csc|cot|exp|log|ln)"
    "\\s*\\*\\*\\s*(\\d+)\\s*\\(";
constexpr std::string_view word_pattern = "[A-Za-z_]+";
constexpr std::string_view digit_then_letter_pattern = "(\\d)\\s*(?![eE][-+]?\\d)([A-Za-z(])";
constexpr std::string_view parenthesis_then_operand_pattern = "\\)\\s*([A-Za-z0-9(])";

constexpr int max_function_power_rewrites = 4;

constexpr std::array<std::string_view, 19> function_names = {
    "ln",  "sin",  "cos",  "tan",  "sec",  "csc",  "cot",    "exp",    "log",   "sinh",
    "cosh", "tanh", "asin", "acos", "atan", "sqrt", "arcsin", "arccos", "arctan"};

bool is_function_name(std::string_view word) noexcept {
    for (std::string_view name : function_names)
        if (name == word) return true;
    return false;
}

bool is_single_letter_name(std::string_view word) noexcept {
    return word == "x" || word == "y" || word == "z" || word == "t" || word == "e";
}

// A word made only of the one-letter names (xy, ext).
bool is_product_of_letter_names(std::string_view word) noexcept {
    for (char c : word)
        if (!is_single_letter_name(std::string_view(&c, 1))) return false;
    return true;
}

// The rewrite of one word (digits and other characters end words).
void append_word(std::string& out, std::string_view word, bool parenthesis_follows) {
    if (is_single_letter_name(word) || word == "pi") {
        out += word;
    } else if (is_function_name(word)) {
        out += word;
        return;
    } else if (is_product_of_letter_names(word)) {
        for (std::size_t k = 0; k < word.size(); ++k) {
            if (k) out += '*';
            out += word[k];
        }
    } else {
        out += word;
        return;
    }
    if (parenthesis_follows) out += '*';
}

// The position of the `)` that closes the `(` at `open`, if the text has one.
std::optional<std::size_t> closing_parenthesis(std::string_view text, std::size_t open) noexcept {
    int depth = 0;
    for (std::size_t k = open; k < text.size(); ++k) {
        if (text[k] == '(') ++depth;
        if (text[k] == ')' && --depth == 0) return k;
    }
    return std::nullopt;
}

// One rewrite of the leftmost function power; false when there is none to rewrite.
bool move_first_function_power(const py::CompiledPattern& pattern, std::string& text) {
    const py::PyResult<py::PyValue> found = py::re_match(pattern, "search", py::make_str(text), 0);
    if (!found || found->kind() != py::Kind::Match) return false;
    const py::PyMatch& match = found->as_match();
    const std::size_t open = match.spans[0].end - 1;
    const std::optional<std::size_t> close = closing_parenthesis(text, open);
    if (!close) return false;
    std::string rewritten;
    rewritten.reserve(text.size() + 4);
    rewritten.append(text, 0, match.spans[0].start);
    rewritten += '(';
    rewritten += match.group_text(1);
    rewritten.append(text, open, *close - open + 1);
    rewritten += ")**";
    rewritten += match.group_text(2);
    rewritten.append(text, *close + 1);
    text = std::move(rewritten);
    return true;
}

}  // namespace

std::string replace_math_characters(std::string_view text) {
    std::string out(text);
    for (const Replacement& row : math_characters)
        if (out.find(row.from) != std::string::npos) out = text::str_replace(out, row.from, row.to);
    return out;
}

std::string brackets_to_parentheses(std::string text) {
    for (char& c : text) {
        if (c == '{' || c == '[') c = '(';
        if (c == '}' || c == ']') c = ')';
    }
    return text;
}

std::string move_function_powers(std::string text) {
    const py::PyResult<py::Rc<py::CompiledPattern>> pattern = py::re_compile(function_power_pattern, 0);
    if (!pattern) return text;
    for (int pass = 0; pass < max_function_power_rewrites; ++pass)
        if (!move_first_function_power(**pattern, text)) break;
    return text;
}

std::string split_variable_words(std::string text) {
    const py::PyResult<py::Rc<py::CompiledPattern>> pattern = py::re_compile(word_pattern, 0);
    if (!pattern) return text;
    const py::PyResult<py::CaptureList> words = py::collect_captures((*pattern)->search, text);
    if (!words || words->empty()) return text;
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t copied = 0;
    for (std::size_t k = 0; k < words->size(); ++k) {
        const py::GroupSpan& word = (*words)[k][0];
        out.append(text, copied, word.start - copied);
        const bool parenthesis_follows = word.end < text.size() && text[word.end] == '(';
        append_word(out, std::string_view(text).substr(word.start, word.end - word.start), parenthesis_follows);
        copied = word.end;
    }
    out.append(text, copied);
    return out;
}

std::string insert_implicit_products(std::string text) {
    text = fixed_sub(digit_then_letter_pattern, "\\1*\\2", std::move(text));
    return fixed_sub(parenthesis_then_operand_pattern, ")*\\1", std::move(text));
}

std::string fixed_sub(std::string_view pattern, std::string_view replacement, std::string text) {
    const py::PyResult<py::Rc<py::CompiledPattern>> compiled = py::re_compile(pattern, 0);
    if (!compiled) return text;
    const py::PyResult<py::PyValue> result = py::re_sub(**compiled, py::make_str(replacement), py::make_str(text));
    if (!result || result->kind() != py::Kind::Str) return text;
    return std::string(result->as_str());
}

}  // namespace qor::symparse
