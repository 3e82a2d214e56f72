/*
 * Fixture procedure that adds twelve numeric inputs, a through l, and reports the total as the
 * output "sum". The JSON record describes those inputs and that output. twelve_sum_procedure pairs
 * the record with twelve_sum_key and the function so the fixture pack can run it natively. When
 * do_work(fixture_work) returns false, the function gives no answer rather than a partial sum.
 */
#include <algorithm>
#include <string>
#include <utility>

#include "figures/testing/fixture_pack.h"
#include "figures/testing/fixture_procedure.h"

namespace qor::figures::testing {

namespace {

constexpr std::string_view record = R"json(
    {"key": "twelve_sum", "name": "Sum of twelve", "method": "sum = a + b + ... + l", "primary": "sum",
     "native": true,
     "inputs": [
       {"symbol": "a", "kind": "number", "meaning": "addend a", "type": "number"},
       {"symbol": "b", "kind": "number", "meaning": "addend b", "type": "number"},
       {"symbol": "c", "kind": "number", "meaning": "addend c", "type": "number"},
       {"symbol": "d", "kind": "number", "meaning": "addend d", "type": "number"},
       {"symbol": "e", "kind": "number", "meaning": "addend e", "type": "number"},
       {"symbol": "f", "kind": "number", "meaning": "addend f", "type": "number"},
       {"symbol": "g", "kind": "number", "meaning": "addend g", "type": "number"},
       {"symbol": "h", "kind": "number", "meaning": "addend h", "type": "number"},
       {"symbol": "i", "kind": "number", "meaning": "addend i", "type": "number"},
       {"symbol": "j", "kind": "number", "meaning": "addend j", "type": "number"},
       {"symbol": "k", "kind": "number", "meaning": "addend k", "type": "number"},
       {"symbol": "l", "kind": "number", "meaning": "addend l", "type": "number"}
     ],
     "outputs": [{"symbol": "sum", "kind": "number", "meaning": "sum of the twelve"}]})json";

engine::ProcedureOutcome twelve_sum(const engine::CoercedInputs& inputs) {
    // The work check comes before any input is read, so a refused run touches no input.
    if (!do_work(fixture_work)) return engine::ProcedureOutcome::no_answer();
    // Summed smallest first, so that the sum does not depend on which input holds which value.
    std::vector<double> addends;
    // Each character of the string names one input symbol, read in order and taken as a number.
    // The twelve letters must match the inputs in the record.
    for (const char symbol : std::string_view("abcdefghijkl"))
        addends.push_back(inputs.at(std::string(1, symbol)).as_number());
    // Ascending by value: for example, values 3, -1 and 2 are added as -1, 2, 3.
    std::ranges::sort(addends);
    double sum = 0.0;
    for (const double addend : addends) sum += addend;
    return fixture_number_output("sum", sum);
}

}  // namespace

FixtureProcedure twelve_sum_procedure() { return {twelve_sum_key, record, twelve_sum}; }

}  // namespace qor::figures::testing
