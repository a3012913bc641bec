# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Keys pressed after a click into a document shown in the main window (the List and
Definitions tabs in their HTML form, the lyrics page) act once, with and without a
window manager."""

import os
import time

from harness import Failed, db_value, wait_for
from scenarios import (FIND_LYRICS_OK, LYRICS_VIEW, VIEWER, Main, bands, colour_count, differs, find_lyrics,
                       first_run, focus_main, ink, set_db_value, settled)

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
    # The status bar stands whole at the foot of the client area, under openbox too (its
    # frame takes the window's 1024 x 730 down to 1022 x 705): a pane's lit top edge
    # above, its shadowed bottom edge on the last row.
    foot = s.screen.grab(main.x + main.w - 5, main.y + main.h - 30, 1, 30)[:, 0].astype(int).sum(axis=1) // 3
    if foot[-1] > 200 or not (foot[:-10] >= 250).any():
        path = s.shot("status-bar")
        raise Failed(f"the status bar of the {main.w} x {main.h} client area is cut at its foot (screenshot {path})")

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


# A document whose colour at every height tells how far it is scrolled: bands of BAND
# pixels (HTML) or lines of full blocks (RTF), each in a colour of its own.
BAND = 20
BANDS = 300


def band_colour(i):
    return (30 + (i % 5) * 50, 30 + (i // 5 % 5) * 50, 30 + (i // 25) * 18)


def band_of(rgb):
    """The band a colour stands for, or None for a colour that is none of them."""
    r, g, b = (int(v) for v in rgb)
    i = round((r - 30) / 50) + 5 * round((g - 30) / 50) + 25 * round((b - 30) / 18)
    if 0 <= i < BANDS and max(abs(c - w) for c, w in zip((r, g, b), band_colour(i))) <= 6:
        return i
    return None


def write_band_page(path):
    with open(path, "w") as f:
        f.write('<html><body style="margin:0">')
        for i in range(BANDS):
            f.write('<div style="height:%dpx;background:rgb(%d,%d,%d)"></div>' % ((BAND,) + band_colour(i)))
        f.write("</body></html>")


def write_band_rtf(path):
    colours = "".join("\\red%d\\green%d\\blue%d;" % band_colour(i) for i in range(BANDS))
    lines = "".join("\\cf%d %s\\par " % (i + 1, "\\u9608?" * 30) for i in range(BANDS))
    with open(path, "w") as f:
        f.write("{\\rtf1\\ansi{\\colortbl;%s}\\fs32 %s}" % (colours, lines))   # larger than the view's font


def scrolled_band(strip):
    """Where the document stands in a strip of pixels: the top of the first band (or
    line) that begins in one of its columns (a column may fall between two characters),
    as (band, row)."""
    for x in range(strip.shape[1]):
        last = None
        for row, rgb in enumerate(strip[:, x]):
            now = band_of(rgb)
            if now is not None and last is not None and now == last + 1:
                return now, row
            if now is not None:
                last = now
    return None


def strip_grab(s, x, y, w, h):
    """A grab of a strip down the left part of a view."""
    return lambda: s.screen.grab(x + w // 8, y, 12, h)


def scroll_keys_once(s):
    first_run(s)
    text = os.path.join(s.data, "text")
    os.makedirs(text, exist_ok=True)
    write_band_page(os.path.join(text, "RR 101 - Bands.htm"))
    page = os.path.join(s.data, "bands.htm")
    write_band_page(page)
    rtf = os.path.join(s.data, "bands.rtf")
    write_band_rtf(rtf)
    # Tab 3 shows the page, tab 4 the same bands as lines of a text document.
    set_db_value(s.data, "0list_basic - path", page)
    set_db_value(s.data, "1list_basic - path", rtf)
    steps = {"general - arrowscrollhtml": 30, "general - pagescrollhtml": 200,
             "general - arrowscrolltext": 2, "general - pagescrolltext": 7}
    for name, value in steps.items():
        set_db_value(s.data, name, str(value))
    m = s.start()
    main = main_shown(s, m)

    def lyrics_shown():
        s.screen.key("2")
        time.sleep(1.0)
        dlg = find_lyrics(s, main, "Bands", FIND_LYRICS_OK)
        s.screen.wait_gone(dlg[0].id)

    def tab(key):
        return lambda: s.screen.key(key)
    # The keys, and what one press moves the document by in pixels (HTML) or lines.
    html = [("Next", steps["general - pagescrollhtml"]), ("Down", steps["general - arrowscrollhtml"]),
            ("Prior", -steps["general - pagescrollhtml"]), ("Up", -steps["general - arrowscrollhtml"]),
            ("space", 0)]
    lines = [("Next", steps["general - pagescrolltext"]), ("Down", steps["general - arrowscrolltext"]),
             ("Prior", -steps["general - pagescrolltext"]), ("Up", -steps["general - arrowscrolltext"]),
             ("space", 0)]
    views = [("the List tab (HTML)", VIEWER, tab("3"), html, BAND),
             ("the Definitions tab (RTF)", VIEWER, tab("4"), lines, None),
             ("the lyrics page (HTML)", LYRICS_VIEW, lyrics_shown, html, BAND)]
    for name, rect, show, keys, band in views:
        focus_main(s, main)
        show()
        x, y, w, h = main.rect(rect)
        strip = strip_grab(s, x, y, w, h)
        wait_for(f"the bands in {name}", lambda: scrolled_band(strip()), 20)
        time.sleep(1.0)                                 # the page has taken the focus back from its view
        s.screen.click(x + w // 3, y + h // 2)
        time.sleep(0.5)
        # From a few bands down, so that the keys up have room.
        s.screen.key("Next")
        s.screen.key("Next")
        time.sleep(1.0)
        for key, want in keys:
            before = settled(strip, f"{name} standing")
            was = scrolled_band(before)
            s.screen.key(key)
            if key == "space":                          # play: no song yet, a box says so
                s.screen.answer(s.screen.wait_window(lambda t: t == "Mirtal", 30))
            time.sleep(1.0)                             # an engine's smooth scroll has ended
            after = settled(strip, f"{name} after {key}")
            now = scrolled_band(after)
            if not was or not now:
                s.shot(f"bands-{key}")
                raise Failed(f"no bands to read in {name} around {key}")
            if band:                                   # pixels: bands of fixed height
                moved = (now[0] - was[0]) * band - (now[1] - was[1])
            else:                                      # lines: the first one begun
                moved = now[0] - was[0]
            if moved != want:
                path = s.shot(f"bands-{key}")
                raise Failed(f"{key} pressed in {name} moved its document by {moved} "
                             f"{'pixels' if band else 'lines'} (want {want}: the program's step, once; "
                             f"screenshot {path})")


@scenario
def document_scroll_keys_once(s):
    """No window manager: after a click into the List tab's HTML page, the Definitions
    tab's RTF text and the lyrics page's HTML lyrics, Page Down, Down, Page Up and Up move
    the document once by the program's own steps (pixels for HTML, lines for text), and
    Space (play or pause) leaves it where it is."""
    scroll_keys_once(s)
