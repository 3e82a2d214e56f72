#!/usr/bin/env python3
"""Runs `torvik-probe ask` and checks what it prints.

usage: check_ask.py PROBE CASE    (CASE is one of CASES below; prints "CASE: ok")
"""
import json
import subprocess
import sys

READING_MEMBERS = ["hit", "inputs", "alternatives", "outcome", "message", "needs", "target", "answered"]
NOT_READ_MEMBERS = ["message", "closest"]
HIT_MEMBERS = ["key", "name", "topic", "model_display", "model", "score"]
INPUT_MEMBERS = ["name", "value", "unit"]

NPV_QUESTION = "Find the net present value with rate = 10%, cash flows = [-1000, 300, 400, 500]."
BLANK_MESSAGE = "Type a question, e.g. one of the worked examples."
NO_READING_MESSAGE = ("No model reads this question. Try other words, use a worked example's wording, "
                      "or search on the left.")


def run(probe, *arguments):
    """(exit code, stdout bytes, stderr text) of one run; arguments may be bytes. A hang fails."""
    done = subprocess.run([probe, "ask", *arguments], capture_output=True, timeout=60)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


def check_hit(hit):
    assert list(hit) == HIT_MEMBERS, f"hit members {list(hit)}"
    assert hit["model"] == "valmora", hit
    assert all(isinstance(hit[m], str) for m in HIT_MEMBERS[:5]), hit
    assert isinstance(hit["score"], (int, float)), hit


def asked(probe, *arguments):
    """The answer to one question: one line of well-formed UTF-8 JSON of one of the two shapes."""
    code, out, err = run(probe, *arguments)
    assert code == 0, f"exit {code}: {err}"
    text = out.decode("utf-8")  # strict: the probe must write well-formed UTF-8
    assert text.endswith("\n") and text.count("\n") == 1, f"not one line: {text[:200]!r}"
    answer = json.loads(text)
    assert list(answer) in (["reading"], ["not_read"]), f"members {list(answer)}"
    if "reading" in answer:
        reading = answer["reading"]
        assert list(reading) == READING_MEMBERS, f"reading members {list(reading)}"
        check_hit(reading["hit"])
        for hit in reading["alternatives"]:
            check_hit(hit)
            assert hit["score"] == 0 and hit["key"] != reading["hit"]["key"], hit
        assert len(reading["alternatives"]) <= 6
        for read_input in reading["inputs"]:
            assert list(read_input) == INPUT_MEMBERS, f"input members {list(read_input)}"
        assert reading["target"] is None or isinstance(reading["target"], str)
        assert isinstance(reading["answered"], bool)
    else:
        not_read = answer["not_read"]
        assert list(not_read) == NOT_READ_MEMBERS, f"not_read members {list(not_read)}"
        assert len(not_read["closest"]) <= 6
        for hit in not_read["closest"]:
            check_hit(hit)
    return answer, out


def ask_npv(probe):
    answer, _ = asked(probe, NPV_QUESTION)
    reading = answer["reading"]
    assert reading["hit"]["key"] == "npv" and reading["hit"]["score"] > 0, reading["hit"]
    assert (reading["outcome"], reading["answered"], reading["needs"]) == ("SOLVED", True, []), reading
    inputs = [(i["name"], i["value"], i["unit"]) for i in reading["inputs"]]
    assert inputs == [("rate", "0.1", ""), ("cash_flows", "[-1000, 300, 400, 500]", "")], inputs


def ask_untrimmed(probe):
    _, plain = asked(probe, NPV_QUESTION)
    _, padded = asked(probe, " \t" + NPV_QUESTION + "\u3000\n")
    assert padded == plain, (padded, plain)


def ask_blank(probe):
    for blank in ("", "   ", "\t\n\u00a0"):
        answer, _ = asked(probe, blank)
        assert answer == {"not_read": {"message": BLANK_MESSAGE, "closest": []}}, answer


def ask_not_read(probe):
    answer, _ = asked(probe, "qqzx wvvk")
    assert answer["not_read"]["message"] == NO_READING_MESSAGE, answer


def ask_over_long(probe):
    question = "net present value " + "x" * (2001 - len("net present value "))
    assert len(question) == 2001
    answer, _ = asked(probe, question)
    assert answer["not_read"]["message"] == NO_READING_MESSAGE, answer
    assert "npv" in [hit["key"] for hit in answer["not_read"]["closest"]], answer


def ask_brackets(probe):
    for question in ("[" * 1000, "npv " + "[" * 1000 + "]" * 1000, "{" * 1000):
        asked(probe, question)


def ask_invalid_utf8(probe):
    for question in (b"npv \xff\xfe rate = 10%", b"\xc3", b"net present value \xed\xa0\x80 \xf4\x90\x80\x80"):
        asked(probe, question)


def ask_argument_faults(probe):
    for arguments in ((), ("npv", "irr")):
        code, out, err = run(probe, *arguments)
        assert code == 2 and out == b"" and "ask" in err, (code, out, err)


CASES = {case.__name__: case for case in (ask_npv, ask_untrimmed, ask_blank, ask_not_read, ask_over_long,
                                          ask_brackets, ask_invalid_utf8, ask_argument_faults)}

if __name__ == "__main__":
    CASES[sys.argv[2]](sys.argv[1])
    print(f"{sys.argv[2]}: ok")
