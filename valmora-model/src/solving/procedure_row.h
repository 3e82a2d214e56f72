#pragma once

// What the dispatcher knows of each procedure: the order in which its solver takes its
// inputs, the defaults of the optional ones, the solver itself, for the few procedures that
// re-check their answer their own way, that re-check, and what its answer names when a
// result grows past the largest double. One generic solve-and-check wrapper serves every
// procedure from this data.

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "py/result.h"
#include "py/value.h"
#include "solving/range_limits.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

// The default of an optional input, made afresh as a runtime value for each call.
class DefaultValue {
public:
    constexpr DefaultValue(std::nullptr_t) : value_(std::monostate{}) {}  // None
    constexpr DefaultValue(std::int64_t integer) : value_(integer) {}
    constexpr DefaultValue(int integer) : value_(std::int64_t{integer}) {}
    constexpr DefaultValue(double number) : value_(number) {}
    constexpr DefaultValue(const char* text) : value_(std::string_view(text)) {}

    PyValue make() const;

private:
    std::variant<std::monostate, std::int64_t, double, std::string_view> value_;
};

struct SolverInput {
    std::string_view symbol;
    bool optional = false;
    DefaultValue default_value = nullptr;
};

constexpr SolverInput required(std::string_view symbol) { return {symbol, false, nullptr}; }
constexpr SolverInput optional(std::string_view symbol, DefaultValue default_value) {
    return {symbol, true, default_value};
}

// A solver takes its inputs in the row's order and returns the dict of its outputs.
using Solver = PyResult<PyValue> (*)(std::span<const PyValue> inputs);

// A re-check of the procedure's own: from the first result and a dict of the given
// inputs, the residual of the answer (a number).
using Recheck = PyResult<PyValue> (*)(const PyValue& first, const PyValue& fresh_inputs);

struct ProcedureRow {
    std::string_view key;
    std::span<const SolverInput> inputs;  // in the solver's order
    Solver solve;
    Recheck recheck = nullptr;  // none: solve again from the same inputs and compare
    RangeLimit too_large = {};
};

}  // namespace valmora
