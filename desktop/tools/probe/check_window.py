#!/usr/bin/env python3
"""Checks the line of `torvik-probe window` (on standard input) and the panel and page colours of its shot.

usage: check_window.py SHOT THEME PAGE [ASK]
"""
import json
import sys

from png_rows import rgba_rows

PAGE_COLOURS = {"light": (0xF5, 0xF4, 0xF8), "dark": (0x12, 0x11, 0x17)}
PANEL_COLOURS = {"light": (0xEE, 0xEC, 0xF3), "dark": (0x17, 0x16, 0x1D)}
SELECTION_FILLS = {"light": [56, 12, 28, 64], "dark": [115, 41, 66, 115]}
FAMILIES = {
    "proportional": ["sans"], "monospace": ["mono", "sans"], "bold": ["bold", "sans"],
    "math": ["serif", "sans"], "math-it": ["serif-it", "serif", "sans"],
    "math-bf": ["serif-bf", "serif", "sans"],
}


def main():
    shot, theme, page = sys.argv[1], sys.argv[2], sys.argv[3]
    ask = sys.argv[4] if len(sys.argv) > 4 else ""
    line = json.loads(sys.stdin.read())
    expected = {
        "title": "TORVIK Valmora", "app_id": "torvik-valmora-model", "size": [1320, 860], "icon": [256, 256],
        "dark": theme == "dark", "page": page, "ask": ask, "fonts": FAMILIES,
        "selection_fill": SELECTION_FILLS[theme], "frames": 3, "shot": shot,
    }
    keys = ["title", "app_id", "size", "icon", "dark", "page", "ask", "fonts", "selection_fill", "frames",
            "first_frame_ms", "shot"]
    assert list(line) == keys, f"members {list(line)}"
    for key, value in expected.items():
        assert line[key] == value, f"{key}: {line[key]!r}, expected {value!r}"
    width, height, rows = rgba_rows(shot)
    assert (width, height) == (1320, 860), f"shot of {width} x {height}"
    # The side panel's margin at the bottom left; the page's margin beside the side panel.
    for x, y, colour in [(5, height - 5, PANEL_COLOURS[theme]), (340, height - 5, PAGE_COLOURS[theme])]:
        pixel = tuple(rows[y][4 * x:4 * x + 3])
        assert pixel == colour, f"pixel ({x}, {y}) is {pixel}, expected {colour}"
    print(f"window {theme} {page}: ok")


if __name__ == "__main__":
    main()
