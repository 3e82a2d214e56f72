#!/usr/bin/env python3
"""Runs `torvik-probe form` and `torvik-probe compute` and checks what they print.

usage: check_compute.py PROBE CASE    (CASE is one of CASES below; prints "CASE: ok")
"""
import json
import re
import subprocess
import sys

FORM_MEMBERS = ["key", "fields", "target", "example_target", "model", "choose_target"]
FIELD_MEMBERS = ["name", "meaning", "base_unit", "type", "choices", "value_entry", "unit_entry", "example_value",
                 "example_unit", "required"]
RESULT_MEMBERS = ["outcome", "message", "rows", "headline", "assumptions", "explanation", "elapsed_ms", "solved",
                  "request"]
ROW_MEMBERS = ["symbol", "meaning", "shown", "full", "unit"]
ELAPSED = re.compile(rb'"elapsed_ms":[-0-9.eE+]+,')


def run(probe, *arguments, stdin=b""):
    """(exit code, stdout bytes, stderr text) of one run; arguments may be bytes."""
    done = subprocess.run([probe, *arguments], input=stdin, capture_output=True, timeout=120)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


def one_line(code, out, err):
    """The JSON value of a run that must succeed: one line of well-formed UTF-8 JSON."""
    assert code == 0, f"exit {code}: {err}"
    text = out.decode("utf-8")  # strict: the probe must write well-formed UTF-8
    assert text.endswith("\n") and text.count("\n") == 1, f"not one line: {text[:200]!r}"
    return json.loads(text)


def check_result_shape(result):
    assert list(result) == RESULT_MEMBERS, f"members {list(result)}"
    for row in result["rows"]:
        assert list(row) == ROW_MEMBERS, f"row members {list(row)}"
    assert isinstance(result["elapsed_ms"], (int, float)) and result["elapsed_ms"] >= 0
    assert result["solved"] == (result["outcome"] == "SOLVED")
    assert isinstance(result["request"], str), f"request {result['request']!r}"
    if result["outcome"] != "UNRECOGNIZED_FORMAT":
        assert list(json.loads(result["request"])) == ["key", "inputs", "target"], f"request {result['request']}"


def request_inputs(result):
    """The inputs of the request a result carries, read back from its text."""
    return json.loads(result["request"])["inputs"]


def computed(probe, *arguments, stdin=b""):
    result = one_line(*run(probe, "compute", *arguments, stdin=stdin))
    check_result_shape(result)
    return result


def without_elapsed(out):
    assert len(ELAPSED.findall(out)) == 1, out[:300]
    return ELAPSED.sub(b"", out)


def form_loan_payment(probe):
    form = one_line(*run(probe, "form", "loan_payment"))
    assert list(form) == FORM_MEMBERS, f"members {list(form)}"
    assert form["key"] == "loan_payment" and form["model"] == "valmora"
    assert (form["target"], form["example_target"], form["choose_target"]) == (None, None, False)
    for field in form["fields"]:
        assert list(field) == FIELD_MEMBERS, f"field members {list(field)}"
    expected = [("principal", "200000", True), ("annual_rate", "0.06", True), ("years", "30", True),
                ("payments_per_year", "", False)]
    got = [(f["name"], f["value_entry"], f["required"]) for f in form["fields"]]
    assert got == expected, got
    for field in form["fields"]:
        assert field["example_value"] == field["value_entry"], field
        assert field["base_unit"] == field["unit_entry"] == field["example_unit"] == "1", field
        assert field["choices"] == [] and field["meaning"], field


def form_of_choices(probe):
    form = one_line(*run(probe, "form", "present_value_annuity"))
    timing = [f for f in form["fields"] if f["name"] == "timing"]
    assert len(timing) == 1 and timing[0]["type"] == "choice", form["fields"]
    assert timing[0]["choices"] == ["ordinary", "due"], timing[0]


def form_unknown_key(probe):
    for key in ["no_such_capability", "NPV", ""]:
        code, out, err = run(probe, "form", key)
        assert (code, out) == (0, b"null\n"), f"{key!r}: exit {code}, {out!r}, {err}"
        code, out, err = run(probe, "compute", key, "rate=1")
        assert (code, out) == (0, b"null\n"), f"compute {key!r}: exit {code}, {out!r}, {err}"


