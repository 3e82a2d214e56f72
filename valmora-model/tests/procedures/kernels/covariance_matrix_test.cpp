#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "procedures/kernels/covariance_matrix.h"
#include "py/work_limit.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;

PyValue floats(std::vector<double> xs) { return qor::py::make_float_list(xs); }
PyValue list(std::vector<PyValue> items) { return qor::py::make_list(std::move(items)); }
PyValue matrix(std::vector<std::vector<double>> rows) {
    std::vector<PyValue> items;
    for (auto& row : rows) items.push_back(floats(std::move(row)));
    return list(std::move(items));
}
PyValue ints(std::vector<std::vector<std::int64_t>> rows) {
    std::vector<PyValue> items;
    for (const auto& row : rows) {
        std::vector<PyValue> entries;
        for (const std::int64_t x : row) entries.push_back(I(x));
        items.push_back(list(std::move(entries)));
    }
    return list(std::move(items));
}

std::string value_error(std::string_view message) { return "Value(\"" + std::string(message) + "\")"; }

std::string validated(const PyValue& m, std::optional<std::int64_t> size = std::nullopt) {
    return shown(require_covariance_matrix("covariance", m, size));
}

TEST(CovarianceMatrix, ValidatesToANewMatrixOfFloats) {
    EXPECT_EQ(validated(ints({{4, 2}, {2, 3}})), "[[4.0, 2.0], [2.0, 3.0]]");
    EXPECT_EQ(validated(ints({{1}})), "[[1.0]]");
    EXPECT_EQ(validated(qor::py::make_tuple({qor::py::make_tuple({I(1), I(0)}), qor::py::make_tuple({I(0), I(1)})}), 2),
              "[[1.0, 0.0], [0.0, 1.0]]");
    // The symmetry tolerance is relative to the largest entry anywhere; entries stay as given.
    EXPECT_EQ(validated(matrix({{1e6, 0.0}, {1e-7, 1.0}})), "[[1000000.0, 0.0], [1e-07, 1.0]]");
    // All zeros: the scale falls back to 1.0, and a zero or -0.0 variance is allowed.
    EXPECT_EQ(validated(ints({{0, 0}, {0, 0}})), "[[0.0, 0.0], [0.0, 0.0]]");
    EXPECT_EQ(validated(matrix({{-0.0, 0.0}, {0.0, 0.04}})), "[[-0.0, 0.0], [0.0, 0.04]]");
}

// The checks in their order; each case fails the first check it names and would fail later ones too.
TEST(CovarianceMatrix, RefusesWithTheFirstFailingCheck) {
    const std::string not_a_matrix = value_error("covariance must be a matrix");
    const std::string not_square = value_error("covariance must be square");
    const std::string not_finite = value_error("covariance must be a finite number");
    const std::string asymmetric = value_error("covariance must be symmetric");
    const struct {
        PyValue m;
        std::optional<std::int64_t> size;
        std::string expected;
    } cases[] = {
        {list({}), std::nullopt, not_a_matrix},
        {floats({1, 2}), std::nullopt, not_a_matrix},
        {F(1.0), std::nullopt, not_a_matrix},
        {list({floats({1, 2}), F(3)}), std::nullopt, not_a_matrix},
        {ints({{1, 2}}), std::nullopt, not_square},
        {ints({{1, 2, 3}, {4, 5, 6}}), 2, not_square},
        {ints({{1, 0}, {0}}), 2, not_square},  // ragged
        {ints({{1, 0}, {0, 1}}), 3, value_error("covariance must be 3 x 3 (one row and column per asset)")},
        {list({floats({1, 0}), list({I(0), PyValue::boolean(true)})}), std::nullopt, not_finite},
        {matrix({{1, nan}, {inf, -1}}), std::nullopt, not_finite},
        {list({floats({1, 0}), list({qor::py::make_str("0"), I(1)})}), std::nullopt, not_finite},
        {matrix({{1.0, 0.5}, {0.5000001, 1.0}}), std::nullopt, asymmetric},
        {matrix({{-1.0, 0.5}, {0.6, 1.0}}), std::nullopt, asymmetric},
        {matrix({{-0.01, 0.0}, {0.0, 0.04}}), std::nullopt,
         value_error("covariance: variances on the diagonal must not be negative")},
    };
    for (const auto& c : cases) EXPECT_EQ(validated(c.m, c.size), c.expected) << shown(c.m);
}

