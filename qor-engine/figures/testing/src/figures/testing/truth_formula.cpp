/*
 * Evaluates a boolean formula with every variable set true and serves the result through two
 * fixture procedures, each of which passes one text input to holds_outcome. FormulaEvaluator reads
 * by recursive descent with one cursor: implication calls disjunction, then conjunction, then
 * negation, then atom, and atom re-enters implication inside parentheses. Each level returns none
 * as soon as something does not read. value accepts a result only when the cursor has reached the
 * end of the text.
 */
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/testing/fixture_pack.h"
#include "figures/testing/truth_fixtures.h"

namespace qor::figures::testing {

namespace {

constexpr std::string_view record = R"json(
    {"key": "truth_formula", "name": "Formula with every variable true", "method": "holds = formula(all true)",
     "primary": "holds", "native": true,
     "inputs": [{"symbol": "formula", "kind": "number", "meaning": "boolean formula", "type": "text"}],
     "outputs": [{"symbol": "holds", "kind": "number", "meaning": "the formula's value with every variable true"}]})json";

// Deeper nesting is refused rather than followed down the stack.
constexpr std::size_t most_nesting = 200;

// A recursive-descent reader of "a -> b" (weakest, to the right), "or", "and", "not" and
// atoms; every name other than the keywords is a variable, and every variable is true.
class FormulaEvaluator {
public:
    explicit FormulaEvaluator(std::string_view text) : text_(text) {}

    std::optional<bool> value() {
        const std::optional<bool> result = implication();
        // Trailing blanks are skipped before the end check, so "a and b  " reads, while leftover
        // text such as "a b" is refused.
        skip_blanks();
        if (!result || at_ != text_.size()) return std::nullopt;
        return result;
    }

private:
    void skip_blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    static bool is_name_char(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }

    // The next word (a run of name characters), lowered, without taking it.
    std::string peek_word() {
        skip_blanks();
        std::string word;
        // Words are lowered so that keywords and literals match in any case: "AND" reads as "and"
        // and "TRUE" as "true".
        for (std::size_t i = at_; i < text_.size() && is_name_char(text_[i]); ++i) {
            const char c = text_[i];
            word += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        return word;
    }

    bool take_word(std::string_view keyword) {
        const std::string word = peek_word();
        if (word != keyword) return false;
        at_ += word.size();
        return true;
    }

    bool take(std::string_view sign) {
        skip_blanks();
        // substr clamps at the end of the text, so a sign near the end compares short and fails
        // instead of reading past it.
        if (text_.substr(at_, sign.size()) != sign) return false;
        at_ += sign.size();
        return true;
    }

    std::optional<bool> implication() {
        const std::optional<bool> left = disjunction();
        // Implication recurses on its right side, so a -> b -> c reads as a -> (b -> c); depth
        // counts each step, so a long chain stops at most_nesting.
        if (!left || !take("->")) return left;
        if (++depth_ > most_nesting) return std::nullopt;
        const std::optional<bool> right = implication();
        --depth_;
        if (!right) return std::nullopt;
        return !*left || *right;
    }

    std::optional<bool> disjunction() {
        std::optional<bool> result = conjunction();
        // Or and and loop instead of recursing, so they group to the left and add nothing to the
        // depth.
        while (result && take_word("or")) {
            const std::optional<bool> right = conjunction();
            if (!right) return std::nullopt;
            result = *result || *right;
        }
        return result;
    }

    std::optional<bool> conjunction() {
        std::optional<bool> result = negation();
        while (result && take_word("and")) {
            const std::optional<bool> right = negation();
            if (!right) return std::nullopt;
            result = *result && *right;
        }
        return result;
    }

    std::optional<bool> negation() {
        // Every negation counts one level, including each pass into atom for parentheses, so
        // stacked nots and nested parentheses both reach the limit. depth_ is restored only on the
        // normal way back; a none result ends the whole read.
        if (++depth_ > most_nesting) return std::nullopt;
        std::optional<bool> result;
        if (take_word("not")) {
            result = negation();
            if (result) result = !*result;
        } else {
            result = atom();
        }
        --depth_;
        return result;
    }

    std::optional<bool> atom() {
        if (take("(")) {
            const std::optional<bool> inner = implication();
            if (!inner || !take(")")) return std::nullopt;
            return inner;
        }
        const std::string word = peek_word();
        // Keywords cannot stand as atoms, so "and" alone or "a and" is refused.
        if (word.empty() || word == "and" || word == "or" || word == "not") return std::nullopt;
        at_ += word.size();
        if (word == "0" || word == "false") return false;
        if (word == "1" || word == "true") return true;
        // Apart from 0 and 1, a word starting with a digit, such as "2x", is refused. Any other
        // word, such as "x1", is a variable and true.
        if (word.front() >= '0' && word.front() <= '9') return std::nullopt;
        return true;  // a variable
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t depth_ = 0;
};

// Work is charged before the formula is read; a formula that does not read gives a message rather
// than no answer.
engine::ProcedureOutcome holds_outcome(std::string_view formula) {
    if (!do_work(fixture_work)) return engine::ProcedureOutcome::no_answer();
    const std::optional<bool> holds = formula_with_every_variable_true(formula);
    if (!holds) return engine::ProcedureOutcome::message("the formula cannot be read");
    std::vector<engine::OutputPair> outputs;
    outputs.emplace_back("holds", json::JsonValue::from_bool(*holds));
    return fixture_outputs(std::move(outputs));
}

engine::ProcedureOutcome truth_formula(const engine::CoercedInputs& inputs) {
    return holds_outcome(inputs.at("formula").as_text());
}

constexpr std::string_view pair_record = R"json(
    {"key": "truth_pair", "name": "First formula with every variable true",
     "method": "holds = first(all true)", "primary": "holds", "native": true,
     "inputs": [{"symbol": "first", "kind": "number", "meaning": "boolean formula", "type": "text"},
                {"symbol": "second", "kind": "number", "meaning": "carried text", "type": "text"}],
     "outputs": [{"symbol": "holds", "kind": "number", "meaning": "the first formula's value with every variable true"}]})json";

engine::ProcedureOutcome truth_pair(const engine::CoercedInputs& inputs) {
    // Only first is evaluated; second is never read.
    return holds_outcome(inputs.at("first").as_text());
}

}  // namespace

std::optional<bool> formula_with_every_variable_true(std::string_view formula) {
    return FormulaEvaluator(formula).value();
}

FixtureProcedure truth_formula_procedure() { return {truth_formula_key, record, truth_formula}; }

FixtureProcedure truth_pair_procedure() { return {truth_pair_key, pair_record, truth_pair}; }

}  // namespace qor::figures::testing
