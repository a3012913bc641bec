# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""The program as a Linux desktop meets it: the guide on F1 where no browser or help
viewer is installed, and a terminal that stays quiet through a normal session."""

import os
import re
import time

import numpy as np

from harness import Failed, db_value, wait_for
from scenarios import (LYRICS_VIEW, colour_count, differs, first_run, focus_main, load_folder, make_songs,
                       open_first_song, ready, set_db_value, settled)

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


GUIDE_TITLE = "Mirtal Help"
MENU_BAR = 18                            # the main window's menu bar, from its top


def without_desktop_programs(s):
    """The program's search path holds no xdg-open and no browser: the desktop has
    nothing that shows a web page or a help file (PATH is read when the program starts)."""
    empty = os.path.join(s.work, "bin")
    os.makedirs(empty, exist_ok=True)
    os.environ["PATH"] = empty
    os.environ.pop("BROWSER", None)


def guide_heading(img):
    """The guide's headings and rules in its own dark blue (#1a3578)."""
    r, g, b = (img[:, :, i].astype(int) for i in range(3))
    return int(((abs(r - 0x1a) < 30) & (abs(g - 0x35) < 30) & (abs(b - 0x78) < 30)).sum())


def guide_shown(s, title=GUIDE_TITLE):
    """Waits for the guide's window (title: its title, or a test of it) and its page."""
    entry = s.screen.wait_window(title, 30)
    _, _, x, y, w, h = entry
    wait_for("the guide's page in its window", lambda: guide_heading(s.screen.grab(x, y, w, h)) > 2000, 30)
    return entry


def guide_window(s, main):
    """Waits for the guide's window and its first page to show; checks its place."""
    entry = guide_shown(s)
    _, title, x, y, w, h = entry
    sw, sh = s.screen.size
    if w < 850:
        raise Failed(f"the guide's window is {w} x {h}: narrower than the guide's lines")
    if x < 0 or y < 0 or x + w > sw or y + h > sh:
        raise Failed(f"the guide's window at {x}, {y}, {w} x {h} reaches off the {sw} x {sh} screen")
    over_menu = x < main.x + main.w and x + w > main.x and y < main.y + MENU_BAR and y + h > main.y
    if over_menu:
        raise Failed(f"the guide's window at {x}, {y}, {w} x {h} covers the main window's menu bar "
                     f"(main window at {main.x}, {main.y})")
    return entry


def box(s, before):
    """A message box that came since: a window titled "Mirtal" smaller than a menu."""
    return next((w for w in s.screen.windows() if w[0].id not in before and w[1] == "Mirtal"
                 and w[4] > 150 and w[5] < 200), None)


@scenario
def help_without_browser(s):
    """F1 on a desktop without a browser: the guide in a window titled for it, wide
    enough for its lines, beside or over the main window but not over its menu bar."""
    first_run(s)
    without_desktop_programs(s)
    m = s.start()
    main = ready(s, m)
    focus_main(s, main)
    s.screen.key("F1")
    guide_window(s, main)
    s.shot("guide")


@scenario
def help_with_old_chm(s):
    """A Mirtal.chm of the Windows version in the data folder and nothing to show it:
    F1 shows the guide and a box says why the old help file is not shown."""
    first_run(s)
    with open(os.path.join(s.data, "Mirtal.chm"), "wb") as f:
        f.write(b"ITSF\x03\x00\x00\x00")
    without_desktop_programs(s)
    m = s.start()
    main = ready(s, m)
    focus_main(s, main)
    before = {w[0].id for w in s.screen.windows()}
    s.screen.key("F1")
    try:
        guide_window(s, main)
    except Failed as e:
        shown = [w[1] for w in s.screen.windows() if w[0].id not in before]
        raise Failed(f"{e}; windows shown after F1: {shown}")
    told = wait_for("the box about the old help file", lambda: box(s, before), 10)
    s.shot("chm")
    s.screen.answer(told)


@scenario
def quiet_terminal(s):
    """A normal session prints nothing on its terminal: a first start, the guide's
    window and the lyrics page (the browser engine's first and second view), File >
    Exit. Only the suite's own "first paint" reports may be there."""
    first_run(s)
    without_desktop_programs(s)
    m = s.start()
    main = ready(s, m)
    focus_main(s, main)
    s.screen.key("F1")
    guide_shown(s, lambda t: t == GUIDE_TITLE or t.endswith("index.html"))
    focus_main(s, main)
    s.screen.key("2")
    time.sleep(2.0)                      # the lyrics page's view starts beside the guide's
    focus_main(s, main)
    s.screen.key("f", "Alt_L")
    time.sleep(0.3)
    s.screen.key("e")
    if m.wait_exit(20) is None:
        raise Failed("File > Exit did not end the program within 20 s")
    # Under the sanitizers their runtime's own notes ("==pid==WARNING: ...") are not the program's.
    sanitized = "ASAN_OPTIONS" in os.environ
    for program in s.programs:
        with open(program.log, "rb") as f:
            lines = [line for line in f.read().decode("utf-8", "replace").splitlines()
                     if line != "first paint" and not (sanitized and re.match(r"==\d+==WARNING: ", line))]
        if lines:
            shown = "\n  ".join(lines[:12])
            raise Failed(f"the program printed {len(lines)} lines on stderr ({os.path.basename(program.log)}):"
                         f"\n  {shown}")


