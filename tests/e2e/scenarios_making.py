# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""A database written by another program at the moment the caller presses a key: a copy of
mirtal.db in the making (cp, or a slower writer that empties the file first and sends its bytes
after), a key while the start's backup reads a large mirtal.db (with a copy put over it then),
utility.db moved while another program holds a read, and what a put-back leaves in the data
folder. Judged by the files on disk, their rows, the boxes and mirtal.log."""

import os
import signal
import sqlite3
import subprocess
import sys
import threading
import time
import types

from harness import Failed, Skipped, wait_for
from scenarios import first_run, focus_main, ready, set_db_value, settled
from scenarios_backup import backups, copy_checked
from scenarios_messages import box_with_keyboard
from scenarios_outside import (COPY_ROWS, Other, Run, answer, boxes, copy_with_rows, integrity, level_in, log_text,
                               query, settings, told_of_others)

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


CHANGED = "was changed by another program while Mirtal ran"
# The words of a put-back: a file taken for one whose content is gone, a backup or a copy put in
# its place.
PUT_BACK = ("was emptied", "is not a database", "put back", "put in its place")
SIDES = ("-wal", "-shm", "-journal")


def filler(con, megabytes):
    """A table of songs with a blob each (a page or so a row), which every read of the whole file
    goes through: the file grows by about that much."""
    with con:
        con.execute("create table filler(path text, data blob)")
        con.execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                    "insert into filler select '/music/song' || i || '.mp3', randomblob(3000) from n",
                    (megabytes * 1024 * 1024 // 4096,))


def copy_of(db, path, tag, megabytes=0):
    """Another caller's mirtal.db, made as SQLite makes one from this one (copy_with_rows: a setting
    and songs of its own), and a table that makes it about that large; whole, nothing beside it."""
    copy_with_rows(types.SimpleNamespace(db=db), path, tag)
    dst = sqlite3.connect(path)
    if megabytes:
        filler(dst, megabytes)
    dst.execute("pragma journal_mode=delete")
    dst.close()
    for side in SIDES:
        if os.path.exists(path + side):
            raise Failed(f"the copy has a {side} beside it")


def copy_whole(path, tag):
    """What is wrong with the file as the copy: not whole, or without the copy's rows."""
    check = integrity(path)
    if check != "ok":
        return f"integrity_check: {'; '.join(check.splitlines()[:3])}"
    try:
        own = query(path, "select count(*) from music where comment = ?", (tag,))[0][0]
        setting = settings(path).get(tag + " - setting")
    except Failed as e:
        return str(e)
    if own != COPY_ROWS or setting != "of the copy":
        return f"{own} of the copy's {COPY_ROWS} songs, its setting {setting!r}"
    return None


def names(folder):
    """The files of the folder that hold data (SQLite's side files, the program's log as it is
    written anew and the start's backup under way apart)."""
    return {n for n in os.listdir(folder)
            if not n.endswith(SIDES) and not n.startswith(("mirtal.log", "mirtal.dbtmp.new"))}


def put_backs(data):
    return [line for line in log_text(data).splitlines() if any(w in line for w in PUT_BACK)]


# ---- a copy in the making ----------------------------------------------------------------------

# Another program that empties mirtal.db as cp does (O_TRUNC), says so, waits, and then sends
# the copy's bytes in pieces, a moment apart, before it closes the file.
SLOW_WRITER = r"""
import os, sys, time
data = open(sys.argv[2], "rb").read()
pause, pieces = float(sys.argv[3]), int(sys.argv[4])
fd = os.open(sys.argv[1], os.O_WRONLY | os.O_TRUNC)
print("emptied", flush=True)
time.sleep(pause)
step = -(-len(data) // pieces)
for at in range(0, len(data), step):
    view = memoryview(data)[at:at + step]
    while view:
        view = view[os.write(fd, view):]
    time.sleep(0.02)
os.close(fd)
print("written", flush=True)
"""

