# References for bonds, the term structure, forwards, life tables and life contingencies.
# Each follows the formula its solver implements; Refuse where the solver's own input checks
# refuse.

def _wide(fn):
    # Rates near the smallest double and sums near the largest need far more than 60 digits
    # where 1 + rate or a difference of two survival chances is formed exactly.
    def run(i):
        with mp.workdps(1000):
            return fn(i)
    return run


def _list(text):
    # Each item as the double the procedure reads, not as its decimal text.
    return [f(float(x)) for x in nums(text)]


def _get(i, name, default):
    return i[name] if name in i else default


def _positive(x):
    x = f(x)
    if not (mp.isfinite(x) and x > 0): raise Refuse("positive")
    return x


def _rate(x, lo=-1, hi=1):
    x = f(x)
    if not (mp.isfinite(x) and lo < x < hi): raise Refuse("rate")
    return x


def _whole(x, lo, hi=None):
    x = f(x)
    if not (mp.isfinite(x) and x == int(x) and x >= lo and (hi is None or x <= hi)): raise Refuse("whole")
    return int(x)


def _bond(i, face_name="face"):
    face = _positive(i[face_name])
    rate = f(i['coupon_rate'])
    if not (0 <= rate < 1): raise Refuse("coupon_rate")
    m = _whole(_get(i, 'frequency', 2), 1, 12)
    if 12 % m: raise Refuse("frequency")
    years = _positive(i['years'])
    if years > 1000: raise Refuse("years")
    total = float(i['years']) * m  # the runtime's float product
    nearest = round(total)
    if not (abs(total - nearest) <= 1e-9 * max(1.0, abs(total)) and nearest >= 1): raise Refuse("periods")
    return face, rate, m, int(nearest)


def _price(face, c, n, y):
    if y == 0: return c * n + face
    d = (1 + y) ** -n
    return c * (1 - d) / y + face * d


def _flows(face, c, n, y):
    v = 1 / (1 + y)
    return [(c + (face if k == n else 0)) * v ** k for k in range(1, n + 1)]


def bond_price(i):
    face, rate, m, n = _bond(i)
    y = _rate(i['ytm']) / m
    c = face * rate / m
    p = _price(face, c, n, y)
    return {"price": p, "current_yield": face * rate / p, "coupon": c}


def _duration(i):
    face, rate, m, n = _bond(i)
    ytm = _rate(i['ytm'])
    y = ytm / m
    c = face * rate / m
    flows = _flows(face, c, n, y)
    p = mp.fsum(flows)
    mac = mp.fsum(mp.mpf(k) / m * flows[k - 1] for k in range(1, n + 1)) / p
    return face, rate, m, n, ytm, y, c, p, mac, mac / (1 + ytm / m)


def bond_duration(i):
    *_, p, mac, mod = _duration(i)
    return {"macaulay_duration": mac, "modified_duration": mod, "price": p}


def _convexity(face, c, m, n, y):
    v = 1 / (1 + y)
    cf = lambda k: c + (face if k == n else 0)
    p = mp.fsum(cf(k) * v ** k for k in range(1, n + 1))
    total = mp.fsum(cf(k) * k * (k + 1) * v ** (k + 2) for k in range(1, n + 1))
    return total / (m * m * p), p


def bond_convexity(i):
    face, rate, m, n = _bond(i)
    y = _rate(i['ytm']) / m
    cx, p = _convexity(face, face * rate / m, m, n, y)
    return {"convexity": cx, "price": p}


def bond_price_change(i):
    face, rate, m, n, ytm, y, c, p, mac, mod = _duration(i)
    cx, _ = _convexity(face, c, m, n, y)
    dy = f(i['yield_change'])
    if not mp.isfinite(dy): raise Refuse("yield_change")
    if not (abs(dy) < 0.5 and -1 < ytm + dy < 1): raise Refuse("yield_change range")
    new = _price(face, c, n, (ytm + dy) / m)
    return {"duration_estimate": -mod * p * dy,
            "duration_convexity_estimate": -mod * p * dy + f(0.5) * cx * p * dy * dy,
            "actual_change": new - p, "new_price": new, "price": p}


def bond_ytm(i):
    price = _positive(i['price'])
    face, rate, m, n = _bond(i)
    c = face * rate / m
    gap = lambda y: _price(face, c, n, y) - price
    lo, hi = mp.mpf(-0.5), mp.mpf(1)
    if not (gap(lo) > 0 and gap(hi) < 0): raise Refuse("no yield")
    for _ in range(200):
        mid = (lo + hi) / 2
        if gap(mid) > 0: lo = mid
        else: hi = mid
    # Newton steps from the bracket reach a yield near the smallest double to all its digits.
    y = (lo + hi) / 2
    for _ in range(12):
        slope = -mp.fsum(k * (c + (face if k == n else 0)) * (1 + y) ** (-k - 1) for k in range(1, n + 1))
        y = y - gap(y) / slope
    # The price equation rounds against the size of its flows, so the yield is fixed only to
    # that rounding over the equation's slope: a yield near zero, as with a coupon near the
    # smallest double, is kept to its data's own scale.
    flows = mp.fsum(c * (1 + y) ** -k for k in range(1, n + 1)) + face * (1 + y) ** -n
    slope = mp.fsum(k * (c + (face if k == n else 0)) * (1 + y) ** (-k - 1) for k in range(1, n + 1))
    allowance = m * 8 * mp.mpf(2) ** -52 * (flows + price) / slope
    return {"ytm": (y * m, mp.mpf(1e-12), allowance), "current_yield": face * rate / price}


