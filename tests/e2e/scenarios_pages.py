# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Scenarios of the pages and panels as a caller works them: a long title on the
music control panel, Return in a Save As dialog."""

import os
import time

import numpy as np

from harness import Failed, write_png, wait_for
from scenarios import first_run, load_folder, make_song, open_first_song, open_view_item, ready

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


SAVE_1 = (104, 211)                      # list 1's Save Playlist button, page pixels
PANEL_TITLE = (15, 15, 50)               # the panel's title line: x, y and height; its width is W - 30


def blue_ink(img):
    r, g, b = (img[:, :, i].astype(int) for i in range(3))
    return (b > 180) & (r < 110) & (g < 110)


@scenario
def control_panel_title(s):
    """A song whose name is longer than the music control panel's title line: its
    name stands whole and centred there (a smaller font or two lines)."""
    folder = os.path.join(s.work, "songs")
    os.makedirs(folder)
    make_song(os.path.join(folder, "BS 2391 - Good Hearted Woman - Dance Till The Morning.mp3"), seconds=20)
    first_run(s)
    m = s.start()
    main = ready(s, m)
    load_folder(s, main, folder)
    open_first_song(s, main)

    panel = open_view_item(s, main, "m", "Mirtal - Music Control")
    _, _, px, py, pw, ph = panel
    x, y, h = PANEL_TITLE
    rect = (px + x + 2, py + y + 2, pw - 2 * x - 4, h - 4)   # inside the border

    def shown():
        ink = blue_ink(s.screen.grab(*rect))
        cols = np.flatnonzero(ink.any(axis=0))
        return (cols, ink.shape[1]) if len(cols) > 20 else None
    cols, width = wait_for("the song's name on the panel", shown, 10)
    time.sleep(0.5)                                       # a repaint after the first
    cols, width = shown()
    left, right = int(cols[0]), int(width - 1 - cols[-1])
    write_png(os.path.join(s.outdir, "control_panel_title.png"), s.screen.grab(px, py, pw, ph))
    if left < 2 or right < 2 or abs(left - right) > 8:      # glyphs' side bearings: a few pixels
        raise Failed(f"the panel's title line shows the name from column {left} to {width - 1 - right} of {width}: "
                     + ("cut" if min(left, right) < 2 else "not centred")
                     + f" (room left {left}, right {right})")


@scenario
def save_as_return(s):
    """Return in a Save As dialog saves as its Save button does: list 1's playlist
    saved under a typed name."""
    folder = os.path.join(s.work, "songs")
    os.makedirs(folder)
    make_song(os.path.join(folder, "RR 101 - Beat One.mp3"), seconds=5)
    first_run(s)
    m = s.start()
    main = ready(s, m)
    load_folder(s, main, folder)

    s.screen.click(*main.page(*SAVE_1))
    dlg = s.screen.wait_window("Save As", 20)
    s.screen.wait_focus(dlg[0].id)
    time.sleep(0.3)
    target = os.path.join(s.work, "saved-list.m3u")
    s.screen.fill(target)                               # over the proposed name
    time.sleep(0.2)
    s.screen.key("Return")
    try:
        wait_for("the playlist to be written", lambda: os.path.exists(target), 10)
    except Failed:
        write_png(os.path.join(s.outdir, "save_as_return.png"), s.screen.grab())
        raise Failed("Return in the Save As dialog wrote no playlist"
                     + (" and the dialog stays open" if s.screen.find("Save As") else ""))
    s.screen.wait_gone(dlg[0].id, 10)
    with open(target, "rb") as f:
        text = f.read().decode("utf-8", "replace")
    if "RR 101 - Beat One" not in text:
        raise Failed(f"the saved playlist does not name the list's song: {text[:200]!r}")
