// Present values of payments that depend on a life: death benefits (whole life, over a term,
// and with an endowment to a survivor of the term), annuities-due while the life survives,
// and the level premium that buys a whole life benefit. A whole-life contract needs a closed
// table (its last rate 1); a contract over a term reads only the term's years of the table.

#include <string_view>

#include "procedures/groups.h"
#include "procedures/kernels/life_table.h"
#include "py/subscript.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

// The validated inputs of a contract on the whole table: q, v and the amount.
struct WholeLifeContract {
    PyValue q;
    PyValue v;
    PyValue amount;
    PyValue years;  // the length of the table
};

PyResult<WholeLifeContract> whole_life_contract(std::span<const PyValue> in, std::string_view amount_name) {
    PyValue q = TRY(require_mortality_table(in[0], true));
    PyValue v = TRY(actuarial_discount_factor(in[1]));
    PyValue amount = TRY(require_positive(amount_name, in[2]));
    PyValue years = TRY(len(q));
    return WholeLifeContract{std::move(q), std::move(v), std::move(amount), std::move(years)};
}

// The validated inputs of a contract over a term: q, v, the amount and then the term, which
// must lie within the table (a longer term is refused, never shortened).
struct TermContract {
    PyValue q;
    PyValue v;
    PyValue amount;
    PyValue term;
};

PyResult<TermContract> term_contract(std::span<const PyValue> in, std::string_view amount_name) {
    PyValue q = TRY(require_mortality_table(in[0], false));
    PyValue v = TRY(actuarial_discount_factor(in[1]));
    PyValue amount = TRY(require_positive(amount_name, in[3]));
    PyValue term = TRY(require_whole_number("term", in[2], whole(1), TRY(len(q))));
    return TermContract{std::move(q), std::move(v), std::move(amount), std::move(term)};
}

// amount x factor. An amount near the largest double times a factor above 1 passes it; the
// value is then refused by its name, as an output that is itself that large.
PyResult<PyValue> worth(const PyValue& amount, const PyValue& factor, std::string_view name) {
    PyValue value = TRY(amount * factor);
    if (!TRY(isfinite(value))) return beyond_largest({name});
    return value;
}

// B A_x
PyResult<PyValue> solve_whole_life_insurance(std::span<const PyValue> in) {
    const WholeLifeContract c = TRY(whole_life_contract(in, "benefit"));
    const PyValue A = TRY(term_insurance_apv(c.q, c.v, c.years));
    return outputs({{"apv", worth(c.amount, A, "the present value")}});
}

// B A^1_{x:n}
PyResult<PyValue> solve_term_insurance(std::span<const PyValue> in) {
    const TermContract c = TRY(term_contract(in, "benefit"));
    return outputs({{"apv", worth(c.amount, TRY(term_insurance_apv(c.q, c.v, c.term)), "the present value")}});
}

// P a-due_{x:n}
PyResult<PyValue> solve_temporary_annuity_due(std::span<const PyValue> in) {
    const TermContract c = TRY(term_contract(in, "payment"));
    return outputs({{"apv", worth(c.amount, TRY(annuity_due_apv(c.q, c.v, c.term)), "the present value")}});
}

// P a-due_x
PyResult<PyValue> solve_life_annuity_due(std::span<const PyValue> in) {
    const WholeLifeContract c = TRY(whole_life_contract(in, "payment"));
    return outputs({{"apv", worth(c.amount, TRY(annuity_due_apv(c.q, c.v, c.years)), "the present value")}});
}

// B (A^1_{x:n} + v^n n p_x): the benefit at the end of the year of death within the term, or
// at its end to a survivor. The sum is formed before the benefit multiplies it, so apv can
// differ from the two parts' sum in the last bits.
PyResult<PyValue> solve_endowment_insurance(std::span<const PyValue> in) {
    const TermContract c = TRY(term_contract(in, "benefit"));
    const PyValue A1 = TRY(term_insurance_apv(c.q, c.v, c.term));
    const PyValue p = TRY(survival_probabilities(c.q));
    const PyValue E = TRY(pow(c.v, c.term) * qor::py::get_item(p, c.term));
    return outputs({{"apv", worth(c.amount, TRY(A1 + E), "the present value")},
                    {"term_part", worth(c.amount, A1, "the term part's present value")},
                    {"pure_endowment", worth(c.amount, E, "the pure endowment's present value")}});
}

// The equivalence principle P a-due_x = B A_x. The annuity's first payment is certain, so
// a-due_x >= 1 and the division never fails.
PyResult<PyValue> solve_net_premium_whole_life(std::span<const PyValue> in) {
    const WholeLifeContract c = TRY(whole_life_contract(in, "benefit"));
    const PyValue A = TRY(term_insurance_apv(c.q, c.v, c.years));
    const PyValue a = TRY(annuity_due_apv(c.q, c.v, c.years));
    const PyValue insurance = TRY(worth(c.amount, A, "the insurance's present value"));
    return outputs({{"premium", insurance / a}, {"insurance_apv", insurance}, {"annuity_due", a}});
}

constexpr SolverInput whole_life_insurance_inputs[] = {required("mortality_rates"), required("interest_rate"),
                                                       optional("benefit", 1.0)};
constexpr SolverInput term_insurance_inputs[] = {required("mortality_rates"), required("interest_rate"),
                                                 required("term"), optional("benefit", 1.0)};
constexpr SolverInput temporary_annuity_due_inputs[] = {required("mortality_rates"), required("interest_rate"),
                                                        required("term"), optional("payment", 1.0)};
constexpr SolverInput life_annuity_due_inputs[] = {required("mortality_rates"), required("interest_rate"),
                                                   optional("payment", 1.0)};

// Discounting at an interest rate near -100% grows every year's factor.
constexpr RangeLimit yearly_discount_past_the_doubles{"a discount factor over the years",
                                                     "an interest rate near -100% grows it with every year"};

constexpr ProcedureRow rows[] = {
    {"endowment_insurance", term_insurance_inputs, solve_endowment_insurance, nullptr,
     yearly_discount_past_the_doubles},
    {"life_annuity_due", life_annuity_due_inputs, solve_life_annuity_due, nullptr, yearly_discount_past_the_doubles},
    {"net_premium_whole_life", whole_life_insurance_inputs, solve_net_premium_whole_life, nullptr,
     yearly_discount_past_the_doubles},
    {"temporary_annuity_due", temporary_annuity_due_inputs, solve_temporary_annuity_due, nullptr,
     yearly_discount_past_the_doubles},
    {"term_insurance", term_insurance_inputs, solve_term_insurance, nullptr, yearly_discount_past_the_doubles},
    {"whole_life_insurance", whole_life_insurance_inputs, solve_whole_life_insurance, nullptr,
     yearly_discount_past_the_doubles},
};

}  // namespace

std::span<const ProcedureRow> life_contingency_rows() { return rows; }

}  // namespace valmora