def zero_coupon_bond(i):
    face = _positive(i['face'])
    y = _rate(i['ytm'])
    t = f(i['years'])
    if not (mp.isfinite(t) and t >= 0): raise Refuse("years")
    per = {"annual": 1, "semiannual": 2, "quarterly": 4, "monthly": 12, "continuous": 0}
    comp = _get(i, 'compounding', 'annual')
    if comp not in per: raise Refuse("compounding")
    m = per[comp]
    df = mp.exp(-y * t) if m == 0 else (1 + y / m) ** (-m * t)
    return {"price": face * df, "discount_factor": df}


def forward_rate(i):
    s1 = _rate(i['spot_rate_1'])
    t1 = f(i['maturity_1'])
    if not (mp.isfinite(t1) and t1 >= 0): raise Refuse("maturity_1")
    s2 = _rate(i['spot_rate_2'])
    t2 = _positive(i['maturity_2'])
    if not t1 < t2: raise Refuse("maturities")
    return {"forward_rate": mp.expm1((t2 * mp.log1p(s2) - t1 * mp.log1p(s1)) / (t2 - t1))}


def forward_price(i):
    s = _positive(i['spot'])
    t = f(i['time'])
    if not (mp.isfinite(t) and t >= 0): raise Refuse("time")
    r = _rate(i['rate'])
    q = _rate(_get(i, 'dividend_yield', 0.0))
    u = _rate(_get(i, 'storage_cost', 0.0))
    carry = r + u - q
    return {"forward": s * mp.exp(carry * t), "cost_of_carry": carry}


def forward_price_dividends(i):
    s = _positive(i['spot'])
    t = _positive(i['time'])
    r = _rate(i['rate'])
    ds, ts = _list(i['dividends']), _list(i['dividend_times'])
    if not ds or not ts or not all(mp.isfinite(x) for x in ds + ts): raise Refuse("lists")
    if len(ds) != len(ts): raise Refuse("one time per dividend")
    if not all(0 < x <= t for x in ts): raise Refuse("times")
    pv = mp.fsum(d * mp.exp(-r * x) for d, x in zip(ds, ts))
    if not pv < s: raise Refuse("dividends too large")
    return {"forward": (s - pv) * mp.exp(r * t), "pv_dividends": pv}


def _table(i, must_close):
    q = _list(i['mortality_rates'])
    if not q or not all(0 <= x <= 1 for x in q): raise Refuse("rates")
    if must_close and q[-1] != 1: raise Refuse("open table")
    return q


def _survival(q):
    p = [mp.mpf(1)]
    for x in q: p.append(p[-1] * (1 - x))
    return p


def survival_probability(i):
    q = _table(i, False)
    n = len(q)
    t = _whole(i['years'], 0, n)
    u = _whole(_get(i, 'deferred_years', 1), 1, n - t if t < n else 0)
    p = _survival(q)
    return {"survival": p[t], "death_probability": p[0] - p[t], "deferred_death_probability": p[t] - p[t + u]}


def life_expectancy(i):
    q = _table(i, True)
    curtate = mp.fsum(_survival(q)[1:])
    return {"curtate": curtate, "complete": curtate + f(0.5)}


def _insurance(q, v, n):
    p = _survival(q)
    return mp.fsum(v ** (k + 1) * p[k] * q[k] for k in range(n))


def _annuity(q, v, n):
    p = _survival(q)
    return mp.fsum(v ** k * p[k] for k in range(n))


def _whole_life(i, amount):
    q = _table(i, True)
    v = 1 / (1 + _rate(i['interest_rate']))
    return q, v, _positive(_get(i, amount, 1.0))


def _term(i, amount):
    q = _table(i, False)
    v = 1 / (1 + _rate(i['interest_rate']))
    b = _positive(_get(i, amount, 1.0))
    return q, v, b, _whole(i['term'], 1, len(q))


def whole_life_insurance(i):
    q, v, b = _whole_life(i, 'benefit')
    return {"apv": b * _insurance(q, v, len(q))}


def term_insurance(i):
    q, v, b, n = _term(i, 'benefit')
    return {"apv": b * _insurance(q, v, n)}


def temporary_annuity_due(i):
    q, v, b, n = _term(i, 'payment')
    return {"apv": b * _annuity(q, v, n)}


def life_annuity_due(i):
    q, v, b = _whole_life(i, 'payment')
    return {"apv": b * _annuity(q, v, len(q))}


def endowment_insurance(i):
    q, v, b, n = _term(i, 'benefit')
    a1 = _insurance(q, v, n)
    e = v ** n * _survival(q)[n]
    return {"apv": b * (a1 + e), "term_part": b * a1, "pure_endowment": b * e}


def net_premium_whole_life(i):
    q, v, b = _whole_life(i, 'benefit')
    a = _insurance(q, v, len(q))
    d = _annuity(q, v, len(q))
    return {"premium": b * a / d, "insurance_apv": b * a, "annuity_due": d}


REFS = {
    'bond_price': _wide(bond_price),
    'bond_duration': _wide(bond_duration),
    'bond_convexity': _wide(bond_convexity),
    'bond_price_change': _wide(bond_price_change),
    'bond_ytm': _wide(bond_ytm),
    'zero_coupon_bond': _wide(zero_coupon_bond),
    'forward_rate': _wide(forward_rate),
    'forward_price': _wide(forward_price),
    'forward_price_dividends': _wide(forward_price_dividends),
    'survival_probability': _wide(survival_probability),
    'life_expectancy': _wide(life_expectancy),
    'endowment_insurance': _wide(endowment_insurance),
    'life_annuity_due': _wide(life_annuity_due),
    'net_premium_whole_life': _wide(net_premium_whole_life),
    'temporary_annuity_due': _wide(temporary_annuity_due),
    'term_insurance': _wide(term_insurance),
    'whole_life_insurance': _wide(whole_life_insurance),
}
