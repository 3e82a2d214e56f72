#!/usr/bin/env python3
"""Requests that carry each procedure's intermediates out of the range of doubles.

Every procedure's worked example, changed as a user far from the usual scale would change it:
one input or two at a time set to values near the largest double (and near 1e154, where
squares overflow) or near the smallest, large and tiny values mixed, list inputs with one item
or every item scaled that far, and rates far below any switch of a closed form (the family
`range`, whose `how` names the inputs changed and their values). After it come three families
whose `how` starts with their name:

    tree:       binomial trees whose highest price S u^n passes the largest double (sigma
                sqrt(T n) past 709), spots and strikes from 1e-300 to 1e300, calls and puts;
                and trees that stay inside the doubles where the option's value dwarfs the
                spot's move (deep in the money, spot far below or above the strike), with
                rates positive, zero and negative, a dividend yield, few steps and many
    subnormal:  every numeric input at subnormal values (5e-324 .. 2e-308), alone (negated too
                for rates), two at a time, and list inputs scaled so that their largest item is
                subnormal
    random:     about 100 requests per procedure (seeded by its key, so a key alone gives the
                same ones) with every numeric input, or a random few of them, multiplied by
                10^k, k uniform in [-330, 310] and drawn for each input

Writes one request per line, in the form `qor-probe flags` reads:

    requests.py data/procedures > /tmp/sw/req.jsonl
    qor-probe flags < /tmp/sw/req.jsonl > /tmp/sw/ans.jsonl
    judge.py --unflagged-new          (the answers against references worked out in mpmath;
                                       --unflagged-new judges every solved answer of the three
                                       later families, which raise no flag where they cancel)

A procedure key as a further argument keeps only that procedure's requests; --families
range,tree,subnormal,random (the default: all) keeps only those families, e.g.

    requests.py data/procedures --families tree binomial_option

/work/briefs/run_sweep.sh PROBE OUTDIR [KEY...] does all three steps.
"""

import argparse
import decimal
import itertools
import json
import math
import pathlib
import random
import re

LARGE = [9e307, 1.3e308, 1.7e308, 1.79e308]
SQUARE_OVERFLOWS = [1e154, 1e157, 1e160]
TINY = [1e-308, 1e-300, 2.2e-308, 1e-200, 1e-160]
# The values two inputs take together: every mix of large, square-overflowing and tiny.
PAIR_VALUES = [9e307, 1.7e308, 1e154, 1e160, 1e-308, 1e-160, 1e-300]
SMALL_RATES = [1e-300, 1e-200, 1e-160, 1e-100, 1e-50, 1e-20]
RATE_WORDS = ("rate", "growth", "return", "yield", "ytm", "volatility", "change", "risk_free", "target", "mean")


def example_inputs(procedure):
    """The structured example's inputs as a request writes them: numbers, or texts for lists."""
    text = procedure["structured_example"]
    inputs = {}
    for name, quoted, plain in re.findall(r", (\w+)=(?:'([^']*)'|([^,)]+))", text):
        if quoted:
            inputs[name] = quoted
        else:
            number = float(plain)
            inputs[name] = int(number) if number.is_integer() and "." not in plain and "e" not in plain else number
    return inputs


def numbers_in(text):
    return [float(x) for x in re.findall(r"-?\d+(?:\.\d*)?(?:e[+-]?\d+)?", text)]


def list_text(items, matrix_like):
    if matrix_like is not None:
        rows, columns = matrix_like
        return "[" + ", ".join("[" + ", ".join(repr(items[r * columns + c]) for c in range(columns)) + "]"
                               for r in range(rows)) + "]"
    return ", ".join(repr(x) for x in items)


def matrix_shape(text):
    if not text.strip().startswith("[["):
        return None
    rows = text.count("[") - 1
    return rows, len(numbers_in(text)) // rows


def with_sign(value, like):
    return -value if like < 0 else value


def list_variants(text):
    """A list input scaled as a whole so that its largest item is each value, and (for a plain
    list) each item in turn alone set far away."""
    items = numbers_in(text)
    shape = matrix_shape(text)
    largest = max(abs(x) for x in items) or 1.0
    for target in LARGE + SQUARE_OVERFLOWS + TINY:
        yield f"all {target:g}", list_text([x / largest * target for x in items], shape)
    if shape is None:
        for k, x in enumerate(items):
            for target in LARGE[:1] + LARGE[2:3] + SQUARE_OVERFLOWS[:1] + TINY[:1]:
                changed = list(items)
                changed[k] = with_sign(target, x)
                yield f"item {k} {target:g}", list_text(changed, None)


