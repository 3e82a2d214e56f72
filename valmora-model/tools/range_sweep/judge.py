#!/usr/bin/env python3
"""Judges the sweep's answers against references worked out in mpmath (60 digits or more,
unbounded exponent). Usage:
    judge.py [--unflagged | --unflagged-new] [--dir DIR] [--jobs N] [KEY...]
reads DIR/req.jsonl (from requests.py) and DIR/ans.jsonl (from `qor-probe flags`), by
default in /tmp/sw; no KEY judges every key with a reference.

References live in references/*.py beside this file: each module defines
REFS = {key: function(inputs) -> dict}, where inputs is the request's inputs dict (numbers as
the doubles the request carries, lists as texts, read with the helpers below into the exact
doubles the program reads) and the dict maps output symbol -> mpf value, (mpf value, relative
tolerance), (mpf value, relative tolerance, absolute allowance) or a str label; a reference
raises Refuse("why") where the procedure must refuse (an input outside its conditions).

Which answers are judged: by default a SOLVED answer only where the solve raised a range
flag; --unflagged judges every SOLVED answer; --unflagged-new every SOLVED answer of the
families added after the range ones (tree, subnormal, random: their cancellations raise no
flag), and the flagged ones of the rest. Each line names its kind, the procedure, the
request's `how`, what is wrong, and the request itself:
    WRONG                   an output whose exact value is an ordinary double (|x| >= 2.2e-308
                            or 0) is off by more than 1e-12 relative (or the reference's own
                            tolerance), or a label differs
    WRONG-SUBNORMAL         as WRONG, but every output off has an exact value below the smallest
                            normal double, where no answer keeps all its digits: read, not counted
    SOLVED-but-ref-refuses  the reference says the inputs are outside the procedure's conditions
    REFUSED-but-fits        a refusal that a value leaves the doubles (or that curves do not
                            cross, a market closes) where every output fits
    REFUSED-NAMES-FITTING   a refusal that names an output past the largest double where that
                            output fits and another does not
    REFUSED-NAMES-NO-OUTPUT a refusal that names a step past the largest double which is no
                            output (or names none) where an output itself lies past it: the
                            refusal should name that output
    REFUSED-but-ref-solves  a refusal for an input outside the procedure's conditions where the
                            reference answers: the two read the conditions differently
    FAILED-CHECK-PAST       "did not pass the checks" where an output lies past the largest
                            double: the answer should refuse naming that output
    FAILED-CHECK            "did not pass the checks" where every output fits (judged answers)
    REF-FAILED              the reference itself failed (a reference problem to settle)
The SUMMARY at the end counts them per procedure.
"""
import argparse
import collections
import glob
import json
import multiprocessing
import pathlib
import re
import runpy

import mpmath as mp

mp.mp.dps = 60

NEW_FAMILIES = ("tree", "subnormal", "random")
KINDS = ("WRONG", "WRONG-SUBNORMAL", "SOLVED-but-ref-refuses", "REFUSED-but-fits", "REFUSED-NAMES-FITTING",
         "REFUSED-NAMES-NO-OUTPUT", "REFUSED-but-ref-solves", "FAILED-CHECK-PAST", "FAILED-CHECK", "REF-FAILED")
SMALLEST_NORMAL = mp.mpf(2.2250738585072014e-308)
LARGEST = mp.mpf(1.7976931348623157e308)
# Refusals whose truth the references can read: a value past either end of the doubles, or
# a market whose curves do not meet.
RANGE_REFUSALS = ("largest number", "smallest number", "do not cross", "closes")
PAST_LARGEST = re.compile(r"with these inputs, (.*?) comes out larger than the largest number")


class Refuse(Exception):
    pass


_NUMBER = re.compile(r"-?\d+(?:\.\d*)?(?:e[+-]?\d+)?")


def nums(text):
    """The numbers of a list text as the doubles the program reads (subnormal ones included),
    exactly: not the decimals written, which differ from their doubles far below 1e-308."""
    if isinstance(text, (int, float)): return [mp.mpf(float(text))]
    return [mp.mpf(float(x)) for x in _NUMBER.findall(text)]


def matrix(text):
    rows = re.findall(r"\[([^\[\]]*)\]", text)
    return [nums(r) for r in rows]


def f(x):
    return mp.mpf(x)


def load_references():
    refs = {}
    here = pathlib.Path(__file__).resolve().parent
    helpers = {"Refuse": Refuse, "nums": nums, "matrix": matrix, "f": f, "mp": mp}
    for path in sorted(glob.glob(str(here / 'references' / '*.py'))):
        refs.update(runpy.run_path(path, init_globals=helpers)["REFS"])
    return refs


