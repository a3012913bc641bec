# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""One Mirtal per data folder: a second start on the same folder brings the first to the
front (or, out of its reach, says in a box that it runs) and ends without touching a file;
a start on another folder runs beside it."""

import os
import shutil
import sqlite3
import time

from Xlib import X

from harness import Failed, Mirtal, wait_for

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


BACKUPS = ("mirtal.dbtmp", "mirtal.dbtmp1", "mirtal.dbtmp2")


def folder_state(data):
    """Every file of the data folder: its size and time, and the backups' bytes."""
    state = {}
    for name in sorted(os.listdir(data)):
        path = os.path.join(data, name)
        info = os.stat(path)
        entry = (info.st_size, info.st_mtime_ns)
        if name in BACKUPS:
            with open(path, "rb") as f:
                entry += (f.read(),)
        state[name] = entry
    return state


def first_runs_on_untouched(s, first, before):
    """The first Mirtal still runs and the second start changed no file of the folder."""
    if not first.alive():
        raise Failed("the first Mirtal ended")
    after = folder_state(s.data)
    changed = sorted(n for n in set(before) | set(after) if before.get(n) != after.get(n))
    if changed:
        raise Failed(f"the second start touched {changed}")


def stacked_above(s, upper, lower):
    """Whether the X window upper lies above lower among the top-level windows."""
    order = [w.id for w in s.screen.root.query_tree().children]
    return upper in order and lower in order and order.index(upper) > order.index(lower)


def user_settings_windows(s):
    return [w for w in s.screen.windows() if w[1] == "Mirtal - User Settings"]


@scenario
def same_folder_raises_first(s):
    """Mirtal runs (its backups rotated: mirtal.dbtmp, .dbtmp1, .dbtmp2) under a window of
    the test's own that covers it and has the keyboard. A second start on the same folder
    ends with exit code 0 within 10 s, saying nothing; the first one's main window comes
    above the cover and takes the keyboard; no file of the data folder changed (names,
    sizes, times, the backups' bytes). Then a start on another folder runs beside it: its
    first-start User Settings while the first one runs on."""
    from scenarios import first_run, ready
    first_run(s)
    # Three backups of distinct ages and content (a copy the newest already holds rotates none),
    # for the first start to rotate.
    hour = 3600
    for n, name in enumerate(BACKUPS):
        path = os.path.join(s.data, name)
        shutil.copyfile(os.path.join(s.data, "mirtal.db"), path)
        con = sqlite3.connect(path)
        with con:
            con.execute("insert into ini (name, value) values ('backup of', ?)", (name,))
        con.close()
        os.utime(path, (time.time() - (n + 2) * hour,) * 2)
    rotated_from = os.stat(os.path.join(s.data, BACKUPS[0])).st_mtime_ns
    first = s.start()
    main = ready(s, first)
    wait_for("the start's backup", lambda: os.stat(os.path.join(s.data, BACKUPS[0])).st_mtime_ns > rotated_from
             and os.stat(os.path.join(s.data, BACKUPS[2])).st_mtime_ns < rotated_from, 30)

    d = s.screen.d
    cover = s.screen.root.create_window(0, 0, s.screen.size[0], s.screen.size[1], 0, d.screen().root_depth,
                                        background_pixel=d.screen().black_pixel)
    cover.map()
    d.sync()
    wait_for("the cover to lie above the main window", lambda: stacked_above(s, cover.id, main.window.id), 10)
    cover.set_input_focus(X.RevertToParent, X.CurrentTime)
    d.sync()
    s.screen.wait_focus(cover.id)
    time.sleep(0.5)  # the first one idles: nothing of it writes now
    before = folder_state(s.data)

    second = s.start()
    started = time.monotonic()
    code = second.wait_exit(10)
    if code is None:
        raise Failed("the second start on the same folder still runs after 10 s")
    if code != 0:
        raise Failed(f"the second start ended with exit code {code}")
    took = time.monotonic() - started
    with open(second.log, "rb") as f:
        said = f.read().decode("utf-8", "replace")
    if said.strip():
        raise Failed(f"the second start said: {said!r}")
    wait_for("the first one's main window above the cover",
             lambda: stacked_above(s, main.window.id, cover.id), 10)
    s.screen.wait_focus(main.window.id, 10)
    s.shot("raised")
    first_runs_on_untouched(s, first, before)
    print(f"second start ended in {took:.2f} s")

    other = os.path.join(s.work, "other")
    os.makedirs(other)
    beside = Mirtal(s.binary, other, s.xvfb.name, s.pulse, s.work, "other")
    s.programs.append(beside)
    wait_for("the other folder's first-start User Settings", lambda: user_settings_windows(s), 60)
    if not beside.alive() or not first.alive():
        raise Failed("the starts on two folders do not run side by side")
    if not os.path.exists(os.path.join(other, "mirtal.db")):
        raise Failed("the start on the other folder made no mirtal.db there")
    cover.destroy()
    d.sync()


