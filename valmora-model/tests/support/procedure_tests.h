#pragma once

// What the procedure, kernel and solving tests share: runtime values and requests to write
// cases with, the embedded model asked through `solve`, a solver called directly through its
// row, reading answers back, and one checker for each shape of case table the groups use.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/tokens.h"
#include "coerce/coerced_value.h"
#include "engine/native_solver.h"
#include "engine/solve.h"
#include "json/json.h"
#include "lib/model.h"
#include "coerce/input_value.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "py/text_forms.h"
#include "py/value.h"
#include "py/work_limit.h"
#include "solving/dispatch.h"

namespace valmora::procedure_tests {

using qor::engine::CoercedInputs;
using qor::engine::ProcedureOutcome;
using qor::engine::SolveAnswer;
using qor::py::ErrorKind;
using qor::coerce::InputEntry;
using qor::coerce::InputValue;
using qor::py::PyResult;
using qor::py::PyValue;

inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// ---- runtime values ----

inline PyValue F(double x) { return PyValue::floating(x); }
inline PyValue I(std::int64_t n) { return PyValue::integer(n); }

// A result as a test reads it: the repr of the value or the debug form of the error.
inline std::string shown(const PyResult<PyValue>& result) {
    return result ? qor::py::value_repr(*result) : qor::py::error_kind_debug(result.error());
}

// ---- requests through `solve` ----

inline SolveAnswer ask(std::string_view key, const std::vector<InputEntry>& inputs) {
    return qor::engine::solve(pack_model(), key, inputs, std::nullopt);
}

inline InputEntry num(const char* name, double x) { return {name, InputValue::floating(x)}; }
inline InputEntry count(const char* name, std::int64_t n) { return {name, InputValue::integer(n)}; }
inline InputEntry text(const char* name, const char* value) { return {name, InputValue::text(value)}; }

// A list of numbers as a request writes it: "[-1000.0, 300.0]".
inline std::string list_text(const std::vector<double>& xs) {
    std::string out = "[";
    for (std::size_t k = 0; k < xs.size(); ++k) {
        if (k > 0) out += ", ";
        out += qor::py::value_repr(PyValue::floating(xs[k]));
    }
    return out + "]";
}

inline InputEntry flows(const char* name, const std::vector<double>& xs) { return text(name, list_text(xs).c_str()); }
inline InputEntry flows(const std::vector<double>& xs) { return flows("cash_flows", xs); }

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
        std::string value;
        switch (input.value.kind()) {
            case InputValue::Kind::text: value = input.value.as_text(); break;
            case InputValue::Kind::integer: value = std::to_string(input.value.as_integer()); break;
            case InputValue::Kind::floating: value = qor::py::value_repr(PyValue::floating(input.value.as_float())); break;
            case InputValue::Kind::json: value = qor::json::write_json(input.value.as_json()); break;
        }
        out += " " + input.name + "=" + (value.size() > 60 ? value.substr(0, 60) + "..." : value);
    }
    return out;
}

// ---- reading answers ----

// strtod, not stod: a subnormal answer is a number to read, not a range error.
inline double number_of(const qor::json::JsonValue& value) {
    return std::strtod(std::string(value.number_text()).c_str(), nullptr);
}

// The JSON value an answer gives for one output, or nullptr.
inline const qor::json::JsonValue* find_output(const SolveAnswer& answer, std::string_view symbol) {
    for (const auto& value : answer.values) {
        if (value.symbol == symbol) return &value.value;
    }
    return nullptr;
}

// The number an answer gives for one output; a failure when it has no such output.
inline double output(const SolveAnswer& answer, std::string_view symbol) {
    const qor::json::JsonValue* value = find_output(answer, symbol);
    if (!value || !value->is_number()) {
        ADD_FAILURE() << "no number for output " << symbol;
        return nan;
    }
    return number_of(*value);
}

// ---- inputs as the dispatcher takes them ----

