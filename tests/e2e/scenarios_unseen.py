# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""mirtal.db changed by another hand where the system's reports do not tell the program, or tell
it at the worst moment: a copy that lands while the program empties its log into the file, a copy
written through a shared mapping or through the folder under a FUSE disk, a copy put over it in a
run without inotify, the file moved, deleted or renamed over while another program holds a read
or has rows waiting in the log. The caller changes the level (F3/F4) and ends with File > Exit;
judged by the files on disk, the rows, the boxes and mirtal.log."""

import os
import shutil
import sqlite3
import subprocess
import sys
import time

from harness import Failed, Skipped, wait_for
from scenarios_outside import (COPY_ROWS, MARKS, Other, Run, boxes, copy_kept, copy_with_rows, integrity, level_in,
                               level_stored, marks, marks_at, put_in_place, query, settings, shell, tables,
                               told_of_others, write_beside)

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


def rows_like(path, pattern):
    """Rows of ini whose name is like the pattern; what SQLite says where it cannot read them."""
    try:
        con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
        try:
            return con.execute("select count(*) from ini where name like ?", (pattern,)).fetchone()[0]
        finally:
            con.close()
    except sqlite3.Error as e:
        return f"{os.path.basename(path)}: {e}"


def first_lines(text, lines=3):
    """The first lines of what integrity_check says (a damaged file gives hundreds)."""
    head = text.splitlines()
    return "; ".join(head[:lines]) + (f" (and {len(head) - lines} lines more)" if len(head) > lines else "")


def earlier_rows_kept(path):
    """The caller's rows of before this run (Run writes them at the first start)."""
    return sum(v == "kept" for n, v in settings(path).items() if n.startswith("earlier "))


def nothing_left_over(r):
    """No empty mirtal.db, nothing half made beside it."""
    if not os.path.exists(r.db):
        r.bad.append("no mirtal.db")
    elif os.path.getsize(r.db) == 0:
        r.bad.append("mirtal.db has 0 bytes")
    left = sorted(n for n in os.listdir(r.s.data) if n.endswith((".saved", ".part")) or ".saved." in n)
    if left:
        r.bad.append(f"left in the data folder: {left}")


def notes(r):
    return len(told_of_others(r.s.data))


def box_telling(r, noted, when, *words):
    """The box that tells what became of the file (Run.box), its note in mirtal.log one more than
    the `noted` of before: a note of an earlier round has the same words."""
    r.box(*words)
    if notes(r) <= noted:
        r.bad.append(f"{when}: no new note in mirtal.log; the box, if any, did not tell {words}")


def no_box(r, when):
    """Run.no_box, a log that is never emptied noted with the rest."""
    try:
        r.no_box(when)
    except Failed as e:
        r.bad.append(f"{when}: {e}")


def box_after_copy(r, noted, when, words):
    """The box that tells of the copy: it comes by itself, or with the next key (not stored
    where the program reads the copy afresh: the key's level reaches it with the key after)."""
    try:
        wait_for("a box", lambda: boxes(r.s), 3)
    except Failed:
        r.key("F4", stored=False)
    box_telling(r, noted, when, words)


def copy_judged(r, tag, round_words):
    """mirtal.db as the copy made it, read while the program runs: whole, with the copy's rows
    and none of the rows another program wrote into the file the copy replaced."""
    check = integrity(r.db)
    if check != "ok":
        r.bad.append(f"{round_words}: integrity_check of mirtal.db: {first_lines(check)}")
        return False
    before = len(r.bad)
    copy_kept(r, r.db, tag)
    beside = rows_like(r.db, tag + " beside %")
    if beside != 0:
        r.bad.append(f"{round_words}: {beside} rows of the file as it was (written beside) in the copy")
    if marks_at(settings(r.db), tag + " before") != MARKS:
        r.bad.append(f"{round_words}: {marks_at(settings(r.db), tag + ' after')} values of the file as it was "
                     f"in the copy, {marks_at(settings(r.db), tag + ' before')} of its own {MARKS}")
    return len(r.bad) == before


def watched(pid):
    """The inodes the process watches with inotify (each watch is a line of its instance's
    fdinfo: "inotify wd:1 ino:<hex> sdev:<hex> ..."); None where it has no instance."""
    inodes = None
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            if os.readlink(f"/proc/{pid}/fd/{fd}") != "anon_inode:inotify":
                continue
            with open(f"/proc/{pid}/fdinfo/{fd}") as f:
                lines = f.read().splitlines()
        except OSError:
            continue
        inodes = inodes or set()
        inodes |= {int(w.split(":")[1], 16) for line in lines if line.startswith("inotify ")
                   for w in line.split() if w.startswith("ino:")}
    return inodes