COPY_MB = 20
WRITER_PAUSE = 0.15             # from the emptying to the first byte
WRITER_PIECES = 10
KEY_AFTER_EMPTYING = 0.06


class Watch:
    """What the data folder holds from now on, looked at every few milliseconds on a thread of
    its own until the writer ends (the names in the folder, mirtal.db's inode), and the boxes the
    scenario sees meanwhile."""

    def __init__(self, r):
        self.r = r
        self.inode = os.stat(r.db).st_ino
        self.before = names(r.s.data)
        self.gone, self.came, self.inodes, self.boxes = set(), set(), set(), []
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self._files, daemon=True)
        self.thread.start()

    def _files(self):
        while True:
            now = names(self.r.s.data)
            self.gone |= self.before - now
            self.came |= now - self.before
            try:
                self.inodes.add(os.stat(self.r.db).st_ino)
            except FileNotFoundError:
                self.inodes.add(None)
            if self.stop.is_set():
                return
            time.sleep(0.002)

    def boxes_seen(self):
        if boxes(self.r.s) and not self.boxes:
            self.boxes.append(self.r.s.shot("box-while-written"))

    def during(self, proc, limit=60):
        """Looks at the screen until the process ends; its exit code."""
        end = time.monotonic() + limit
        while proc.poll() is None and time.monotonic() < end:
            self.boxes_seen()
            time.sleep(0.01)
        self.stop.set()
        self.thread.join(10)
        if proc.poll() is None:
            proc.kill()
            raise Failed("the writer did not end")
        return proc.returncode

    def bad(self, what):
        out = []
        if self.gone:
            out.append(f"{what}: {sorted(self.gone)} left the data folder")
        if self.came:
            out.append(f"{what}: {sorted(self.came)} came into the data folder")
        if self.inodes - {self.inode}:
            out.append(f"{what}: another file (or none) stood under mirtal.db")
        if self.boxes:
            out.append(f"{what}: a box stood while the writer was at it (screenshot {self.boxes[0]})")
        return out


def keys_stored(r, what):
    """F4 then F3 once the copy is taken: each stored in mirtal.db (the program's level is not
    known after keys it may have waited on or passed over), the title as stored."""
    stored = []
    for key in ("F4", "F3"):
        before = level_in(r.db)
        r.answer_boxes(f"{what}, before {key}")
        focus_main(r.s, r.main)
        r.s.screen.key(key)
        try:
            stored.append(wait_for(f"{key} stored", lambda: level_in(r.db) != before and level_in(r.db), 10))
        except Failed:
            stored.append(before)
    if stored[1] is None or stored[0] is None or int(stored[1]) != int(stored[0]) - 1:
        r.bad.append(f"{what}: F4 and F3 stored the levels {stored} in mirtal.db, not one and one less")


def box_of_copy(r, what, noted):
    """The box that tells of the copy, by itself or with the next key (not stored: the program
    may read the copy afresh first); its words in mirtal.log."""
    try:
        wait_for("a box", lambda: boxes(r.s), 5)
    except Failed:
        focus_main(r.s, r.main)
        r.s.screen.key("F4")
    try:
        box = wait_for("a box titled \"Mirtal\"", lambda: (boxes(r.s) or [None])[-1], 20)
    except Failed:
        r.bad.append(f"{what}: no box told of the copy")
        return
    settled(lambda: r.s.screen.grab(*box[2:6]), "the box painted")
    r.s.shot("box")
    new = told_of_others(r.s.data)[noted:]
    if not any(CHANGED in line for line in new):
        r.bad.append(f"{what}: mirtal.log does not say the file {CHANGED!r}: {new}")
    answer(r.s)


