# References for the loans, capital budgeting, project comparison and dividend discount
# procedures. Rates, counts and refusals follow the procedures' own input checks.

def _rate(x, lo, hi, why):
    x = f(x)
    if not (lo < x < hi): raise Refuse(why)
    return x


def _positive(x, why):
    x = f(x)
    if not x > 0: raise Refuse(why)
    return x


def _whole(x, lo, hi, why):
    x = f(x)
    if x != mp.floor(x) or x < lo or (hi is not None and x > hi): raise Refuse(why)
    return int(x)


def _share(rate, periods):
    # 1 - (1 + rate) ** -periods without rounding 1 + rate to the working precision.
    return -mp.expm1(-periods * mp.log1p(rate))


def _loan(i):
    p = _positive(i['principal'], 'principal')
    r = _rate(i['annual_rate'], f(-1e-300), 1, 'annual_rate')
    m = _whole(i.get('payments_per_year', 12), 1, 365, 'payments_per_year')
    y = _positive(i['years'], 'years')
    if y > 1000: raise Refuse('years')
    total = f(float(y) * m)  # the count is taken from the product as the doubles give it
    n = int(mp.nint(total))
    if abs(total - n) > mp.mpf(1e-9) * max(1, abs(total)) or n < 1: raise Refuse('periods')
    rate = r / m
    if rate == 0:
        pmt = p / n
    else:
        pmt = p * rate / _share(rate, n)
    return p, rate, n, pmt


def _balance(p, rate, n, pmt, k):
    if rate == 0: return p - pmt * k
    return p * _share(rate, n - k) / _share(rate, n)


# The interest a loan pays is what its payments leave over its principal: the program forms
# that difference from doubles at the principal's scale, where it keeps its value to some ulps
# of the terms (the data's own scale, whatever the rate).
def _difference_allowance(*terms):
    return 4 * mp.mpf(2) ** -52 * mp.fsum(abs(t) for t in terms)


def loan_payment(i):
    p, rate, n, pmt = _loan(i)
    total_interest = (pmt * n - p, mp.mpf(1e-12), _difference_allowance(pmt * n, p))
    return {'payment': pmt, 'number_of_payments': f(n), 'total_paid': pmt * n, 'total_interest': total_interest}


def loan_balance(i):
    p, rate, n, pmt = _loan(i)
    k = _whole(i['payments_made'], 0, n, 'payments_made')
    return {'balance': max(f(0), _balance(p, rate, n, pmt, k)), 'payment': pmt}


def loan_cumulative_interest(i):
    p, rate, n, pmt = _loan(i)
    k = _whole(i['payments_made'], 1, n, 'payments_made')
    # Without interest the principal repaid is the payments made, exactly.
    repaid = pmt * k if rate == 0 else p - _balance(p, rate, n, pmt, k)
    return {'cumulative_interest': (pmt * k - repaid, mp.mpf(1e-12), _difference_allowance(pmt * k, repaid)),
            'principal_repaid': repaid}


def loan_payment_split(i):
    p, rate, n, pmt = _loan(i)
    k = _whole(i['payment_number'], 1, n, 'payment_number')
    interest = _balance(p, rate, n, pmt, k - 1) * rate
    return {'interest_part': interest, 'principal_part': pmt - interest, 'payment': pmt}


def _flows(text, name='cash_flows'):
    xs = nums(text)
    if len(xs) < 2: raise Refuse(name)
    return xs


def _npv(r, xs):
    return mp.fsum(cf * (1 + r) ** -t for t, cf in enumerate(xs))


def _payback(xs):
    if not xs[0] < 0: raise Refuse('first flow')
    if not all(x > 0 for x in xs[1:]): raise Refuse('later flows')
    cumulative = xs[0]
    for k, x in enumerate(xs[1:]):
        previous, cumulative = cumulative, cumulative + x
        if cumulative >= 0: return k + (-previous) / x
    raise Refuse('not recovered')


def _irr(xs):
    signs = [x > 0 for x in xs if x != 0]
    changes = sum(1 for a, b in zip(signs, signs[1:]) if a != b)
    if changes != 1: raise Refuse('sign changes')
    poly = lambda v: mp.fsum(cf * v ** t for t, cf in enumerate(xs))
    first = poly(mp.mpf(0)) if xs[0] != 0 else None
    pos = signs[0]
    keeps = lambda v: (poly(v) > 0) == pos
    # Bisection on log v, as the root may lie far from 1, then on v to the working precision:
    # the NPV of huge flows at the root can be a small difference of them.
    lo, hi = mp.mpf(-3000), mp.mpf(3000)
    for _ in range(40):
        mid = (lo + hi) / 2
        if keeps(mp.exp(mid)): lo = mid
        else: hi = mid
    lo, hi = mp.exp(lo), mp.exp(hi)
    while hi - lo > hi * mp.mpf(2) ** (10 - mp.mp.prec):
        mid = (lo + hi) / 2
        if keeps(mid): lo = mid
        else: hi = mid
    v = (lo + hi) / 2
    if v >= mp.mpf(2) ** 60: raise Refuse('too close to -100%')
    return 1 / v - 1


def npv(i):
    r = _rate(i['rate'], -1, 1, 'rate')
    return {'npv': _npv(r, _flows(i['cash_flows']))}


def irr(i):
    return {'irr': _irr(_flows(i['cash_flows']))}