def instances_in_use():
    """The inotify instances of every process this one can see."""
    count = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            count += sum(os.readlink(f"/proc/{pid}/fd/{fd}") == "anon_inode:inotify"
                         for fd in os.listdir(f"/proc/{pid}/fd"))
        except OSError:
            pass
    return count


# ---- a copy that lands as the program empties its log -----------------------------------------

# Another process that waits for the kernel's first report of a write into mirtal.db (the
# program's, as it empties its log into the file) and then writes another caller's file over it
# in place, as cp does.
COPY_AT_FIRST_WRITE = r"""
import ctypes, os, sys
libc = ctypes.CDLL(None, use_errno=True)
IN_MODIFY = 0x2
watch = libc.inotify_init1(os.O_CLOEXEC)
if watch < 0 or libc.inotify_add_watch(watch, sys.argv[1].encode(), IN_MODIFY) < 0:
    sys.exit(1)
data = open(sys.argv[2], "rb").read()
print("watching", flush=True)
os.read(watch, 4096)
fd = os.open(sys.argv[1], os.O_WRONLY | os.O_TRUNC)
view = memoryview(data)
while view:
    view = view[os.write(fd, view):]
os.close(fd)
print("copied", flush=True)
"""

ROUNDS = 3
# Rows another program writes through SQLite: some 600 pages in the log (below the 1000 at which
# its own SQLite would empty the log), which the program writes into the file after the key.
BESIDE_ROWS = 1800


def rows_beside(path, tag, rows):
    """Another program's rows, written through SQLite: they wait in the log."""
    con = sqlite3.connect(path, timeout=10)
    try:
        with con:
            con.executemany("insert into ini (name, value) values (?, ?)",
                            [(f"{tag} beside {i}", "b" * 1200) for i in range(rows)])
    finally:
        con.close()


class CopyAtFirstWrite:
    def __init__(self, path, source):
        self.proc = subprocess.Popen([sys.executable, "-c", COPY_AT_FIRST_WRITE, path, source],
                                     stdout=subprocess.PIPE)
        if self.proc.stdout.readline().strip() != b"watching":
            raise Failed("the copying process could not watch mirtal.db")

    def done(self, seconds):
        try:
            out = self.proc.communicate(timeout=seconds)[0]
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            return False
        return self.proc.returncode == 0 and out.strip() == b"copied"


@scenario
def copy_lands_as_log_is_emptied(s):
    """Another caller's mirtal.db (rows of its own, larger) written over mirtal.db in place the
    moment the program begins to empty its log into the file after a level key (the log holding
    600 rows another program wrote through SQLite), three rounds: each time one box "was changed
    by another program", mirtal.db whole with the copy's rows and none of the log's, the next key
    stored in it; after File > Exit the file whole with the last copy and the level."""
    r = Run(s)
    r.key()
    for round in range(ROUNDS):
        tag = f"round {round}"
        write_beside(r.db, marks(tag + " before"))
        copy = os.path.join(s.work, f"copy-{round}.db")
        copy_with_rows(r, copy, tag)
        write_beside(r.db, marks(tag + " after"))
        rows_beside(r.db, tag, BESIDE_ROWS)
        noted = notes(r)
        if os.stat(r.db).st_ino not in (watched(r.m.proc.pid) or ()):
            # The system's inotify instances all taken (by every program of the user, the suite's
            # others among them): the run copy_without_file_watch makes.
            r.judge()
            raise Skipped(f"{tag}: the program has no inotify watch of mirtal.db (the user's inotify "
                          f"instances taken: {instances_in_use()} in use)")
        copier = CopyAtFirstWrite(r.db, copy)
        r.key(stored=False)
        if not copier.done(30):
            r.bad.append(f"{tag}: the program wrote nothing into mirtal.db after F4, or the copy failed")
            break
        box_after_copy(r, noted, tag, f"{r.db} was changed by another program while Mirtal ran")
        r.key("F3")
        if not copy_judged(r, tag, tag):
            break
        level_stored(r, settings(r.db))
    r.exit()
    with r.judging(told=ROUNDS):
        nothing_left_over(r)
        copy_kept(r, r.db, f"round {ROUNDS - 1}")
        level_stored(r, settings(r.db))


