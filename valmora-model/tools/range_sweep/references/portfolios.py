# Portfolios and value at risk: the formulas the solvers implement, worked out exactly.
from decimal import Decimal
from fractions import Fraction
import math
import re

_NUMBER = r"-?\d+(?:\.\d*)?(?:e[+-]?\d+)?"


def _doubles(text):
    # The doubles the procedure reads, subnormal ones included, not the decimals written.
    if isinstance(text, (int, float)): return [mp.mpf(float(text))]
    return [mp.mpf(float(x)) for x in re.findall(_NUMBER, text)]


def _rows(text):
    return [_doubles(r) for r in re.findall(r"\[([^\[\]]*)\]", text)]


def _returns(values, lo=-1, hi=1):
    for r in values:
        if not (lo < r < hi): raise Refuse("return")


def _corr(rho):
    if not (-1 <= rho <= 1): raise Refuse("correlation")


def _confidence(c):
    if not (mp.mpf(0.5) < c < 1): raise Refuse("confidence")


def _two_asset_variance(w, s1, s2, rho):
    a = w * w * s1 * s1
    b = (1 - w) ** 2 * s2 * s2
    c = 2 * w * (1 - w) * rho * s1 * s2
    v = a + b + c
    # Rounding of the terms counts against a result that cancels them.
    size = a + b + abs(c)
    tol = mp.mpf(1e-12) if v == 0 or size == 0 else max(mp.mpf(1e-12), mp.mpf(1e-15) * size / abs(v))
    return max(v, 0), tol


def two_asset_portfolio(i):
    w, r1, r2, s1, s2, rho = (f(i[k]) for k in ("weight_1", "return_1", "return_2", "sd_1", "sd_2", "correlation"))
    _returns([r1]); _returns([r2])
    if s1 < 0 or s2 < 0: raise Refuse("sd")
    _corr(rho)
    v, tol = _two_asset_variance(w, s1, s2, rho)
    er = w * r1 + (1 - w) * r2
    er_size = abs(w * r1) + abs((1 - w) * r2)
    er_tol = mp.mpf(1e-12) if er == 0 else max(mp.mpf(1e-12), mp.mpf(1e-15) * er_size / abs(er))
    return {"expected_return": (er, er_tol), "variance": (v, tol), "std_dev": (mp.sqrt(v), tol),
            "weight_2": 1 - w}


def min_variance_two_asset(i):
    s1, s2, rho = f(i["sd_1"]), f(i["sd_2"]), f(i["correlation"])
    if s1 <= 0 or s2 <= 0: raise Refuse("sd")
    _corr(rho)
    S = s1 * s1 + s2 * s2
    D = S - 2 * rho * s1 * s2
    if not (mp.mpf(1e-12) * S < D): raise Refuse("equal risk")
    w1 = (s2 * s2 - rho * s1 * s2) / D
    var = s1 * s1 * s2 * s2 * (1 - rho * rho) / D
    # D cancels s1^2 + s2^2 when the correlation is near 1: the weights carry that rounding.
    tol = max(mp.mpf(1e-12), mp.mpf(1e-15) * S / D)
    # The weights sum to 1, and each rounds against that 1: a weight far below it is kept to
    # some ulps of 1, its data's own scale.
    share = 4 * mp.mpf(2) ** -52
    return {"weight_1": (w1, tol, share), "weight_2": ((s1 * s1 - rho * s1 * s2) / D, tol, share),
            "std_dev": (mp.sqrt(var), tol)}


def _cov(text, n=None):
    m = _rows(text)
    if not m or any(len(r) != len(m) for r in m): raise Refuse("shape")
    if n is not None and len(m) != n: raise Refuse("size")
    scale = max(abs(x) for r in m for x in r) or 1
    for a in range(len(m)):
        for b in range(len(m)):
            if abs(m[a][b] - m[b][a]) > mp.mpf(1e-12) * scale: raise Refuse("symmetric")
    if any(m[a][a] < 0 for a in range(len(m))): raise Refuse("variances")
    return m


def _cholesky_ok(m):
    n = len(m)
    largest = max(m[a][a] for a in range(n))
    tol = mp.mpf(1e-12) * largest
    L = [[mp.mpf(0)] * n for _ in range(n)]
    for j in range(n):
        for k in range(j + 1):
            d = m[j][k] - sum(L[j][t] * L[k][t] for t in range(k))
            if k == j:
                if not (tol < d): return False
                L[j][j] = mp.sqrt(d)
            else:
                L[j][k] = d / L[k][k]
    return True


def _solve(m, b):
    A = mp.matrix([[m[max(a, c)][min(a, c)] for c in range(len(m))] for a in range(len(m))])
    x = mp.lu_solve(A, mp.matrix(b))
    return [x[k] for k in range(len(m))]


def _exact(x):
    return Fraction(float(x))


def _mpf(q):
    return mp.mpf(q.numerator) / q.denominator


def _quad(w, m):
    # Exactly: weights that cancel (1e200, 1, -1e200) leave terms far below the largest ones.
    n = len(w)
    return _mpf(sum(_exact(w[a]) * _exact(m[a][b]) * _exact(w[b]) for a in range(n) for b in range(n)))


def _dot(a, b):
    return _mpf(sum(_exact(x) * _exact(y) for x, y in zip(a, b)))


