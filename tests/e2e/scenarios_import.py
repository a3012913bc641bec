# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""The import of an older version's data, as a caller meets it: cut short, it keeps nothing."""

import os
import sqlite3
import time

from harness import Failed, db_value, wait_for
from scenarios import DU, first_run, focus_main, ready

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


MARK = "system - import cut short"
# The folder edit of the import dialog (dialog units): its middle.
FOLDER_EDIT = (98, 67)


def old_folder(s, songs):
    """An older version's folder: a memory list and marriages (imported first) and the
    settings of many songs (imported last, and long enough to be cut short)."""
    folder = os.path.join(s.work, "OldMirtal")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "MirtalMem.txt"), "w", newline="") as f:
        f.write("".join(f"/old/music/memory {i}.mp3\r\n" for i in range(20)))
    with open(os.path.join(folder, "Marry.ini"), "w", newline="") as f:
        f.write("".join(f"[/old/music/song {i}.mp3]\r\nLyrics=/old/lyrics/song {i}.htm\r\n" for i in range(20)))
    with open(os.path.join(folder, "LoopDatabase.txt"), "w", newline="") as f:
        f.write("".join(f"[/old/music/loop {i}.mp3]\r\nSpeed=44100\r\nTempo=2\r\nVolume=80\r\n"
                        for i in range(songs)))
    return folder


def rows(data, sql):
    con = sqlite3.connect(f"file:{os.path.join(data, 'mirtal.db')}?mode=ro", uri=True, timeout=10)
    try:
        return con.execute(sql).fetchone()[0]
    finally:
        con.close()


def import_folder(s, main, folder):
    """File > Import from old version of Mirtal (the second item), the folder typed into
    the dialog, OK (its default button) by the Return key. Answers when OK was pressed."""
    focus_main(s, main)
    s.screen.key("f", "Alt_L")
    time.sleep(0.3)
    s.screen.key("Down")
    s.screen.key("Return")
    dlg = s.screen.wait_window("Mirtal - Import from old version of Mirtal", 20)
    s.screen.wait_focus(dlg[0].id)
    time.sleep(0.3)
    scale = s.screen.dpi / 96
    s.screen.click(dlg[2] + FOLDER_EDIT[0] * DU[0] * scale, dlg[3] + FOLDER_EDIT[1] * DU[1] * scale)
    s.screen.fill(folder)
    s.shot("dialog")
    return s.screen.key("Return")


@scenario
def import_cut_short(s):
    """The program killed while File > Import from old version of Mirtal runs, after the
    memory list and the marriages were read and while the songs' settings are: nothing
    of the import stays in mirtal.db, and the next start says in a box captioned "Mirtal"
    (and in its log) that the import was cut short and nothing of it was kept; the start
    after says nothing of it."""
    first_run(s)
    folder = old_folder(s, 100000)
    m = s.start()
    main = ready(s, m)
    asked = import_folder(s, main, folder)
    wait_for("the import to begin", lambda: db_value(s.data, MARK) == folder, 30)
    began = time.monotonic()
    time.sleep(0.3)   # the memory list and the marriages take milliseconds; the songs seconds
    m.kill()
    print(f"killed {(time.monotonic() - asked) * 1000:.0f} ms after OK, "
          f"{(time.monotonic() - began) * 1000:.0f} ms into the import")
    if db_value(s.data, MARK) != folder:
        raise Failed("the import had ended before the kill: make the old folder larger")

    m = s.start()
    box = s.screen.wait_window(lambda t: t == "Mirtal", 60)
    s.shot("box")
    if s.screen.find(lambda t: t.startswith("Mirtal - ")):
        raise Failed("the main window came up before the box about the import")
    log = os.path.join(s.data, "mirtal.log")
    said = open(log, "rb").read().decode("utf-8", "replace") if os.path.exists(log) else ""
    if f"The import from {folder} was cut short; nothing of it was kept." not in said:
        raise Failed("the start did not say that the import was cut short")
    for what, sql in (("memory list", "select count(*) from memory where szpath like '/old/%'"),
                      ("marriages", "select count(*) from marry where path like '/old/%'"),
                      ("songs' settings", "select count(*) from music where path like '/old/%'")):
        if rows(s.data, sql):
            raise Failed(f"the {what} of the cut import stayed")
    s.screen.answer(box)
    ready(s, m)
    if db_value(s.data, MARK):
        raise Failed("the mark of the cut import is still there after the start that told it")
    m.kill()

    # Said once: the start after shows its main window with no box before it.
    m = s.start()
    ready(s, m)
    if s.screen.find(lambda t: t == "Mirtal"):
        raise Failed("a box came again at the second start")
    m.kill()