def compute_npv(probe):
    code, out, err = run(probe, "compute", "npv")
    result = one_line(code, out, err)
    check_result_shape(result)
    # The members the page shows, byte for byte as written.
    for part in [
        b'{"outcome":"SOLVED","message":"","rows":[{"symbol":"npv","meaning":"net present value","shown":"-21.0368",'
        b'"full":"-21.036814425244188","unit":""}],"headline":"Net present value: NPV = sum CFt / (1 + r)^t, '
        b't = 0..n","assumptions":["-1 < rate < 1","at least two cash flows"],"explanation":"',
        b',"solved":true,"request":"{\\"key\\":\\"npv\\",\\"inputs\\":{\\"rate\\":\\"0.1\\",'
        b'\\"cash_flows\\":\\"-1000, 300, 400, 500\\"},\\"target\\":null}"}\n',
    ]:
        assert part in out, f"{part!r} not in {out!r}"
    assert "0.1" in result["explanation"], result["explanation"]


def compute_loan_payment(probe):
    result = computed(probe, "loan_payment")
    assert result["outcome"] == "SOLVED", result
    rows = [(r["symbol"], r["shown"]) for r in result["rows"]]
    assert rows == [("payment", "1199.1"), ("number_of_payments", "360"), ("total_paid", "431676"),
                    ("total_interest", "231676")], rows
    assert request_inputs(result) == {"principal": "200000", "annual_rate": "0.06", "years": "30"}


def compute_assignments(probe):
    # Each value is typed as given: split at the first "=", blank values left out of the request.
    cases = [
        (["rate=0.05"], {"rate": "0.05", "cash_flows": "-1000, 300, 400, 500"}, "SOLVED"),
        (["rate=", "cash_flows=1, 2"], {"cash_flows": "1, 2"}, "NEEDS_INPUT"),
        (["rate=a=b"], {"rate": "a=b", "cash_flows": "-1000, 300, 400, 500"}, "INVALID_INPUT"),
        (["rate=0.2", "rate=0.05"], {"rate": "0.05", "cash_flows": "-1000, 300, 400, 500"}, "SOLVED"),
    ]
    for arguments, inputs, outcome in cases:
        result = computed(probe, "npv", *arguments)
        assert request_inputs(result) == inputs, (arguments, result["request"])
        assert result["outcome"] == outcome, (arguments, result["outcome"], result["message"])


def compute_argument_faults(probe):
    cases = [(["npv", "no_such_field=1"], "no_such_field"), (["npv", "rate"], "rate"),
             (["npv", "rate=0.1", "=1"], '""'), ([], "key"), (["-", "rate=1"], "standard input")]
    for arguments, named in cases:
        code, out, err = run(probe, "compute", *arguments)
        assert code == 2 and out == b"", f"{arguments}: exit {code}, {out!r}"
        assert err.count("\n") == 1 and named in err, f"{arguments}: {err!r}"


def compute_round_trip(probe):
    # What `form` prints, read back, computes as the form itself does; so does an edited form.
    for key in ["npv", "loan_payment", "present_value_annuity", "crossover_rate"]:
        code, form_text, err = run(probe, "form", key)
        assert code == 0, err
        piped = run(probe, "compute", "-", stdin=form_text)
        direct = run(probe, "compute", key)
        assert piped[0] == direct[0] == 0, (piped[2], direct[2])
        assert without_elapsed(piped[1]) == without_elapsed(direct[1]), f"{key}:\n{piped[1]}\n{direct[1]}"
        form = json.loads(form_text)
        form["fields"][0]["value_entry"] = "7"
        edited = run(probe, "compute", "-", stdin=json.dumps(form).encode())
        assigned = run(probe, "compute", key, form["fields"][0]["name"] + "=7")
        assert without_elapsed(edited[1]) == without_elapsed(assigned[1]), f"{key}:\n{edited[1]}\n{assigned[1]}"
    # Left-out members take a new record's values.
    minimal = {"key": "npv", "fields": [{"name": "rate", "value_entry": "0.1"},
                                        {"name": "cash_flows", "value_entry": "-1000, 300, 400, 500"}]}
    piped = run(probe, "compute", "-", stdin=json.dumps(minimal).encode())
    assert without_elapsed(piped[1]) == without_elapsed(run(probe, "compute", "npv")[1]), piped


