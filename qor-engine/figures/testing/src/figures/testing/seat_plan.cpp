/*
 * Fixture procedure that prices the seats of a plan tier from a per-seat price by tier, charging
 * ten months for a yearly bill. Monthly billing of more than 100 seats is refused with a message.
 */
#include <string>
#include <utility>

#include "figures/testing/fixture_pack.h"
#include "figures/testing/fixture_procedure.h"

namespace qor::figures::testing {

namespace {

constexpr std::int64_t most_monthly_seats = 100;

constexpr std::string_view record = R"json(
    {"key": "seat_plan", "name": "Plan price", "method": "price = seats * seat price * (10 when yearly)",
     "primary": "price", "native": true,
     "inputs": [
       {"symbol": "plan", "kind": "number", "meaning": "Plan tier", "type": "choice",
        "choices": ["Basic", "Plus", "Premium"]},
       {"symbol": "yearly", "kind": "number", "meaning": "Billed by the year", "type": "boolean"},
       {"symbol": "seats", "kind": "integer", "meaning": "number of seats", "type": "integer", "min": 0}
     ],
     "outputs": [{"symbol": "price", "kind": "number", "meaning": "price of the seats (before tax)"}]})json";

// Premium costs 25 a seat and Plus 15; any other text, Basic included, costs 10.
double seat_price(const std::string& plan) {
    if (plan == "Premium") return 25.0;
    if (plan == "Plus") return 15.0;
    return 10.0;
}

engine::ProcedureOutcome seat_plan(const engine::CoercedInputs& inputs) {
    const std::string& plan = inputs.at("plan").as_text();
    const bool yearly = inputs.at("yearly").as_boolean();
    const std::int64_t seats = inputs.at("seats").as_integer();
    if (!do_work(fixture_work)) return engine::ProcedureOutcome::no_answer();
    // The seat cap applies only to monthly billing; a yearly bill takes any count.
    if (!yearly && seats > most_monthly_seats) {
        return engine::ProcedureOutcome::message("monthly billing takes at most 100 seats");
    }
    const double months = yearly ? 10.0 : 1.0;
    // Example: 4 Plus seats cost 4 * 15 * 10 = 600 billed yearly and 60 billed monthly.
    return fixture_number_output("price", static_cast<double>(seats) * seat_price(plan) * months);
}

}  // namespace

FixtureProcedure seat_plan_procedure() { return {seat_plan_key, record, seat_plan}; }

}  // namespace qor::figures::testing
