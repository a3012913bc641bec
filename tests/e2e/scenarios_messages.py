# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""What the program says when a file lets it down: a full disk under the data folder,
songs that cannot be read."""

import os
import shutil
import sqlite3
import subprocess
import tempfile
import time

from harness import Failed, Skipped, db_value, wait_for
from scenarios import (DU, LIST_1_ROW, PLAY, TITLE, differs, first_run, focus_main, load_folder, make_song, make_songs,
                       ready, run_as_owner, set_db_value, settled, sound_onset)

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


ROW_HEIGHT = 14                          # list 1's rows, page pixels


def box(s, timeout=20):
    """A box captioned "Mirtal" once painted (a light face, not a black frame)."""
    shown = s.screen.wait_window(lambda t: t == "Mirtal", timeout)
    _, _, x, y, w, h = shown
    wait_for("the box to be painted", lambda: (s.screen.grab(x, y, w, h) > 200).all(axis=2).mean() > 0.5, 20)
    return shown


def box_with_keyboard(s):
    """The box that has the keyboard, the one a caller answers: a box that comes while another
    is open lies over it and takes the keyboard. The main window is captioned "Mirtal" too until
    the start gives it the program's level, and so is the start's splash window: neither is a
    box, and neither holds the keyboard while a box is open."""
    return next((w for w in s.screen.windows()
                 if w[1] == "Mirtal" and 60 < w[5] < 400 and s.screen.has_focus(w[0].id)), None)


def answer(s, shown):
    s.screen.answer(shown)


def box_of(s, what, act):
    """act brings a box captioned "Mirtal", shot and answered; fails when none comes."""
    act()
    try:
        shown = box(s)
    except Failed:
        s.shot(f"{what}-no-box")
        raise Failed(f"{what} on the full disk brought no box")
    s.shot(f"{what}-box")
    answer(s, shown)
    s.screen.wait_gone(shown[0].id)


def stderr_text(m):
    with open(m.log, "rb") as f:
        return f.read().decode("utf-8", "replace")


def log_text(data):
    try:
        with open(os.path.join(data, "mirtal.log"), "rb") as f:
            return f.read().decode("utf-8", "replace")
    except FileNotFoundError:
        return ""


def mount_small_disk(folder, spare_kb):
    """The folder's files moved onto a tmpfs mounted over it with a little room beside
    them (root only; else the scenario is skipped)."""
    keep = tempfile.mkdtemp(prefix="mirtal-e2e-keep-")
    shutil.copytree(folder, keep, dirs_exist_ok=True)
    # A tmpfs gives each file whole pages.
    used = sum((os.path.getsize(os.path.join(d, n)) + 4095) // 4096 * 4096 for d, _, names in os.walk(keep)
               for n in names)
    size = (used // 1024 + spare_kb + 3) // 4 * 4
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}k", "tmpfs", folder],
                             stderr=subprocess.DEVNULL).returncode == 0
    if mounted:
        shutil.copytree(keep, folder, dirs_exist_ok=True)
    shutil.rmtree(keep)
    if not mounted:
        raise Skipped("a small disk cannot be mounted here (mount needs root)")


def fill(folder):
    """Takes every free block of the folder's disk."""
    with open(os.path.join(folder, ".filler"), "wb", buffering=0) as f:
        for size in (1 << 16, 4096, 1):
            try:
                while True:
                    f.write(b"f" * size)
            except OSError:
                pass


def leave_small_disk(s, m, before_unmount=lambda: None):
    """Ends the program, gives the filled room back and takes the small disk away again."""
    if m:
        m.kill()
    filler = os.path.join(s.data, ".filler")
    if os.path.exists(filler):
        os.remove(filler)
    before_unmount()
    subprocess.run(["umount", "-l", s.data], stderr=subprocess.DEVNULL)


def start_on_small_disk(s):
    """The data folder moved onto a small tmpfs before the start (the earlier starts' copies
    taken away, so that this start's own is awaited), then the program started and ready once
    its backup copy is made. Answers the program and its main window. (A start that fails here
    leaves the program to the session's end, which ends it.)"""
    for name in os.listdir(s.data):
        if name.startswith("mirtal.dbtmp"):
            os.remove(os.path.join(s.data, name))
    mount_small_disk(s.data, 3072)
    m = s.start()
    main = ready(s, m)
    wait_for("the start's backup copy", lambda: os.path.exists(os.path.join(s.data, "mirtal.dbtmp")), 20)
    return m, main


