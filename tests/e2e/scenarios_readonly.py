# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""A data folder Mirtal may not write (chmod -R a-w, the program run as root without the right
to pass over permissions): the commands that store say so in a box before they ask anything,
and every file of the folder stays as it was."""

import os
import shutil
import sqlite3
import stat
import time

from harness import Failed, Skipped, wait_for
from scenarios import (DU, differs, first_run, focus_main, open_view_item, ready, run_as_owner, set_db_value,
                       settled)

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


TRACK_MANAGER = "Mirtal - Track Manager"
EQUALIZER = "Mirtal - Equalizer"
TRACK_DELETE = ((7 + 25) * DU[0], (12 + 7) * DU[1])      # its buttons (dialog units to pixels)
TRACK_IMPORT = ((117 + 25) * DU[0], (12 + 7) * DU[1])
TRACK_FIRST_ROW = (60, 104)                              # the list, moved to 10, 70 by the window
TRACK_ROWS = (212 * DU[0], 12 * DU[1], 50 * DU[0], 12 * DU[1])   # the count of rows shown
EQ_CONFIGS = ((132 + 45) * DU[0], (8 + 6) * DU[1])      # the configurations' list, closed
EQ_CONFIGS_RECT = (132 * DU[0], 8 * DU[1], 90 * DU[0], 12 * DU[1])
EQ_SAVE = ((132 + 21.5) * DU[0], (24 + 6.5) * DU[1])
EQ_DELETE = ((179 + 21.5) * DU[0], (24 + 6.5) * DU[1])
ICON = (0, 0, 56, 56)                                   # a box's top left corner, where its sign stands
RECORDER = "Mirtal - Recording"
REC_START = ((13 + 12) * DU[0], (95 + 9) * DU[1])       # its start button


def folder_files(data):
    """Every file of the data folder with its bytes."""
    files = {}
    for name in sorted(os.listdir(data)):
        path = os.path.join(data, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                files[name] = f.read()
    return files


def make_read_only(data, writable):
    """The folder and its files without (or again with) the write bits."""
    for name in os.listdir(data) + [""]:
        path = os.path.join(data, name)
        mode = os.stat(path).st_mode
        os.chmod(path, mode | stat.S_IWUSR if writable else mode & ~(stat.S_IWUSR | stat.S_IWGRP | stat.S_IWOTH))


def start_read_only(s):
    """The folder made read-only and the program started as the files' owner, the start's box
    answered. Answers the folder's files before, the program, the corner of the start's box
    (its warning sign) and the main window. Call it inside the try that makes the folder
    writable again."""
    run_as_owner(s)
    make_read_only(s.data, False)
    before = folder_files(s.data)
    m = s.start()
    # The start's word that nothing will be saved: its warning sign is the one to see again.
    warning = answer_box(s, "start")
    return before, m, warning, ready(s, m)


def judge_end(s, m, before, bad):
    """The program still runs; ended, no file of the folder changed; fails naming what went wrong."""
    if not m.alive():
        bad.append("the program ended")
    m.kill()
    after = folder_files(s.data)
    changed = sorted(n for n in set(before) | set(after) if before.get(n) != after.get(n))
    if changed:
        bad.append(f"files of the folder changed: {changed}")
    if bad:
        raise Failed("; ".join(bad))


def boxes(s):
    return [w for w in s.screen.windows() if w[1] == "Mirtal"]


def answer_box(s, what):
    """The one box of the command, painted: its screen kept, its corner grabbed, Return answers it."""
    box = wait_for(f"a box after {what}", lambda: (boxes(s) or [None])[0], 20)
    s.screen.wait_focus(box[0].id)
    _, _, x, y, w, h = box
    settled(lambda: s.screen.grab(x, y, w, h), f"the box of {what} painted")
    s.shot(what.replace(" > ", "-").replace(" ", "-").lower())
    corner = s.screen.grab(x + ICON[0], y + ICON[1], ICON[2], ICON[3])
    s.screen.key("Return")
    s.screen.wait_gone(box[0].id)
    return corner


@scenario
def read_only_folder_refuses(s):
    """A played song in the track log and an equalizer configuration "Hall" stored, then the
    folder made read-only. The start says once that nothing will be saved. Track Manager's
    Delete (a row marked) and Import, the equalizer's Save and Delete ("Hall" chosen) and the
    start of a recording (View > Music Recording, no folder chosen: the data folder) each
    bring one box with the start's warning sign (not a question, a file chooser or the name
    prompt); after it no other window stands (no box "Error" of a recording that cannot be
    written comes within 3 s), the Track Manager's row and the chosen "Hall" are still shown,
    and no file of the folder changed."""
    if os.getuid() != 0 or not shutil.which("setpriv"):
        raise Skipped("needs root and setpriv to drop root's right to write every file")
    first_run(s)
    con = sqlite3.connect(os.path.join(s.data, "mirtal.db"), timeout=10)
    try:
        with con:
            con.execute("insert into track values ('2026-01-02', '20:00', 'Happy Song', 'Dance', 1, "
                        "'/music/RR 101 - Happy Song.mp3', 1)")
            con.execute("insert into eq values ('Hall', '3', '0', '0', '0', '0', '0', '0', '0', '0', '0')")
    finally:
        con.close()
    try:
        before, m, warning, main = start_read_only(s)
        bad = []

        def judge_box(what, act, others):
            """act brings one box with the start's sign; after it only the windows of `others`."""
            act()
            corner = answer_box(s, what)
            if differs(corner, warning, 0.01):
                bad.append(f"{what} gave a box without the start's warning sign (a question?)")
            time.sleep(0.5)
            extra = [w[1] for w in s.screen.windows() if w[1] not in others]
            if extra:
                bad.append(f"after the box of {what} stand {extra}")

        focus_main(s, main)
        shown = {w[0].id for w in s.screen.windows()}
        s.screen.key("t", "Alt_L")
        wait_for("the Tools menu", lambda: [w for w in s.screen.windows() if w[0].id not in shown], 10)
        for _ in range(4):
            s.screen.key("Down")
        s.screen.key("Return")                           # Tools > Track Manager
        track = s.screen.wait_window(TRACK_MANAGER, 20)
        s.screen.wait_focus(track[0].id)
        tx, ty = track[2], track[3]

        def rows_shown():
            return settled(lambda: s.screen.grab(tx + TRACK_ROWS[0], ty + TRACK_ROWS[1], *TRACK_ROWS[2:]),
                           "the count of rows")
        s.screen.click(tx + TRACK_FIRST_ROW[0], ty + TRACK_FIRST_ROW[1])
        # A click on another place within the double-click time is not taken as a click of its own.
        time.sleep(0.5)
        rows = rows_shown()
        titles = {w[1] for w in s.screen.windows()}
        judge_box("Track Manager > Delete", lambda: s.screen.click(tx + TRACK_DELETE[0], ty + TRACK_DELETE[1]),
                  titles)
        judge_box("Track Manager > Import", lambda: s.screen.click(tx + TRACK_IMPORT[0], ty + TRACK_IMPORT[1]),
                  titles)
        if differs(rows_shown(), rows):
            bad.append("the Track Manager's count of rows changed")

        eq = open_view_item(s, main, "q", EQUALIZER)
        ex, ey = eq[2], eq[3]
        s.screen.wait_focus(eq[0].id)
        configs = s.screen.grab(ex + EQ_CONFIGS_RECT[0], ey + EQ_CONFIGS_RECT[1], *EQ_CONFIGS_RECT[2:])
        shown = {w[0].id for w in s.screen.windows()}
        s.screen.click(ex + EQ_CONFIGS[0], ey + EQ_CONFIGS[1])
        popup = wait_for("the configurations' list open",
                         lambda: [w for w in s.screen.windows() if w[0].id not in shown], 10)
        s.screen.key("Down")
        s.screen.key("Return")                           # "Hall", below "Default"
        s.screen.wait_gone(popup[0][0].id)

        def configs_shown():
            return settled(lambda: s.screen.grab(ex + EQ_CONFIGS_RECT[0], ey + EQ_CONFIGS_RECT[1],
                                                 *EQ_CONFIGS_RECT[2:]), "the configuration shown")

        def chosen():
            shown = configs_shown()
            return (shown,) if differs(shown, configs) else None
        hall = wait_for("\"Hall\" chosen", chosen, 10)[0]
        titles = {w[1] for w in s.screen.windows()}
        judge_box("Equalizer > Save", lambda: s.screen.click(ex + EQ_SAVE[0], ey + EQ_SAVE[1]), titles)
        judge_box("Equalizer > Delete", lambda: s.screen.click(ex + EQ_DELETE[0], ey + EQ_DELETE[1]), titles)
        if differs(configs_shown(), hall):
            bad.append("the equalizer no longer shows \"Hall\"")

        rec = open_view_item(s, main, "r", RECORDER)
        s.screen.wait_focus(rec[0].id)
        rx, ry = rec[2], rec[3]
        titles = {w[1] for w in s.screen.windows()}
        judge_box("Music Recording > Start", lambda: s.screen.click(rx + REC_START[0], ry + REC_START[1]), titles)
        end = time.monotonic() + 3
        while time.monotonic() < end:
            late = [w[1] for w in s.screen.windows() if w[1] not in titles]
            if late:
                s.shot("recorder-late-box")
                bad.append(f"after the recorder's box came {late}")
                break
            time.sleep(0.1)
        judge_end(s, m, before, bad)
    finally:
        make_read_only(s.data, True)