def copy_in_the_making(s, start_writer, keys):
    """The copy (20 MB, rows of its own) written over mirtal.db by another program, keys pressed
    while it writes: nothing judged while the writer is at it (no box, no file set aside, put back
    or removed, the same file under mirtal.db; a note that Mirtal waits may stand), then a box that
    the file was changed by another program; the copy whole under mirtal.db with its rows; F4 and
    F3 stored in it; nothing put back from a backup; after File > Exit mirtal.db whole with the
    copy's rows."""
    r = Run(s)
    r.key()
    r.log_emptied()
    copy = os.path.join(s.work, "copy.db")
    copy_of(r.db, copy, "copy", COPY_MB)
    held = backups(s.data)
    noted = len(told_of_others(s.data))
    watch = Watch(r)
    focus_main(s, r.main)
    began = time.monotonic()
    writer = start_writer(copy, r.db)
    keys(s)
    sent = time.monotonic()
    code = watch.during(writer)
    print(f"the writer took {time.monotonic() - began:.3f} s; the keys were sent {sent - began:.3f} s after it began")
    if code != 0:
        raise Failed(f"the writer ended with code {code}")
    r.bad.extend(watch.bad("while the copy was written"))
    box_of_copy(r, "after the copy", noted)
    whole = copy_whole(r.db, "copy")
    if whole:
        r.bad.append(f"mirtal.db after the copy: {whole}")
    keys_stored(r, "after the copy")
    r.exit()
    notes = told_of_others(s.data)[noted:]
    if len(notes) != 1:
        r.bad.append(f"{len(notes)} notes of another program in mirtal.log, not one: {notes}")
    if backups(s.data) != held:
        r.bad.append("a backup changed")
    if put_backs(s.data):
        r.bad.append(f"mirtal.log tells of a put-back: {put_backs(s.data)}")
    whole = copy_whole(r.db, "copy")
    if whole:
        r.bad.append(f"mirtal.db after File > Exit: {whole}")
    left = sorted(n for n in os.listdir(s.data) if ".damaged" in n or ".saved" in n)
    if left:
        r.bad.append(f"set aside in the data folder: {left}")
    r.judge()


def cp_over(copy, db):
    return subprocess.Popen(["cp", copy, db])


def one_key(key):
    def press(s):
        time.sleep(0.005)
        s.screen.key(key)
    return press


def held_keys(s):
    """F3, then F4, held (the press repeated as a held key repeats it) from 5 ms on."""
    time.sleep(0.005)
    from Xlib import X
    from Xlib.ext import xtest
    for name in ("F3", "F4"):
        code = s.screen.keycode(name)
        for _ in range(4):
            xtest.fake_input(s.screen.d, X.KeyPress, code)
            s.screen.d.sync()
            time.sleep(0.004)
        xtest.fake_input(s.screen.d, X.KeyRelease, code)
        s.screen.d.sync()


@scenario
def copy_made_under_key(s):
    """cp of a 20 MB copy over mirtal.db, F3 5 ms after cp began."""
    copy_in_the_making(s, cp_over, one_key("F3"))


@scenario
def copy_made_under_held_keys(s):
    """cp of a 20 MB copy over mirtal.db, F3 and F4 held (their repeats) from 5 ms on."""
    copy_in_the_making(s, cp_over, held_keys)


def slow_writer(copy, db):
    proc = subprocess.Popen([sys.executable, "-c", SLOW_WRITER, db, copy, str(WRITER_PAUSE), str(WRITER_PIECES)],
                            stdout=subprocess.PIPE)
    if proc.stdout.readline().strip() != b"emptied":
        raise Failed("the writer could not empty mirtal.db")
    proc.emptied = time.monotonic()
    return proc


@scenario
def copy_made_after_emptying(s):
    """A writer that empties mirtal.db (O_TRUNC, as cp does) and sends the copy's bytes 150 ms
    later in ten pieces; F4 60 ms after the emptying, while the file is empty."""
    def key(s):
        time.sleep(KEY_AFTER_EMPTYING)
        s.screen.key("F4")
    copy_in_the_making(s, slow_writer, key)


# ---- a key while the start's backup reads mirtal.db --------------------------------------------

