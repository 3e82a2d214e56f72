#!/usr/bin/env python3
"""Which answers a change moved: the sweep's requests and every documented form (with its
checks) answered by a baseline probe and by the current one.
    moved.py BASE_PROBE NEW_PROBE [KEY...]
Prints every request whose answer differs, marked
    MOVED     the baseline's solve stayed inside the doubles: it must not have changed
    FAILS     a SOLVED answer became the failed re-check (never allowed)
    changed   the baseline left the doubles: read it against judge.py
"""
import json, pathlib, subprocess, sys, time

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE.parent.parent / "data" / "procedures"


def requests(keys):
    sweep = subprocess.run([sys.executable, str(HERE / "requests.py"), str(DATA), *keys],
                           capture_output=True, text=True, check=True).stdout.splitlines()
    for line in sweep:
        yield json.loads(line)
    for path in sorted(DATA.glob("*.json")):
        document = json.loads(path.read_text())
        for form in document.get("forms", []):
            if "inputs" not in form or (keys and form["key"] not in keys):
                continue
            for inputs in [form["inputs"]] + [check["inputs"] for check in form.get("checks", []) if "inputs" in check]:
                yield {"key": form["key"], "inputs": inputs, "how": "form"}


def answers(probe, lines):
    # A probe being linked again cannot be started for a moment: wait for it.
    for attempt in range(60):
        try:
            out = subprocess.run([probe, "flags"], input="\n".join(lines) + "\n", capture_output=True, text=True,
                                 check=True).stdout.splitlines()
            return [json.loads(line) for line in out]
        except (PermissionError, OSError):
            time.sleep(1)
    raise SystemExit(f"cannot run {probe}")


def main():
    base_probe, new_probe, keys = sys.argv[1], sys.argv[2], sys.argv[3:]
    listed = list(requests(keys))
    lines = [json.dumps(r) for r in listed]
    before, after = answers(base_probe, lines), answers(new_probe, lines)
    counts = {"MOVED": 0, "FAILS": 0, "changed": 0, "same": 0}
    for request, old, new in zip(listed, before, after):
        if old["answer"] == new["answer"]:
            counts["same"] += 1
            continue
        if old["answer"]["outcome"] == "SOLVED" and new["answer"]["outcome"] == "INTERNAL_ERROR":
            mark = "FAILS"
        elif not old["flags"]:
            mark = "MOVED"
        else:
            mark = "changed"
        counts[mark] += 1
        def brief(a):
            a = a["answer"]
            return a["message"] if a["outcome"] != "SOLVED" else json.dumps(a["values"])
        print(f"{mark} {request['key']} [{request['how']}] {json.dumps(request['inputs'])}\n    was: {brief(old)}\n    now: {brief(new)}")
    print("COUNTS", counts)


if __name__ == "__main__":
    main()
