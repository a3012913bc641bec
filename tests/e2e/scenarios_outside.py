# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""mirtal.db changed by another program while Mirtal runs: a copy or a backup put over it in
place, the file emptied, moved aside or deleted, the sqlite3 shell writing beside. The caller
changes the level (F4) and ends with File > Exit; judged by the files afterwards and by the box
the caller gets (its text is also in mirtal.log)."""

import contextlib
import ctypes
import os
import shutil
import sqlite3
import struct
import subprocess

from harness import Failed, Skipped, wait_for
from scenarios import first_run, focus_main, ready, settled

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


DATABASES = ("mirtal.db", "utility.db", "choreo.db")
MARKS = 40                      # settings no one but the test writes: "mark 0" .. "mark 39"
COPY_ROWS = 300                 # songs of a copy's own in table music


def query(path, sql, args=()):
    """Rows of a query on a read-only connection of its own; a file SQLite cannot read fails."""
    try:
        con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
        try:
            return con.execute(sql, args).fetchall()
        finally:
            con.close()
    except sqlite3.Error as e:
        raise Failed(f"{os.path.basename(path)}: {e}")


def settings(path):
    return dict(query(path, "select name, value from ini"))


def tables(path):
    return {r[0] for r in query(path, "select name from sqlite_master where type = 'table'")}


def integrity(path):
    try:
        return query(path, "pragma integrity_check")[0][0]
    except Failed as e:
        return str(e)


def level_in(path):
    """The level stored in the file; None while it cannot be read."""
    try:
        rows = query(path, "select value from ini where name = 'general - level'")
    except Failed:
        return None
    return rows[0][0] if rows else None


def marks_at(values, value):
    return sum(values.get(f"mark {i}") == value for i in range(MARKS))


def write_beside(path, rows):
    """Settings written through SQLite on a connection of its own (another program that knows
    the file is a database: its writes go through the write-ahead log)."""
    con = sqlite3.connect(path, timeout=10)
    try:
        with con:
            for name, value in rows:
                con.execute("delete from ini where name = ?", (name,))
                con.execute("insert into ini (name, value) values (?, ?)", (name, value))
    finally:
        con.close()


def marks(value):
    return [(f"mark {i}", value) for i in range(MARKS)]


def log_text(data):
    try:
        with open(os.path.join(data, "mirtal.log"), encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def told_of_others(data):
    """The notes of files changed by another hand that the program wrote to its log."""
    return [line for line in log_text(data).splitlines() if " while Mirtal ran" in line]


def boxes(s):
    return [w for w in s.screen.windows() if w[1] == "Mirtal"]


class Run:
    """The program running on a data folder whose first start was answered: the caller's
    main window, the level the program holds (as F2..F5 change it), mirtal.db's path and
    what went wrong so far (each step notes it and the scenario goes on to judge the files)."""

    def __init__(self, s):
        self.s = s
        self.bad = []
        self.db = os.path.join(s.data, "mirtal.db")
        if not os.path.exists(self.db):
            first_run(s)
            # Rows of the caller's from before this run: the start's backup holds them.
            write_beside(self.db, [(f"earlier {i}", "kept") for i in range(MARKS)])
        self.m = s.start()
        self.main = ready(s, self.m)
        wait_for("the start's backup", lambda: os.path.exists(os.path.join(s.data, "mirtal.dbtmp")), 30)
        self.level = int(level_in(self.db) or 1)

    def key(self, key="F4"):
        """A level key; waits until the level it gives is stored in mirtal.db."""
        self.level = max(1, min(10, self.level + {"F2": -2, "F3": -1, "F4": 1, "F5": 2}[key]))
        want = str(self.level)
        self.answer_boxes("before " + key)
        focus_main(self.s, self.main)
        self.s.screen.key(key)
        try:
            wait_for(f"level {want} in mirtal.db", lambda: level_in(self.db) == want, 20)
        except Failed:
            self.bad.append(f"after {key} mirtal.db holds level {level_in(self.db)!r}, not {want} "
                            f"(integrity: {integrity(self.db)})")

    def log_emptied(self):
        """Once the event that wrote is over, the program empties its log into the file."""
        wal = self.db + "-wal"
        wait_for("mirtal.db-wal emptied", lambda: not os.path.exists(wal) or os.path.getsize(wal) == 0, 20)

    def box(self, *words):
        """The box that tells the caller what became of the file: its words are in the log;
        a screenshot is kept; Return answers it."""
        s = self.s
        try:
            box = wait_for("a box titled \"Mirtal\"", lambda: (boxes(s) or [None])[0], 20)
        except Failed:
            self.bad.append("no box told what became of mirtal.db")
            return
        s.screen.wait_focus(box[0].id)
        try:
            wait_for("the box's words in mirtal.log",
                     lambda: any(all(w in line for w in words) for line in told_of_others(s.data)), 10)
        except Failed:
            self.bad.append(f"mirtal.log does not say {words}: {told_of_others(s.data)}")
        settled(lambda: s.screen.grab(*box[2:6]), "the box painted")
        s.shot("box")
        s.screen.answer(box)

    def answer_boxes(self, when):
        """Boxes that stand where none should (a failure the program reports) are noted, their
        screen kept, and answered, so that the caller can go on."""
        for _ in range(5):
            shown = boxes(self.s)
            if not shown:
                return
            self.s.shot(f"unasked-box-{len(self.bad)}")
            self.bad.append(f"a box stood {when}")
            self.s.screen.answer(shown[0])

    def exit(self):
        """File > Exit by the keyboard; an end that does not come is noted and the program killed."""
        s = self.s
        self.answer_boxes("before File > Exit")
        focus_main(s, self.main)
        before = {w[0].id for w in s.screen.windows()}
        s.screen.key("f", "Alt_L")
        wait_for("the File menu", lambda: [w for w in s.screen.windows() if w[0].id not in before], 10)
        s.screen.key("e")
        code = self.m.wait_exit(30)
        if code != 0:
            self.bad.append(f"File > Exit gave exit code {code}; boxes: {[w[1] for w in boxes(s)]}")
            s.shot("exit")
            self.m.kill()

    def judge(self, *more):
        bad = self.bad + [m for m in more if m]
        if bad:
            raise Failed("; ".join(bad))

    @contextlib.contextmanager
    def judging(self, told=1):
        """The files judged after the end: mirtal.db whole, the checks of the block (one that
        cannot read what it wants is noted too), the notes of another program in mirtal.log;
        then everything noted fails the scenario."""
        if integrity(self.db) != "ok":
            self.bad.append(f"integrity_check of mirtal.db: {integrity(self.db)}")
        try:
            yield
        except Failed as e:
            self.bad.append(str(e))
        notes = told_of_others(self.s.data)
        if len(notes) != told:
            self.bad.append(f"{len(notes)} notes of another program in mirtal.log, not {told}: {notes}")
        self.judge()


# ---- written over in place -------------------------------------------------------------------

def put_in_place(source, path):
    """What cp does over an existing file: the same file (inode), other bytes."""
    inode = os.stat(path).st_ino
    subprocess.run(["cp", source, path], check=True)
    if os.stat(path).st_ino != inode:
        raise Failed("cp did not write in place")


def copied_over_then_exit(r, source):
    """Once the program emptied its log: source put over mirtal.db in place, a level key, the
    box that tells it, File > Exit; the level the key stored is judged with the rest."""
    r.log_emptied()
    put_in_place(source, r.db)
    r.key()
    r.box(f"{r.db} was changed by another program while Mirtal ran")
    r.exit()


def level_stored(r, now):
    if now.get("general - level") != str(r.level):
        r.bad.append(f"level {now.get('general - level')!r} stored, not {r.level}")


@scenario
def copy_put_over_in_place(s):
    """Another database with rows of its own in ini and music put over mirtal.db in place
    (cp) after the running file moved on past it: F4 stores its level into the copy, a box
    says the file was changed by another program, and after File > Exit mirtal.db is whole,
    holds the copy's rows and the level, and no value of the file before the copy came back."""
    r = Run(s)
    r.key()
    write_beside(r.db, marks("before"))
    r.key()
    # The copy, made as SQLite makes one, with rows of its own.
    copy = os.path.join(s.work, "copy.db")
    src, dst = sqlite3.connect(r.db, timeout=10), sqlite3.connect(copy)
    src.backup(dst)
    src.close()
    with dst:
        dst.execute("insert into ini (name, value) values ('own - setting', 'of the copy')")
        dst.executemany("insert into music (path, comment) values (?, 'own')",
                        [(f"/own/song{i}.mp3",) for i in range(COPY_ROWS)])
    dst.close()
    # The running file moves on past the copy.
    write_beside(r.db, marks("changed"))
    r.key()
    copied_over_then_exit(r, copy)
    with r.judging():
        now = settings(r.db)
        if now.get("own - setting") != "of the copy":
            r.bad.append(f"the copy's own setting is {now.get('own - setting')!r}")
        own = query(r.db, "select count(*) from music where comment = 'own'")[0][0]
        if own != COPY_ROWS:
            r.bad.append(f"{own} of the copy's {COPY_ROWS} songs in table music")
        level_stored(r, now)
        if marks_at(now, "before") != MARKS:
            r.bad.append(f"{marks_at(now, 'changed')} values of the file before the copy came back, "
                         f"{marks_at(now, 'before')} of the copy's {MARKS} kept")