def scalar_variants(name, value, values):
    for target in values:
        yield f"{target:g}", with_sign(target, value)
        if value >= 0 and any(word in name for word in RATE_WORDS):
            yield f"-{target:g}", -target


def pair_variants(name, value):
    if isinstance(value, str):
        items = numbers_in(value)
        largest = max(abs(x) for x in items) or 1.0
        for target in PAIR_VALUES:
            yield f"all {target:g}", list_text([x / largest * target for x in items], matrix_shape(value))
    elif isinstance(value, float) or isinstance(value, int):
        for target in PAIR_VALUES:
            yield f"{target:g}", with_sign(target, value)


def requests_for(procedure):
    key = procedure["key"]
    example = example_inputs(procedure)
    types = {i["symbol"]: i["type"] for i in procedure["inputs"]}
    changeable = [n for n in example if types.get(n) in ("number", "vector", "matrix")]
    for name in changeable:
        value = example[name]
        if isinstance(value, str):
            variants = list_variants(value)
        else:
            variants = scalar_variants(name, value, LARGE + SQUARE_OVERFLOWS + TINY)
            if any(word in name for word in RATE_WORDS):
                variants = itertools.chain(variants, scalar_variants(name, value, SMALL_RATES))
        for how, changed in variants:
            yield key, f"{name} {how}", {**example, name: changed}
    for first, second in itertools.combinations(changeable, 2):
        for (how_1, value_1), (how_2, value_2) in itertools.product(pair_variants(first, example[first]),
                                                                    list(pair_variants(second, example[second]))):
            yield key, f"{first} {how_1}, {second} {how_2}", {**example, first: value_1, second: value_2}


# Binomial trees whose highest price at expiry, S u^n = S e^(sigma sqrt(T n)), passes the
# largest double (e^709.78) for every spot above about 2: (sigma, T, steps).
OVERFLOWING_TREES = [(4.99, 20.2, 1000), (2, 130, 1000), (1, 600, 900)]
WORKED_EXAMPLE_RATE = 0.05
TREE_PRICES = [1e-300, 1e-150, 1e-30, 1e-10, 1, 4, 1e10, 1e30, 1e150, 1e250, 1e300]
# Trees inside the doubles where the option is worth far more, or far less, than the spot's
# move: (sigma, T, steps), and (spot, strike) far apart.
DEEP_TREES = [(0.2, 100, 1000), (2, 20, 1000), (0.2, 1, 50), (0.3, 5, 3), (0.5, 2, 1)]
DEEP_MONEYNESS = [(1e-150, 1), (1e-300, 1), (1e-30, 1), (1, 1e-150), (1, 1e-300), (1e250, 1e300), (1e300, 1e250),
                  (1e-300, 1e-150), (1e-10, 1e10), (1e10, 1e-10), (4, 1e-30), (1e-150, 1e150)]
DEEP_RATES = [0.05, 0, -0.05]
DEEP_YIELDS = [0, 0.03]

SUBNORMAL = [5e-324, 1e-323, 1e-320, 1e-315, 1e-310, 2e-308]
# Two inputs subnormal together: neighbours, a ratio of two, and far apart.
SUBNORMAL_PAIRS = [(5e-324, 1e-323), (1e-315, 2e-315), (1e-310, 5e-324), (2e-308, 1e-320)]

RANDOM_PER_PROCEDURE = 100
RANDOM_POWERS = (-330, 310)


def tree_requests():
    for (sigma, time, steps), kind, spot, strike in itertools.product(OVERFLOWING_TREES, ("call", "put"), TREE_PRICES,
                                                                      TREE_PRICES):
        inputs = {"spot": spot, "strike": strike, "time": time, "rate": WORKED_EXAMPLE_RATE, "volatility": sigma,
                  "steps": steps, "option_type": kind}
        yield f"tree: overflow sigma {sigma} T {time} n {steps} {kind} spot {spot:g} strike {strike:g}", inputs
    for (sigma, time, steps), (spot, strike), kind, rate, q in itertools.product(
            DEEP_TREES, DEEP_MONEYNESS, ("call", "put"), DEEP_RATES, DEEP_YIELDS):
        inputs = {"spot": spot, "strike": strike, "time": time, "rate": rate, "volatility": sigma, "steps": steps,
                  "option_type": kind, "dividend_yield": q}
        yield (f"tree: deep sigma {sigma} T {time} n {steps} {kind} spot {spot:g} strike {strike:g} r {rate} q {q}",
               inputs)


def scaled_list(text, largest_item):
    items = numbers_in(text)
    largest = max(abs(x) for x in items) or 1.0
    return list_text([x / largest * largest_item for x in items], matrix_shape(text))


