// A market of linear demand Qd = a - bP and linear supply Qs = c + dP: the price and quantity
// where the curves cross with the consumer, producer and total surplus there, and what a tax
// of t per unit does to it: the quantity traded, the prices buyers pay and sellers keep, the
// revenue, the deadweight loss and the buyers' share of the burden.

#include <string_view>

#include "procedures/groups.h"
#include "procedures/kernels/small_differences.h"
#include "py/objects.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view no_crossing_message = "the curves do not cross at a positive price and quantity";
constexpr std::string_view market_closes_message =
    "the tax is so large that the market closes (no positive quantity or seller price)";

// The area above the supply curve and below the price P, counted at prices >= 0: from price
// 0 when supply is positive there (c >= 0), otherwise the triangle from the price -c/d at
// which supply starts.
PyResult<PyValue> producer_surplus(const PyValue& c, const PyValue& d, const PyValue& p) {
    if (TRY(0 <= c)) return c * p + ((d * p) * p) / 2;
    return (d * pow(p + c / d, 2)) / 2;
}

// The market where the curves cross, with the surpluses there.
struct Market {
    PyValue price, quantity, consumer_surplus, producer_surplus, total_surplus;
};

// a - bP = c + dP, so P = (a - c) / (b + d); CS = Q^2 / (2b).
PyResult<Market> crossing_market(std::span<const PyValue> in) {
    const PyValue a = TRY(require_positive("demand_intercept", in[0]));
    const PyValue b = TRY(require_positive("demand_slope", in[1]));
    const PyValue c = TRY(require_finite("supply_intercept", in[2]));
    const PyValue d = TRY(require_positive("supply_slope", in[3]));
    const PyValue p = TRY((a - c) / (b + d));
    const PyValue q = TRY(a - b * p);
    TRY(refuse_unless(TRY(0 < p) && TRY(0 < q), no_crossing_message));
    const PyValue cs = TRY((q * q) / (2 * b));
    const PyValue ps = TRY(producer_surplus(c, d, p));
    return Market{p, q, cs, ps, TRY(cs + ps)};
}

PyResult<PyValue> solve_market_equilibrium(std::span<const PyValue> in) {
    const Market market = TRY(crossing_market(in));
    return outputs({{"price", market.price},
                    {"quantity", market.quantity},
                    {"consumer_surplus", market.consumer_surplus},
                    {"producer_surplus", market.producer_surplus},
                    {"total_surplus", market.total_surplus}});
}

// Buyers pay Pb with a - b Pb = c + d (Pb - t). The untaxed market is solved first, with all
// its checks and steps, and is what the deadweight loss and the buyers' share are measured
// against. Pb is worked out from the four market inputs as they were handed in. A small tax
// leaves the two markets agreeing in most digits; how far it moves them then comes from the
// closed forms Pb - P0 = d t / (b + d) and Q0 - Q = b (Pb - P0).
PyResult<PyValue> solve_per_unit_tax(std::span<const PyValue> in) {
    const Market base = TRY(crossing_market(in.first(4)));
    const PyValue t = TRY(require_positive("tax", in[4]));
    const PyValue &a = in[0], &b = in[1], &c = in[2], &d = in[3];
    const PyValue buyer_price = TRY(((a - c) + d * t) / (b + d));
    const PyValue quantity = TRY(a - b * buyer_price);
    const PyValue seller_price = TRY(buyer_price - t);
    TRY(refuse_unless(TRY(0 < quantity) && TRY(0 < seller_price), market_closes_message));
    const PyValue price_rise =
        TRY(closed_form_where_small(TRY(buyer_price - base.price), buyer_price, TRY((d * t) / (b + d))));
    const PyValue quantity_fall =
        TRY(closed_form_where_small(TRY(base.quantity - quantity), base.quantity, TRY(b * price_rise)));
    return outputs({{"quantity", quantity},
                    {"buyer_price", buyer_price},
                    {"seller_price", seller_price},
                    {"tax_revenue", t * quantity},
                    {"deadweight_loss", (t * quantity_fall) / 2},
                    {"buyer_share", price_rise / t}});
}

constexpr SolverInput market_inputs[] = {required("demand_intercept"), required("demand_slope"),
                                         required("supply_intercept"), required("supply_slope")};
constexpr SolverInput taxed_market_inputs[] = {required("demand_intercept"), required("demand_slope"),
                                               required("supply_intercept"), required("supply_slope"), required("tax")};

// The surplus squares the price, which huge curves carry past the doubles.
constexpr RangeLimit surplus_past_the_doubles{"the producer surplus"};

constexpr ProcedureRow rows[] = {
    {"market_equilibrium", market_inputs, solve_market_equilibrium, nullptr, surplus_past_the_doubles},
    {"per_unit_tax", taxed_market_inputs, solve_per_unit_tax, nullptr, surplus_past_the_doubles},
};

}  // namespace

std::span<const ProcedureRow> markets_rows() { return rows; }

}  // namespace valmora
