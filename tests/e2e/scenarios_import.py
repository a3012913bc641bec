# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Imports as a caller meets them: an older version's data (cut short, it keeps nothing; its
dialogs start at the data folder) and the music manager's CSV file exported and imported again."""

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
# The folder edit and the file edit of the import dialog (dialog units): their middle.
FOLDER_EDIT = (98, 67)
FILE_EDIT = (98, 87)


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


def from_menu(s, main, menu, downs, caption):
    """The item of the menu (its letter) below its first by `downs`, its window with the keyboard."""
    focus_main(s, main)
    s.screen.key(menu, "Alt_L")
    time.sleep(0.3)
    for _ in range(downs):
        s.screen.key("Down")
    s.screen.key("Return")
    window = s.screen.wait_window(caption, 20)
    s.screen.wait_focus(window[0].id)
    time.sleep(0.3)
    return window


def import_folder(s, main, folder):
    """File > Import from old version of Mirtal (the second item), the folder typed into
    the dialog, OK (its default button) by the Return key. Answers when OK was pressed."""
    dlg = from_menu(s, main, "f", 1, "Mirtal - Import from old version of Mirtal")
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


def field_text(s, dlg, place, tries=3):
    """What an edit of the dialog shows: clicked, all of it chosen and copied (the harness's
    reading). Where nothing was copied the keys went elsewhere (a select-all the field had not
    taken yet, on a busy machine): the field is clicked and read again, as a caller would."""
    scale = s.screen.dpi / 96
    for _ in range(tries):
        s.screen.click(dlg[2] + place[0] * DU[0] * scale, dlg[3] + place[1] * DU[1] * scale)
        shown = s.screen.field_text()
        if shown is not None:
            return shown
    raise Failed(f"nothing was copied from the field in {tries} tries")


@scenario
def import_starts_at_data_folder(s):
    """File > Import from Mirtal Database shows the data folder (with its closing "/") in
    its file field, File > Import from old version of Mirtal the data folder in its folder
    field: each an existing folder of this computer, read from the field as shown. OK
    with the folder as it stands takes an older version's file copied into the data
    folder (its memory list is in mirtal.db after the box)."""
    first_run(s)
    with open(os.path.join(s.data, "MirtalMem.txt"), "w", newline="") as f:
        f.write("/old/music/copied over.mp3\r\n")
    m = s.start()
    main = ready(s, m)

    dlg = from_menu(s, main, "f", 0, "Mirtal - Import from Mirtal Database")
    shown = field_text(s, dlg, FILE_EDIT)
    s.shot("database")
    print(f"the file field shows {shown!r}")
    if not shown.endswith("/") or not os.path.isdir(shown) or not os.path.samefile(shown, s.data):
        raise Failed(f"the file field shows {shown!r}, not the data folder {s.data}/")
    s.screen.answer(dlg, "Escape")

    dlg = from_menu(s, main, "f", 1, "Mirtal - Import from old version of Mirtal")
    shown = field_text(s, dlg, FOLDER_EDIT)
    s.shot("folder")
    print(f"the folder field shows {shown!r}")
    if not os.path.isdir(shown) or not os.path.samefile(shown, s.data):
        raise Failed(f"the folder field shows {shown!r}, not the data folder {s.data}")
    s.screen.answer(dlg, "Return")
    box = s.screen.wait_window(lambda t: t == "Mirtal", 30)
    s.shot("imported")
    s.screen.answer(box)
    if rows(s.data, "select count(*) from memory where szpath = '/old/music/copied over.mp3'") != 1:
        raise Failed("OK with the folder shown did not take the memory list copied into the data folder")
    m.kill()


# The music manager's buttons (pixels in its window).
MGR_EXPORT = (210, 99)
MGR_IMPORT = (292, 99)


def other_window(s, title, seen, timeout=20):
    """A window titled so that is none of the ids seen, with the keyboard."""
    entry = wait_for(f"a new window {title!r}",
                     lambda: next((w for w in s.screen.windows() if w[1] == title and w[0].id not in seen), None),
                     timeout)
    s.screen.wait_focus(entry[0].id)
    time.sleep(0.3)
    return entry