def integrity(path):
    """SQLite's own check of the file: "ok" when it is whole."""
    try:
        con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
        try:
            return con.execute("PRAGMA integrity_check;").fetchone()[0]
        finally:
            con.close()
    except sqlite3.Error as e:
        return str(e)


@scenario
def song_on_full_disk(s):
    """The data folder's disk full (a small tmpfs, filled after the start): a double click
    on a song in list 1 opens it, and Play plays it (sound within a second); one box
    captioned "Mirtal" says once, in words, that the disk is full, names mirtal.db and
    says the data is safe (its text on standard error, as the log cannot take it), with
    no database code; mirtal.db is whole afterwards."""
    s.pulse.require()
    folder = make_songs(s)
    first_run(s)
    for name in os.listdir(s.data):                # this start's own copy is awaited below
        if name.startswith("mirtal.dbtmp"):
            os.remove(os.path.join(s.data, name))
    mount_small_disk(s.data, 3072)
    m = None
    try:
        m = s.start()
        main = ready(s, m)
        load_folder(s, main, folder)
        wait_for("the start's backup copy", lambda: os.path.exists(os.path.join(s.data, "mirtal.dbtmp")), 20)
        time.sleep(0.5)
        fill(s.data)
        title = s.screen.grab(*main.page_rect(TITLE))
        s.screen.double_click(*main.page(*LIST_1_ROW))
        shown = box(s)
        s.shot("box")
        answer(s, shown)
        wait_for("the song's title on the page", lambda: differs(s.screen.grab(*main.page_rect(TITLE)), title), 20)
        rec = s.record()
        clicked = s.screen.click(*main.page(*PLAY))
        heard = sound_onset(rec, clicked - 0.05, 5)
        time.sleep(2)
        if s.screen.find(lambda t: t == "Mirtal"):
            s.shot("second-box")
            raise Failed("a second box came for the same full disk")
        if not m.alive():
            raise Failed("the program ended")
        # Each refused write is recorded on standard error (the log cannot take it); the box
        # was the one for mirtal.db, whose write the song's opening tried first.
        said = [line for line in stderr_text(m).splitlines() if line.startswith("Mirtal: ")]
        if not said or any(not line.startswith("Mirtal: The disk is full: ") for line in said):
            raise Failed(f"standard error does not hold the full disk's words alone: {said!r}")
        db = f"\"{os.path.join(s.data, 'mirtal.db')}\" could not be written"
        line = next((line for line in said if db in line), None)
        if line is None or "Your data is safe" not in line:
            raise Failed(f"no record names mirtal.db and says the data is safe: {said!r}")
        if any("SQLITE" in l for l in said):
            raise Failed(f"the database's code was shown: {said!r}")
        print(f"sound {(heard - clicked) * 1000:.0f} ms after Play; the box: {line[8:]!r}")
    finally:
        whole = {}
        leave_small_disk(s, m, lambda: whole.update(mirtal=integrity(os.path.join(s.data, "mirtal.db"))))
    if whole["mirtal"] != "ok":
        raise Failed(f"mirtal.db is not whole after the full disk: {whole['mirtal']}")