LYRICS_RED = (200, 16, 16)


def lyrics_on_t(s, folder, shown):
    """Starts the program, opens list 1's first song and presses T: the lyrics view's
    red pixels once the lyrics page shows, waited for up to 20 s: the browser engine's page
    comes late on a busy machine (beside the other scenarios' engines it took over 3 s), so
    lyrics that must not show are given as long to come as lyrics that must."""
    m = s.start()
    main = ready(s, m)
    load_folder(s, main, folder)
    open_first_song(s, main)
    focus_main(s, main)
    view = main.rect(LYRICS_VIEW)
    music = s.screen.grab(*view)
    s.screen.key("t")
    wait_for("the lyrics page", lambda: differs(s.screen.grab(*view), music, 0.3), 10)
    try:
        wait_for("the song's lyrics", lambda: colour_count(s.screen.grab(*view), LYRICS_RED) > 20000, 20)
    except Failed:
        pass
    shot = s.screen.grab(*view)
    red = colour_count(shot, LYRICS_RED)
    if shown and red <= 20000:
        colours, counts = np.unique(shot.reshape(-1, 3), axis=0, return_counts=True)
        print(f"the lyrics view shows mostly {tuple(int(c) for c in colours[counts.argmax()])}", flush=True)
    m.kill()
    return red


@scenario
def guide_lyrics_switch(s):
    """What the guide says of lyrics holds and is said: T shows a song's lyrics only
    when the lyrics search of the song's list ("Toggle lyrics on/off") is on, and it is
    off in a new data folder."""
    guide = os.path.join(os.path.dirname(s.binary), "guide", "index.html")
    with open(guide, encoding="utf-8") as f:
        if "Toggle lyrics on/off" not in f.read():
            raise Failed("the guide does not say that T needs the list's lyrics search (\"Toggle lyrics on/off\")")
    s.pulse.require()
    folder = make_songs(s)
    first_run(s)
    text = os.path.join(s.data, "text")
    os.makedirs(text, exist_ok=True)
    with open(os.path.join(text, "RR 101 - Beat One.htm"), "w") as f:
        f.write('<html><body style="margin:0;background:#c81010"><div style="height:3000px"></div></body></html>')
    set_db_value(s.data, "lyrics - searchorder", "3")        # the lyrics folder only
    if db_value(s.data, "music - searchlyricslist1") not in (None, "false"):
        raise Failed("list 1's lyrics search is on in a new data folder")
    red = lyrics_on_t(s, folder, False)
    if red:
        raise Failed(f"with list 1's lyrics search off T showed the song's lyrics ({red} red pixels)")
    set_db_value(s.data, "music - searchlyricslist1", "true")
    red = lyrics_on_t(s, folder, True)
    if red <= 20000:
        raise Failed(f"with list 1's lyrics search on T did not show the song's lyrics ({red} red pixels)")


@scenario
def guide_first_start(s):
    """What the guide and the README say of the first start holds: its User Settings
    ask no name (typed letters land in no field of it), and neither text says it does."""
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    for path in (os.path.join(os.path.dirname(s.binary), "guide", "index.html"), os.path.join(root, "README.md")):
        with open(path, encoding="utf-8") as f:
            words = f.read().lower()
        if "your name" in words or "caller's name" in words:
            raise Failed(f"{os.path.basename(path)} says the first start asks for a name")
    m = s.start()
    dlg = s.screen.wait_window("Mirtal - User Settings", 60)
    s.screen.wait_focus(dlg[0].id)
    # Compared once drawn whole, and after the letters once the program has handled them: two grabs
    # that agree while the program and the X server had next to nothing to do between them. The
    # dialog has the keyboard before its first paint, and a busy machine holds that paint (or the
    # keys) back for longer than two grabs take: the screen beneath a dialog not drawn yet stands
    # as still as a drawn one, and is no typed name.
    workers = [m.proc.pid, s.xvfb.proc.pid]
    before = settled(lambda: s.screen.grab(*dlg[2:6]), "the User Settings drawn", 60, lambda: workers)
    s.screen.type("caller")
    after = settled(lambda: s.screen.grab(*dlg[2:6]), "the User Settings after typing", 60, lambda: workers)
    if differs(after, before, 0.0005):
        s.shot("typed")
        raise Failed("a name typed into the first start's User Settings showed in it")
    m.kill()
