#include "plain_procedures.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace plain_double {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// sum() of floats as the runtime adds them: Neumaier's compensated sum, its correction
// added once at the end when it is finite and not zero.
class CompensatedSum {
public:
    void add(double x) {
        const double total = sum_ + x;
        compensation_ += std::fabs(sum_) >= std::fabs(x) ? (sum_ - total) + x : (x - total) + sum_;
        sum_ = total;
    }
    double value() const { return compensation_ != 0.0 && std::isfinite(compensation_) ? sum_ + compensation_ : sum_; }

private:
    double sum_ = 0.0;
    double compensation_ = 0.0;
};

// The worst relative difference between the outputs of two solves, taken output by output
// as the generic re-check takes them: a first value that is not finite or a second that is
// NaN fails the whole check.
class Residual {
public:
    void compare(double first, double second) {
        if (failed_) return;
        if (!std::isfinite(first) || std::isnan(second)) {
            failed_ = true;
            return;
        }
        const double term = difference_term(first, second);
        if (worst_ < term) worst_ = term;  // max() keeps the earlier value on a tie
    }
    double value() const { return failed_ ? infinity : worst_; }

private:
    static double difference_term(double a, double b) {
        const double d = std::fabs(a - b);
        if (d <= 1e-15) return 0.0;
        const double size_a = std::fabs(a);
        const double size_b = std::fabs(b);
        return d / (size_a < size_b ? size_b : size_a);
    }

    double worst_ = 0.0;
    bool failed_ = false;
};

bool is_rate(double x, double lo, double hi) { return std::isfinite(x) && lo < x && x < hi; }

// At least two flows, all finite.
bool are_flows(std::span<const double> flows) {
    if (flows.size() < 2) return false;
    for (const double cf : flows) {
        if (!std::isfinite(cf)) return false;
    }
    return true;
}

// ---- loan payment ------------------------------------------------------------------------

struct LoanOutputs {
    double payment;
    std::int64_t count;
    double total_paid;
    double total_interest;

    std::array<double, 4> values() const { return {payment, static_cast<double>(count), total_paid, total_interest}; }
};

std::optional<LoanOutputs> solve_loan(double principal, double annual_rate, double years, std::int64_t per_year) {
    if (!(std::isfinite(principal) && 0 < principal)) return std::nullopt;
    if (!is_rate(annual_rate, -1e-300, 1.0)) return std::nullopt;
    // An integer input is always finite and whole; only its bounds can refuse it.
    if (!(1 <= per_year && per_year <= 365)) return std::nullopt;
    if (!(std::isfinite(years) && 0 < years)) return std::nullopt;
    if (!(years <= 1000)) return std::nullopt;
    const double total = years * static_cast<double>(per_year);
    const double nearest = std::nearbyint(total);
    const double distance = std::fabs(total - nearest);
    const double size = std::fabs(total);
    const double tolerance = 1e-9 * (1.0 < size ? size : 1.0);
    if (!(distance <= tolerance && 1 <= nearest)) return std::nullopt;
    const auto count = static_cast<std::int64_t>(nearest);
    const double n = static_cast<double>(count);

    const double i = annual_rate / static_cast<double>(per_year);
    const double payment = i == 0 ? principal / n : (principal * i) / (1 - std::pow(1 + i, -n));
    const double total_paid = payment * n;
    return LoanOutputs{payment, count, total_paid, total_paid - principal};
}

// ---- net present value -------------------------------------------------------------------

// Horner's rule in v = 1 / (1 + rate), from the last flow to the first.
double npv_value(double rate, std::span<const double> flows) {
    const double v = 1.0 / (1.0 + rate);
    double total = 0.0;
    for (auto cf = flows.rbegin(); cf != flows.rend(); ++cf) total = total * v + *cf;
    return total;
}

