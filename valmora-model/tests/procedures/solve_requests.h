#pragma once

// What the procedure tests share: requests to the embedded model through `solve`, their
// inputs, the texts that name a request in a failure, and reading its outputs back.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "coerce/coerced_value.h"
#include "engine/native_solver.h"
#include "engine/solve.h"
#include "lib/model.h"
#include "coerce/input_value.h"
#include "py/text_forms.h"
#include "py/value.h"

namespace valmora::procedure_tests {

using qor::engine::SolveAnswer;
using qor::coerce::InputEntry;
using qor::coerce::InputValue;

inline SolveAnswer ask(std::string_view key, const std::vector<InputEntry>& inputs) {
    return qor::engine::solve(pack_model(), key, inputs, std::nullopt);
}

inline InputEntry num(const char* name, double x) { return {name, InputValue::floating(x)}; }
inline InputEntry text(const char* name, const char* value) { return {name, InputValue::text(value)}; }

// A list of numbers as a request writes it: "[-1000.0, 300.0]".
inline std::string list_text(const std::vector<double>& xs) {
    std::string out = "[";
    for (std::size_t k = 0; k < xs.size(); ++k) {
        if (k > 0) out += ", ";
        out += qor::py::value_repr(qor::py::PyValue::floating(xs[k]));
    }
    return out + "]";
}

// first, then `later` repeated, `count` numbers in all.
inline std::vector<double> repeated(double first, double later, std::size_t count) {
    std::vector<double> xs(count, later);
    xs[0] = first;
    return xs;
}

// The request as a failure names it; long values are cut at 60 characters.
inline std::string request_text(std::string_view key, const std::vector<InputEntry>& inputs) {
    std::string out(key);
    for (const InputEntry& input : inputs) {
        const std::string value = input.value.kind() == InputValue::Kind::text
                                      ? input.value.as_text()
                                      : qor::py::value_repr(qor::py::PyValue::floating(input.value.as_float()));
        out += " " + input.name + "=" + (value.size() > 60 ? value.substr(0, 60) + "..." : value);
    }
    return out;
}

// The number an answer gives for one output; a failure when it has no such output.
inline double output(const SolveAnswer& answer, std::string_view symbol) {
    for (const auto& value : answer.values) {
        if (value.symbol == symbol) return std::stod(std::string(value.value.number_text()));
    }
    ADD_FAILURE() << "no output " << symbol;
    return std::numeric_limits<double>::quiet_NaN();
}

// Within 1e-12 relative of a non-zero expectation; exactly 0 for an expected 0.
inline void expect_close(double actual, double expected, const std::string& what) {
    if (expected == 0.0) {
        EXPECT_EQ(actual, 0.0) << what;
    } else {
        EXPECT_LE(std::fabs(actual - expected), 1e-12 * std::fabs(expected)) << what << ": " << actual << " vs " << expected;
    }
}

inline qor::engine::CoercedInputs coerced(std::initializer_list<std::pair<const char*, qor::coerce::CoercedValue>> entries) {
    qor::engine::CoercedInputs inputs;
    for (const auto& [symbol, value] : entries) inputs.emplace(symbol, value);
    return inputs;
}

inline qor::coerce::CoercedValue vector(std::vector<double> xs) {
    return qor::coerce::CoercedValue::vector(std::move(xs));
}

}  // namespace valmora::procedure_tests
