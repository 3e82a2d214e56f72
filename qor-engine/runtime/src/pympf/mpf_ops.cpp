#include "pympf/mpf_ops.h"

#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <limits>

#include "py/objects.h"

// MPFR keeps its cached constants (log 2 and the like, used by the general power) per
// thread on its own, so the layer needs no constant tables of its own.

namespace qor::py {

namespace {

static_assert(GMP_NUMB_BITS == 64 && sizeof(mp_limb_t) == sizeof(std::uint64_t),
              "mantissa words are read and written as MPFR limbs");

// MPFR's default exponent range is narrower than the i32 exponents an Mpf holds, so every
// computation runs with the range widened (or narrowed) to exactly i32: overflow beyond it
// gives an infinity, underflow zero or the smallest number, as MPFR rounds them.
class Int32ExponentRange {
public:
    Int32ExponentRange() : old_min_(mpfr_get_emin()), old_max_(mpfr_get_emax()) {
        mpfr_set_emin(std::numeric_limits<std::int32_t>::min());
        mpfr_set_emax(std::numeric_limits<std::int32_t>::max());
    }
    ~Int32ExponentRange() {
        mpfr_set_emin(old_min_);
        mpfr_set_emax(old_max_);
    }
    Int32ExponentRange(const Int32ExponentRange&) = delete;
    Int32ExponentRange& operator=(const Int32ExponentRange&) = delete;

private:
    mpfr_exp_t old_min_;
    mpfr_exp_t old_max_;
};

// A read-only MPFR number over an Mpf's own words, at 64 bits per word. MPFR's
// significand layout is the Mpf layout: limbs least significant first, top bit set,
// unused low bits zero.
class MpfrView {
public:
    explicit MpfrView(const Mpf& x) {
        const mpfr_prec_t precision = static_cast<mpfr_prec_t>(std::max<std::size_t>(x.precision(), 64));
        int kind = MPFR_REGULAR_KIND;
        if (x.is_nan()) kind = MPFR_NAN_KIND;
        else if (x.is_infinity()) kind = MPFR_INF_KIND;
        else if (x.is_zero()) kind = MPFR_ZERO_KIND;
        // MPFR never writes through an operand, and only a regular number reads the words.
        void* words = kind == MPFR_REGULAR_KIND ? const_cast<std::uint64_t*>(x.mantissa.data()) : &unused_;
        mpfr_custom_init_set(value_, x.negative ? -kind : kind, kind == MPFR_REGULAR_KIND ? x.exponent : 0,
                             precision, words);
    }
    MpfrView(const MpfrView&) = delete;
    MpfrView& operator=(const MpfrView&) = delete;
    mpfr_srcptr get() const noexcept { return value_; }

private:
    mpfr_t value_;
    std::uint64_t unused_ = 0;
};

class Mpfr {
public:
    explicit Mpfr(int precision) { mpfr_init2(value_, precision); }
    ~Mpfr() { mpfr_clear(value_); }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;
    mpfr_ptr get() noexcept { return value_; }

private:
    mpfr_t value_;
};

// The Mpf of an MPFR number, in ceil(precision / 64) words.
Mpf from_mpfr(mpfr_srcptr x) {
    const mpfr_prec_t precision = mpfr_get_prec(x);
    Mpf result{MpfClass::Finite, mpfr_signbit(x) != 0, 0,
               std::vector<std::uint64_t>(static_cast<std::size_t>((precision + 63) / 64), 0)};
    if (mpfr_nan_p(x)) {
        result.kind = MpfClass::Nan;
        result.negative = false;
    } else if (mpfr_inf_p(x)) {
        result.kind = MpfClass::Infinity;
    } else if (!mpfr_zero_p(x)) {
        // Copying into a number over the result's own words at the same precision is exact.
        mpfr_t out;
        mpfr_custom_init_set(out, MPFR_ZERO_KIND, 0, precision, result.mantissa.data());
        mpfr_set(out, x, MPFR_RNDN);
        result.exponent = static_cast<std::int32_t>(mpfr_get_exp(out));
    }
    return result;
}

bool is_integral(const Mpf& y) {
    if (!y.is_finite()) return false;
    if (y.is_zero()) return true;
    if (y.exponent <= 0) return false;
    const std::size_t total = y.precision();
    if (static_cast<std::size_t>(y.exponent) >= total) return true;
    // The bits below the radix point are the lowest total - exponent bits.
    const std::size_t fraction_bits = total - static_cast<std::size_t>(y.exponent);
    for (std::size_t index = 0; index < fraction_bits / 64; ++index) {
        if (y.mantissa[index] != 0) return false;
    }
    const std::size_t partial = fraction_bits % 64;
    return partial == 0 || (y.mantissa[fraction_bits / 64] & ((std::uint64_t{1} << partial) - 1)) == 0;
}

// x^n for n >= 0 by squaring, every product rounded at the working precision.
void integer_power(mpfr_ptr result, mpfr_srcptr x, std::uint64_t n, int precision) {
    mpfr_set_ui(result, 1, MPFR_RNDN);
    Mpfr square(precision);
    mpfr_srcptr factor = x;
    while (true) {
        if (n & 1) mpfr_mul(result, result, factor, MPFR_RNDN);
        n >>= 1;
        if (n == 0) return;
        mpfr_mul(square.get(), factor, factor, MPFR_RNDN);
        factor = square.get();
    }
}

PyResult<Mpf> power(const Mpf& x, const Mpf& y, int precision) {
    const MpfrView base(x);
    const MpfrView exponent(y);
    Mpfr result(precision);
    if (is_integral(y)) {
        const double d = mpf_to_f64(y);
        if (std::fabs(d) < 1e9) {
            const auto n = static_cast<std::int64_t>(d);
            if (x.is_zero() && n < 0) return zero_division_error();
            integer_power(result.get(), base.get(), static_cast<std::uint64_t>(std::llabs(n)), precision);
            if (n < 0) mpfr_ui_div(result.get(), 1, result.get(), MPFR_RNDN);
            return from_mpfr(result.get());
        }
    }
    if (x.is_nan() || (x.is_infinity() && !x.negative)) {
        mpfr_pow(result.get(), base.get(), exponent.get(), MPFR_RNDN);
        return from_mpfr(result.get());
    }
    if (x.negative && !x.is_zero()) return unsupported_error("a complex power (mpc) of a negative mpf");
    if (x.is_zero()) {
        if (y.is_infinity() && y.negative) return zero_division_error();
        if (y.is_finite() && y.negative && !y.is_zero()) return zero_division_error();
        mpfr_set_ui(result.get(), y.is_zero() ? 1 : 0, MPFR_RNDN);
        return from_mpfr(result.get());
    }
    mpfr_pow(result.get(), base.get(), exponent.get(), MPFR_RNDN);
    return from_mpfr(result.get());
}

PyResult<Mpf> apply(const Mpf& x, const Mpf& y, std::string_view symbol) {
    const int precision = mpf_working_precision();
    const bool arithmetic = symbol == "+" || symbol == "-" || symbol == "*" || symbol == "/";
    if (!arithmetic) return power(x, y, precision);
    if (symbol == "/" && y.is_zero()) return zero_division_error();
    const MpfrView left(x);
    const MpfrView right(y);
    Mpfr result(precision);
    switch (symbol[0]) {
        case '+': mpfr_add(result.get(), left.get(), right.get(), MPFR_RNDN); break;
        case '-': mpfr_sub(result.get(), left.get(), right.get(), MPFR_RNDN); break;
        case '*': mpfr_mul(result.get(), left.get(), right.get(), MPFR_RNDN); break;
        default: mpfr_div(result.get(), left.get(), right.get(), MPFR_RNDN); break;
    }
    return from_mpfr(result.get());
}

}  // namespace

const MpfContext& mpf_context() noexcept {
    constinit thread_local const MpfContext context{};
    return context;
}

int mpf_conversion_precision() noexcept { return std::max(mpf_context().precision, 64); }

int mpf_working_precision() noexcept { return std::max(mpf_context().precision, 53) + 64; }

std::optional<Mpf> value_to_mpf(const PyValue& value) {
    const Int32ExponentRange range;
    const int precision = mpf_conversion_precision();
    switch (value.kind()) {
        case Kind::Bool:
        case Kind::Int: {
            Mpfr number(precision);
            mpfr_set_si(number.get(), value.integer_like_value(), MPFR_RNDN);
            return from_mpfr(number.get());
        }
        case Kind::BigInt: {
            Mpfr number(precision);
            mpfr_set_z(number.get(), value.as_big_int().mpz().get_mpz_t(), MPFR_RNDN);
            return from_mpfr(number.get());
        }
        case Kind::Float: {
            Mpfr number(precision);
            mpfr_set_d(number.get(), value.as_float(), MPFR_RNDN);
            return from_mpfr(number.get());
        }
        case Kind::Fraction: {
            // Rounding the two parts before dividing is deliberate: it is how fractions
            // have always entered this layer, and results depend on it.
            Mpfr numerator(precision);
            Mpfr denominator(precision);
            mpfr_set_z(numerator.get(), value.as_fraction().numerator().get_mpz_t(), MPFR_RNDN);
            mpfr_set_z(denominator.get(), value.as_fraction().denominator().get_mpz_t(), MPFR_RNDN);
            mpfr_div(numerator.get(), numerator.get(), denominator.get(), MPFR_RNDN);
            return from_mpfr(numerator.get());
        }
        case Kind::Mpf: return value.as_mpf().value;
        default: return std::nullopt;
    }
}

PyValue mpf_result(const Mpf& x) {
    const int precision = mpf_context().precision;
    if (precision < 54) return PyValue::floating(mpf_to_f64(x));
    return make_mpf(mpf_to_precision(x, precision));
}

std::optional<PyResult<PyValue>> mpf_binary_op(const PyValue& a, const PyValue& b, std::string_view symbol) {
    if (!a.is(Kind::Mpf) && !b.is(Kind::Mpf)) return std::nullopt;
    if (a.is(Kind::Complex) || b.is(Kind::Complex)) return std::nullopt;
    const std::optional<Mpf> x = value_to_mpf(a);
    const std::optional<Mpf> y = value_to_mpf(b);
    if (!x || !y) return PyResult<PyValue>(type_error("unsupported operand type(s) for " + std::string(symbol)));
    const Int32ExponentRange range;
    PyResult<Mpf> result = apply(*x, *y, symbol);
    if (!result) return PyResult<PyValue>(std::unexpected(std::move(result).error()));
    return PyResult<PyValue>(mpf_result(*result));
}

PyValue mpf_negate(const Mpf& x) {
    Mpf negated = x;
    if (!negated.is_nan()) negated.negative = !negated.negative;
    return mpf_result(negated);
}

PyValue mpf_abs(const Mpf& x) {
    Mpf magnitude = x;
    magnitude.negative = false;
    return mpf_result(magnitude);
}

std::partial_ordering mpf_compare(const PyValue& a, const PyValue& b) {
    const std::optional<Mpf> x = value_to_mpf(a);
    const std::optional<Mpf> y = value_to_mpf(b);
    if (!x || !y || x->is_nan() || y->is_nan()) return std::partial_ordering::unordered;
    const Int32ExponentRange range;
    const MpfrView left(*x);
    const MpfrView right(*y);
    return mpfr_cmp(left.get(), right.get()) <=> 0;
}

}  // namespace qor::py
