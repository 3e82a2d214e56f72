// A market of linear demand Qd = a - bP and linear supply Qs = c + dP: the price and quantity
// where the curves cross with the consumer, producer and total surplus there, and what a tax
// of t per unit does to it: the quantity traded, the prices buyers pay and sellers keep, the
// revenue, the deadweight loss and the buyers' share of the burden.
//
// Curves as steep or as flat as the doubles allow can cross at an ordinary price and quantity
// while a plain step on the way, b + d, a square or a product, leaves the range of doubles.
// Each solver takes its plain steps and checks them; where one has left the range, it takes
// the same steps again on numbers with an unbounded exponent, and only its outputs meet the
// doubles' limits.

#include <algorithm>
#include <cfloat>
#include <optional>
#include <string_view>

#include "procedures/groups.h"
#include "procedures/kernels/wide_double.h"
#include "procedures/kernels/small_differences.h"
#include "py/convert.h"
#include "py/objects.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view no_crossing_message = "the curves do not cross at a positive price and quantity";
constexpr std::string_view market_closes_message =
    "the tax is so large that the market closes (no positive quantity or seller price)";

// ---- the untaxed market ----

// Where the curves cross, with the validated inputs and the wide forms of the price and
// quantity, which the steps after it take where any step left the doubles. `plain` says that
// the plain steps gave the answer: the steps after it take theirs too unless one of those
// leaves the doubles.
struct Crossing {
    PyValue a, b, c, d;
    PyValue price, quantity;
    WideDouble wide_price, wide_quantity;
    bool plain;
};

// The quantity where the curves cross in the closed form Q = (ad + bc) / (b + d), which
// cancels none of the digits that a and bP share.
WideDouble closed_form_quantity(const WideDouble& a, const WideDouble& b, const WideDouble& c, const WideDouble& d) {
    return (a * d + b * c) / (b + d);
}

// a - bP = c + dP, so P = (a - c) / (b + d) and Q = a - bP. Where a and bP agree in nearly
// all their digits, the plain Q keeps only what they do not share, and can come out at or
// below zero for curves that do cross; whether they cross is then decided by the closed form.
// A price past the largest double is refused as `price_name`, what the answer shows of it.
PyResult<Crossing> crossing_point(std::span<const PyValue> in, std::string_view price_name) {
    const PyValue a = TRY(require_positive("demand_intercept", in[0]));
    const PyValue b = TRY(require_positive("demand_slope", in[1]));
    const PyValue c = TRY(require_finite("supply_intercept", in[2]));
    const PyValue d = TRY(require_positive("supply_slope", in[3]));
    const PyValue rise = TRY(a - c);
    const PyValue slopes = TRY(b + d);
    const PyValue p = TRY(rise / slopes);
    const PyValue bp = TRY(b * p);
    const PyValue q = TRY(a - bp);
    Crossing m{a, b, c, d, p, q, TRY(wide_of(p)), TRY(wide_of(q)), true};
    if (!(normal_or_zero(rise) && normal_or_zero(slopes) && (is_zero(rise) || is_normal(p)) &&
          (is_zero(p) || is_normal(bp)))) {
        const WideDouble wa = TRY(wide_of(a)), wb = TRY(wide_of(b)), wc = TRY(wide_of(c)), wd = TRY(wide_of(d));
        m.wide_price = (wa - wc) / (wb + wd);
        m.wide_quantity =
            closed_form_where_small(wa - wb * m.wide_price, wa, closed_form_quantity(wa, wb, wc, wd));
        m.price = float_of(m.wide_price);
        m.quantity = float_of(m.wide_quantity);
        m.plain = false;
    }
    if (!(m.wide_price.positive() && m.wide_quantity.positive())) {
        const WideDouble closed = closed_form_quantity(TRY(wide_of(a)), TRY(wide_of(b)), TRY(wide_of(c)), TRY(wide_of(d)));
        TRY(refuse_unless(m.wide_price.positive() && closed.positive(), no_crossing_message));
        m.wide_quantity = closed;
        m.quantity = float_of(closed);
        m.plain = false;
    }
    if (past_largest(m.price)) return beyond_largest({price_name});
    return m;
}