inline CoercedInputs coerced(std::initializer_list<std::pair<const char*, qor::coerce::CoercedValue>> entries) {
    CoercedInputs inputs;
    for (const auto& [symbol, value] : entries) inputs.emplace(symbol, value);
    return inputs;
}

inline qor::coerce::CoercedValue number(double x) { return qor::coerce::CoercedValue::number(x); }
inline qor::coerce::CoercedValue vector(std::vector<double> xs) {
    return qor::coerce::CoercedValue::vector(std::move(xs));
}

// ---- solvers called directly ----

// The key's solver on inputs in its row's order, as the dispatcher would call it.
inline PyResult<PyValue> solve_as(std::string_view key, std::span<const PyValue> inputs) {
    const ProcedureRow* row = find_row(procedure_table(), key);
    if (!row) {
        ADD_FAILURE() << "no procedure " << key;
        return qor::py::value_error("no procedure");
    }
    return row->solve(inputs);
}

// The message of a Value error; "(solved)" for an answer and the debug form of any other error.
inline std::string message_of(const PyResult<PyValue>& result) {
    if (result) return "(solved)";
    if (result.error().kind != ErrorKind::Value) return qor::py::error_kind_debug(result.error());
    return result.error().message;
}

// One number of a solver's result dict, an int read as a double; NaN when it is missing.
inline double item(const PyValue& result, const char* symbol) {
    const auto value = qor::py::get_item(result, qor::py::make_str(symbol));
    if (!value) return nan;
    if (value->is(qor::py::Kind::Int)) return static_cast<double>(value->as_int());
    return value->as_float();
}

// ---- comparing numbers ----

// Bit for bit when `exact` or when 0 is expected; else within 1e-12 relative.
inline void expect_close(double actual, double expected, const std::string& what, bool exact = false) {
    if (exact || expected == 0.0) {
        EXPECT_EQ(actual, expected) << what;
    } else {
        EXPECT_LE(std::fabs(actual - expected), 1e-12 * std::fabs(expected)) << what << ": " << actual << " vs " << expected;
    }
}

// ---- case tables and their checkers ----

struct Request {
    std::string key;
    std::vector<InputEntry> inputs;
};

struct ValueCase {
    std::string key;
    std::vector<InputEntry> inputs;
    std::vector<std::pair<std::string, double>> outputs;
    bool exact = false;  // bit for bit; else within 1e-12 relative (and 0 exactly)
};

// The answer is solved and its outputs are the case's, all of them in the answer's order,
// each written as a float; the primary output is the first.
inline void expect_solved_values(const ValueCase& c) {
    const std::string what = request_text(c.key, c.inputs);
    const SolveAnswer answer = ask(c.key, c.inputs);
    ASSERT_EQ(answer.outcome, "SOLVED") << what << ": " << answer.message;
    ASSERT_EQ(answer.values.size(), c.outputs.size()) << what;
    for (std::size_t k = 0; k < c.outputs.size(); ++k) {
        const auto& [symbol, expected] = c.outputs[k];
        EXPECT_EQ(answer.values[k].symbol, symbol) << what;
        EXPECT_NE(answer.values[k].value.number_text().find_first_of(".e"), std::string_view::npos) << what << " " << symbol;
        expect_close(number_of(answer.values[k].value), expected, what + " " + symbol, c.exact);
    }
    ASSERT_TRUE(answer.value) << what;
    EXPECT_EQ(*answer.value, number_of(answer.values[0].value)) << what << " (primary)";
}

// The answer is solved and gives each output the case names, found by its symbol; the
// answer may give others too.
inline void expect_named_values(const ValueCase& c) {
    const std::string what = request_text(c.key, c.inputs);
    const SolveAnswer answer = ask(c.key, c.inputs);
    ASSERT_EQ(answer.outcome, "SOLVED") << what << ": " << answer.message;
    for (const auto& [symbol, expected] : c.outputs) expect_close(output(answer, symbol), expected, what + " " + symbol, c.exact);
}