def shows_level(s, level):
    """The main window's title names the level (as the settings spell it: "Advance 1")."""
    want = "Mirtal-" + level.replace(" ", "")
    s.screen.wait_window(lambda title: title.replace(" ", "") == want, 10)


@scenario
def read_only_level_says_not_kept(s):
    """The data folder read-only, the level Plus stored. F4, F4 again, then Change Program >
    Mainstream and Change Program > Plus (the menu opened and walked by its keys): each brings one
    box with the start's warning sign, and once it is answered the title shows the level chosen
    (Advance 1, Advance 2, Mainstream, Plus): the level acts for this run, and says each time that
    it is not kept. No file of the folder changed."""
    if os.getuid() != 0 or not shutil.which("setpriv"):
        raise Skipped("needs root and setpriv to drop root's right to write every file")
    first_run(s)
    set_db_value(s.data, "general - level", "3")
    try:
        before, m, warning, main = start_read_only(s)
        shows_level(s, "Plus")
        bad = []

        def program(downs):
            """Change Program > the item `downs` below Basic, by the keyboard."""
            shown = {w[0].id for w in s.screen.windows()}
            s.screen.key("c", "Alt_L")
            wait_for("the Change Program menu", lambda: [w for w in s.screen.windows() if w[0].id not in shown], 10)
            for _ in range(downs):
                s.screen.key("Down")
            s.screen.key("Return")

        for what, act, level in (("F4", lambda: s.screen.key("F4"), "Advance 1"),
                                 ("F4 again", lambda: s.screen.key("F4"), "Advance 2"),
                                 ("Change Program > Mainstream", lambda: program(1), "Mainstream"),
                                 ("Change Program > Plus", lambda: program(2), "Plus")):
            focus_main(s, main)
            act()
            corner = answer_box(s, what)
            if differs(corner, warning, 0.01):
                bad.append(f"{what} gave a box without the start's warning sign")
            try:
                shows_level(s, level)
            except Failed:
                s.shot(f"title-{level.replace(' ', '')}")
                bad.append(f"after {what} the title does not show {level}")
            extra = [w[1] for w in s.screen.windows() if w[1] == "Mirtal"]
            if extra:
                bad.append(f"after the box of {what} another box stands")
        judge_end(s, m, before, bad)
    finally:
        make_read_only(s.data, True)
