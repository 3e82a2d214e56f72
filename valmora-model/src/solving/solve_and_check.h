#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/native_solver.h"
#include "solving/procedure_row.h"

namespace valmora {

// The given inputs as runtime values in the solver's order, with the defaults of
// absent optional ones; nothing when a required input is absent.
std::optional<std::vector<PyValue>> solver_arguments(const ProcedureRow& row, const qor::engine::CoercedInputs& inputs);

// Solves from the solver's arguments, turns the result into the procedure's outcome and
// checks it: a Value error becomes the user's message, an Overflow the sentence of the row's
// range limit, any other failure no answer; a result dict becomes the outputs, with the
// residual of a second computation from the same inputs. The wrapper never refuses an answer
// itself: the engine judges the residual.
qor::engine::ProcedureOutcome solve_and_check(const ProcedureRow& row, std::span<const PyValue> arguments,
                                              const qor::engine::CoercedInputs& inputs);

// The largest relative difference between the numbers of two result dicts, key by key of
// the second; +infinity for a missing key, a differing text or list length, or a first
// value that is not a finite number.
PyResult<PyValue> check_residual(const PyValue& first, const PyValue& second);

// A residual as the diagnostic lines write it: plain decimal digits, no exponent.
std::string plain_decimal_text(double value);

}  // namespace valmora
