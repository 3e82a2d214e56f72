/*
 * Builds a model pack for tests with one procedure, loaded once from embedded JSON. Its native
 * solver, `tally`, multiplies a count by a level after spending a chosen number of work ticks.
 * Every tick goes through py::work_tick, so a test can drive a solve past its work limit, either
 * by passing `work` or by setting `slow_count` equal to `count`, which swaps in
 * tally_runaway_work. tally_inputs turns a TallyRequest into the input entries that solve expects,
 * adding the optional ones only when they are set.
 */
#include "figures/support/ticking_pack.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "py/json_bridge.h"
#include "py/work_limit.h"

namespace qor::figures::testing {

namespace {

constexpr std::string_view document = R"json({
  "kinds": {
    "number": {"dim": [], "unit": "1"},
    "integer": {"dim": [], "unit": "1"}
  },
  "relations": [],
  "procedures": [
    {"key": "tally", "name": "Tally of a count", "method": "total = count * level", "primary": "total",
     "native": true, "structured_example": "solve('tally', count=12, level=5)",
     "inputs": [
       {"symbol": "count", "kind": "integer", "meaning": "how many items", "type": "integer", "min": 0},
       {"symbol": "level", "kind": "number", "meaning": "level of each item", "type": "number"},
       {"symbol": "work", "kind": "integer", "meaning": "work units of one solve", "type": "integer",
        "min": 0, "required": false},
       {"symbol": "slow_count", "kind": "integer", "meaning": "the count that runs away", "type": "integer",
        "required": false}
     ],
     "outputs": [{"symbol": "total", "kind": "number", "meaning": "Tally of all items"},
                 {"symbol": "grade", "kind": "number", "meaning": "size class of the tally"}]}
  ]
})json";

std::int64_t optional_integer(const engine::CoercedInputs& inputs, std::string_view name, std::int64_t otherwise) {
    const auto found = inputs.find(name);
    // Falls back to `otherwise` when the input was not given, as happens with the optional `work`.
    return found == inputs.end() ? otherwise : found->second.as_integer();
}

// Does `work` counted operations; false when the thread's work limit stopped it.
bool do_work(std::uint64_t work) {
    for (std::uint64_t i = 0; i < work; ++i) {
        // Stops at the first refused tick, so the caller learns only that the work stopped, not
        // how far it got.
        if (!py::work_tick()) return false;
    }
    return true;
}

engine::ProcedureOutcome tally(std::string_view key, const engine::CoercedInputs& inputs) {
    // Any procedure key other than tally_key gets no answer.
    if (key != tally_key) return engine::ProcedureOutcome::no_answer();
    const std::int64_t count = inputs.at("count").as_integer();
    const double level = inputs.at("level").as_number();
    // The solve runs away only when slow_count is given and matches count exactly; for example,
    // count 20 with slow_count 20.
    const bool runaway = inputs.contains("slow_count") && inputs.at("slow_count").as_integer() == count;
    const auto work = static_cast<std::uint64_t>(optional_integer(inputs, "work", tally_default_work));
    // The work is spent before the level is checked, so a stopped solve gives no answer even for a
    // level that would otherwise be refused with a message.
    if (!do_work(runaway ? tally_runaway_work : work)) return engine::ProcedureOutcome::no_answer();
    if (level < tally_level_floor) return engine::ProcedureOutcome::message("level must be at least 1");

    const double total = static_cast<double>(count) * level;
    const std::optional<std::string> total_text = py::json_number_text(total);
    // A total that json_number_text cannot write gives no answer rather than an output.
    if (!total_text) return engine::ProcedureOutcome::no_answer();
    std::vector<engine::OutputPair> outputs;
    outputs.emplace_back("total", json::JsonValue::number_text(*total_text));
    // The grade splits at 100: count 12 at level 5 gives 60, which is small, and count 20 at level
    // 5 gives 100, which is large.
    outputs.emplace_back("grade", json::JsonValue::from_string(total < 100 ? "small" : "large"));
    return engine::ProcedureOutcome::outputs(std::move(outputs), 0.0);
}

pack::ModelPack build_pack() {
    auto loaded = pack::load_pack_text(document);
    // The embedded text is fixed, so a load failure throws instead of being passed on to each
    // test.
    if (!loaded) throw std::logic_error("the ticking pack loads: " + loaded.error());
    // The solver is attached after loading because the JSON only marks the procedure as native.
    loaded->native_solver = tally;
    return std::move(*loaded);
}

}  // namespace

const pack::ModelPack& ticking_pack() {
    // A function-local static: the pack is built on the first call, and every later call shares
    // it.
    static const pack::ModelPack pack = build_pack();
    return pack;
}

std::vector<coerce::InputEntry> tally_inputs(const TallyRequest& request) {
    std::vector<coerce::InputEntry> inputs;
    inputs.push_back({"count", coerce::InputValue::integer(request.count)});
    inputs.push_back({"level", coerce::InputValue::floating(request.level)});
    // Optional fields are left out rather than given defaults, so an unset `work` falls to
    // tally_default_work inside the solver.
    if (request.work) inputs.push_back({"work", coerce::InputValue::integer(*request.work)});
    if (request.slow_count) inputs.push_back({"slow_count", coerce::InputValue::integer(*request.slow_count)});
    return inputs;
}

}  // namespace qor::figures::testing
