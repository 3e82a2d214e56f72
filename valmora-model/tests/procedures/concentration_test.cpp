/*
 * Checks the two concentration procedures, herfindahl_index over market_shares and
 * gini_coefficient over incomes. They are checked against stated figures, against themselves under
 * rescaling and reordering, and bit for bit against the same steps written with the runtime's
 * lists, math_fsum, builtin_sorted, slices and builtin_enumerate. Small helpers build the coerced
 * inputs, the runtime lists and the four Herfindahl expectations. The procedure_tests support then
 * either dispatches each case natively or goes through solve. Further cases pin the order in which
 * refusals are reported, inputs near the float limit or 100000 entries long, and the full refusal
 * messages seen through solve.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "py/builtins.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "pymath/math_module.h"
#include "solving/formula.h"
#include "support/procedure_tests.h"
#include "support/stated_outputs.h"

namespace valmora {
namespace {

using namespace procedure_tests;

// Each helper puts one vector under the single input name its procedure reads, so a case only
// states the numbers.
CoercedInputs shares(std::vector<double> xs) { return coerced({{"market_shares", vector(std::move(xs))}}); }
CoercedInputs incomes(std::vector<double> xs) { return coerced({{"incomes", vector(std::move(xs))}}); }

// Builds a runtime list with one F value per entry, in the same order, for the runtime steps and
// for the positional solver calls.
PyValue list(const std::vector<double>& xs) {
    std::vector<PyValue> items;
    for (const double x : xs) items.push_back(F(x));
    return qor::py::make_list(std::move(items));
}

// Expectations in herfindahl_index's output order, all within tolerance: hhi is the fraction on
// the 10000 scale, so a fraction of 0.2 gives 2000.
std::vector<Stated> concentration(double fraction, double cr4, double firms) {
    return {near("hhi", 10000 * fraction), near("hhi_fraction", fraction), near("cr4", cr4), near("equivalent_firms", firms)};
}

TEST(Concentration, StatedValues) {
    // For six firms, 30, 20, 20, 10, 10, 10 give squares adding to 0.09 + 0.04 + 0.04 + 3 × 0.01 =
    // 0.2. That makes cr4 = 30 + 20 + 20 + 10 = 80 and 1 / 0.2 = 5 equivalent firms. Zero sales
    // add nothing. For the worked incomes, the sorted weights are -3, -1, 1, 3, giving 315000 over
    // 4 × 225000 = 0.35. Incomes 1 to 5 give 20 over 5 × 15 = 4/15.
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
    // Compares whole output lists with ==, names and values together, so any output differing in
    // any bit fails.
    const auto outputs = [](const char* key, const CoercedInputs& inputs) { return dispatch_native(key, inputs).output_pairs(); };
    // Percentages are the reference; sales, fractions and the reversed list describe the same four
    // firms.
    const auto percentages = outputs("herfindahl_index", shares({40, 30, 20, 10}));
    EXPECT_EQ(outputs("herfindahl_index", shares({4, 3, 2, 1})), percentages);
    EXPECT_EQ(outputs("herfindahl_index", shares({0.4, 0.3, 0.2, 0.1})), percentages);
    EXPECT_EQ(outputs("herfindahl_index", shares({10, 20, 30, 40})), percentages);
    // The vector starts ascending, which next_permutation needs in order to visit all 24 orders.
    // The loop stops when it wraps back to ascending, so 23 further orders are compared with the
    // first.
    std::vector<double> people = {20000, 35000, 50000, 120000};
    const auto sorted = outputs("gini_coefficient", incomes(people));
    while (std::ranges::next_permutation(people).found) EXPECT_EQ(outputs("gini_coefficient", incomes(people)), sorted);
}

// The steps written with the runtime's own values and builtins: shares through
// builtin_sorted with reverse and a slice, incomes through builtin_sorted and
// builtin_enumerate. The solvers run on doubles and must agree bit for bit.
PyValue runtime_herfindahl(const std::vector<double>& xs) {
    using namespace formula;
    const PyValue values = list(xs);
    // math_fsum rounds the exact sum once, so the total does not depend on the order of xs.
    const PyValue total = *qor::py::math_fsum(values);
    std::vector<PyValue> shares;
    std::vector<PyValue> squares;
    // A firm with zero sales gets share 0 and adds nothing to the squares.
    for (const double x : xs) shares.push_back(*(F(x) / total));
    for (const PyValue& s : shares) squares.push_back(*(s * s));
    const PyValue fraction = *qor::py::math_fsum(qor::py::make_list(squares));
    // With reverse set, the largest shares come first. A slice up to 4 takes all of them when
    // there are fewer than four, so one firm still gives a cr4 of 100.
    const PyValue largest = *qor::py::builtin_sorted(qor::py::make_list(shares), true);
    const PyValue cr4 = *(100 * qor::py::math_fsum(*qor::py::get_slice(largest, std::nullopt, 4)));
    // The order hhi, hhi_fraction, cr4, equivalent_firms is the one the caller matches by index
    // against its symbols.
    return qor::py::make_list({*(10000 * fraction), fraction, cr4, *(1 / fraction)});
}

PyValue runtime_gini(const std::vector<double>& xs) {
    using namespace formula;
    // Sorting ascending is needed because the weight 2i - n - 1 grows with the rank i, which
    // enumerate counts from 1.
    const PyValue sorted = *qor::py::builtin_sorted(list(xs));
    const PyValue n = *len(sorted);
    const PyValue numbered = *qor::py::builtin_enumerate(sorted, 1);
    std::vector<PyValue> terms;
    for (const PyValue& pair : numbered.as_list().items) {
        const PyValue& i = pair.as_tuple().items[0];
        const PyValue& x = pair.as_tuple().items[1];
        // For n = 4 the weights are -3, -1, 1, 3. The poorest count negatively, the richest
        // positively, and equal incomes cancel to a gini of 0.
        terms.push_back(*(((2 * i - n) - 1) * x));
    }
    return *(qor::py::math_fsum(qor::py::make_list(terms)) / (n * qor::py::math_fsum(sorted)));
}

TEST(Concentration, DoublesAgreeWithTheRuntimeSteps) {
    // Zeros of both signs, the smallest subnormal beside 1e300, repeats and mixed magnitudes put
    // the exact agreement under the hardest rounding.
    std::vector<std::vector<double>> lists = {
        {40, 30, 20, 10}, {0.1, 0.2, 0.3, 0.1, 0.2, 0.3, 0.7}, {0, -0.0, 5, 0, 3}, {5e-324, 1e-300, 1e300, 3},
        {1, 1, 1, 1, 1, 2}, {7, 0.5, 1e-3, 123456.789, 0.5, 7, 7, 0.5},
    };
    std::vector<double> long_list(500);
    // The 500 entries are (7919 k mod 97) × 0.37, ranging from 0 to 96 × 0.37 = 35.52, with
    // repeats in a scrambled order.
    for (std::size_t k = 0; k < long_list.size(); ++k) long_list[k] = static_cast<double>((k * 7919) % 97) * 0.37;
    lists.push_back(long_list);
    for (const std::vector<double>& xs : lists) {
        const std::string what = shown(list(xs));
        const auto hhi = solve_as("herfindahl_index", std::vector<PyValue>{list(xs)});
        ASSERT_TRUE(hhi) << what;
        const PyValue expected = runtime_herfindahl(xs);
        const char* symbols[] = {"hhi", "hhi_fraction", "cr4", "equivalent_firms"};
        for (std::size_t k = 0; k < 4; ++k) {
            // EXPECT_EQ on doubles demands the same bits, not closeness.
            EXPECT_EQ(item(*hhi, symbols[k]), expected.as_list().items[k].as_float()) << what << " " << symbols[k];
        }
        const auto gini = solve_as("gini_coefficient", std::vector<PyValue>{list(xs)});
        ASSERT_TRUE(gini) << what;
        EXPECT_EQ(item(*gini, "gini"), runtime_gini(xs).as_float()) << what;
    }
}

TEST(Concentration, ChecksInOrder) {
    const std::string shares_message = "shares (or sales) must be non-negative with a positive total";
    const std::string incomes_message = "incomes must be non-negative with a positive total";
    // Each case names the first check it fails. A nan next to -1 is reported as not finite, so
    // finiteness comes before sign. The text "40, 30" is refused by count, like the empty list.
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
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
}

TEST(Concentration, ExtremeInputs) {
    // Amounts near the largest float pass the check, their plain sum being infinite, and are
    // then taken in a unit a power of two larger: shares and the coefficient do not depend on it.
    EXPECT_EQ(item(*solve_as("herfindahl_index", std::vector<PyValue>{list({1e308, 1e308})}), "hhi_fraction"), 0.5);
    // Sorted 1, 1e308, 1e308 have weights -2, 0, 2. The result is about 2e308 over 3 × 2e308,
    // which is 1/3.
    EXPECT_EQ(item(*solve_as("gini_coefficient", std::vector<PyValue>{list({1e308, 1e308, 1})}), "gini"), 1.0 / 3);
    // 7919 shares no factor with 100000, so the entries are 0 to 99999, each exactly once, in a
    // scrambled order.
    std::vector<double> many(100000);
    for (std::size_t k = 0; k < many.size(); ++k) many[k] = static_cast<double>((k * 7919) % 100000);
    // Each case only has to end in an answer: sums past the float range, totals as small as one or
    // two subnormals, and 100000 values.
    const struct {
        const char* key;
        CoercedInputs inputs;
        End end;
    } cases[] = {
        {"herfindahl_index", shares({1e308, 1e308}), End::answer},
        {"gini_coefficient", incomes({1e308, 1e308}), End::answer},
        {"herfindahl_index", shares({5e-324, 5e-324}), End::answer},
        {"gini_coefficient", incomes({5e-324, 0}), End::answer},
        {"herfindahl_index", shares(many), End::answer},
        {"gini_coefficient", incomes(many), End::answer},
    };
    for (const auto& c : cases) EXPECT_EQ(end_of(dispatch_native(c.key, c.inputs)), c.end) << c.key;
}

TEST(Concentration, ThroughSolve) {
    expect_documented_forms_match_record("herfindahl_index");
    expect_documented_forms_match_record("gini_coefficient");
    // Through solve, the same check message is prefixed with the procedure's title and ends with a
    // full stop.
    const RefusalCase refusals[] = {
        {"herfindahl_index", {flows("market_shares", {50, -10, 60})},
         "Herfindahl-Hirschman index and concentration ratio: shares (or sales) must be non-negative with a positive total."},
        {"gini_coefficient", {flows("incomes", {0, 0})}, "Gini coefficient: incomes must be non-negative with a positive total."},
    };
    for (const RefusalCase& c : refusals) expect_refused(c);
    std::vector<double> many(100000);
    for (std::size_t k = 0; k < many.size(); ++k) many[k] = static_cast<double>((k * 7919) % 100000);
    // With {0, 0, 1.7e308}, one person holds everything near the top of the double range.
    const OutcomeCase extremes[] = {
        {"herfindahl_index", {flows("market_shares", many)}, "SOLVED"},
        {"gini_coefficient", {flows("incomes", many)}, "SOLVED"},
        {"herfindahl_index", {flows("market_shares", {1e308, 1e308, 1})}, "SOLVED"},
        {"gini_coefficient", {flows("incomes", {1e308, 1e308, 1e308})}, "SOLVED"},
        {"gini_coefficient", {flows("incomes", {0, 0, 1.7e308})}, "SOLVED"},
    };
    for (const OutcomeCase& c : extremes) expect_outcome(c);
    expect_work_limit_never_answers({"herfindahl_index", {flows("market_shares", {40, 30, 20, 10, 5, 5})}});
    expect_work_limit_never_answers({"gini_coefficient", {flows("incomes", {20000, 35000, 50000, 120000})}});
}

}  // namespace
}  // namespace valmora
