// Least-squares fits: the straight line through paired observations, and y on several
// regressors with an intercept, solved through a QR factorisation of the design matrix by
// modified Gram-Schmidt and back substitution, never through the normal equations, whose
// condition number is the square of the design's.

#include <cstdint>
#include <ranges>
#include <string_view>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/covariance_matrix.h"
#include "procedures/kernels/float_lists.h"
#include "procedures/kernels/sequence_items.h"
#include "procedures/kernels/return_series.h"
#include "procedures/kernels/simple_regression.h"
#include "py/convert.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "pymath/math_module.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;
using qor::py::Kind;

constexpr std::string_view rows_message = "X needs one row per observation of y";
constexpr std::string_view too_few_message = "more observations than coefficients are needed (n > k + 1)";
constexpr std::string_view collinear_message = "the columns of X are (nearly) collinear";
constexpr std::string_view constant_y_message = "y must not be constant";

constexpr std::int64_t least_observations = 3;

// A column's remainder counts as zero below this share of the column's length (or below it
// absolutely, for a column shorter than 1).
constexpr double collinearity_factor = 1e-10;

PyResult<PyValue> solve_simple_regression(std::span<const PyValue> in) { return solve_ols_simple(in[0], in[1]); }

using Column = std::vector<PyValue>;

// The double of a term an inner product sums.
PyResult<double> term_of(const PyResult<PyValue>& term) {
    if (!term) return std::unexpected(term.error());
    return qor::py::value_to_float(*term);
}

// The exactly rounded sum of a_t b_t over the pairs in order.
PyResult<PyValue> inner_product(const Column& a, const Column& b) {
    std::vector<double> products;
    products.reserve(a.size());
    for (std::size_t t = 0; t < a.size() && t < b.size(); ++t) products.push_back(TRY(term_of(a[t] * b[t])));
    return qor::py::math_fsum(products);
}

// The exactly rounded sum of each term squared.
PyResult<PyValue> sum_of_squares(const Column& terms) {
    std::vector<double> squares;
    squares.reserve(terms.size());
    for (const PyValue& term : terms) squares.push_back(TRY(term_of(pow(term, 2))));
    return qor::py::math_fsum(squares);
}

// The intercept column of n 1.0s, then column j of X for j < k, read row by row; the entries
// are validated column by column.
PyResult<std::vector<Column>> design_columns(const PyValue& X, std::int64_t n, std::int64_t k) {
    const SequenceItems rows = TRY(SequenceItems::of(X));
    std::vector<Column> A;
    A.reserve(static_cast<std::size_t>(k) + 1);
    A.emplace_back(static_cast<std::size_t>(n), real(1.0));
    for (std::int64_t j = 0; j < k; ++j) {
        Column column;
        column.reserve(rows.size());
        for (const PyValue& row : rows.items()) column.push_back(TRY(require_finite("X", TRY(qor::py::get_item(row, whole(j))))));
        A.push_back(std::move(column));
    }
    return A;
}

// A = QR with orthonormal columns Q and upper-triangular R (p x p, row-major), each column
// cleared of the columns of Q before it as it stands after the earlier clearings (the
// modified form), once; refused as soon as a column's remainder is negligible against it.
struct Factors {
    std::vector<Column> Q;
    std::vector<PyValue> R;
};

PyResult<Factors> factor_by_gram_schmidt(const std::vector<Column>& A) {
    const std::size_t p = A.size();
    Factors f;
    f.Q.reserve(p);
    f.R.assign(p * p, real(0.0));
    for (std::size_t j = 0; j < p; ++j) {
        const Column& a = A[j];
        Column v = a;
        for (std::size_t i = 0; i < f.Q.size(); ++i) {
            const Column& q = f.Q[i];
            const PyValue r_ij = TRY(inner_product(q, v));
            f.R[i * p + j] = r_ij;
            for (std::size_t t = 0; t < v.size(); ++t) v[t] = TRY(v[t] - r_ij * q[t]);
        }
        const PyValue r_jj = TRY(sqrt(inner_product(v, v)));
        f.R[j * p + j] = r_jj;
        const PyValue norm_a = TRY(sqrt(inner_product(a, a)));
        const PyValue tol = TRY(collinearity_factor * max_of(real(1.0), norm_a));
        // The tolerance on the left: a NaN remainder is refused too.
        TRY(refuse_unless(TRY(tol < r_jj), collinear_message));
        for (PyValue& item : v) item = TRY(item / r_jj);
        f.Q.push_back(std::move(v));
    }
    return f;
}

