# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""The jukebox as a caller runs it: songs of a list played one after the other, each
shown as played in the list while it runs."""

import os
import sqlite3
import time

import numpy as np

from scenarios import (LIST_1_ROW, Failed, first_run, load_folder, make_song, open_view_item, ready, set_db_value,
                       wait_for)

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


ROW_HEIGHT = 17                          # list 1's rows in the normal layout
LIST_1_ROWS = (LIST_1_ROW[0] - 40, LIST_1_ROW[1] - 8, 200)  # x, y of its first row, width
JUKEBOX_LIST_1 = (75, 42)                # the jukebox's "List 1", pixels in its window
JUKEBOX_PLAY = (217, 234)                # its play button (dialog units 125, 130, 40 x 28)
MARK_GREEN = (0, 255, 0)                 # a new data folder's "Listbox Marked Color"


def stored_marks(data):
    con = sqlite3.connect(f"file:{os.path.join(data, 'mirtal.db')}?mode=ro", uri=True, timeout=10)
    try:
        return [r[0] for r in con.execute("select path from markext1")]
    finally:
        con.close()


def green_rows(s, main, rows):
    """Which of list 1's first rows are drawn in the mark colour (most of their width)."""
    x, y, w = LIST_1_ROWS
    img = s.screen.grab(*main.page_rect((x, y, w, ROW_HEIGHT * rows))).astype(int)
    green = np.abs(img - np.array(MARK_GREEN)).max(axis=2) <= 30
    return [k for k in range(rows) if green[k * ROW_HEIGHT + 3:(k + 1) * ROW_HEIGHT - 3].mean() > 0.5]


@scenario
def jukebox_marks_played_rows(s):
    """View > Music Jukebox, "List 1" and its play button on a folder of five short songs:
    the jukebox plays them in order, and each row it has played is drawn green in list 1
    while it runs (also after an outside expose); the rows not yet played are not."""
    s.pulse.require()
    folder = os.path.join(s.work, "songs")
    os.makedirs(folder)
    songs = [make_song(os.path.join(folder, f"RR 10{k} - Song {k}.wav"), seconds=3) for k in range(1, 6)]
    first_run(s)
    set_db_value(s.data, "music - fade", "1")
    m = s.start()
    main = ready(s, m)
    load_folder(s, main, folder)
    if green_rows(s, main, 5):
        raise Failed(f"rows {green_rows(s, main, 5)} are green before anything was played")
    juke = open_view_item(s, main, "j", "Mirtal - Jukebox")
    _, _, x, y, _, _ = juke
    s.screen.wait_focus(juke[0].id, what="the jukebox")
    s.screen.click(x + JUKEBOX_LIST_1[0], y + JUKEBOX_LIST_1[1])
    time.sleep(0.3)
    s.screen.click(x + JUKEBOX_PLAY[0], y + JUKEBOX_PLAY[1])
    # The fourth song opened: three played to their end one after the other.
    wait_for("the jukebox to open four songs", lambda: len(stored_marks(s.data)) >= 4, 60)
    played = stored_marks(s.data)
    if played[:4] != songs[:4]:
        raise Failed(f"the jukebox played {[os.path.basename(p) for p in played]} (want the list's order)")
    want = [0, 1, 2, 3]

    def shown():
        green = green_rows(s, main, 5)
        # The fifth row turns green when its song opens, not before.
        return green[:4] == want and (4 not in green or len(stored_marks(s.data)) >= 5)
    try:
        wait_for("the played rows green", shown, 10)
    except Failed:
        shot = s.shot("rows")
        raise Failed(f"with {len(played)} songs played by the jukebox list 1 shows rows {green_rows(s, main, 5)} "
                     f"green (want {want}); screenshot {shot}")
    s.screen.expose_all()
    try:
        wait_for("the played rows green after an expose", shown, 10)
    except Failed:
        raise Failed(f"after an outside expose list 1 shows rows {green_rows(s, main, 5)} green (want {want})")
    print(f"played {len(stored_marks(s.data))} songs; green rows {green_rows(s, main, 5)}; "
          f"screenshot {s.shot('played')}")
