# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Starts that cannot go on, as a caller meets them from the desktop's launcher."""

import os
import shutil
import subprocess

from harness import Failed, wait_for

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


HERE = os.path.dirname(os.path.abspath(__file__))
LAUNCHER = os.path.join(HERE, "..", "..", "res", "linux", "mirtal-launcher.sh")


def installed(s):
    """The installed layout (`cmake --install`): DIR/bin/mirtal, the starter, and
    DIR/lib/mirtal/mirtal, here a link to the built program."""
    root = os.path.join(s.work, "install")
    os.makedirs(os.path.join(root, "bin"), exist_ok=True)
    os.makedirs(os.path.join(root, "lib", "mirtal"), exist_ok=True)
    starter = os.path.join(root, "bin", "mirtal")
    shutil.copy(LAUNCHER, starter)
    os.chmod(starter, 0o755)
    program = os.path.join(root, "lib", "mirtal", "mirtal")
    if not os.path.lexists(program):
        os.symlink(s.binary, program)
    return starter


def launch(s, starter, data):
    """The starter as the desktop runs it, with MIRTAL_DATA naming the data folder;
    its standard error goes to a log (the desktop's journal)."""
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    env.update(DISPLAY=s.xvfb.name, HOME=s.work, MIRTAL_DATA=data)
    if s.pulse.available:
        env.update(s.pulse.env)
    if os.getuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    if "strict_string_checks=1" in env.get("ASAN_OPTIONS", ""):
        env["ASAN_OPTIONS"] = env["ASAN_OPTIONS"].replace("strict_string_checks=1", "strict_string_checks=0")
    log = os.path.join(s.work, "starter.log")
    proc = subprocess.Popen([starter], cwd=s.work, env=env, stdout=subprocess.DEVNULL,
                            stderr=open(log, "wb"), start_new_session=True)
    return proc, log


def box_painted(s, shown):
    """Waits until the box shows its face (a light background), not a black frame."""
    _, _, x, y, w, h = shown
    wait_for("the box to be painted", lambda: (s.screen.grab(x, y, w, h) > 200).all(axis=2).mean() > 0.5, 20)


@scenario
def data_folder_unmade(s):
    """A data folder that cannot be made (a file stands where a folder of its path must
    be): the installed starter ends in a box captioned "Mirtal" that stays until it is
    answered, the same line naming the folder and its cause on standard error, and a
    non-zero exit code once the box is answered; no main window."""
    blocker = os.path.join(s.work, "blocker")
    with open(blocker, "w") as f:
        f.write("a file, not a folder\n")
    data = os.path.join(blocker, "Mirtal")
    proc, log = launch(s, installed(s), data)
    try:
        def box():
            if proc.poll() is not None:
                with open(log, "rb") as f:
                    said = f.read().decode("utf-8", "replace").strip()
                raise Failed(f"the start ended with exit code {proc.returncode} and no box; it said: {said!r}")
            return s.screen.find(lambda t: t == "Mirtal")
        shown = wait_for("the box that the start cannot go on", box, 60)
        box_painted(s, shown)
        s.shot("box")
        if s.screen.find(lambda t: t.startswith("Mirtal - ")):
            raise Failed("a main window came up beside the box")
        with open(log, "rb") as f:
            lines = [l for l in f.read().decode("utf-8", "replace").splitlines() if data in l]
        if not lines:
            raise Failed(f"standard error does not name the folder {data}")
        line = lines[0]
        if "cannot be made" not in line or "Not a directory" not in line:
            raise Failed(f"standard error does not say why the folder cannot be made: {line!r}")
        if shown[4] < 300:
            raise Failed(f"the box is {shown[4]} pixels wide: too narrow to show the folder's path")
        s.screen.click(shown[2] + shown[4] - 52, shown[3] + shown[5] - 24)   # OK
        code = proc.wait(20)
        if code == 0:
            raise Failed("the start that could not go on ended with exit code 0")
        if os.path.exists(data):
            raise Failed(f"{data} exists")
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, 9)
            proc.wait(10)


@scenario
def damaged_utility_db(s):
    """A damaged utility.db at start: a box captioned "Mirtal" comes before the main
    window; the file is kept as utility.db.damaged, byte for byte, a new utility.db is
    made, and after OK the main window comes up as usual."""
    from scenarios import first_run, ready
    first_run(s)
    junk = b"SQLite format 3\0" + bytes((i * 131) & 0xFF for i in range(16384))
    with open(os.path.join(s.data, "utility.db"), "wb") as f:
        f.write(junk)
    m = s.start()
    shown = s.screen.wait_window(lambda t: t == "Mirtal", 60)
    box_painted(s, shown)
    s.shot("box")
    if s.screen.find(lambda t: t.startswith("Mirtal - ")):
        raise Failed("the main window came up before the damaged utility.db was told")
    aside = os.path.join(s.data, "utility.db.damaged")
    if not os.path.exists(aside):
        raise Failed("the damaged utility.db was not kept as utility.db.damaged")
    with open(aside, "rb") as f:
        if f.read() != junk:
            raise Failed("utility.db.damaged does not hold the damaged file as it was")
    s.screen.click(shown[2] + shown[4] - 52, shown[3] + shown[5] - 24)   # OK
    ready(s, m)
    with open(os.path.join(s.data, "utility.db"), "rb") as f:
        if f.read(16) != b"SQLite format 3\0":
            raise Failed("no new utility.db was made")