@scenario
def backup_put_back_in_place(s):
    """The start's backup put back in place (cp mirtal.dbtmp mirtal.db) after the run changed
    many settings, through SQLite beside it and by level keys: no setting from before the
    restore comes back, but for what the program wrote after it (the level of the next F4)."""
    r = Run(s)
    backup = os.path.join(s.data, "mirtal.dbtmp")
    kept = settings(backup)
    changed = marks("changed") + [(f"earlier {i}", "changed") for i in range(MARKS)]
    write_beside(r.db, changed)
    for _ in range(3):
        r.key()
    before = settings(r.db)
    copied_over_then_exit(r, backup)
    with r.judging():
        now = settings(r.db)
        level_stored(r, now)
        # Nothing of the file as it stood before the restore: neither what was written beside
        # the program nor what it wrote itself (the levels of before).
        came_back = sorted(n for n in before if before[n] != kept.get(n) and now.get(n) == before[n])
        if came_back:
            r.bad.append(f"{len(came_back)} settings of before the restore came back: {came_back[:6]}")
        astray = sorted(n for n, _ in changed if now.get(n) != kept.get(n))
        if astray:
            r.bad.append(f"{len(astray)} settings written beside do not hold the backup's value: {astray[:6]}")


@scenario
def emptied_in_place(s):
    """mirtal.db emptied in place (: > mirtal.db): the first F4 after it gets the newest backup
    put back and a box that says so; each of three F4 stores its level there; the rows of
    before the start (which the backup holds) are there after File > Exit, and one box only."""
    r = Run(s)
    r.log_emptied()
    with open(r.db, "r+b") as f:
        f.truncate(0)
    r.key()
    r.box(f"{r.db} was emptied by another program", "put back the newest copy")
    r.key()
    r.key()
    r.exit()
    with r.judging():
        now = settings(r.db)
        level_stored(r, now)
        if sum(now.get(f"earlier {i}") == "kept" for i in range(MARKS)) != MARKS:
            r.bad.append("the backup put back does not hold the rows of before the start")


