/*
 * Benchmarks the econometrics and actuarial procedures in three ways: through the dispatcher
 * beside plain-double versions of the same steps, through the dispatcher alone for five life-table
 * examples, and through `solve` from text inputs. Each plain solver returns an optional series
 * that `solved_twice` runs twice, turning it into a `Checked` value and a residual. `plain_of`
 * wraps that in a `std::function`, which `time_against_plain` receives together with coerced
 * inputs built from the same constant series. Every benchmark runs its procedure once before
 * timing, and skips itself with an error if that first answer is missing or refused.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/native_solver.h"
#include "engine/solve.h"
#include "lib/model.h"
#include "dispatch_against_plain.h"
#include "plain_procedures.h"
#include "pymath/math_module.h"
#include "solving/dispatch.h"

// The econometrics and actuarial procedures through the dispatcher on inputs the engine has
// already coerced (the checks, the solve, the re-check and the residual), timed beside the
// same steps on plain doubles with the same exactly rounded sums in the same run; and the
// worked examples through `solve` from their texts. The plain version must find the very same
// answer, bit for bit, or the benchmark is skipped; "ratio" is how many times longer the
// dispatcher takes, and "ns_each" its time per observation, residual or rate.

namespace {

using dispatch_against_plain::time_against_plain;

using qor::coerce::CoercedValue;
using qor::coerce::InputEntry;
using qor::coerce::InputValue;
using qor::engine::CoercedInputs;
using qor::engine::ProcedureOutcome;
using plain_double::Checked;
using Series = std::vector<double>;

// ---- the same steps on plain doubles -------------------------------------------------------

// The correctly rounded sum: the runtime's own fsum over plain doubles.
double exact_sum(const Series& terms) { return qor::py::math_fsum(terms)->as_float(); }

// Treats an absolute gap of at most 1e-15 as zero, which also keeps two zeros from giving 0/0; any
// wider gap is divided by the larger magnitude, e.g. 100 and 101 give 1/101, about 0.0099.
double relative_difference(double a, double b) {
    const double d = std::fabs(a - b);
    return d <= 1e-15 ? 0.0 : d / std::max(std::fabs(a), std::fabs(b));
}

// The largest relative difference between two solves' outputs, as the re-check measures it.
double residual_of(const Series& first, const Series& again) {
    // Walks the length of `first`, so `again` must be at least as long; two runs of the same
    // solver give series of equal shape.
    double worst = 0.0;
    for (std::size_t k = 0; k < first.size(); ++k) worst = std::max(worst, relative_difference(first[k], again[k]));
    return worst;
}

// Solves twice and compares, as the dispatcher's wrapper does; the first output is shown.
template <class Solve>
std::optional<Checked> solved_twice(Solve solve) {
    // Either run failing gives no answer; `front()` needs a non-empty series, and every solver
    // here returns at least one value.
    const std::optional<Series> first = solve();
    if (!first) return std::nullopt;
    const std::optional<Series> again = solve();
    if (!again) return std::nullopt;
    return Checked{first->front(), residual_of(*first, *again)};
}

// Rejects NaN as well as both infinities.
bool all_finite(const Series& xs) { return std::ranges::all_of(xs, [](double x) { return std::isfinite(x); }); }

// Divides by the size, so callers must rule out an empty series first; each caller requires at
// least two or three values.
double mean_of(const Series& xs) { return exact_sum(xs) / static_cast<double>(xs.size()); }

// Sample covariance with the n - 1 divisor: for x = y = {1, 2, 3} about mean 2, the products 1, 0,
// 1 sum to 2, and 2 / 2 = 1.
double covariance_about(const Series& x, const Series& y, double mx, double my) {
    Series products(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) products[i] = (x[i] - mx) * (y[i] - my);
    return exact_sum(products) / static_cast<double>(x.size() - 1);
}

// Answers {slope, intercept, r squared, slope standard error, n}. Worked example: x = 1..5 gives a
// mean of 3 and a variance of 2.5; y sums to 30.1, so its mean is 6.02; the covariance is 19.9 / 4
// = 4.975; the slope is 4.975 / 2.5 = 1.99 and the intercept is 6.02 - 1.99 * 3 = 0.05.
std::optional<Series> ols(const Series& x, const Series& y) {
    if (x.size() < 3 || !all_finite(x) || y.size() < 3 || !all_finite(y) || x.size() != y.size()) return std::nullopt;
    const double mean_x = mean_of(x);
    const double mean_y = mean_of(y);
    const double var_x = covariance_about(x, x, mean_x, mean_x);
    const double var_y = covariance_about(y, y, mean_y, mean_y);
    const double cov_xy = covariance_about(x, y, mean_x, mean_y);
    // Constant data gives zero variance and is refused; written with `!` so that a NaN variance is
    // refused too.
    if (!(0 < var_x) || !(0 < var_y)) return std::nullopt;
    const double b = cov_xy / var_x;
    const double a = mean_y - b * mean_x;
    Series squares(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        // The grouping (y - a) - b * x fixes the rounding of each residual; regrouping it can
        // change the last bits of SSR.
        const double e = (y[i] - a) - b * x[i];
        squares[i] = e * e;
    }
    const double SSR = exact_sum(squares);
    const double n = static_cast<double>(x.size());
    // var_y * (n - 1) is the total sum of squares and var_x * (n - 1) the spread of x; n = 3
    // leaves n - 2 = 1, the smallest divisor the size check allows.
    return Series{b, a, 1 - SSR / (var_y * (n - 1)), std::sqrt((SSR / (n - 2)) / (var_x * (n - 1))), n};
}

// Answers {r, sample covariance, r squared}. For x = 1..5 and y = 2, 4, 5, 4, 5: s_xx = 2.5, s_yy
// = 1.5, s_xy = 1.5, so r = 1.5 / sqrt(3.75), about 0.7746, and r squared = 0.6.
std::optional<Series> correlation(const Series& x, const Series& y) {
    if (x.size() < 3 || !all_finite(x) || y.size() < 3 || !all_finite(y) || x.size() != y.size()) return std::nullopt;
    const double mean_x = mean_of(x);
    const double mean_y = mean_of(y);
    const double s_xx = covariance_about(x, x, mean_x, mean_x);
    const double s_yy = covariance_about(y, y, mean_y, mean_y);
    // Refuses constant data before the cross term is computed; the negated form also refuses NaN.
    if (!(0 < s_xx && 0 < s_yy)) return std::nullopt;
    const double s_xy = covariance_about(x, y, mean_x, mean_y);
    const double r = s_xy / std::sqrt(s_xx * s_yy);
    return Series{r, s_xy, r * r};
}

// The sum of squared successive differences over the sum of squares. For e = 0.5, -0.3, 0.2, -0.4,
// 0.1 the squares sum to 0.55 and the differences -0.8, 0.5, -0.6, 0.5 square to 1.5, giving about
// 2.727.
std::optional<Series> durbin_watson(const Series& e) {
    if (e.size() < 2 || !all_finite(e)) return std::nullopt;
    Series terms(e.size());
    for (std::size_t t = 0; t < e.size(); ++t) terms[t] = e[t] * e[t];
    const double D = exact_sum(terms);
    // All-zero residuals give D = 0 and are refused rather than divided by.
    if (!(0 < D)) return std::nullopt;
    // Reuses the buffer, shrunk to the n - 1 successive differences.
    terms.resize(e.size() - 1);
    for (std::size_t t = 1; t < e.size(); ++t) terms[t - 1] = (e[t] - e[t - 1]) * (e[t] - e[t - 1]);
    return Series{exact_sum(terms) / D};
}

// Fits `ols` on the logs and keeps only slope, intercept and r squared. Prices 1, 2, 4, 8 with
// quantities 100, 50, 25, 12.5 halve quantity at each doubling of price, so the slope is about -1.
std::optional<Series> log_log_elasticity(const Series& p, const Series& q) {
    if (p.size() < 3 || !all_finite(p) || q.size() < 3 || !all_finite(q) || p.size() != q.size()) return std::nullopt;
    bool positive = true;
    // Every value of both series is checked; a zero or a negative value is refused, because its
    // log would be infinite or NaN.
    for (const Series* list : {&p, &q}) {
        for (const double v : *list) positive = 0 < v && positive;
    }
    if (!positive) return std::nullopt;
    Series lp(p.size());
    Series lq(q.size());
    std::ranges::transform(p, lp.begin(), [](double v) { return std::log(v); });
    std::ranges::transform(q, lq.begin(), [](double v) { return std::log(v); });
    const std::optional<Series> fit = ols(lp, lq);
    if (!fit) return std::nullopt;
    return Series{(*fit)[0], (*fit)[1], (*fit)[2]};
}

// Modified Gram-Schmidt on [1, X] by columns, back substitution, R^2 from the design columns.
std::optional<Series> multiple_regression(const std::vector<Series>& X, const Series& y) {
    if (y.size() < 3 || !all_finite(y) || X.size() != y.size()) return std::nullopt;
    const std::size_t n = y.size();
    const std::size_t k = X[0].size();
    if (!(k + 1 < n)) return std::nullopt;
    // The columns of the design, first a column of ones for the intercept, then one column per
    // regressor.
    std::vector<Series> A(1, Series(n, 1.0));
    for (std::size_t j = 0; j < k; ++j) {
        Series column(n);
        for (std::size_t i = 0; i < n; ++i) column[i] = X[i][j];
        if (!all_finite(column)) return std::nullopt;
        A.push_back(std::move(column));
    }
    const std::size_t p = k + 1;
    std::vector<Series> Q;
    // The p by p upper triangle, kept row-major with entry (i, j) at i * p + j.
    std::vector<double> R(p * p, 0.0);
    Series terms(n);
    // Reuses `terms`, so both arguments must have length n; each dot product is an exactly rounded
    // sum.
    const auto inner = [&](const Series& a, const Series& b) {
        for (std::size_t t = 0; t < n; ++t) terms[t] = a[t] * b[t];
        return exact_sum(terms);
    };
    // Each earlier direction is removed from the running `v`, not from the original column, one
    // after another; that is the modified form of Gram-Schmidt.
    for (std::size_t j = 0; j < p; ++j) {
        Series v = A[j];
        for (std::size_t i = 0; i < Q.size(); ++i) {
            const double r = inner(Q[i], v);
            R[i * p + j] = r;
            for (std::size_t t = 0; t < n; ++t) v[t] = v[t] - r * Q[i][t];
        }
        const double r_jj = std::sqrt(inner(v, v));
        R[j * p + j] = r_jj;
        const double norm_a = std::sqrt(inner(A[j], A[j]));
        // A column that is nearly a combination of the earlier ones leaves a remainder no larger
        // than 1e-10 times its norm (a norm below 1 counts as 1), and the fit is refused; the
        // negated test also refuses NaN.
        if (!(1e-10 * (norm_a > 1.0 ? norm_a : 1.0) < r_jj)) return std::nullopt;
        for (double& item : v) item = item / r_jj;
        Q.push_back(std::move(v));
    }
    // Solves R beta = Q transposed y by back substitution.
    Series Qty(p);
    for (std::size_t i = 0; i < p; ++i) Qty[i] = inner(Q[i], y);
    Series beta(p, 0.0);
    Series products;
    // Counts i from p - 1 down to 0; testing `i-- > 0` keeps the unsigned index from wrapping.
    for (std::size_t i = p; i-- > 0;) {
        products.clear();
        for (std::size_t t = i + 1; t < p; ++t) products.push_back(R[i * p + t] * beta[t]);
        beta[i] = (Qty[i] - exact_sum(products)) / R[i * p + i];
    }
    // A constant y gives SST = 0, which is refused.
    const double ybar = mean_of(y);
    for (std::size_t t = 0; t < n; ++t) terms[t] = (y[t] - ybar) * (y[t] - ybar);
    const double SST = exact_sum(terms);
    if (!(0 < SST)) return std::nullopt;
    Series fitted(p);
    Series squares(n);
    // Each fitted value is the exact sum of beta times the design column, recomputed from `A`
    // rather than from Q.
    for (std::size_t t = 0; t < n; ++t) {
        for (std::size_t c = 0; c < p; ++c) fitted[c] = beta[c] * A[c][t];
        const double e = y[t] - exact_sum(fitted);
        squares[t] = e * e;
    }
    const double r_squared = 1 - exact_sum(squares) / SST;
    // For the worked data y = 1.25 * (1 + x1 + x2) exactly, so all three coefficients are about
    // 1.25 and r squared is at or near 1; with n = 5 and k = 2 the factor (n - 1) / (n - k - 1) is
    // 4 / 2 = 2.
    const double adj = 1 - ((1 - r_squared) * static_cast<double>(n - 1)) / static_cast<double>(n - k - 1);
    Series out{r_squared, adj};
    out.insert(out.end(), beta.begin(), beta.end());
    return out;
}

// ---- life tables on plain doubles ------------------------------------------------------------

bool valid_table(const Series& q, bool must_close) {
    // Every rate must lie in [0, 1]; `must_close` also requires the last rate to be exactly 1, so
    // that no one survives past the table.
    if (q.empty() || !all_finite(q)) return false;
    bool inside = true;
    for (const double rate : q) inside = (0 <= rate && rate <= 1) && inside;
    return inside && (!must_close || q.back() == 1);
}

// Rates outside (-1, 1) are refused; i = 0.05 gives v of about 0.952381.
std::optional<double> discount_factor(double i) {
    if (!std::isfinite(i) || !(-1.0 < i && i < 1.0)) return std::nullopt;
    return 1 / (1 + i);
}

// Holds q.size() + 1 entries, with p[k] the chance of surviving k years. The table 0.1, 0.3, 0.6,
// 1 gives 1, 0.9, 0.63, 0.252, 0.
Series survival(const Series& q) {
    Series p{1.0};
    p.reserve(q.size() + 1);
    for (const double rate : q) p.push_back(p.back() * (1 - rate));
    return p;
}

// Pays at the end of the year of death, so year k is discounted by v^(k+1); `years` must not
// exceed q.size(). For the closed table at 5% the terms are 0.095238, 0.244898, 0.326531 and
// 0.207321, which sum to about 0.873988.
double term_apv(const Series& q, double v, std::size_t years) {
    const Series p = survival(q);
    Series terms(years);
    for (std::size_t k = 0; k < years; ++k) terms[k] = (std::pow(v, static_cast<double>(k + 1)) * p[k]) * q[k];
    return exact_sum(terms);
}

// Pays at the start of each year lived, so year k is discounted by v^k. For the closed table at 5%
// the terms are 1, 0.857143, 0.571428 and 0.217687, which sum to about 2.646258.
double annuity_apv(const Series& q, double v, std::size_t years) {
    const Series p = survival(q);
    Series terms(years);
    for (std::size_t k = 0; k < years; ++k) terms[k] = std::pow(v, static_cast<double>(k)) * p[k];
    return exact_sum(terms);
}

// Runs over the whole table, so the table must be closed; the benefit must be finite and positive.
std::optional<Series> whole_life(const Series& q, double i, double B) {
    if (!valid_table(q, true)) return std::nullopt;
    const std::optional<double> v = discount_factor(i);
    if (!v || !std::isfinite(B) || !(0 < B)) return std::nullopt;
    return Series{B * term_apv(q, *v, q.size())};
}

std::optional<Series> net_premium(const Series& q, double i, double B) {
    if (!valid_table(q, true)) return std::nullopt;
    const std::optional<double> v = discount_factor(i);
    if (!v || !std::isfinite(B) || !(0 < B)) return std::nullopt;
    const double A = term_apv(q, *v, q.size());
    const double a = annuity_apv(q, *v, q.size());
    // Answers {premium, benefit value, annuity value}; for the closed table at 5% that is about
    // 873.99 / 2.646258, or 330.27 per 1000.
    return Series{(B * A) / a, B * A, a};
}

// The term may be any count from 1 to the table's length, and the table need not close.
// `survival(q)[n]` stays in range because survival has one more entry than q.
std::optional<Series> endowment(const Series& q, double i, std::int64_t term, double B) {
    if (!valid_table(q, false)) return std::nullopt;
    const std::optional<double> v = discount_factor(i);
    if (!v || !std::isfinite(B) || !(0 < B) || term < 1 || term > static_cast<std::int64_t>(q.size())) return std::nullopt;
    const auto n = static_cast<std::size_t>(term);
    const double A1 = term_apv(q, *v, n);
    // A pure endowment v^n times p_n. For 0.01, 0.02, 0.03 at 4% over 3 years: about 0.888996 *
    // 0.941094 = 0.836629, plus a term value of about 0.053796, gives about 890.43 per 1000.
    const double E = std::pow(*v, static_cast<double>(n)) * survival(q)[n];
    return Series{B * (A1 + E), B * A1, B * E};
}

// ---- inputs ----------------------------------------------------------------------------------

CoercedInputs inputs_of(std::initializer_list<std::pair<const char*, CoercedValue>> entries) {
    // Puts the pairs into the map in list order.
    CoercedInputs inputs;
    for (const auto& [symbol, value] : entries) inputs.emplace(symbol, value);
    return inputs;
}

// A series that rises slowly and oscillates at its own frequency.
Series wavy(std::size_t count, double frequency, double level) {
    Series xs(count);
    for (std::size_t i = 0; i < count; ++i) {
        // At i = 0 this is `level`; the different frequencies keep two series from being
        // proportional, so variances stay positive and regression columns stay independent.
        xs[i] = level + std::sin(static_cast<double>(i) * frequency) + 0.001 * static_cast<double>(i);
    }
    return xs;
}

// A 110-rate table whose rates rise with age to 1 at its end.
Series mortality_table() {
    Series q(110);
    // The rate at k = 0 is 0.0005; from k = 102 on, 0.0005 * e^(0.075 k) passes 1 and is capped.
    // Setting the last rate to 1 keeps the table closed.
    for (std::size_t k = 0; k < q.size(); ++k) q[k] = std::min(1.0, 0.0005 * std::exp(0.075 * static_cast<double>(k)));
    q.back() = 1.0;
    return q;
}

// Transposes columns into rows; every column needs the length of the first.
std::vector<Series> rows_of(const std::vector<Series>& columns) {
    std::vector<Series> rows(columns[0].size(), Series(columns.size()));
    for (std::size_t j = 0; j < columns.size(); ++j) {
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i][j] = columns[j][i];
    }
    return rows;
}

// Shared by the coerced inputs and the plain lambdas, so both sides see the same numbers.
const Series worked_x = {1, 2, 3, 4, 5};
const Series worked_y = {2.1, 3.9, 6.2, 7.8, 10.1};
const std::vector<Series> worked_X = {{1, 2}, {2, 1}, {3, 4}, {4, 3}, {5, 6}};
const Series worked_X_y = {5, 5, 10, 10, 15};
// The closed table ends at 1 for the whole-life procedures; the open table serves the term-limited
// ones.
const Series closed_table = {0.1, 0.3, 0.6, 1};
const Series open_table = {0.01, 0.02, 0.03};

// ---- timing ----------------------------------------------------------------------------------

// The plain version reads its inputs afresh each time, as the dispatcher does.
template <class Solve>
std::function<std::optional<Checked>()> plain_of(Solve solve) {
    // Captures `solve` by value; each call reruns both solves, so a timed plain call does the same
    // double work as the check.
    return [solve] { return solved_twice(solve); };
}

// ---- the worked examples through the dispatcher ----------------------------------------------

void BM_Dispatch_OlsSimple(benchmark::State& state) {
    // The trailing count is the divisor behind "ns_each"; each worked example counts as a single
    // unit.
    time_against_plain(state, "ols_simple", inputs_of({{"x", CoercedValue::vector(worked_x)}, {"y", CoercedValue::vector(worked_y)}}),
                       "slope", plain_of([] { return ols(worked_x, worked_y); }), 1);
}
BENCHMARK(BM_Dispatch_OlsSimple)->Unit(benchmark::kMicrosecond);

void BM_Dispatch_MultipleRegression(benchmark::State& state) {
    time_against_plain(state, "multiple_regression",
                       inputs_of({{"X", CoercedValue::matrix(worked_X)}, {"y", CoercedValue::vector(worked_X_y)}}), "r_squared",
                       plain_of([] { return multiple_regression(worked_X, worked_X_y); }), 1);
}
BENCHMARK(BM_Dispatch_MultipleRegression)->Unit(benchmark::kMicrosecond);

void BM_Dispatch_Correlation(benchmark::State& state) {
    // With these data r is about 0.7746, as traced at `correlation`.
    const Series x = {1, 2, 3, 4, 5};
    const Series y = {2, 4, 5, 4, 5};
    time_against_plain(state, "correlation", inputs_of({{"x", CoercedValue::vector(x)}, {"y", CoercedValue::vector(y)}}),
                       "correlation", plain_of([x, y] { return correlation(x, y); }), 1);
}
BENCHMARK(BM_Dispatch_Correlation)->Unit(benchmark::kMicrosecond);

void BM_Dispatch_DurbinWatson(benchmark::State& state) {
    // The Durbin-Watson value here is about 2.727.
    const Series e = {0.5, -0.3, 0.2, -0.4, 0.1};
    time_against_plain(state, "durbin_watson", inputs_of({{"residuals", CoercedValue::vector(e)}}), "durbin_watson",
                       plain_of([e] { return durbin_watson(e); }), 1);
}
BENCHMARK(BM_Dispatch_DurbinWatson)->Unit(benchmark::kMicrosecond);

void BM_Dispatch_LogLogElasticity(benchmark::State& state) {
    // Quantity halves each time price doubles, so the elasticity is about -1.
    const Series p = {1, 2, 4, 8};
    const Series q = {100, 50, 25, 12.5};
    time_against_plain(state, "log_log_elasticity",
                       inputs_of({{"prices", CoercedValue::vector(p)}, {"quantities", CoercedValue::vector(q)}}), "elasticity",
                       plain_of([p, q] { return log_log_elasticity(p, q); }), 1);
}
BENCHMARK(BM_Dispatch_LogLogElasticity)->Unit(benchmark::kMicrosecond);

void BM_Dispatch_WholeLifeInsurance(benchmark::State& state) {
    // About 873.99, from the term-value trace above times 1000.
    time_against_plain(state, "whole_life_insurance",
                       inputs_of({{"mortality_rates", CoercedValue::vector(closed_table)},
                                  {"interest_rate", CoercedValue::number(0.05)},
                                  {"benefit", CoercedValue::number(1000)}}),
                       "apv", plain_of([] { return whole_life(closed_table, 0.05, 1000); }), 1);
}
BENCHMARK(BM_Dispatch_WholeLifeInsurance)->Unit(benchmark::kMicrosecond);

void BM_Dispatch_EndowmentInsurance(benchmark::State& state) {
    // About 890.43, as traced at the pure-endowment step.
    time_against_plain(state, "endowment_insurance",
                       inputs_of({{"mortality_rates", CoercedValue::vector(open_table)},
                                  {"interest_rate", CoercedValue::number(0.04)},
                                  {"term", CoercedValue::integer(3)},
                                  {"benefit", CoercedValue::number(1000)}}),
                       "apv", plain_of([] { return endowment(open_table, 0.04, 3, 1000); }), 1);
}
BENCHMARK(BM_Dispatch_EndowmentInsurance)->Unit(benchmark::kMicrosecond);

void BM_Dispatch_NetPremiumWholeLife(benchmark::State& state) {
    // About 330.27, the benefit value 873.99 over the annuity value 2.646258.
    time_against_plain(state, "net_premium_whole_life",
                       inputs_of({{"mortality_rates", CoercedValue::vector(closed_table)},
                                  {"interest_rate", CoercedValue::number(0.05)},
                                  {"benefit", CoercedValue::number(1000)}}),
                       "premium", plain_of([] { return net_premium(closed_table, 0.05, 1000); }), 1);
}
BENCHMARK(BM_Dispatch_NetPremiumWholeLife)->Unit(benchmark::kMicrosecond);

// The other five worked examples, timed alone: each is the same few life-table steps.
void time_dispatch(benchmark::State& state, std::string_view key, const CoercedInputs& inputs) {
    // Only checks that outputs come back, with nothing to compare against; the single call before
    // the loop keeps a refusal from being timed.
    if (valmora::dispatch_native(key, inputs).kind() != ProcedureOutcome::Kind::outputs) {
        state.SkipWithError((std::string(key) + " is not answered").c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(valmora::dispatch_native(key, inputs));
}

void BM_Dispatch_LifeTableExamples(benchmark::State& state) {
    // Used only by `survival_probability`.
    const CoercedValue four_rates = CoercedValue::vector({0.01, 0.02, 0.03, 0.05});
    const CoercedValue closed = CoercedValue::vector(closed_table);
    const CoercedValue open = CoercedValue::vector(open_table);
    const struct {
        const char* key;
        CoercedInputs inputs;
    } examples[] = {
        {"survival_probability", inputs_of({{"mortality_rates", four_rates}, {"years", CoercedValue::integer(3)}})},
        {"term_insurance", inputs_of({{"mortality_rates", open}, {"interest_rate", CoercedValue::number(0.04)},
                                      {"term", CoercedValue::integer(3)}, {"benefit", CoercedValue::number(100000)}})},
        {"temporary_annuity_due", inputs_of({{"mortality_rates", open}, {"interest_rate", CoercedValue::number(0.04)},
                                             {"term", CoercedValue::integer(3)}, {"payment", CoercedValue::number(1000)}})},
        {"life_expectancy", inputs_of({{"mortality_rates", closed}})},
        {"life_annuity_due", inputs_of({{"mortality_rates", closed}, {"interest_rate", CoercedValue::number(0.05)},
                                        {"payment", CoercedValue::number(1000)}})},
    };
    // `state.range(0)` indexes the table directly, so `DenseRange` must match its five entries; a
    // new example needs the range widened.
    const auto& example = examples[state.range(0)];
    state.SetLabel(example.key);
    time_dispatch(state, example.key, example.inputs);
}
BENCHMARK(BM_Dispatch_LifeTableExamples)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// ---- per element -------------------------------------------------------------------------------

constexpr std::size_t long_series = 10000;

// The count passed is the number of observations, so "ns_each" is the time per observation.
void BM_Dispatch_OlsSimpleLong(benchmark::State& state) {
    const Series x = wavy(long_series, 0.37, 0.0);
    const Series y = wavy(long_series, 0.11, 0.0);
    time_against_plain(state, "ols_simple", inputs_of({{"x", CoercedValue::vector(x)}, {"y", CoercedValue::vector(y)}}), "slope",
                       plain_of([x, y] { return ols(x, y); }), long_series);
}
BENCHMARK(BM_Dispatch_OlsSimpleLong)->Unit(benchmark::kMillisecond);

void BM_Dispatch_CorrelationLong(benchmark::State& state) {
    const Series x = wavy(long_series, 0.37, 0.0);
    const Series y = wavy(long_series, 0.11, 0.0);
    time_against_plain(state, "correlation", inputs_of({{"x", CoercedValue::vector(x)}, {"y", CoercedValue::vector(y)}}),
                       "correlation", plain_of([x, y] { return correlation(x, y); }), long_series);
}
BENCHMARK(BM_Dispatch_CorrelationLong)->Unit(benchmark::kMillisecond);

void BM_Dispatch_DurbinWatsonLong(benchmark::State& state) {
    const Series e = wavy(long_series, 0.37, 0.0);
    time_against_plain(state, "durbin_watson", inputs_of({{"residuals", CoercedValue::vector(e)}}), "durbin_watson",
                       plain_of([e] { return durbin_watson(e); }), long_series);
}
BENCHMARK(BM_Dispatch_DurbinWatsonLong)->Unit(benchmark::kMillisecond);

// The plain side passes 1.0 for the benefit that these inputs leave out, so the two agree only if
// the dispatcher answers as a unit benefit would.
void BM_Dispatch_WholeLifeInsurance110(benchmark::State& state) {
    const Series q = mortality_table();
    time_against_plain(state, "whole_life_insurance",
                       inputs_of({{"mortality_rates", CoercedValue::vector(q)}, {"interest_rate", CoercedValue::number(0.04)}}),
                       "apv", plain_of([q] { return whole_life(q, 0.04, 1.0); }), q.size());
}
BENCHMARK(BM_Dispatch_WholeLifeInsurance110)->Unit(benchmark::kMicrosecond);

// A term of 110 spans the whole table. Its last rate is 1, so p_110 = 0 and the pure endowment is
// 0, which leaves the term value alone.
void BM_Dispatch_EndowmentInsurance110(benchmark::State& state) {
    const Series q = mortality_table();
    time_against_plain(state, "endowment_insurance",
                       inputs_of({{"mortality_rates", CoercedValue::vector(q)},
                                  {"interest_rate", CoercedValue::number(0.04)},
                                  {"term", CoercedValue::integer(110)}}),
                       "apv", plain_of([q] { return endowment(q, 0.04, 110, 1.0); }), q.size());
}
BENCHMARK(BM_Dispatch_EndowmentInsurance110)->Unit(benchmark::kMicrosecond);

void BM_Dispatch_MultipleRegression1000x5(benchmark::State& state) {
    // Five columns of 1000 values, turned into 1000 rows of five regressors.
    const std::vector<Series> X = rows_of({wavy(1000, 0.37, 0.0), wavy(1000, 0.23, 0.0), wavy(1000, 0.59, 0.0),
                                           wavy(1000, 0.71, 0.0), wavy(1000, 1.3, 0.0)});
    const Series y = wavy(1000, 0.11, 0.0);
    time_against_plain(state, "multiple_regression", inputs_of({{"X", CoercedValue::matrix(X)}, {"y", CoercedValue::vector(y)}}),
                       "r_squared", plain_of([X, y] { return multiple_regression(X, y); }), 1);
}
BENCHMARK(BM_Dispatch_MultipleRegression1000x5)->Unit(benchmark::kMillisecond);

// ---- the worked examples through `solve`, from their texts --------------------------------------

void BM_SolveWorkedExample(benchmark::State& state) {
    // Thirteen examples, each given as the texts a user would enter, so `solve` also parses and
    // coerces them.
    const struct {
        const char* key;
        std::vector<InputEntry> inputs;
    } examples[] = {
        {"ols_simple", {{"x", InputValue::text("1, 2, 3, 4, 5")}, {"y", InputValue::text("2.1, 3.9, 6.2, 7.8, 10.1")}}},
        {"multiple_regression",
         {{"X", InputValue::text("[[1, 2], [2, 1], [3, 4], [4, 3], [5, 6]]")}, {"y", InputValue::text("5, 5, 10, 10, 15")}}},
        {"survival_probability", {{"mortality_rates", InputValue::text("0.01, 0.02, 0.03, 0.05")}, {"years", InputValue::text("3")}}},
        {"whole_life_insurance",
         {{"mortality_rates", InputValue::text("0.1, 0.3, 0.6, 1")}, {"interest_rate", InputValue::text("0.05")},
          {"benefit", InputValue::text("1000")}}},
        {"term_insurance",
         {{"mortality_rates", InputValue::text("0.01, 0.02, 0.03")}, {"interest_rate", InputValue::text("0.04")},
          {"term", InputValue::text("3")}, {"benefit", InputValue::text("100000")}}},
        {"temporary_annuity_due",
         {{"mortality_rates", InputValue::text("0.01, 0.02, 0.03")}, {"interest_rate", InputValue::text("0.04")},
          {"term", InputValue::text("3")}, {"payment", InputValue::text("1000")}}},
        {"net_premium_whole_life",
         {{"mortality_rates", InputValue::text("0.1, 0.3, 0.6, 1")}, {"interest_rate", InputValue::text("0.05")},
          {"benefit", InputValue::text("1000")}}},
        {"life_expectancy", {{"mortality_rates", InputValue::text("0.1, 0.3, 0.6, 1")}}},
        {"life_annuity_due",
         {{"mortality_rates", InputValue::text("0.1, 0.3, 0.6, 1")}, {"interest_rate", InputValue::text("0.05")},
          {"payment", InputValue::text("1000")}}},
        {"endowment_insurance",
         {{"mortality_rates", InputValue::text("0.01, 0.02, 0.03")}, {"interest_rate", InputValue::text("0.04")},
          {"term", InputValue::text("3")}, {"benefit", InputValue::text("1000")}}},
        {"correlation", {{"x", InputValue::text("1, 2, 3, 4, 5")}, {"y", InputValue::text("2, 4, 5, 4, 5")}}},
        {"durbin_watson", {{"residuals", InputValue::text("0.5, -0.3, 0.2, -0.4, 0.1")}}},
        {"log_log_elasticity", {{"prices", InputValue::text("1, 2, 4, 8")}, {"quantities", InputValue::text("100, 50, 25, 12.5")}}},
    };
    const auto& example = examples[state.range(0)];
    state.SetLabel(example.key);
    // Fetched once, outside the timed loop.
    const qor::pack::ModelPack& pack = valmora::pack_model();
    // Anything but "SOLVED" on the first call skips the example rather than timing a failure.
    if (qor::engine::solve(pack, example.key, example.inputs, std::nullopt).outcome != "SOLVED") {
        state.SkipWithError((std::string(example.key) + " is not solved").c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(qor::engine::solve(pack, example.key, example.inputs, std::nullopt));
}
// 0 through 12 covers all thirteen examples; the range must grow with the table.
BENCHMARK(BM_SolveWorkedExample)->DenseRange(0, 12)->Unit(benchmark::kMicrosecond);

}  // namespace
