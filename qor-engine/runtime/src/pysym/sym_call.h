#pragma once

// The symbolic module's functions called by name: N, S, Abs and the elementary functions,
// sqrt, diff, Poly, sign and prod. Every expression result is a new expression value.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "py/result.h"
#include "py/value.h"

namespace qor::pysym {

// name(arguments...): the function of the module with exactly this name (compared byte for
// byte); any other name is `Unsupported` "sympy.{}". No argument is changed.
py::PyResult<py::PyValue> sym_call(std::string_view name, std::span<const py::PyValue> arguments);

// Most repetitions one diff call may ask for with a count; a larger count is refused so
// that a single call cannot run for hours.
inline constexpr std::uint64_t max_diff_count = 1000;

// Most expression nodes one diff call may form, summed over the results of its repetitions
// (each written out as a tree); past it the call fails rather than run for hours or exhaust
// memory on a derivative that grows with every step.
inline constexpr std::size_t max_diff_nodes = 100'000;

}  // namespace qor::pysym