// The quantity where the curves cross for the steps taken on wide numbers: Q = a - bP, or its
// closed form where a and bP share nearly all their digits.
PyResult<WideDouble> settled_quantity(const Crossing& m) {
    if (!m.plain) return m.wide_quantity;
    const WideDouble a = TRY(wide_of(m.a)), b = TRY(wide_of(m.b)), c = TRY(wide_of(m.c)), d = TRY(wide_of(m.d));
    return closed_form_where_small(m.wide_quantity, a, closed_form_quantity(a, b, c, d));
}

// The area above the supply curve and below the price P, counted at prices >= 0: from price
// 0 when supply is positive there (c >= 0), otherwise the triangle from the price -c/d at
// which supply starts. Empty where a plain step leaves the doubles.
PyResult<std::optional<PyValue>> producer_surplus(const PyValue& c, const PyValue& d, const PyValue& p) {
    if (TRY(0 <= c)) {
        const PyValue cp = TRY(c * p);
        const PyValue dp = TRY(d * p);
        const PyValue dpp = TRY(dp * p);
        const PyValue half = TRY(dpp / 2);
        if (!((is_zero(c) || is_normal(cp)) && is_normal(dp) && is_normal(dpp) && is_normal(half))) return std::nullopt;
        return std::optional{TRY(cp + half)};
    }
    const PyValue start = TRY(c / d);
    const PyValue x = TRY(p + start);
    if (!is_normal(start) || !normal_or_zero(x)) return std::nullopt;
    // The power fails past the largest double, and below the smallest normal one the square
    // has lost digits.
    const PyResult<PyValue> square = pow(x, 2);
    if (overflowed(square)) return std::nullopt;
    const PyValue scaled = TRY(d * TRY(square));
    if (!is_zero(x) && !(is_normal(*square) && is_normal(scaled))) return std::nullopt;
    return std::optional{TRY(scaled / 2)};
}

// The same on wide numbers, with the quantity Q where the curves cross: P + c/d is Q/d, its
// closed form where the two terms cancel.
WideDouble wide_producer_surplus(const WideDouble& c, const WideDouble& d, const WideDouble& p, const WideDouble& q) {
    if (!(c < WideDouble::of(0.0))) return c * p + ((d * p) * p) / WideDouble::of(2.0);
    const WideDouble x = closed_form_where_small(p + c / d, p, q / d);
    return (d * (x * x)) / WideDouble::of(2.0);
}

// CS = Q^2 / (2b). Empty where a plain step leaves the doubles.
PyResult<std::optional<PyValue>> consumer_surplus(const PyValue& q, const PyValue& b) {
    const PyValue qq = TRY(q * q);
    const PyValue twice_b = TRY(2 * b);
    if (!is_normal(qq) || past_largest(twice_b)) return std::nullopt;
    return std::optional{TRY(qq / twice_b)};
}

PyResult<PyValue> solve_market_equilibrium(std::span<const PyValue> in) {
    Crossing m = TRY(crossing_point(in, "the price where the curves cross"));
    std::optional<PyValue> cs, ps;
    if (m.plain) {
        cs = TRY(consumer_surplus(m.quantity, m.b));
        ps = TRY(producer_surplus(m.c, m.d, m.price));
    }
    if (!cs || !ps) {
        // Both surpluses on wide numbers, from the quantity that keeps its digits.
        const WideDouble b = TRY(wide_of(m.b));
        m.wide_quantity = TRY(settled_quantity(m));
        TRY(refuse_unless(m.wide_quantity.positive(), no_crossing_message));
        m.quantity = float_of(m.wide_quantity);
        cs = float_of((m.wide_quantity * m.wide_quantity) / (WideDouble::of(2.0) * b));
        ps = float_of(wide_producer_surplus(TRY(wide_of(m.c)), TRY(wide_of(m.d)), m.wide_price, m.wide_quantity));
    }
    // The row names the producer surplus for the runtime's Overflow. The surpluses are
    // positive, so that the total passes the largest double only after one of them or beside
    // them.
    if (past_largest(*ps)) return qor::py::overflow_error();
    if (past_largest(*cs)) return beyond_largest({"the consumer surplus"});
    const PyValue total = TRY(*cs + *ps);
    if (past_largest(total)) return beyond_largest({"the total surplus"});
    return outputs({{"price", m.price},
                    {"quantity", m.quantity},
                    {"consumer_surplus", *cs},
                    {"producer_surplus", *ps},
                    {"total_surplus", total}});
}

