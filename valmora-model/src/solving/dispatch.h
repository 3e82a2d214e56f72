#pragma once

#include <span>
#include <string_view>

#include "engine/native_solver.h"
#include "solving/procedure_row.h"

namespace valmora {

// Every procedure of the model, in key order.
std::span<const ProcedureRow> procedure_table();

// The row of a key (exact, case-sensitive), or nullptr.
const ProcedureRow* find_row(std::span<const ProcedureRow> table, std::string_view key) noexcept;

// The pack's native solver: selects the key's row, gathers the inputs as runtime values in
// the solver's order with the defaults of absent optional inputs, then solves and checks.
// No answer for a key without a row or an absent required input.
qor::engine::ProcedureOutcome dispatch_native(std::string_view key, const qor::engine::CoercedInputs& inputs);

// The same over a given table of procedures.
qor::engine::ProcedureOutcome dispatch_with(std::span<const ProcedureRow> table, std::string_view key,
                                            const qor::engine::CoercedInputs& inputs);

}  // namespace valmora