// beta with R beta = Qty, from the last coefficient to the first.
PyResult<Column> back_substitute(const std::vector<PyValue>& R, const Column& Qty) {
    const std::size_t p = Qty.size();
    Column beta(p, real(0.0));
    std::vector<double> products;
    for (const PyValue& index : range_list(0, static_cast<std::int64_t>(p), 1) | std::views::reverse) {
        const auto i = static_cast<std::size_t>(index.as_int());
        products.clear();
        for (std::size_t t = i + 1; t < p; ++t) products.push_back(TRY(term_of(R[i * p + t] * beta[t])));
        beta[i] = TRY((Qty[i] - qor::py::math_fsum(products)) / R[i * p + i]);
    }
    return beta;
}

// Validates y first, then the shape of X, then X's entries, as the fit needs them.
PyResult<PyValue> solve_multiple_regression(std::span<const PyValue> in) {
    const PyValue& X = in[0];
    const PyValue y = TRY(floats_at_least("y", in[1], least_observations));
    const bool one_row_each = (X.is(Kind::List) || X.is(Kind::Tuple)) && TRY(len(X)) == TRY(len(y));
    TRY(refuse_unless(one_row_each, rows_message));
    const PyValue k = TRY(len(TRY(qor::py::get_item(X, whole(0)))));
    const PyValue n = TRY(len(y));
    TRY(refuse_unless(TRY(k + 1 < n), too_few_message));

    const std::vector<Column> A = TRY(design_columns(X, n.as_int(), TRY(qor::py::to_machine_int(k))));
    const Factors f = TRY(factor_by_gram_schmidt(A));
    const Column& ys = y.as_list().items;
    Column Qty;
    Qty.reserve(f.Q.size());
    for (const Column& q : f.Q) Qty.push_back(TRY(inner_product(q, ys)));
    const Column beta = TRY(back_substitute(f.R, Qty));

    // Collinear columns are reported before a constant y.
    const PyValue ybar = TRY(mean_of(y));
    Column deviations;
    deviations.reserve(ys.size());
    for (const PyValue& y_t : ys) deviations.push_back(TRY(y_t - ybar));
    const PyValue SST = TRY(sum_of_squares(deviations));
    TRY(refuse_unless(TRY(0 < SST), constant_y_message));

    // The fitted values from the design columns, not from Q and R.
    Column residuals;
    residuals.reserve(ys.size());
    std::vector<double> fitted_terms;
    fitted_terms.reserve(A.size());
    for (std::size_t t = 0; t < ys.size(); ++t) {
        fitted_terms.clear();
        for (std::size_t c = 0; c < A.size(); ++c) fitted_terms.push_back(TRY(term_of(beta[c] * A[c][t])));
        residuals.push_back(TRY(ys[t] - qor::py::math_fsum(fitted_terms)));
    }
    const PyValue SSR = TRY(sum_of_squares(residuals));
    const PyValue r_squared = TRY(1 - SSR / SST);
    return outputs({{"coefficients", qor::py::make_list(beta)},
                    {"r_squared", r_squared},
                    {"adj_r_squared", 1 - ((1 - r_squared) * (n - 1)) / ((n - k) - 1)}});
}

constexpr SolverInput ols_simple_inputs[] = {required("x"), required("y")};
constexpr SolverInput multiple_regression_inputs[] = {required("X"), required("y")};

// Huge observations square past the doubles.
constexpr RangeLimit squares_past_the_doubles{"a sum of squares"};

constexpr ProcedureRow rows[] = {
    {"multiple_regression", multiple_regression_inputs, solve_multiple_regression, nullptr, squares_past_the_doubles},
    {"ols_simple", ols_simple_inputs, solve_simple_regression, nullptr, squares_past_the_doubles},
};

}  // namespace

std::span<const ProcedureRow> regression_rows() { return rows; }

}  // namespace valmora
