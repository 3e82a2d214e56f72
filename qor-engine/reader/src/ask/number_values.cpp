// The numbers that a question states without naming their input: each goes to the number
// input whose words stand around it, when that is clear; units and percent signs decide
// which inputs a number can fit at all.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "ask/asked_output.h"
#include "ask/capability_words.h"
#include "ask/reading_doubts.h"
#include "ask/value_placement.h"
#include "ask/value_readers.h"
#include "ask/word_tests.h"
#include "text/text_helpers.h"
#include "text/utf8.h"

namespace qor::ask {
namespace {

// A number with what is written right after it.
struct FreeNumber {
    std::size_t token = 0;
    std::optional<UnitReading> unit;
    bool percent = false;
    bool pure = true;  // no unit, or a dimensionless one
    std::vector<WeightedWord> context;
};

bool is_whole(double x) { return x - std::trunc(x) == 0.0; }

std::int64_t saturated_integer(double x) {
    if (std::isnan(x)) return 0;
    if (x <= static_cast<double>(std::numeric_limits<std::int64_t>::min())) {
        return std::numeric_limits<std::int64_t>::min();
    }
    if (x >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(x);
}

// Every unread number, except an exponent after "^".
std::vector<FreeNumber> free_numbers(const ValuePlacement& placement) {
    std::vector<FreeNumber> numbers;
    const std::span<const QuestionToken> tokens = placement.tokens;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        if (tokens[t].kind != TokenKind::number || placement.read[t]) continue;
        if (t > 0 && tokens[t - 1].text == "^") continue;
        FreeNumber& number = numbers.emplace_back();
        number.token = t;
        number.unit = read_unit_tokens(tokens, t);
        number.percent = placement.written_at(t + 1, "%");
        number.pure = !number.unit || number.unit->unit.dim.is_dimensionless();
        const std::size_t span = number.percent ? 1 : number.unit ? number.unit->tokens_used : 0;
        number.context = context_words(tokens, t, span);
    }
    return numbers;
}

// Whether the number can be a value of the input at all: a unit of the kind's dimension for
// a dimensioned kind, a pure number otherwise, and a whole number without "%" for an integer.
bool compatible(const ValuePlacement& placement, const FreeNumber& number, const pack::ProcedureInput& input) {
    const bool fits_kind = placement.dimensioned(input)
                               ? number.unit && number.unit->unit.dim == placement.kind_of(input)->dim
                               : number.pure;
    if (!fits_kind) return false;
    if (input.type != "integer") return true;
    return is_whole(placement.tokens[number.token].number) && !number.percent;
}

// Whether the words of a text name no particular quantity: each is a list noun or a single
// character ("value", "x").
bool names_no_quantity(std::string_view meaning) {
    for (const std::string& word : index_words(meaning)) {
        if (!word_in(list_nouns, word) && text::code_point_count(word) != 1) return false;
    }
    return true;
}

// The last number left over may go to the one required input left over, when nothing in
// the question speaks for another reading of it.
bool takes_last_number(const ValuePlacement& placement, const FreeNumber& number, std::span<const float> scores,
                       const pack::ProcedureInput& input) {
    for (float score : scores) {
        if (score != 0.0f) return false;
    }
    if (placement.dimensioned(input)) return false;
    if (number.unit && !number.unit->unit.dim.is_dimensionless()) return false;
    if (input.type == "integer" && !is_whole(placement.tokens[number.token].number)) return false;
    if (!names_no_quantity(input.meaning)) return false;
    for (const pack::ProcedureOutput& output : placement.procedure.outputs) {
        if (context_score(number.context, index_word_set(output.meaning), placement.index.word_weights) > 0.0f) {
            return false;
        }
    }
    return true;
}

coerce::InputValue number_value(const ValuePlacement& placement, const FreeNumber& number,
                            const pack::ProcedureInput& input) {
    const QuestionToken& token = placement.tokens[number.token];
    if (placement.dimensioned(input)) {
        return coerce::InputValue::text(number.unit ? token.text + " " + number.unit->text : token.text);
    }
    if (number.percent && text::lower_case_text(input.meaning).find("percent") == std::string::npos) {
        return coerce::InputValue::floating(token.number / 100.0);
    }
    if (input.type == "integer") return coerce::InputValue::integer(saturated_integer(token.number));
    return coerce::InputValue::floating(token.number);
}

// The words around a value less `words`. A question may name its result right before a
// value ("the net present value when the rate is 10%"): the words with which it asks say
// what is asked, not that the value is a result.
std::vector<WeightedWord> without_words(std::span<const WeightedWord> context, const StringSet& words) {
    std::vector<WeightedWord> kept;
    for (const WeightedWord& entry : context) {
        if (!words.contains(entry.word)) kept.push_back(entry);
    }
    return kept;
}

}  // namespace

void place_free_numbers(ValuePlacement& placement) {
    const std::vector<FreeNumber> numbers = free_numbers(placement);
    const std::vector<const pack::ProcedureInput*> candidates = placement.unbound_inputs(is_scalar_type);
    std::vector<StringSet> words;
    for (const pack::ProcedureInput* input : candidates) words.push_back(input_words(*input));
    const pack::TextMap<float>& weights = placement.index.word_weights;

    ScoreMatrix scores;
    for (const FreeNumber& number : numbers) {
        std::vector<float>& row = scores.emplace_back(candidates.size(), 0.0f);
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            if (compatible(placement, number, *candidates[c])) row[c] = context_score(number.context, words[c], weights);
        }
    }
    Assignment assignment = assign_by_margin(scores, 1.5f);

    if (assignment.rows_left.size() == 1) {
        std::optional<std::size_t> required;
        std::size_t required_count = 0;
        for (std::size_t column : assignment.columns_left) {
            if (!candidates[column]->required) continue;
            ++required_count;
            required = column;
        }
        const std::size_t row = assignment.rows_left.front();
        if (required_count == 1 && takes_last_number(placement, numbers[row], scores[row], *candidates[*required])) {
            assignment.pairs.emplace_back(row, *required);
            assignment.rows_left.clear();
        }
    }

    for (const auto& [row, column] : assignment.pairs) {
        const FreeNumber& number = numbers[row];
        const float own = context_score(number.context, words[column], weights);
        const std::vector<WeightedWord> beside = without_words(number.context, placement.asked_words);
        for (const pack::ProcedureOutput& output : placement.procedure.outputs) {
            if (own < context_score(beside, output_words(output), weights)) {
                placement.add_doubt(
                    doubts::words_describe_result(placement.tokens[number.token].text, candidates[column]->symbol));
                break;
            }
        }
    }
    for (const auto& [row, column] : assignment.pairs) {
        placement.bind(candidates[column]->symbol, number_value(placement, numbers[row], *candidates[column]));
    }
    placement.reading.unread += assignment.rows_left.size();
}

}  // namespace qor::ask
