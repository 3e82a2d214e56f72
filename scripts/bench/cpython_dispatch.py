#!/usr/bin/env python3
"""What the native dispatcher does for a few procedures, written in plain Python and timed.

The yardstick for bench/dispatch_bench.cpp: given inputs already coerced, the dispatcher
gathers them in the solver's order, the solver checks each input, solves and builds its
result dict, and the re-check either solves again from a fresh dict of the inputs and
compares the two results key by key, or (npv, irr) measures the answer its own way.
Every check and every step of the C++ procedures is here in the same order; where the
runtime copies a list only because of how it holds values, the Python does not, so the
figures favour Python if anything. sum() of floats is plain addition in 3.11.

Prints the microseconds per call of each request, the best of a few timeit repeats.
"""

import math
import os
import sys
import timeit

# ---- the checks every solver starts with ---------------------------------------------------


def _is_number(x):
    return isinstance(x, (int, float)) and not isinstance(x, bool)


def _is_finite_number(x):
    return _is_number(x) and math.isfinite(x)


def require_finite(name, x):
    if not _is_finite_number(x):
        raise ValueError(f"{name} must be a finite number")
    return float(x)


def require_positive(name, x):
    value = require_finite(name, x)
    if not 0 < value:
        raise ValueError(f"{name} must be positive")
    return value


def require_rate(name, x, lo, hi):
    value = require_finite(name, x)
    if not lo < value < hi:
        raise ValueError(f"{name} must be a decimal rate between {lo:g} and {hi:g} (write 5% or 0.05)")
    return value


def require_whole_number(name, x, lo, hi=None):
    whole = _is_finite_number(x)
    if whole:
        whole = float(x) == int(x)
    if not whole:
        raise ValueError(f"{name} must be a whole number")
    value = int(x)
    if not lo <= value:
        raise ValueError(f"{name} must be at least {lo}")
    if hi is not None and not value <= hi:
        raise ValueError(f"{name} must be at most {hi}")
    return value


def needs_at_least(name, xs, n):
    if not isinstance(xs, (list, tuple)) or n > len(xs):
        raise ValueError(f"{name} needs at least {n} values")
    return [require_finite(name, x) for x in xs]


# A number a residual can be measured from (bool counts, as in the solvers' helper).
def _is_finite_real(x):
    return isinstance(x, (int, float)) and math.isfinite(x)


# ---- loans ---------------------------------------------------------------------------------


def payment_periods(years, per_year, name):
    if not years <= 1000:
        raise ValueError(f"{name} must be at most 1000")
    total = years * per_year
    nearest = round(total)
    distance = abs(total - nearest)
    tolerance = 1e-9 * max(1.0, abs(total))
    if not (distance <= tolerance and 1 <= nearest):
        raise ValueError(f"{name} times the number of payments per year must be a whole number of periods (at least 1)")
    return int(nearest)


def loan_terms(principal, annual_rate, years, payments_per_year):
    p = require_positive("principal", principal)
    r = require_rate("annual_rate", annual_rate, -1e-300, 1.0)
    m = require_whole_number("payments_per_year", payments_per_year, 1, 365)
    y = require_positive("years", years)
    n = payment_periods(y, m, "years")
    i = r / m
    if i == 0:
        return p, i, n, p / n
    interest = p * i
    discount = (1 + i) ** -n
    return p, i, n, interest / (1 - discount)


def solve_loan_payment(principal, annual_rate, years, payments_per_year=12):
    p, _, n, payment = loan_terms(principal, annual_rate, years, payments_per_year)
    total_paid = payment * n
    return {"payment": payment, "number_of_payments": n, "total_paid": total_paid, "total_interest": total_paid - p}


# ---- discounted cash flows -----------------------------------------------------------------

NO_SIGN_CHANGE = "the cash flows never change sign: there is no internal rate of return"
TOO_CLOSE_TO_MINUS_100 = "the internal rate of return is too close to -100%"
NEEDS_INFLOW_AND_OUTFLOW = "the cash flows need at least one inflow and one outflow"


def _decimal_rate(name, x):
    return require_rate(name, x, -1.0, 1.0)


def _flow_list(x):
    return needs_at_least("cash_flows", x, 2)


def npv_value(rate, cash_flows):
    v = 1.0 / (1.0 + rate)
    total = 0.0
    for cf in reversed(cash_flows):
        total = total * v + cf
    return total


def npv_scale(rate, cash_flows):
    s = sum([abs(cf) * (1.0 + rate) ** -t for t, cf in enumerate(cash_flows)])
    return s if s else 1.0


def _polynomial_at(flows, v):
    return sum([cf * v**t for t, cf in enumerate(flows)])


def npv_polynomial(cash_flows):
    return lambda v: _polynomial_at(cash_flows, v)


def _npv_derivative(r, flows):
    return sum([(-t * cf) * (1.0 + r) ** (-t - 1) for t, cf in enumerate(flows)])