# ---- a copy the kernel does not report --------------------------------------------------------

# Another process that writes the bytes into the file through a shared mapping (the file's size
# as it is): the kernel reports no write, only the file's times change.
WRITE_THROUGH_MAPPING = r"""
import mmap, os, sys
data = open(sys.argv[2], "rb").read()
fd = os.open(sys.argv[1], os.O_RDWR)
if os.fstat(fd).st_size != len(data):
    sys.exit(2)
view = mmap.mmap(fd, len(data), mmap.MAP_SHARED, mmap.PROT_READ | mmap.PROT_WRITE)
view[:] = data
view.flush()
view.close()
os.close(fd)
"""


def through_mapping(r, source, _under):
    subprocess.run([sys.executable, "-c", WRITE_THROUGH_MAPPING, r.db, source], check=True)


def through_folder_underneath(r, source, under):
    """cp through the folder under the FUSE disk, as another machine writes a network disk."""
    put_in_place(source, os.path.join(under, "mirtal.db"))


# What waits in the log as the copy comes: the program's own level, which a reader held there, or
# settings another program wrote through SQLite (40 at "later!").
WAITING = (("the program's level, a reader held it", False), ("another program's settings", True))


def copy_unreported(s, write, under=None, grows=False):
    """Another caller's file (its 40 settings at "copy <round>", a row of its own; of the same
    size, or with songs of its own where it grows) written over mirtal.db in a way the kernel does
    not report to the program, while the log holds frames the file lacks, in two rounds (WAITING):
    each time the next F4 brings one box "was changed by another program", F3 is stored, mirtal.db
    whole with the copy's settings and row; after File > Exit the same, and the level."""
    r = Run(s)
    r.key()
    for round, (waiting, beside) in enumerate(WAITING):
        tag = f"copy {round}"
        write_beside(r.db, marks("before") + [("copy - row", "placeholder")])
        r.key()
        r.log_emptied()
        copy = os.path.join(s.work, f"copy-{round}.db")
        src, dst = sqlite3.connect(r.db, timeout=10), sqlite3.connect(copy)
        src.backup(dst)
        src.close()
        with dst:
            # Values as long as those they replace: the same pages.
            dst.execute("update ini set value = ? where name like 'mark %'", (tag,))
            dst.execute("update ini set value = ? where name = 'copy - row'", (f"copy row #{round}",))
            if grows:
                dst.executemany("insert into music (path, comment) values (?, ?)",
                                [(f"/{tag}/song{i}.mp3", tag) for i in range(COPY_ROWS)])
        dst.close()
        if beside:
            write_beside(r.db, marks("later!"))
        else:
            with Other(r.db) as reader:
                reader.do("read")
                r.key()
                reader.do("let go")
        if not grows and os.path.getsize(r.db) != os.path.getsize(copy):
            raise Failed(f"the copy has {os.path.getsize(copy)} bytes, mirtal.db {os.path.getsize(r.db)}")
        noted = notes(r)
        write(r, copy, under)
        # While the log holds frames the program looks again by itself: the box may come before a key.
        box_after_copy(r, noted, f"{tag} ({waiting})", f"{r.db} was changed by another program while Mirtal ran")
        r.key("F3")
        if not unreported_copy_kept(r, tag, round, grows, f"{tag} ({waiting})"):
            break
    r.exit()
    with r.judging(told=len(WAITING)):
        nothing_left_over(r)
        level_stored(r, settings(r.db))
        unreported_copy_kept(r, f"copy {len(WAITING) - 1}", len(WAITING) - 1, grows, "after File > Exit")


def unreported_copy_kept(r, tag, round, grows, words):
    """mirtal.db whole with the round's copy: its settings, its row (and songs where it grew)."""
    check = integrity(r.db)
    if check != "ok":
        r.bad.append(f"{words}: integrity_check of mirtal.db: {first_lines(check)}")
        return False
    before = len(r.bad)
    now = settings(r.db)
    if marks_at(now, tag) != MARKS:
        r.bad.append(f"{words}: {marks_at(now, 'later!')} of {MARKS} settings at the values another program "
                     f"wrote before the copy, {marks_at(now, 'before')} at those of before, {marks_at(now, tag)} "
                     "the copy's")
    if now.get("copy - row") != f"copy row #{round}":
        r.bad.append(f"{words}: the copy's own row holds {now.get('copy - row')!r}")
    if grows:
        songs = query(r.db, "select count(*) from music where comment = ?", (tag,))[0][0]
        if songs != COPY_ROWS:
            r.bad.append(f"{words}: {songs} of the copy's {COPY_ROWS} songs")
    return len(r.bad) == before


