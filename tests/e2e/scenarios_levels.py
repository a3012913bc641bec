# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""The level documents as a caller meets them."""

import os

from harness import Failed
from scenarios import VIEWER, bands, differs, first_run, focus_main, ink, ready, set_db_value, settled

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


@scenario
def shared_pdf_opens_at_the_level(s):
    """Advance 1 and Advance 2 share Advance_List.pdf: at Advance 2, tab 3 opens it at the
    Advance 2 part (its title at the top of the view), not at Advance 1's first page."""
    first_run(s)
    shared = os.path.join(s.data, "ListAndDef", "Advance_List.pdf")
    for code in ("a1", "a2"):
        set_db_value(s.data, f"0list_{code} - path", shared)
        set_db_value(s.data, f"0list_{code} - type", "3")
    set_db_value(s.data, "general - level", "5")
    m = s.start()
    main = ready(s, m)
    view = main.rect(VIEWER)

    def shown(level):
        # The level's name in the title, as the settings spell it ("Advance2").
        s.screen.wait_window(lambda title: title.replace(" ", "") == "Mirtal-" + level.replace(" ", ""), 30)
        focus_main(s, main)
        s.screen.key("3")
        # Drawn once the program and the X server have nothing left to do and the view stands
        # still: a busy machine keeps the page's drawing waiting for a processor for seconds.
        img = settled(lambda: s.screen.grab(*view), f"the list of {level}", 60,
                      lambda: [m.proc.pid, s.xvfb.proc.pid])
        s.shot(f"list-{level.replace(' ', '')}")
        # The text of the page: its middle, without the view's frame and the page's edges.
        width = img.shape[1]
        lines = [b for b in bands(ink(img[:, width // 10:width * 9 // 10])) if b[1] - b[0] >= 4]
        if len(lines) < 8:
            raise Failed(f"tab 3 of {level} shows {len(lines)} lines of text, not the level's list")
        return img, lines

    advance2, lines2 = shown("Advance 2")
    focus_main(s, main)
    s.screen.key("F3")
    advance1, lines1 = shown("Advance 1")
    if not differs(advance2, advance1, 0.01):
        raise Failed("tab 3 shows the same page of Advance_List.pdf at Advance 2 as at Advance 1")
    # Each opens at a level's title, the tallest line of the list.
    tallest = max(last - first for first, last in lines1)
    for level, lines in (("Advance 1", lines1), ("Advance 2", lines2)):
        first, last = lines[0]
        if last - first < tallest - 2:
            raise Failed(f"at {level} the view does not open at a title: its first line is {last - first + 1} "
                         f"pixels high, the title {tallest + 1}")
