# References for price indices, inflation, growth, interest and annuities. Powers near one
# are taken through log1p/expm1 so that a rate of 1e-300 keeps its digits at 60 digits.

def _rate(x, lo, hi, name="rate"):
    x = f(x)
    if not (lo < x < hi): raise Refuse(name)
    return x

def _periods(x):
    x = f(x)
    if x != int(x): raise Refuse("periods whole")
    if not (1 <= x <= 100000): raise Refuse("periods range")
    return int(x)

def _positive(x, name="value"):
    x = f(x)
    if not x > 0: raise Refuse(name)
    return x

def _due(i):
    t = i.get('timing', 'ordinary')
    if t not in ('ordinary', 'due'): raise Refuse("timing")
    return t == 'due'

def _powm1(r, n):
    # (1 + r) ** n - 1
    return mp.expm1(n * mp.log1p(r))

def _baskets(i):
    p0, q0, p1, q1 = nums(i['base_prices']), nums(i['base_quantities']), nums(i['current_prices']), nums(i['current_quantities'])
    if not (len(p0) == len(q0) == len(p1) == len(q1)): raise Refuse("lengths")
    if not (all(p > 0 for p in p0 + p1) and all(q >= 0 for q in q0 + q1)): raise Refuse("signs")
    if not (sum(q0) > 0 and sum(q1) > 0): raise Refuse("empty year")
    return p0, q0, p1, q1

def _cost(p, q):
    return mp.fsum(a * b for a, b in zip(p, q))

def price_indices(i):
    p0, q0, p1, q1 = _baskets(i)
    las = 100 * _cost(p1, q0) / _cost(p0, q0)
    paa = 100 * _cost(p1, q1) / _cost(p0, q1)
    return {"laspeyres": las, "paasche": paa, "fisher": mp.sqrt(las * paa)}

def gdp_deflator(i):
    p0, q0, p1, q1 = _baskets(i)
    nominal, real, base = _cost(p1, q1), _cost(p0, q1), _cost(p0, q0)
    return {"nominal_gdp": nominal, "real_gdp": real, "deflator": 100 * nominal / real,
            "inflation": mp.fsum([_cost(p1, q1), -_cost(p0, q1)]) / real,
            "real_growth": mp.fsum([_cost(p0, q1), -_cost(p0, q0)]) / base}

def inflation_adjustment(i):
    levels = nums(i['price_levels'])
    if len(levels) < 2: raise Refuse("levels")
    if not all(p > 0 for p in levels): raise Refuse("levels positive")
    first, last, n = levels[0], levels[-1], len(levels) - 1
    out = {"total_inflation": (last - first) / first, "average_inflation": mp.expm1(mp.log(last / first) / n)}
    if i.get('amount') is not None:
        out["real_value"] = f(i['amount']) * first / last
    return out

def cagr(i):
    b, e, y = _positive(i['begin_value']), _positive(i['end_value']), _positive(i['years'])
    return {"cagr": mp.expm1(mp.log(e / b) / y), "total_growth": (e - b) / b}

def doubling_time(i):
    r = _rate(i['rate'], 0, 1)
    return {"periods": mp.log(2) / mp.log1p(r), "rule_of_72": 72 / (100 * r)}

def fisher_real_rate(i):
    n = _rate(i['nominal_rate'], -1, 1)
    p = _rate(i['inflation_rate'], -1, 1)
    return {"real_rate": (n - p) / (1 + p), "approximate_real_rate": n - p}

def compound_interest(i):
    p = _positive(i['principal'])
    r = _rate(i['rate'], -1, 1)
    t = f(i['years'])
    if t < 0: raise Refuse("years")
    m = _periods(i.get('periods_per_year', 1))
    x = m * t * mp.log1p(r / m)
    return {"amount": p * mp.exp(x), "interest": p * mp.expm1(x)}

def continuous_compounding(i):
    p = _positive(i['principal'])
    r = _rate(i['rate'], -1, 1)
    t = f(i['years'])
    if t < 0: raise Refuse("years")
    return {"amount": p * mp.exp(r * t), "interest": p * mp.expm1(r * t)}

def effective_annual_rate(i):
    r = _rate(i['rate'], -1, 1)
    m = _periods(i['periods_per_year'])
    return {"effective_rate": _powm1(r / m, m), "periodic_rate": r / m}

