#include "pymath/normal_distribution.h"

#include <cmath>

#include "py/convert.h"

namespace qor::py {
namespace {

// Evaluates c[7] r^7 + ... + c[0] by Horner's rule, highest power first.
double polynomial(const double (&c)[8], double r) {
    double sum = c[7];
    for (int i = 6; i >= 0; --i) sum = sum * r + c[i];
    return sum;
}

// AS 241 (Wichura 1988), PPND16: rational approximations of degree 7 over 7, lowest
// power first, good to about 1e-16 relative.
// Central region |p - 0.5| <= 0.425, in r = 0.180625 - (p - 0.5)^2.
constexpr double central_numerator[8] = {
    3.3871328727963666080e+0, 1.3314166789178437745e+2, 1.9715909503065514427e+3, 1.3731693765509461125e+4,
    4.5921953931549871457e+4, 6.7265770927008700853e+4, 3.3430575583588128105e+4, 2.5090809287301226727e+3,
};
constexpr double central_denominator[8] = {
    1.0,                      4.2313330701600911252e+1, 6.8718700749205790830e+2, 5.3941960214247511077e+3,
    2.1213794301586595867e+4, 3.9307895800092710610e+4, 2.8729085735721942674e+4, 5.2264952788528545610e+3,
};
// Intermediate tail, r = sqrt(-ln(min(p, 1 - p))) - 1.6 for r up to 5 before the shift.
constexpr double intermediate_numerator[8] = {
    1.42343711074968357734e+0, 4.63033784615654529590e+0, 5.76949722146069140550e+0, 3.64784832476320460504e+0,
    1.27045825245236838258e+0, 2.41780725177450611770e-1, 2.27238449892691845833e-2, 7.74545014278341407640e-4,
};
constexpr double intermediate_denominator[8] = {
    1.0,                       2.05319162663775882187e+0, 1.67638483018380384940e+0, 6.89767334985100004550e-1,
    1.48103976427480074590e-1, 1.51986665636164571966e-2, 5.47593808499534494600e-4, 1.05075007164441684324e-9,
};
// Far tail, r = sqrt(-ln(min(p, 1 - p))) - 5.
constexpr double far_numerator[8] = {
    6.65790464350110377720e+0, 5.46378491116411436990e+0, 1.78482653991729133580e+0, 2.96560571828504891230e-1,
    2.65321895265761230930e-2, 1.24266094738807843860e-3, 2.71155556874348757815e-5, 2.01033439929228813265e-7,
};
constexpr double far_denominator[8] = {
    1.0,                       5.99832206555887937690e-1, 1.36929880922735805310e-1, 1.48753612908506148525e-2,
    7.86869131145613259100e-4, 1.84631831751005468180e-5, 1.42151175831644588870e-7, 2.04426310338993978564e-15,
};

double standard_normal_quantile(double p) {
    const double q = p - 0.5;
    if (std::fabs(q) <= 0.425) {
        const double r = 0.180625 - q * q;
        return polynomial(central_numerator, r) * q / polynomial(central_denominator, r);
    }
    double r = std::sqrt(-std::log(q <= 0.0 ? p : 1.0 - p));
    double x = 0.0;
    if (r <= 5.0) {
        r -= 1.6;
        x = polynomial(intermediate_numerator, r) / polynomial(intermediate_denominator, r);
    } else {
        r -= 5.0;
        x = polynomial(far_numerator, r) / polynomial(far_denominator, r);
    }
    return q < 0.0 ? -x : x;
}

}  // namespace

PyResult<PyValue> normal_inverse_cdf(const PyValue& p) {
    const double probability = TRY(value_to_float(p));
    // Written so that a NaN passes (and gives NaN), as in Python.
    if (probability <= 0.0 || probability >= 1.0) return value_error("p must be in the range 0.0 < p < 1.0");
    constexpr double mean = 0.0;
    constexpr double standard_deviation = 1.0;
    return PyValue::floating(mean + standard_normal_quantile(probability) * standard_deviation);
}

}  // namespace qor::py
