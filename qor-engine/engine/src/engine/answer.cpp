/*
 * Builds the answer every solve request ends in: a bare status and message, an invalid-input
 * answer prefixed with the procedure's name, or the full answer of a computed procedure.
 * finish_answer judges the computed values by the residual of their re-check. It then fills in the
 * procedure's description, the primary output's unit and an echo of every input, numeric inputs
 * first in number_order and text inputs after. Lookups of symbols the procedure does not declare
 * give empty kinds, which kind_unit turns into empty units.
 */
#include "engine/answer.h"

#include <algorithm>
#include <cmath>

#include "num/decimal_literal.h"

namespace qor::engine {

namespace {

constexpr std::string_view internal_error_message =
    "Internal error: this is a defect in the engine, not a property of your question. Please report it with the "
    "question.";

// The primary output's value as a finite double, when the solver gave it as a number.
std::optional<double> primary_value(const std::vector<AnswerValue>& values, std::string_view primary) {
    // The first output whose symbol matches is used. A non-number JSON value, an unreadable text,
    // or a NaN or infinite reading leaves the value absent, so a solved answer can still lack one.
    const auto found = std::ranges::find(values, primary, &AnswerValue::symbol);
    if (found == values.end() || !found->value.is_number()) return std::nullopt;
    const auto number = num::read_decimal_literal(found->value.number_text());
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

std::string primary_kind(const pack::Procedure& procedure) {
    const auto output = std::ranges::find(procedure.outputs, procedure.primary, &pack::ProcedureOutput::symbol);
    return output == procedure.outputs.end() ? std::string() : output->kind;
}

std::string declared_input_kind(const pack::Procedure& procedure, std::string_view symbol) {
    const auto input = std::ranges::find(procedure.inputs, symbol, &pack::ProcedureInput::symbol);
    return input == procedure.inputs.end() ? std::string() : input->kind;
}

}  // namespace

SolveAnswer make_answer(std::string_view outcome, std::string message) {
    SolveAnswer answer;
    answer.outcome = outcome;
    answer.message = std::move(message);
    return answer;
}

SolveAnswer invalid_input_answer(const pack::Procedure& procedure, std::vector<SiValue> si, std::string_view reason) {
    // For the procedure "Flow" and the reason "x: must be positive", the message is "Flow: x: must
    // be positive.".
    SolveAnswer answer = make_answer(status::invalid_input, procedure.name + ": " + std::string(reason) + ".");
    answer.si = std::move(si);
    answer.solved_for = procedure.primary;
    return answer;
}

SolveAnswer internal_error_answer() { return make_answer(status::internal_error, std::string(internal_error_message)); }

std::string kind_unit(const pack::ModelPack& pack, std::string_view kind) {
    // "number" is unitless and is not looked up among the pack's kinds.
    if (kind == "number") return {};
    const auto found = pack.kinds.find(kind);
    return found == pack.kinds.end() ? std::string() : found->second.unit;
}

SolveAnswer finish_answer(const pack::Procedure& procedure, std::vector<AnswerValue> values, double residual,
                          std::vector<SiValue> si, const std::vector<std::string>& number_order,
                          const NumberTable& numbers, const TextTable& texts, const pack::ModelPack& pack) {
    SolveAnswer answer;
    // A NaN residual is not at most the threshold, so it fails the check too.
    if (residual <= residual_threshold) {
        answer.outcome = status::solved;
        answer.value = primary_value(values, procedure.primary);
        answer.values = std::move(values);
    } else {
        answer.outcome = status::internal_error;
        // A failed check drops the values and the primary value, but the description, unit and
        // inputs are still filled in below.
        answer.message = failed_check_message;
    }
    answer.unit = kind_unit(pack, primary_kind(procedure));
    answer.solved_for = procedure.primary;
    answer.target = procedure.primary;
    answer.si = std::move(si);
    answer.phrase = procedure.outputs.empty() ? std::string() : procedure.outputs.front().meaning;
    answer.name = procedure.name;
    answer.equation = procedure.method;
    answer.assumptions = procedure.assumptions;
    for (const std::string& symbol : number_order) {
        // Each numeric input's unit comes from its declared kind; an undeclared symbol gets an
        // empty unit.
        answer.inputs.push_back({symbol, kind_unit(pack, declared_input_kind(procedure, symbol)), numbers.at(symbol), {}});
    }
    for (const auto& [symbol, text] : texts) {
        // Text inputs carry NaN as their number and an empty unit, and follow in the table's
        // iteration order.
        answer.inputs.push_back({symbol, {}, std::numeric_limits<double>::quiet_NaN(), text});
    }
    return answer;
}

}  // namespace qor::engine