def nominal_rate(i):
    e = _rate(i['effective_rate'], -1, 1)
    m = _periods(i['periods_per_year'])
    per = _powm1(e, mp.mpf(1) / m)
    return {"nominal_rate": m * per, "periodic_rate": per}

def present_value(i):
    fv = f(i['future_value'])
    r = _rate(i['rate'], -1, 1)
    n = f(i['periods'])
    if n < 0: raise Refuse("periods")
    d = mp.exp(-n * mp.log1p(r))
    return {"present_value": fv * d, "discount_factor": d}

def simple_interest(i):
    p = _positive(i['principal'])
    r = _rate(i['rate'], -mp.mpf(1e-300), 1)
    t = f(i['years'])
    if t < 0: raise Refuse("years")
    return {"interest": p * r * t, "amount": p + p * r * t}

def _level(r, n, share):
    if r == 0: return mp.mpf(n)
    return share(r, n) / r

def _pv_factor(r, n, due):
    v = _level(r, n, lambda r, n: -mp.expm1(-n * mp.log1p(r)))
    return v * (1 + r) if due else v

def _fv_factor(r, n, due):
    v = _level(r, n, _powm1)
    return v * (1 + r) if due else v

def present_value_annuity(i):
    c = f(i['payment'])
    r = _rate(i['rate'], -1, 1)
    n = _periods(i['periods'])
    return {"present_value": c * _pv_factor(r, n, _due(i))}

def future_value_annuity(i):
    c = f(i['payment'])
    r = _rate(i['rate'], -1, 1)
    n = _periods(i['periods'])
    return {"future_value": c * _fv_factor(r, n, _due(i))}

def sinking_fund(i):
    fv = _positive(i['future_value'])
    r = _rate(i['rate'], -1, 1)
    n = _periods(i['periods'])
    return {"payment": fv / _fv_factor(r, n, _due(i))}

def annuity_rate(i):
    pv = _positive(i['present_value'])
    c = _positive(i['payment'])
    n = _periods(i['periods'])
    due = _due(i)
    gap = lambda r: c * _pv_factor(r, n, due) - pv
    lo, hi = mp.mpf('-0.99'), mp.mpf('0.99')
    if not (gap(lo) > 0 and gap(hi) < 0): raise Refuse("no rate")
    for _ in range(400):
        mid = (lo + hi) / 2
        if gap(mid) > 0: lo = mid
        else: hi = mid
    # The search in doubles stops at adjacent doubles of a gap that carries rounding.
    return {"rate": ((lo + hi) / 2, 1e-9)}

def growing_annuity(i):
    c = f(i['first_payment'])
    r = _rate(i['rate'], -1, 1)
    g = _rate(i['growth'], -1, 1, "growth")
    n = _periods(i['periods'])
    if r == g:
        pv = c * n / (1 + r)
    else:
        pv = c / (r - g) * -mp.expm1(n * mp.log1p((g - r) / (1 + r)))
    return {"present_value": pv, "future_value": pv * mp.exp(n * mp.log1p(r))}

def growing_perpetuity(i):
    c = f(i['first_payment'])
    r = _rate(i['rate'], 0, 1)
    g = _rate(i['growth'], -1, 1, "growth")
    if not g < r: raise Refuse("growth below rate")
    return {"present_value": c / (r - g)}

def perpetuity(i):
    c = f(i['payment'])
    r = _rate(i['rate'], 0, 1)
    k = (1 + r) if _due(i) else 1
    return {"present_value": c / r * k}

def number_of_periods(i):
    pv = _positive(i['present_value'])
    c = _positive(i['payment'])
    r = _rate(i['rate'], 0, 1)
    eff = c * (1 + r) if _due(i) else c
    if not pv * r < eff: raise Refuse("never repaid")
    return {"periods": -mp.log1p(-pv * r / eff) / mp.log1p(r)}

REFS = {k: v for k, v in globals().items() if k in (
    "price_indices gdp_deflator inflation_adjustment cagr doubling_time fisher_real_rate compound_interest "
    "continuous_compounding effective_annual_rate nominal_rate present_value simple_interest annuity_rate "
    "future_value_annuity growing_annuity growing_perpetuity number_of_periods perpetuity present_value_annuity "
    "sinking_fund").split()}
