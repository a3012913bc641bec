# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""How the program holds its databases while it runs, seen from outside: which files
it opens, as the system reports opens to anyone who watches the data folder."""

import ctypes
import ctypes.util
import os
import struct
import subprocess
import sys
import time

from harness import Failed, db_value, wait_for
from scenarios import first_run, focus_main, open_view_item, ready

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


DATABASES = ("mirtal.db", "utility.db", "choreo.db")
IN_OPEN, IN_CLOSE, IN_NONBLOCK, IN_CLOEXEC = 0x20, 0x18, 0o4000, 0o2000000


class Opens:
    """The opens of the files of a folder from now on (inotify; closes are watched too, so
    that two opens of one file in a row stay two events)."""

    def __init__(self, folder):
        self.libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        self.fd = self.libc.inotify_init1(IN_NONBLOCK | IN_CLOEXEC)
        if self.fd < 0 or self.libc.inotify_add_watch(self.fd, folder.encode(), IN_OPEN | IN_CLOSE) < 0:
            raise Failed(f"the data folder cannot be watched (errno {ctypes.get_errno()})")
        self.counts = {}

    def read(self):
        while True:
            try:
                data = os.read(self.fd, 65536)
            except BlockingIOError:
                return self.counts
            at = 0
            while at < len(data):
                _, mask, _, length = struct.unpack_from("iIII", data, at)
                name = data[at + 16:at + 16 + length].split(b"\0", 1)[0].decode()
                if mask & IN_OPEN and name:
                    self.counts[name] = self.counts.get(name, 0) + 1
                at += 16 + length

    def close(self):
        os.close(self.fd)


@scenario
def databases_opened_once(s):
    """Each database is opened once and kept while the program runs: from its idle main
    window through level keys, the timer window and File > Exit, no connection to
    utility.db or choreo.db is opened again (none of their write-ahead logs is opened) and
    each file itself at most once more, for the clean end's note. mirtal.db's connection is
    opened again once at most, after the start's backup closed its own (SQLite keeps their
    handles open until the kept connection lets go of its locks). The level and the timer
    window are stored, and each log is empty once the program has ended."""
    first_run(s)
    m = s.start()
    main = ready(s, m)
    # The start's checks and its backup copy read the files on connections of their own.
    wait_for("the start's backup", lambda: os.path.exists(os.path.join(s.data, "mirtal.dbtmp")), 20)
    time.sleep(1.0)
    watch = Opens(s.data)
    try:
        for key in ("F4", "F4", "F5", "F3"):             # the level: 2, 3, 5, 4
            focus_main(s, main)
            s.screen.key(key)
            time.sleep(0.4)
        open_view_item(s, main, "i", "Mirtal - Timer")
        time.sleep(0.3)
        focus_main(s, main)
        s.screen.key("f", "Alt_L")
        time.sleep(0.3)
        s.screen.key("e")
        code = m.wait_exit(10)
        if code != 0:
            raise Failed(f"File > Exit gave exit code {code}")
        opened = dict(watch.read())
    finally:
        watch.close()
    print("opened after the start:", opened)
    # The one opening again mirtal.db's connection may make (its log, its index, the file).
    again_once = {"mirtal.db-wal": 1, "mirtal.db-shm": 1, "mirtal.db": 1}
    again = {n: c for n, c in opened.items()
             if (n.endswith("-wal") or n.endswith("-shm")) and c > again_once.get(n, 0)}
    if again:
        raise Failed(f"connections opened again while the program ran: {again}")
    twice = {n: c for n, c in opened.items() if n in DATABASES and c > 1 + again_once.get(n, 0)}
    if twice:
        raise Failed(f"files opened again while the program ran: {twice}")
    if db_value(s.data, "general - level") != "4":
        raise Failed(f"the level stored is {db_value(s.data, 'general - level')!r}, not 4")
    if db_value(s.data, "music - timervisible") != "true":
        raise Failed("the shown timer window was not stored at exit")
    for name in DATABASES:
        log = os.path.join(s.data, name + "-wal")
        if os.path.exists(log) and os.path.getsize(log) > 0:
            raise Failed(f"{name}-wal holds {os.path.getsize(log)} bytes after the end")


# Another program that opens the databases, reads and closes them, as the sqlite3 shell does.
READ_AND_CLOSE = r"""
import sqlite3, sys
for path in sys.argv[1:]:
    con = sqlite3.connect(path)
    con.execute("select count(*) from sqlite_master").fetchone()
    con.close()
"""


def logs(data):
    """The write-ahead logs and their shared memory beside the databases."""
    return sorted(n for n in os.listdir(data) if n.endswith("-wal") or n.endswith("-shm"))


@scenario
def reader_closing_beside_the_program(s):
    """Another program (the sqlite3 shell) opens the three databases, reads and closes them
    while the program runs, after its start's checks and backup: the program still holds
    them, so the logs stay beside them; a level key is stored and read from outside within
    2 s, and after File > Exit the level is there. Once the program has ended, the same
    reader's close takes the logs away."""
    first_run(s)
    m = s.start()
    main = ready(s, m)
    wait_for("the start's backup", lambda: os.path.exists(os.path.join(s.data, "mirtal.dbtmp")), 20)
    time.sleep(1.0)
    paths = [os.path.join(s.data, n) for n in DATABASES]
    held = logs(s.data)
    subprocess.run([sys.executable, "-c", READ_AND_CLOSE] + paths, check=True)
    if logs(s.data) != held:
        raise Failed(f"the reader's close took logs the program holds: {held} before, {logs(s.data)} after")
    focus_main(s, main)
    before = db_value(s.data, "general - level")
    s.screen.key("F4")
    wait_for("the new level read from outside", lambda: db_value(s.data, "general - level") != before, 2)
    stored = db_value(s.data, "general - level")
    # Once the key's event is over the file alone holds it: the log is emptied into it.
    log = os.path.join(s.data, "mirtal.db-wal")
    wait_for("mirtal.db-wal emptied into mirtal.db", lambda: os.path.getsize(log) == 0, 2)
    focus_main(s, main)
    s.screen.key("f", "Alt_L")
    time.sleep(0.3)
    s.screen.key("e")
    if m.wait_exit(10) != 0:
        raise Failed("File > Exit did not end the program cleanly")
    if db_value(s.data, "general - level") != stored:
        raise Failed("the level stored while the reader was there is gone after the end")
    print("beside the program:", held, "after its end:", logs(s.data))
    subprocess.run([sys.executable, "-c", READ_AND_CLOSE] + paths, check=True)
    if logs(s.data):
        raise Failed(f"the reader's close after the end left {logs(s.data)}")