REFS = load_references()


def family_of(how):
    head = how.split(":", 1)[0]
    return head if head in NEW_FAMILIES else "range"


def reference(request):
    """(outputs, None), (None, why) where the procedure must refuse, or (None, 'reference
    failed: ...')."""
    try:
        return REFS[request['key']](request['inputs']), None
    except Refuse as e:
        return None, str(e)
    except Exception as e:  # reported as a reference problem, never as the program's
        return None, 'reference failed: %r' % e


def value_of(v):
    return v[0] if isinstance(v, tuple) else v


def fits(v):
    v = value_of(v)
    return isinstance(v, str) or v == 0 or SMALLEST_NORMAL <= abs(mp.mpf(v)) <= LARGEST


def past_largest(v):
    v = value_of(v)
    return not isinstance(v, str) and abs(mp.mpf(v)) > LARGEST


def shown(ref):
    return ", ".join(f"{n}={v}" if isinstance(v, str) else f"{n}={mp.nstr(value_of(v), 8)}" for n, v in ref.items())


def verdict(got, ref, tol, allowance=0):
    """Whether `got` is the reference value to `tol` relative plus `allowance` absolute."""
    if isinstance(ref, str):
        return got == ref
    if got is None:
        return False
    ref = mp.mpf(ref)
    if abs(ref) > LARGEST:
        return False  # should have refused
    g = mp.mpf(got)
    if abs(ref) < SMALLEST_NORMAL:
        return abs(g - ref) <= SMALLEST_NORMAL * mp.mpf(2) ** -40 or abs(g - ref) <= tol * abs(ref) + allowance
    return abs(g - ref) <= tol * abs(ref) + allowance


def below_normal(value):
    return not isinstance(value, str) and 0 < abs(mp.mpf(value)) < SMALLEST_NORMAL


def wrong_outputs(values, ref):
    """The outputs off their references, as texts, and whether every one of them has an exact
    value below the smallest normal double (where an answer carries fewer digits)."""
    got = {name: value for name, value, *_ in values}
    wrong, all_subnormal = [], True
    for name, expected in ref.items():
        value, tol, allowance = (expected + (0,))[:3] if isinstance(expected, tuple) else (expected, 1e-12, 0)
        if name not in got: continue
        if not verdict(got[name], value, tol, allowance):
            want = value if isinstance(value, str) else mp.nstr(value, 17)
            wrong.append(f"{name}: got {got[name]!r} want {want}")
            all_subnormal = all_subnormal and below_normal(value)
    return wrong, all_subnormal


# How refusals name outputs whose symbols' words they do not say (the tree's growth factor is
# its up factor), and names of steps that are no output (the pre-tax crossing, the expected
# gain), by procedure.
NAMED_BY_PHRASE = {
    ("binomial_option", "a growth factor or a price on the tree"): ["up_factor"],
    ("per_unit_tax", "the price where the curves cross"): [],
    ("parametric_var", "the expected gain over the horizon"): [],
    ("cagr", "the yearly growth (end_value / begin_value) ** (1 / years)"): ["cagr"],
    ("cagr", "the compound annual growth rate"): ["cagr"],
    ("per_unit_tax", "the price buyers pay"): ["buyer_price"],
    ("parametric_var", "the value at risk"): ["var"],
    ("parametric_var", "the size of the value at risk"): ["var"],
    ("parametric_var", "the expected shortfall"): ["cvar"],
    ("parametric_var", "the size of the expected shortfall"): ["cvar"],
    ("cournot", "firm 1's quantity"): ["q1"],
    ("stackelberg", "the leader's quantity"): ["q_leader"],
    ("portfolio_var", "the value at risk"): ["var"],
    ("loan_payment", "the total of the payments"): ["total_paid"],
    ("irr", "the internal rate of return"): ["irr"],
    ("profitability_index", "the present value of the later flows"): ["pv_future"],
    ("two_stage_ddm", "the present value of the high-growth dividends"): ["pv_high_growth_dividends"],
    ("life_annuity_due", "the present value"): ["apv"],
    ("temporary_annuity_due", "the present value"): ["apv"],
}


def named_outputs(key, quantity, ref):
    """The outputs a refusal's quantity names: as listed above, else those whose every word (of
    the symbol) it says, the longest match first ("the call's delta" names call_delta, not
    delta alone); none for a step that is no output."""
    if (key, quantity) in NAMED_BY_PHRASE: return NAMED_BY_PHRASE[(key, quantity)]
    words = set(re.findall(r"[a-z0-9]+", quantity.lower().replace("'s", "")))
    named = [n for n in ref if set(n.split("_")) <= words]
    if not named: return []
    most = max(len(n.split("_")) for n in named)
    return [n for n in named if len(n.split("_")) == most]


