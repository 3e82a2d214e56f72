// Values that a question states after an input's symbol: "rate = 5%", "cash_flows: [1, 2]",
// "timing = due".

#include <optional>

#include "ask/reading_doubts.h"
#include "ask/value_placement.h"
#include "ask/value_readers.h"
#include "text/text_helpers.h"

namespace qor::ask {
namespace {

// Inputs are compared by lower-cased symbol, so the caller passes the token's lower form. The
// first input whose symbol matches is returned, and nullptr when none matches.
const pack::ProcedureInput* input_named(const pack::Procedure& procedure, std::string_view lower_symbol) {
    for (const pack::ProcedureInput& input : procedure.inputs) {
        if (text::lower_case_text(input.symbol) == lower_symbol) return &input;
    }
    return nullptr;
}

// A number after the symbol: with a unit of the kind's dimension for a dimensioned kind,
// else a pure number that a following "%" divides by 100.
std::optional<coerce::InputValue> number_value(ValuePlacement& placement, const pack::ProcedureInput& input,
                                           std::size_t position) {
    // Only scalar inputs take a stated number. For any other input the number is left unread and
    // the caller binds nothing.
    if (!is_scalar_type(input)) return std::nullopt;
    const QuestionToken& number = placement.tokens[position];
    const std::optional<UnitReading> unit = read_unit_tokens(placement.tokens, position);
    // A dimensioned input needs a unit of exactly its kind's dimension. A missing or mismatched
    // unit records a doubt and gives no value.
    if (placement.dimensioned(input)) {
        if (!unit || unit->unit.dim != placement.kind_of(input)->dim) {
            placement.add_doubt(doubts::needs_unit(input.symbol));
            return std::nullopt;
        }
        // The unit tokens after the number are marked read here. The value stays as text such as
        // "5 m" for later coercion.
        for (std::size_t k = 1; k <= unit->tokens_used; ++k) placement.read[position + k] = true;
        return coerce::InputValue::text(number.text + " " + unit->text);
    }
    // A dimensionless unit is accepted on a pure input, but its tokens are not marked read.
    if (unit && !unit->unit.dim.is_dimensionless()) {
        placement.add_doubt(doubts::pure_number_with_unit(input.symbol));
        return std::nullopt;
    }
    // "rate = 5%" gives 0.05, and the "%" token is marked read.
    if (placement.written_at(position + 1, "%")) {
        placement.read[position + 1] = true;
        return coerce::InputValue::floating(number.number / 100.0);
    }
    return coerce::InputValue::floating(number.number);
}

// A bracketed list after the symbol of a list (or other non-number) input.
std::optional<coerce::InputValue> list_value(const pack::ProcedureInput& input, const QuestionToken& token) {
    // Number-typed and untyped inputs never take a bracketed list. Text that does not parse as a
    // number list gives no value and no doubt.
    if (input.type.empty() || input.type == "integer" || input.type == "number") return std::nullopt;
    std::optional<json::JsonValue> list = parse_number_list(token.text);
    if (!list) return std::nullopt;
    return coerce::InputValue::json(std::move(*list));
}

// A single word after the symbol of a choice or text input, ending the clause.
std::optional<coerce::InputValue> word_value(ValuePlacement& placement, const pack::ProcedureInput& input,
                                         std::size_t position) {
    if (input.type != "choice" && input.type != "text") return std::nullopt;
    const std::size_t after = position + 1;
    // The clause ends at the end of the question, at a one-character "!", ",", ".", ";" or "?", or
    // at "and". So "timing = due" is read, while "timing = due soon" is not.
    const bool clause_ends = after >= placement.tokens.size() ||
                             (placement.tokens[after].kind == TokenKind::symbol &&
                              std::string_view("!,.;?").find(placement.tokens[after].text) != std::string_view::npos &&
                              placement.tokens[after].text.size() == 1) ||
                             placement.tokens[after].lower == "and";
    if (!clause_ends) {
        placement.add_doubt(doubts::unread_expression(input.symbol));
        return std::nullopt;
    }
    // The word is bound as written, not lower-cased.
    return coerce::InputValue::text(placement.tokens[position].text);
}

std::optional<coerce::InputValue> stated_value(ValuePlacement& placement, const pack::ProcedureInput& input,
                                           std::size_t position) {
    const QuestionToken& token = placement.tokens[position];
    // A symbol token is never a value.
    switch (token.kind) {
        case TokenKind::number: return number_value(placement, input, position);
        case TokenKind::bracketed: return list_value(input, token);
        case TokenKind::word: return word_value(placement, input, position);
        case TokenKind::symbol: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

void read_explicit_values(ValuePlacement& placement) {
    const std::span<const QuestionToken> tokens = placement.tokens;
    // A stated value needs at least a symbol, a sign and a value, which is three tokens.
    if (tokens.size() <= 2) return;
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::word) continue;
        if (tokens[i + 1].text != "=" && tokens[i + 1].text != ":") continue;
        const std::size_t position = i + 2;
        // The word must be directly followed by "=" or ":". The value token always lies within
        // range because of the loop bound.
        const pack::ProcedureInput* input = input_named(placement.procedure, tokens[i].lower);
        if (input == nullptr) {
            // A value stated for an input of another capability: it belongs to no input here.
            const bool is_value =
                tokens[position].kind == TokenKind::number || tokens[position].kind == TokenKind::bracketed;
            // The value is marked read so that the free-number and free-list readers do not place
            // it here. It is also counted as unread. A word value in this position is left alone.
            if (placement.index.symbol_names.contains(tokens[i].lower) && is_value) {
                placement.read[position] = true;
                ++placement.reading.unread;
            }
            continue;
        }
        std::optional<coerce::InputValue> value = stated_value(placement, *input, position);
        // With no value, the symbol, sign and value tokens all stay unread.
        if (!value) continue;
        // A second statement of the same symbol records a doubt and is still bound.
        if (placement.is_bound(input->symbol)) placement.add_doubt(doubts::given_twice(input->symbol));
        placement.bind(input->symbol, std::move(*value));
        // Any unit or "%" tokens were already marked read inside number_value.
        placement.read[i] = placement.read[i + 1] = placement.read[position] = true;
    }
}

}  // namespace qor::ask