// The outputs of a solved request, in the answer's order, after checking that they are
// named `symbols` and written as floats, the primary output first.
inline std::vector<double> solved_outputs(const std::string& key, const std::vector<InputEntry>& inputs,
                                          const std::vector<std::string>& symbols) {
    const std::string what = request_text(key, inputs);
    const SolveAnswer answer = ask(key, inputs);
    EXPECT_EQ(answer.outcome, "SOLVED") << what << ": " << answer.message;
    std::vector<double> values;
    if (answer.outcome != "SOLVED") return values;
    EXPECT_EQ(answer.values.size(), symbols.size()) << what;
    for (std::size_t k = 0; k < answer.values.size() && k < symbols.size(); ++k) {
        EXPECT_EQ(answer.values[k].symbol, symbols[k]) << what;
        EXPECT_NE(answer.values[k].value.number_text().find_first_of(".e"), std::string_view::npos) << what;
        values.push_back(number_of(answer.values[k].value));
    }
    EXPECT_TRUE(answer.value && !values.empty() && *answer.value == values.front()) << what << " (primary)";
    return values;
}

struct RefusalCase {
    std::string key;
    std::vector<InputEntry> inputs;
    std::string message;  // the whole message the user reads; empty: only the status is pinned
};

inline void expect_refused(const RefusalCase& c) {
    const SolveAnswer answer = ask(c.key, c.inputs);
    EXPECT_EQ(answer.outcome, "INVALID_INPUT") << request_text(c.key, c.inputs);
    if (!c.message.empty()) {
        EXPECT_EQ(answer.message, c.message) << request_text(c.key, c.inputs);
    }
}

// Inputs handed to the solver itself, past the engine's input reading.
struct SolverRefusal {
    std::string key;
    std::vector<PyValue> arguments;
    std::string message;
};

inline void expect_solver_refuses(const SolverRefusal& c) {
    EXPECT_EQ(message_of(solve_as(c.key, c.arguments)), c.message) << c.key << " " << shown(qor::py::make_list(c.arguments));
}

// Inputs handed to the dispatcher, past the engine's reading but before the solver's checks.
struct DispatchRefusal {
    std::string key;
    CoercedInputs inputs;
    std::string message;
};

inline void expect_dispatch_refuses(const DispatchRefusal& c) {
    const ProcedureOutcome outcome = dispatch_native(c.key, c.inputs);
    ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::message) << c.key << ": " << c.message;
    EXPECT_EQ(outcome.message_text(), c.message) << c.key;
}

struct ResidualCase {
    std::string key;
    CoercedInputs inputs;
    double at_most = 0.0;  // 0: the re-check agrees exactly
};

inline void expect_residual_within(const ResidualCase& c) {
    const ProcedureOutcome outcome = dispatch_native(c.key, c.inputs);
    ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::outputs) << c.key;
    EXPECT_GE(outcome.residual(), 0.0) << c.key;
    EXPECT_LE(outcome.residual(), c.at_most) << c.key;
}

struct OutcomeCase {
    std::string key;
    std::vector<InputEntry> inputs;
    std::string outcome;
};

// Extreme inputs end in the status their arithmetic leads to within 30 seconds; an answer
// keeps every output inside the double range, and an internal error is the failed re-check
// of such an output, never a defect of the engine.
inline void expect_outcome(const OutcomeCase& c) {
    const std::string what = request_text(c.key, c.inputs);
    const auto start = std::chrono::steady_clock::now();
    const SolveAnswer answer = ask(c.key, c.inputs);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(answer.outcome, c.outcome) << what << ": " << answer.message;
    EXPECT_LT(seconds, 30.0) << what;
    if (answer.outcome == "INTERNAL_ERROR") EXPECT_EQ(answer.message, qor::engine::failed_check_message) << what;
    if (answer.outcome == "SOLVED") {
        for (const auto& value : answer.values) {
            // A label (a classification) has no range to leave.
            if (value.value.is_number()) EXPECT_TRUE(std::isfinite(number_of(value.value))) << what << " " << value.symbol;
        }
    }
}