def through_file_dialog(s, mgr, button, title):
    """A manager button whose choice of form is answered with OK (one file) and whose file
    dialog with Return on the name it proposes, Musicdatabase.csv in the data folder."""
    s.screen.click(mgr[2] + button[0], mgr[3] + button[1])
    form = other_window(s, "Mirtal - Music Manager", {mgr[0].id})
    s.screen.answer(form)
    dlg = other_window(s, title, {mgr[0].id})
    s.screen.answer(dlg)


@scenario
def music_csv_round_trip(s):
    """Tools > Music Manager, Export to one CSV file (Musicdatabase.csv in the data folder),
    then Import of that file: after its box table flag holds its one row as before (a song
    without a flag is exported with flag 0, which is no flag) and no song's row was written
    anew (its date as before). The same for the file again."""
    first_run(s)
    songs = {n: os.path.join(s.work, n) for n in ("A plain.mp3", "B flagged.mp3", "C other.mp3")}
    con = sqlite3.connect(os.path.join(s.data, "mirtal.db"), timeout=10)
    with con:
        insert = ("insert into music (path, speed, pitch, tempo, volume, loopset, loopstop, eq1, eq2, eq3, markers, "
                  "rate, length, comment, date, eq4, eq5, eq6, eq7, eq8, eq9, eq10, keypitch, keytime, pitchfloat) "
                  "values (?, ?, 0, ?, ?, ?, ?, ?, 0, 0, ?, 0, ?, ?, 'before', 0, 0, 0, 0, 0, 0, 0, 0, 0.0, ?)")
        con.execute(insert, (songs["A plain.mp3"], 44100, 0.0, 100, 1.0, 3.0, 0, "", 0, "note", 0.0))
        con.execute(insert, (songs["B flagged.mp3"], 44100, 2.5, 90, 0.0, 0.0, 1, "", 120, "", 0.5))
        con.execute(insert, (songs["C other.mp3"], 22050, -3.5, 80, 12.25, 40.5, -2, "00:10;01:20;", 180, "odd",
                             -1.25))
        con.execute("insert into flag values (?, '2')", (songs["B flagged.mp3"],))
    con.close()
    # What an import that changes nothing leaves as it was: the flags, and each song's row
    # (a row the import writes anew gets a new date).
    stored = ("select group_concat(path || '=' || value, ', ') from flag union all "
              "select group_concat(path || '@' || date, ', ') from music")
    m = s.start()
    main = ready(s, m)
    mgr = from_menu(s, main, "t", 0, "Mirtal - Music Manager")
    csv = os.path.join(s.data, "Musicdatabase.csv")

    through_file_dialog(s, mgr, MGR_EXPORT, "Save As")
    wait_for("Musicdatabase.csv in the data folder", lambda: os.path.exists(csv), 10)
    # A box the export may say its words in is answered before the import is asked for.
    told = time.monotonic() + 1.5
    while time.monotonic() < told:
        box = s.screen.find(lambda t: t == "Mirtal")
        if box:
            s.screen.answer(box)
            break
        time.sleep(0.05)

    def import_changes_nothing(what):
        before = stored_now()
        through_file_dialog(s, mgr, MGR_IMPORT, "Open")
        box = s.screen.wait_window(lambda t: t == "Mirtal", 20)
        time.sleep(0.5)
        s.shot(what)
        s.screen.answer(box)
        if stored_now() != before:
            raise Failed(f"{what}: the import changed {before!r} into {stored_now()!r}")

    def stored_now():
        con = sqlite3.connect(f"file:{os.path.join(s.data, 'mirtal.db')}?mode=ro", uri=True, timeout=10)
        try:
            return [r[0] for r in con.execute(stored)]
        finally:
            con.close()

    import_changes_nothing("the file just exported")
    import_changes_nothing("the same file again")
    m.kill()
