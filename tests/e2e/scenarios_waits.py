# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Keys pressed while the program waits for a file that another program holds, and
after: each acts once; the music manager's Save in such a wait: stored, no box; each with
and without a window manager."""

import os
import shutil
import sqlite3
import subprocess
import time

from harness import Failed, Skipped, db_value, wait_for
from scenarios import differs, first_run, focus_main, settled
from scenarios_focus import LEVELS, main_shown, main_title

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


NOTE = "Mirtal waits"
NOTE_SPAN = 5.0                                          # how long the note stands before the box asks
HELD_FOR = 4.0


def held_by_shell(db, row="written by the shell"):
    """The sqlite3 shell in the middle of a write to the file (BEGIN IMMEDIATE and an
    insert of the setting row = 'yes'), once another program can no longer take its write lock."""
    shell = subprocess.Popen(["sqlite3", db], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    # It waits its turn, as the README asks of a writer: the program's look or this test's own ask
    # for the lock may hold it for a moment just then.
    shell.stdin.write(f".timeout 5000\nBEGIN IMMEDIATE;\nINSERT INTO ini (name, value) VALUES ('{row}', 'yes');\n"
                      .encode())
    shell.stdin.flush()

    def held():
        con = sqlite3.connect(db, timeout=0, isolation_level=None)
        try:
            con.execute("BEGIN IMMEDIATE")
            con.execute("ROLLBACK")
            return False
        except sqlite3.OperationalError:
            return True
        finally:
            con.close()
    wait_for("the sqlite3 shell to hold its write", held, 10)
    return shell


def commit(shell):
    if shell.poll() is None:
        shell.stdin.write(b"COMMIT;\n")
        shell.stdin.close()
        shell.wait(10)


def wait_for_or_none(condition, within):
    try:
        return wait_for("", condition, within)
    except Failed:
        return None


def level_shown(s, data, want, within):
    """The stored level and the title once both show want, or as they stand after within seconds."""
    title = f"Mirtal - {LEVELS[want - 1]}"
    wait_for_or_none(lambda: db_value(data, "general - level") == str(want) and main_title(s) == title, within)
    return db_value(data, "general - level"), main_title(s)


def keys_around_wait_on(s, managed_by_openbox):
    if not shutil.which("sqlite3"):
        raise Skipped("no sqlite3 shell")
    first_run(s)
    if managed_by_openbox:
        from scenarios_windows import managed, start_openbox
        start_openbox(s)
        s.screen.windows = lambda: managed(s)
    m = s.start()
    main = main_shown(s, m)
    db = os.path.join(s.data, "mirtal.db")
    start = int(db_value(s.data, "general - level") or 1)
    if start > 2:
        raise Failed(f"a first start left level {start}; the keys here want room for two more")
    focus_main(s, main)
    boxes = []

    def box_seen():
        if s.screen.find(lambda t: t == "Mirtal"):
            boxes.append(time.monotonic())

    shell = held_by_shell(db)
    try:
        held_at = time.monotonic()
        time.sleep(0.3)
        s.screen.key("F4")                               # waits: the note from about a second on
        note = wait_for("the note", lambda: s.screen.find(lambda t: t == NOTE), 10)
        noted = time.monotonic()
        keyboard = ("the note" if s.screen.has_focus(note[0].id) else
                    "the main window" if s.screen.has_focus(main.window.id) else "another window")
        print(f"the note came {noted - held_at:.1f} s after the hold; the keyboard goes to {keyboard}")
        s.screen.key("F4")                               # pressed while the note stands
        if not s.screen.find(lambda t: t == NOTE):
            raise Skipped("the note was gone before the second F4 was sent: the machine was too busy to judge it")
        s.shot("note")
        while time.monotonic() < held_at + HELD_FOR:
            box_seen()
            time.sleep(0.05)
    finally:
        commit(shell)
    released = time.monotonic() - noted
    wait_for("the note to go", lambda: not s.screen.find(lambda t: t == NOTE), 10)
    box = lambda: s.screen.find(lambda t: t == "Mirtal")
    if released > NOTE_SPAN - 1.0 and wait_for_or_none(box, 2):
        raise Skipped(f"the shell let go {released:.1f} s after the note came: the note's span ({NOTE_SPAN:.0f} s) "
                      "ran out first on this busy machine, and the box asks")
    stored, title = level_shown(s, s.data, start + 2, 10)
    box_seen()
    bad = []
    if (stored, title) != (str(start + 2), f"Mirtal - {LEVELS[start + 1]}"):
        bad.append(f"after F4 and F4 while the note stood: the stored level {stored}, the title {title!r} "
                   f"(want {start + 2}, 'Mirtal - {LEVELS[start + 1]}')")
    if boxes:
        path = s.shot("box")
        raise Failed("; ".join(bad + ["a box showed, though the other program let go before the note had stood "
                                      f"its span (screenshot {path})"]))
    after = int(stored or start)
    focus_main(s, main)
    s.screen.key("F3")                                   # the first key after the release
    got, title = level_shown(s, s.data, after - 1, 5)
    box_seen()
    if (got, title) != (str(after - 1), f"Mirtal - {LEVELS[after - 2]}"):
        bad.append(f"F3 after the release, from level {after}: the stored level {got}, the title {title!r} "
                   f"(want {after - 1}, 'Mirtal - {LEVELS[after - 2]}')")
    if boxes:
        bad.append("a box showed, though the other program let go before the note had stood its span")
    if db_value(s.data, "written by the shell") != "yes":
        bad.append("the shell's row is not in mirtal.db")
    if not m.alive():
        bad.append(f"the program ended with exit code {m.proc.returncode}")
    if bad:
        path = s.shot("end")
        raise Failed("; ".join(bad) + f" (screenshot {path})")


@scenario
def keys_around_wait(s):
    """No window manager: the sqlite3 shell holds a write on mirtal.db for 4 s; F4 at
    0.3 s waits (the note "Mirtal waits"), F4 again while the note stands; once the
    shell let go both are stored and shown (two levels on), and F3 then takes the level
    one back (title, stored level); no box."""
    keys_around_wait_on(s, False)


@scenario
def keys_around_wait_managed(s):
    """As keys_around_wait, under openbox (skipped without it)."""
    keys_around_wait_on(s, True)


def save_beside_write_on(s, managed_by_openbox):
    from scenarios_input import MGR_COMMENT, MGR_ROW_A, MGR_SAVE, add_songs, music_rows, open_music_manager, show_song
    if not shutil.which("sqlite3"):
        raise Skipped("no sqlite3 shell")
    first_run(s)
    song = os.path.join(s.work, "A Song.mp3")
    add_songs(s.data, ((song, 2.5),))
    if managed_by_openbox:
        from scenarios_windows import managed, start_openbox
        start_openbox(s)
        s.screen.windows = lambda: managed(s)
    m = s.start()
    main = main_shown(s, m)
    mgr = open_music_manager(s, main)
    at = lambda p: (mgr[2] + p[0], mgr[3] + p[1])
    comment_field = (mgr[2] + MGR_COMMENT[0], mgr[3] + MGR_COMMENT[1], MGR_COMMENT[2], MGR_COMMENT[3])
    show_song(s, mgr, MGR_ROW_A, song)
    db = os.path.join(s.data, "mirtal.db")
    boxes = []

    def box_seen():
        if s.screen.find(lambda t: t == "Mirtal"):
            boxes.append(time.monotonic())
            s.shot("box")

    comment = "note"
    # The shell lets go 0.8 s after the click (no note), then once the note says that the Save waits.
    for word, hold in ((" one", 0.8), (" two", None)):
        comment += word
        before = s.screen.grab(*comment_field)
        click_comment = lambda: s.screen.click(comment_field[0] + comment_field[2] // 2,
                                               comment_field[1] + comment_field[3] // 2)
        click_comment()
        s.screen.wait_focus(mgr[0].id)
        s.screen.fill(comment, again=click_comment)
        wait_for(f"{word!r} in the comment", lambda: differs(s.screen.grab(*comment_field), before), 20)
        settled(lambda: s.screen.grab(*comment_field), f"{word!r} in the comment")
        row = f"written by the shell{word}"
        shell = held_by_shell(db, row)
        try:
            time.sleep(0.2)
            s.screen.click(*at(MGR_SAVE))
            clicked = time.monotonic()
            if hold:
                while time.monotonic() < clicked + hold and not boxes:
                    box_seen()
                    time.sleep(0.05)
            else:
                wait_for("the note that the Save waits", lambda: box_seen() or boxes or
                         s.screen.find(lambda t: t == NOTE), 10)
        finally:
            commit(shell)
        if boxes:
            raise Failed(f"Save clicked while the shell held mirtal.db ({word!r} added to the comment): a box came "
                         f"{boxes[0] - clicked:.1f} s after the click")
        stored = wait_for_or_none(lambda: music_rows(s.data)[0][2] == comment, 20)
        wait_for("the note to go", lambda: not s.screen.find(lambda t: t == NOTE), 10)
        box_seen()
        if not stored or boxes:
            path = s.shot("end")
            raise Failed(f"Save clicked while the shell held mirtal.db: the song stored is {music_rows(s.data)}, "
                         f"want the comment {comment!r}; boxes: {len(boxes)} (screenshot {path})")
        if db_value(s.data, row) != "yes":
            raise Failed(f"the shell's row {row!r} is not in mirtal.db")
    if not m.alive():
        raise Failed(f"the program ended with exit code {m.proc.returncode}")


@scenario
def music_manager_save_beside_write(s):
    """No window manager: Tools > Music Manager, a song double-clicked and a word added to its
    comment; the sqlite3 shell holds a write on mirtal.db and Save is clicked 0.2 s into it. The
    shell lets go 0.8 s after the click, and again (another word) once the note "Mirtal waits"
    came: no box either time, each comment stored, the shell's rows too."""
    save_beside_write_on(s, False)


@scenario
def music_manager_save_beside_write_managed(s):
    """As music_manager_save_beside_write, under openbox (skipped without it)."""
    save_beside_write_on(s, True)