// sum |CFt| (1 + rate)^-t, or 1.0 when that is zero.
double npv_scale(double rate, std::span<const double> flows) {
    CompensatedSum sum;
    for (std::size_t t = 0; t < flows.size(); ++t) sum.add(std::fabs(flows[t]) * std::pow(1.0 + rate, -static_cast<double>(t)));
    const double scale = sum.value();
    return scale != 0.0 ? scale : 1.0;  // a NaN is kept
}

// The direct sum of CFt (1 + rate)^-t measured against the discounted size of the flows.
double npv_residual(double npv, double rate, std::span<const double> flows) {
    if (!std::isfinite(npv)) return infinity;
    CompensatedSum direct;
    for (std::size_t t = 0; t < flows.size(); ++t) direct.add(flows[t] * std::pow(1 + rate, -static_cast<double>(t)));
    const double residual = std::fabs(npv - direct.value()) / npv_scale(rate, flows);
    return std::isnan(residual) ? infinity : residual;
}

// ---- internal rate of return -------------------------------------------------------------

// P(v) = CF0 + CF1 v + ... + CFn v^n, each power taken on its own.
double polynomial_at(std::span<const double> flows, double v) {
    CompensatedSum sum;
    for (std::size_t t = 0; t < flows.size(); ++t) sum.add(flows[t] * std::pow(v, static_cast<double>(t)));
    return sum.value();
}

double npv_derivative(std::span<const double> flows, double r) {
    CompensatedSum sum;
    for (std::size_t k = 0; k < flows.size(); ++k) {
        const std::int64_t minus_t = -static_cast<std::int64_t>(k);
        sum.add((static_cast<double>(minus_t) * flows[k]) * std::pow(1.0 + r, static_cast<double>(minus_t - 1)));
    }
    return sum.value();
}

// Exactly one sign change between neighbouring non-zero flows; the sign of the first.
std::optional<bool> single_sign_change(std::span<const double> flows) {
    std::optional<bool> first;
    std::optional<bool> previous;
    int changes = 0;
    for (const double cf : flows) {
        if (cf == 0) continue;
        const bool positive = 0 < cf;
        if (previous && *previous != positive) ++changes;
        previous = positive;
        if (!first) first = positive;
    }
    if (changes != 1) return std::nullopt;
    return first;
}

std::optional<double> irr_rate(std::span<const double> flows) {
    const std::optional<bool> pos = single_sign_change(flows);
    if (!pos) return std::nullopt;
    const auto keeps_first_sign = [&](double v) { return (0 < polynomial_at(flows, v)) == *pos; };
    double lo = 0.0;
    double hi = 1.0;
    while (keeps_first_sign(hi)) {
        lo = hi;
        hi *= 2;
        if (!(hi < std::pow(2.0, 60.0))) return std::nullopt;
    }
    for (int step = 0; step < 300; ++step) {
        const double mid = (lo + hi) / 2;
        if (mid == lo || mid == hi) break;
        (keeps_first_sign(mid) ? lo : hi) = mid;
    }
    double r = 1.0 / ((lo + hi) / 2) - 1.0;
    if (!(-1 < r)) return std::nullopt;
    for (int step = 0; step < 3; ++step) {
        const double fr = npv_value(r, flows);
        const double d = npv_derivative(flows, r);
        if (d == 0) break;
        const double correction = fr / d;
        if (!std::isfinite(correction)) break;
        const double next = r - correction;
        if (!(-1 < next)) break;
        if (!(std::fabs(npv_value(next, flows)) <= std::fabs(fr))) break;
        r = next;
    }
    return r;
}

// ---- modified internal rate of return ----------------------------------------------------

struct MirrOutputs {
    double mirr;
    double terminal_value;
    double pv_outflows;

    std::array<double, 3> values() const { return {mirr, terminal_value, pv_outflows}; }
};