def mirr(i):
    xs = _flows(i['cash_flows'])
    fr = _rate(i['finance_rate'], -1, 1, 'finance_rate')
    rr = _rate(i['reinvest_rate'], -1, 1, 'reinvest_rate')
    if not (any(x > 0 for x in xs) and any(x < 0 for x in xs)): raise Refuse('inflow and outflow')
    n = len(xs) - 1
    tv = mp.fsum(x * (1 + rr) ** (n - t) for t, x in enumerate(xs) if x > 0)
    pvo = -mp.fsum(x / (1 + fr) ** t for t, x in enumerate(xs) if x < 0)
    return {'mirr': (tv / pvo) ** (mp.mpf(1) / n) - 1, 'terminal_value': tv, 'pv_outflows': pvo}


def profitability_index(i):
    r = _rate(i['rate'], -1, 1, 'rate')
    xs = _flows(i['cash_flows'])
    if not xs[0] < 0: raise Refuse('first flow')
    pv = _npv(r, [f(0)] + xs[1:])
    return {'profitability_index': pv / -xs[0], 'pv_future': pv, 'npv': pv + xs[0]}


def payback_period(i):
    return {'payback': _payback(_flows(i['cash_flows']))}


# One unit in the last place of a double, relative to its value.
_ULP = mp.mpf(2) ** -52


def crossover_rate(i):
    a = _flows(i['cash_flows_a'], 'cash_flows_a')
    b = _flows(i['cash_flows_b'], 'cash_flows_b')
    if len(a) != len(b): raise Refuse('lengths')
    r = _irr([x - y for x, y in zip(a, b)])
    # The NPV at the crossover is read at a rate that is itself a double: it moves by the
    # NPV's slope times the rate's last place, and its sum rounds against the size of its terms,
    # a small difference of large flows at their own scale.
    v = 1 / (1 + r)
    terms = mp.fsum(abs(x) * v ** t for t, x in enumerate(a))
    slope = mp.fsum(t * abs(x) * v ** (t + 1) for t, x in enumerate(a))
    allowance = 4 * _ULP * (terms + slope * max(abs(r), abs(1 + r)))
    return {'crossover_rate': r, 'npv_at_crossover': (_npv(r, a), mp.mpf(1e-12), allowance)}


def discounted_payback(i):
    r = _rate(i['rate'], -1, 1, 'rate')
    xs = _flows(i['cash_flows'])
    return {'discounted_payback': _payback([x / (1 + r) ** t for t, x in enumerate(xs)])}


def equivalent_annual_annuity(i):
    r = _rate(i['rate'], -1, 1, 'rate')
    xs = _flows(i['cash_flows'])
    n = len(xs) - 1
    v = _npv(r, xs)
    eaa = v / n if r == 0 else v * r / _share(r, n)
    return {'eaa': eaa, 'npv': v}


def _next_dividend(i, g):
    d0, d1 = i.get('dividend'), i.get('next_dividend')
    if (d0 is None) == (d1 is None): raise Refuse('one dividend')
    return f(d1) if d1 is not None else f(d0) * (1 + g)


def gordon_growth(i):
    r = _rate(i['required_return'], 0, 1, 'required_return')
    g = _rate(i['growth'], -1, 1, 'growth')
    if not g < r: raise Refuse('growth')
    d1 = _next_dividend(i, g)
    return {'price': d1 / (r - g), 'next_dividend': d1, 'dividend_yield': r - g}


def gordon_implied_return(i):
    p = _positive(i['price'], 'price')
    g = _rate(i['growth'], -1, 1, 'growth')
    d1 = _next_dividend(i, g)
    if not d1 > 0: raise Refuse('dividend')
    y = d1 / p
    r = y + g
    if not (-1 < r < 1): raise Refuse('implied return')
    return {'required_return': r, 'dividend_yield': y, 'next_dividend': d1}


def two_stage_ddm(i):
    d0 = _positive(i['dividend'], 'dividend')
    g1 = _rate(i['high_growth'], -1, 1, 'high_growth')
    g2 = _rate(i['stable_growth'], -1, 1, 'stable_growth')
    n = _whole(i['high_growth_years'], 1, 200, 'high_growth_years')
    r = _rate(i['required_return'], 0, 1, 'required_return')
    if not g2 < r: raise Refuse('stable growth')
    pv_high = mp.fsum(d0 * (1 + g1) ** k / (1 + r) ** k for k in range(1, n + 1))
    tv = d0 * (1 + g1) ** n * (1 + g2) / (r - g2)
    pv_tv = tv / (1 + r) ** n
    return {'price': pv_high + pv_tv, 'terminal_value': tv, 'pv_terminal': pv_tv, 'pv_high_growth_dividends': pv_high}


def _precise(fn):
    # Rates down to 1e-309 leave differences such as 1 - (1 + i) ** -n and k PMT - repaid some
    # 1e-309 of their terms: 400 digits keep them.
    def run(i):
        with mp.workdps(400):
            return fn(i)
    return run


REFS = {k: _precise(globals()[k]) for k in (
    'loan_payment', 'loan_balance', 'loan_cumulative_interest', 'loan_payment_split', 'npv', 'irr', 'mirr',
    'profitability_index', 'payback_period', 'crossover_rate', 'discounted_payback', 'equivalent_annual_annuity',
    'gordon_growth', 'gordon_implied_return', 'two_stage_ddm')}
