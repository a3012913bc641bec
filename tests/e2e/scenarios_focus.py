# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Keys pressed after a click into a document shown in the main window (the List and
Definitions tabs in their HTML form, the lyrics page) act once, with and without a
window manager."""

import os
import time

from harness import Failed, db_value, wait_for
from scenarios import (FIND_LYRICS_OK, LYRICS_VIEW, VIEWER, Main, bands, colour_count, differs, find_lyrics,
                       first_run, focus_main, ink, settled)

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


LEVELS = ["Basic", "Mainstream", "Plus", "Advance1", "Advance2"]


def main_shown(s, m):
    """The main window once painted and placed (under a window manager its size is the
    manager's choice)."""
    title = lambda t: t.startswith("Mirtal - ") and "User Settings" not in t
    s.screen.wait_window(title, 60)
    wait_for("the program's first paint", m.first_paint_reported, 30)
    last = [None]

    def still():
        now = s.screen.find(title)
        same = now and last[0] and now[0].id == last[0][0].id and now[2:6] == last[0][2:6]
        last[0] = now
        return now if same else None
    return Main(wait_for("the main window to stand", still, 20, 0.3))


def main_title(s):
    found = s.screen.find(lambda t: t.startswith("Mirtal - ") and "User Settings" not in t)
    return found[1] if found else None


def status_bar(main):
    return main.rect((2, main.h - 18, main.w - 4, 16))


def shown_after(s, rect, before, what):
    """The picture of rect once it changed from before and stands still."""
    wait_for(what, lambda: differs(s.screen.grab(*rect), before, 0.0005), 10)
    return settled(lambda: s.screen.grab(*rect), what)


def keys_act_once(s, managed_by_openbox):
    first_run(s)
    text = os.path.join(s.data, "text")
    os.makedirs(text, exist_ok=True)
    with open(os.path.join(text, "RR 101 - Green.htm"), "w") as f:
        f.write('<html><body><p style="color:#00a000;font-size:40pt">GREEN LINE</p></body></html>')
    if managed_by_openbox:
        from scenarios_windows import managed, start_openbox
        start_openbox(s)
        # Its frames are the root's children: the shown windows are those it manages.
        s.screen.windows = lambda: managed(s)
    m = s.start()
    main = main_shown(s, m)
    status = status_bar(main)

    # What one tempo step at a time shows in the status bar, the keys pressed on the music
    # page: r three times, then e back three times.
    focus_main(s, main)
    tempo = [s.screen.grab(*status)]
    for key in "rrreee":
        s.screen.key(key)
        tempo.append(shown_after(s, status, tempo[-1], f"the tempo after {key}"))
    steps = [tempo[6], tempo[1], tempo[2], tempo[3]]

    def lyrics_shown():
        s.screen.key("2")
        time.sleep(1.0)
        dlg = find_lyrics(s, main, "Green", FIND_LYRICS_OK)
        s.screen.wait_gone(dlg[0].id)
        wait_for("the HTML lyrics", lambda: colour_count(s.screen.grab(*main.rect(LYRICS_VIEW)), (0, 160, 0)) > 3000,
                 20)

    def document(key):
        def shown():
            s.screen.key(key)
            view = main.rect(VIEWER)
            wait_for(f"tab {key}'s document", lambda: len(bands(ink(s.screen.grab(*view)))) >= 3, 20)
        return shown
    views = [("the Definitions tab", VIEWER, document("4")), ("the List tab", VIEWER, document("3")),
             ("the lyrics page", LYRICS_VIEW, lyrics_shown)]
    for n, (name, rect, show) in enumerate(views):
        focus_main(s, main)
        show()
        x, y, w, h = main.rect(rect)
        into = (x + w // 2, y + h - 40)                 # below the text: no link, no word chosen
        settled(lambda: s.screen.grab(x, y, w, h), f"{name} drawn")
        s.screen.click(*into)
        time.sleep(0.5)
        s.screen.key("F4")                              # the next level
        want = f"Mirtal - {LEVELS[n + 1]}"
        wait_for("another level in the title", lambda: main_title(s) != f"Mirtal - {LEVELS[n]}", 10)
        time.sleep(1.0)                                 # the page's late answer has come by now
        title = main_title(s)
        stored = db_value(s.data, "general - level")
        if title != want or stored != str(n + 2):
            s.shot(f"level-{n}")
            raise Failed(f"F4 pressed after a click into {name} of {LEVELS[n]} gave the title {title!r} and "
                         f"the stored level {stored} (want {want!r}, {n + 2}: one level on)")

        # A level shows its own documents: drawn anew before the next click.
        settled(lambda: s.screen.grab(x, y, w, h), f"{name} of {LEVELS[n + 1]} drawn")
        before = s.screen.grab(*status)
        s.screen.click(*into)
        time.sleep(0.5)
        s.screen.key("r")                               # tempo up one step
        shown = shown_after(s, status, before, "the tempo after r")
        if differs(shown, steps[n + 1], 0.0005):
            path = s.shot(f"tempo-{n}")
            more = " (two steps)" if n + 2 < len(steps) and not differs(shown, steps[n + 2], 0.0005) else ""
            raise Failed(f"r pressed after a click into {name} did not show the tempo one step up{more} "
                         f"(screenshot {path})")


@scenario
def document_keys_once(s):
    """No window manager: after a click into the Definitions tab (HTML), the List tab
    (HTML) and the lyrics page (HTML lyrics), F4 takes the level one on (the title, the
    stored level) and r the tempo one step up (the status bar shows what one r on the
    music page shows)."""
    keys_act_once(s, False)


@scenario
def document_keys_once_managed(s):
    """As document_keys_once, under openbox (skipped without it)."""
    keys_act_once(s, True)
