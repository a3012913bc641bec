# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""What the program says when a file lets it down: a full disk under the data folder,
songs that cannot be read."""

import os
import shutil
import sqlite3
import stat
import subprocess
import tempfile
import time

from harness import Failed, Skipped, wait_for
from scenarios import (LIST_1_ROW, PLAY, TITLE, differs, first_run, load_folder, make_song, make_songs, ready,
                       settled, sound_onset)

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


def answer(s, shown):
    s.screen.answer(shown)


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
    used = sum(os.path.getsize(os.path.join(d, n)) for d, _, names in os.walk(keep) for n in names)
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
        if m:
            m.kill()
        filler = os.path.join(s.data, ".filler")
        if os.path.exists(filler):
            os.remove(filler)
        whole = integrity(os.path.join(s.data, "mirtal.db"))
        subprocess.run(["umount", "-l", s.data], stderr=subprocess.DEVNULL)
    if whole != "ok":
        raise Failed(f"mirtal.db is not whole after the full disk: {whole}")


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
    wrapper = os.path.join(s.work, "mirtal-as-user")
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\nexec setpriv --inh-caps=-dac_override,-dac_read_search "
                f"--bounding-set=-dac_override,-dac_read_search '{s.binary}' \"$@\"\n")
    os.chmod(wrapper, stat.S_IRWXU)
    s.binary = wrapper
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
