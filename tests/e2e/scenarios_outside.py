# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""mirtal.db changed by another program while Mirtal runs: a copy or a backup put over it in
place, the file emptied, moved aside, renamed over or deleted, touched, the sqlite3 shell
writing beside, other programs holding reads and emptying the log. The caller changes the level
(F4) and ends with File > Exit; judged by the files afterwards and by the box the caller gets
(its text is also in mirtal.log)."""

import contextlib
import ctypes
import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import time

from harness import Failed, Skipped, Waits, db_value, wait_for
from scenarios import first_run, focus_main, ready, settled
from scenarios_import import MARK, import_folder, old_folder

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


def answer(s):
    """Answers the box that has the keyboard with Return (boxes may stand one over another, the
    newest with the keyboard); where none gets it, the topmost with a click on its OK (at its
    lower right)."""
    end = time.monotonic() + 5
    while True:
        shown = boxes(s)
        if not shown:
            return
        focused = [b for b in shown if s.screen.has_focus(b[0].id)]
        if focused:
            s.screen.key("Return")
            try:
                s.screen.wait_gone(focused[0][0].id, 5)
                return
            except Failed:
                # A key that came while the box was still taking the keyboard (a busy moment,
                # 1 of many runs at load): its OK clicked as a caller would.
                print("the box stood after Return: its OK clicked")
                box = focused[0]
                s.screen.click(box[2] + box[4] - 52, box[3] + box[5] - 23)
                s.screen.wait_gone(box[0].id)
                return
        if time.monotonic() > end:
            top = shown[-1]
            s.screen.click(top[2] + top[4] - 52, top[3] + top[5] - 23)
            s.screen.wait_gone(top[0].id)
            return
        time.sleep(0.05)


def file_id(path):
    """The file under the path (inode and time), None where none lies."""
    try:
        info = os.stat(path)
    except FileNotFoundError:
        return None
    return info.st_ino, info.st_mtime_ns


class Run:
    """The program running on a data folder whose first start was answered: the caller's
    main window, the level the program holds (as F2..F5 change it), mirtal.db's path and
    what went wrong so far (each step notes it and the scenario goes on to judge the files)."""

    def __init__(self, s, managed_by_openbox=False):
        self.s = s
        self.bad = []
        self.db = os.path.join(s.data, "mirtal.db")
        if not os.path.exists(self.db):
            first_run(s)
            # Rows of the caller's from before this run: the start's backup holds them.
            write_beside(self.db, [(f"earlier {i}", "kept") for i in range(MARKS)])
        if managed_by_openbox:
            from scenarios_windows import managed, start_openbox
            start_openbox(s)
            # Boxes as the manager lists them; the File menu, which it does not manage, as X does.
            self.all_windows = s.screen.windows
            s.screen.windows = lambda: managed(s)
        backup = os.path.join(s.data, "mirtal.dbtmp")
        earlier = file_id(backup)
        self.m = s.start()
        if managed_by_openbox:
            from scenarios_focus import main_shown
            self.main = main_shown(s, self.m)
        else:
            self.main = ready(s, self.m)
        # This start's backup, not the one an earlier start left (a busy machine makes it late).
        wait_for("the start's backup", lambda: file_id(backup) not in (None, earlier), 30)
        self.level = int(level_in(self.db) or 1)

    def key(self, key="F4", stored=True):
        """A level key; waits until the level it gives is stored in mirtal.db (with stored
        false: while the program goes on with a file that left the name, only the key). A
        reader beside never holds a write of the program up: its note "Mirtal waits" is noted."""
        self.level = max(1, min(10, self.level + {"F2": -2, "F3": -1, "F4": 1, "F5": 2}[key]))
        want = str(self.level)
        self.answer_boxes("before " + key)
        focus_main(self.s, self.main)
        self.s.screen.key(key)
        waits = []

        def level_there():
            if self.s.screen.find(lambda t: t == "Mirtal waits") and not waits:
                waits.append(self.s.shot(f"waits-{len(self.bad)}"))
            return level_in(self.db) == want
        if not stored:
            return
        try:
            wait_for(f"level {want} in mirtal.db", level_there, 20)
        except Failed:
            self.bad.append(f"after {key} mirtal.db holds level {level_in(self.db)!r}, not {want} "
                            f"(integrity: {integrity(self.db)})")
        if waits:
            self.bad.append(f"\"Mirtal waits\" showed after {key}")

    def log_emptied(self):
        """Once the event that wrote is over, the program empties its log into the file."""
        wal = self.db + "-wal"
        wait_for("mirtal.db-wal emptied", lambda: not os.path.exists(wal) or os.path.getsize(wal) == 0, 20)

    def box(self, *words, shot="box"):
        """The box that tells the caller what became of the file: its words are in the log;
        a screenshot is kept; Return answers it."""
        s = self.s
        try:
            box = wait_for("a box titled \"Mirtal\"", lambda: (boxes(s) or [None])[-1], 20)
        except Failed:
            self.bad.append("no box told what became of mirtal.db")
            return
        try:
            wait_for("the box's words in mirtal.log",
                     lambda: any(all(w in line for w in words) for line in told_of_others(s.data)), 10)
        except Failed:
            self.bad.append(f"mirtal.log does not say {words}: {told_of_others(s.data)}")
        settled(lambda: s.screen.grab(*box[2:6]), "the box painted")
        s.shot(shot)
        answer(s)

    def no_box(self, when, seconds=1.5):
        """Once the event is over and its log emptied, a box of the program's would stand:
        noted and answered where one comes within a moment."""
        self.log_emptied()
        try:
            wait_for("a box", lambda: boxes(self.s), seconds)
        except Failed:
            return
        self.answer_boxes(when)

    def answer_boxes(self, when):
        """Boxes that stand where none should (a failure the program reports) are noted, their
        screen kept, and answered, so that the caller can go on."""
        for _ in range(5):
            shown = boxes(self.s)
            if not shown:
                return
            self.s.shot(f"unasked-box-{len(self.bad)}")
            self.bad.append(f"a box stood {when}")
            # The topmost: boxes of one kind may stand one over the other.
            answer(self.s)

    def exit(self):
        """File > Exit by the keyboard; an end that does not come is noted and the program killed."""
        s = self.s
        self.answer_boxes("before File > Exit")
        focus_main(s, self.main)
        windows = getattr(self, "all_windows", s.screen.windows)
        before = {w[0].id for w in windows()}
        s.screen.key("f", "Alt_L")
        wait_for("the File menu", lambda: [w for w in windows() if w[0].id not in before], 10)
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


def copied_over(r, source):
    """Once the program emptied its log: source put over mirtal.db in place, the box that tells it
    (it comes by itself, the program looks every second: a key sent as it comes would go to the
    box), then a level key."""
    r.log_emptied()
    put_in_place(source, r.db)
    r.box(f"{r.db} was changed by another program while Mirtal ran")
    r.key()


def copied_over_then_exit(r, source):
    """copied_over, then File > Exit; the level the key stored is judged with the rest."""
    copied_over(r, source)
    r.exit()


def level_stored(r, now):
    if now.get("general - level") != str(r.level):
        r.bad.append(f"level {now.get('general - level')!r} stored, not {r.level}")


def copy_with_rows(r, path, tag="own"):
    """A copy of mirtal.db made as SQLite makes one, with a setting and songs of its own."""
    src, dst = sqlite3.connect(r.db, timeout=10), sqlite3.connect(path)
    src.backup(dst)
    src.close()
    with dst:
        dst.execute("insert into ini (name, value) values (?, 'of the copy')", (tag + " - setting",))
        dst.executemany("insert into music (path, comment) values (?, ?)",
                        [(f"/{tag}/song{i}.mp3", tag) for i in range(COPY_ROWS)])
    dst.close()


def copy_kept(r, path, tag="own"):
    """The copy's own setting and songs are in the file."""
    now = settings(path)
    if now.get(tag + " - setting") != "of the copy":
        r.bad.append(f"the copy's own setting is {now.get(tag + ' - setting')!r}")
    own = query(path, "select count(*) from music where comment = ?", (tag,))[0][0]
    if own != COPY_ROWS:
        r.bad.append(f"{own} of the copy's {COPY_ROWS} songs in table music")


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
    copy = os.path.join(s.work, "copy.db")
    copy_with_rows(r, copy)
    # The running file moves on past the copy.
    write_beside(r.db, marks("changed"))
    r.key()
    copied_over_then_exit(r, copy)
    with r.judging():
        copy_kept(r, r.db)
        now = settings(r.db)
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
    """mirtal.db emptied in place (: > mirtal.db): the first F4 after it finds no database there,
    and a box says that nothing can be read from mirtal.db or stored in it until a database
    stands there again; another F4 stores nothing and brings no second box; the file stays as
    the other hand left it, no backup is put in its place. The caller puts the start's backup
    back (cp mirtal.dbtmp mirtal.db): with no key, a box says mirtal.db holds a database again;
    the next F4 stores its level there, and after File > Exit it holds the backup's rows."""
    r = Run(s)
    r.log_emptied()
    with open(r.db, "r+b") as f:
        f.truncate(0)
    r.box(f"{r.db} was emptied by another program", "nothing can be read from mirtal.db or stored in it")
    r.key(stored=False)
    r.key(stored=False)
    try:
        wait_for("a second box", lambda: boxes(s), 2)
        r.bad.append("a second box came for the F4 while no database stood there")
        answer(s)
    except Failed:
        pass
    if os.path.getsize(r.db) != 0:
        r.bad.append(f"mirtal.db holds {os.path.getsize(r.db)} bytes: something was put in place of the emptied file")
    put_in_place(os.path.join(s.data, "mirtal.dbtmp"), r.db)
    r.box(f"{r.db} holds a database again")
    # The next F4 stores the level the program holds, whatever the keys before could not store.
    put_back = level_in(r.db)
    r.key(stored=False)
    try:
        wait_for("a level stored in the file put back", lambda: level_in(r.db) not in (None, put_back), 20)
        r.level = int(level_in(r.db))
    except Failed:
        r.bad.append(f"the F4 after the backup was put back stored nothing (level {put_back!r})")
    r.exit()
    with r.judging(told=2):
        now = settings(r.db)
        level_stored(r, now)
        if sum(now.get(f"earlier {i}") == "kept" for i in range(MARKS)) != MARKS:
            r.bad.append("the backup put back does not hold the rows of before the start")
        aside = [n for n in os.listdir(s.data) if n.startswith("mirtal.db.")]
        if aside:
            r.bad.append(f"set aside while running: {aside}")


