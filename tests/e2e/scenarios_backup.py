# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""The start's backup of a large mirtal.db as the caller meets it: File > Exit does not wait for
the check of a copy it will not use, and what a kill leaves of a copy under way is gone at the
next start."""

import os
import shutil
import signal
import sqlite3
import struct
import time

from harness import Failed, FolderEvents, Skipped, wait_for
from scenarios import file_exit, first_run, focus_main, ready, settled
from scenarios_instance import BACKUPS
from scenarios_outside import Run, boxes, integrity, level_in, tables
from scenarios_waits import NOTE, commit, held_by_shell

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


# Seconds an Exit while the backup checks its copy may take beyond one while no backup runs (the
# program's own end, which the sanitizers' leak check at exit lengthens by seconds).
EXIT_BEYOND = 1.0


def grow(path, megabytes, indexed=True):
    """mirtal.db made about that large, as a caller's library makes it: a table, with an index in
    another order than its rows, which SQLite's integrity check of a copy reads for seconds."""
    con = sqlite3.connect(path, timeout=10)
    try:
        with con:
            con.execute("create table filler(path text, title text)")
            if indexed:
                con.execute("create index filler_title on filler(title)")
            con.execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                        "insert into filler select '/music/folder' || (i % 500) || '/song' || i || '.mp3', "
                        "abs(random()) || printf('%.150c', 't') from n", (megabytes * 1024 * 1024 // 450,))
        con.execute("pragma wal_checkpoint(truncate)")
    finally:
        con.close()


def copy_checked(data):
    """Whether the backup's fresh copy is whole and checked now: mirtal.dbtmp.new without a
    journal, as long as its header says."""
    path = os.path.join(data, "mirtal.dbtmp.new")
    try:
        with open(path, "rb") as f:
            header = f.read(100)
        size = os.path.getsize(path)
    except OSError:
        return False
    if len(header) < 100 or os.path.exists(path + "-journal"):
        return False
    page = struct.unpack(">H", header[16:18])[0]
    pages = struct.unpack(">I", header[28:32])[0]
    return pages > 0 and size == (65536 if page == 1 else page) * pages


def copy_over(events):
    """Whether a start's backup has made its fresh copy whole (mirtal.dbtmp.new) and is over with it:
    the copy took the newest backup's name, or was removed (a backup held the same already)."""
    fresh = "mirtal.dbtmp.new"
    return any(events.seen((events.MOVED_TO, fresh), (gone, fresh)) for gone in (events.REMOVED, events.MOVED_FROM))


def backups(data):
    """Each backup as a file (inode, size, time), None where none lies."""
    out = {}
    for name in BACKUPS:
        try:
            info = os.stat(os.path.join(data, name))
            out[name] = (info.st_ino, info.st_size, info.st_mtime_ns)
        except FileNotFoundError:
            out[name] = None
    return out


def unfinished(data):
    """The backup's copy under way."""
    return sorted(n for n in os.listdir(data) if n.startswith("mirtal.dbtmp.new"))


@scenario
def exit_while_backup_checks(s):
    """A mirtal.db of about 100 MB. While the start's backup checks its fresh copy (SQLite's
    integrity check, seconds at that size), File > Exit ends the program with exit code 0 within
    a second more than it takes while no backup runs (measured first, on the small database of a
    first start, its backup over); the copy is removed and the backups are as they were. A start
    right after shows its main window."""
    first_run(s)
    events = FolderEvents(s.data)
    m = s.start()
    focus_main(s, ready(s, m, 90))
    wait_for("the start's backup of the small database over", lambda: copy_over(events), 60)
    events.close()
    alone = file_exit(s, m, 60)

    grow(os.path.join(s.data, "mirtal.db"), 100)
    before = backups(s.data)
    m = s.start()
    main = ready(s, m, 90)
    focus_main(s, main)
    wait_for("the backup's check of its copy", lambda: copy_checked(s.data), 120, 0.02)
    checking = []
    took = file_exit(s, m, 60, 60, lambda: checking.append(copy_checked(s.data)))
    if not checking[0]:
        raise Skipped("the backup's check was over before File > Exit (a busy machine)")
    if took > alone + EXIT_BEYOND:
        raise Failed(f"File > Exit took {took:.1f} s while the backup checked its copy, {alone:.1f} s while "
                     f"none ran (at most {EXIT_BEYOND} s more)")
    if backups(s.data) != before:
        raise Skipped("the backup's check ended as File > Exit came, and its copy took its place")
    if unfinished(s.data):
        raise Failed(f"the unfinished backup is left: {unfinished(s.data)}")

    again = s.start()
    ready(s, again, 90)
    if not again.alive():
        raise Failed("the start after File > Exit ended")


@scenario
def start_while_ending(s):
    """A start made while Mirtal ends waits for it to end and then shows its own main window (it
    used to hand its request to the ending program and end at once, code 0, without any window).
    The end is held: another program holds a write on mirtal.db as File > Exit saves what it
    keeps, and lets go only once the second start is under way."""
    if not shutil.which("sqlite3"):
        raise Skipped("no sqlite3 shell")
    first_run(s)
    m = s.start()
    main = ready(s, m, 90)
    focus_main(s, main)
    shell = held_by_shell(os.path.join(s.data, "mirtal.db"))
    try:
        s.screen.key("f", "Alt_L")
        time.sleep(0.3)
        s.screen.key("e")
        wait_for("the end's saves waiting (its note)", lambda: any(w[1] == NOTE for w in s.screen.windows()), 30)
        again = s.start()
        time.sleep(3)                               # long enough for a start to hand over and end
        if not again.alive():
            raise Failed(f"the start made while the first program ended has ended (code {again.wait_exit(0)})")
    finally:
        commit(shell)
    if m.wait_exit(60) is None:
        raise Failed("the first program did not end once the shell let go")
    ready(s, again, 90)


def cut(data):
    """What is left of the write-back's copy."""
    return sorted(n for n in os.listdir(data) if n.startswith("mirtal.db.saved"))


@scenario
def write_back_killed(s):
    """mirtal.db of about 50 MB moved aside while Mirtal runs; the program killed while it writes
    what it holds back under the name (mirtal.db.saved.part and its journal stand). The next start
    removes both, offers the start's backup in place of the missing mirtal.db and, with Yes, shows
    its main window with the backup in place; the moved file is whole; the start's copy of the
    backup put back leaves the backups as they were."""
    db = os.path.join(s.data, "mirtal.db")
    first_run(s)
    grow(db, 50, indexed=False)
    before = backups(s.data)
    r = Run(s)
    wait_for("the start's backup over", lambda: backups(s.data) != before and not unfinished(s.data), 120)
    r.key()
    r.log_emptied()
    aside = os.path.join(s.data, "mirtal.moved")
    os.rename(db, aside)
    part = db + ".saved.part"
    r.key(stored=False)
    try:
        wait_for("the write-back under way", lambda: os.path.exists(part + "-journal"), 30, 0.002)
    except Failed:
        raise Skipped("the write-back was over before it could be cut (a fast machine)")
    os.killpg(r.m.proc.pid, signal.SIGKILL)
    r.m.proc.wait(10)
    left = cut(s.data)
    if os.path.basename(part) not in left:
        raise Skipped(f"the kill came after the write-back's copy was whole ({left})")
    print(f"the kill left {left}")

    offered = backups(s.data)
    events = FolderEvents(s.data)
    m = s.start()
    box = wait_for('the box offering the backup', lambda: (boxes(s) or [None])[-1], 90)
    settled(lambda: s.screen.grab(*box[2:6]), "the box painted")
    s.shot("offer")
    s.screen.wait_focus(box[0].id)
    s.screen.key("Return")                           # Yes, its default
    ready(s, m, 90)
    if cut(s.data):
        raise Failed(f"the start left what the kill cut: {cut(s.data)}")
    if integrity(db) != "ok" or "filler" not in tables(db):
        raise Failed(f"mirtal.db is not the backup put in place (integrity: {integrity(db)})")
    if integrity(aside) != "ok" or level_in(aside) is None:
        raise Failed("the moved file is not whole")
    # The start's copy of the backup put back is the backup: it costs none of the older ones. Its
    # fresh copy stands for a moment only, which the judge of a busy machine would miss.
    wait_for("the start's copy made and over", lambda: copy_over(events), 120)
    events.close()
    if backups(s.data) != offered:
        raise Failed(f"the start's copy of the backup put back moved the backups: {offered} -> {backups(s.data)}")