# mirtal.db large enough that the start's backup reads it for seconds (its check, then its copy).
LARGE_MB = 400
# A key's log goes into mirtal.db as soon as the start's backup has given way to it (the program
# looks at a log a reader held again a tenth of a second later, then every second), never only once
# the backup has read the file to its end. Seconds after the key only a program that never empties
# the log reaches: the backup, had it read on, would have ended long before.
LOG_EMPTIED_LIMIT = 60


def wal_size(db):
    try:
        return os.path.getsize(db + "-wal")
    except FileNotFoundError:
        return 0


def backup_reads(data, held):
    """Whether the start's backup may still read mirtal.db: no backup written yet, and its copy not
    yet whole and checked."""
    return backups(data) == held and not copy_checked(data)


def grow_fast(path, megabytes):
    """mirtal.db made about that large in seconds (filler)."""
    con = sqlite3.connect(path, timeout=10)
    try:
        filler(con, megabytes)
        con.execute("pragma wal_checkpoint(truncate)")
    finally:
        con.close()


def large_folder(s):
    """A data folder after a first start, its mirtal.db grown large, and a small copy of it (rows
    of its own) made before it grew."""
    first_run(s)
    set_db_value(s.data, "general - level", "3")
    db = os.path.join(s.data, "mirtal.db")
    copy = os.path.join(s.work, "copy.db")
    copy_of(db, copy, "copy")
    began = time.monotonic()
    grow_fast(db, LARGE_MB)
    print(f"mirtal.db grown to {os.path.getsize(db) >> 20} MB in {time.monotonic() - began:.0f} s")
    return db, copy


def log_emptied(s, db, held, stored):
    """Waits until the key's log has gone into mirtal.db (mirtal.db-wal 0 bytes) and answers how
    long after the key's level was stored it was seen so. Fails where the start's backup had made
    its copy of the whole file first (a log the backup held until its end: it did not give way to
    the key), or where the log still held frames LOG_EMPTIED_LIMIT s after."""
    if not backup_reads(s.data, held):
        raise Skipped("the start's backup had copied mirtal.db whole by the time the key's level was stored "
                      "(make it larger)")
    over = None
    while True:
        now = time.monotonic()
        # The backup first: a log seen empty only at a look that found the copy whole went after it.
        if over is None and not backup_reads(s.data, held):
            over = now
        if wal_size(db) == 0:
            break
        if now > stored + LOG_EMPTIED_LIMIT:
            raise Failed(f"mirtal.db-wal still held {wal_size(db)} bytes {LOG_EMPTIED_LIMIT} s after the key's "
                         f"level was stored")
        time.sleep(0.01)
    if over is not None:
        raise Failed(f"mirtal.db-wal was emptied only once the start's backup had copied the whole file "
                     f"({over - stored:.1f} s after the key's level was stored, the log seen empty "
                     f"{now - stored:.1f} s after it): the backup did not give way to the key")
    return now - stored


def key_at_first_paint(s):
    """The program started on the large folder, F4 at its first paint: the level it stored and the
    backups as they stood before (the backup is judged against them)."""
    held = backups(s.data)
    db = os.path.join(s.data, "mirtal.db")
    before = level_in(db)
    m = s.start()
    main = ready(s, m, 90)
    focus_main(s, main)
    if not backup_reads(s.data, held):
        raise Skipped("the start's backup had read mirtal.db before the first key (make it larger)")
    s.screen.key("F4")
    want = str(int(before or 1) + 1)
    wait_for(f"level {want} stored", lambda: level_in(db) == want, 20)
    return m, main, held, want


@scenario
def key_during_start_backup(s):
    """mirtal.db of about 400 MB; F4 at the first paint, while the start's backup reads the file:
    the level is stored, and its log is emptied into mirtal.db (mirtal.db-wal 0 bytes) while the
    backup would still read the file, before its copy of it is whole: the backup gives way to the
    key. Judged against the backup's own progress, not a time a busy machine stretches."""
    db, _ = large_folder(s)
    m, main, held, level = key_at_first_paint(s)
    stored = time.monotonic()
    emptied = log_emptied(s, db, held, stored)
    print(f"level {level} stored; its log emptied {emptied:.1f} s after it, the backup's copy not whole")