std::optional<MirrOutputs> solve_mirr(std::span<const double> flows, double finance_rate, double reinvest_rate) {
    if (!are_flows(flows) || !is_rate(finance_rate, -1.0, 1.0) || !is_rate(reinvest_rate, -1.0, 1.0)) return std::nullopt;
    bool inflow = false;
    for (const double cf : flows) {
        if ((inflow = 0 < cf)) break;
    }
    bool outflow = false;
    if (inflow) {
        for (const double cf : flows) {
            if ((outflow = cf < 0)) break;
        }
    }
    if (!outflow) return std::nullopt;

    const auto n = static_cast<std::int64_t>(flows.size()) - 1;
    CompensatedSum compounded;
    CompensatedSum discounted;
    for (std::size_t k = 0; k < flows.size(); ++k) {
        if (0 < flows[k]) compounded.add(flows[k] * std::pow(1 + reinvest_rate, static_cast<double>(n - static_cast<std::int64_t>(k))));
    }
    for (std::size_t k = 0; k < flows.size(); ++k) {
        if (flows[k] < 0) discounted.add(flows[k] / std::pow(1 + finance_rate, static_cast<double>(k)));
    }
    const double terminal_value = compounded.value();
    const double pv_outflows = -discounted.value();
    const double mirr = std::pow(terminal_value / pv_outflows, 1.0 / static_cast<double>(n)) - 1;
    return MirrOutputs{mirr, terminal_value, pv_outflows};
}

// ---- exactly rounded sum -----------------------------------------------------------------

// fsum() of finite doubles: Shewchuk's partials, then the one rounding of their exact sum,
// with the correction that keeps a tie from being settled by the partials left over.
double exact_sum(std::span<const double> xs) {
    std::vector<double> partials;
    for (double x : xs) {
        std::size_t kept = 0;
        for (double y : partials) {
            if (std::fabs(x) < std::fabs(y)) std::swap(x, y);
            const double hi = x + y;
            const double lo = y - (hi - x);
            if (lo != 0.0) partials[kept++] = lo;
            x = hi;
        }
        partials.resize(kept);
        partials.push_back(x);
    }
    if (partials.empty()) return 0.0;
    std::size_t n = partials.size();
    double hi = partials[--n];
    double lo = 0.0;
    while (n > 0) {
        const double x = hi;
        const double y = partials[--n];
        hi = x + y;
        lo = y - (hi - x);
        if (lo != 0.0) break;
    }
    if (n > 0 && ((lo < 0.0 && partials[n - 1] < 0.0) || (lo > 0.0 && partials[n - 1] > 0.0))) {
        const double twice = lo * 2.0;
        const double x = hi + twice;
        if (x - hi == twice) hi = x;
    }
    return hi;
}

// At least `n` finite values.
bool are_finite(std::span<const double> xs, std::size_t n) {
    return xs.size() >= n && std::ranges::all_of(xs, [](double x) { return std::isfinite(x); });
}

// ---- maximum drawdown --------------------------------------------------------------------

struct DrawdownOutputs {
    double max_drawdown;

    std::array<double, 1> values() const { return {max_drawdown}; }
};

std::optional<DrawdownOutputs> solve_max_drawdown(std::span<const double> prices) {
    if (!are_finite(prices, 2)) return std::nullopt;
    bool positive = true;
    for (const double p : prices) positive = 0.0 < p && positive;
    if (!positive) return std::nullopt;
    double peak = prices.front();
    double worst = 0.0;
    for (const double p : prices) {
        if (peak < p) peak = p;
        const double drawdown = 1.0 - p / peak;
        if (worst < drawdown) worst = drawdown;
    }
    return DrawdownOutputs{worst};
}

// ---- historical value at risk ------------------------------------------------------------

struct VarOutputs {
    double var;
    double cvar;
    std::int64_t tail_observations;

    std::array<double, 3> values() const { return {var, cvar, static_cast<double>(tail_observations)}; }
};