# ---- moved aside or deleted ------------------------------------------------------------------

def gone_from_name(s, moved):
    """mirtal.db moved aside (mv) or deleted (rm) under the running program: the next F4 has
    what the program holds written back under the name and a box that names where the file
    went; after File > Exit mirtal.db holds every table, the rows of before and the level, has
    the owner, group and rights of the file that went (another user's, where the scenario may
    give it away), and a moved file is whole as it was."""
    r = Run(s)
    r.key()
    write_beside(r.db, marks("before"))
    r.key()
    r.log_emptied()
    held = tables(r.db)
    owner = (1234, 4321) if os.geteuid() == 0 else (os.geteuid(), os.getegid())
    os.chown(r.db, *owner)
    os.chmod(r.db, 0o664)
    aside = os.path.join(s.data, "mirtal.moved")
    if moved:
        os.rename(r.db, aside)
        went = f"{r.db} was moved to {aside}"
    else:
        os.remove(r.db)
        went = f"{r.db} was deleted"
    left = r.level
    r.box(went, f"Mirtal wrote what it holds back to {r.db}")
    r.key()
    r.exit()
    with r.judging():
        st = os.stat(r.db)
        if (st.st_uid, st.st_gid, st.st_mode & 0o7777) != (*owner, 0o664):
            r.bad.append(f"mirtal.db written back as {st.st_uid}:{st.st_gid} {oct(st.st_mode & 0o7777)}, "
                         f"not {owner[0]}:{owner[1]} 0o664")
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