@scenario
def copy_through_mapping(s):
    copy_unreported(s, through_mapping)


@scenario
def copy_on_fuse_disk(s):
    """The data folder on a bindfs mount of another folder (root with FUSE; skipped otherwise),
    the copy put through the folder underneath."""
    if os.geteuid() != 0 or not shutil.which("bindfs") or not os.path.exists("/dev/fuse"):
        raise Skipped("no bindfs, no FUSE, or not root")
    under = os.path.join(s.work, "under")
    os.makedirs(under)
    if subprocess.run(["bindfs", under, s.data], capture_output=True).returncode != 0:
        raise Skipped("bindfs could not mount here")
    try:
        copy_unreported(s, through_folder_underneath, under, grows=True)
    except BaseException:
        s.shot("before-unmount")
        raise
    finally:
        for m in s.programs:
            m.kill()
        if subprocess.run(["fusermount", "-u", s.data], capture_output=True).returncode != 0:
            subprocess.run(["fusermount", "-u", "-z", s.data], capture_output=True)


# ---- a run without inotify --------------------------------------------------------------------

NO_WATCH = "echo 0 > /proc/sys/user/max_inotify_instances"


def without_inotify(s):
    """The program started in a user namespace whose inotify instances are limited to 0 (every
    instance taken, as on a desktop with many watching programs)."""
    if not shutil.which("unshare") or subprocess.run(["unshare", "-U", "-r", "sh", "-c", NO_WATCH],
                                                     capture_output=True).returncode != 0:
        raise Skipped("no user namespace whose inotify instances can be limited here")
    wrapper = os.path.join(s.work, "mirtal-without-inotify")
    with open(wrapper, "w") as f:
        f.write(f"#!/bin/sh\nexec unshare -U -r sh -c '{NO_WATCH} && exec \"$0\"' '{s.binary}'\n")
    os.chmod(wrapper, 0o755)
    s.binary = wrapper




# Whether the reader that held the log while the keys stored lets go before the copy comes, or
# holds it across the copy and lets go after the box.
# What the log holds that the file lacks as the copy comes: the frames of two keys a reader held
# there, the reader ended before the copy or still holding its read; or rows another program wrote
# through SQLite since the program's last key.
WAITING_UNWATCHED = (("a reader held two keys' frames, ended before the copy", "ended"),
                     ("a reader held two keys' frames and holds them across the copy", "held"),
                     ("another program's rows", "beside"))


@scenario
def copy_without_file_watch(s):
    """Without inotify: a copy of mirtal.db with rows of its own put over it (cp) while the log
    holds frames the file lacks, in three rounds (WAITING_UNWATCHED). Each round one box "was
    changed by another program", no "could not be stored", mirtal.db whole with the copy's rows and
    none of the file as it was, the next key stored in it; File > Exit ends; the file whole with
    the last copy's rows and the level."""
    without_inotify(s)
    r = Run(s)
    if watched(r.m.proc.pid) is not None:
        raise Failed("the program has an inotify instance: the namespace's limit did not hold")
    r.key()
    for round, (words, how) in enumerate(WAITING_UNWATCHED):
        tag = f"round {round}"
        write_beside(r.db, marks(tag + " before"))
        copy = os.path.join(s.work, f"copy-{round}.db")
        copy_with_rows(r, copy, tag)
        reader = None if how == "beside" else Other(r.db)
        try:
            if reader:
                reader.do("read")
            else:
                r.key()
                r.log_emptied()
            write_beside(r.db, marks(tag + " after"))
            rows_beside(r.db, tag, 50)
            if reader:
                r.key()
                r.key("F3")
                if how == "ended":
                    reader.end()
            noted = notes(r)
            put_in_place(copy, r.db)
            box_after_copy(r, noted, f"{tag} ({words})", f"{r.db} was changed by another program while Mirtal ran")
        finally:
            if reader:
                reader.end()
        r.key()
        if not copy_judged(r, tag, f"{tag} ({words})"):
            break
        level_stored(r, settings(r.db))
    r.exit()
    with r.judging(told=len(WAITING_UNWATCHED)):
        nothing_left_over(r)
        copy_kept(r, r.db, f"round {len(WAITING_UNWATCHED) - 1}")
        level_stored(r, settings(r.db))


