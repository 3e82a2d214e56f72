#pragma once

#include <span>

#include "procedures/procedure_row.h"

namespace valmora {

// The rows of this group's procedures, for the dispatcher's table.
std::span<const ProcedureRow> loans_rows();

// The solvers of the amortizing-loan procedures; each takes its inputs in its row's order:
// principal, annual_rate, years, then (except loan_payment) the payment count or number,
// and last payments_per_year.
PyResult<PyValue> solve_loan_payment(std::span<const PyValue> in);
PyResult<PyValue> solve_loan_balance(std::span<const PyValue> in);
PyResult<PyValue> solve_loan_cumulative_interest(std::span<const PyValue> in);
PyResult<PyValue> solve_loan_payment_split(std::span<const PyValue> in);

}  // namespace valmora