def at_value(name, value, target):
    """An input set to `target` in size: a list scaled so that its largest item is `target`, a
    number with the example's sign."""
    if isinstance(value, str):
        return f"{name} all {target!r}", scaled_list(value, target)
    return f"{name} {with_sign(target, value)!r}", with_sign(target, value)


def changeable_inputs(procedure):
    example = example_inputs(procedure)
    types = {i["symbol"]: i["type"] for i in procedure["inputs"]}
    return example, [n for n in example if types.get(n) in ("number", "vector", "matrix")]


def subnormal_requests(procedure):
    example, changeable = changeable_inputs(procedure)
    for name in changeable:
        value = example[name]
        for target in SUBNORMAL:
            how, changed = at_value(name, value, target)
            yield f"subnormal: {how}", {**example, name: changed}
            if not isinstance(value, str) and value >= 0 and any(word in name for word in RATE_WORDS):
                yield f"subnormal: {name} {-target!r}", {**example, name: -target}
    for first, second in itertools.combinations(changeable, 2):
        for target_1, target_2 in SUBNORMAL_PAIRS:
            how_1, value_1 = at_value(first, example[first], target_1)
            how_2, value_2 = at_value(second, example[second], target_2)
            yield f"subnormal: {how_1}, {how_2}", {**example, first: value_1, second: value_2}


def times_power_of_ten(x, power):
    """x 10^power to four digits, as the double a request carries: 0 below the subnormals,
    inf past the largest double."""
    if x == 0: return 0.0
    product = decimal.Decimal(repr(x)) * decimal.Decimal(10) ** decimal.Decimal(repr(power))
    return float(f"{product:.3e}")


def random_value(value, draw):
    """The value, or every item of a list, times 10^k with k uniform in RANDOM_POWERS; a plain
    list now and then has a k of its own for each item. None where it leaves the doubles."""
    if isinstance(value, str):
        items, shape = numbers_in(value), matrix_shape(value)
        each_item = shape is None and draw.random() < 0.25
        power = draw.uniform(*RANDOM_POWERS)
        scaled = [times_power_of_ten(x, draw.uniform(*RANDOM_POWERS) if each_item else power) for x in items]
        return None if any(math.isinf(x) for x in scaled) else list_text(scaled, shape)
    scaled = times_power_of_ten(value, draw.uniform(*RANDOM_POWERS))
    return None if math.isinf(scaled) else scaled


def random_requests(procedure):
    example, changeable = changeable_inputs(procedure)
    if not changeable: return
    draw = random.Random(procedure["key"])
    for _ in range(RANDOM_PER_PROCEDURE):
        every = len(changeable) == 1 or draw.random() < 0.5
        chosen = changeable if every else draw.sample(changeable, draw.randint(1, len(changeable) - 1))
        inputs = dict(example)
        for name in chosen:
            # A value past the largest double cannot be written in a request: draw again.
            changed = None
            while changed is None:
                changed = random_value(example[name], draw)
            inputs[name] = changed
        yield "random: " + ("all" if every else ", ".join(chosen)), inputs


FAMILIES = ("range", "tree", "subnormal", "random")


def family_requests(procedure, family):
    if family == "range":
        for _, how, inputs in requests_for(procedure):
            yield how, inputs
    elif family == "tree":
        if procedure["key"] == "binomial_option":
            yield from tree_requests()
    elif family == "subnormal":
        yield from subnormal_requests(procedure)
    elif family == "random":
        yield from random_requests(procedure)


def main():
    parser = argparse.ArgumentParser(description="Writes the range sweep's requests, one JSON line each.")
    parser.add_argument("folder", type=pathlib.Path, help="data/procedures")
    parser.add_argument("keys", nargs="*", help="only these procedures")
    parser.add_argument("--families", default=",".join(FAMILIES), help="comma-separated, of " + ", ".join(FAMILIES))
    args = parser.parse_intermixed_args()
    families = args.families.split(",")
    unknown = set(families) - set(FAMILIES)
    if unknown: parser.error(f"no family {sorted(unknown)}")
    only = set(args.keys)
    procedures = [json.loads(path.read_text())["procedure"] for path in sorted(args.folder.glob("*.json"))]
    # Family by family, so that the range family's requests come first and in their old order.
    for family in FAMILIES:
        if family not in families: continue
        for procedure in procedures:
            if only and procedure["key"] not in only: continue
            for how, inputs in family_requests(procedure, family):
                print(json.dumps({"key": procedure["key"], "inputs": inputs, "how": how}))


if __name__ == "__main__":
    main()
