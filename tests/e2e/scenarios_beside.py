# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Other programs beside the caller's keys. Those that go through SQLite (the sqlite3 shell
writing, a connection kept open as a database browser keeps it, holding reads now and then),
those that only read the file (a sync or backup tool) and those that open it for writing and
write nothing (an editor, a hex viewer, a backup agent): the program does nothing at all, no box,
no note, nothing set aside, every row kept. A copy put over the file a moment after a key, with
no key after it: told within about a second, and from the telling on another program going
through SQLite reads and writes the copy."""

import os
import random
import shutil
import sqlite3
import threading
import time

from harness import Failed, wait_for
from scenarios_outside import (Run, boxes, copy_kept, copy_with_rows, integrity, level_in, needs_shell, put_in_place,
                               shell, shell_count, shell_writes)

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


def set_aside(s):
    """What the program set aside beside mirtal.db (a log kept, a file kept, a copy written)."""
    return sorted(n for n in os.listdir(s.data) if n.startswith("mirtal.db."))


@scenario
def sqlite_programs_beside_keys(s):
    """Beside 16 level keys 0.3 to 1.5 s apart: the sqlite3 shell inserting a row every 0.5 to 3 s
    (a checkpoint now and then), a Python connection kept open that holds reads of 0.2 to 3 s,
    another one opened and left idle, and a copy read from mirtal.db every second (as rsync does).
    No box and no note, nothing set aside, each level stored, every row of the shell's kept and
    the file whole after File > Exit."""
    needs_shell()
    r = Run(s)
    rnd = random.Random(101)
    stop = threading.Event()
    inserted = []
    failures = []

    def shell_rows():
        i = 0
        while not stop.is_set():
            tag = f"beside {i}"
            try:
                shell(r.db, f"INSERT INTO ini (name, value) VALUES ('{tag} 1', 'of the shell');")
                inserted.append(tag)
                if i % 4 == 3:
                    shell(r.db, "PRAGMA wal_checkpoint(PASSIVE);", wait=False)
            except Exception as e:
                failures.append(f"the shell's insert {i}: {e}")
            i += 1
            stop.wait(rnd.uniform(0.5, 3))

    def reads_held():
        con = sqlite3.connect(r.db, timeout=20, isolation_level=None)
        while not stop.is_set():
            con.execute("begin")
            con.execute("select count(*) from ini").fetchone()
            stop.wait(rnd.uniform(0.2, 3))
            con.execute("commit")
            stop.wait(rnd.uniform(0.2, 1))
        con.close()

    def read_copies():
        while not stop.is_set():
            shutil.copyfile(r.db, os.path.join(s.work, "synced.db"))
            stop.wait(1)

    idle = sqlite3.connect(r.db, timeout=20)
    hands = [threading.Thread(target=f, daemon=True) for f in (shell_rows, reads_held, read_copies)]
    for hand in hands:
        hand.start()
    try:
        for _ in range(16):
            r.key(rnd.choice(("F4", "F4", "F3")))
            r.answer_boxes("beside the programs that go through SQLite")
            time.sleep(rnd.uniform(0.3, 1.5))
    finally:
        stop.set()
        for hand in hands:
            hand.join(30)
    idle.close()
    r.no_box("after the last key")
    r.exit()
    with r.judging(told=0):
        r.bad.extend(failures)
        missing = [tag for tag in inserted if shell_count(r.db, tag) != 1]
        if missing:
            r.bad.append(f"{len(missing)} of the shell's {len(inserted)} rows missing: {missing[:5]}")
        if set_aside(s):
            r.bad.append(f"set aside: {set_aside(s)}")
        print(f"the shell committed {len(inserted)} rows beside the keys")


@scenario
def open_that_writes_nothing(s):
    """mirtal.db opened for reading and writing by another program that writes nothing (as
    exec 3<>mirtal.db does), the sqlite3 shell's rows just before a key, the holder letting go
    after it, then another key: no box, no note, nothing set aside, both levels and every row
    of the shell's stored."""
    needs_shell()
    r = Run(s)
    held = os.open(r.db, os.O_RDWR)
    try:
        shell_writes(r.db, "held a", rows=5)
        r.key()
        r.no_box("after the F4 beside an open that writes nothing")
    finally:
        os.close(held)
    shell_writes(r.db, "held b", rows=5)
    r.key()
    r.no_box("after the F4 once it let go")
    r.exit()
    with r.judging(told=0):
        for tag in ("held a", "held b"):
            if shell_count(r.db, tag) != 5:
                r.bad.append(f"{shell_count(r.db, tag)} of the shell's 5 rows {tag!r} in mirtal.db")
        if set_aside(s):
            r.bad.append(f"set aside: {set_aside(s)}")


@scenario
def copy_told_without_key(s):
    """A copy put over mirtal.db 1 to 300 ms after F4, and no key after it (a copy in the
    write-ahead-log form, then one in the older form): a box tells it within about a second; from
    then on the sqlite3 shell reads the copy whole with its own rows and writes into it, neither
    "malformed" nor "locked". After File > Exit the last copy is there, whole, with the shell's row
    and the level of the key after it."""
    needs_shell()
    r = Run(s)
    rnd = random.Random(7)
    for at, form in enumerate(("wal", "older")):
        copy = os.path.join(s.work, f"copy-{form}.db")
        copy_with_rows(r, copy, form)
        if form == "older":
            shell(copy, "PRAGMA journal_mode=DELETE;")
        r.key()
        time.sleep(rnd.uniform(0.001, 0.3))
        put_in_place(copy, r.db)
        put = time.monotonic()
        try:
            wait_for("a box titled \"Mirtal\" with no key", lambda: boxes(s), 20)
            print(f"{form}: the copy told {time.monotonic() - put:.2f} s after it was put in place")
        except Failed:
            r.bad.append(f"no box told of the copy in the {form} form")
        r.box(f"{r.db} was changed by another program while Mirtal ran", shot=f"box-{form}")
        try:
            checked = shell(r.db, "PRAGMA integrity_check;")
            if checked != "ok":
                r.bad.append(f"the shell reads the {form} copy as {checked!r}")
            shell(r.db, f"INSERT INTO ini (name, value) VALUES ('after the {form} copy', 'of the shell');")
        except Exception as e:
            r.bad.append(f"the shell beside the {form} copy: {e}")
        copy_kept(r, r.db, form)
    r.key()
    r.exit()
    with r.judging(told=2):
        copy_kept(r, r.db, "older")
        if level_in(r.db) != str(r.level):
            r.bad.append(f"level {level_in(r.db)!r} stored after the copies, not {r.level}")
        if shell_count(r.db, "after the older") != 1:
            r.bad.append("the shell's row written into the copy is not in mirtal.db")
        if integrity(r.db) != "ok":
            r.bad.append(f"integrity_check: {integrity(r.db)}")