TEST(CovarianceMatrix, CholeskyFactor) {
    const PyValue S = ints({{4, 2}, {2, 3}});
    EXPECT_EQ(shown(cholesky_factor(S)), "[[2.0, 0.0], [1.0, 1.4142135623730951]]");
    EXPECT_EQ(shown(cholesky_factor(matrix({{1.0, 0.0}, {0.0, 2e-12}}))), "[[1.0, 0.0], [0.0, 1.414213562373095e-06]]");
    EXPECT_EQ(shown(cholesky_factor(matrix({{0.04}}))), "[[0.2]]");
    // Not positive definite to working precision: the second pivot, about 7e-18, is below the
    // tolerance 4e-14; a pivot equal to the tolerance fails as well, and so does a zero diagonal.
    for (const PyValue& singular : {matrix({{0.04, 0.04}, {0.04, 0.04}}), matrix({{1.0, 0.0}, {0.0, 1e-12}}),
                                    ints({{0, 0}, {0, 0}}), matrix({{0.04, 0.1}, {0.1, 0.04}})}) {
        EXPECT_EQ(shown(cholesky_factor(singular)), "None") << shown(singular);
    }
}

// A NaN pivot is refused like a non-positive one rather than giving a factor of NaNs.
TEST(CovarianceMatrix, CholeskyRefusesANaNPivot) {
    EXPECT_EQ(shown(cholesky_factor(list({ints({{1, 0}}).as_list().items[0], floats({0.0, nan})}))), "None");
    EXPECT_EQ(shown(cholesky_factor(matrix({{nan, 0.0}, {0.0, 1.0}}))), "None");
}

TEST(CovarianceMatrix, SolveAndQuadraticForm) {
    const PyValue S = ints({{4, 2}, {2, 3}});
    const PyValue L = *cholesky_factor(S);
    EXPECT_EQ(shown(cholesky_solve(L, floats({1.0, 1.0}))), "[0.125, 0.24999999999999997]");
    EXPECT_EQ(shown(quadratic_form(floats({1.0, 1.0}), S)), "11.0");
    // Every entry takes part, in row-major order: the matrix is not assumed symmetric.
    EXPECT_EQ(shown(quadratic_form(floats({1.0, 2.0}), matrix({{1.0, 10.0}, {0.0, 1.0}}))), "25.0");
    EXPECT_EQ(shown(quadratic_form(floats({}), matrix({{1.0}}))), "0.0");
    // Too short a right-hand side or matrix is the runtime's index error, not a message.
    EXPECT_EQ(shown(cholesky_solve(L, floats({1.0}))), "Index");
    EXPECT_EQ(shown(quadratic_form(floats({1.0, 1.0, 1.0}), S)), "Index");
}

// Solving against the factor undoes the matrix, for a larger well-conditioned matrix too.
TEST(CovarianceMatrix, FactorAndSolveInvertALargerMatrix) {
    constexpr int n = 40;
    std::vector<std::vector<double>> rows(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) rows[i][j] = i == j ? 2.0 + i : 0.5 / (1.0 + std::abs(i - j));
    }
    const PyValue S = matrix(rows);
    const PyValue L = *cholesky_factor(S);
    ASSERT_FALSE(L.is_none());
    std::vector<double> b(n);
    for (int i = 0; i < n; ++i) b[i] = 1.0 + i;
    const PyValue x = *cholesky_solve(L, floats(b));
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j) sum += rows[i][j] * x.as_list().items[j].as_float();
        EXPECT_NEAR(sum, b[i], 1e-12 * b[i]) << i;
    }
}

TEST(CovarianceMatrix, RangeList) {
    const auto values = [](std::int64_t start, std::int64_t stop, std::int64_t step) {
        return shown(list(range_list(start, stop, step)));
    };
    EXPECT_EQ(values(0, 3, 1), "[0, 1, 2]");
    EXPECT_EQ(values(5, 0, -2), "[5, 3, 1]");
    EXPECT_EQ(values(0, 7, 3), "[0, 3, 6]");
    EXPECT_EQ(values(0, 0, 1), "[]");
    EXPECT_EQ(values(3, 0, 1), "[]");
    EXPECT_EQ(values(0, 3, 0), "[]");
}

// The factor counts its operations: a work limit ends it with the limit's error, not a message.
TEST(CovarianceMatrix, TheFactorStopsAtTheWorkLimit) {
    qor::py::begin_work_budget(5);
    const auto factor = cholesky_factor(ints({{4, 2, 1}, {2, 3, 1}, {1, 1, 3}}));
    EXPECT_TRUE(qor::py::end_work_budget());
    EXPECT_EQ(shown(factor), "Unsupported(\"work limit\")");
}

}  // namespace
}  // namespace valmora