@scenario
def same_folder_out_of_reach(s):
    """Mirtal runs; a second start on the same folder with another XDG_RUNTIME_DIR (so it
    cannot reach the first one's channel) shows within 5 s a box that Mirtal already runs
    on the data folder, says so on stderr, ends with exit code 0 once the box is answered
    and touches no file of the data folder; the first one runs on."""
    from scenarios import first_run, ready
    from scenarios_messages import answer, box
    first_run(s)
    first = s.start()
    ready(s, first)
    time.sleep(0.5)  # the first one idles: nothing of it writes now
    before = folder_state(s.data)

    elsewhere = os.path.join(s.work, "xdg-elsewhere")
    os.makedirs(elsewhere, mode=0o700)
    second = s.start(env_changes={"XDG_RUNTIME_DIR": elsewhere})
    started = time.monotonic()
    shown = box(s, 5)
    took = time.monotonic() - started
    s.shot("box")
    answer(s, shown)
    code = second.wait_exit(10)
    if code != 0:
        raise Failed(f"the second start ended with {code!r} (None: still running 10 s after the box)")
    with open(second.log, "rb") as f:
        said = f.read().decode("utf-8", "replace")
    if f'Mirtal already runs on the data folder "{s.data}"' not in said:
        raise Failed(f"the second start said: {said!r}")
    first_runs_on_untouched(s, first, before)
    print(f"the box came {took:.2f} s after the second start")


@scenario
def starts_racing_on_new_folder(s):
    """Two starts at once on a new data folder: exactly one runs and asks the first-start
    User Settings; the other ends with exit code 0 within 15 s."""
    starts = [s.start(), s.start()]
    wait_for("the first-start User Settings", lambda: user_settings_windows(s), 60)
    wait_for("one of the starts to end", lambda: any(not m.alive() for m in starts), 15)
    ended = [m for m in starts if not m.alive()]
    if len(ended) != 1:
        raise Failed(f"{len(ended)} of the two starts ended")
    if ended[0].proc.returncode != 0:
        raise Failed(f"the start that gave way ended with exit code {ended[0].proc.returncode}")
    time.sleep(1)  # a second dialog would have come by now
    if len(user_settings_windows(s)) != 1:
        raise Failed(f"{len(user_settings_windows(s))} User Settings windows are shown")
    s.shot("one-asks")


@scenario
def same_folder_restores_minimised(s):
    """Under a window manager (openbox; skipped without it) Mirtal's main window minimised:
    a second start on the same folder ends with exit code 0 and the main window is shown
    again, painted, on top of the windows the manager stacks."""
    from Xlib.protocol import event
    from scenarios import first_run
    from scenarios_windows import managed, start_openbox
    first_run(s)
    start_openbox(s)
    first = s.start()

    def main():
        found = [w for w in managed(s) if w[1].startswith("Mirtal - ") and "User Settings" not in w[1]]
        return found[0] if found else None
    shown = wait_for("the main window, managed", main, 60)
    wait_for("the program's first paint", first.first_paint_reported, 30)
    d = s.screen.d
    iconify = event.ClientMessage(window=shown[0], client_type=d.intern_atom("WM_CHANGE_STATE"),
                                  data=(32, [3, 0, 0, 0, 0]))    # IconicState
    s.screen.root.send_event(iconify, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    d.sync()
    wait_for("the main window to be minimised", lambda: main() is None, 10)

    second = s.start()
    code = second.wait_exit(10)
    if code != 0:
        raise Failed(f"the second start ended with {code!r} (None: still running after 10 s)")
    wait_for("the main window shown again", main, 10)
    wait_for("the main window on top", lambda: managed(s)[-1][0].id == shown[0].id, 10)

    def painted():
        found = main()
        if not found:
            return False
        sw, sh = s.screen.size
        x, y = max(found[2], 0), max(found[3], 0)
        w, h = min(found[4], sw - x), min(found[5], sh - y)
        return w > 500 and h > 400 and (s.screen.grab(x, y, w, h) > 40).any(axis=2).mean() > 0.5
    wait_for("the main window on the screen, painted", painted, 10)
    s.shot("restored")