// A work budget that runs out anywhere in a solve ends in an internal error, never in a user
// message or a different value; the budget the solve needs gives the usual answer. Every
// budget below the need is tried when the need is small, about 200 spread over it otherwise.
inline void expect_work_limit_never_answers(const Request& request) {
    const std::string what = request_text(request.key, request.inputs);
    const std::uint64_t before = qor::py::solve_work_counter();
    const SolveAnswer unlimited = ask(request.key, request.inputs);
    const std::uint64_t work = qor::py::solve_work_counter() - before;
    ASSERT_EQ(unlimited.outcome, "SOLVED") << what;
    const std::uint64_t stride = work / 200 + 1;
    for (std::uint64_t allowance = 0; allowance < work; allowance += stride) {
        qor::py::begin_work_budget(allowance);
        const SolveAnswer answer = ask(request.key, request.inputs);
        EXPECT_TRUE(qor::py::end_work_budget()) << what << " with budget " << allowance;
        EXPECT_EQ(answer.outcome, "INTERNAL_ERROR") << what << " with budget " << allowance;
    }
    qor::py::begin_work_budget(work);
    const SolveAnswer enough = ask(request.key, request.inputs);
    EXPECT_FALSE(qor::py::end_work_budget()) << what;
    EXPECT_EQ(enough.outcome, "SOLVED") << what;
    EXPECT_EQ(enough.value, unlimited.value) << what;
}

// A procedure's documented questions appear as forms in the record's order, and each check
// differs from its question in one token and binds one input differently, so the question
// reader can learn which token carries which input.
inline void expect_documented_forms_match_record(const std::string& key) {
    SCOPED_TRACE(key);
    const qor::pack::ModelPack& pack = pack_model();
    const auto procedure = std::ranges::find(pack.procedures, key, &qor::pack::Procedure::key);
    ASSERT_NE(procedure, pack.procedures.end());
    std::set<std::string> declared;
    for (const auto& input : procedure->inputs) declared.insert(input.symbol);

    std::vector<std::string> asked;
    for (const qor::json::JsonValue& form : pack.forms) {
        const std::string_view q = form.find("q")->as_string();
        if (std::ranges::find(procedure->questions, q) == procedure->questions.end()) continue;
        asked.emplace_back(q);
        if (form.find("outcome")->as_string() != "SOLVED") {
            EXPECT_EQ(form.find("key"), nullptr) << q;
            continue;
        }
        EXPECT_EQ(form.find("key")->as_string(), key) << q;
        const qor::json::JsonValue& inputs = *form.find("inputs");
        for (const auto& [name, value] : inputs.members()) EXPECT_TRUE(declared.contains(name)) << q << ": " << name;
        const auto tokens = qor::ask::tokenize_question(q);
        const auto& checks = form.find("checks")->items();
        EXPECT_FALSE(checks.empty()) << q;
        for (const qor::json::JsonValue& check : checks) {
            const std::string_view changed = check.find("q")->as_string();
            const auto changed_tokens = qor::ask::tokenize_question(changed);
            ASSERT_EQ(changed_tokens.size(), tokens.size()) << changed;
            int differing_tokens = 0;
            for (std::size_t k = 0; k < tokens.size(); ++k) differing_tokens += tokens[k].text != changed_tokens[k].text;
            EXPECT_EQ(differing_tokens, 1) << changed;
            const qor::json::JsonValue& bound = *check.find("inputs");
            ASSERT_EQ(bound.members().size(), inputs.members().size()) << changed;
            int differing_inputs = 0;
            for (std::size_t k = 0; k < bound.members().size(); ++k) {
                EXPECT_EQ(bound.members()[k].first, inputs.members()[k].first) << changed;
                differing_inputs += !(bound.members()[k].second == inputs.members()[k].second);
            }
            EXPECT_EQ(differing_inputs, 1) << changed;
        }
    }
    EXPECT_EQ(asked, procedure->questions);
}

}  // namespace valmora::procedure_tests