def judge_one(request, answer, ref, why, judged):
    """(kind, detail) for an answer that is wrong or worth reading, else (None, None)."""
    out = answer['answer']
    flags = answer['flags']
    if out['outcome'] == 'SOLVED':
        if not judged: return None, None
        if ref is None:
            kind = 'REF-FAILED' if why.startswith('reference failed') else 'SOLVED-but-ref-refuses'
            return kind, f"{why} :: {out['values']}"
        wrong, all_subnormal = wrong_outputs(out['values'], ref)
        if wrong:
            return 'WRONG-SUBNORMAL' if all_subnormal else 'WRONG', f"flags={flags} :: " + "; ".join(wrong)
        return None, None
    if ref is None:
        if why.startswith('reference failed') and (judged or out['outcome'] != 'INVALID_INPUT'):
            return 'REF-FAILED', f"{why} :: {out['outcome']} {out['message'][:150]}"
        return None, None
    if out['outcome'] == 'INVALID_INPUT':
        message = out['message']
        reason = message.split(': ', 1)[-1][:150]
        if not any(words in message for words in RANGE_REFUSALS):
            return 'REFUSED-but-ref-solves', f"{reason} :: {shown(ref)}"
        if all(fits(v) for v in ref.values()):
            return 'REFUSED-but-fits', f"{reason} :: {shown(ref)}"
        past = PAST_LARGEST.search(message)
        if past:
            named = named_outputs(request['key'], past.group(1), ref)
            others_past = [n for n, v in ref.items() if n not in named and past_largest(v)]
            if named and not any(past_largest(ref[n]) for n in named) and others_past:
                return 'REFUSED-NAMES-FITTING', f"{reason} :: names {named}, past: {others_past} :: {shown(ref)}"
            if not named and others_past:
                return 'REFUSED-NAMES-NO-OUTPUT', f"{reason} :: past: {others_past} :: {shown(ref)}"
        return None, None
    if any(past_largest(v) for v in ref.values()):
        return 'FAILED-CHECK-PAST', f"flags={flags} :: ref {shown(ref)}"
    if flags or judged:
        return 'FAILED-CHECK', f"flags={flags} :: ref {shown(ref)}"
    return None, None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("keys", nargs="*")
    parser.add_argument("--dir", default="/tmp/sw")
    parser.add_argument("--unflagged", action="store_true", help="judge every SOLVED answer")
    parser.add_argument("--unflagged-new", action="store_true",
                        help="judge every SOLVED answer of the tree, subnormal and random families")
    parser.add_argument("--jobs", type=int, default=4, help="processes working out references")
    args = parser.parse_intermixed_args()
    keys = set(args.keys) or set(REFS)
    requests = [json.loads(line) for line in open(args.dir + '/req.jsonl')]
    answers = [json.loads(line) for line in open(args.dir + '/ans.jsonl')]
    if len(requests) != len(answers):
        raise SystemExit(f"{len(requests)} requests but {len(answers)} answers")
    pairs = [(r, a) for r, a in zip(requests, answers) if r['key'] in keys and r['key'] in REFS]
    with multiprocessing.Pool(args.jobs) as pool:
        refs = pool.map(reference, [r for r, _ in pairs], chunksize=16)
    counts = collections.defaultdict(collections.Counter)
    for (request, answer), (ref, why) in zip(pairs, refs):
        key = request['key']
        judged = args.unflagged or bool(answer['flags']) or (
            args.unflagged_new and family_of(request['how']) in NEW_FAMILIES)
        if answer['answer']['outcome'] == 'SOLVED' and judged:
            counts[key]['judged'] += 1
        kind, detail = judge_one(request, answer, ref, why, judged)
        if kind is None: continue
        counts[key][kind] += 1
        print(f"{kind} {key} [{request['how']}] {detail} :: request {json.dumps(request['inputs'])}")
    print("SUMMARY (judged, then each kind found)")
    for key in sorted(keys & set(REFS)):
        found = ", ".join(f"{kind} {counts[key][kind]}" for kind in KINDS if counts[key][kind])
        print(f"SUMMARY {key}: judged {counts[key]['judged']}" + (f"; {found}" if found else ""))
    totals = collections.Counter()
    for c in counts.values(): totals.update(c)
    print("TOTAL " + ", ".join(f"{kind} {totals[kind]}" for kind in ("judged",) + KINDS))


if __name__ == "__main__":
    main()
