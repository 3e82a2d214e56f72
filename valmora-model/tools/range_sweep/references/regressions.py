# References: correlation, Durbin-Watson, log-log elasticity, simple and multiple regression,
# the market model (beta) and the Treynor ratio with Jensen's alpha. Each follows the solver's
# formula: a mean is the exact sum rounded to a double and divided by the count (rounded
# again), a deviation from it is rounded to a double, and every sum and product after that
# is exact. The exponent is never bounded.

def rnd(v):
    with mp.workprec(53):
        return +mp.mpf(v)

def mean(xs):
    return rnd(rnd(mp.fsum(xs)) / len(xs))

def deviations(xs):
    m = mean(xs)
    return [rnd(x - m) for x in xs]

def moments(xs, ys):
    if len(xs) != len(ys): raise Refuse("unpaired")
    dx, dy = deviations(xs), deviations(ys)
    n1 = len(xs) - 1
    return (mp.fsum(a * a for a in dx) / n1, mp.fsum(b * b for b in dy) / n1,
            mp.fsum(a * b for a, b in zip(dx, dy)) / n1)

def at_least(xs, k):
    if len(xs) < k: raise Refuse("count")
    return xs

def correlation(i):
    x, y = at_least(nums(i['x']), 3), at_least(nums(i['y']), 3)
    sxx, syy, sxy = moments(x, y)
    if sxx <= 0 or syy <= 0: raise Refuse("constant")
    r = sxy / mp.sqrt(sxx * syy)
    return {"correlation": r, "covariance": sxy, "r_squared": r * r}

def durbin_watson(i):
    e = at_least(nums(i['residuals']), 2)
    d = mp.fsum(v * v for v in e)
    if d <= 0: raise Refuse("zero")
    n = mp.fsum(rnd(e[t] - e[t - 1]) ** 2 for t in range(1, len(e)))
    return {"durbin_watson": n / d}

def fit_line(x, y):
    at_least(x, 3), at_least(y, 3)
    sxx, syy, sxy = moments(x, y)
    if sxx <= 0 or syy <= 0: raise Refuse("constant")
    b = sxy / sxx
    a = mean(y) - b * mean(x)
    n = len(x)
    ssr = (syy - sxy * sxy / sxx) * (n - 1)
    return {"slope": b, "intercept": a, "r_squared": 1 - ssr / (syy * (n - 1)),
            "slope_std_error": mp.sqrt((ssr / (n - 2)) / (sxx * (n - 1)))}

def ols_simple(i):
    return fit_line(nums(i['x']), nums(i['y']))

def log_log_elasticity(i):
    p, q = at_least(nums(i['prices']), 3), at_least(nums(i['quantities']), 3)
    if len(p) != len(q) or min(p + q) <= 0: raise Refuse("prices")
    fit = fit_line([rnd(mp.log(v)) for v in p], [rnd(mp.log(v)) for v in q])
    return {"elasticity": fit["slope"], "intercept": fit["intercept"], "r_squared": fit["r_squared"]}

def multiple_regression(i):
    X, y = matrix(i['X']), at_least(nums(i['y']), 3)
    if len(X) != len(y): raise Refuse("rows")
    n, k = len(y), len(X[0])
    if not k + 1 < n: raise Refuse("too few")
    A = [[mp.mpf(1)] * n] + [[row[j] for row in X] for j in range(k)]
    # Gram-Schmidt, for the procedure's collinearity rule on each remainder.
    Q, R = [], [[mp.mpf(0)] * len(A) for _ in A]
    for j, a in enumerate(A):
        v = list(a)
        for c, q in enumerate(Q):
            R[c][j] = mp.fsum(s * t for s, t in zip(q, v))
            v = [s - R[c][j] * t for s, t in zip(v, q)]
        R[j][j] = mp.sqrt(mp.fsum(s * s for s in v))
        norm = mp.sqrt(mp.fsum(s * s for s in a))
        if not R[j][j] > mp.mpf(1e-10) * max(1, norm): raise Refuse("collinear")
        Q.append([s / R[j][j] for s in v])
    qty = [mp.fsum(s * t for s, t in zip(q, y)) for q in Q]
    p = len(A)
    beta = [mp.mpf(0)] * p
    for r in reversed(range(p)):
        beta[r] = (qty[r] - mp.fsum(R[r][t] * beta[t] for t in range(r + 1, p))) / R[r][r]
    sst = mp.fsum(d * d for d in deviations(y))
    if sst <= 0: raise Refuse("constant y")
    ssr = mp.fsum((y[t] - mp.fsum(beta[c] * A[c][t] for c in range(p))) ** 2 for t in range(n))
    r2 = 1 - ssr / sst
    # R^2 is a share of 1, and 1 - SSR/SST rounds against that 1: a fit that explains almost
    # nothing (or an adjusted R^2 near zero) keeps its value only to some ulps of 1.
    share_rounding = 16 * mp.mpf(2) ** -52
    adjust = mp.mpf(n - 1) / (n - k - 1)
    # The coefficients are a list, which the judge does not read; the tests hold them.
    return {"r_squared": (r2, mp.mpf(1e-12), share_rounding),
            "adj_r_squared": (1 - (1 - r2) * adjust, mp.mpf(1e-12), share_rounding * adjust)}

def returns(text, upper=1):
    xs = at_least(nums(text), 3)
    if not all(-1 < v < upper for v in xs): raise Refuse("returns")
    return xs

def beta_regression(i):
    a, m = returns(i['asset_returns']), returns(i['market_returns'])
    smm, saa, sma = moments(m, a)
    if smm <= 0 or saa <= 0: raise Refuse("constant")
    beta = sma / smm
    return {"beta": beta, "alpha": mean(a) - beta * mean(m),
            "correlation": sma / mp.sqrt(smm * saa), "r_squared": sma * sma / (smm * saa)}

def treynor_jensen(i):
    p, m = returns(i['portfolio_returns']), returns(i['market_returns'])
    rf = f(i.get('risk_free', 0.0))
    if not -1 <= rf <= 1: raise Refuse("risk free")
    smm, spp, spm = moments(m, p)
    if smm <= 0: raise Refuse("constant")
    beta = spm / smm
    if not abs(beta) > mp.mpf(1e-9): raise Refuse("zero beta")
    mp_, mm = mean(p), mean(m)
    return {"beta": beta, "treynor": (mp_ - rf) / beta, "jensen_alpha": mp_ - (rf + beta * (mm - rf)),
            "mean_portfolio_return": mp_, "mean_market_return": mm}

REFS = {"correlation": correlation, "durbin_watson": durbin_watson, "log_log_elasticity": log_log_elasticity,
        "ols_simple": ols_simple, "multiple_regression": multiple_regression,
        "beta_regression": beta_regression, "treynor_jensen": treynor_jensen}
