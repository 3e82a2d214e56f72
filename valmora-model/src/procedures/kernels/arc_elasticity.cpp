#include "procedures/kernels/arc_elasticity.h"
#include "procedures/kernels/sums_in_range.h"
#include "procedures/kernels/wide_double.h"

#include <gmpxx.h>

#include <string>

#include "py/convert.h"
#include "py/objects.h"
#include "py/work_limit.h"
#include "pyfmt/format.h"
#include "pyfrac/fraction.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

std::string numbered(std::string_view name, std::string_view suffix) {
    std::string symbol(name);
    symbol += suffix;
    return symbol;
}

// "the two prices must differ": the driver's name read as words, made plural.
PyResult<PyValue> equal_drivers_message(std::string_view driver) {
    const PyValue words = TRY(replace(qor::py::make_str(driver), qor::py::make_str("_"), qor::py::make_str(" ")));
    return concat_strs(qor::py::make_str("the two "), TRY(qor::py::format_value(words, "")), qor::py::make_str("s must differ"));
}

// The fractions of the exact step, kept for the thread so that their digits are reused
// rather than allocated afresh on every call.
struct ExactSteps {
    mpq_class x1, q1, x2, q2, change_q, sum_q, change_x, sum_x;
};

// ((Q2 - Q1) / (Q1 + Q2)) / ((X2 - X1) / (X1 + X2)) on the exact values of the doubles, as
// make_fraction takes them; the halvings of the two means cancel and are left out. Seven
// steps, each ticking the work count as the runtime's operator on two fractions does. No
// divisor is zero: the drivers differ and every value is positive.
PyResult<ExactElasticity> exact_elasticity(double x1, double q1, double x2, double q2) {
    for (int step = 0; step < 7; ++step) TRY(qor::py::work_tick());
    thread_local ExactSteps f;
    f.x1 = TRY(qor::py::fraction_from_float(x1)).mpq();
    f.q1 = TRY(qor::py::fraction_from_float(q1)).mpq();
    f.x2 = TRY(qor::py::fraction_from_float(x2)).mpq();
    f.q2 = TRY(qor::py::fraction_from_float(q2)).mpq();
    mpq_sub(f.change_q.get_mpq_t(), f.q2.get_mpq_t(), f.q1.get_mpq_t());
    mpq_add(f.sum_q.get_mpq_t(), f.q1.get_mpq_t(), f.q2.get_mpq_t());
    mpq_div(f.change_q.get_mpq_t(), f.change_q.get_mpq_t(), f.sum_q.get_mpq_t());
    mpq_sub(f.change_x.get_mpq_t(), f.x2.get_mpq_t(), f.x1.get_mpq_t());
    mpq_add(f.sum_x.get_mpq_t(), f.x1.get_mpq_t(), f.x2.get_mpq_t());
    mpq_div(f.change_x.get_mpq_t(), f.change_x.get_mpq_t(), f.sum_x.get_mpq_t());
    mpq_div(f.change_q.get_mpq_t(), f.change_q.get_mpq_t(), f.change_x.get_mpq_t());
    const mpq_class& x = f.change_q;
    return ExactElasticity(sgn(x), mpz_cmpabs(x.get_num_mpz_t(), x.get_den_mpz_t()));
}

// A strict comparison of the exact elasticity: one tick, then the answer.
PyResult<bool> ticked(bool holds) {
    TRY(qor::py::work_tick());
    return holds;
}

// (b - a) / ((a + b) / 2), the change of a pair relative to its midpoint. It is the same for
// any common power of two of the pair, so where the change or the midpoint falls below the
// normal doubles and would lose digits, the pair is first scaled exactly to a largest item
// in [0.5, 1).
PyResult<PyValue> relative_change(const PyValue& a, const PyValue& b) {
    const PyValue change = TRY(b - a);
    const PyValue middle = TRY(midpoint(a, b));
    if (!below_normal(middle) && (is_zero(change) || !below_normal(change))) return change / middle;
    double pair[] = {TRY(qor::py::value_to_float(a)), TRY(qor::py::value_to_float(b))};
    scale_down(pair, exponent_of_largest(pair));
    return (real(pair[1]) - real(pair[0])) / midpoint(real(pair[0]), real(pair[1]));
}

}  // namespace

PyResult<bool> ExactElasticity::size_above_one() const { return ticked(size_against_one_ > 0); }
PyResult<bool> ExactElasticity::below_zero() const { return ticked(sign_ < 0); }
PyResult<bool> ExactElasticity::above_zero() const { return ticked(sign_ > 0); }
PyResult<bool> ExactElasticity::above_one() const { return ticked(sign_ > 0 && size_against_one_ > 0); }

PyResult<ArcElasticity> arc_elasticity(const PyValue& x1_in, const PyValue& q1_in, const PyValue& x2_in,
                                       const PyValue& q2_in, std::string_view driver, std::string_view quantity) {
    const PyValue x1 = TRY(require_positive(numbered(driver, "_1"), x1_in));
    const PyValue q1 = TRY(require_positive(numbered(quantity, "_1"), q1_in));
    const PyValue x2 = TRY(require_positive(numbered(driver, "_2"), x2_in));
    const PyValue q2 = TRY(require_positive(numbered(quantity, "_2"), q2_in));
    // The message is only read when the drivers are equal.
    if (x1 == x2) TRY(message_if_false(PyValue::boolean(false), TRY(equal_drivers_message(driver))));

    // Positive values differ by less than the larger of them, so only the sums can leave the
    // doubles, and the midpoints are taken from the halves there; below the normal doubles the
    // pairs are scaled up first. Two different drivers then change by a share of at least
    // some 1e-16 of their midpoint, never by none.
    const PyValue relative_dq = TRY(relative_change(q1, q2));
    const PyValue relative_dx = TRY(relative_change(x1, x2));
    const PyValue e = TRY(relative_dq / relative_dx);

    return ArcElasticity{e, TRY(exact_elasticity(x1.as_float(), q1.as_float(), x2.as_float(), q2.as_float()))};
}

}  // namespace valmora
