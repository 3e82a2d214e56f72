#!/usr/bin/env python3
"""Requests that carry each procedure's intermediates out of the range of doubles.

Every procedure's worked example, changed as a user far from the usual scale would change it:
one input or two at a time set to values near the largest double (and near 1e154, where
squares overflow) or near the smallest, large and tiny values mixed, list inputs with one item
or every item scaled that far, and rates far below any switch of a closed form. Writes one
request per line, in the form `qor-probe flags` reads:

    requests.py data/procedures > /tmp/sw/req.jsonl
    qor-probe flags < /tmp/sw/req.jsonl > /tmp/sw/ans.jsonl
    judge.py [KEY...]          (the answers against references worked out in mpmath)

A procedure key as a further argument keeps only that procedure's requests.
"""

import itertools
import json
import pathlib
import re
import sys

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


def main():
    folder = pathlib.Path(sys.argv[1])
    only = set(sys.argv[2:])
    for path in sorted(folder.glob("*.json")):
        procedure = json.loads(path.read_text())["procedure"]
        if only and procedure["key"] not in only:
            continue
        for key, how, inputs in requests_for(procedure):
            print(json.dumps({"key": key, "inputs": inputs, "how": how}))


if __name__ == "__main__":
    main()