# ---- moved or deleted while another program holds a read --------------------------------------

def left_while_read(s, moved):
    """mirtal.db moved aside (mv) or deleted (rm) while another program holds a read on it
    (BEGIN; SELECT): a box says, with no key, that Mirtal writes it back once that
    program lets go, and F4 stores nothing under the name; the reader ends; the file is written
    back whole, F4 stores its level there, F3 too, no box.
    After File > Exit mirtal.db is whole with every table, the rows of before and the last level,
    no empty file, no mirtal.db.saved or .part; a moved file is whole and holds the level stored
    while it was away. The next start brings the main window without a box."""
    r = Run(s)
    r.key()
    write_beside(r.db, marks("before"))
    r.key()
    r.log_emptied()
    held = tables(r.db)
    aside = os.path.join(s.data, "aside.db")
    with Other(r.db) as reader:
        reader.do("read")
        if moved:
            os.rename(r.db, aside)
            went = f"{r.db} was moved to {aside}"
        else:
            os.remove(r.db)
            went = f"{r.db} was deleted"
        r.box(went, "once that program has let go of it")
        r.key(stored=False)
        away = r.level
        time.sleep(1)
        if os.path.exists(r.db):
            r.bad.append("a file was put under the name while the reader held the one that left")
    r.key()
    no_box(r, "after the F4 that wrote mirtal.db back")
    r.key("F3")
    r.exit()
    with r.judging(told=2):
        nothing_left_over(r)
        if tables(r.db) != held:
            r.bad.append(f"mirtal.db lacks tables {sorted(held - tables(r.db))}")
        now = settings(r.db)
        level_stored(r, now)
        if marks_at(now, "before") != MARKS or earlier_rows_kept(r.db) != MARKS:
            r.bad.append("mirtal.db lacks rows written before the file went")
        if moved:
            if integrity(aside) != "ok":
                r.bad.append(f"integrity_check of the moved file: {integrity(aside)}")
            elif level_in(aside) != str(away):
                r.bad.append(f"the moved file holds level {level_in(aside)!r}, not {away} stored while it was away")
    again = Run(s)
    no_box(again, "at the next start")
    again.exit()
    again.judge()


@scenario
def moved_aside_while_read(s):
    left_while_read(s, moved=True)


@scenario
def deleted_while_read(s):
    left_while_read(s, moved=False)


# ---- renamed over while the old file's log is in use ------------------------------------------

def renamed_over_beside(s, reading):
    """Another database (rows of its own) renamed over mirtal.db (mv) while another program holds
    a read on the old one, or while rows the sqlite3 shell wrote into the old one still wait in the
    log: a box "was replaced by another file" comes with no key; (the reader ends;) the next F4 stores its
    level in the new file, no box. After File > Exit the new file is whole with its own rows and
    the level, and none of the old file's rows."""
    if not reading and not shutil.which("sqlite3"):
        raise Skipped("no sqlite3 shell")
    r = Run(s)
    r.key()
    newer = os.path.join(s.work, "new.db")
    copy_with_rows(r, newer)
    write_beside(r.db, marks("old"))
    reader = Other(r.db) if reading else None
    try:
        if reader:
            reader.do("read")
        else:
            shell(r.db, "INSERT INTO ini (name, value) VALUES ('shell - row', 'of the old file');")
        os.rename(newer, r.db)
        r.box(f"{r.db} was replaced by another file while Mirtal ran")
        r.key(stored=not reading)
    finally:
        if reader:
            reader.end()
    r.key()
    no_box(r, "after the F4 that followed the replacement")
    r.exit()
    with r.judging(told=2 if reading else 1):
        nothing_left_over(r)
        copy_kept(r, r.db)
        now = settings(r.db)
        level_stored(r, now)
        if marks_at(now, "old"):
            r.bad.append(f"the new file got {marks_at(now, 'old')} of the old file's {MARKS} rows")
        if "shell - row" in now:
            r.bad.append("the new file got the row the shell wrote into the old one")


@scenario
def renamed_over_while_read(s):
    renamed_over_beside(s, reading=True)


@scenario
def renamed_over_with_rows_in_log(s):
    renamed_over_beside(s, reading=False)
