/*
 * Looks up a procedure's row by key, builds its argument list from the coerced inputs, and hands
 * the solver's result to solve_and_check. Either an unknown key or a missing required input gives
 * no answer; dispatch_native does this over procedure_table().
 */
#include "procedures/dispatch.h"

#include <algorithm>
#include <vector>

#include "procedures/solve_and_check.h"
#include "coerce/input_value.h"
#include "py/objects.h"

namespace valmora {

// Turns the stored variant into a value: an empty one for monostate, otherwise an integer, float
// or string.
PyValue DefaultValue::make() const {
    struct Maker {
        PyValue operator()(std::monostate) const { return PyValue(); }
        PyValue operator()(std::int64_t integer) const { return PyValue::integer(integer); }
        PyValue operator()(double number) const { return PyValue::floating(number); }
        PyValue operator()(std::string_view text) const { return qor::py::make_str(text); }
    };
    return std::visit(Maker{}, value_);
}

// Returns the first row whose key matches, or null if none does.
const ProcedureRow* find_row(std::span<const ProcedureRow> table, std::string_view key) noexcept {
    const auto found = std::ranges::find(table, key, &ProcedureRow::key);
    return found == table.end() ? nullptr : &*found;
}

qor::engine::ProcedureOutcome dispatch_with(std::span<const ProcedureRow> table, std::string_view key,
                                            const qor::engine::CoercedInputs& inputs) {
    const ProcedureRow* row = find_row(table, key);
    if (!row) return qor::engine::ProcedureOutcome::no_answer();
    std::vector<PyValue> values;
    values.reserve(row->inputs.size());
    // Values are appended in the row's input order, because each solver reads them by position, as
    // in[0], in[1] and so on.
    for (const SolverInput& input : row->inputs) {
        const auto given = inputs.find(input.symbol);
        if (given != inputs.end()) {
            values.push_back(qor::coerce::input_to_value(given->second));
        } else if (input.optional) {
            values.push_back(input.default_value.make());
        } else {
            // A missing required input ends dispatch with no answer instead of an error.
            return qor::engine::ProcedureOutcome::no_answer();
        }
    }
    return solve_and_check(*row, row->solve(values), inputs);
}

qor::engine::ProcedureOutcome dispatch_native(std::string_view key, const qor::engine::CoercedInputs& inputs) {
    return dispatch_with(procedure_table(), key, inputs);
}

}  // namespace valmora
