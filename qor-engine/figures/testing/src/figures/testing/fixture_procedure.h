#pragma once

// One procedure of the fixture pack: its pack record and the native solver that answers it.
// Each lives in a file of its own; the pack lists them all.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/native_solver.h"
#include "json/json.h"

namespace qor::figures::testing {

struct FixtureProcedure {
    std::string_view key;
    std::string_view record;  // the procedure's record in the pack document, as JSON
    engine::ProcedureOutcome (*solve)(const engine::CoercedInputs& inputs);
};

// Ticks the thread's work counter `work` times; false when the work limit stopped it.
bool do_work(std::uint64_t work);

// The answer of a solver with these outputs, re-checked exactly.
engine::ProcedureOutcome fixture_outputs(std::vector<engine::OutputPair> outputs);

// A JSON number for a finite double; none otherwise.
std::optional<json::JsonValue> fixture_number(double value);

// The answer of a solver with one number output; no answer when the number is not finite.
engine::ProcedureOutcome fixture_number_output(std::string_view symbol, double value);

FixtureProcedure tally_procedure();
FixtureProcedure points_fit_procedure();
FixtureProcedure letter_shift_procedure();
FixtureProcedure word_score_procedure();
FixtureProcedure seat_plan_procedure();
FixtureProcedure word_pair_procedure();
FixtureProcedure point_groups_procedure();
FixtureProcedure displacements_procedure();
FixtureProcedure road_network_procedure();
FixtureProcedure twelve_sum_procedure();
FixtureProcedure step_response_procedure();
FixtureProcedure mixed_answer_procedure();
FixtureProcedure doubled_value_procedure();

}  // namespace qor::figures::testing
