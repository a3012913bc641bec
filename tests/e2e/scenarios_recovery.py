# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""What a start does after a fault: a write cut short by a kill, a database that
another program holds, a signal while the start still asks. Nothing the caller
committed is lost, and nothing whole is set aside."""

import glob
import os
import signal
import sqlite3
import subprocess
import sys
import time

from harness import Failed, db_value, wait_for
from scenarios import first_run, focus_main, ready

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


DATABASES = ("mirtal.db", "utility.db", "choreo.db")
COMMITTED = 400


def commit_rows(data):
    """Rows of the caller's in each database, committed."""
    for name in DATABASES:
        con = sqlite3.connect(os.path.join(data, name), timeout=10)
        con.execute("create table if not exists caller_rows(n, text)")
        con.executemany("insert into caller_rows values(?, ?)", [(i, "kept %d" % i) for i in range(COMMITTED)])
        con.commit()
        con.close()


def rows_of(data, name):
    con = sqlite3.connect(f"file:{os.path.join(data, name)}?mode=ro", uri=True, timeout=10)
    try:
        return con.execute("select count(*), sum(text like 'cut%') from caller_rows").fetchone()
    finally:
        con.close()


def settings_of(data):
    con = sqlite3.connect(f"file:{os.path.join(data, 'mirtal.db')}?mode=ro", uri=True, timeout=10)
    try:
        return con.execute("select name, value from ini order by name").fetchall()
    finally:
        con.close()


def set_aside(data):
    """Files a start made of a database it judged bad."""
    return sorted(os.path.basename(p) for p in glob.glob(os.path.join(data, "*"))
                  if ".damaged" in p or ".kept" in p)


# A child process that writes to every database and is killed in the middle: the
# pages spill into the files, and each journal is left beside its file.
CUT = r"""
import os, signal, sqlite3, sys
cons = []
for path in sys.argv[1:]:
    con = sqlite3.connect(path, isolation_level=None)
    con.execute("pragma cache_size = 8")
    con.execute("begin")
    con.execute("update ini set value = 'cut' where 1" if path.endswith("mirtal.db") else "select 1")
    for i in range(20000):
        con.execute("insert into caller_rows values(?, ?)", (i, "cut %d %s" % (i, "c" * 150)))
    cons.append(con)
os.kill(os.getpid(), signal.SIGKILL)
"""

# A child process that reads the files it is given inside a transaction it leaves open,
# as the sqlite3 shell, a database browser or a backup tool does, until its input closes.
READ = r"""
import sqlite3, sys
cons = []
for path in sys.argv[1:]:
    con = sqlite3.connect(path, isolation_level=None)
    con.execute("begin")
    con.execute("select count(*) from sqlite_master").fetchone()
    cons.append(con)
print("reading", flush=True)
sys.stdin.read()
"""


