/*
 * Joins the rows of the capital budgeting, growth, interest and annuities, and loans groups into
 * one list sorted by key, built on the first call to procedure_table and shared by every later
 * call.
 */
#include <algorithm>
#include <vector>

#include "procedures/capital_budgeting.h"
#include "procedures/dispatch.h"
#include "procedures/growth.h"
#include "procedures/interest_and_annuities.h"
#include "procedures/loans.h"

namespace valmora {

namespace {

std::vector<ProcedureRow> gathered_rows() {
    std::vector<ProcedureRow> rows;
    for (const auto group : {capital_budgeting_rows(), growth_rows(), interest_and_annuities_rows(), loans_rows()}) {
        rows.insert(rows.end(), group.begin(), group.end());
    }
    std::ranges::sort(rows, {}, &ProcedureRow::key);
    return rows;
}

}  // namespace

// Every group's rows in key order, gathered once and never changed.
std::span<const ProcedureRow> procedure_table() {
    // A function-local static is initialized once, even under concurrent first calls, so the
    // returned span stays valid for the rest of the program.
    static const std::vector<ProcedureRow> rows = gathered_rows();
    return rows;
}

}  // namespace valmora
