# References for the option procedures: Black-Scholes-Merton prices and Greeks with a
# continuous dividend yield, the Cox-Ross-Rubinstein tree, put-call parity and the implied
# volatility. The input checks are those of require_option_inputs.

def _pdf(x):
    return mp.exp(-x * x / 2) / mp.sqrt(2 * mp.pi)

# N(x), by the tail's asymptotic series far out, where mpmath's erfc gives up.
def _cdf(x):
    if abs(x) < 1000: return mp.ncdf(x)
    tail = _pdf(x) / abs(x) * (1 - 1 / x ** 2 + 3 / x ** 4)
    return tail if x < 0 else 1 - tail

# Digits enough that a tiny time, volatility or rate is not lost next to 1 (e^-rT, N(d) near 1/2).
def _digits(i):
    extra = 0
    for name in ('time', 'volatility', 'rate', 'dividend_yield'):
        x = abs(f(i.get(name, 0)))
        if 0 < x < 1: extra += int(-mp.log10(x))
    return 60 + 2 * extra

def precise(fn):
    def run(i):
        with mp.workdps(_digits(i)):
            out = fn(i)
        return out
    run.__name__ = fn.__name__
    return run

def _market(i, volatility=True):
    s, k, t = f(i['spot']), f(i['strike']), f(i['time'])
    r, q = f(i['rate']), f(i.get('dividend_yield', 0))
    sigma = f(i['volatility']) if volatility else mp.mpf('0.2')
    if not (s > 0 and k > 0 and t > 0): raise Refuse("positive")
    if not (-1 < r < 1 and -1 < q < 1): raise Refuse("rates")
    if not (0 < sigma < 5): raise Refuse("volatility")
    return s, k, t, r, sigma, q

def _d(s, k, t, r, sigma, q):
    sst = sigma * mp.sqrt(t)
    d1 = (mp.log(s / k) + (r - q + sigma ** 2 / 2) * t) / sst
    return d1, d1 - sst

def _prices(s, k, t, r, sigma, q):
    d1, d2 = _d(s, k, t, r, sigma, q)
    sd, kd = s * mp.exp(-q * t), k * mp.exp(-r * t)
    call = sd * _cdf(d1) - kd * _cdf(d2)
    put = kd * _cdf(-d2) - sd * _cdf(-d1)
    return d1, d2, sd, kd, call, put

# The doubles carry d1 to some 1e-16 of its terms; N(d) moves by |d| phi(d)/N(d) of that.
def _cdf_tol(d):
    return mp.mpf(4e-16) * (1 + abs(d) * _pdf(d) / _cdf(d) * (abs(d) + 1))

def _difference_tol(a, b, ta, tb):
    # a - b where a and b carry relative errors ta and tb.
    v = a - b
    if v == 0: return mp.mpf(1)
    return max(mp.mpf(1e-12), (abs(a) * ta + abs(b) * tb + mp.mpf(4e-16) * (abs(a) + abs(b))) / abs(v) * 4)

@precise
def black_scholes(i):
    s, k, t, r, sigma, q = _market(i)
    d1, d2, sd, kd, call, put = _prices(s, k, t, r, sigma, q)
    return {"call": (call, _difference_tol(sd * _cdf(d1), kd * _cdf(d2), _cdf_tol(d1), _cdf_tol(d2))),
            "put": (put, _difference_tol(kd * _cdf(-d2), sd * _cdf(-d1), _cdf_tol(-d2), _cdf_tol(-d1))),
            "d1": d1, "d2": d2}

@precise
def bs_greeks(i):
    s, k, t, r, sigma, q = _market(i)
    d1, d2 = _d(s, k, t, r, sigma, q)
    dq, dr, sq = mp.exp(-q * t), mp.exp(-r * t), mp.sqrt(t)
    pdf = _pdf(d1)
    decay = -s * dq * pdf * sigma / (2 * sq)
    a, b, c = decay, r * k * dr * _cdf(d2), q * s * dq * _cdf(d1)
    a2, b2, c2 = decay, r * k * dr * _cdf(-d2), q * s * dq * _cdf(-d1)
    def tol3(x, y, z, v):
        if v == 0: return mp.mpf(1)
        return max(mp.mpf(1e-12), mp.mpf(1e-14) * (abs(x) + abs(y) + abs(z)) / abs(v)
                   * (1 + d1 ** 2))
    ct, pt = a - b + c, a2 + b2 - c2
    return {"call_delta": (dq * _cdf(d1), max(mp.mpf(1e-12), 4 * _cdf_tol(d1))),
            "put_delta": (-dq * _cdf(-d1), max(mp.mpf(1e-12), 4 * _cdf_tol(-d1))),
            "gamma": (dq * pdf / (s * sigma * sq), max(mp.mpf(1e-12), mp.mpf(1e-15) * (1 + d1 ** 2))),
            "vega": (s * dq * pdf * sq, max(mp.mpf(1e-12), mp.mpf(1e-15) * (1 + d1 ** 2))),
            "call_theta": (ct, tol3(a, b, c, ct)), "put_theta": (pt, tol3(a2, b2, c2, pt)),
            "call_rho": (k * t * dr * _cdf(d2), max(mp.mpf(1e-12), 4 * _cdf_tol(d2))),
            "put_rho": (-k * t * dr * _cdf(-d2), max(mp.mpf(1e-12), 4 * _cdf_tol(-d2)))}