# The look at a file while the program waits for events comes every second: what another hand did
# is told within about two, where the machine lets the program and the X server run.
TOLD_WITHIN = 2.5


def rows_of(path):
    return {t: query(path, f'select count(*) from "{t}"')[0][0] for t in tables(path)}


@scenario
def others_gone_at_rest(s):
    """utility.db moved aside (mv), then choreo.db deleted (rm), while Mirtal waits for events after
    its start, the only time it used them: with no key, a box within about 2 s names each, which
    is written back under its name with every table and row it had; after File > Exit both are
    whole, and the moved file kept what it held."""
    first_run(s)
    own = ("from before the start", "", "a sequence")
    con = sqlite3.connect(os.path.join(s.data, "choreo.db"), timeout=10)
    with con:
        con.execute("insert into plus values (?, ?, ?)", own)
    con.close()
    r = Run(s)
    gone = []
    for name, moved in (("utility.db", True), ("choreo.db", False)):
        path = os.path.join(s.data, name)
        held = rows_of(path)
        aside = os.path.join(s.data, name.replace(".db", ".moved"))
        waits = Waits(lambda: [r.m.proc.pid, s.xvfb.proc.pid])
        went = time.monotonic()
        if moved:
            os.rename(path, aside)
            words = f"{path} was moved to {aside}"
        else:
            os.remove(path)
            words = f"{path} was deleted"
        gone.append((name, path, held, aside if moved else None))
        try:
            wait_for(f"a box for {name}", lambda: boxes(s), 20)
        except Failed:
            r.bad.append(f"no box told that {name} went")
            continue
        took = time.monotonic() - went
        waited, _ = waits.waited()
        print(f"{name}: told {took * 1000:.0f} ms after it went; the program and the X server waited "
              f"{waited * 1000:.0f} ms for a processor meanwhile")
        # Waits of a fifth of that time leave the moment to the machine, not to the program.
        if took > TOLD_WITHIN and waited < 0.2 * took:
            r.bad.append(f"{name} told {took:.1f} s after it went, not within {TOLD_WITHIN} s")
        r.box(words, f"Mirtal wrote what it holds back to {path}", shot=f"box-{name}")
        if not os.path.exists(path) or rows_of(path) != held:
            r.bad.append(f"{name} under its name after the box: "
                         f"{rows_of(path) if os.path.exists(path) else 'none'}, not {held}")
    r.exit()
    with r.judging(told=2):
        for name, path, held, aside in gone:
            if integrity(path) != "ok":
                r.bad.append(f"integrity_check of {name}: {integrity(path)}")
            elif rows_of(path) != held:
                r.bad.append(f"{name} holds {rows_of(path)} after the end, not {held}")
            if aside and rows_of(aside) != held:
                r.bad.append(f"the moved {name} holds {rows_of(aside)}, not {held}")
        if query(os.path.join(s.data, "choreo.db"), "select count(*) from plus where name = ?", own[:1])[0][0] != 1:
            r.bad.append("choreo.db lacks its row of before the start")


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