def global_min_variance(i):
    m = _cov(i["covariance"])
    if not _cholesky_ok(m): raise Refuse("positive definite")
    x = _solve(m, [1] * len(m))
    s = sum(x)
    w = [xk / s for xk in x]
    out = {"variance": _quad(w, m)}
    out["std_dev"] = mp.sqrt(max(out["variance"], 0))
    return out


def tangency_portfolio(i):
    mu = _doubles(i["expected_returns"])
    _returns(mu)
    m = _cov(i["covariance"], len(mu))
    rf = f(i["risk_free"])
    if not (-1 < rf < 1): raise Refuse("rate")
    if not _cholesky_ok(m): raise Refuse("positive definite")
    z = _solve(m, [x - rf for x in mu])
    s = sum(z)
    if not (mp.mpf(1e-12) * max(abs(x) for x in z) < s): raise Refuse("no long position")
    w = [x / s for x in z]
    er = sum(a * b for a, b in zip(w, mu))
    sd = mp.sqrt(max(_quad(w, m), 0))
    return {"expected_return": er, "std_dev": sd, "sharpe": (er - rf) / sd}


def portfolio_return_risk(i):
    w = _doubles(i["weights"])
    mu = _doubles(i["expected_returns"])
    _returns(mu)
    if len(w) != len(mu): raise Refuse("entries")
    m = _cov(i["covariance"], len(w))
    if abs(_mpf(sum(_exact(x) for x in w)) - 1) > mp.mpf(1e-9): raise Refuse("sum")
    q = _quad(w, m)
    if q < mp.mpf(-1e-15): raise Refuse("negative variance")
    v = max(q, 0)
    return {"expected_return": _dot(w, mu), "variance": v, "std_dev": mp.sqrt(v)}


def _z(c):
    # The runtime's inverse normal is accurate to a few units of the last place.
    return mp.sqrt(2) * mp.erfinv(2 * c - 1)


def portfolio_var(i):
    w = _doubles(i["weights"])
    m = _cov(i["covariance"], len(w))
    c = f(i["confidence"]); _confidence(c)
    V = f(i.get("portfolio_value", 1.0)); h = f(i.get("horizon", 1.0))
    if V <= 0: raise Refuse("value")
    if h <= 0: raise Refuse("horizon")
    q = _quad(w, m)
    if q < mp.mpf(-1e-15): raise Refuse("negative variance")
    z = _z(c)
    sd = mp.sqrt(max(q, 0))
    undiv = z * mp.sqrt(h) * V * sum(abs(w[k]) * mp.sqrt(m[k][k]) for k in range(len(w)))
    var = z * sd * mp.sqrt(h) * V
    out = {"var": var, "portfolio_sd": sd, "undiversified_var": undiv}
    # With no diversification at all the benefit is a difference of roundings, not judged.
    if undiv != var:
        out["diversification_benefit"] = (undiv - var, max(mp.mpf(1e-12), mp.mpf(1e-14) * undiv / abs(undiv - var)))
    return out


def parametric_var(i):
    mean, sd, c = f(i["mean"]), f(i["std_dev"]), f(i["confidence"])
    h = f(i.get("horizon", 1.0)); V = f(i.get("portfolio_value", 1.0))
    if not (-1 < mean < 1): raise Refuse("mean")
    if sd <= 0 or not sd < 5: raise Refuse("sd")
    _confidence(c)
    if h <= 0: raise Refuse("horizon")
    if V <= 0: raise Refuse("value")
    z = _z(c)
    sdh = sd * mp.sqrt(h)
    muh = mean * h
    phi = mp.exp(-z * z / 2) / mp.sqrt(2 * mp.pi)
    var = V * (z * sdh - muh)
    cvar = V * (sdh * phi / (1 - c) - muh)
    tv = max(mp.mpf(1e-12), mp.mpf(1e-14) * (abs(z * sdh) + abs(muh)) / abs(var)) if var != 0 else mp.mpf(1e-12)
    tc = max(mp.mpf(1e-12), mp.mpf(1e-14) * (abs(sdh * phi / (1 - c)) + abs(muh)) / abs(cvar)) if cvar != 0 else mp.mpf(1e-12)
    return {"var": (var, tv), "cvar": (cvar, tc), "z": z}


def historical_var(i):
    R = _doubles(i["returns"])
    if len(R) < 2: raise Refuse("count")
    _returns(R)
    c = f(i["confidence"]); _confidence(c)
    V = f(i.get("portfolio_value", 1.0))
    if V <= 0: raise Refuse("value")
    level = Decimal(repr(float(i["confidence"])))
    k = math.ceil(len(R) * (1 - level))
    tail = sorted(R)[:k]
    tail_sum = _mpf(sum(_exact(x) for x in tail))
    return {"var": -tail[-1] * V, "cvar": -tail_sum / k * V, "tail_observations": mp.mpf(k)}


REFS = {"two_asset_portfolio": two_asset_portfolio, "min_variance_two_asset": min_variance_two_asset,
        "global_min_variance": global_min_variance, "tangency_portfolio": tangency_portfolio,
        "portfolio_return_risk": portfolio_return_risk, "portfolio_var": portfolio_var,
        "parametric_var": parametric_var, "historical_var": historical_var}
