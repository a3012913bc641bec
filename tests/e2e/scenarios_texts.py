# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Texts as a caller reads them: the viewer tabs' documents and folders, and what
the editor saves."""

import os
import time

import numpy as np

from harness import Failed, wait_for
from scenarios import (FIND_LYRICS_OK, LYRICS_VIEW, VIEWER, bands, colour_count, differs, find_lyrics, first_run,
                       focus_main, ink, ready, set_db_value, settled)

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


# The lyrics page's edit button (main window pixels), the editor's Save (its toolbar's
# first button) and a point inside its text view (editor pixels).
LYRICS_EDIT = (41, 120)
EDITOR_SAVE = (25, 40)
EDITOR_TEXT = (200, 120)


def first_viewer(s, source, kind, more=()):
    """The data folder after a first start, with the first List tab of Basic on the
    source (full screen, from its first entry) and the given page settings."""
    first_run(s)
    for key, value in (("path", source), ("type", str(kind)), ("index", "1"), ("fullscreen", "true")) + tuple(more):
        set_db_value(s.data, f"0list_basic - {key}", value)


def show_first_viewer(s):
    m = s.start()
    main = ready(s, m)
    focus_main(s, main)
    s.screen.key("3")                                # the first List tab
    return m, main


@scenario
def viewer_text_after_rtf(s):
    """A List tab steps from a text file through a small bold Arial RTF back to the same
    text file: the text shows in the page's large font as before, not in the RTF's look."""
    docs = os.path.join(s.work, "docs")
    os.makedirs(docs)
    tip = os.path.join(docs, "tip.txt")
    with open(tip, "w") as f:
        f.write("Circle left\nSwing your partner\n")
    rtf = os.path.join(docs, "small.rtf")
    with open(rtf, "w") as f:
        f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs16\\b Small bold Arial\\b0\\par}")
    listed = os.path.join(docs, "steps.ini")
    with open(listed, "w") as f:
        f.write(f"{tip}\r\n{rtf}\r\n{tip}\r\n")
    first_viewer(s, listed, 1, (("fontsize", "-40"), ("fontname", "DejaVu Serif"), ("fontbold", "400")))
    m, main = show_first_viewer(s)
    view = main.rect(VIEWER)
    grab = lambda: s.screen.grab(*view)
    tall = lambda img: max((b - a + 1 for a, b in bands(ink(img))), default=0)

    wait_for("the text file", lambda: tall(grab()) > 30, 20)
    first = settled(grab, "the text file drawn")
    focus_main(s, main)
    s.screen.key("Right")
    wait_for("the RTF", lambda: 0 < tall(grab()) < 20, 10)
    focus_main(s, main)
    s.screen.key("Right")
    try:
        wait_for("the text file again", lambda: tall(grab()) > 30, 10)
    except Failed:
        raise Failed(f"after the RTF the text file shows in lines {tall(grab())} pixels high "
                     f"(in the page font {tall(first)})")
    again = settled(grab, "the text file drawn again")
    if differs(again, first, 0.0005):
        raise Failed("after the RTF the text file does not show as it did before it")


@scenario
def viewer_folder_order(s):
    """A List tab on a folder of twelve numbered texts ("seq 1" .. "seq 12", made in a
    scrambled order): each right arrow shows the next number, as a person counts."""
    folder = os.path.join(s.work, "seq")
    os.makedirs(folder)
    for k in (7, 12, 3, 10, 1, 5, 11, 2, 9, 4, 8, 6):
        # "seq k" holds k lines, one blank line between them: k bands of ink.
        with open(os.path.join(folder, f"seq {k}.txt"), "w") as f:
            f.write("\n\n".join(["HEADS SQUARE THRU"] * k) + "\n")
    first_viewer(s, folder, 2, (("fontsize", "-13"), ("fontname", "DejaVu Sans"), ("fontbold", "400")))
    m, main = show_first_viewer(s)
    view = main.rect(VIEWER)
    lines = lambda: len(bands(ink(s.screen.grab(*view))))
    shown = []
    for k in range(1, 13):
        if k > 1:
            focus_main(s, main)
            s.screen.key("Right")
        try:
            wait_for(f"seq {k}", lambda: lines() == k, 10)
        except Failed:
            time.sleep(0.5)
            shown.append(lines())
            raise Failed(f"the folder's texts came with {shown} lines (want 1, 2, 3, ... 12 in turn)")
        shown.append(k)


@scenario
def lyrics_saved_in_editor(s):
    """An RTF shown on the lyrics page, opened in the editor from there and saved with a
    new text: the lyrics page shows the saved text at once, without its old red line."""
    first_run(s)
    text = os.path.join(s.data, "text")
    os.makedirs(text, exist_ok=True)
    path = os.path.join(text, "RR 101 - Red.rtf")
    with open(path, "w") as f:
        f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red200\\green0\\blue0;}"
                "\\f0\\fs28 Circle left\\par\\cf1\\fs72\\b RED LINE\\b0\\par}")
    m = s.start()
    main = ready(s, m)
    focus_main(s, main)
    s.screen.key("2")
    view = main.rect(LYRICS_VIEW)
    red = lambda: colour_count(s.screen.grab(*view), (200, 0, 0))
    time.sleep(1.0)
    dlg = find_lyrics(s, main, "Red", FIND_LYRICS_OK)
    s.screen.wait_gone(dlg[0].id)
    wait_for("the RTF lyrics", lambda: red() > 1500, 20)

    s.screen.click(*main.at(*LYRICS_EDIT))
    editor = s.screen.wait_window(lambda t: t.endswith("RR 101 - Red.rtf"), 20)
    ex, ey = editor[2], editor[3]
    wait_for("the editor's red line", lambda: colour_count(s.screen.grab(*editor[2:6]), (200, 0, 0)) > 1500, 10)
    s.screen.click(ex + EDITOR_TEXT[0], ey + EDITOR_TEXT[1])
    s.screen.wait_focus(editor[0].id)
    # All of it chosen from the end back to the start: the new text takes the first line's black.
    s.screen.fill("SAVED WORDS", select=(("End", "Control_L"), ("Home", "Control_L", "Shift_L")))
    wait_for("the edit", lambda: colour_count(s.screen.grab(*editor[2:6]), (200, 0, 0)) < 50, 10)
    s.screen.click(ex + EDITOR_SAVE[0], ey + EDITOR_SAVE[1])
    wait_for("the file saved", lambda: "SAVED WORDS" in open(path, errors="replace").read(), 10)
    try:
        wait_for("the saved lyrics", lambda: red() == 0 and ink(s.screen.grab(*view)).sum() > 100, 10)
    except Failed:
        raise Failed(f"after the editor saved the RTF the lyrics page still shows {red()} pixels of its old red line")