@scenario
def music_manager_save_on_full_disk(s):
    """A song stored in mirtal.db, the data folder on a small tmpfs filled after the start:
    Tools > Music Manager, the song double-clicked and 4.5 typed into its tempo; Save clicked
    twice, and each click brings a box captioned "Mirtal" that says the disk is full (one
    full disk is told once only for what the program writes by itself, not for a command);
    no third box, and the song keeps its tempo 2.5."""
    from scenarios_input import (MGR_ROW_A, MGR_SAVE, MGR_TEMPO, add_songs, music_rows, no_box_for, open_music_manager,
                                 show_song)
    first_run(s)
    song = os.path.join(s.work, "A Song.mp3")
    add_songs(s.data, ((song, 2.5),))
    m = None
    rows = []
    try:
        m, main = start_on_small_disk(s)
        mgr = open_music_manager(s, main)
        at = lambda p: (mgr[2] + p[0], mgr[3] + p[1])
        show_song(s, mgr, MGR_ROW_A, song)
        tempo = (mgr[2] + MGR_TEMPO[0], mgr[3] + MGR_TEMPO[1], MGR_TEMPO[2], MGR_TEMPO[3])
        before = s.screen.grab(*tempo)
        s.screen.click(tempo[0] + tempo[2] // 2, tempo[1] + tempo[3] // 2)
        s.screen.wait_focus(mgr[0].id)
        s.screen.fill("4.5", again=lambda: s.screen.click(tempo[0] + tempo[2] // 2, tempo[1] + tempo[3] // 2))
        wait_for("4.5 in the tempo field", lambda: differs(s.screen.grab(*tempo), before), 20)
        settled(lambda: s.screen.grab(*tempo), "4.5 in the tempo field")
        for time_ in (1, 2):
            # Filled again before each click: room the program gave back meanwhile (a log emptied
            # into its file) would take the write.
            fill(s.data)
            box_of(s, f"save-{time_}", lambda: s.screen.click(*at(MGR_SAVE)))
        no_box_for(s, 1.0, "after the two boxes of the two Saves")
        said = [line for line in stderr_text(m).splitlines() if line.startswith("Mirtal: The disk is full: ")]
        print(f"{len(said)} full-disk lines on standard error; the last: {said[-1][8:] if said else None!r}")
        if not m.alive():
            raise Failed("the program ended")
    finally:
        leave_small_disk(s, m, lambda: rows.extend(music_rows(s.data)))
    if rows != [(song, 2.5, "note", "before")]:
        raise Failed(f"the song stored is {rows}: want its tempo 2.5 as before")


@scenario
def level_key_on_full_disk(s):
    """The level Plus stored, the data folder on a small tmpfs filled after the start: F4 pressed
    twice, and each press brings a box captioned "Mirtal" that says the disk is full (the level
    is the caller's command, told each time, not once as what the program stores by itself);
    once it is answered the title shows the new level (Advance 1, then Advance 2); no third box,
    and the level stored is still Plus."""
    first_run(s)
    set_db_value(s.data, "general - level", "3")
    m = None
    stored = []
    try:
        m, main = start_on_small_disk(s)
        s.screen.wait_window(lambda t: t.replace(" ", "") == "Mirtal-Plus", 10)
        for time_, level in ((1, "Advance1"), (2, "Advance2")):
            # Filled again before each key: room the program gave back meanwhile would take the write.
            fill(s.data)
            focus_main(s, main)
            box_of(s, f"f4-{time_}", lambda: s.screen.key("F4"))
            try:
                s.screen.wait_window(lambda t, want="Mirtal-" + level: t.replace(" ", "") == want, 10)
            except Failed:
                s.shot(f"title-{time_}")
                raise Failed(f"after F4 number {time_} the title does not show {level}")
        from scenarios_input import no_box_for
        no_box_for(s, 1.0, "after the two boxes of the two F4s")
        said = [line for line in stderr_text(m).splitlines() if line.startswith("Mirtal: The disk is full: ")]
        print(f"{len(said)} full-disk lines on standard error; the last: {said[-1][8:] if said else None!r}")
        if len(said) < 2:
            raise Failed(f"standard error does not hold a full-disk line for each F4: {said!r}")
        if not m.alive():
            raise Failed("the program ended")
    finally:
        leave_small_disk(s, m, lambda: stored.append(db_value(s.data, "general - level")))
    if stored != ["3"]:
        raise Failed(f"the level stored is {stored}: want 3 (Plus) as before")


@scenario
def unreadable_songs(s):
    """The program run as root without the right to pass over permissions (as any user
    runs it): in list 1 a song of mode 000 and a named pipe called ".mp3" beside a good
    song. A double click on each gives a box captioned "Mirtal" that says it cannot be
    read and why ("You may not read it", "named pipe"), logged in mirtal.log; nothing
    waits on the pipe, and the good song then opens and plays."""
    if os.getuid() != 0 or not shutil.which("setpriv"):
        raise Skipped("needs root and setpriv to drop root's right to read every file")
    s.pulse.require()
    first_run(s)
    folder = os.path.join(s.work, "songs")
    os.makedirs(folder)
    locked = make_song(os.path.join(folder, "RR 101 - Locked.mp3"), 10)
    os.chmod(locked, 0)
    pipe = os.path.join(folder, "RR 102 - Pipe.mp3")
    os.mkfifo(pipe)
    make_song(os.path.join(folder, "RR 103 - Good.mp3"), 20)
    # As the owner of the files would run it: permissions hold for the program too.
    run_as_owner(s)
    m = s.start()
    main = ready(s, m)
    load_folder(s, main, folder)
    def shown_title():
        # The title as drawn and still: a grab in the middle of a repaint is no change.
        return settled(lambda: s.screen.grab(*main.page_rect(TITLE)), "the title drawn and still")

    for row, path, why in ((0, locked, "You may not read it"), (1, pipe, "named pipe")):
        title = shown_title()
        s.screen.double_click(*main.page(LIST_1_ROW[0], LIST_1_ROW[1] + row * ROW_HEIGHT))
        shown = box(s)
        s.shot(f"box-{row}")
        logged = log_text(s.data)
        if f"Can\u00b4t read the file: {path}" not in logged or why not in logged:
            raise Failed(f"the box for {os.path.basename(path)} does not say it cannot be read and why; "
                         f"the log has: {logged[:400]!r}")
        if "Can\u00b4t find the file" in logged:
            raise Failed("a song that is there was called missing")
        answer(s, shown)
        if differs(shown_title(), title):
            raise Failed(f"{os.path.basename(path)} was opened")
    title = s.screen.grab(*main.page_rect(TITLE))
    s.screen.double_click(*main.page(LIST_1_ROW[0], LIST_1_ROW[1] + 2 * ROW_HEIGHT))
    wait_for("the good song's title on the page", lambda: differs(s.screen.grab(*main.page_rect(TITLE)), title), 20)
    rec = s.record()
    clicked = s.screen.click(*main.page(*PLAY))
    sound_onset(rec, clicked - 0.05, 5)
    if not m.alive():
        raise Failed("the program ended")


# ---- a data folder with a record catalogue and cue sheets, on a full disk ---------------------

# A catalogue of records, each with its cue sheet: the log of its import reaches well past the end
# of utility.db.
RECORDS = tuple((f"AB {100 + i}", f"SONG NUMBER {i}", f"CALLER {i % 40}", f"CO{i % 7}") for i in range(400))


def record_list(folder):
    """A fixed-width record list (label, title, caller, company) and a cue sheet for each record."""
    def pad(text, width):
        return text + " " * (width - len(text))
    path = os.path.join(folder, "records.txt")
    with open(path, "w", newline="") as f:
        f.write("".join(pad(label, 11) + pad(title, 53) + pad(caller, 50) + pad(company, 24) + "\r\n"
                        for label, title, caller, company in RECORDS))
    sheets = os.path.join(folder, "sheets")
    os.makedirs(sheets)
    for label, title, _, _ in RECORDS:
        with open(os.path.join(sheets, f"{label} - {title.title()}.html"), "w") as f:
            f.write(f"<html><body><p class=hdr>{title}</p><p class=lyrics>{'Heads square thru four. ' * 20}"
                    "</p></body></html>")
    return path, sheets


SEARCH_FIELD = (102, 15)                 # the Record Database's search field, dialog units


def maintenance_word(s, window, word):
    """A maintenance word typed into the Record Database's search field (a click into it), then
    Search (Return)."""
    scale = s.screen.dpi / 96
    # Clicked once it is drawn: before, the click gives the window the keyboard but not the field.
    settled(lambda: s.screen.grab(*window[2:6]), "the Record Database drawn")
    s.screen.click(window[2] + SEARCH_FIELD[0] * DU[0] * scale, window[3] + SEARCH_FIELD[1] * DU[1] * scale)
    s.screen.wait_focus(window[0].id)
    time.sleep(0.3)
    s.screen.fill(word)
    s.screen.key("Return")


def told(s, what, timeout=30):
    """The box captioned "Mirtal" that a maintenance word brings (not the file dialog's completion
    list, a small window of that caption too), kept as a screenshot and answered."""
    shown = wait_for("a box", lambda: box_with_keyboard(s), timeout)
    settled(lambda: s.screen.grab(*shown[2:6]), "the box drawn")
    s.shot(what)
    answer(s, shown)


def import_records(s, main, folder):
    """Tools > Record Database; the record list imported (its maintenance word and the file typed
    into the file dialog), then the cue sheets (the folder typed into the folder dialog); each
    box answered."""
    path, sheets = record_list(folder)
    window = open_record_database(s, main)
    for word, dialog, typed in (("loadtrebquemix", "Open", path), ("glenpodwarbcut", "Select a folder:", sheets)):
        maintenance_word(s, window, word)
        dlg = s.screen.wait_window(dialog, 20)
        s.screen.wait_focus(dlg[0].id)
        time.sleep(0.3)
        s.screen.fill(typed)
        # The first Return may go to the name's completion list, which then closes.
        for _ in range(3):
            s.screen.key("Return")
            try:
                wait_for("the file dialog to close", lambda: not s.screen.find(dialog), 3)
                break
            except Failed:
                pass
        told(s, word)


RECORD_LIST = (180, 7, 400, 236)         # the Record Database's list, dialog units


def records_listed(s, window):
    """Tools > Record Database's list after Search with an empty field: the rows' ink (dark pixels
    of the list's first rows, under its header)."""
    maintenance_word(s, window, "")
    scale = s.screen.dpi / 96
    x, y, w = (v * d * scale for v, d in zip(RECORD_LIST[:3], (DU[0], DU[1], DU[0])))
    rows = (window[2] + x + 4, window[3] + y + 24, w - 24, 60)
    return settled(lambda: s.screen.grab(*rows), "the list drawn").max(axis=2).__lt__(100).sum()


def open_record_database(s, main):
    focus_main(s, main)
    s.screen.key("t", "Alt_L")
    time.sleep(0.3)
    for _ in range(7):                               # Tools > Record Database, the eighth item
        s.screen.key("Down")
    s.screen.key("Return")
    return s.screen.wait_window("Mirtal - Record Database", 20)


@scenario
def catalogue_on_full_disk(s):
    """A data folder with a record catalogue and its cue sheets (imported through the Record
    Database while a backup tool read utility.db, so that the import's pages stay in its log),
    copied with every -wal and -shm while Mirtal ran onto a small disk that is then filled: Mirtal
    starts there without a box that a database could not be opened (the full disk may be told),
    and the Record Database lists the catalogue."""
    first_run(s)
    m = s.start()
    main = ready(s, m)
    from scenarios_recovery import let_go, read_open
    reader = read_open(s.data, ["utility.db"])
    try:
        import_records(s, main, s.work)
        copy = os.path.join(s.work, "copied")
        shutil.copytree(s.data, copy)
    finally:
        let_go(reader)
    m.kill()
    log = os.path.join(copy, "utility.db-wal")
    print(f"utility.db {os.path.getsize(os.path.join(copy, 'utility.db'))} bytes, its log {os.path.getsize(log)}")
    shutil.rmtree(s.data)
    shutil.copytree(copy, s.data)
    mount_small_disk(s.data, 64)
    m = None
    try:
        fill(s.data)
        m = s.start()
        shown = []
        def answered():
            """A box with the keyboard, kept as a screenshot and answered."""
            box = box_with_keyboard(s)
            if box:
                settled(lambda: s.screen.grab(*box[2:6]), "the box drawn")
                s.shot(f"box-{len(shown)}")
                shown.append(box)
                answer(s, box)
            return box
        def started():
            return not answered() and m.first_paint_reported() and s.screen.find(lambda t: t.startswith("Mirtal - "))
        def said():
            return [line for line in stderr_text(m).splitlines() if line.startswith("Mirtal: ")]
        try:
            wait_for("the main window", started, 60)
            main = ready(s, m)
        except Failed as e:
            raise Failed(f"{e}; the program {'runs' if m.alive() else 'ended'}; it said: {said()}; "
                         f"shown: {[w[1:] for w in s.screen.windows()]}")
        # The backup copy's box (no room for it) may come after the first paint.
        late = time.monotonic() + 5
        while time.monotonic() < late:
            if answered():
                late = time.monotonic() + 2
            time.sleep(0.1)
        print(f"{len(shown)} boxes at the start; standard error: {said()}")
        bad = [line for line in said() if not line.startswith("Mirtal: The disk is full")]
        if bad:
            raise Failed(f"the start on a full disk said: {bad}")
        window = open_record_database(s, main)
        ink = records_listed(s, window)
        s.shot("records")
        if ink < 200:
            raise Failed(f"the Record Database lists no record ({ink} dark pixels in its first rows)")
    finally:
        leave_small_disk(s, m)
