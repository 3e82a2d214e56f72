#!/usr/bin/env python3
"""Runs `qor-probe figures --fixture --frozen-clock` on the genotype, network and roots fixtures
and checks the figures' texts and documents.

usage: check_diagram_figures.py QOR_PROBE CASE    (CASE is one of CASES below; prints "CASE: ok")

Every document written must be well-formed XML (xmllint) that librsvg renders (rsvg-convert).
"""
import json
import os
import subprocess
import sys
import tempfile


def planned(probe, request, directory):
    """The probe's report for one request of the fixture pack; its documents land in directory."""
    done = subprocess.run([probe, "figures", "--fixture", "--frozen-clock", "--out", directory],
                          input=json.dumps(request).encode(), capture_output=True, timeout=120)
    assert done.returncode == 0, f"exit {done.returncode}: {done.stderr.decode(errors='replace')}"
    report = json.loads(done.stdout)
    for figure in report["figures"]:
        path = os.path.join(directory, figure["slug"] + ".svg")
        lint = subprocess.run(["xmllint", "--noout", path], capture_output=True, timeout=60)
        assert lint.returncode == 0, f"{path}: {lint.stderr.decode(errors='replace')}"
        render = subprocess.run(["rsvg-convert", path], capture_output=True, timeout=60)
        assert render.returncode == 0, f"{path}: {render.stderr.decode(errors='replace')}"
    return report


def document(directory, figure):
    return open(os.path.join(directory, figure["slug"] + ".svg"), encoding="utf-8").read()


def by_title(report, start):
    found = [figure for figure in report["figures"] if figure["title"].startswith(start)]
    assert len(found) == 1, [figure["title"] for figure in report["figures"]]
    return found[0]


def genotype(probe, directory):
    report = planned(probe, {"key": "genotype_cross",
                             "inputs": [["parent_1", "AaBb"], ["parent_2", "AABb"]]}, directory)
    bars = by_title(report, "Share of offspring showing every dominant trait for each genotype of each gene")
    assert bars["caption"] == (
        "Each bar: share of offspring showing every dominant trait with one gene of parent_2 changed to the "
        "genotype under it, every other gene and input as you entered them. Highlighted: your parent_2 = AABb, "
        "which gives dominant_share = 0.75. Your inputs: parent_1 = AaBb, parent_2 = AABb."), bars["caption"]
    by_title(report, "Share of offspring showing every domi... for every genotype of the first gene of parent_1 "
                     "and parent_2")


def network(probe, directory):
    report = planned(probe, {"key": "network_weight", "inputs": [["edges", "A-B 4; B-C 2; A-C 7"]]}, directory)
    figure = by_title(report, "The network of edges (3 nodes, 3 edges)")
    assert figure["caption"] == ("The 3 edges as given (weights written on them), drawn with the nodes on a circle. "
                                 "Filled: nodes named by the answer (A). Your inputs: edges = A-B 4; B-C 2; A-C 7."), \
        figure["caption"]
    svg = document(directory, figure)
    assert ('<line class="qorp-k" x1="300.0" y1="56.0" x2="418.0" y2="219.5"/>'
            '<text class="qorp-vt" x="363.0" y="133.8" text-anchor="middle">4</text>') in svg
    assert '<circle class="qorp-d" cx="300.0" cy="56.0" r="13"/>' in svg


def roots(probe, directory):
    report = planned(probe, {"key": "quadratic_roots", "inputs": [["a", 1], ["b", 2], ["c", 5]]}, directory)
    figure = by_title(report, "The roots in the complex plane")
    caption = figure["caption"]
    assert caption.startswith("Your inputs give root_1 = -1 + 2i, root_2 = -1 - 2i."), caption
    assert " Dashed: the unit circle." in caption, caption


def hostile(probe, directory):
    chain = "; ".join(f"n{i}-n{i + 1} 1" for i in range(32))  # 33 nodes
    many = "; ".join(f"n{i % 32}-n{(i + 1 + i // 32) % 32} 1" for i in range(61))
    requests = [
        {"key": "genotype_cross", "inputs": [["parent_1", "AaBbCcDdEeFfGgHhIi"], ["parent_2", "AaBbCcDdEeFfGgHhIi"]]},
        {"key": "genotype_cross", "inputs": [["parent_1", "AaBbCcDdEeFfGgHh"], ["parent_2", "aABbCcDdEeFfGgHh"]]},
        {"key": "network_weight", "inputs": [["edges", chain]]},
        {"key": "network_weight", "inputs": [["edges", many]]},
        {"key": "network_weight", "inputs": [["edges", [["<b>&", "\"x\"", 1], ["\"x\"", "</svg>", 2]]]]},
        {"key": "network_weight", "inputs": [["edges", "0-1 1; 1-2 1"],
                                             ["coords", [[1e308, -1e308], [-1e308, 1e308], [0, 0]]]]},
        {"key": "quadratic_roots", "inputs": [["a", 1e-300], ["b", -1], ["c", 0]]},
        {"key": "quadratic_roots", "inputs": [["a", 1e-308], ["b", 1e-300], ["c", 1e300]]},
    ]
    for request in requests:
        planned(probe, request, directory)
    for name in os.listdir(directory):
        svg = open(os.path.join(directory, name), encoding="utf-8").read()
        assert "NaN" not in svg and "inf" not in svg, name
        assert "<b>" not in svg and '"x"<' not in svg, name


CASES = {"genotype": genotype, "network": network, "roots": roots, "hostile": hostile}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in CASES:
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory() as directory:
        CASES[sys.argv[2]](sys.argv[1], directory)
    print(f"{sys.argv[2]}: ok")


if __name__ == "__main__":
    main()
