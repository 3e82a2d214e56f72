#!/usr/bin/env python3
"""Runs `torvik-probe figures`, `render` and `rewrite` and checks what they print and write.

usage: check_figures.py PROBE QOR_PROBE CASE    (CASE is one of CASES below; prints "CASE: ok")

QOR_PROBE is the engine's test driver, whose figures command prints and writes what the figure
planner gives for a request: the figures printed here must be those, in that order, each
document byte for byte.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

from png_rows import header, rgba_rows

REPORT_MEMBERS = ["request", "figures"]
FIGURE_MEMBERS = ["slug", "title", "caption", "width", "height", "png"]
RGBA = (8, 6, 0)  # bit depth 8, colour type RGBA, not interlaced


def run(probe, *arguments, stdin=b""):
    """(exit code, stdout bytes, stderr text) of one run. A hang fails."""
    done = subprocess.run([probe, *arguments], input=stdin, capture_output=True, timeout=120)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


def one_line(code, out, err):
    """The JSON value of a run that must succeed: one line of well-formed UTF-8 JSON."""
    assert code == 0, f"exit {code}: {err}"
    text = out.decode("utf-8")
    assert text.endswith("\n") and text.count("\n") == 1, f"not one line: {text[:200]!r}"
    return json.loads(text)


def figures(probe, directory, *arguments, stdin=b""):
    """The report of one figures run, its shape checked, with the files each figure names."""
    report = one_line(*run(probe, "figures", directory, *arguments, stdin=stdin))
    assert list(report) == REPORT_MEMBERS, f"members {list(report)}"
    for figure in report["figures"]:
        assert list(figure) == FIGURE_MEMBERS, f"figure members {list(figure)}"
        svg = os.path.join(directory, figure["slug"] + ".svg")
        assert open(svg, "rb").read().startswith(b"<svg"), svg
        if figure["png"] is None:
            assert figure["width"] is None and figure["height"] is None, figure
        else:
            assert figure["png"] == os.path.join(directory, figure["slug"] + ".png"), figure
            assert header(figure["png"]) == (figure["width"], figure["height"], *RGBA), figure
    return report


def files_of(directory):
    return {name: open(os.path.join(directory, name), "rb").read() for name in sorted(os.listdir(directory))}


def npv_request(probe):
    return one_line(*run(probe, "compute", "npv"))["request"]


def planned(qor_probe, request):
    """[(slug, title, caption)] and the documents the planner gives for the request."""
    with tempfile.TemporaryDirectory() as directory:
        done = subprocess.run([qor_probe, "figures", "--out", directory], input=request.encode(), capture_output=True,
                              timeout=120)
        assert done.returncode == 0, done.stderr
        listed = [(f["slug"], f["title"], f["caption"]) for f in json.loads(done.stdout)["figures"]]
        return listed, files_of(directory)


def planned_alike(probe, qor_probe, request, directory, arguments, stdin):
    """The driver's report and the planner's own plan of the same request, once they agree.

    The planner stops at a quarter of a second of wall-clock time, so on a loaded machine (the
    sanitizer build, parallel tests) one of the two plans may be cut short and sample a sweep
    more sparsely; a plan that finished is the same every time. Up to three tries."""
    for attempt in range(3):
        shutil.rmtree(directory, ignore_errors=True)
        listed, documents = planned(qor_probe, request)
        report = figures(probe, directory, *arguments, stdin=stdin)
        if [(f["slug"], f["title"], f["caption"]) for f in report["figures"]] == listed:
            break
    return listed, documents, report


def figures_npv(probe, qor_probe):
    request = npv_request(probe)
    with tempfile.TemporaryDirectory() as scratch:
        # A bare key is the program's model's; without a key the request is read from standard
        # input. A directory that does not exist yet is made, its parents too.
        for name, arguments, stdin in [("model/key", ["valmora/npv"], b""), ("key", ["npv"], b""),
                                       ("request", [], request.encode())]:
            directory = os.path.join(scratch, name, "not", "yet")
            listed, documents, report = planned_alike(probe, qor_probe, request, directory, arguments, stdin)
            assert listed, "the planner gives npv no figures"
            assert report["request"] == request, (name, report["request"])
            assert [(f["slug"], f["title"], f["caption"]) for f in report["figures"]] == listed, (name, report)
            for figure in report["figures"]:
                assert (figure["width"], figure["height"]) == (1040, 680), (name, figure)
            written = files_of(directory)
            assert {n: t for n, t in written.items() if n.endswith(".svg")} == documents, (name, sorted(written))
            assert sorted(written) == sorted(list(documents) + [slug + ".png" for slug, _, _ in listed]), name
            # Each picture is its document drawn alone by the render command.
            for slug, _, _ in listed:
                alone = os.path.join(scratch, "alone.png")
                code, out, err = run(probe, "render", alone, stdin=documents[slug + ".svg"])
                assert one_line(code, out, err) == {"rendered": True, "width": 1040, "height": 680}, (name, slug)
                assert open(alone, "rb").read() == written[slug + ".png"], (name, slug)


def figures_scale_one(probe, _):
    with tempfile.TemporaryDirectory() as directory:
        report = figures(probe, directory, "valmora/npv", "--scale", "1")
        assert report["figures"], report
        for figure in report["figures"]:
            assert (figure["width"], figure["height"]) == (520, 340), figure


def figures_dark(probe, _):
    # The dark theme changes the pixels only: the documents are written as planned.
    # Both plans must have finished within the planner's time (see planned_alike): up to three tries.
    with tempfile.TemporaryDirectory() as light, tempfile.TemporaryDirectory() as dark:
        for attempt in range(3):
            light_report = figures(probe, light, "valmora/npv")
            dark_report = figures(probe, dark, "valmora/npv", "--dark")
            if [f["caption"] for f in light_report["figures"]] == [f["caption"] for f in dark_report["figures"]]:
                break
        assert light_report["figures"], light_report
        for light_figure, dark_figure in zip(light_report["figures"], dark_report["figures"], strict=True):
            slug = light_figure["slug"]
            assert {**light_figure, "png": None} == {**dark_figure, "png": None}, (light_figure, dark_figure)
            assert open(light_figure["png"], "rb").read() != open(dark_figure["png"], "rb").read(), slug
            svg = slug + ".svg"
            assert files_of(light)[svg] == files_of(dark)[svg], slug


def figures_unknown_key(probe, _):
    for key in ["no_such_capability", "NPV", "other/npv", "valmora/", "/npv", "valmora/no_such_capability"]:
        with tempfile.TemporaryDirectory() as directory:
            code, out, err = run(probe, "figures", directory, key)
            assert (code, out) == (0, b"null\n"), f"{key!r}: exit {code}, {out!r}, {err}"
            assert os.listdir(directory) == [], (key, os.listdir(directory))


def figures_request_not_json(probe, _):
    for request in [b"", b"{", b"not json"]:
        with tempfile.TemporaryDirectory() as directory:
            report = figures(probe, directory, stdin=request)
            assert report == {"request": request.decode(), "figures": []}, report


RED_TOP_ROW = (b'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 2">'
               b'<rect width="4" height="1" fill="#ff000080"/></svg>')


def render_translucent_red(probe, _):
    # Straight alpha, rows top to bottom: the red half-covered top row, the empty bottom one.
    for arguments, size in [([], (8, 4)), (["--scale", "1"], (4, 2))]:
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "red.png")
            report = one_line(*run(probe, "render", path, *arguments, stdin=RED_TOP_ROW))
            assert report == {"rendered": True, "width": size[0], "height": size[1]}, (arguments, report)
            width, height, rows = rgba_rows(path)
            assert (width, height) == size, (arguments, width, height)
            assert tuple(rows[0][0:4]) == (255, 0, 0, 128), (arguments, rows[0][0:4])
            assert tuple(rows[-1][0:4]) == (0, 0, 0, 0), (arguments, rows[-1][0:4])


def render_not_drawn(probe, _):
    for document in [b"", b"<svg", b"not xml at all", b'<svg xmlns="http://www.w3.org/2000/svg"><g></svg>']:
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "none.png")
            code, out, err = run(probe, "render", path, stdin=document)
            assert (code, out) == (0, b'{"rendered":false}\n'), (document, code, out, err)
            assert not os.path.exists(path), document


def rewrite(probe, _):
    document = '<svg><rect x="250000" y="12.5" width="1e400" fill="#8a879455"/><path d="M0,0 L9,9"/></svg>'
    light = '<svg><rect x="100000" y="12.5" width="0" fill="#8a879455"/><path d="M0,0 L9,9"/></svg>'
    dark = light.replace("#8a879455", "#a19eac55")
    for arguments, expected in [([], light), (["--dark"], dark)]:
        code, out, err = run(probe, "rewrite", *arguments, stdin=document.encode())
        assert one_line(code, out, err) == expected, (arguments, out)


FAULTS = [
    ["figures"], ["figures", "DIR", "npv", "extra"], ["figures", "DIR", "npv", "--scale"],
    ["figures", "DIR", "npv", "--scale", "0"], ["figures", "DIR", "npv", "--scale", "-1"],
    ["figures", "DIR", "npv", "--scale", "inf"], ["figures", "DIR", "npv", "--scale", "nan"],
    ["figures", "DIR", "npv", "--scale", "two"], ["figures", "DIR", "npv", "--scale", "2x"],
    ["figures", "DIR", "npv", "--light"], ["figures", "DIR", "-x"],
    ["render"], ["render", "a.png", "b.png"], ["render", "a.png", "--scale", "0"], ["render", "a.png", "--bogus"],
    ["rewrite", "a.svg"], ["rewrite", "--scale", "1"],
]


def argument_faults(probe, _):
    with tempfile.TemporaryDirectory() as scratch:
        taken = os.path.join(scratch, "a file")
        open(taken, "w").close()
        cases = [[argument.replace("DIR", scratch) for argument in case] for case in FAULTS]
        cases.append(["figures", os.path.join(taken, "below"), "npv"])  # a directory that cannot be made
        for arguments in cases:
            code, out, err = run(probe, *arguments, stdin=RED_TOP_ROW)
            assert code == 2 and out == b"", f"{arguments}: exit {code}, {out[:200]!r}"
            assert err.count("\n") == 1 and err.startswith(f"torvik-probe {arguments[0]}: "), f"{arguments}: {err!r}"
        assert sorted(os.listdir(scratch)) == ["a file"], os.listdir(scratch)


CASES = {f.__name__: f for f in [figures_npv, figures_scale_one, figures_dark, figures_unknown_key,
                                 figures_request_not_json, render_translucent_red, render_not_drawn, rewrite,
                                 argument_faults]}


def main():
    probe, qor_probe, case = sys.argv[1:4]
    CASES[case](probe, qor_probe)
    print(f"{case}: ok")


if __name__ == "__main__":
    main()
