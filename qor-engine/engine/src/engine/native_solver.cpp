/*
 * Out-of-line definitions of ProcedureOutcome's factories and special members. Each factory builds
 * the variant at the index that matches its Kind, so kind() reads the form straight from index().
 */
#include "engine/native_solver.h"

namespace qor::engine {

ProcedureOutcome ProcedureOutcome::message(std::string text) {
    return ProcedureOutcome(Data(std::in_place_index<0>, Message{std::move(text)}));
}

// The no-answer form is the monostate at index 1 and carries no data.
ProcedureOutcome ProcedureOutcome::no_answer() { return ProcedureOutcome(Data(std::in_place_index<1>)); }

ProcedureOutcome ProcedureOutcome::outputs(std::vector<OutputPair> pairs, double residual) {
    return ProcedureOutcome(Data(std::in_place_index<2>, Outputs{std::move(pairs), residual}));
}

ProcedureOutcome::ProcedureOutcome(Data data) : data_(std::move(data)) {}
ProcedureOutcome::ProcedureOutcome(const ProcedureOutcome& other) = default;
ProcedureOutcome::ProcedureOutcome(ProcedureOutcome&& other) noexcept = default;
ProcedureOutcome& ProcedureOutcome::operator=(const ProcedureOutcome& other) = default;
ProcedureOutcome& ProcedureOutcome::operator=(ProcedureOutcome&& other) noexcept = default;
ProcedureOutcome::~ProcedureOutcome() = default;

}  // namespace qor::engine
