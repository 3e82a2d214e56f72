/*
 * Fixture procedure that checks that y has one value per row of X and returns the mean of y as the
 * fit. X is used only for its row count.
 */
#include <numeric>
#include <string>
#include <utility>

#include "figures/testing/fixture_pack.h"
#include "figures/testing/fixture_procedure.h"

namespace qor::figures::testing {

namespace {

constexpr std::string_view record = R"json(
    {"key": "points_fit", "name": "Fit of points", "method": "fit = mean(y)", "primary": "fit", "native": true,
     "inputs": [
       {"symbol": "X", "kind": "number", "meaning": "regressor rows", "type": "matrix"},
       {"symbol": "y", "kind": "number", "meaning": "observed values", "type": "vector"}
     ],
     "outputs": [{"symbol": "fit", "kind": "number", "meaning": "mean of y"}]})json";

engine::ProcedureOutcome points_fit(const engine::CoercedInputs& inputs) {
    const coerce::Matrix& x = inputs.at("X").as_matrix();
    const std::vector<double>& y = inputs.at("y").as_vector();
    if (!do_work(fixture_work)) return engine::ProcedureOutcome::no_answer();
    // Empty y is refused too, so the division below never divides by zero. For y = 2, 4, 9 the fit
    // is 15 / 3 = 5.
    if (y.empty() || y.size() != x.size()) return engine::ProcedureOutcome::message("y needs one value per row of X");
    return fixture_number_output("fit", std::accumulate(y.begin(), y.end(), 0.0) / static_cast<double>(y.size()));
}

}  // namespace

FixtureProcedure points_fit_procedure() { return {points_fit_key, record, points_fit}; }

}  // namespace qor::figures::testing
