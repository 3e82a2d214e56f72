/*
 * Validates mortality tables and builds actuarial quantities from them using the runtime's
 * operations on values. Rates pass through floats_at_least before the range and closing checks.
 * Survival probabilities are a running product over the rates. Each present-value routine rebuilds
 * that survival list, multiplies each year's entry by a power of v, converts the term to a double
 * and adds all the terms in one fsum. Running past the rates or the survival list gives an Index
 * error before anything is summed.
 */
#include "procedures/kernels/life_table.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "procedures/kernels/float_lists.h"
#include "py/convert.h"
#include "py/iterate.h"
#include "py/objects.h"
#include "pymath/math_module.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

using namespace formula;

namespace {

using qor::py::Kind;

constexpr std::string_view rate_range_message = "each mortality rate q is a probability between 0 and 1";
constexpr std::string_view open_table_message = "the table must end with q = 1 (no one survives past its last age)";

// The items of a list, read in place; of any other iterable, collected into `storage`.
PyResult<const std::vector<PyValue>*> items_of(const PyValue& sequence, std::vector<PyValue>& storage) {
    // A list is read in place with no copy and `storage` stays empty; the pointer is then valid
    // only while `sequence` lives.
    if (sequence.is(Kind::List)) return &sequence.as_list().items;
    storage = TRY(qor::py::value_iterate(sequence));
    return &storage;
}

// The double of a term a present value sums.
PyResult<double> term_of(const PyResult<PyValue>& term) {
    // An error raised while forming the term is passed on unchanged, so the caller's TRY stops at
    // the first failing year.
    if (!term) return std::unexpected(term.error());
    return qor::py::value_to_float(*term);
}

// The survival list of a table and the number of years of a present value over it; the
// list's error comes before the number's.
struct PresentValueTerms {
    PyValue survival;  // a list
    std::int64_t years;

    // Reads the items as a list, which holds because survival_probabilities always returns one
    // from make_list.
    const std::vector<PyValue>& p() const { return survival.as_list().items; }
};

PyResult<PresentValueTerms> terms_over(const PyValue& q, const PyValue& years) {
    PyValue p = TRY(survival_probabilities(q));
    const std::int64_t n = TRY(qor::py::to_machine_int(years));
    return PresentValueTerms{std::move(p), n};
}

}  // namespace

PyResult<PyValue> require_mortality_table(const PyValue& mortality_rates, bool must_close) {
    const PyValue q = TRY(floats_at_least("mortality_rates", mortality_rates, 1));
    const std::vector<PyValue>& rates = q.as_list().items;
    // 0 <= q <= 1 as a chained comparison, every rate compared before the one decision.
    bool probabilities = true;
    for (const PyValue& rate : rates) {
        const bool inside = TRY(0 <= rate) && TRY(rate <= 1);
        probabilities = inside && probabilities;
    }
    TRY(refuse_unless(probabilities, rate_range_message));
    // back() has an element to read because floats_at_least demanded at least one rate; an open
    // table (must_close false) passes this test whatever its last rate.
    TRY(refuse_unless(!must_close || rates.back() == 1, open_table_message));
    return q;
}

PyResult<PyValue> actuarial_discount_factor(const PyValue& interest_rate) {
    const PyValue i = TRY(require_rate("interest_rate", interest_rate, real(-1.0), real(1.0)));
    // For example, i = 0.05 gives 1 / 1.05, about 0.952381.
    return 1 / (1 + i);
}

PyResult<PyValue> survival_probabilities(const PyValue& q) {
    std::vector<PyValue> storage;
    const std::vector<PyValue>& rates = *TRY(items_of(q, storage));
    std::vector<PyValue> p;
    p.reserve(rates.size() + 1);
    p.push_back(real(1.0));
    // Each entry is the previous one times (1 - q), so the result is one longer than the table;
    // for example, q = [0.1, 1] gives [1.0, 0.9, 0.0].
    for (const PyValue& rate : rates) p.push_back(TRY(p.back() * (1 - rate)));
    return qor::py::make_list(std::move(p));
}

PyResult<PyValue> term_insurance_apv(const PyValue& q, const PyValue& v, const PyValue& years) {
    const PresentValueTerms p = TRY(terms_over(q, years));
    std::vector<PyValue> storage;
    const std::vector<PyValue>& rates = *TRY(items_of(q, storage));
    std::vector<double> terms;
    for (std::int64_t k = 0; k < p.years; ++k) {
        const auto at = static_cast<std::size_t>(k);
        // The rates, not the longer survival list, set the limit here; for example, with 2 rates,
        // years = 3 fails at k = 2.
        if (at >= rates.size()) return qor::py::index_error();
        // For example, v = 0.95, k = 0, p = 1.0 and q = 0.1 give 0.95 * 1.0 * 0.1 = 0.095.
        terms.push_back(TRY(term_of((pow(v, k + 1) * p.p()[at]) * rates[at])));
    }
    // math_fsum rounds the exact total once, so rounding does not build up from year to year.
    return qor::py::math_fsum(terms);
}

PyResult<PyValue> annuity_due_apv(const PyValue& q, const PyValue& v, const PyValue& years) {
    const PresentValueTerms p = TRY(terms_over(q, years));
    std::vector<double> terms;
    for (std::int64_t k = 0; k < p.years; ++k) {
        const auto at = static_cast<std::size_t>(k);
        // For example, 2 rates give 3 survival entries, so years = 3 works and years = 4 fails at
        // k = 3.
        if (at >= p.p().size()) return qor::py::index_error();
        // The k = 0 term is v^0 times 1.0, the sure first payment.
        terms.push_back(TRY(term_of(pow(v, k) * p.p()[at])));
    }
    return qor::py::math_fsum(terms);
}

}  // namespace valmora
