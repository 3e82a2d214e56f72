/*
 * Looks up a procedure's row by key, builds its solver's argument list from the coerced inputs,
 * and hands both to the generic solve-and-check. A key without a row, or inputs from which no
 * argument list can be built, yields no answer instead of an error.
 */
#include "solving/dispatch.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "solving/solve_and_check.h"
#include "coerce/input_value.h"
#include "py/objects.h"

namespace valmora {

// Each call builds a new runtime value of the stored kind: None, int, float or str.
PyValue DefaultValue::make() const {
    struct Maker {
        PyValue operator()(std::monostate) const { return PyValue(); }
        PyValue operator()(std::int64_t integer) const { return PyValue::integer(integer); }
        PyValue operator()(double number) const { return PyValue::floating(number); }
        PyValue operator()(std::string_view text) const { return qor::py::make_str(text); }
    };
    return std::visit(Maker{}, value_);
}

const ProcedureRow* find_row(std::span<const ProcedureRow> table, std::string_view key) noexcept {
    // A linear scan, so the first row with an equal key wins. Nothing here depends on the table
    // being sorted.
    const auto found = std::ranges::find(table, key, &ProcedureRow::key);
    return found == table.end() ? nullptr : &*found;
}

qor::engine::ProcedureOutcome dispatch_with(std::span<const ProcedureRow> table, std::string_view key,
                                            const qor::engine::CoercedInputs& inputs) {
    const ProcedureRow* row = find_row(table, key);
    if (!row) return qor::engine::ProcedureOutcome::no_answer();
    const std::optional<std::vector<PyValue>> values = solver_arguments(*row, inputs);
    if (!values) return qor::engine::ProcedureOutcome::no_answer();
    return solve_and_check(*row, *values, inputs);
}

qor::engine::ProcedureOutcome dispatch_native(std::string_view key, const qor::engine::CoercedInputs& inputs) {
    return dispatch_with(procedure_table(), key, inputs);
}

}  // namespace valmora