def binomial_option(i):
    s, k, t, r, sigma, q = _market(i)
    n = int(f(i['steps']))
    if not (1 <= n <= 1000 and f(i['steps']) == n): raise Refuse("steps")
    kind = i.get('option_type', 'call')
    if kind not in ('call', 'put'): raise Refuse("option_type")
    dt = t / n
    move = sigma * mp.sqrt(dt)
    u = mp.exp(move); d = 1 / u
    p = (mp.exp((r - q) * dt) - d) / (u - d)
    if not (0 < p < 1): raise Refuse("probability")
    disc = mp.exp(-r * dt)
    pay = (lambda x: max(x - k, 0)) if kind == 'call' else (lambda x: max(k - x, 0))
    level = [pay(s * u ** j * d ** (n - j)) for j in range(n + 1)]
    scale = [s * u ** j * d ** (n - j) + k for j in range(n + 1)]  # what each payoff rounds against
    up = down = None
    for m in range(n, 0, -1):
        if m == 1: down, up = level[0], level[1]
        level = [disc * (p * level[j + 1] + (1 - p) * level[j]) for j in range(m)]
        scale = [disc * (p * scale[j + 1] + (1 - p) * scale[j]) for j in range(m)]
    price = level[0]
    ptol = max(mp.mpf(1e-12), 2 * n * mp.mpf(2.3e-16) * scale[0] / price) if price else mp.mpf(1)
    delta = (up - down) / (s * u - s * d)
    return {"price": (price, ptol), "delta": (delta, max(mp.mpf(1e-12), mp.mpf(1e-15) * n * (s * u + k) / (s * (u - d)) / max(abs(delta), mp.mpf(10) ** -300) * (1 + 1 / move))),
            "up_factor": u, "probability_up": (p, max(mp.mpf(1e-12), mp.mpf(1e-16) / (move + abs(r - q) * dt) ))}

@precise
def put_call_parity(i):
    s, k, t, r, _, q = _market(i, volatility=False)
    c = f(i['call_price'])
    if not c > 0: raise Refuse("call_price")
    ps, pk = s * mp.exp(-q * t), k * mp.exp(-r * t)
    # ps - pk without cancellation where the discounts are near 1
    gap = (s - k) + s * mp.expm1(-q * t) - k * mp.expm1(-r * t) if abs(q * t) < 1 and abs(r * t) < 1 else ps - pk
    if not (max(0, gap) < c < ps): raise Refuse("bounds")
    put = c - gap
    return {"put_price": (put, max(mp.mpf(1e-12), mp.mpf(4e-16) * (c + ps + pk) / abs(put)) if put else mp.mpf(1)),
            "pv_strike": pk, "pv_spot": ps}

def implied_volatility(i):
    s, k, t, r, _, q = _market(i, volatility=False)
    price = f(i['option_price'])
    if not price > 0: raise Refuse("option_price")
    kind = i.get('option_type', 'call')
    if kind not in ('call', 'put'): raise Refuse("option_type")
    at = lambda v: _prices(s, k, t, r, v, q)[4 if kind == 'call' else 5]
    lo, hi = mp.mpf('0.0001'), mp.mpf(5)
    if not (at(lo) < price < at(hi)): raise Refuse("outside")
    for _ in range(200):
        mid = (lo + hi) / 2
        if at(mid) < price: lo = mid
        else: hi = mid
    vol = (lo + hi) / 2
    d1 = _d(s, k, t, r, vol, q)[0]
    vega = s * mp.exp(-q * t) * _pdf(d1) * mp.sqrt(t)
    if not mp.mpf('0.0001') * s < vega: raise Refuse("far from money")
    sd, kd = s * mp.exp(-q * t), k * mp.exp(-r * t)
    noise = mp.mpf(1e-15) * (sd + kd)  # what the double price carries
    return {"volatility": (vol, max(mp.mpf(1e-12), 4 * noise / vega / vol)), "vega": (vega, mp.mpf(1e-9))}

REFS = {"black_scholes": black_scholes, "bs_greeks": bs_greeks, "binomial_option": binomial_option,
        "put_call_parity": put_call_parity, "implied_volatility": implied_volatility}