# Another process that reads mirtal.db through SQLite as soon as it is started: the integrity
# check and the copy's rows.
READ_AT_ONCE = r"""
import sqlite3, sys
con = sqlite3.connect(sys.argv[1], timeout=10)
try:
    print(con.execute("pragma integrity_check").fetchone()[0].replace("\n", "; "))
    print(con.execute("select count(*) from music where comment = 'copy'").fetchone()[0])
    print(con.execute("select count(*) from ini where name = 'copy - setting'").fetchone()[0])
    print(con.execute("select value from ini where name = 'general - level'").fetchone()[0])
except sqlite3.Error as e:
    print(f"{e}\n-1\n-1\n-1")
"""


def read_by_another(db):
    """What another process reads at once: the integrity check, the copy's songs, its setting and
    the level."""
    out = subprocess.run([sys.executable, "-c", READ_AT_ONCE, db], capture_output=True, text=True, timeout=60)
    return tuple((out.stdout.splitlines() + [""] * 4)[:4])


@scenario
def copy_during_start_backup(s):
    """mirtal.db of about 400 MB; F4 at the first paint while the start's backup reads the file;
    once its log is emptied (at once or after the backup) a small copy (rows of its own) put over mirtal.db with cp: another
    process (Python's sqlite3) finds the copy whole at once, integrity_check "ok" and the copy's
    songs there, and so does the sqlite3 shell; the program killed then (SIGKILL) leaves no log
    of the file as it was beside the copy: the next start shows its main window without a box,
    and mirtal.db is the copy, whole."""
    db, copy = large_folder(s)
    m, main, held, level = key_at_first_paint(s)
    stored = time.monotonic()
    wait_for("mirtal.db-wal emptied", lambda: wal_size(db) == 0, LOG_EMPTIED_LIMIT)
    # The backup gives way to the key (it is made again later): whether it still reads or not, a
    # copy that comes now meets no log of the file as it was.
    reading = backup_reads(s.data, held)
    log = wal_size(db)
    own = level_in(copy)
    subprocess.run(["cp", copy, db], check=True)
    print(f"the copy put over mirtal.db {time.monotonic() - stored:.1f} s after the key was stored, "
          f"{log} bytes in the log, the backup {'still reading' if reading else 'no longer reading'}")
    bad = []
    check, songs, setting, read = read_by_another(db)
    if (check, songs, setting, read) != ("ok", str(COPY_ROWS), "1", own):
        bad.append(f"another program read the copy at once ({log} bytes in the log as it came): "
                   f"integrity_check {check!r}, {songs} of its {COPY_ROWS} songs, its setting {setting} times, "
                   f"level {read} (the copy's {own}, the key's {level})")
    if os.path.exists("/usr/bin/sqlite3"):
        shell = subprocess.run(["sqlite3", db, "pragma integrity_check; select value from ini where name in "
                                "('copy - setting', 'general - level') order by name;"], capture_output=True,
                               text=True, timeout=60)
        said = (shell.stdout + shell.stderr).strip().replace("\n", "; ")
        if said != f"ok; of the copy; {own}":
            bad.append(f"the sqlite3 shell read the copy at once: {said[:300]!r}")
    os.killpg(m.proc.pid, signal.SIGKILL)
    m.proc.wait(10)
    left = wal_size(db)
    try:
        again, shown = start_answering(s)
    except Failed as e:
        bad.append(str(e))
        shown = []
    if shown:
        bad.append(f"the next start showed {len(shown)} boxes (screenshots {shown}); the log left by the kill "
                   f"held {left} bytes")
    whole = copy_whole(db, "copy") or (level_in(db) != own and f"level {level_in(db)} (the copy's {own})")
    if whole:
        bad.append(f"mirtal.db after the next start: {whole} (the log left by the kill held {left} bytes)")
    if bad:
        raise Failed("; ".join(bad))


