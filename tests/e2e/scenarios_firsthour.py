# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""The first hour in a new data folder: what comes with the program is there and shows."""

import os
import time

from harness import Failed, db_value, wait_for
from scenarios import (VIEWER, bands, colour_count, differs, focus_main, first_run, ink, open_view_item, ready,
                       set_db_value, window_rect)

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


def document_lines(s, main, key, least):
    """Tab `key` of the level: its document's lines of text, once it shows at least `least`
    (a missing document shows one short paragraph naming it)."""
    view = main.rect(VIEWER)
    before = s.screen.grab(*view)
    focus_main(s, main)
    s.screen.key(key)

    def lines():
        shown = s.screen.grab(*view)
        b = bands(ink(shown))
        # Another tab's document is not this one's: the view must have changed.
        return b if len(b) >= least and differs(shown, before, 0.01) else None
    try:
        return wait_for(f"tab {key}'s document", lines, 20)
    except Failed:
        path = s.shot(f"tab{key}")
        raise Failed(f"tab {key} of Basic in a new data folder shows {len(bands(ink(s.screen.grab(*view))))} "
                     f"lines of text (want the level's document, {least} or more; screenshot {path})")


@scenario
def new_data_folder_documents(s):
    """A new data folder holds the level documents the default paths name: tabs 3 and 4
    of Basic show its list and definitions documents (not "Open ... failed!"), and Show
    Calls shows a call of the level before its first period is out."""
    first_run(s)
    for part in ("ListAndDefHtml/blist.htm", "ListAndDefHtml/c4def.htm", "ListAndDef/B_List.pdf",
                 "ListAndDef/Advance_Definitions.pdf"):
        if not os.path.isfile(os.path.join(s.data, part)):
            raise Failed(f"the new data folder has no {part}")
    shown = db_value(s.data, "0list_basic - path")
    if not shown or not os.path.isfile(shown):
        raise Failed(f"tab 3 of Basic names {shown!r}, which is not a delivered document")
    m = s.start()
    main = ready(s, m)

    # The list: a title, the parts and a call a line; the definitions: a title and a few paragraphs.
    def both_documents(form):
        listed = document_lines(s, main, "3", 12)
        s.shot(f"list-{form}")
        explained = document_lines(s, main, "4", 4)
        s.shot(f"definitions-{form}")
        if listed[0][0] > 120 or explained[0][0] > 120:
            raise Failed(f"the {form} documents of tabs 3 and 4 do not begin at the top of the view")
    form = "PDF" if shown.endswith(".pdf") else "HTML"
    both_documents(form)
    # The next level has documents of its own too.
    focus_main(s, main)
    s.screen.key("F4")
    s.screen.wait_window("Mirtal - Mainstream", 10)
    document_lines(s, main, "3", 12)
    s.shot(f"list-{form}-mainstream")

    seconds = int(db_value(s.data, "general - showcallssec") or 10)
    opened = time.monotonic()
    calls = open_view_item(s, main, "w", "Mirtal - Show Calls")
    # The calls are blue, in large letters, below the window's top row of controls.
    lines = window_rect(calls, (5, 80, max(10, calls[4] - 10), max(10, calls[5] - 85)))

    def a_call():
        return colour_count(s.screen.grab(*lines), (0, 0, 255), 60) > 200
    try:
        wait_for("a call in Show Calls", a_call, max(1.0, seconds - 1 - (time.monotonic() - opened)))
    except Failed:
        path = s.shot("showcalls")
        raise Failed(f"Show Calls of a new data folder shows no call within its first {seconds} s "
                     f"(screenshot {path})")

    # The other form, as "List & Definitions Format" names it, shows as well.
    m.kill()
    other = {"HTML": ("ListAndDef/B_List.pdf", "ListAndDef/B_Definitions.pdf", "PDF"),
             "PDF": ("ListAndDefHtml/blist.htm", "ListAndDefHtml/bdef.htm", "HTML")}[form]
    set_db_value(s.data, "0list_basic - path", os.path.join(s.data, other[0]))
    set_db_value(s.data, "1list_basic - path", os.path.join(s.data, other[1]))
    m = s.start()
    main = ready(s, m)
    both_documents(other[2])
