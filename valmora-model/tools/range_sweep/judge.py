#!/usr/bin/env python3
"""Judges the sweep's answers against references worked out in mpmath (60 digits, unbounded
exponent). Usage:
    judge.py [--unflagged] [--dir DIR] [KEY...]     (no KEY: every key with a reference)
reads DIR/req.jsonl (from requests.py) and DIR/ans.jsonl (from `qor-probe flags`), by
default in /tmp/sw. References live in references/*.py beside this file: each module defines REFS = {key: function(inputs) -> dict}
where inputs is the request's inputs dict (numbers as floats, lists as texts, parsed with
the helpers below) and the dict maps output symbol -> mpf value or str label; a reference may
raise Refuse("why") where the procedure must refuse (input outside its conditions).
For each SOLVED answer (by default only those that raised a range flag) every output the
reference gives is compared: an output whose exact value is an ordinary double (|x| >= 2.2e-308
or 0) must be within 1e-12 relative; a label must match. Refusals that say a value comes out
larger/smaller than the doubles, or other listed refusals, are printed with the reference
outputs so that their truth can be read.
"""
import importlib.util, json, sys, glob, collections, re, pathlib
import mpmath as mp
mp.mp.dps = 60

class Refuse(Exception):
    pass

def nums(text):
    if isinstance(text, (int, float)): return [mp.mpf(text)]
    return [mp.mpf(x) for x in re.findall(r"-?\d+(?:\.\d*)?(?:e[+-]?\d+)?", text)]

def matrix(text):
    rows = re.findall(r"\[([^\[\]]*)\]", text)
    return [nums(r) for r in rows]

def f(x):
    return mp.mpf(x)

REFS = {}
HERE = pathlib.Path(__file__).resolve().parent
for path in sorted(glob.glob(str(HERE / 'references' / '*.py'))):
    spec = importlib.util.spec_from_file_location(path.split('/')[-1][:-3], path)
    mod = importlib.util.module_from_spec(spec)
    mod.Refuse, mod.nums, mod.matrix, mod.f, mod.mp = Refuse, nums, matrix, f, mp
    spec.loader.exec_module(mod)
    REFS.update(mod.REFS)

SMALLEST_NORMAL = mp.mpf(2.2250738585072014e-308)
LARGEST = mp.mpf(1.7976931348623157e308)

def verdict(got, ref, tol):
    if isinstance(ref, str):
        return got == ref
    if got is None:
        return False
    ref = mp.mpf(ref)
    if abs(ref) > LARGEST:
        return False  # should have refused
    g = mp.mpf(got)
    if abs(ref) < SMALLEST_NORMAL:
        return abs(g - ref) <= SMALLEST_NORMAL * mp.mpf(2) ** -40 or abs(g - ref) <= tol * abs(ref)
    return abs(g - ref) <= tol * abs(ref)

def main():
    args = sys.argv[1:]
    everything = '--unflagged' in args
    folder = '/tmp/sw'
    if '--dir' in args:
        folder = args[args.index('--dir') + 1]
        args.remove('--dir'); args.remove(folder)
    args = [a for a in args if not a.startswith('--')]
    keys = set(args) or set(REFS)
    req = [json.loads(l) for l in open(folder + '/req.jsonl')]
    ans = [json.loads(l) for l in open(folder + '/ans.jsonl')]
    bad = collections.Counter(); seen = collections.Counter(); refusals = collections.Counter()
    for r, a in zip(req, ans):
        k = r['key']
        if k not in keys or k not in REFS: continue
        out = a['answer']
        try:
            ref = REFS[k](r['inputs'])
            why = None
        except Refuse as e:
            ref, why = None, str(e)
        except (ZeroDivisionError, ValueError, mp.libmp.NoConvergence) as e:
            ref, why = None, 'reference failed: %r' % e
        if out['outcome'] == 'SOLVED':
            if not a['flags'] and not everything: continue
            seen[k] += 1
            if ref is None:
                bad[k] += 1
                print(f"SOLVED-but-ref-refuses {k} [{r['how']}] {why} :: {out['values']}")
                continue
            got = {name: value for name, value, *_ in out['values']}
            wrong = []
            for name, value in ref.items():
                tol = 1e-12
                if isinstance(value, tuple): value, tol = value
                if name not in got: continue
                if not verdict(got[name], value, tol):
                    wrong.append(f"{name}: got {got[name]!r} want {mp.nstr(value, 17) if not isinstance(value, str) else value}")
            if wrong:
                bad[k] += 1
                print(f"WRONG {k} [{r['how']}] flags={a['flags']} :: " + "; ".join(wrong))
        elif out['outcome'] == 'INVALID_INPUT':
            m = out['message']
            if ref is not None and ('largest number' in m or 'smallest number' in m or 'do not cross' in m or 'market closes' in m or 'closes' in m):
                fits = all(isinstance(v, str) or SMALLEST_NORMAL <= abs(mp.mpf(v[0] if isinstance(v, tuple) else v)) <= LARGEST or (v[0] if isinstance(v, tuple) else v) == 0 for v in ref.values())
                if fits:
                    refusals[k] += 1
                    print(f"REFUSED-but-fits {k} [{r['how']}] {m.split(': ',1)[-1][:150]} :: " + ", ".join(f"{n}={mp.nstr(v[0] if isinstance(v, tuple) else v, 8) if not isinstance(v, str) else v}" for n, v in ref.items()))
        else:
            if ref is not None and a['flags']:
                refusals[k] += 1
                print(f"FAILED-CHECK {k} [{r['how']}] flags={a['flags']} :: ref " + ", ".join(f"{n}={mp.nstr(v[0] if isinstance(v, tuple) else v, 8) if not isinstance(v, str) else v}" for n, v in ref.items()))
    print("SUMMARY", {k: (seen[k], bad[k], refusals[k]) for k in sorted(keys & set(REFS))}, "(judged, wrong, refusals-to-read)")

main()
