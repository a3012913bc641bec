# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""The program's end when the desktop takes its display away first, as a logout may."""

import time

from harness import Failed, db_value, wait_for
from scenarios import first_run, focus_main, open_view_item, ready

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


# Where the timer window is moved to: away from its first place (100, 100).
TIMER_MOVED_TO = (437, 311)


def display_gone(s, at_the_end):
    """The program started with the timer window shown and moved, then whatever `at_the_end`
    leaves open, then its X server ended: judged as File > Exit and SIGTERM are."""
    first_run(s)
    m = s.start()
    main = ready(s, m)
    timer = open_view_item(s, main, "i", "Mirtal - Timer")
    # Moved as a window manager moves a window (none runs here).
    timer[0].configure(x=TIMER_MOVED_TO[0], y=TIMER_MOVED_TO[1])
    s.screen.d.sync()
    wait_for("the timer window at its new place",
             lambda: (s.screen.find("Mirtal - Timer") or timer)[2:4] == TIMER_MOVED_TO, 10)
    # A level key stored: the program has taken every event before it, the move among them.
    level = db_value(s.data, "general - level")
    focus_main(s, main)
    s.screen.key("F4")
    wait_for("the level key stored", lambda: db_value(s.data, "general - level") != level, 20)
    at_the_end(main)

    gone = time.monotonic()
    s.xvfb.stop()
    code = m.wait_exit(15)
    took = time.monotonic() - gone
    if code is None:
        raise Failed("the program still ran 15 s after its display ended")
    with open(m.log, "rb") as f:
        said = f.read().decode("utf-8", "replace")
    place = (db_value(s.data, "general - timerpos_x"), db_value(s.data, "general - timerpos_y"))
    print(f"ended {took * 1000:.0f} ms after the display, exit code {code}, the timer window's place stored: "
          f"{place}; stderr: {said.strip()[-300:]!r}")
    if code != 0:
        raise Failed(f"exit code {code}" + (f" (killed by signal {-code})" if code < 0 else ""))
    if took > 5.0:
        raise Failed(f"the end took {took:.1f} s (at most 5 s)")
    if "connection broke" in said:
        raise Failed("the program ended through the platform's broken connection")
    if place != tuple(str(v) for v in TIMER_MOVED_TO):
        raise Failed(f"the timer window's place stored is {place}, not where it was moved to {TIMER_MOVED_TO}")
    if db_value(s.data, "music - timervisible") != "true":
        raise Failed("the shown timer window was not stored as shown")


@scenario
def display_gone_ends_as_exit(s):
    """The X server ends under the idle program (a logout that closes the display before the
    session's processes get SIGTERM) after the timer window was shown and moved: the program
    ends as File > Exit and SIGTERM end it, within a few seconds, exit code 0, the shown timer
    window stored at its new place; the platform's "X11 connection broke" is not its end."""
    display_gone(s, lambda main: None)


@scenario
def display_gone_under_dialog(s):
    """The same with Options > User Settings open (its own event loop waits for an answer that
    never comes): the end and its saving run all the same."""
    def open_settings(main):
        s.screen.key("o", "Alt_L")
        time.sleep(0.3)
        s.screen.key("u")
        dlg = s.screen.wait_window("Mirtal - User Settings", 20)
        s.screen.wait_focus(dlg[0].id, what="User Settings")
    display_gone(s, open_settings)
