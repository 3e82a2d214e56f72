/*
 * Builds one capability form, runs the computation on a separate thread, and prints the result as
 * one line of JSON. compute picks the form's source from its first argument: "-" parses a whole
 * form from standard input through form_from_json, while anything else is a capability key whose
 * form gets NAME=VALUE pairs typed into its fields. A key with no form prints null and succeeds. A
 * bad argument or bad input writes a sentence to standard error with status 2, and a thread that
 * cannot start gives status 1.
 */
#include "compute_probe.h"

#include <cxxabi.h>

#include <algorithm>
#include <expected>
#include <iostream>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "compute/capability_form.h"
#include "compute/desktop_services.h"
#include "form_json.h"
#include "json_text.h"
#include "lib/model.h"
#include "platform/spawn_thread.h"
#include "py/json_bridge.h"

namespace torvik::probe {

namespace {

using compute::CapabilityForm;
using compute::ComputeResult;
using compute::ResultRow;
using qor::json::JsonValue;

// Prefix of every message on standard error, so each message names the command it came from.
constexpr std::string_view command = "torvik-probe compute: ";

struct Assignment {
    std::string name;
    std::string value;
};

// NAME=VALUE, split at the first "=": the value is every byte after it, "=" and nothing included.
std::optional<Assignment> assignment_of(std::string_view argument) {
    // For "T=a=b" the first "=" is at 1, giving the name "T" and the value "a=b"; "=5" gives an
    // empty name and "T=" an empty value, and both are accepted.
    const std::size_t equals = argument.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return Assignment{std::string(argument.substr(0, equals)), std::string(argument.substr(equals + 1))};
}

// The form of `key` with the assigned values typed into its fields; none for a key the model
// lacks, or the fault of an assignment.
std::expected<std::optional<CapabilityForm>, std::string> assigned_form(std::string_view key,
                                                                          std::span<const std::string> arguments) {
    // Every argument is split before the form is looked up, so a malformed pair is reported even
    // for a key the model lacks.
    std::vector<Assignment> assignments;
    for (const std::string& argument : arguments) {
        std::optional<Assignment> assignment = assignment_of(argument);
        if (!assignment) return std::unexpected("\"" + well_formed_utf8(argument) + "\" is not NAME=VALUE");
        assignments.push_back(std::move(*assignment));
    }
    std::optional<CapabilityForm> form = compute::capability_form(key);
    // An empty optional passes through here as a success, which compute then prints as null.
    if (!form) return form;
    for (const Assignment& assignment : assignments) {
        // Each assignment writes to the first field of that name, so a later assignment to the
        // same name overwrites an earlier one.
        const auto field = std::ranges::find(form->fields, assignment.name, &compute::FormField::name);
        if (field == form->fields.end()) {
            return std::unexpected("the form of " + form->key + " has no field \"" + well_formed_utf8(assignment.name) +
                                   "\"");
        }
        // Only the typed value changes; the field's unit entry keeps whatever the form already
        // had.
        field->value_entry = assignment.value;
    }
    return form;
}

std::expected<CapabilityForm, std::string> form_on_standard_input() {
    // Standard input is read to its end before parsing, so the whole stream must hold one JSON
    // value.
    const std::string text(std::istreambuf_iterator<char>(std::cin), {});
    const auto json = qor::json::parse_json(text);
    if (!json) return std::unexpected("standard input is not JSON: " + json.error().message);
    return form_from_json(*json);
}

const valmora::ModelEntry& model_of(const CapabilityForm& form) {
    // A model id that matches no entry falls back to the program's own model entry instead of
    // failing.
    for (const valmora::ModelEntry& entry : valmora::model_entries()) {
        if (entry.id == form.model) return entry;
    }
    return valmora::model_entry;
}

// Runs the form as the compute worker does: on a thread with the workers' deep stack, an
// exception becoming the internal-error result. None when the thread cannot start.
std::optional<ComputeResult> computed(const CapabilityForm& form) {
    ComputeResult result;
    // The lambda captures result by reference; it is read only after join, which makes the worker
    // thread's write visible on this thread.
    std::optional<platform::JoinableThread> worker = platform::spawn_joinable([&] {
        try {
            result = compute::run_computation(model_of(form), form);
        } catch (abi::__forced_unwind&) {
            throw;
        } catch (...) {
            result = compute::internal_error_result();
        }
    });
    if (!worker) return std::nullopt;
    worker->join();
    return result;
}

JsonValue row_json(const ResultRow& row) {
    JsonValue json = JsonValue::object();
    json.set("symbol", text_json(row.symbol));
    json.set("meaning", text_json(row.meaning));
    json.set("shown", text_json(row.shown));
    json.set("full", text_json(row.full));
    json.set("unit", text_json(row.unit));
    return json;
}

JsonValue result_json(const ComputeResult& result) {
    JsonValue rows = JsonValue::array();
    for (const ResultRow& row : result.rows) rows.push_back(row_json(row));
    JsonValue assumptions = JsonValue::array();
    for (const std::string& assumption : result.assumptions) assumptions.push_back(text_json(assumption));
    // elapsed_ms becomes JSON null whenever json_number_text gives no text for the number.
    const std::optional<std::string> elapsed = qor::py::json_number_text(result.elapsed_ms);
    JsonValue json = JsonValue::object();
    json.set("outcome", text_json(result.outcome));
    json.set("message", text_json(result.message));
    json.set("rows", std::move(rows));
    json.set("headline", text_json(result.headline));
    json.set("assumptions", std::move(assumptions));
    json.set("explanation", optional_text_json(result.explanation));
    json.set("elapsed_ms", elapsed ? JsonValue::number_text(*elapsed) : JsonValue());
    json.set("solved", JsonValue::from_bool(result.solved));
    json.set("request", text_json(result.request));
    return json;
}

// Every fault reported through here is a usage or input error, hence status 2; a thread that fails
// to start uses status 1 instead.
int fault(std::string_view message) {
    std::cerr << command << message << '\n';
    return 2;
}

}  // namespace

int compute(std::span<const std::string> arguments) {
    if (arguments.empty()) return fault("give a capability key and NAME=VALUE pairs, or - to read a form");
    std::optional<CapabilityForm> form;
    if (arguments.front() == "-") {
        // "-" must stand alone, so "- x" is refused before standard input is read.
        if (arguments.size() > 1) return fault("- reads the whole form from standard input and takes nothing more");
        auto read = form_on_standard_input();
        if (!read) return fault(read.error());
        form = std::move(*read);
    } else {
        auto assigned = assigned_form(arguments.front(), arguments.subspan(1));
        if (!assigned) return fault(assigned.error());
        form = std::move(*assigned);
    }
    if (!form) {
        std::cout << "null\n";
        return 0;
    }
    const std::optional<ComputeResult> result = computed(*form);
    if (!result) {
        std::cerr << command << "the computation's thread did not start\n";
        return 1;
    }
    std::cout << qor::json::write_json(result_json(*result)) << '\n';
    return 0;
}

}  // namespace torvik::probe
