#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "py/objects.h"
#include "support/procedure_tests.h"
#include "support/stated_outputs.h"

namespace valmora {
namespace {

using namespace procedure_tests;

CoercedInputs shares(std::vector<double> xs) { return coerced({{"market_shares", vector(std::move(xs))}}); }
CoercedInputs incomes(std::vector<double> xs) { return coerced({{"incomes", vector(std::move(xs))}}); }

PyValue list(const std::vector<double>& xs) {
    std::vector<PyValue> items;
    for (const double x : xs) items.push_back(F(x));
    return qor::py::make_list(std::move(items));
}

std::vector<Stated> concentration(double fraction, double cr4, double firms) {
    return {near("hhi", 10000 * fraction), near("hhi_fraction", fraction), near("cr4", cr4), near("equivalent_firms", firms)};
}

TEST(Concentration, StatedValues) {
    const StatedCase cases[] = {
        // The exactly rounded sum of the four squares lands one unit in the last place above 0.3.
        {"worked example", "herfindahl_index", shares({40, 30, 20, 10}),
         {bits("hhi", 3000.0000000000005), bits("hhi_fraction", 0.30000000000000004), bits("cr4", 100),
          near("equivalent_firms", 10.0 / 3)}},
        {"six firms", "herfindahl_index", shares({30, 20, 20, 10, 10, 10}), concentration(0.2, 80, 5)},
        {"one firm", "herfindahl_index", shares({100}), concentration(1, 100, 1)},
        {"one firm and two without sales", "herfindahl_index", shares({3, 0, 0}), concentration(1, 100, 1)},
        {"two equal firms", "herfindahl_index", shares({50, 50}), concentration(0.5, 100, 2)},
        {"worked incomes", "gini_coefficient", incomes({20000, 35000, 50000, 120000}), {near("gini", 0.35)}},
        {"equal pair", "gini_coefficient", incomes({1, 1}), {bits("gini", 0)}},
        {"three equal", "gini_coefficient", incomes({5, 5, 5}), {bits("gini", 0)}},
        {"one of two has everything", "gini_coefficient", incomes({0, 1}), {bits("gini", 0.5)}},
        {"one of four has everything", "gini_coefficient", incomes({0, 0, 0, 1}), {bits("gini", 0.75)}},
        {"one to five", "gini_coefficient", incomes({1, 2, 3, 4, 5}), {near("gini", 4.0 / 15)}},
    };
    for (const StatedCase& c : cases) expect_stated(c);
}

// Sales, percentages and fractions of the same firms give the same outputs, bit for bit, and
// the order of the incomes does not matter.
TEST(Concentration, ScaleAndOrderDoNotMatter) {
    const auto outputs = [](const char* key, const CoercedInputs& inputs) { return dispatch(key, inputs).output_pairs(); };
    const auto percentages = outputs("herfindahl_index", shares({40, 30, 20, 10}));
    EXPECT_EQ(outputs("herfindahl_index", shares({4, 3, 2, 1})), percentages);
    EXPECT_EQ(outputs("herfindahl_index", shares({0.4, 0.3, 0.2, 0.1})), percentages);
    EXPECT_EQ(outputs("herfindahl_index", shares({10, 20, 30, 40})), percentages);
    std::vector<double> people = {20000, 35000, 50000, 120000};
    const auto sorted = outputs("gini_coefficient", incomes(people));
    while (std::ranges::next_permutation(people).found) EXPECT_EQ(outputs("gini_coefficient", incomes(people)), sorted);
}

TEST(Concentration, ChecksInOrder) {
    const std::string shares_message = "shares (or sales) must be non-negative with a positive total";
    const std::string incomes_message = "incomes must be non-negative with a positive total";
    const SolverRefusal cases[] = {
        {"herfindahl_index", {list({0, 0, 0})}, shares_message},
        // A negative share is refused even when the total is positive.
        {"herfindahl_index", {list({50, -10, 60})}, shares_message},
        {"herfindahl_index", {list({})}, "market_shares needs at least 1 values"},
        {"herfindahl_index", {qor::py::make_str("40, 30")}, "market_shares needs at least 1 values"},
        {"herfindahl_index", {list({40, nan, -1})}, "market_shares must be a finite number"},
        {"gini_coefficient", {list({0, 0})}, incomes_message},
        {"gini_coefficient", {list({1, -1, 3})}, incomes_message},
        {"gini_coefficient", {list({5})}, "incomes needs at least 2 values"},
        {"gini_coefficient", {list({5, inf})}, "incomes must be a finite number"},
    };
    for (const SolverRefusal& c : cases) expect_refuses(c);
}

TEST(Concentration, ExtremeInputs) {
    // Amounts near the largest float pass the check, their plain sum being infinite, and the
    // exactly rounded sum then overflows.
    EXPECT_EQ(message_of(solve_directly("herfindahl_index", std::vector<PyValue>{list({1e308, 1e308})})), "Overflow");
    EXPECT_EQ(message_of(solve_directly("gini_coefficient", std::vector<PyValue>{list({1e308, 1e308, 1})})), "Overflow");
    std::vector<double> many(100000);
    for (std::size_t k = 0; k < many.size(); ++k) many[k] = static_cast<double>((k * 7919) % 100000);
    const struct {
        const char* key;
        CoercedInputs inputs;
        End end;
    } cases[] = {
        {"herfindahl_index", shares({1e308, 1e308}), End::internal_error},
        {"gini_coefficient", incomes({1e308, 1e308}), End::internal_error},
        {"herfindahl_index", shares({5e-324, 5e-324}), End::answer},
        {"gini_coefficient", incomes({5e-324, 0}), End::answer},
        {"herfindahl_index", shares(many), End::answer},
        {"gini_coefficient", incomes(many), End::answer},
    };
    for (const auto& c : cases) EXPECT_EQ(end_of(dispatch(c.key, c.inputs)), c.end) << c.key;
}

}  // namespace
}  // namespace valmora