def _sign_changes(non_zero):
    return sum([1 for k in range(len(non_zero) - 1) if (0 < non_zero[k]) != (0 < non_zero[k + 1])])


def irr_core(cash_flows):
    flows = list(cash_flows)
    non_zero = [cf for cf in flows if cf != 0]
    changes = _sign_changes(non_zero)
    if not 1 <= changes:
        raise ValueError(NO_SIGN_CHANGE)
    if changes != 1:
        raise ValueError(
            f"the cash flows change sign {changes} times: the internal rate of return is not unique, so none is given"
        )
    pos = 0 < non_zero[0]
    p = npv_polynomial(cash_flows)

    def keeps_first_sign(v):
        return (0 < p(v)) == pos

    lo = 0.0
    hi = 1.0
    while keeps_first_sign(hi):
        lo = hi
        hi = hi * 2
        if not hi < 2.0**60:
            raise ValueError(TOO_CLOSE_TO_MINUS_100)
    for _ in range(300):
        mid = (lo + hi) / 2
        if mid == lo or mid == hi:
            break
        if keeps_first_sign(mid):
            lo = mid
        else:
            hi = mid
    v = (lo + hi) / 2
    r = 1.0 / v - 1.0
    if not -1 < r:
        raise ValueError(TOO_CLOSE_TO_MINUS_100)
    for _ in range(3):
        fr = npv_value(r, cash_flows)
        d = _npv_derivative(r, flows)
        if d == 0:
            break
        correction = fr / d
        if not math.isfinite(correction):
            break
        following = r - correction
        if not -1 < following:
            break
        if not abs(npv_value(following, cash_flows)) <= abs(fr):
            break
        r = following
    return r


def solve_npv(rate, cash_flows):
    rate = _decimal_rate("rate", rate)
    cash_flows = _flow_list(cash_flows)
    return {"npv": npv_value(rate, cash_flows)}


def recheck_npv(first, fresh):
    npv = first["npv"]
    if not _is_finite_real(npv):
        return math.inf
    rate = fresh["rate"]
    cash_flows = fresh["cash_flows"]
    direct = sum([cf * (1 + rate) ** -t for t, cf in enumerate(cash_flows)])
    gap = abs(npv - direct)
    residual = gap / npv_scale(rate, cash_flows)
    if math.isnan(residual):
        return math.inf
    return residual


def solve_irr(cash_flows):
    flows = _flow_list(cash_flows)
    return {"irr": irr_core(flows)}


def recheck_irr(first, fresh):
    rate = first.get("irr")
    if not _is_finite_real(rate):
        return math.inf
    if rate <= -1:
        return math.inf
    cash_flows = fresh["cash_flows"]
    return abs(npv_value(rate, cash_flows)) / npv_scale(rate, cash_flows)


def solve_mirr(cash_flows, finance_rate, reinvest_rate):
    cash_flows = _flow_list(cash_flows)
    finance_rate = _decimal_rate("finance_rate", finance_rate)
    reinvest_rate = _decimal_rate("reinvest_rate", reinvest_rate)
    inflow = False
    for cf in cash_flows:
        if inflow := 0 < cf:
            break
    outflow = False
    if inflow:
        for cf in cash_flows:
            if outflow := cf < 0:
                break
    if not outflow:
        raise ValueError(NEEDS_INFLOW_AND_OUTFLOW)
    n = len(cash_flows) - 1
    compounded = [cf * (1 + reinvest_rate) ** (n - t) for t, cf in enumerate(cash_flows) if 0 < cf]
    discounted = [cf / (1 + finance_rate) ** t for t, cf in enumerate(cash_flows) if cf < 0]
    terminal_value = sum(compounded)
    pv_outflows = -sum(discounted)
    ratio = terminal_value / pv_outflows
    mirr = ratio ** (1 / n) - 1
    return {"mirr": mirr, "terminal_value": terminal_value, "pv_outflows": pv_outflows}


# ---- the dispatcher ------------------------------------------------------------------------

REQUIRED = object()  # the default of an input that has none

# key -> (inputs in the solver's order with their defaults, solver, its own re-check or None)
PROCEDURES = {
    "loan_payment": (
        (("principal", REQUIRED), ("annual_rate", REQUIRED), ("years", REQUIRED), ("payments_per_year", 12)),
        solve_loan_payment,
        None,
    ),
    "npv": ((("rate", REQUIRED), ("cash_flows", REQUIRED)), solve_npv, recheck_npv),
    "irr": ((("cash_flows", REQUIRED),), solve_irr, recheck_irr),
    "mirr": (
        (("cash_flows", REQUIRED), ("finance_rate", REQUIRED), ("reinvest_rate", REQUIRED)),
        solve_mirr,
        None,
    ),
}

NO_ANSWER = ("no answer",)


def debug_line(line):
    if os.environ.get("QOR_DEBUG") is None:
        return
    sys.stderr.write(line + "\n")