# ---- other programs that go through SQLite beside the program -------------------------------

# Another program with mirtal.db open through SQLite (a database browser, a backup tool), told
# line by line what to do: "read" begins a read and keeps it open, "let go" ends it, "write NAME"
# stores a row of its own, "close" closes the file. It answers each line once it is done.
OTHER = r"""
import sqlite3, sys
con = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=20)
con.execute("select count(*) from sqlite_master").fetchone()
print("open", flush=True)
for line in sys.stdin:
    what, _, name = line.strip().partition(" ")
    if what == "read":
        con.execute("begin")
        con.execute("select count(*) from ini").fetchone()
    elif what == "let":
        con.execute("commit")
    elif what == "write":
        con.execute("insert into ini (name, value) values (?, 'of the other program')", (name,))
    elif what == "close":
        con.close()
    print("done", flush=True)
"""


class Other:
    """Another program that has mirtal.db open from now until close() or the end of its block."""

    def __init__(self, path):
        self.proc = subprocess.Popen([sys.executable, "-c", OTHER, path], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE)
        self.answered("open", "open the file")

    def answered(self, word, what):
        if self.proc.stdout.readline().strip() != word.encode():
            raise Failed(f"the other program could not {what}")

    def do(self, what):
        self.proc.stdin.write((what + "\n").encode())
        self.proc.stdin.flush()
        self.answered("done", what)

    def end(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            self.proc.wait(10)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.end()


def needs_shell():
    if not shutil.which("sqlite3"):
        raise Skipped("no sqlite3 shell")


def shell(path, sql, wait=True):
    """The sqlite3 shell run once on the file; as a writer beside another program it waits its
    turn, a checkpoint as typed does not."""
    cmd = ["sqlite3"] + (["-cmd", ".timeout 20000"] if wait else []) + [path, sql]
    return subprocess.run(cmd, check=True, capture_output=True, text=True).stdout.strip()


def shell_writes(path, tag, rows=50):
    shell(path, f"BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {rows}) "
                f"INSERT INTO ini (name, value) SELECT '{tag} ' || i, 'of the shell' FROM n; COMMIT;")


def shell_count(path, tag):
    """The shell's rows of the tag in the file; what SQLite says where it cannot read them."""
    try:
        return query(path, "select count(*) from ini where name like ?", (tag + " %",))[0][0]
    except Failed as e:
        return str(e)


def header_modes(path):
    """The file format's write and read versions (header bytes 18 and 19): 2 in write-ahead-log
    mode, 1 in the older journal mode."""
    with open(path, "rb") as f:
        head = f.read(100)
    return (head[18], head[19]) if len(head) == 100 else None


CHECKPOINTS = ("PASSIVE", "FULL", "RESTART")


@scenario
def readers_beside_checkpoint(s):
    """Another program holds a read while the sqlite3 shell writes 50 rows and F4 stores a level
    (the program cannot empty its log meanwhile); a second reader begins; 50 more rows, F4; the
    first reader lets go; the shell empties the log (PRAGMA wal_checkpoint, as typed: PASSIVE,
    FULL, RESTART, one round each); the second lets go; F3. No box after any key, each round's
    100 rows there at once, and after File > Exit all 300, the levels, and mirtal.db whole."""
    needs_shell()
    r = Run(s)
    for mode in CHECKPOINTS:
        tag = "shell " + mode.lower()
        with Other(r.db) as first, Other(r.db) as second:
            first.do("read")
            shell_writes(r.db, tag + " a")
            r.key()
            second.do("read")
            shell_writes(r.db, tag + " b")
            r.key()
            first.do("let go")
            said = shell(r.db, f"PRAGMA wal_checkpoint({mode});", wait=False)
            second.do("let go")
            r.key("F3")
            r.no_box(f"after F3 of the {mode} round")
            print(f"{mode}: the shell's checkpoint answered {said!r}")
        rows = shell_count(r.db, tag)
        if rows != 100:
            r.bad.append(f"{rows} of the shell's 100 rows of the {mode} round in mirtal.db (integrity: "
                         f"{integrity(r.db)})")
            break
    r.exit()
    with r.judging(told=0):
        for mode in CHECKPOINTS:
            rows = shell_count(r.db, "shell " + mode.lower())
            if rows != 100:
                r.bad.append(f"after File > Exit {rows} of the shell's 100 rows of the {mode} round")
        if level_in(r.db) != str(r.level):
            r.bad.append(f"level {level_in(r.db)!r} stored, not {r.level}")


@scenario
def touched_after_read(s):
    """A reader held the log while the shell wrote 100 rows and F4 stored levels; it let go and
    mirtal.db was touched (its times set, nothing written): the next F4 brings no box, and after
    File > Exit the shell's rows and the level are there and mirtal.db is whole."""
    needs_shell()
    r = Run(s)
    with Other(r.db) as reader:
        reader.do("read")
        shell_writes(r.db, "shell a")
        r.key()
        shell_writes(r.db, "shell b")
        r.key()
        reader.do("let go")
    subprocess.run(["touch", r.db], check=True)
    r.key()
    r.no_box("after the F4 that followed the touch")
    r.exit()
    # A note, no box: the file read afresh, its times changed and nothing written.
    with r.judging(told=1):
        if not any("nothing wrote it" in line for line in told_of_others(s.data)):
            r.bad.append(f"mirtal.log does not say that nothing wrote it: {told_of_others(s.data)}")
        for tag in ("shell a", "shell b"):
            if shell_count(r.db, tag) != 50:
                r.bad.append(f"{shell_count(r.db, tag)} of the shell's 50 rows {tag!r} in mirtal.db")
        if level_in(r.db) != str(r.level):
            r.bad.append(f"level {level_in(r.db)!r} stored, not {r.level}")


# ---- moved or renamed over while another program has it open ----------------------------------

def other_row_in(path):
    try:
        return query(path, "select count(*) from ini where name = 'other - row'")[0][0]
    except Failed as e:
        return str(e)


@scenario
def moved_aside_while_open(s):
    """mirtal.db moved aside while another program has it open, which then writes a row into it
    (through the log beside the name): F4 puts no file under the name beside that log, a box
    says where the file went and that the program goes on with it there; once the other program
    has closed it, the next F4 writes it back under its name. After File > Exit mirtal.db is whole
    and holds the other program's row, the rows of before and the last level; the moved file is
    whole with the other program's row and the level stored while it was away."""
    r = Run(s)
    r.key()
    write_beside(r.db, marks("before"))
    aside = os.path.join(s.data, "mirtal.moved")
    with Other(r.db) as other:
        r.key()
        r.log_emptied()
        os.rename(r.db, aside)
        other.do("write other - row")
        r.box(f"{r.db} was moved to {aside} while Mirtal ran", "Another program still has it open",
              f"Mirtal goes on with the file it had open, {aside}")
        r.key(stored=False)
        away = r.level
        r.key(stored=False)
        time.sleep(1)
        if os.path.exists(r.db):
            r.bad.append("a file was put under the name beside the moved file's log while the other program had it open")
        other.do("close")
    r.key()
    r.no_box("after the F4 that wrote mirtal.db back")
    r.exit()
    with r.judging(told=2):
        now = settings(r.db)
        level_stored(r, now)
        if other_row_in(r.db) != 1:
            r.bad.append(f"mirtal.db holds {other_row_in(r.db)} rows of the other program's, not 1")
        if marks_at(now, "before") != MARKS or sum(now.get(f"earlier {i}") == "kept" for i in range(MARKS)) != MARKS:
            r.bad.append("mirtal.db lacks rows written before the file went")
        if integrity(aside) != "ok":
            r.bad.append(f"integrity_check of the moved file: {integrity(aside)}")
        else:
            if other_row_in(aside) != 1:
                r.bad.append(f"the moved file holds {other_row_in(aside)} rows of the other program's, not 1")
            if level_in(aside) != str(away + 1):
                r.bad.append(f"the moved file holds level {level_in(aside)!r}, not {away + 1} stored while it was away")


@scenario
def renamed_over_while_open(s):
    """Another database renamed over mirtal.db (mv, as sync tools do) while another program has
    the old one open and writes a row into it: a box says the file was replaced and what the
    program does until the other program lets go; after that the next F4 stores its level in the
    new file. After File > Exit the new file is whole, keeps its own rows and never got the old
    file's rows or the other program's."""
    r = Run(s)
    r.key()
    copy = os.path.join(s.work, "new.db")
    copy_with_rows(r, copy)
    write_beside(r.db, marks("old"))
    with Other(r.db) as other:
        r.key()
        r.log_emptied()
        os.rename(copy, r.db)
        other.do("write other - row")
        r.box(f"{r.db} was replaced by another file while Mirtal ran", "another program still has it open")
        r.key(stored=False)
        r.key(stored=False)
        other.do("close")
    r.key()
    r.no_box("after the F4 that took the new file")
    r.exit()
    with r.judging(told=2):
        copy_kept(r, r.db)
        now = settings(r.db)
        level_stored(r, now)
        if other_row_in(r.db) != 0:
            r.bad.append(f"the new file got {other_row_in(r.db)} rows of the other program's")
        if marks_at(now, "old"):
            r.bad.append(f"the new file got {marks_at(now, 'old')} of the old file's {MARKS} rows")


# ---- a backup put back: the log again ----------------------------------------------------------

@scenario
def backup_put_back_takes_log(s):
    """The start's backup (in the older journal mode) put back in place with cp: after the next
    F4 (the box that tells it) mirtal.db is in write-ahead-log mode again, so that a reader
    beside holding its read does not hold the next F4 up ("Mirtal waits" never shows)."""
    r = Run(s)
    r.key()
    backup = os.path.join(s.data, "mirtal.dbtmp")
    if header_modes(backup) != (1, 1):
        raise Failed(f"the start's backup is not in the older journal mode: {header_modes(backup)}")
    copied_over(r, backup)
    if header_modes(r.db) != (2, 2):
        r.bad.append(f"mirtal.db is not in write-ahead-log mode after the key: header {header_modes(r.db)}")
    with Other(r.db) as reader:
        reader.do("read")
        r.key()
        r.key()
        reader.do("let go")
    r.exit()
    with r.judging():
        level_stored(r, settings(r.db))


@scenario
def backup_put_back_then_written(s):
    """The start's backup (older journal mode) put back in place with cp, and before the box the
    sqlite3 shell writes a row into it and checkpoints, then a python writer that waits its turn up
    to 10 s writes one more: neither waits for the program (in that mode a writer needs every other
    program's lock gone, the program's among them, which its look lets go of as it reads the file
    afresh). After the box, F4 and File > Exit both rows and the level are in the file."""
    needs_shell()
    r = Run(s)
    r.key()
    r.log_emptied()
    put_in_place(os.path.join(s.data, "mirtal.dbtmp"), r.db)
    time.sleep(0.3)
    for name, write in (("the shell", lambda: shell(r.db, "INSERT INTO ini VALUES('of the shell', 's'); "
                                                          "PRAGMA wal_checkpoint;")),
                        ("the writer", lambda: write_beside(r.db, [("of the writer", "w")]))):
        began = time.monotonic()
        try:
            write()
        except (subprocess.CalledProcessError, sqlite3.Error) as e:
            r.bad.append(f"{name} could not write after {time.monotonic() - began:.1f} s: "
                         f"{getattr(e, 'stderr', None) or e}")
    r.box(f"{r.db} was changed by another program while Mirtal ran")
    r.key()
    r.exit()
    with r.judging():
        now = settings(r.db)
        level_stored(r, now)
        for name, value in (("of the shell", "s"), ("of the writer", "w")):
            if now.get(name) != value:
                r.bad.append(f"the row {name!r} holds {now.get(name)!r}, not {value!r}")


# ---- a copy put over during the old-version import --------------------------------------------

IMPORT_SONGS = 60000
# When the copy is put over: soon after the import began (its pages still in the program's
# memory), and once they spill into the log (the log past 3 MB: at 1000 pages, about 4 MB, SQLite
# writes the log into the file and begins it anew, so the log need not grow past 4 MB).
IMPORT_MOMENTS = (("asked", None), ("began", lambda wal: True), ("spilled", lambda wal: wal > 3 << 20))


@scenario
def copy_put_over_during_import(s):
    """A copy of mirtal.db (with rows of its own) put over it in place while File > Import from
    old version of Mirtal stores 60 000 songs' settings, at two moments of the import: the import
    writes none of its pages into the copy, a box tells of the copy, and after File > Exit
    mirtal.db is the copy, whole."""
    folder = old_folder(s, IMPORT_SONGS)
    for at, (moment, come) in enumerate(IMPORT_MOMENTS):
        r = Run(s)
        copy = os.path.join(s.work, moment + ".db")
        copy_with_rows(r, copy, moment)
        began = import_folder(s, r.main, folder)
        if come:
            wait_for("the import to begin", lambda: db_value(s.data, MARK) == folder, 30)
            time.sleep(0.5)
            wal = r.db + "-wal"
            # An import that ends first (done, or failed with a box) never comes to the moment:
            # told at once, not after the wait.
            wait_for(f"the import's moment {moment!r}",
                     lambda: come(os.path.getsize(wal) if os.path.exists(wal) else 0) or boxes(s) or
                     db_value(s.data, MARK) != folder, 60)
            if boxes(s):
                s.shot(f"{moment}-before-the-copy")
                raise Failed(f"a box came before the moment {moment!r}: {told_of_others(s.data) or log_text(s.data)[-400:]}")
            if db_value(s.data, MARK) != folder:
                raise Failed(f"the import had ended before the moment {moment!r}: make the old folder larger")
        put_in_place(copy, r.db)
        put = time.monotonic()
        # The import's box and the one that tells of the copy, in any order.
        told = []
        for wait in (120, 10):
            try:
                box = wait_for("a box titled \"Mirtal\"", lambda: (boxes(s) or [None])[-1], wait)
            except Failed:
                break
            settled(lambda: s.screen.grab(*box[2:6]), "the box painted")
            s.shot(f"{moment}-box-{len(told)}")
            told.append(time.monotonic())
            answer(s)
        print(f"{moment}: the copy was put over {put - began:.1f} s into the import, the first box came "
              f"{(told or [put])[0] - began:.1f} s into it")
        r.exit()
        with r.judging(told=at + 1):
            copy_kept(r, r.db, moment)


# ---- in the moments just after a key ---------------------------------------------------------

HANDS_AFTER_KEY = ("mv", "rm", "cp")
DELAYS_AFTER_KEY_MS = (0, 30, 100, 300)


def mount_btrfs(s):
    """The data folder on a btrfs disk of its own (a loop image), its files copied over: another
    file system's device numbers, clones and times. Root only, with loop devices and
    mkfs.btrfs; else skipped. Answers the function that takes it away again."""
    image = os.path.join(s.work, "btrfs.img")
    keep = os.path.join(s.work, "keep")
    shutil.copytree(s.data, keep)
    with open(image, "wb") as f:
        f.truncate(300 << 20)
    made = shutil.which("mkfs.btrfs") and subprocess.run(["mkfs.btrfs", "-q", image], capture_output=True).returncode == 0
    if not made or subprocess.run(["mount", "-o", "loop", image, s.data], capture_output=True).returncode != 0:
        raise Skipped("no btrfs disk can be mounted here (root, loop devices and mkfs.btrfs are needed)")
    shutil.copytree(keep, s.data, dirs_exist_ok=True)

    def unmount():
        # The program ended first; its log stays in the folder beneath for the failure report.
        for m in s.programs:
            m.kill()
        told = log_text(s.data)
        subprocess.run(["umount", "-l", s.data], capture_output=True)
        with open(os.path.join(s.data, "mirtal.log"), "w", encoding="utf-8") as f:
            f.write(told)
    return unmount


def hands_just_after_keys(s):
    """mirtal.db moved aside (mv), deleted (rm) or written over by a copy (cp) 0, 30, 100 and 300 ms
    after a level key is pressed: before the program takes the key, as it stores the level, or
    as its log goes into the file. Each time a box comes with no other key and says what
    happened. Moved or deleted: the program writes back under the name what it held (the rows
    of before, the level of the key) and a moved file stays whole. Written over: the copy stands
    whole with its own rows, and none of the file it replaced (rows written beside the program
    just before the key). After File > Exit mirtal.db is whole with the last level."""
    r = Run(s)
    r.key()
    write_beside(r.db, marks("held"))
    for round, (hand, delay) in enumerate((h, d) for h in HANDS_AFTER_KEY for d in DELAYS_AFTER_KEY_MS):
        what = f"{hand} {delay} ms after the key (round {round})"
        copy = os.path.join(s.work, f"copy-{round}.db")
        if hand == "cp":
            copy_with_rows(r, copy, f"copy {round}")
            write_beside(r.db, [(f"round {round} beside", "of the file as it was")])
        aside = os.path.join(s.data, f"mirtal.aside{round}")
        r.key("F3" if r.level == 10 else "F4", stored=False)
        time.sleep(delay / 1000)
        if hand == "mv":
            os.rename(r.db, aside)
            r.box(f"{r.db} was moved to {aside}", f"Mirtal wrote what it holds back to {r.db}", shot=f"box-{round}")
        elif hand == "rm":
            os.remove(r.db)
            r.box(f"{r.db} was deleted", f"Mirtal wrote what it holds back to {r.db}", shot=f"box-{round}")
        else:
            put_in_place(copy, r.db)
            r.box(f"{r.db} was changed by another program while Mirtal ran", shot=f"box-{round}")
        check = integrity(r.db)
        if check != "ok":
            r.bad.append(f"{what}: integrity_check of mirtal.db: {check}")
            break
        if hand == "cp":
            copy_kept(r, r.db, f"copy {round}")
            if settings(r.db).get(f"round {round} beside"):
                r.bad.append(f"{what}: a row of the file the copy replaced is in the copy")
            continue
        # The key's level, stored before the file went or after the program wrote it back.
        try:
            wait_for(f"level {r.level} in mirtal.db", lambda: level_in(r.db) == str(r.level), 20)
        except Failed:
            r.bad.append(f"{what}: mirtal.db holds level {level_in(r.db)!r}, not {r.level}")
        if marks_at(settings(r.db), "held") != MARKS:
            r.bad.append(f"{what}: {marks_at(settings(r.db), 'held')} of the {MARKS} rows of before written back")
        if hand == "mv" and integrity(aside) != "ok":
            r.bad.append(f"{what}: integrity_check of the moved file: {integrity(aside)}")
    r.key()
    r.exit()
    with r.judging(told=len(HANDS_AFTER_KEY) * len(DELAYS_AFTER_KEY_MS)):
        level_stored(r, settings(r.db))


@scenario
def hands_just_after_keys_here(s):
    hands_just_after_keys(s)


@scenario
def hands_just_after_keys_on_btrfs(s):
    unmount = mount_btrfs(s)
    try:
        hands_just_after_keys(s)
    finally:
        unmount()


def level_of_file_alone(path, work):
    """The level the file itself holds, read from a copy of its bytes alone (SQLite would read a log
    left beside the name into it): None while no whole copy can be read."""
    alone = os.path.join(work, "alone.db")
    for side in ("", "-wal", "-shm", "-journal"):
        if os.path.exists(alone + side):
            os.remove(alone + side)
    try:
        shutil.copyfile(path, alone)
        return level_in(alone)
    except OSError:
        return None


def another_file_just_after_key_on(s, managed_by_openbox):
    r = Run(s, managed_by_openbox)
    r.key()
    rounds = (("mv", -1), ("cp", -1), ("mv", 0), ("cp", 0), ("mv", 5))
    for round, (hand, delay) in enumerate(rounds):
        what = f"{hand} {delay} ms after the key (round {round})"
        newer = os.path.join(s.work, f"newer-{round}.db")
        copy_with_rows(r, newer, f"newer {round}")

        def act():
            if hand == "mv":
                os.rename(newer, r.db)
            else:
                put_in_place(newer, r.db)
        if delay < 0:
            act()
        r.key("F3" if r.level == 10 else "F4", stored=False)
        if delay >= 0:
            time.sleep(delay / 1000)
            act()
        seen = set()

        def box_or_level():
            seen.add(level_of_file_alone(r.db, s.work))
            return boxes(s)
        try:
            wait_for("a box", box_or_level, 20)
        except Failed:
            pass
        r.box(f"{r.db} was replaced by another file" if hand == "mv" else
              f"{r.db} was changed by another program while Mirtal ran", shot=f"box-{round}")
        end = time.monotonic() + 1
        while time.monotonic() < end:
            seen.add(level_of_file_alone(r.db, s.work))
            time.sleep(0.05)
        if str(r.level) in seen:
            r.bad.append(f"{what}: the key's level {r.level} was written into the file now under the name")
        copy_kept(r, r.db, f"newer {round}")
        check = integrity(r.db)
        if check != "ok":
            r.bad.append(f"{what}: integrity_check of mirtal.db: {check}")
            break
    r.exit()
    with r.judging(told=len(rounds)):
        pass


@scenario
def another_file_just_after_key(s):
    """No window manager: another database renamed over mirtal.db (mv), or a copy put over it (cp),
    just before the program takes a level key, at once after it and 5 ms after it: the key's level
    stays out of the file now under the name until the box has said what Mirtal found, and a moment
    after; the box says what happened, the file keeps its own rows and is whole."""
    another_file_just_after_key_on(s, False)


@scenario
def another_file_just_after_key_managed(s):
    """As another_file_just_after_key, under openbox (skipped without it)."""
    another_file_just_after_key_on(s, True)