// ---- a tax per unit ----

struct Incidence {
    PyValue quantity, buyer_price, seller_price, tax_revenue, deadweight_loss, buyer_share;
};

// The taxed market's quantity and sellers' price in closed forms, which cancel none of the
// digits that a and b Pb, or Pb and t, share: Q = (ad + bc - bdt) / (b + d) and
// Pb - t = (a - c - bt) / (b + d).
struct ClosedTaxedForms {
    WideDouble quantity, seller_price;
};

PyResult<ClosedTaxedForms> closed_taxed_forms(std::span<const PyValue> in, const PyValue& t) {
    const WideDouble a = TRY(wide_of(in[0])), b = TRY(wide_of(in[1])), c = TRY(wide_of(in[2])), d = TRY(wide_of(in[3]));
    const WideDouble wt = TRY(wide_of(t));
    return ClosedTaxedForms{(a * d + b * c - (b * d) * wt) / (b + d), ((a - c) - b * wt) / (b + d)};
}

// Buyers pay Pb with a - b Pb = c + d (Pb - t). The untaxed market is solved first, with all
// its checks and steps, and is what the deadweight loss and the buyers' share are measured
// against. Pb is worked out from the four market inputs as they were handed in. A small tax
// leaves the two markets agreeing in most digits; how far it moves them then comes from the
// closed forms Pb - P0 = d t / (b + d) and Q0 - Q = b (Pb - P0). Empty where a plain step
// leaves the doubles.
PyResult<std::optional<Incidence>> plain_incidence(std::span<const PyValue> in, const Crossing& base, const PyValue& t) {
    const PyValue &a = in[0], &b = in[1], &c = in[2], &d = in[3];
    const PyValue rise = TRY(a - c);
    const PyValue dt = TRY(d * t);
    const PyValue lifted = TRY(rise + dt);
    const PyValue slopes = TRY(b + d);
    const PyValue buyer_price = TRY(lifted / slopes);
    const PyValue b_pb = TRY(b * buyer_price);
    if (!(normal_or_zero(rise) && is_normal(dt) && normal_or_zero(lifted) && normal_or_zero(slopes) &&
          is_normal(buyer_price) && is_normal(b_pb))) {
        return std::nullopt;
    }
    PyValue quantity = TRY(a - b_pb);
    PyValue seller_price = TRY(buyer_price - t);
    // A figure at or below zero may be all that cancelling left of a positive one: the closed
    // forms decide.
    const bool open = TRY(0 < quantity) && TRY(0 < seller_price);
    if (!open) {
        const ClosedTaxedForms closed = TRY(closed_taxed_forms(in, t));
        if (!TRY(0 < quantity)) quantity = float_of(closed.quantity);
        if (!TRY(0 < seller_price)) seller_price = float_of(closed.seller_price);
        TRY(refuse_unless(closed.quantity.positive() && closed.seller_price.positive(), market_closes_message));
    }
    const PyValue price_rise =
        TRY(closed_form_where_small(TRY(buyer_price - base.price), buyer_price, TRY(dt / slopes)));
    const PyValue quantity_fall =
        TRY(closed_form_where_small(TRY(base.quantity - quantity), base.quantity, TRY(b * price_rise)));
    const PyValue revenue = TRY(t * quantity);
    const PyValue t_fall = TRY(t * quantity_fall);
    if (!(is_normal(price_rise) && is_normal(quantity_fall) && normal_or_zero(revenue) && normal_or_zero(t_fall))) {
        return std::nullopt;
    }
    return std::optional{Incidence{quantity, buyer_price, seller_price, revenue, TRY(t_fall / 2), TRY(price_rise / t)}};
}

