# References for the concentration and return statistics: Gini, HHI, Sharpe, Sortino,
# information ratio, mean returns, maximum drawdown and scenario returns.

# The list items as the program reads them, each the double nearest its text: the active
# returns and the deviations cancel, and their exact values are those of the doubles.
# Read straight from the text: a 60-digit value made a float can round twice below 1e-308.
import re as _re
def _doubles(text):
    if isinstance(text, (int, float)): return [mp.mpf(float(text))]
    return [mp.mpf(float(x)) for x in _re.findall(r"-?\d+(?:\.\d*)?(?:e[+-]?\d+)?", text)]

def _returns(text, lo_count):
    r = _doubles(text)
    if len(r) < lo_count: raise Refuse("count")
    if not all(-1 < x < 1 for x in r): raise Refuse("returns range")
    return r

def _rate(x):
    x = mp.mpf(float(x))  # a number from the request, already a float
    if not (-1 < x < 1): raise Refuse("rate")
    return x

def _mean(xs):
    return mp.fsum(xs) / len(xs)

def _sample_sd(xs):
    m = _mean(xs)
    return mp.sqrt(mp.fsum((x - m) ** 2 for x in xs) / (len(xs) - 1))

def gini_coefficient(i):
    x = sorted(_doubles(i['incomes']))
    if len(x) < 2 or any(v < 0 for v in x) or mp.fsum(x) <= 0: raise Refuse("incomes")
    n = len(x)
    return {"gini": mp.fsum((2 * (k + 1) - n - 1) * v for k, v in enumerate(x)) / (n * mp.fsum(x))}

def herfindahl_index(i):
    v = _doubles(i['market_shares'])
    if len(v) < 1 or any(s < 0 for s in v) or mp.fsum(v) <= 0: raise Refuse("shares")
    t = mp.fsum(v)
    s = [x / t for x in v]
    h = mp.fsum(x * x for x in s)
    return {"hhi": 10000 * h, "hhi_fraction": h, "cr4": 100 * mp.fsum(sorted(s, reverse=True)[:4]),
            "equivalent_firms": 1 / h}

def sharpe_ratio(i):
    r = _returns(i['returns'], 2)
    rf = _rate(i.get('risk_free', 0.0))
    p = f(i.get('periods_per_year', 1))
    if p != int(p) or not (1 <= p <= 100000): raise Refuse("periods")
    s = _sample_sd(r)
    if s == 0: raise Refuse("all equal")
    e = _mean(r) - rf
    return {"sharpe": e / s, "annualized_sharpe": e / s * mp.sqrt(p), "mean_excess_return": e, "std_dev": s}

def sortino_ratio(i):
    r = _returns(i['returns'], 2)
    t = _rate(i.get('target', 0.0))
    dd = mp.sqrt(mp.fsum(min(0, x - t) ** 2 for x in r) / len(r))
    if dd == 0: raise Refuse("none below")
    return {"sortino": (_mean(r) - t) / dd, "downside_deviation": dd, "mean_return": _mean(r)}

def information_ratio(i):
    p = _returns(i['portfolio_returns'], 2)
    b = _returns(i['benchmark_returns'], 2)
    if len(p) != len(b): raise Refuse("lengths")
    a = [x - y for x, y in zip(p, b)]
    te = _sample_sd(a)
    if te == 0: raise Refuse("constant")
    return {"information_ratio": _mean(a) / te, "tracking_error": te, "mean_active_return": _mean(a)}

def mean_returns(i):
    r = _returns(i['returns'], 1)
    s = mp.fsum(mp.log1p(x) for x in r)
    n = len(r)
    return {"arithmetic_mean": _mean(r), "geometric_mean": mp.expm1(s / n), "cumulative_return": mp.expm1(s)}

def max_drawdown(i):
    p = _doubles(i['prices'])
    if len(p) < 2 or any(x <= 0 for x in p): raise Refuse("prices")
    peak, worst = p[0], mp.mpf(0)
    for x in p:
        peak = max(peak, x)
        worst = max(worst, 1 - x / peak)
    return {"max_drawdown": worst}

def scenario_return(i):
    p = _doubles(i['probabilities'])
    r = _doubles(i['returns'])
    if len(p) < 1 or len(r) < 1 or len(p) != len(r): raise Refuse("counts")
    if any(x < 0 for x in p) or abs(mp.fsum(p) - 1) > mp.mpf(1e-9): raise Refuse("probabilities")
    if any(x <= -1 for x in r): raise Refuse("returns")
    e = mp.fsum(a * b for a, b in zip(p, r))
    v = mp.fsum(a * (b - e) ** 2 for a, b in zip(p, r))
    return {"expected_return": e, "variance": v, "std_dev": mp.sqrt(v)}

REFS = {"gini_coefficient": gini_coefficient, "herfindahl_index": herfindahl_index, "sharpe_ratio": sharpe_ratio,
        "sortino_ratio": sortino_ratio, "information_ratio": information_ratio, "mean_returns": mean_returns,
        "max_drawdown": max_drawdown, "scenario_return": scenario_return}
