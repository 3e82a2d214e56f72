#include "pymath/gamma.h"

#include <cmath>
#include <limits>

namespace qor::py {
namespace {

constexpr double pi = 3.141592653589793;
constexpr double ln_pi = 1.1447298858494002;

// The Lanczos approximation with g = 6.024680040776729583740234375 and 13 terms, written as
// a rational function: numerator coefficients scaled so that L(x) * exp(-(x + g - 1/2))
// times (x + g - 1/2)^(x - 1/2) is gamma(x), denominator the coefficients of
// x(x+1)...(x+11), lowest power first. Both constants below are exact doubles.
constexpr double lanczos_g = 6.024680040776729583740234375;
constexpr double lanczos_g_minus_half = 5.524680040776729583740234375;
constexpr int lanczos_terms = 13;
constexpr double lanczos_numerator[lanczos_terms] = {
    23531376880.41076,   42919803642.6491,   35711959237.35567,  17921034426.03721, 6039542586.352028,
    1439720407.3117216,  248874557.86205417, 31426415.585400194, 2876370.6289353725, 186056.26539522348,
    8071.672002365816,   210.82427775157936, 2.5066282746310002,
};
constexpr double lanczos_denominator[lanczos_terms] = {
    0.0, 39916800.0, 120543840.0, 150917976.0, 105258076.0, 45995730.0, 13339535.0,
    2637558.0, 357423.0, 32670.0, 1925.0, 66.0, 1.0,
};

// (n - 1)! for n = 1 to 23: every one is an exact double.
constexpr int exact_factorials = 23;
constexpr double factorial_of_predecessor[exact_factorials] = {
    1.0, 1.0, 2.0, 6.0, 24.0, 120.0, 720.0, 5040.0, 40320.0, 362880.0, 3628800.0, 39916800.0,
    479001600.0, 6227020800.0, 87178291200.0, 1307674368000.0, 20922789888000.0,
    355687428096000.0, 6402373705728000.0, 121645100408832000.0, 2432902008176640000.0,
    51090942171709440000.0, 1124000727777607680000.0,
};

// The Lanczos sum for x > 0. Above 5 it is evaluated in 1/x, which cannot overflow and
// loses less to rounding there.
double lanczos_sum(double x) {
    double numerator = 0.0;
    double denominator = 0.0;
    if (x < 5.0) {
        for (int i = lanczos_terms - 1; i >= 0; --i) {
            numerator = numerator * x + lanczos_numerator[i];
            denominator = denominator * x + lanczos_denominator[i];
        }
    } else {
        for (int i = 0; i < lanczos_terms; ++i) {
            numerator = numerator / x + lanczos_numerator[i];
            denominator = denominator / x + lanczos_denominator[i];
        }
    }
    return numerator / denominator;
}

Failure domain_error() { return value_error("math domain error"); }

// sin(pi * x) for finite x, reduced first so that it is exact at integers and halves.
double sin_pi(double x) {
    const double y = std::fmod(std::fabs(x), 2.0);
    const int quarter = static_cast<int>(std::round(2.0 * y));  // 0 to 4
    double r = 0.0;
    switch (quarter) {
        case 0: r = std::sin(pi * y); break;
        case 1: r = std::cos(pi * (y - 0.5)); break;
        // Not -sin(pi * (y - 1)): that gives -0.0 at y = 1.
        case 2: r = std::sin(pi * (1.0 - y)); break;
        case 3: r = -std::cos(pi * (y - 1.5)); break;
        default: r = std::sin(pi * (y - 2.0)); break;
    }
    // sin(pi x) is odd: a negative x negates the value (and turns +0.0 into -0.0).
    return std::copysign(1.0, x) * r;
}

}  // namespace

PyResult<double> math_gamma(double x) {
    if (!std::isfinite(x)) {
        if (std::isnan(x) || x > 0.0) return x;
        return domain_error();
    }
    if (x == 0.0) return domain_error();
    if (x == std::floor(x)) {
        if (x < 0.0) return domain_error();
        if (x <= exact_factorials) return factorial_of_predecessor[static_cast<int>(x) - 1];
    }
    const double a = std::fabs(x);
    if (a < 1e-20) {
        const double r = 1.0 / x;
        if (std::isinf(r)) return overflow_error();
        return r;
    }
    if (a > 200.0) {
        if (x < 0.0) return 0.0 / sin_pi(x);  // underflows to a zero of the right sign
        return overflow_error();
    }

    const double y = a + lanczos_g_minus_half;
    // The rounding error of y, fed back below; the order of the two subtractions keeps
    // each one exact.
    double z = a > lanczos_g_minus_half ? (y - a) - lanczos_g_minus_half : (y - lanczos_g_minus_half) - a;
    z = z * lanczos_g / y;

    double r = 0.0;
    if (x < 0.0) {
        r = -pi / sin_pi(a) / a * std::exp(y) / lanczos_sum(a);
        r -= z * r;
        if (a < 140.0) {
            r /= std::pow(y, a - 0.5);
        } else {
            // y^(a - 1/2) itself would overflow; its square root twice does not.
            const double root = std::pow(y, a / 2.0 - 0.25);
            r /= root;
            r /= root;
        }
    } else {
        r = lanczos_sum(a) / std::exp(y);
        r += z * r;
        if (a < 140.0) {
            r *= std::pow(y, a - 0.5);
        } else {
            const double root = std::pow(y, a / 2.0 - 0.25);
            r *= root;
            r *= root;
        }
    }
    if (std::isinf(r)) return overflow_error();
    return r;
}

PyResult<double> math_lgamma(double x) {
    if (!std::isfinite(x)) {
        if (std::isnan(x)) return x;
        return std::numeric_limits<double>::infinity();
    }
    if (x == std::floor(x) && x <= 2.0) {
        if (x <= 0.0) return domain_error();
        return 0.0;  // lgamma(1) = lgamma(2) = 0
    }
    const double a = std::fabs(x);
    if (a < 1e-20) return -std::log(a);

    double r = std::log(lanczos_sum(a)) - lanczos_g;
    r += (a - 0.5) * (std::log(a + lanczos_g - 0.5) - 1.0);
    if (x < 0.0) {
        // The reflection formula: gamma(x) gamma(-x) = -pi / (x sin(pi x)).
        r = ln_pi - std::log(std::fabs(sin_pi(a))) - std::log(a) - r;
    }
    if (std::isinf(r)) return overflow_error();
    return r;
}

}  // namespace qor::py