// The same steps on wide numbers, with the quantity and the sellers' price from their closed
// forms where the plain differences cancel.
PyResult<Incidence> wide_incidence(std::span<const PyValue> in, const Crossing& base, const PyValue& t) {
    const WideDouble a = TRY(wide_of(in[0])), b = TRY(wide_of(in[1])), c = TRY(wide_of(in[2])), d = TRY(wide_of(in[3]));
    const WideDouble wt = TRY(wide_of(t));
    const ClosedTaxedForms closed = TRY(closed_taxed_forms(in, t));
    const WideDouble untaxed_quantity = TRY(settled_quantity(base));
    TRY(refuse_unless(untaxed_quantity.positive(), no_crossing_message));
    const WideDouble buyer_price = ((a - c) + d * wt) / (b + d);
    const WideDouble quantity = closed_form_where_small(a - b * buyer_price, a, closed.quantity);
    const WideDouble seller_price = closed_form_where_small(buyer_price - wt, buyer_price, closed.seller_price);
    TRY(refuse_unless(quantity.positive() && seller_price.positive(), market_closes_message));
    const WideDouble price_rise =
        closed_form_where_small(buyer_price - base.wide_price, buyer_price, (d * wt) / (b + d));
    const WideDouble quantity_fall =
        closed_form_where_small(untaxed_quantity - quantity, untaxed_quantity, b * price_rise);
    const Incidence incidence{float_of(quantity),
                              float_of(buyer_price),
                              float_of(seller_price),
                              float_of(wt * quantity),
                              float_of((wt * quantity_fall) / WideDouble::of(2.0)),
                              float_of(price_rise / wt)};
    if (past_largest(incidence.buyer_price)) return beyond_largest({"the price buyers pay"});
    if (past_largest(incidence.tax_revenue)) return beyond_largest({"the tax revenue"});
    if (past_largest(incidence.deadweight_loss)) return beyond_largest({"the deadweight loss"});
    return incidence;
}

PyResult<PyValue> solve_per_unit_tax(std::span<const PyValue> in) {
    // A tax raises the price buyers pay above the crossing.
    const Crossing base = TRY(crossing_point(in.first(4), "the price buyers pay"));
    const PyValue t = TRY(require_positive("tax", in[4]));
    std::optional<Incidence> plain;
    if (base.plain) plain = TRY(plain_incidence(in, base, t));
    const Incidence taxed = plain ? *plain : TRY(wide_incidence(in, base, t));
    return outputs({{"quantity", taxed.quantity},
                    {"buyer_price", taxed.buyer_price},
                    {"seller_price", taxed.seller_price},
                    {"tax_revenue", taxed.tax_revenue},
                    {"deadweight_loss", taxed.deadweight_loss},
                    {"buyer_share", taxed.buyer_share}});
}

constexpr SolverInput market_inputs[] = {required("demand_intercept"), required("demand_slope"),
                                         required("supply_intercept"), required("supply_slope")};
constexpr SolverInput taxed_market_inputs[] = {required("demand_intercept"), required("demand_slope"),
                                               required("supply_intercept"), required("supply_slope"), required("tax")};

// What the market's Overflow names: the producer surplus past the largest double.
constexpr RangeLimit surplus_past_the_doubles{"the producer surplus"};

constexpr ProcedureRow rows[] = {
    {"market_equilibrium", market_inputs, solve_market_equilibrium, nullptr, surplus_past_the_doubles},
    {"per_unit_tax", taxed_market_inputs, solve_per_unit_tax},
};

}  // namespace

std::span<const ProcedureRow> markets_rows() { return rows; }

}  // namespace valmora
