// Least-squares fits: the straight line through paired observations, and y on several
// regressors with an intercept, solved through a QR factorisation of the design matrix by
// modified Gram-Schmidt and back substitution, never through the normal equations, whose
// condition number is the square of the design's.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ranges>
#include <string_view>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/wide_double.h"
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
#include "solving/range_limits.h"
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

// How a fit meets a step that leaves the doubles: a result not finite, or below the smallest
// normal double unless it is an exact 0. The plain fit stops at the first such step, before
// any test trusts it, and is taken again over scaled columns; the scaled fit goes on, its
// small terms being negligible where they fall.
enum class OutsideDoubles { stop, go_on };

// Whether a fit stops at a step that did or did not keep its digits.
bool stops(OutsideDoubles rule, bool kept_digits) { return rule == OutsideDoubles::stop && !kept_digits; }

// The terms of one of a fit's sums, and whether every one kept its digits: a normal double,
// or a zero where the exact term is 0.
struct Terms {
    std::vector<double> values;
    bool kept_digits = true;

    // Whether the term is an exact 0 is asked only of a term that is not a normal double: the
    // plain fit reads every term once, and the question costs more than the term.
    template <class ExactZero>
    void add(double term, ExactZero exact_zero) {
        values.push_back(term);
        kept_digits = kept_digits && (std::isnormal(term) || (term == 0.0 && exact_zero()));
    }
    void clear() {
        values.clear();
        kept_digits = true;
    }
};

// The exactly rounded sum of the terms; none where the fit stops at a term or at a sum past
// the largest double.
PyResult<std::optional<PyValue>> sum_of(const Terms& terms, OutsideDoubles rule) {
    if (rule == OutsideDoubles::go_on) return std::optional{TRY(qor::py::math_fsum(terms.values))};
    if (!terms.kept_digits) return std::nullopt;
    return sum_within_doubles(terms.values);
}

// The exactly rounded sum of a_t b_t over the pairs in order.
PyResult<std::optional<PyValue>> inner_product(const Column& a, const Column& b, OutsideDoubles rule) {
    Terms products;
    products.values.reserve(a.size());
    for (std::size_t t = 0; t < a.size() && t < b.size(); ++t) {
        products.add(TRY(term_of(a[t] * b[t])), [&] { return is_zero(a[t]) || is_zero(b[t]); });
    }
    return sum_of(products, rule);
}

// The root of the inner product of a column with itself.
PyResult<std::optional<PyValue>> norm(const Column& a, OutsideDoubles rule) {
    const std::optional<PyValue> square = TRY(inner_product(a, a, rule));
    if (!square) return std::nullopt;
    return std::optional{TRY(sqrt(*square))};
}

