// Multipliers of aggregate demand and of money: the Keynesian government-spending multiplier
// with a proportional income tax and imports, the lump-sum tax multiplier and the change in
// output a change in spending brings; the simple deposit multiplier, the money multiplier
// with a currency-to-deposit ratio and the money supply a monetary base supports.

#include <string_view>

#include "procedures/groups.h"
#include "procedures/kernels/small_differences.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view mpc_message = "the marginal propensity to consume is between 0 and 1";
constexpr std::string_view induced_spending_message = "the induced-spending ratio mpc(1 - t) - m must lie in [0, 1)";
constexpr std::string_view zero_reserve_message = "the reserve ratio must be positive";

// Sets `symbol` as the result's next key, when the optional amount it needs was given (None
// is absent; 0.0 is an amount like any other).
PyResult<void> add_output(const PyValue& result, std::string_view symbol, PyResult<PyValue> value) {
    return qor::py::set_item(result, qor::py::make_str(symbol), TRY(std::move(value)));
}

// Each round of spending induces r = mpc(1 - t) - m more, so k = 1 / (1 - r); a lump-sum tax
// first passes through consumption, so its multiplier is -mpc k.
PyResult<PyValue> solve_spending_multiplier(std::span<const PyValue> in) {
    const PyValue mpc = TRY(require_finite("mpc", in[0]));
    TRY(refuse_unless(TRY(0 < mpc) && TRY(mpc < 1), mpc_message));
    const PyValue t = TRY(require_between("tax_rate", in[1], whole(0), real(0.99)));
    const PyValue m = TRY(require_between("import_propensity", in[2], whole(0), real(0.99)));
    const PyValue r = TRY(mpc * (1 - t) - m);
    TRY(refuse_unless(TRY(0 <= r) && TRY(r < 1), induced_spending_message));
    // With the mpc so near 1 that 1 - r is below 1e-3, rounding 1 - t and mpc (1 - t) next to 1
    // would take more than 2e-13 of it: it is then summed from its own small parts,
    // (1 - mpc) + mpc t + m, the first exact there.
    const PyValue leakage = TRY(closed_form_where_small(TRY(1 - r), real(1.0), TRY(((1 - mpc) + mpc * t) + m)));
    const PyValue k = TRY(1 / leakage);
    const PyValue result = TRY(outputs({{"spending_multiplier", k}, {"tax_multiplier", -mpc * k}}));
    if (const PyValue& change = in[3]; !change.is_none()) {
        TRY(add_output(result, "output_change", k * require_finite("spending_change", change)));
    }
    return result;
}

// Deposits multiply by 1/rr when the public holds no cash; with currency c per unit of
// deposits, m = (1 + c) / (rr + c). A reserve ratio of 0 passes the range and is refused
// after the currency ratio is checked.
PyResult<PyValue> solve_money_multiplier(std::span<const PyValue> in) {
    const PyValue rr = TRY(require_between("reserve_ratio", in[0], real(0.0), real(1.0)));
    const PyValue c = TRY(require_non_negative("currency_ratio", in[1]));
    TRY(refuse_unless(TRY(0 < rr), zero_reserve_message));
    const PyValue mm = TRY((1 + c) / (rr + c));
    const PyValue result = TRY(outputs({{"simple_multiplier", 1 / rr}, {"money_multiplier", mm}}));
    if (const PyValue& base = in[2]; !base.is_none()) {
        TRY(add_output(result, "money_supply", mm * require_positive("monetary_base", base)));
    }
    return result;
}

constexpr SolverInput spending_inputs[] = {required("mpc"), optional("tax_rate", 0.0), optional("import_propensity", 0.0),
                                           optional("spending_change", nullptr)};
constexpr SolverInput money_inputs[] = {required("reserve_ratio"), optional("currency_ratio", 0.0),
                                        optional("monetary_base", nullptr)};

constexpr ProcedureRow rows[] = {
    {"money_multiplier", money_inputs, solve_money_multiplier},
    {"spending_multiplier", spending_inputs, solve_spending_multiplier},
};

}  // namespace

std::span<const ProcedureRow> multiplier_rows() { return rows; }

}  // namespace valmora