# ---- what a put-back leaves --------------------------------------------------------------------

def strays(data):
    """Files SQLite keeps beside a database (log, index, journal) whose database is not there."""
    out = []
    for n in sorted(os.listdir(data)):
        for side in SIDES:
            if n.endswith(side) and not os.path.exists(os.path.join(data, n[: -len(side)])):
                out.append(n)
    return out


def unnamed(data):
    """Strays that neither mirtal.log nor a box the scenario saw names."""
    said = log_text(data)
    return [n for n in strays(data) if n not in said]


def start_answering(s, limit=90):
    """A start whose boxes are kept as screenshots and answered (Return) until the main window
    shows: the program and the screenshots."""
    m = s.start()
    shown = []

    def started():
        box = box_with_keyboard(s)
        if box:
            settled(lambda: s.screen.grab(*box[2:6]), "the box painted")
            shown.append(s.shot(f"start-box-{len(shown)}"))
            s.screen.answer(box)
            return None
        return m.first_paint_reported() and s.screen.find(lambda t: t.startswith("Mirtal - "))
    wait_for("the main window", started, limit)
    return m, shown


@scenario
def saved_put_back_leaves_nothing(s):
    """mirtal.db moved out of the data folder while another program holds a read on it, F4 (its box),
    File > Exit while the reader still holds (mirtal.db.saved written); the reader killed, so that
    the log beside the name keeps frames of the file that left. The next start puts mirtal.db.saved
    in place with a box whose words are in mirtal.log, and leaves no log, index or journal whose
    database is not there (mirtal.db.saved-wal, -shm, a log kept aside) unless mirtal.log names it;
    mirtal.db is whole and holds the level of the F4."""
    r = Run(s)
    r.key()
    r.log_emptied()
    aside = os.path.join(s.work, "mirtal.moved")
    with Other(r.db) as reader:
        reader.do("read")
        r.key()
        os.rename(r.db, aside)
        # The program looks every second by itself: its box comes with no key.
        r.box(f"{r.db} was moved to {aside}")
        r.key(stored=False)
        level = r.level
        r.exit()
        saved = os.path.exists(r.db + ".saved")
        os.kill(reader.proc.pid, signal.SIGKILL)
        reader.proc.wait(10)
    print(f"after File > Exit and the reader's kill: {sorted(os.listdir(s.data))}")
    if not saved:
        r.bad.append("File > Exit wrote no mirtal.db.saved while the reader held the file that left")
    m, shown = start_answering(s)
    print(f"the next start showed {len(shown)} boxes; the folder: {sorted(os.listdir(s.data))}")
    told = [line for line in log_text(s.data).splitlines() if "mirtal.db.saved" in line and "put" in line]
    if saved and not shown:
        r.bad.append("no box told that mirtal.db.saved was put in place")
    if saved and not any("in its place" in line for line in told):
        r.bad.append(f"mirtal.log does not tell that mirtal.db.saved was put in place: {told}")
    if unnamed(s.data):
        r.bad.append(f"left in the data folder, named nowhere: {unnamed(s.data)}")
    if integrity(r.db) != "ok" or level_in(r.db) != str(level):
        r.bad.append(f"mirtal.db: integrity {integrity(r.db)!r}, level {level_in(r.db)!r} (want {level})")
    r.judge()


# ---- utility.db moved while another program reads it --------------------------------------------

STAMP = "system - modified"     # utility.db's row that a rebuild of the short cue sheets writes


def stamp_in(path, log=True):
    """utility.db's stamp as the file holds it: with log, through SQLite with the log beside it;
    without, the file alone (read as it stands, so that no log or index is made beside it)."""
    uri = f"file:{path}?mode=ro" if log else f"file:{path}?immutable=1"
    try:
        con = sqlite3.connect(uri, uri=True, timeout=10)
        try:
            row = con.execute("select value from ini where name = ?", (STAMP,)).fetchone()
            return row[0] if row else None
        finally:
            con.close()
    except sqlite3.Error as e:
        return f"{os.path.basename(path)}: {e}"