# A coerced input as a runtime value: a list of numbers arrives as a tuple and becomes a new list.
def input_to_value(coerced):
    return list(coerced) if isinstance(coerced, tuple) else coerced


# An output as it is shown: a number's JSON text.
def value_to_json(value):
    if isinstance(value, bool) or value is None:
        return value
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        return repr(value + 0.0) if math.isfinite(value) else None
    return str(value)


def _is_finite_output(x):
    if isinstance(x, int) and not isinstance(x, bool):
        return True
    return isinstance(x, float) and math.isfinite(x)


def _difference_term(a, b):
    d = abs(a - b)
    if d <= 1e-15:
        return 0.0
    return d / max(abs(a), abs(b))


def check_residual(first, second):
    worst = 0.0
    for key, y in second.items():
        if key not in first:
            return math.inf
        x = first[key]
        if isinstance(y, str):
            if x != y:
                return math.inf
            continue
        if isinstance(y, (list, tuple)):
            zipped = list(zip(x, y))
            if not isinstance(x, (list, tuple)):
                return math.inf
            if len(x) != len(y):
                return math.inf
            pairs = zipped
        else:
            pairs = [(x, y)]
        for a, b in pairs:
            if not _is_finite_output(a):
                return math.inf
            if isinstance(b, float) and math.isnan(b):
                return math.inf
            worst = max(worst, _difference_term(a, b))
    return worst


def _solve_again(inputs, solve, fresh):
    values = [fresh[symbol] if default is REQUIRED else fresh.get(symbol, default) for symbol, default in inputs]
    return solve(*values)


def _residual_of(procedure, first, coerced):
    inputs, solve, recheck = procedure
    fresh = {symbol: input_to_value(value) for symbol, value in coerced.items()}
    residual = recheck(first, fresh) if recheck else check_residual(first, _solve_again(inputs, solve, fresh))
    return float(residual)


def dispatch_native(key, coerced):
    procedure = PROCEDURES.get(key)
    if procedure is None:
        return NO_ANSWER
    values = []
    for symbol, default in procedure[0]:
        if symbol in coerced:
            values.append(input_to_value(coerced[symbol]))
        elif default is not REQUIRED:
            values.append(default)
        else:
            return NO_ANSWER
    try:
        first = procedure[1](*values)
    except ValueError as error:
        return ("message", str(error))
    except ArithmeticError as error:
        debug_line(f"internal error: {error!r}")
        return NO_ANSWER
    if not isinstance(first, dict):
        return NO_ANSWER
    outputs = [(str(key), value_to_json(value)) for key, value in first.items()]
    residual = math.nan
    try:
        residual = _residual_of(procedure, first, coerced)
    except (ValueError, ArithmeticError, TypeError, KeyError) as error:
        debug_line(f"check error: {error!r}")
    if not residual <= 1e-9:
        debug_line(f"check failed: residual {residual}")
    return ("outputs", outputs, residual)


# ---- the requests and their timing ---------------------------------------------------------


def long_flows():
    return (-1000.0,) + tuple(100.0 + (t % 7) * 10.0 for t in range(1, 10_000))


FOUR_FLOWS = (-1000.0, 300.0, 400.0, 500.0)

REQUESTS = [
    ("loan_payment", "loan_payment", {"principal": 200000.0, "annual_rate": 0.06, "years": 30.0, "payments_per_year": 12}),
    ("npv, 4 flows", "npv", {"rate": 0.1, "cash_flows": FOUR_FLOWS}),
    ("npv, 10,000 flows", "npv", {"rate": 0.1, "cash_flows": long_flows()}),
    ("irr, 4 flows", "irr", {"cash_flows": FOUR_FLOWS}),
    ("irr, 10,000 flows", "irr", {"cash_flows": long_flows()}),
    (
        "mirr, 5 flows",
        "mirr",
        {"cash_flows": (-1000.0, -200.0, 400.0, 500.0, 600.0), "finance_rate": 0.1, "reinvest_rate": 0.12},
    ),
]


def microseconds_per_call(key, coerced, repeats=5):
    timer = timeit.Timer("dispatch_native(key, coerced)", globals={"dispatch_native": dispatch_native, "key": key, "coerced": coerced})
    number, _ = timer.autorange()
    return min(timer.repeat(repeat=repeats, number=number)) / number * 1e6


def main():
    print(f"CPython {sys.version.split()[0]}")
    print(f"{'request':<20} {'us/call':>14}  answer")
    for label, key, coerced in REQUESTS:
        outcome = dispatch_native(key, coerced)
        if outcome[0] != "outputs" or not outcome[2] <= 1e-9:
            sys.exit(f"{label}: not solved: {outcome}")
        shown = ", ".join(f"{symbol}={text}" for symbol, text in outcome[1][:1])
        print(f"{label:<20} {microseconds_per_call(key, coerced):>14.3f}  {shown} residual={outcome[2]!r}")


if __name__ == "__main__":
    main()
