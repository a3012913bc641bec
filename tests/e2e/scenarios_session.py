# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""The program's session with the desktop: what it hands to the desktop and how
it ends when the desktop (or a terminal) ends it."""

import os
import signal
import stat
import time

from harness import Failed, db_value, wait_for
from scenarios import first_run, focus_main, open_view_item, ready

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


def desktop_opener(s):
    """A folder with stand-ins for the desktop's opener (xdg-open, which notes what it
    was given) and its query tool (xdg-mime, which names a program for everything)."""
    folder = os.path.join(s.work, "desktop-bin")
    os.makedirs(folder)
    opened = os.path.join(s.work, "opened.txt")
    for name, body in (("xdg-open", f'echo "$1" >> "{opened}"\n'), ("xdg-mime", "echo viewer.desktop\n")):
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.write("#!/bin/sh\n" + body)
        os.chmod(path, 0o755)
    return folder, opened


def start_with_path(s, folder):
    """The program started with the folder first on its PATH."""
    before = os.environ.get("PATH", "")
    os.environ["PATH"] = folder + os.pathsep + before
    try:
        return s.start()
    finally:
        os.environ["PATH"] = before


@scenario
def executable_document(s):
    """F1 with a Mirtal.chm in the data folder that is a shell script with the execute
    bit (as every file on a FAT stick has it): the file goes to the desktop's opener
    and is never run as a program."""
    first_run(s)
    ran = os.path.join(s.work, "ran")
    chm = os.path.join(s.data, "Mirtal.chm")
    with open(chm, "w") as f:
        f.write(f'#!/bin/sh\ntouch "{ran}"\n')
    os.chmod(chm, os.stat(chm).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
    folder, opened = desktop_opener(s)
    m = start_with_path(s, folder)
    main = ready(s, m)
    focus_main(s, main)
    s.screen.key("F1")

    def handled():
        return os.path.exists(ran) or (os.path.exists(opened) and os.path.getsize(opened) > 0)
    wait_for("the help file to be opened", handled, 20)
    time.sleep(1.0)                                  # a script started now would have run by then
    if os.path.exists(ran):
        raise Failed("F1 ran the help file as a program")
    with open(opened) as f:
        given = f.read()
    if "Mirtal.chm" not in given:
        raise Failed(f"the desktop's opener was given {given!r}, not the help file")
    if not m.alive():
        raise Failed("the program ended")


@scenario
def signal_ends_as_exit(s):
    """A SIGTERM (a desktop's logout, kill) after the timer window was shown ends the
    program as File > Exit does: within a few seconds, exit code 0, the shown timer
    window stored."""
    first_run(s)
    m = s.start()
    main = ready(s, m)
    if db_value(s.data, "music - timervisible") == "true":
        raise Failed("the timer window is stored as shown before it was opened")
    open_view_item(s, main, "i", "Mirtal - Timer")
    time.sleep(0.3)
    asked = time.monotonic()
    os.kill(m.proc.pid, signal.SIGTERM)
    code = m.wait_exit(10)
    took = time.monotonic() - asked
    if code is None:
        raise Failed("SIGTERM did not end the program within 10 s")
    print(f"ended {took * 1000:.0f} ms after SIGTERM, exit code {code}")
    if code != 0:
        raise Failed(f"exit code {code}" + (f" (killed by signal {-code})" if code < 0 else ""))
    if took > 5.0:
        raise Failed(f"the end took {took:.1f} s (at most 5 s)")
    if db_value(s.data, "music - timervisible") != "true":
        raise Failed("the shown timer window was not stored at the end")