def exit_unanswered(r, within=10):
    """File > Exit; where the program still runs `within` seconds on (a box stands that nobody
    answers), it is noted and killed, as the end of a session ends it."""
    s = r.s
    for attempt in range(3):
        # A box that tells while the program runs what became of the file is answered as a
        # caller answers it (the program may look at the file before the menu comes).
        told = box_with_keyboard(s)
        if told:
            s.shot(f"box-before-exit-{attempt}")
            s.screen.answer(told)
        focus_main(s, r.main)
        before = {w[0].id for w in s.screen.windows()}
        s.screen.key("f", "Alt_L")
        try:
            wait_for("the File menu", lambda: [w for w in s.screen.windows() if w[0].id not in before], 5)
            break
        except Failed:
            if attempt == 2:
                raise
    s.screen.key("e")
    code = r.m.wait_exit(within)
    if code is None:
        shown = box_with_keyboard(s)
        r.bad.append(f"File > Exit: the program still ran {within} s on"
                     + (f", a box standing (screenshot {s.shot('exit-box')})" if shown else "") + "; killed")
        r.m.kill()
    elif code != 0:
        r.bad.append(f"File > Exit gave exit code {code}")


def moved_while_read(s, aside):
    """Another program holds a read on utility.db (Python's sqlite3: BEGIN and a SELECT) while Tools >
    Record Database rebuilds the short cue sheets (its stamp waits in the log); utility.db moved
    (mv) to `aside`; the box that tells it, unasked, answered; File > Exit before the reader lets go.
    The program ends within 10 s by itself,
    with utility.db.saved holding the stamp; the reader lets go; the next start puts
    utility.db.saved in place with a box, and utility.db holds the stamp."""
    from scenarios_messages import maintenance_word, open_record_database, told
    r = Run(s)
    util = os.path.join(s.data, "utility.db")
    with Other(util) as reader:
        reader.do("read")
        window = open_record_database(s, r.main)
        maintenance_word(s, window, "hollyvanecropsteamy")
        told(s, "rebuilt")
        written = wait_for("the stamp of the rebuild", lambda: stamp_in(util), 10)
        if wal_size(util) == 0:
            raise Failed("the rebuild's stamp did not wait in utility.db-wal beside the reader")
        subprocess.run(["mv", util, aside], check=True)
        # The program looks at its files each second while it waits: the move is told without a
        # key, and the caller answers the box before the menu (else the box may come between).
        told(s, "moved-box", timeout=15)
        exit_unanswered(r)
        saved = stamp_in(util + ".saved", log=False) if os.path.exists(util + ".saved") else None
        reader.do("let go")
    print(f"the stamp {written!r}; after the end utility.db.saved holds {saved!r}, the moved file "
          f"{stamp_in(aside, log=False)!r}; the folder: {sorted(os.listdir(s.data))}")
    if saved != written:
        r.bad.append(f"utility.db.saved holds the stamp {saved!r}, not {written!r}" if saved
                     else "no utility.db.saved after the end")
    m, shown = start_answering(s)
    now = stamp_in(util)
    if now != written:
        r.bad.append(f"after the next start ({len(shown)} boxes) utility.db holds the stamp {now!r}, not {written!r}; "
                     f"the moved file holds {stamp_in(aside, log=False)!r}")
    elif not shown:
        r.bad.append("the next start put utility.db.saved in place without a box")
    r.judge()


@scenario
def utility_moved_while_read(s):
    """utility.db moved within the data folder."""
    moved_while_read(s, os.path.join(s.data, "utility.moved"))


@scenario
def utility_moved_off_disk_while_read(s):
    """utility.db moved to another disk (/dev/shm: mv copies it there and deletes it)."""
    aside = os.path.join("/dev/shm", os.path.basename(s.work) + "-utility.moved")
    try:
        moved_while_read(s, aside)
    finally:
        if os.path.exists(aside):
            os.remove(aside)