// ceil(n (1 - c)) in exact arithmetic on the shortest decimal that reads as c, which lies
// strictly between 0.5 and 1 and so is written "0.ddd".
std::int64_t tail_size(std::size_t n, double c) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, c);
    const std::string_view digits = std::string_view(text, written.ptr).substr(2);
    __int128 scale = 1;
    __int128 level = 0;
    for (const char d : digits) {
        scale *= 10;
        level = level * 10 + (d - '0');
    }
    const __int128 product = static_cast<__int128>(n) * (scale - level);
    return static_cast<std::int64_t>((product + scale - 1) / scale);
}

std::optional<VarOutputs> solve_historical_var(std::span<const double> returns, double c, double value) {
    if (!are_finite(returns, 2)) return std::nullopt;
    bool inside = true;
    for (const double r : returns) inside = (-1.0 < r && r < 1.0) && inside;
    if (!inside || !(std::isfinite(c) && 0.5 < c && c < 1) || !(std::isfinite(value) && 0 < value)) return std::nullopt;
    const std::int64_t k = tail_size(returns.size(), c);
    // The k smallest put in place, their zeros the first ones given, as a stable sort leaves them.
    std::vector<double> tail(returns.begin(), returns.end());
    std::ranges::nth_element(tail, tail.begin() + (k - 1));
    tail.resize(static_cast<std::size_t>(k));
    double kth_smallest = tail.back();
    auto given = returns.begin();
    for (double& x : tail) {
        if (x != 0.0) continue;
        while (*given != 0.0) ++given;
        x = *given++;
        if (kth_smallest == 0.0) kth_smallest = x;
    }
    return VarOutputs{-kth_smallest * value, (-exact_sum(tail) / static_cast<double>(k)) * value, k};
}

// Solves, makes the compiler forget the inputs, solves again from them and compares the two
// results output by output, as the generic re-check does; the main output is listed first.
template <class Solve, class... Inputs>
std::optional<Checked> solved_twice(Solve solve, Inputs&... inputs) {
    const auto first = solve(inputs...);
    if (!first) return std::nullopt;
    forget(inputs...);
    const auto second = solve(inputs...);
    Residual residual;
    if (second) {
        const auto a = first->values();
        const auto b = second->values();
        for (std::size_t k = 0; k < a.size(); ++k) residual.compare(a[k], b[k]);
    }
    return Checked{first->values()[0], second ? residual.value() : std::numeric_limits<double>::quiet_NaN()};
}

}  // namespace

std::optional<Checked> loan_payment(double principal, double annual_rate, double years, std::int64_t payments_per_year) {
    return solved_twice([](auto&... in) { return solve_loan(in...); }, principal, annual_rate, years, payments_per_year);
}

std::optional<Checked> npv(double rate, std::span<const double> flows) {
    if (!is_rate(rate, -1.0, 1.0) || !are_flows(flows)) return std::nullopt;
    const double value = npv_value(rate, flows);
    forget(rate, flows);
    return Checked{value, npv_residual(value, rate, flows)};
}

std::optional<Checked> irr(std::span<const double> flows) {
    if (!are_flows(flows)) return std::nullopt;
    const std::optional<double> rate = irr_rate(flows);
    if (!rate) return std::nullopt;
    forget(flows);
    // The NPV at the rate found, against the discounted size of the flows.
    if (!std::isfinite(*rate) || *rate <= -1) return Checked{*rate, infinity};
    return Checked{*rate, std::fabs(npv_value(*rate, flows)) / npv_scale(*rate, flows)};
}

std::optional<Checked> mirr(std::span<const double> flows, double finance_rate, double reinvest_rate) {
    return solved_twice([](auto&... in) { return solve_mirr(in...); }, flows, finance_rate, reinvest_rate);
}

std::optional<Checked> max_drawdown(std::span<const double> prices) {
    return solved_twice([](auto&... in) { return solve_max_drawdown(in...); }, prices);
}

std::optional<Checked> historical_var(std::span<const double> returns, double confidence, double portfolio_value) {
    return solved_twice([](auto&... in) { return solve_historical_var(in...); }, returns, confidence, portfolio_value);
}

}  // namespace plain_double
