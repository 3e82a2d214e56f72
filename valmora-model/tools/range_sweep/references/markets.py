# References for the linear markets and the sellers who set quantities: the closed forms the
# solvers implement, in wide precision. Refuse where the procedure's own conditions refuse.
# Differences such as a - bP cancel as many digits as the inputs' exponents span (up to some
# 1240 decimal places), so each reference works at 1500 digits.


def _wide(function):
    def at_enough_digits(i):
        with mp.workdps(1500):
            return function(i)
    return at_enough_digits


def _crossing(i):
    a, b, c, d = f(i['demand_intercept']), f(i['demand_slope']), f(i['supply_intercept']), f(i['supply_slope'])
    if a <= 0 or b <= 0 or d <= 0: raise Refuse("inputs")
    p = (a - c) / (b + d)
    q = a - b * p
    if not (p > 0 and q > 0): raise Refuse("the curves do not cross")
    return a, b, c, d, p, q


def _producer_surplus(c, d, p):
    if c >= 0: return c * p + d * p * p / 2
    return d * (p + c / d) ** 2 / 2


# One unit in the last place of a double, relative to its value.
_ULP = mp.mpf(2) ** -52


# The solvers' differences (a - c, a - bP, P + c/d, the buyer's price less the tax) round
# against the size of their terms: where they cancel, an answer is right to that scale and no
# further, which is the data's own scale and not a range of the doubles. Each output below
# carries that rounding as an absolute allowance (4 ulps of each difference's terms, carried
# through the steps after it).
def _difference_rounding(*terms):
    return 4 * _ULP * mp.fsum(abs(t) for t in terms)


def _crossing_rounding(a, b, c, d, p):
    p_off = _difference_rounding(a, c) / (b + d)
    q_off = _difference_rounding(a, b * p) + b * p_off
    return p_off, q_off


def _producer_surplus_rounding(c, d, p, p_off):
    if c >= 0: return (abs(c) + d * abs(p)) * p_off
    gap = p + c / d
    gap_off = _difference_rounding(p, c / d) + p_off
    return d * (abs(gap) * gap_off + gap_off ** 2 / 2)


@_wide
def market_equilibrium(i):
    a, b, c, d, p, q = _crossing(i)
    cs = q * q / (2 * b)
    ps = _producer_surplus(c, d, p)
    p_off, q_off = _crossing_rounding(a, b, c, d, p)
    cs_off = (abs(q) * q_off + q_off ** 2 / 2) / b
    ps_off = _producer_surplus_rounding(c, d, p, p_off)
    tol = mp.mpf(1e-12)
    return {"price": (p, tol, p_off), "quantity": (q, tol, q_off), "consumer_surplus": (cs, tol, cs_off),
            "producer_surplus": (ps, tol, ps_off), "total_surplus": (cs + ps, tol, cs_off + ps_off)}


@_wide
def per_unit_tax(i):
    a, b, c, d, p0, q0 = _crossing(i)
    t = f(i['tax'])
    if t <= 0: raise Refuse("tax")
    buyer = (a - c + d * t) / (b + d)
    q = a - b * buyer
    seller = buyer - t
    if not (q > 0 and seller > 0): raise Refuse("the market closes")
    rise = d * t / (b + d)
    fall = b * rise
    buyer_off = _difference_rounding(a, c, d * t) / (b + d)
    q_off = _difference_rounding(a, b * buyer) + b * buyer_off
    seller_off = _difference_rounding(buyer, t) + buyer_off
    tol = mp.mpf(1e-12)
    return {"quantity": (q, tol, q_off), "buyer_price": (buyer, tol, buyer_off), "seller_price": (seller, tol, seller_off),
            "tax_revenue": (t * q, tol, t * q_off), "deadweight_loss": t * fall / 2, "buyer_share": rise / t}


@_wide
def monopoly(i):
    A, B, c = f(i['price_intercept']), f(i['price_slope']), f(i['marginal_cost'])
    F, e = f(i.get('fixed_cost', 0)), f(i.get('cost_quadratic', 0))
    if A <= 0 or B <= 0 or c < 0 or F < 0 or e < 0: raise Refuse("inputs")
    if not c < A: raise Refuse("nothing is produced")
    q = (A - c) / (2 * B + 2 * e)
    p = A - B * q
    mc = c + 2 * e * q
    qc = (A - c) / (B + 2 * e)
    return {"quantity": q, "price": p, "profit": p * q - (F + c * q + e * q * q), "lerner_index": (p - mc) / p,
            "deadweight_loss": (B + 2 * e) * (qc - q) ** 2 / 2}


def _duopoly(i, leader):
    A, B = f(i['price_intercept']), f(i['price_slope'])
    names = ('cost_leader', 'cost_follower') if leader else ('cost_1', 'cost_2')
    c1, c2 = f(i[names[0]]), f(i[names[1]])
    if A <= 0 or B <= 0 or c1 < 0 or c2 < 0: raise Refuse("inputs")
    if leader:
        q1 = (A - 2 * c1 + c2) / (2 * B)
        q2 = (A - c2 - B * q1) / (2 * B)
    else:
        q1 = (A - 2 * c1 + c2) / (3 * B)
        q2 = (A - 2 * c2 + c1) / (3 * B)
    if not (q1 > 0 and q2 > 0): raise Refuse("no interior equilibrium")
    p = A - B * (q1 + q2)
    return q1, q2, p, (p - c1) * q1, (p - c2) * q2


@_wide
def cournot(i):
    q1, q2, p, r1, r2 = _duopoly(i, False)
    return {"q1": q1, "q2": q2, "price": p, "profit_1": r1, "profit_2": r2}


@_wide
def stackelberg(i):
    q1, q2, p, r1, r2 = _duopoly(i, True)
    return {"q_leader": q1, "q_follower": q2, "price": p, "profit_leader": r1, "profit_follower": r2}


REFS = {"market_equilibrium": market_equilibrium, "per_unit_tax": per_unit_tax, "monopoly": monopoly,
        "cournot": cournot, "stackelberg": stackelberg}