# ---- moved aside or deleted ------------------------------------------------------------------

def gone_from_name(s, moved):
    """mirtal.db moved aside (mv) or deleted (rm) under the running program: the next F4 has
    what the program holds written back under the name and a box that names where the file
    went; after File > Exit mirtal.db holds every table, the rows of before and the level, and
    a moved file is whole as it was."""
    r = Run(s)
    r.key()
    write_beside(r.db, marks("before"))
    r.key()
    r.log_emptied()
    held = tables(r.db)
    aside = os.path.join(s.data, "mirtal.moved")
    if moved:
        os.rename(r.db, aside)
        went = f"{r.db} was moved to {aside}"
    else:
        os.remove(r.db)
        went = f"{r.db} was deleted"
    left = r.level
    r.key()
    r.box(went, f"Mirtal wrote what it holds back to {r.db}")
    r.exit()
    with r.judging():
        if tables(r.db) != held:
            r.bad.append(f"mirtal.db lacks tables {sorted(held - tables(r.db))}")
        now = settings(r.db)
        level_stored(r, now)
        if marks_at(now, "before") != MARKS or sum(now.get(f"earlier {i}") == "kept" for i in range(MARKS)) != MARKS:
            r.bad.append("mirtal.db lacks rows written before the file went")
        if moved:
            if integrity(aside) != "ok":
                r.bad.append(f"integrity_check of the moved file: {integrity(aside)}")
            elif marks_at(settings(aside), "before") != MARKS or level_in(aside) != str(left):
                r.bad.append("the moved file does not hold what it held")


@scenario
def moved_aside(s):
    gone_from_name(s, moved=True)


