# References for the cost of capital, consumer demand, elasticities, break-even, the
# multipliers and the Solow steady state.
from fractions import Fraction

def rate(x, lo, hi):
    if not (lo < x < hi): raise Refuse("rate")
    return x


def capm(i):
    rf, beta, rm = rate(f(i['risk_free']), -1, 1), f(i['beta']), rate(f(i['market_return']), -1, 1)
    return {"expected_return": rf + beta * (rm - rf), "market_risk_premium": rm - rf, "risk_premium": beta * (rm - rf)}


def wacc(i):
    e, d, re_, rd, t = f(i['equity_value']), f(i['debt_value']), f(i['cost_of_equity']), f(i['cost_of_debt']), f(i['tax_rate'])
    if e < 0 or d < 0 or e + d <= 0: raise Refuse("value")
    rate(re_, -1, 1); rate(rd, -1, 1)
    if not 0 <= t <= 0.99: raise Refuse("tax")
    v = e + d
    return {"wacc": e / v * re_ + d / v * rd * (1 - t), "after_tax_cost_of_debt": rd * (1 - t),
            "equity_weight": e / v, "debt_weight": d / v}


def cobb_douglas_demand(i):
    a, b, m, px, py = (f(i[k]) for k in ('alpha', 'beta', 'income', 'price_x', 'price_y'))
    if min(a, b, m, px, py) <= 0: raise Refuse("positive")
    x = a / (a + b) * m / px
    y = b / (a + b) * m / py
    return {"x": x, "y": y, "utility": x ** a * y ** b, "share_x": a / (a + b)}


def arc(x1, q1, x2, q2):
    # Exactly, on the doubles: the class of an elasticity within 1e-600 of 1 turns on digits
    # that no working precision short of the inputs' whole span keeps (as the program's exact
    # arc elasticity keeps them).
    x1, q1, x2, q2 = (Fraction(float(v)) for v in (x1, q1, x2, q2))
    if min(x1, q1, x2, q2) <= 0 or x1 == x2: raise Refuse("arc")
    return ((q2 - q1) / ((q1 + q2) / 2)) / ((x2 - x1) / ((x1 + x2) / 2))


def exact_mpf(q):
    return mp.mpf(q.numerator) / q.denominator


def price_class(e):
    if e == 0: return "perfectly inelastic"
    if abs(e) == 1: return "unit elastic"
    return "elastic" if abs(e) > 1 else "inelastic"


def arc_price_elasticity(i):
    e = arc(i['price_1'], i['quantity_1'], i['price_2'], i['quantity_2'])
    return {"elasticity": exact_mpf(e), "abs_elasticity": exact_mpf(abs(e)), "classification": price_class(e)}


def income_elasticity(i):
    e = arc(i['income_1'], i['quantity_1'], i['income_2'], i['quantity_2'])
    label = ("inferior good" if e < 0 else "neutral" if e == 0 else
             "normal good (luxury)" if e > 1 else "normal good (necessity)")
    return {"elasticity": exact_mpf(e), "classification": label}


def cross_price_elasticity(i):
    e = arc(i['price_other_1'], i['quantity_1'], i['price_other_2'], i['quantity_2'])
    return {"elasticity": exact_mpf(e), "relationship": "substitutes" if e > 0 else "complements" if e < 0 else "independent"}


def point_elasticity(i):
    a, b, p = f(i['demand_intercept']), f(i['demand_slope']), f(i['price'])
    if min(a, b, p) <= 0: raise Refuse("positive")
    q = a - b * p
    if q <= 0: raise Refuse("choke")
    return {"quantity": q, "elasticity": -b * p / q, "revenue": p * q, "revenue_maximizing_price": a / (2 * b)}


def break_even(i):
    fc, p, v = f(i['fixed_costs']), f(i['price']), f(i['variable_cost'])
    target = f(i.get('target_profit', 0))
    if fc < 0 or p <= 0 or v < 0 or not v < p or fc + target < 0: raise Refuse("inputs")
    q = (fc + target) / (p - v)
    return {"quantity": q, "revenue": p * q, "contribution_margin": p - v, "contribution_margin_ratio": (p - v) / p}


def spending_multiplier(i):
    mpc, t, m = f(i['mpc']), f(i.get('tax_rate', 0)), f(i.get('import_propensity', 0))
    if not (0 < mpc < 1 and 0 <= t <= 0.99 and 0 <= m <= 0.99): raise Refuse("ranges")
    r = mpc * (1 - t) - m
    if not 0 <= r < 1: raise Refuse("induced")
    k = 1 / (1 - r)
    out = {"spending_multiplier": k, "tax_multiplier": -mpc * k}
    if 'spending_change' in i: out["output_change"] = k * f(i['spending_change'])
    return out


def money_multiplier(i):
    rr, c = f(i['reserve_ratio']), f(i.get('currency_ratio', 0))
    if not (0 <= rr <= 1) or c < 0 or rr <= 0: raise Refuse("ranges")
    mm = (1 + c) / (rr + c)
    out = {"simple_multiplier": 1 / rr, "money_multiplier": mm}
    if 'monetary_base' in i:
        if f(i['monetary_base']) <= 0: raise Refuse("base")
        out["money_supply"] = mm * f(i['monetary_base'])
    return out


def solow_steady_state(i):
    s, alpha = f(i['saving_rate']), f(i['alpha'])
    if not (0 < s < 1 and 0 < alpha < 1): raise Refuse("shares")
    n, delta, g = rate(f(i['population_growth']), -1, 1), rate(f(i['depreciation']), 0, 1), rate(f(i.get('technology_growth', 0)), -1, 1)
    a = f(i.get('productivity', 1))
    if a <= 0: raise Refuse("productivity")
    d = n + g + delta
    if d <= 0: raise Refuse("break-even")
    e = 1 / (1 - alpha)
    k = (s * a / d) ** e
    y = a * k ** alpha
    return {"capital": k, "output": y, "consumption": (1 - s) * y, "golden_rule_saving": alpha,
            "golden_rule_capital": (alpha * a / d) ** e}


REFS = {k: v for k, v in globals().items() if k in (
    "capm", "wacc", "cobb_douglas_demand", "arc_price_elasticity", "income_elasticity", "cross_price_elasticity",
    "point_elasticity", "break_even", "spending_multiplier", "money_multiplier", "solow_steady_state")}
