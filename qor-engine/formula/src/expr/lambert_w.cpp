#include "expr/lambert_w.h"

#include <cmath>
#include <limits>

namespace qor::expr {
namespace {

constexpr double e_high = 2.718281828459045;
constexpr double e_low = 1.4456468917292502e-16;  // e - e_high
constexpr double branch_point_slack = 0x1p-49;     // e x + 1 this far below zero still counts as -1/e
constexpr double step_tolerance = 0x1p-50;
constexpr int max_steps = 64;

// W around the branch point in u = ±sqrt(2 (e x + 1)): -1 + u - u²/3 + 11/72 u³ - 43/540 u⁴.
double branch_point_series(double u) {
    return -1.0 + u - u * u / 3.0 + 0.1527777777777778 * (u * u * u) - 0.07962962962962963 * (u * u * u * u);
}

// The asymptotic start L1 - L2 + L2/L1 with L1 = ln|x|, L2 = ln|L1|, valid far from the
// branch point on either branch.
double asymptotic_start(double log_abs_x) {
    const double l2 = std::log(std::fabs(log_abs_x));
    return log_abs_x - l2 + l2 / log_abs_x;
}

// Newton's iteration on w + ln|w| = ln|x|, which never forms e^w. It serves where e^w
// leaves the normal range: branch -1 close to zero, where e^w is subnormal and Halley's
// residual w e^w - x loses its bits (the result would be wrong from the fourth digit on),
// and the principal branch just below the largest double, where w e^w overflows.
std::expected<double, std::string> lambert_w_by_logarithms(double x) {
    const double target = std::log(std::fabs(x));
    double w = asymptotic_start(target);
    for (int i = 0; i < max_steps; ++i) {
        const double g = w + std::log(std::fabs(w)) - target;
        const double step = g / (1.0 + 1.0 / w);
        w -= step;
        if (std::fabs(step) <= (std::fabs(w) + 1.0) * step_tolerance) return w;
    }
    const double residual = w + std::log(std::fabs(w)) - target;
    if (std::isfinite(w) && std::fabs(residual) <= std::fmax(std::fabs(target), 1.0) * 1e-13) return w;
    return std::unexpected(std::string("LambertW did not converge"));
}

}  // namespace

std::expected<double, std::string> lambert_w(double x, LambertBranch branch) {
    const bool lower = branch == LambertBranch::lower;
    if (std::isnan(x)) return std::unexpected(std::string("LambertW of NaN"));
    // e x + 1 with e split in two, so that it keeps its digits next to the branch point.
    const double t = e_low * x + (e_high * x + 1.0);
    if (t < 0.0) {
        if (t >= -branch_point_slack) return -1.0;
        return std::unexpected(std::string("LambertW below -1/e has no real value"));
    }
    if (lower && x >= 0.0) {
        return std::unexpected(std::string("the lower branch of LambertW is real only for -1/e <= x < 0"));
    }
    if (x == 0.0) return 0.0;
    if (x == std::numeric_limits<double>::infinity()) return x;
    if (lower && x > -1e-300) return lambert_w_by_logarithms(x);

    const double p = std::sqrt(2.0 * t);
    const double u = lower ? -p : p;
    if (p < 0.001) return branch_point_series(u);

    double w;
    if (p < 0.5) {
        w = branch_point_series(u);
    } else if (lower) {
        w = asymptotic_start(std::log(-x));
    } else if (x < 3.0) {
        w = std::log(1.0 + x);
    } else {
        w = asymptotic_start(std::log(x));
    }

    for (int i = 0; i < max_steps; ++i) {
        const double f = std::exp(w);
        const double residual = w * f - x;
        const double d = f * (w + 1.0) - (w + 2.0) * residual / (2.0 * (w + 1.0));
        if (d == 0.0 || !std::isfinite(d)) break;
        const double step = residual / d;
        w -= step;
        if (std::fabs(step) <= (std::fabs(w) + 1.0) * step_tolerance) return w;
    }
    if (std::isfinite(w) && std::fabs(w * std::exp(w) - x) <= std::fmax(std::fabs(x), 1e-300) * 1e-13) return w;
    if (x > 0.0) return lambert_w_by_logarithms(x);
    return std::unexpected(std::string("LambertW did not converge"));
}

}  // namespace qor::expr
