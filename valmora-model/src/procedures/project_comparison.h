#pragma once

// Procedures that compare two projects or time the recovery of one, over cash flows
// [CF0, CF1, ..., CFn]. Their rows stand with the other capital budgeting procedures.

#include <span>

#include "procedures/procedure_row.h"

namespace valmora {

// The rate at which two projects have equal NPV: the IRR of the differences A - B, with
// the common NPV at that rate.
PyResult<PyValue> solve_crossover_rate(std::span<const PyValue> inputs);
// How far the reported rate and common NPV are from their definitions, relative to the
// discounted size of the flows; the root finder is not run again.
PyResult<PyValue> recheck_crossover_rate(const PyValue& first, const PyValue& fresh_inputs);

// The level payment over the project's life whose present value is the project's NPV.
PyResult<PyValue> solve_equivalent_annual_annuity(std::span<const PyValue> inputs);

// The payback period of the discounted flows CFt / (1 + rate)^t.
PyResult<PyValue> solve_discounted_payback(std::span<const PyValue> inputs);

}  // namespace valmora