def read_open(data, names):
    proc = subprocess.Popen([sys.executable, "-c", READ] + [os.path.join(data, n) for n in names],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    if proc.stdout.readline().strip() != b"reading":
        raise Failed("the reading program could not read")
    return proc


# A child process that holds BEGIN EXCLUSIVE on the files it is given (with a write,
# as a sync tool or the sqlite3 shell in the middle of one) until its input closes
# or the given seconds pass.
HOLD = r"""
import sqlite3, sys, select
seconds = float(sys.argv[1])
cons = []
for path in sys.argv[2:]:
    con = sqlite3.connect(path, isolation_level=None)
    con.execute("begin exclusive")
    con.execute("create table held_by_other(x)")
    cons.append(con)
print("held", flush=True)
select.select([sys.stdin], [], [], seconds if seconds >= 0 else None)
"""


def hold(data, names, seconds=-1):
    proc = subprocess.Popen([sys.executable, "-c", HOLD, str(seconds)] + [os.path.join(data, n) for n in names],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    if proc.stdout.readline().strip() != b"held":
        raise Failed("the other program could not take its locks")
    return proc


def let_go(proc):
    if proc.poll() is None:
        proc.stdin.close()
        proc.wait(10)


def main_or_box(s, m, timeout=60):
    """The main window once the start is over; a box titled "Mirtal" that stands
    before it fails (the main window itself is titled so for a moment)."""
    seen = []

    def shown():
        if not m.alive():
            raise Failed(f"the program ended with exit code {m.proc.returncode}")
        main = s.screen.find(lambda t: t.startswith("Mirtal - ") and "User Settings" not in t)
        if main:
            return main
        if s.screen.find(lambda t: t == "Mirtal"):
            seen.append(time.monotonic())
            if seen[-1] - seen[0] > 2.0:
                s.shot("box")
                raise Failed("the start showed a box")
        else:
            seen.clear()
        return None
    wait_for("the main window", shown, timeout)
    return ready(s, m)


def nothing_lost(s, settings):
    aside = set_aside(s.data)
    if aside:
        raise Failed(f"the start set files aside: {aside}")
    for name in DATABASES:
        count, cut = rows_of(s.data, name)
        if count != COMMITTED or cut:
            raise Failed(f"{name} holds {count} rows ({cut} of the cut write), not the {COMMITTED} committed")
    now = dict(settings_of(s.data))
    lost = [n for n, v in settings if now.get(n) != v and now.get(n) is not None]
    missing = [n for n, _ in settings if n not in now]
    if missing or any(now[n] == "cut" for n in now):
        raise Failed(f"settings lost or cut: missing {missing[:5]}, changed {lost[:5]}")


@scenario
def killed_write_rolled_back(s):
    """A write to mirtal.db, utility.db and choreo.db cut by a kill leaves each file's
    journal (or write-ahead log) beside it: the next start comes up with its main window and no box, sets
    nothing aside, every committed row is there and the cut write is rolled back."""
    first_run(s)
    # The first start is killed as soon as its answers are stored, maybe before its backup.
    m = s.start()
    ready(s, m)
    wait_for("the start's backup", lambda: os.path.exists(os.path.join(s.data, "mirtal.dbtmp")), 10)
    m.kill()
    commit_rows(s.data)
    settings = settings_of(s.data)
    paths = [os.path.join(s.data, n) for n in DATABASES]
    subprocess.run([sys.executable, "-c", CUT] + paths, check=False)
    for p in paths:
        # The program's files keep a write-ahead log; a file of the old mode a rollback journal.
        if not any(os.path.exists(p + side) and os.path.getsize(p + side) > 0 for side in ("-journal", "-wal")):
            raise Failed(f"the cut write left no journal or log beside {os.path.basename(p)}")
    m = s.start()
    main_or_box(s, m)
    for p in paths:
        if os.path.exists(p + "-journal"):
            raise Failed(f"{os.path.basename(p)}-journal is still there")
    nothing_lost(s, settings)


@scenario
def held_briefly_waits(s):
    """Another program holds mirtal.db, utility.db and choreo.db with BEGIN EXCLUSIVE
    for 4 s as the program starts: a small note says it waits, then the main window
    comes up without a box, nothing is set aside and every committed row is there."""
    first_run(s)
    commit_rows(s.data)
    settings = settings_of(s.data)
    holder = hold(s.data, DATABASES, 4)
    try:
        m = s.start()
        note = s.screen.wait_window(lambda t: t == "Mirtal waits", 20)
        s.shot("note")
        _, _, x, y, w, h = note
        if w < 200 or x < 0 or y < 0 or x + w > s.screen.size[0] or y + h > s.screen.size[1]:
            raise Failed(f"the note lies at {x}, {y}, {w} x {h}")
        main_or_box(s, m)
    finally:
        let_go(holder)
    nothing_lost(s, settings)


@scenario
def held_long_retry_quit(s):
    """choreo.db held by another program past the start's wait: after at least 10 s a
    box names it, "used by another program", with Retry and Quit. Quit ends the
    program with nothing renamed; on the next start Retry, once the other program has
    let go, brings the main window up with every committed row."""
    first_run(s)
    commit_rows(s.data)
    settings = settings_of(s.data)
    holder = hold(s.data, ["choreo.db"])
    try:
        for answer in ("Quit", "Retry"):
            m = s.start()
            started = time.monotonic()
            box = s.screen.wait_window(lambda t: t == "Mirtal", 60)
            waited = time.monotonic() - started
            time.sleep(0.5)
            s.shot("box-" + answer.lower())
            if waited < 9.5:
                raise Failed(f"the box came {waited:.1f} s after the start: the start did not wait 10 s")
            if s.screen.find(lambda t: t.startswith("Mirtal - ")):
                raise Failed("the main window came up beside the box")
            if set_aside(s.data):
                raise Failed(f"files set aside while held: {set_aside(s.data)}")
            print(f"the box came {waited:.1f} s after the start")
            if answer == "Quit":
                s.screen.wait_focus(box[0].id, what="the box")
                s.screen.key("q", "Alt_L")
                code = m.wait_exit(10)
                if code is None:
                    raise Failed("Quit did not end the program")
                if code == 0:
                    raise Failed("Quit ended the program with exit code 0")
            else:
                let_go(holder)
                s.screen.answer(box, "r", "Alt_L")
                main_or_box(s, m)
    finally:
        let_go(holder)
    nothing_lost(s, settings)


@scenario
def signal_during_start_box(s):
    """mirtal.db emptied beside a good backup: the start asks whether to take the
    backup. A SIGTERM (a logout) while that box stands ends the program at once,
    without writing: mirtal.db still empty, the backup where it was, nothing kept aside."""
    first_run(s, backup=True)
    backup = os.path.join(s.data, "mirtal.dbtmp")
    if not os.path.exists(backup):
        raise Failed("the first start made no backup")
    with open(backup, "rb") as f:
        backup_bytes = f.read()
    open(os.path.join(s.data, "mirtal.db"), "wb").close()
    m = s.start()
    s.screen.wait_window(lambda t: t == "Mirtal", 60)
    time.sleep(0.5)
    s.shot("box")
    asked = time.monotonic()
    os.kill(m.proc.pid, signal.SIGTERM)
    code = m.wait_exit(10)
    took = time.monotonic() - asked
    if code is None:
        raise Failed("SIGTERM did not end the program within 10 s while the start's box stood")
    print(f"ended {took * 1000:.0f} ms after SIGTERM, exit code {code}")
    if took > 3.0:
        raise Failed(f"the end took {took:.1f} s")
    if os.path.getsize(os.path.join(s.data, "mirtal.db")) != 0:
        raise Failed("mirtal.db was written")
    with open(backup, "rb") as f:
        if f.read() != backup_bytes:
            raise Failed("the backup was changed")
    if set_aside(s.data):
        raise Failed(f"files set aside: {set_aside(s.data)}")


def level_stored(s, main, key="F4"):
    """A level key; the level it gives is stored in mirtal.db within 2 s (its time, in s)."""
    focus_main(s, main)
    before = db_value(s.data, "general - level")
    pressed = s.screen.key(key)
    wait_for("the new level in mirtal.db", lambda: db_value(s.data, "general - level") != before, 2)
    return time.monotonic() - pressed


@scenario
def reader_beside_start_and_save(s):
    """A program that only reads mirtal.db, utility.db and choreo.db, its transaction left
    open (the sqlite3 shell, a backup tool): the program starts beside it without a box
    and as fast as without it, a level key is stored within 2 s, File > Exit ends the
    program within 3 s with exit code 0."""
    first_run(s)
    commit_rows(s.data)
    settings = settings_of(s.data)
    m = s.start()
    started = time.monotonic()
    main_or_box(s, m)
    alone = time.monotonic() - started
    s.screen.key("f", "Alt_L")
    time.sleep(0.3)
    s.screen.key("e")
    if m.wait_exit(10) != 0:
        raise Failed("the start without the reader did not end cleanly")
    reader = read_open(s.data, DATABASES)
    try:
        m = s.start()
        started = time.monotonic()
        main = main_or_box(s, m)
        beside = time.monotonic() - started
        print(f"start {alone:.1f} s alone, {beside:.1f} s beside the reader")
        if beside > alone + 2.0:
            raise Failed(f"the start took {beside:.1f} s beside the reader ({alone:.1f} s alone)")
        took = level_stored(s, main)
        print(f"level stored {took * 1000:.0f} ms after the key, beside the reader")
        focus_main(s, main)
        s.screen.key("f", "Alt_L")
        time.sleep(0.3)
        asked = s.screen.key("e")
        code = m.wait_exit(10)
        ended = time.monotonic() - asked
        if code is None or ended > 3.0:
            raise Failed(f"File > Exit beside the reader did not end the program within 3 s ({code})")
        if code != 0:
            raise Failed(f"exit code {code} beside the reader")
        print(f"ended {ended * 1000:.0f} ms after File > Exit, beside the reader")
    finally:
        let_go(reader)
    nothing_lost(s, [(n, v) for n, v in settings if n != "general - level"])


@scenario
def writer_during_save(s):
    """Another program in the middle of a write to mirtal.db when the caller changes the
    level: within 2 s the note "Mirtal waits" shows; then a box "Mirtal" names the file, says
    the change was not saved and offers Retry; the window still answers. Retry once the other
    program let go stores the level, and the program goes on."""
    first_run(s)
    m = s.start()
    main = main_or_box(s, m)
    before = db_value(s.data, "general - level")
    holder = hold(s.data, ["mirtal.db"])
    try:
        focus_main(s, main)
        pressed = s.screen.key("F4")
        s.screen.wait_window(lambda t: t == "Mirtal waits", 5)
        noted = time.monotonic() - pressed
        s.shot("note")
        print(f"the note came {noted * 1000:.0f} ms after the key")
        if noted > 2.0:
            raise Failed(f"the note came {noted:.1f} s after the key")
        box = s.screen.wait_window(lambda t: t == "Mirtal", 30)
        time.sleep(0.5)
        s.shot("box")
        if not m.alive():
            raise Failed(f"the program ended with exit code {m.proc.returncode}")
        if db_value(s.data, "general - level") != before:
            raise Failed("the level was stored while the other program held the file")
        let_go(holder)
        s.screen.answer(box)                         # Return: Retry, the box's default button
        wait_for("the level stored after Retry", lambda: db_value(s.data, "general - level") != before, 5)
    finally:
        let_go(holder)
    if s.screen.find(lambda t: t == "Mirtal"):
        raise Failed("a second box followed Retry")
    took = level_stored(s, main)
    print(f"the next level stored {took * 1000:.0f} ms after its key")
    if not m.alive():
        raise Failed("the program ended")