@scenario
def deleted(s):
    gone_from_name(s, moved=False)


# ---- the sqlite3 shell beside ----------------------------------------------------------------

FAN_OPEN, FAN_EVENT_ON_CHILD, FAN_MARK_ADD = 0x20, 0x08000000, 0x1
EVENT = struct.Struct("IBBHQii")            # struct fanotify_event_metadata


class ProgramOpens:
    """The opens of the files of a folder from now on, by process (fanotify: inotify does not
    tell who opened a file)."""

    def __init__(self, folder):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.fanotify_init(0, os.O_RDONLY | os.O_CLOEXEC)
        if self.fd < 0:
            raise Skipped(f"no fanotify here to tell the program's opens from another's (errno {ctypes.get_errno()})")
        if self.libc.fanotify_mark(self.fd, FAN_MARK_ADD, ctypes.c_uint64(FAN_OPEN | FAN_EVENT_ON_CHILD),
                                   -100, folder.encode()) < 0:
            os.close(self.fd)
            raise Failed(f"the data folder cannot be watched (errno {ctypes.get_errno()})")

    def of(self, pid):
        """Stops watching; the opens by the process, per file name. Read once the program has
        ended: each event brings a handle of the file, and closing one ends the locks SQLite
        holds on that file for every connection of this process."""
        counts = {}
        os.set_blocking(self.fd, False)
        while True:
            try:
                data = os.read(self.fd, EVENT.size * 64)
            except BlockingIOError:
                break
            for at in range(0, len(data), EVENT.size):
                _, _, _, _, mask, fd, by = EVENT.unpack_from(data, at)
                if fd < 0:
                    continue
                name = os.path.basename(os.readlink(f"/proc/self/fd/{fd}"))
                os.close(fd)
                if mask & FAN_OPEN and by == pid:
                    counts[name] = counts.get(name, 0) + 1
        os.close(self.fd)
        return counts


# Rows past the shell's automatic emptying of its log every third time; its log emptied into
# the file on request each time.
SHELL_SQL = ("BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {rows}) "
             "INSERT INTO ini (name, value) SELECT 'shell {go} ' || i, printf('%.500c', 'x') FROM n; COMMIT; "
             "PRAGMA wal_checkpoint(PASSIVE);")
SHELL_GOES = 9


def shell_rows(go):
    return 10000 if go % 3 == 2 else 1000


LEVEL_KEYS = ("F4", "F4", "F3")


@scenario
def sqlite3_shell_beside(s):
    """The sqlite3 shell writes into mirtal.db again and again while the caller presses level
    keys: no box; the program opens no database nor its log more often than in the same run
    without the shell (its connections are kept); after File > Exit the shell's rows and the
    last level are there and mirtal.db is whole."""
    if not shutil.which("sqlite3"):
        raise Skipped("no sqlite3 shell")
    counted = []
    for beside in (False, True):
        r = Run(s)
        watch = ProgramOpens(s.data)
        for go in range(SHELL_GOES):
            if beside:
                sql = SHELL_SQL.format(rows=shell_rows(go), go=go)
                # It waits its turn, as a writer beside another program does: the program's
                # own write may be under way (a busy machine makes that likely).
                subprocess.run(["sqlite3", "-cmd", ".timeout 20000", r.db, sql], check=True,
                               stdout=subprocess.DEVNULL)
            r.key(LEVEL_KEYS[go % len(LEVEL_KEYS)])
            r.answer_boxes(f"after level key {go + 1}" + (" beside the shell" if beside else ""))
        r.exit()
        counted.append(watch.of(r.m.proc.pid))
        if not beside:
            r.judge()
    print("the program's opens without the shell:", counted[0], "beside it:", counted[1])
    # The databases and their logs (the program's own log is written anew with each note).
    more = {n: c for n, c in counted[1].items() if n.split("-")[0] in DATABASES and c > counted[0].get(n, 0)}
    if more:
        r.bad.append(f"opened more often beside the shell: {more} (without it: {counted[0]})")
    with r.judging(told=0):
        shell = query(r.db, "select count(*) from ini where name like 'shell %'")[0][0]
        want = sum(shell_rows(n) for n in range(SHELL_GOES))
        if shell != want:
            r.bad.append(f"{shell} of the shell's {want} rows in mirtal.db")
        if level_in(r.db) != str(r.level):
            r.bad.append(f"level {level_in(r.db)!r} stored, not {r.level}")
