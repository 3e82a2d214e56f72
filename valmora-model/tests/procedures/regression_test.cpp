/*
 * Checks the ols_simple and multiple_regression procedures on three paths. The full solve takes
 * text inputs and compares figures as printed. Direct solver calls with Python-style values reach
 * shapes and checks that text reading would stop first. Residual re-checks run on long generated
 * series. Helpers build float lists and row-list matrices, read list outputs back as numbers, and
 * generate slowly rising oscillating series along with their matrix text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/printed_figures.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;
using printed_figures::expect_printed;

// floats builds a list from plain numbers. list wraps values already built, so a row can mix in a
// boolean or a string entry.
PyValue floats(std::vector<double> xs) { return qor::py::make_float_list(xs); }
PyValue list(std::vector<PyValue> items) { return qor::py::make_list(std::move(items)); }

// A matrix of floats in value form, a list of row lists.
PyValue rows(const std::vector<std::vector<double>>& matrix) {
    std::vector<PyValue> out;
    for (const auto& row : matrix) out.push_back(floats(row));
    return list(std::move(out));
}

// The numbers of a list output.
std::vector<double> numbers_of(const SolveAnswer& answer, std::string_view symbol) {
    std::vector<double> numbers;
    const qor::json::JsonValue* value = find_output(answer, symbol);
    // A missing or non-list output is recorded as a failure and gives an empty vector, so a
    // caller's size check then fails instead of reading past the end.
    if (!value || !value->is_array()) {
        ADD_FAILURE() << "no list for output " << symbol;
        return numbers;
    }
    for (const auto& number : value->items()) numbers.push_back(number_of(number));
    return numbers;
}

// The fit is exactly y = 1.25 + 1.25 x1 + 1.25 x2: row (1, 2) gives 1.25 + 1.25 + 2.5 = 5, and row
// (5, 6) gives 1.25 + 6.25 + 7.5 = 15, so R^2 is 1.
const char* const worked_X = "[[1, 2], [2, 1], [3, 4], [4, 3], [5, 6]]";
const char* const worked_y = "5, 5, 10, 10, 15";

TEST(Regression, SimpleRegressionThroughSolve) {
    // Mean x is 3 and mean y is 6.02, with Sxy 19.9 over Sxx 10. That gives slope 1.99 and
    // intercept 6.02 - 3 * 1.99 = 0.05.
    const SolveAnswer answer = ask("ols_simple", {text("x", "1, 2, 3, 4, 5"), text("y", "2.1, 3.9, 6.2, 7.8, 10.1")});
    ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
    // Five outputs: the four figures checked by name, and n at index 4.
    ASSERT_EQ(answer.values.size(), 5u);
    expect_printed(output(answer, "slope"), "1.99", "slope");
    expect_printed(output(answer, "intercept"), "0.05", "intercept");
    expect_printed(output(answer, "r_squared"), "0.9973053", "r_squared");
    expect_printed(output(answer, "slope_std_error"), "0.05972158", "slope_std_error");
    // The number of observations is an integer, and shown as one.
    EXPECT_EQ(answer.values[4].symbol, "n");
    EXPECT_EQ(answer.values[4].value.number_text(), "5");
    // The headline value is the slope.
    EXPECT_EQ(*answer.value, output(answer, "slope"));
}

TEST(Regression, MultipleRegressionFits) {
    // Coefficients start with the intercept, as the one-regressor case shows with 0.05 before
    // 1.99.
    const struct {
        const char* X;
        const char* y;
        std::vector<const char*> coefficients;
        const char* r_squared;
        const char* adj_r_squared;
    } cases[] = {
        // An exact fit: each coefficient to 15 figures.
        {worked_X, worked_y, {"1.25000000000000", "1.25000000000000", "1.25000000000000"}, "1.0", "1.0"},
        {"[[2, 2], [2, 1], [3, 4], [4, 3], [5, 6]]", worked_y, {"0.1724138", "1.637931", "1.1206897"}, "0.9876847",
         "0.9753695"},
        // One regressor: the simple regression's line.
        {"[[1], [2], [3], [4], [5]]", "2.1, 3.9, 6.2, 7.8, 10.1", {"0.05", "1.99"}, "0.9973053", "0.9964071"},
        // Two regressors and four observations: the adjusted R^2 divides by 1.
        {"[[1, 0], [2, 1], [3, 0], [4, 2]]", "1, 3, 2, 6", {"0.3333333", "0.5666667", "1.6666667"}, "0.9976190", "0.9928571"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.X) + " " + c.y;
        const SolveAnswer answer = ask("multiple_regression", {text("X", c.X), text("y", c.y)});
        ASSERT_EQ(answer.outcome, "SOLVED") << what << ": " << answer.message;
        ASSERT_EQ(answer.values.size(), 3u) << what;
        const std::vector<double> beta = numbers_of(answer, "coefficients");
        ASSERT_EQ(beta.size(), c.coefficients.size()) << what;
        for (std::size_t k = 0; k < beta.size(); ++k) expect_printed(beta[k], c.coefficients[k], what);
        expect_printed(output(answer, "r_squared"), c.r_squared, what);
        // The expected values match 1 - (1 - R^2)(n - 1) / (n - k - 1); for one regressor, 1 -
        // 0.0026947 * 4 / 3 = 0.9964071.
        expect_printed(output(answer, "adj_r_squared"), c.adj_r_squared, what);
        // For multiple_regression the headline value is R^2, not a coefficient.
        EXPECT_EQ(*answer.value, output(answer, "r_squared")) << what;
    }
}

TEST(Regression, MultipleRegressionChecksInOrder) {
    const PyValue y5 = floats({5, 5, 10, 10, 15});
    const PyValue X5 = rows({{1, 2}, {2, 1}, {3, 4}, {4, 3}, {5, 6}});
    const std::string rows_message = "X needs one row per observation of y";
    const std::string collinear = "the columns of X are (nearly) collinear";
    // Arguments go X then y, but y is checked first: in the first case X is a bare number, yet the
    // short y is what gets reported. A boolean counts as no finite number in either y or X. A
    // string X is not parsed into rows. A column of order 1e-12 is refused as collinear although
    // it is not constant.
    const SolverRefusal cases[] = {
        // y is looked at before X.
        {"multiple_regression", {F(1.0), floats({5, 5})}, "y needs at least 3 values"},
        {"multiple_regression", {X5, list({F(5), PyValue::boolean(true), F(10)})}, "y must be a finite number"},
        {"multiple_regression", {rows({{1, 2}, {2, 1}, {3, 4}, {4, 3}}), y5}, rows_message},
        {"multiple_regression", {qor::py::make_str("[[1], [2], [3]]"), floats({1, 2, 3})}, rows_message},
        {"multiple_regression", {F(3.0), floats({1, 2, 3})}, rows_message},
        // The rows before the entries.
        {"multiple_regression", {list({floats({1, nan})}), floats({1, 2, 3})}, rows_message},
        {"multiple_regression", {rows({{1, 2}, {2, 1}, {3, 4}}), floats({5, 5, 10})},
         "more observations than coefficients are needed (n > k + 1)"},
        {"multiple_regression", {list({floats({1, 2}), list({F(2), qor::py::make_str("x")}), floats({3, 4}), floats({4, 3})}),
                                 floats({1, 2, 3, 5})},
         "X must be a finite number"},
        {"multiple_regression", {list({floats({1, 2}), list({PyValue::boolean(true), F(1)}), floats({3, 4}), floats({4, 3})}),
                                 floats({1, 2, 3, 5})},
         "X must be a finite number"},
        {"multiple_regression", {rows({{1, 2}, {2, 4}, {3, 6}, {4, 8}, {5, 10}}), y5}, collinear},
        {"multiple_regression", {rows({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}), y5}, collinear},
        {"multiple_regression", {rows({{1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}}), y5}, collinear},  // the intercept's
        {"multiple_regression", {rows({{1e-12}, {2e-12}, {3e-12}}), floats({1, 2, 4})}, collinear},
        // Collinear columns are reported before a constant y.
        {"multiple_regression", {rows({{1, 2}, {2, 4}, {3, 6}, {4, 8}, {5, 10}}), floats({5, 5, 5, 5, 5})}, collinear},
        {"multiple_regression", {X5, floats({5, 5, 5, 5, 5})}, "y must not be constant"},
    };
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
}

TEST(Regression, RefusedThroughSolve) {
    // Refusals from the procedure carry its title. Those from reading the text, such as a short
    // list or ragged rows, name only the input.
    const RefusalCase cases[] = {
        {"ols_simple", {text("x", "1, 1, 1"), text("y", "3, 5, 7")}, "Simple linear regression (OLS): x must not be constant."},
        {"ols_simple", {text("x", "1, 2, 3"), text("y", "4, 4, 4")}, "Simple linear regression (OLS): y must not be constant."},
        {"ols_simple", {text("x", "1, 2, 3"), text("y", "1, 2, 3, 4")},
         "Simple linear regression (OLS): x and y need the same number of observations."},
        {"ols_simple", {text("x", "1, 2"), text("y", "1, 2, 3")}, "x: needs at least 3 entries, got 2."},
        {"multiple_regression", {text("X", "[[1, 2], [2, 4], [3, 6], [4, 8], [5, 10]]"), text("y", worked_y)},
         "Multiple linear regression (OLS): the columns of X are (nearly) collinear."},
        {"multiple_regression", {text("X", "[[1, 2], [2, 1], [3, 4], [4, 3]]"), text("y", worked_y)},
         "Multiple linear regression (OLS): X needs one row per observation of y."},
        {"multiple_regression", {text("X", "[[1, 2], [2, 1], [3, 4]]"), text("y", "5, 5, 10")},
         "Multiple linear regression (OLS): more observations than coefficients are needed (n > k + 1)."},
        {"multiple_regression", {text("X", worked_X), text("y", "5, 5")}, "y: needs at least 3 entries, got 2."},
        {"multiple_regression", {text("X", "[[1, 2], [2], [3, 4], [4, 3], [5, 6]]"), text("y", worked_y)},
         "X: expected a rectangular matrix (rows of equal length)."},
    };
    for (const RefusalCase& c : cases) expect_refused(c);
}

// What only a direct caller can pass: a shape the engine's reading would refuse gives no
// answer, never a wrong one; tuples are read like lists.
TEST(Regression, HostileShapesCalledDirectly) {
    const PyValue y = floats({1, 2, 4, 5});
    // expected is the shown error, or "(solved)" when the fit succeeds. A short row and a list of
    // bare numbers fail with the errors shown, while a tuple of row lists is solved.
    const struct {
        PyValue X;
        std::string expected;
    } cases[] = {
        {list({floats({1, 2}), floats({2}), floats({3, 4}), floats({4, 3})}), "Index"},  // a short row
        {list({F(1), F(2), F(3), F(4)}), "Type(\"object has no len()\")"},
        {qor::py::make_tuple({floats({1}), floats({2}), floats({3}), floats({5})}), "(solved)"},
    };
    for (const auto& c : cases) {
        const PyResult<PyValue> fit = solve_as("multiple_regression", std::vector<PyValue>{c.X, y});
        EXPECT_EQ(fit ? std::string("(solved)") : shown(fit), c.expected) << shown(c.X);
    }
    // Tuples for both X and y give the same shown result as the equivalent lists.
    EXPECT_EQ(shown(solve_as("multiple_regression", std::vector<PyValue>{
                                                        qor::py::make_tuple({floats({1}), floats({2}), floats({3})}),
                                                        qor::py::make_tuple({F(2.1), F(3.9), F(6.2)})})),
              shown(solve_as("multiple_regression", std::vector<PyValue>{rows({{1}, {2}, {3}}), floats({2.1, 3.9, 6.2})})));
}

// A series that rises slowly and oscillates at its own frequency, so that series of different
// frequencies are far from collinear.
std::vector<double> wavy(std::size_t count, double frequency) {
    std::vector<double> xs(count);
    for (std::size_t i = 0; i < count; ++i) {
        // For example, i = 10 at frequency 0.37 gives sin(3.7) + 0.01, about -0.52.
        xs[i] = std::sin(static_cast<double>(i) * frequency) + 0.001 * static_cast<double>(i);
    }
    return xs;
}

// Writes columns as request text of row lists: row i takes the i-th entry of each column and is
// written by list_text. It needs at least one column, and none shorter than the first.
std::string matrix_text(const std::vector<std::vector<double>>& columns) {
    std::string out = "[";
    for (std::size_t i = 0; i < columns[0].size(); ++i) {
        std::vector<double> row;
        for (const auto& column : columns) row.push_back(column[i]);
        out += (i > 0 ? ", " : "") + list_text(row);
    }
    return out + "]";
}

TEST(Regression, LongSeriesSolveAndTheReSolveAgrees) {
    // The sine and the 0.001 * i trend keep x from being constant.
    const std::vector<double> x = wavy(100000, 0.37);
    const std::vector<double> y = wavy(100000, 0.11);
    expect_outcome({"ols_simple", {flows("x", x), flows("y", y)}, "SOLVED"});
    const std::vector<double> short_x(x.begin(), x.begin() + 1000);
    const std::vector<double> short_y(y.begin(), y.begin() + 1000);
    // A thousand observations of five regressors; the coefficients are a list, so read here.
    const SolveAnswer wide = ask(
        "multiple_regression",
        {text("X", matrix_text({short_x, wavy(1000, 0.23), wavy(1000, 0.59), wavy(1000, 0.71), wavy(1000, 1.3)}).c_str()),
         flows("y", short_y)});
    ASSERT_EQ(wide.outcome, "SOLVED") << wide.message;
    const std::vector<double> beta = numbers_of(wide, "coefficients");
    // Five regressors plus the intercept give six coefficients.
    EXPECT_EQ(beta.size(), 6u);
    for (const double b : beta) EXPECT_TRUE(std::isfinite(b));
    // The re-solve on the full 100,000-point series must stay within the residual bound.
    expect_residual_within({"ols_simple", coerced({{"x", vector(x)}, {"y", vector(y)}})});
    // A hundred thousand observations of two regressors, as the engine hands them over.
    const std::vector<double> z = wavy(100000, 0.23);
    // A 100,000 by 2 matrix built row by row and passed as a coerced matrix, so no text has to be
    // read.
    std::vector<std::vector<double>> long_X(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) long_X[i] = {x[i], z[i]};
    expect_residual_within(
        {"multiple_regression", coerced({{"X", qor::coerce::CoercedValue::matrix(long_X)}, {"y", vector(y)}})});
    // The exact worked fit is re-checked as well.
    expect_residual_within({"multiple_regression",
                            coerced({{"X", qor::coerce::CoercedValue::matrix({{1, 2}, {2, 1}, {3, 4}, {4, 3}, {5, 6}})},
                                     {"y", vector({5, 5, 10, 10, 15})}})});
}

TEST(Regression, TheWorkLimitNeverAnswers) {
    expect_work_limit_never_answers({"ols_simple", {text("x", "1, 2, 3, 4, 5"), text("y", "2.1, 3.9, 6.2, 7.8, 10.1")}});
    expect_work_limit_never_answers({"multiple_regression", {text("X", worked_X), text("y", worked_y)}});
}

TEST(Regression, DocumentedQuestionsMatchTheirRecords) {
    for (const std::string key : {"ols_simple", "multiple_regression"}) expect_documented_forms_match_record(key);
}

}  // namespace
}  // namespace valmora
