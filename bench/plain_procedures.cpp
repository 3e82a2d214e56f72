#include "plain_procedures.h"

#include <cmath>
#include <limits>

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

}  // namespace

std::optional<Checked> loan_payment(double principal, double annual_rate, double years, std::int64_t payments_per_year) {
    const std::optional<LoanOutputs> first = solve_loan(principal, annual_rate, years, payments_per_year);
    if (!first) return std::nullopt;
    forget(principal, annual_rate, years, payments_per_year);
    const std::optional<LoanOutputs> second = solve_loan(principal, annual_rate, years, payments_per_year);
    Residual residual;
    if (second) {
        residual.compare(first->payment, second->payment);
        residual.compare(static_cast<double>(first->count), static_cast<double>(second->count));
        residual.compare(first->total_paid, second->total_paid);
        residual.compare(first->total_interest, second->total_interest);
    }
    return Checked{first->payment, second ? residual.value() : std::numeric_limits<double>::quiet_NaN()};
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
    const std::optional<MirrOutputs> first = solve_mirr(flows, finance_rate, reinvest_rate);
    if (!first) return std::nullopt;
    forget(flows, finance_rate, reinvest_rate);
    const std::optional<MirrOutputs> second = solve_mirr(flows, finance_rate, reinvest_rate);
    Residual residual;
    if (second) {
        residual.compare(first->mirr, second->mirr);
        residual.compare(first->terminal_value, second->terminal_value);
        residual.compare(first->pv_outflows, second->pv_outflows);
    }
    return Checked{first->mirr, second ? residual.value() : std::numeric_limits<double>::quiet_NaN()};
}

}  // namespace plain_double