def compute_form_faults(probe):
    field = {"name": "rate", "value_entry": "0.1"}
    cases = [
        (b"", "not JSON"), (b"{", "not JSON"), (b"\xff", "not JSON"), (b"null", "object"), (b"[]", "object"),
        (b"[" * 100000, "not JSON"),
        ({"fields": []}, '"key"'), ({"key": "npv"}, '"fields"'), ({"key": 1, "fields": []}, '"key"'),
        ({"key": "npv", "fields": {}}, '"fields"'), ({"key": "npv", "fields": [3]}, "fields[0]"),
        ({"key": "npv", "fields": [field, {}]}, 'fields[1] member "name"'),
        ({"key": "npv", "fields": [{**field, "required": "yes"}]}, '"required"'),
        ({"key": "npv", "fields": [{**field, "choices": ["a", 1]}]}, '"choices"'),
        ({"key": "npv", "fields": [{**field, "valu_entry": "1"}]}, '"valu_entry"'),
        ({"key": "npv", "fields": [], "spare": 1}, '"spare"'),
        ({"key": "npv", "fields": [], "target": 5}, '"target"'),
        ({"key": "npv", "fields": [], "choose_target": None}, '"choose_target"'),
        ({"key": "npv", "fields": [], "model": "other"}, '"other"'),
    ]
    for given, named in cases:
        stdin = given if isinstance(given, bytes) else json.dumps(given).encode()
        code, out, err = run(probe, "compute", "-", stdin=stdin)
        assert code == 2 and out == b"", f"{stdin[:80]!r}: exit {code}, {out[:200]!r}"
        assert err.count("\n") == 1 and named in err, f"{stdin[:80]!r}: {err!r}"


HOSTILE_VALUES = {
    "letters": b"x" * 100000, "digits": b"9" * 100000, "parentheses": b"(" * 100000, "brackets": b"[" * 100000,
    "signs": b"-" * 100000, "powers": b"2**" * 33333 + b"2", "list": b"1," * 49999 + b"1",
    "control characters": bytes(range(1, 32)) + b"\x7f", "quotes": b'"\\"\'{"a": [1]}',
}
INVALID_UTF8 = {"stray byte": b"0.1\xff", "cut short": b"\xe2\x82", "overlong": b"\xc0\xaf\xe0\x80\xa2",
                "surrogate": b"\xed\xa0\x80", "past U+10FFFF": b"\xf4\x90\x80\x80"}


def compute_hostile_values(probe):
    for field in [b"rate", b"cash_flows"]:
        for name, value in HOSTILE_VALUES.items():
            result = computed(probe, "npv", field + b"=" + value)
            assert request_inputs(result)[field.decode()] == value.decode().strip(), (field, name)
            # The same value typed into a form read from standard input.
            form = {"key": "npv", "fields": [{"name": field.decode(), "value_entry": value.decode()}]}
            computed(probe, "-", stdin=json.dumps(form).encode())
        for name, value in INVALID_UTF8.items():
            # Not UTF-8: the engine cannot read the request; its bytes are shown as U+FFFD.
            result = computed(probe, "npv", field + b"=" + value)
            assert result["outcome"] == "UNRECOGNIZED_FORMAT", (field, name, result["outcome"])
            assert "\ufffd" in result["request"], (field, name, result["request"])
    code, out, err = run(probe, "compute", "npv", b"\xff\xfe=1")
    assert code == 2 and "\ufffd" in err and out == b"", (code, out, err)


CASES = {f.__name__: f for f in [form_loan_payment, form_of_choices, form_unknown_key, compute_npv,
                                 compute_loan_payment, compute_assignments, compute_argument_faults,
                                 compute_round_trip, compute_form_faults, compute_hostile_values]}


def main():
    probe, case = sys.argv[1], sys.argv[2]
    CASES[case](probe)
    print(f"{case}: ok")


if __name__ == "__main__":
    main()
