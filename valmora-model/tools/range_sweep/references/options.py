# References for the option procedures: Black-Scholes-Merton prices and Greeks with a
# continuous dividend yield, the Cox-Ross-Rubinstein tree, put-call parity and the implied
# volatility. The input checks are those of require_option_inputs.
import collections
import math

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

# The Cox-Ross-Rubinstein tree, summed in closed form: a European option on a tree of n steps
# is worth disc^n sum_j C(n,j) p^j (1-p)^(n-j) payoff(S_j), and its two values after the first
# step are the same sums over the n - 1 steps after it. The tree's parameters are the
# program's own doubles (dt, the move, u, d, p, 1 - p and the discount, taken the way
# solve_binomial_option takes them; Python's math module calls the same libm), held exactly
# as mpf, so that the sums judge only what the program does with them.

# Below this move u - d and e^((r - q) dt) - d are taken from expm1 of each exponent.
_SMALL_MOVE = 1e-3
# One unit in the last place of a double, relative to its value.
_ULP = mp.mpf(2) ** -52
_SMALLEST_STEP = mp.mpf(2) ** -1074
# A price on the tree is S u^j d^(n - j) rounded a few times, then the payoff rounds again.
_PAYOFF_ULPS = 4
# The program's values after the first step each carry the roundings of the n - 1 levels
# rolled back to them, relative to the asset's worth in them.
_NODE_ROUNDING = mp.mpf(1e-15)


_Tree = collections.namedtuple("_Tree", "dt move u d p p_down discount small_move")


class _UpFactorPastTheDoubles(Exception):
    pass


def _tree_doubles(t, r, sigma, q, n):
    dt = t / n
    move = sigma * math.sqrt(dt)
    try:
        u = math.exp(move)
    except OverflowError:
        raise _UpFactorPastTheDoubles(move)
    d = 1 / u
    carry = (r - q) * dt
    if u - d == 0: raise Refuse("still tree: u rounds to d")
    small_move = move < _SMALL_MOVE
    try:
        if small_move:
            fall = math.expm1(-move)
            p = (math.expm1(carry) - fall) / (math.expm1(move) - fall)
        else:
            p = (math.exp(carry) - d) / (u - d)
    except OverflowError:
        raise Refuse("probability: e^((r - q) dt) past the doubles")
    if not 0 < p < 1: raise Refuse("probability outside 0..1")
    try:
        discount = math.exp(-r * dt)
    except OverflowError:
        # A negative rate over a step past 709 years: the price is past the doubles with it.
        discount = mp.exp(-mp.mpf(r) * mp.mpf(dt))
    return _Tree(dt, move, u, d, p, 1 - p, discount, small_move)


def _prices_at_expiry(s, tree, n):
    """S_0 .. S_n exactly: S u^j d^(n-j) on the doubles u and d, or S e^((2j - n) move) where
    the program takes them from the move itself."""
    move = mp.mpf(tree.move)
    if tree.small_move:
        lowest, rise = s * mp.exp(-n * move), mp.exp(2 * move)
    else:
        lowest, rise = s * mp.mpf(tree.d) ** n, mp.mpf(tree.u) / mp.mpf(tree.d)
    prices = [lowest]
    for _ in range(n):
        prices.append(prices[-1] * rise)
    return prices, rise


def _weights(tree, n):
    """C(n, j) p^j (1-p)^(n-j) for j = 0..n, on the program's p and 1 - p."""
    p, p_down = mp.mpf(tree.p), mp.mpf(tree.p_down)
    w = [p_down ** n]
    for j in range(n):
        w.append(w[-1] * (n - j) / (j + 1) * p / p_down)
    return w


def _payoff(kind, k):
    if kind == 'call': return lambda x: max(x - k, 0)
    return lambda x: max(k - x, 0)


# payoff(a) - payoff(b) for the neighbours a = b rise at expiry, without taking K - K: the
# values after the first step of a deep put are both near K, their difference near S.
def _payoff_step(kind, k, b, rise):
    a = b * rise
    if kind == 'call':
        if b >= k: return b * (rise - 1)
        return a - k if a > k else mp.mpf(0)
    if a <= k: return -b * (rise - 1)
    return -(k - b) if b < k else mp.mpf(0)


def _rounding_of_payoffs(prices, weights, k):
    """What the payoffs at expiry may carry, weighted as the price weighs them: a few ulps of
    S_j + K at every node in the money or within that rounding of it."""
    total = mp.mpf(0)
    for s_j, w in zip(prices, weights):
        scale = _PAYOFF_ULPS * _ULP * (s_j + k)
        if s_j - k > -scale:
            total += w * (scale + _SMALLEST_STEP)
    return total


def _asset_in_the_money(kind, prices, weights, k):
    """The asset's worth over the nodes where the option pays: the scale at which the values
    after the first step are rolled back."""
    return mp.fsum(w * s_j for s_j, w in zip(prices, weights) if (s_j > k if kind == 'call' else s_j < k))


def _binomial_digits(i):
    # Nothing cancels in the sums but S_j - K near the money; the spot and strike may lie
    # some 600 decades apart, which the digits cover so that neither rounds the other away.
    spread = abs(mp.log10(f(i['spot']) / f(i['strike']))) if f(i['spot']) > 0 and f(i['strike']) > 0 else 0
    return 60 + int(spread)


def binomial_option(i):
    with mp.workdps(_binomial_digits(i)):
        return _binomial_option(i)


def _binomial_option(i):
    s, k, t, r, sigma, q = _market(i)
    n = int(f(i['steps']))
    if not (1 <= n <= 1000 and f(i['steps']) == n): raise Refuse("steps")
    kind = i.get('option_type', 'call')
    if kind not in ('call', 'put'): raise Refuse("option_type")
    # The tree's parameters from the request's own numbers (ints stay ints, as the runtime
    # keeps them).
    plain = lambda name, default=0.0: i.get(name, default)
    try:
        tree = _tree_doubles(plain('time'), plain('rate'), plain('volatility'), plain('dividend_yield'), n)
    except _UpFactorPastTheDoubles as past:
        return {"up_factor": mp.exp(mp.mpf(past.args[0]))}
    payoff = _payoff(kind, k)
    prices, rise = _prices_at_expiry(s, tree, n)
    disc = mp.mpf(tree.discount)
    weights = _weights(tree, n)
    price = disc ** n * mp.fsum(w * payoff(s_j) for s_j, w in zip(prices, weights))
    price_rounding = disc ** n * _rounding_of_payoffs(prices, weights, k)

    first = _weights(tree, n - 1)
    gap = disc ** (n - 1) * mp.fsum(w * _payoff_step(kind, k, b, rise) for b, w in zip(prices, first))
    if tree.small_move:
        move = mp.mpf(tree.move)
        spread = s * (mp.exp(move) - mp.exp(-move))
    else:
        spread = s * mp.mpf(tree.u) - s * mp.mpf(tree.d)
    delta = gap / spread
    asset = disc ** (n - 1) * (_asset_in_the_money(kind, prices[1:], first, k) +
                               _asset_in_the_money(kind, prices[:-1], first, k))
    delta_rounding = _NODE_ROUNDING * asset / spread

    def within(value, rounding, digits=mp.mpf(1e-12)):
        # A relative tolerance for the judge: 1e-12 plus the allowed rounding against the value.
        return value, (digits + rounding / abs(value)) if value else mp.mpf(1)
    return {"price": within(price, price_rounding), "delta": within(delta, delta_rounding),
            "up_factor": (mp.mpf(tree.u), mp.mpf(1e-15)), "probability_up": (mp.mpf(tree.p), mp.mpf(1e-15))}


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