// The exactly rounded sum of each term squared.
PyResult<std::optional<PyValue>> sum_of_squares(const Column& terms, OutsideDoubles rule) {
    Terms squares;
    squares.values.reserve(terms.size());
    for (const PyValue& term : terms) {
        // The runtime's power fails past the largest double, where the scaled fit does not.
        const double base = TRY(qor::py::value_to_float(term));
        if (stops(rule, !squares_past_largest(base))) return std::nullopt;
        squares.add(TRY(term_of(pow(term, 2))), [&] { return base == 0.0; });
    }
    return sum_of(squares, rule);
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
// Column j is A's column divided by 2^shifts[j] (no shifts: as it is), and its tolerance is
// taken in that scale; none where the fit stopped at a step before the test could be trusted.
struct Factors {
    std::vector<Column> Q;
    std::vector<PyValue> R;
};

PyResult<std::optional<Factors>> factor_by_gram_schmidt(const std::vector<Column>& A, std::span<const int> shifts,
                                                        OutsideDoubles rule) {
    const std::size_t p = A.size();
    Factors f;
    f.Q.reserve(p);
    f.R.assign(p * p, real(0.0));
    for (std::size_t j = 0; j < p; ++j) {
        const Column& a = A[j];
        Column v = a;
        for (std::size_t i = 0; i < f.Q.size(); ++i) {
            const Column& q = f.Q[i];
            const std::optional<PyValue> r_ij = TRY(inner_product(q, v, rule));
            if (!r_ij) return std::optional<Factors>();
            f.R[i * p + j] = *r_ij;
            for (std::size_t t = 0; t < v.size(); ++t) v[t] = TRY(v[t] - *r_ij * q[t]);
        }
        const std::optional<PyValue> r_jj = TRY(norm(v, rule));
        if (!r_jj) return std::optional<Factors>();
        f.R[j * p + j] = *r_jj;
        const std::optional<PyValue> norm_a = TRY(norm(a, rule));
        if (!norm_a) return std::optional<Factors>();
        const PyValue unit = real(shifts.empty() ? 1.0 : std::ldexp(1.0, -shifts[j]));
        const PyValue tol = TRY(collinearity_factor * max_of(unit, *norm_a));
        // The tolerance on the left: a NaN remainder is refused too.
        TRY(refuse_unless(TRY(tol < *r_jj), collinear_message));
        for (PyValue& item : v) item = TRY(item / *r_jj);
        f.Q.push_back(std::move(v));
    }
    return std::optional<Factors>(std::move(f));
}

// beta with R beta = Qty, from the last coefficient to the first; none where the fit stops.
PyResult<std::optional<Column>> back_substitute(const std::vector<PyValue>& R, const Column& Qty,
                                                OutsideDoubles rule) {
    const std::size_t p = Qty.size();
    Column beta(p, real(0.0));
    Terms products;
    for (const PyValue& index : range_list(0, static_cast<std::int64_t>(p), 1) | std::views::reverse) {
        const auto i = static_cast<std::size_t>(index.as_int());
        products.clear();
        for (std::size_t t = i + 1; t < p; ++t) {
            const PyValue& r = R[i * p + t];
            products.add(TRY(term_of(r * beta[t])), [&] { return is_zero(r) || is_zero(beta[t]); });
        }
        const std::optional<PyValue> known = TRY(sum_of(products, rule));
        if (!known) return std::optional<Column>();
        const PyValue remainder = TRY(Qty[i] - *known);
        beta[i] = TRY(remainder / R[i * p + i]);
        if (stops(rule, normal_or_exact_zero(TRY(qor::py::value_to_float(beta[i])), is_zero(remainder)))) {
            return std::optional<Column>();
        }
    }
    return std::optional<Column>(std::move(beta));
}

// The coefficients and R^2 of y on the columns of A, or none where the fit stops at a step.
struct Fit {
    Column beta;
    PyValue r_squared;
};

PyResult<std::optional<Fit>> fit_columns(const std::vector<Column>& A, std::span<const int> shifts, const Column& ys,
                                         const PyValue& ybar, OutsideDoubles rule) {
    const std::optional<Factors> f = TRY(factor_by_gram_schmidt(A, shifts, rule));
    if (!f) return std::optional<Fit>();
    Column Qty;
    Qty.reserve(f->Q.size());
    for (const Column& q : f->Q) {
        const std::optional<PyValue> projection = TRY(inner_product(q, ys, rule));
        if (!projection) return std::optional<Fit>();
        Qty.push_back(*projection);
    }
    std::optional<Column> solved = TRY(back_substitute(f->R, Qty, rule));
    if (!solved) return std::optional<Fit>();
    Column beta = std::move(*solved);

    // Collinear columns are reported before a constant y.
    Column deviations;
    deviations.reserve(ys.size());
    for (const PyValue& y_t : ys) deviations.push_back(TRY(y_t - ybar));
    const std::optional<PyValue> SST = TRY(sum_of_squares(deviations, rule));
    if (!SST) return std::optional<Fit>();
    TRY(refuse_unless(TRY(0 < *SST), constant_y_message));

    // The fitted values from the design columns, not from Q and R.
    Column residuals;
    residuals.reserve(ys.size());
    Terms fitted_terms;
    fitted_terms.values.reserve(A.size());
    for (std::size_t t = 0; t < ys.size(); ++t) {
        fitted_terms.clear();
        for (std::size_t c = 0; c < A.size(); ++c) {
            fitted_terms.add(TRY(term_of(beta[c] * A[c][t])), [&] { return is_zero(beta[c]) || is_zero(A[c][t]); });
        }
        const std::optional<PyValue> fitted = TRY(sum_of(fitted_terms, rule));
        if (!fitted) return std::optional<Fit>();
        residuals.push_back(TRY(ys[t] - *fitted));
    }
    const std::optional<PyValue> SSR = TRY(sum_of_squares(residuals, rule));
    if (!SSR) return std::optional<Fit>();
    const PyValue r_squared = TRY(1 - *SSR / *SST);
    return std::optional<Fit>(Fit{std::move(beta), r_squared});
}

// y's mean in the scale of y's items divided by 2^shift. A mean below the normal doubles has
// lost digits that the deviations of items as small still need; it is taken again from the
// items brought near 1, which is exact.
PyResult<PyValue> mean_in_scale(std::span<const double> ys, const PyValue& ybar, int shift) {
    const double mean = TRY(qor::py::value_to_float(ybar));
    if (!below_normal(mean) || shift >= 0) return real(std::ldexp(mean, -shift));
    std::vector<double> scaled(ys.begin(), ys.end());
    scale_down(scaled, shift);
    return TRY(qor::py::math_fsum(scaled)) / whole(static_cast<std::int64_t>(scaled.size()));
}

// Each column of X and y divided by the power of two that brings its largest entry to
// [0.5, 1), the intercept's column of 1s as it is. Over such columns the fit's sums stay inside
// the doubles, Q is the same and coefficient j comes out as beta_j 2^(s_j - t) for column
// scale 2^s_j and y's scale 2^t; a remainder is compared with its column's tolerance in the
// column's own scale.
PyResult<Fit> scaled_fit(const std::vector<Column>& A, const Column& ys, const PyValue& ybar) {
    const auto scaled = [](const std::vector<double>& xs, int exponent) {
        Column column;
        column.reserve(xs.size());
        for (const double x : xs) column.push_back(real(std::ldexp(x, -exponent)));
        return column;
    };
    std::vector<Column> scaled_A;
    std::vector<int> shifts;
    scaled_A.reserve(A.size());
    for (std::size_t j = 0; j < A.size(); ++j) {
        std::vector<double> xs;
        xs.reserve(A[j].size());
        for (const PyValue& x : A[j]) xs.push_back(TRY(qor::py::value_to_float(x)));
        const int shift = j == 0 ? 0 : exponent_of_largest(xs);
        scaled_A.push_back(scaled(xs, shift));
        shifts.push_back(shift);
    }
    std::vector<double> y_numbers;
    y_numbers.reserve(ys.size());
    for (const PyValue& y : ys) y_numbers.push_back(TRY(qor::py::value_to_float(y)));
    const int y_shift = exponent_of_largest(y_numbers);
    const PyValue scaled_ybar = TRY(mean_in_scale(y_numbers, ybar, y_shift));
    const Fit fit =
        *TRY(fit_columns(scaled_A, shifts, scaled(y_numbers, y_shift), scaled_ybar, OutsideDoubles::go_on));
    Column beta;
    beta.reserve(fit.beta.size());
    for (std::size_t j = 0; j < fit.beta.size(); ++j) {
        const double b = std::ldexp(fit.beta[j].as_float(), y_shift - shifts[j]);
        if (!std::isfinite(b)) return beyond_largest({"a coefficient"});
        beta.push_back(real(b));
    }
    return Fit{std::move(beta), fit.r_squared};
}

// Validates y first, then the shape of X, then X's entries, as the fit needs them. Where a
// step of the fit leaves the doubles, the fit is taken again over scaled columns.
PyResult<PyValue> solve_multiple_regression(std::span<const PyValue> in) {
    const PyValue& X = in[0];
    const PyValue y = TRY(floats_at_least("y", in[1], least_observations));
    const bool one_row_each = (X.is(Kind::List) || X.is(Kind::Tuple)) && TRY(len(X)) == TRY(len(y));
    TRY(refuse_unless(one_row_each, rows_message));
    const PyValue k = TRY(len(TRY(qor::py::get_item(X, whole(0)))));
    const PyValue n = TRY(len(y));
    TRY(refuse_unless(TRY(k + 1 < n), too_few_message));

    const std::vector<Column> A = TRY(design_columns(X, n.as_int(), TRY(qor::py::to_machine_int(k))));
    const Column& ys = y.as_list().items;
    const PyValue ybar = TRY(mean_of(y));
    std::optional<Fit> fit = TRY(fit_columns(A, {}, ys, ybar, OutsideDoubles::stop));
    if (!fit) fit = TRY(scaled_fit(A, ys, ybar));
    const PyValue& r_squared = fit->r_squared;
    return outputs({{"coefficients", qor::py::make_list(std::move(fit->beta))},
                    {"r_squared", r_squared},
                    {"adj_r_squared", 1 - ((1 - r_squared) * (n - 1)) / ((n - k) - 1)}});
}

constexpr SolverInput ols_simple_inputs[] = {required("x"), required("y")};
constexpr SolverInput multiple_regression_inputs[] = {required("X"), required("y")};

// Huge observations square past the doubles. Both fits take their sums from scaled values
// where the plain ones would leave the doubles, so this names only a failure of the runtime's
// power that those values cannot reach.
constexpr RangeLimit squares_past_the_doubles{"a sum of squares"};

constexpr ProcedureRow rows[] = {
    {"multiple_regression", multiple_regression_inputs, solve_multiple_regression, nullptr, squares_past_the_doubles},
    {"ols_simple", ols_simple_inputs, solve_simple_regression, nullptr, squares_past_the_doubles},
};

}  // namespace

std::span<const ProcedureRow> regression_rows() { return rows; }

}  // namespace valmora
