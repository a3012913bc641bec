#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Mirtal driven as a caller drives it: run one scenario by name.

    scenarios.py <scenario> --mirtal build/bin/mirtal --out <folder for screenshots>

Exit status 0 passed, 1 failed, 77 skipped (no sound server for a sound check)."""

import argparse
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import time
import traceback

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (RATE, SCREEN, SKIP, Failed, Screen, Session, Skipped, WaitWatch, db_value,  # noqa: E402
                     cpu_work, load_words, processor_share, threads_at_work, wait_for, write_png, write_wav)

# Places on the screen, from the window templates and the music page's layout, in
# pixels. The main window is 1024 x 730 at its placed spot (the scenarios turn off its
# maximising at start, see first_run); its music page starts 10, 47 inside it.
MAIN_SIZE = (1024, 730)
PAGE = (10, 47)
TAB_STRIP = (5, 23, 1000, 20)            # x, y, w, h inside the main window
CLOCK = (862, 25, 129, 100)              # analog clock, page pixels
PLAY = (36, 71)                          # play / pause button
FOLDER_1 = (64, 211)                     # list 1's folder button
LIST_1_ROW = (60, 291)                   # list 1, first row
TITLE = (16, 23, 334, 23)                # title label
POSITION = (700, 22, 52, 28)             # position label
KEY_EDIT = (504, 103, 20, 14)            # key-change steps (inside the border)
KEY_UP = (533, 105)                      # its up-down, upper and lower half
KEY_TIME = (519, 143)                    # key change at the position
# The User Settings dialog (dialog units, base units 6 x 13 at 96 dpi).
DU = (1.5, 1.625)
SETTINGS_OK = (185, 249)
SETTINGS_TITLE_LABEL = (20, 40)          # radio "Title - Label.xxx"
SETTINGS_DIRECTORY_ONLY = (174, 191)     # radio "Directory only"
LOOP_120 = (434, 77, 58, 20)             # the loop check box in the large layout (120 dpi)
DPI_NOTICE = (230, 90)                   # the notice above 96 dpi: its size,
DPI_NOTICE_DONT_SHOW = (45, 49)          # its check box
DPI_NOTICE_OK = (198, 75)                # and OK
HIDE_CALLS = (70, 37)                    # Show Calls' Hide button, pixels in the window
# The music page's transport buttons and its markers panel (View > Music Markers).
STOP = (78, 71)
REWIND = (122, 71)
FORWARD = (165, 71)                      # 5 s a click
MAKE_MARK = (622, 72)                    # a marker one second before the position
MARKER_ROWS = (392, 80, 56, 18)          # x, y, w of the time column's first row; row height
FADE_IN_CHECK = (584, 170, 100, 20)      # "Fade in on Play"
DIGITAL_CLOCK = (846, 46, 131, 48)       # the music page's digital clock, with a little around it
ROW_COUNT_1 = (289, 203, 40, 18)         # list 1's row count, inside its frame
LIST_3 = 662                             # list 3 lies this far right of list 1
# In the main window: a viewer tab's document (full-screen), the status bar's first pane,
# the lyrics page's view and its Find Lyrics button.
VIEWER = (24, 62, 975, 595)
STATUS_FIRST = (2, 712, 540, 16)
LYRICS_VIEW = (80, 62, 920, 590)
FIND_LYRICS = (41, 74)
FIND_LYRICS_OK = (256, 442)              # Find Lyrics' OK and View, in its window
FIND_LYRICS_VIEW = (357, 73)
VIEW_ITEMS = 12                          # the View menu's items
SHOW_CALLS_ITEM = 7                      # Show Calls' place among them

BPM = 120                                # the fixture songs' beat
TONE = 440.0                             # and their steady tone


# ---- fixtures -------------------------------------------------------------------

def make_song(path, seconds=40):
    """A song with a clear beat (a click every half second) over a steady 440 Hz
    tone, so tempo shows in the beat and pitch in the tone. MP3 through lame when
    it is there, else WAV."""
    t = np.arange(int(RATE * seconds)) / RATE
    x = 0.15 * np.sin(2 * np.pi * TONE * t)
    n = int(0.015 * RATE)
    tt = np.arange(n) / RATE
    click = 0.7 * np.sin(2 * np.pi * 1500 * tt) * np.exp(-tt / 0.004)
    for k in range(int(seconds * BPM / 60)):
        s = int(k * 60 / BPM * RATE)
        x[s:s + n] += click[: len(x) - s]
    wav = os.path.splitext(path)[0] + ".wav"
    write_wav(wav, x)
    if path.endswith(".mp3") and shutil.which("lame"):
        subprocess.run(["lame", "--quiet", "-b", "160", wav, path], check=True)
        os.remove(wav)
        return path
    return wav


def make_songs(s):
    folder = os.path.join(s.work, "songs")
    os.makedirs(folder)
    make_song(os.path.join(folder, "RR 101 - Beat One.mp3"))
    make_song(os.path.join(folder, "RR 102 - Beat Two.mp3"))
    return folder


# ---- what the caller hears ------------------------------------------------------

def onsets(a, threshold=0.35):
    """Times (s) of the beat's clicks: where the level first passes the threshold
    (above the tone), at least a quarter second apart."""
    idx = np.flatnonzero(np.abs(a) > threshold)
    out = []
    for i in idx:
        if not out or i - out[-1] > RATE // 4:
            out.append(i)
    return np.array(out) / RATE


def tone_frequency(a):
    """The strongest frequency between 300 and 800 Hz (the tone, not the clicks)."""
    w = a * np.hanning(len(a))
    n = 1 << (len(w) * 8 - 1).bit_length()
    spec = np.abs(np.fft.rfft(w, n))
    freqs = np.fft.rfftfreq(n, 1 / RATE)
    band = np.flatnonzero((freqs > 300) & (freqs < 800))
    k = band[np.argmax(spec[band])]
    y0, y1, y2 = np.log(spec[k - 1:k + 2] + 1e-12)
    return (k + 0.5 * (y0 - y2) / (y0 - 2 * y1 + y2)) * RATE / n


def silences(a, first, last, level=0.001):
    """The stretches of the recording a[first:last] where the output fell silent (1 ms
    blocks whose peak stays below level, for songs that never are): [(start, length)] in
    samples from the recording's start."""
    n = RATE // 1000
    first = max(0, first)
    blocks = a[first:first + (min(last, len(a)) - first) // n * n].reshape(-1, n)
    quiet = np.concatenate(([False], np.abs(blocks).max(axis=1) < level, [False]))
    edges = np.flatnonzero(np.diff(quiet.astype(np.int8)))
    return [(first + int(b) * n, int(e - b) * n) for b, e in zip(edges[::2], edges[1::2])]


def silent_runs(a, block=0.01, level=0.01):
    """The runs of 10 ms blocks whose RMS is below level: (start, length), in seconds from the
    start of a."""
    n = int(block * RATE)
    blocks = a[: len(a) // n * n].reshape(-1, n)
    quiet = np.sqrt((blocks ** 2).mean(axis=1)) < level
    runs, run = [], 0
    for i, q in enumerate(quiet):
        if q:
            run += 1
        elif run:
            runs.append(((i - run) * block, run * block))
            run = 0
    if run:
        runs.append(((len(quiet) - run) * block, run * block))
    return runs


# ---- what the caller sees -------------------------------------------------------

def crop(img, rect):
    x, y, w, h = (int(v) for v in rect)
    return img[y:y + h, x:x + w]


def differs(a, b, fraction=0.002):
    """Whether two equal-sized images differ in more than a small fraction of pixels."""
    return (np.abs(a.astype(int) - b.astype(int)).max(axis=2) > 40).mean() > fraction


# The processor time (run or waited for) the program and the X server may take between two
# grabs and still count as idle: the clock's second hand and the like.
IDLE_WORK = 0.03


def settled(grab, what, timeout=15, workers=None):
    """The view once two grabs 0.3 s apart agree (a document drawn and still). With workers
    (the pids of the program and the X server that draw it), only once they also had next to
    nothing to do between the grabs and none of their threads waits for a processor or the disk
    at the later one: on a busy machine a drawing half done stands still for longer than that
    while they wait for a processor (a wait the kernel counts only once it is over)."""
    last = [None]
    work = [None]

    def still():
        # The work between the grabs, not the X server's for the grab itself.
        idle = not workers or (work[0] is not None and cpu_work(workers()) - work[0] < IDLE_WORK
                               and not threads_at_work(workers()))
        now = grab()
        same = last[0] is not None and not differs(now, last[0], 0.0001) and idle
        last[0] = now
        work[0] = cpu_work(workers()) if workers else None
        return (now,) if same else None
    return wait_for(what, still, timeout, 0.3)[0]


def red_hand(img):
    r, g, b = (img[:, :, i].astype(int) for i in range(3))
    return (r > 170) & (g < 90) & (b < 130)


class Main:
    """The main window as placed, and its pieces in screen pixels."""

    def __init__(self, entry):
        self.window, self.title, self.x, self.y, self.w, self.h = entry

    def at(self, x, y):
        return self.x + x, self.y + y

    def page(self, x, y):
        return self.x + PAGE[0] + x, self.y + PAGE[1] + y

    def page_rect(self, r):
        return (self.x + PAGE[0] + r[0], self.y + PAGE[1] + r[1], r[2], r[3])

    def rect(self, r):
        return (self.x + r[0], self.y + r[1], r[2], r[3])


def run_as_owner(s):
    """From here on the session starts the program as the owner of its files would run it: the
    test's root may read and write anything, so permissions hold for the program too."""
    wrapper = os.path.join(s.work, "mirtal-as-user")
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\nexec setpriv --inh-caps=-dac_override,-dac_read_search "
                f"--bounding-set=-dac_override,-dac_read_search '{s.binary}' \"$@\"\n")
    os.chmod(wrapper, 0o700)
    s.binary = wrapper


def main_window(s, timeout=60, size=MAIN_SIZE):
    """The main window once shown at its placed size."""
    entry = s.screen.wait_window(lambda t: t.startswith("Mirtal - ") and "User Settings" not in t
                                 and "Show Calls" not in t, timeout)
    wait_for("the main window to be placed", lambda: (s.screen.find(entry[1]) or entry)[4:6] == size, 20)
    return Main(s.screen.find(entry[1]))


def ready(s, m, timeout=30, size=MAIN_SIZE):
    """Waits until the program has shown its placed main window (its own report)."""
    main_window(s, timeout, size)
    helped = os.environ.get("MIRTAL_E2E_OUTSIDE_EXPOSE")

    def painted():
        if helped:
            s.screen.expose_all()
        return m.first_paint_reported()
    wait_for("the program's first paint", painted, timeout, 0.5 if helped else 0.05)
    return main_window(s, size=size)


def answer_settings(s, clicks=()):
    """Answers the first start's User Settings dialog with clicks: the given
    places (dialog units) and then OK."""
    dlg = s.screen.wait_window("Mirtal - User Settings", 60)
    _, _, x, y, _, _ = dlg
    scale = s.screen.dpi / 96                        # dialog units grow with the display's dpi
    time.sleep(0.3)
    for du in list(clicks) + [SETTINGS_OK]:
        s.screen.click(x + du[0] * DU[0] * scale, y + du[1] * DU[1] * scale)
        time.sleep(0.15)
    s.screen.wait_gone(dlg[0].id)


def answer_dpi_notice(s):
    """Above 96 dpi the music page tells once that some controls may not show well:
    "Don't show this message again", then OK."""
    scale = s.screen.dpi / 96
    size = (DPI_NOTICE[0] * DU[0] * scale, DPI_NOTICE[1] * DU[1] * scale)
    def notice():
        return next((w for w in s.screen.windows() if w[1] == "Mirtal"
                     and abs(w[4] - size[0]) < 4 and abs(w[5] - size[1]) < 4), None)
    try:
        dlg = wait_for("the notice above 96 dpi", notice, 30)
    except Failed:
        raise Failed(f"no notice of a display above 96 dpi: the program was not told the display's {s.screen.dpi} dpi")
    time.sleep(0.3)
    for du in (DPI_NOTICE_DONT_SHOW, DPI_NOTICE_OK):
        s.screen.click(dlg[2] + du[0] * DU[0] * scale, dlg[3] + du[1] * DU[1] * scale)
        time.sleep(0.15)
    s.screen.wait_gone(dlg[0].id)


def first_run(s, maximise=False, backup=False):
    """The data folder after a first start whose User Settings were answered with OK.
    The scenarios' places are those of the main window at its placed size: unless
    asked, the next start does not maximise it (a fresh folder's setting). With backup,
    the start's backup of mirtal.db is written before the end (it is copied beside the
    start, which a loaded machine may end first)."""
    m = s.start()
    if s.screen.dpi > 96:
        answer_dpi_notice(s)
    answer_settings(s)
    wait_for("the settings to be stored", lambda: db_value(s.data, "lyrics - path1") == "Global", 20)
    if backup:
        wait_for("the start's backup", lambda: os.path.exists(os.path.join(s.data, "mirtal.dbtmp")), 20)
    m.kill()
    if not maximise:
        set_db_value(s.data, "general - maxstart", "false")


def file_exit(s, m, limit, wait=10, before=lambda: None):
    """File > Exit by the keyboard, the main window having it (before runs between the menu and
    its item): fails where the program still runs after wait seconds, ends more than limit
    seconds after the key or with an exit code other than 0; answers the seconds it took."""
    s.screen.key("f", "Alt_L")
    time.sleep(0.3)
    before()
    asked = s.screen.key("e")
    code = m.wait_exit(wait)
    took = time.monotonic() - asked
    if code is None:
        raise Failed(f"File > Exit did not end the program within {wait} s")
    print(f"ended {took * 1000:.0f} ms after File > Exit, exit code {code}")
    if took > limit:
        raise Failed(f"File > Exit took {took:.1f} s (at most {limit} s)")
    if code != 0:
        raise Failed(f"exit code {code}")
    return took


def focus_main(s, main):
    """A click on the menu bar's empty right-hand end, which tool windows leave free:
    the main window takes the keyboard (no window manager hands it back when a tool
    window hides)."""
    s.screen.click(*main.at(main.w - 30, 10))
    s.screen.wait_focus(main.window.id)
    time.sleep(0.1)


def menu_popups(s, before):
    """Shown menus (untitled windows, titled "Mirtal") that were not there before."""
    return [w for w in s.screen.windows() if w[0].id not in before and w[1] == "Mirtal" and w[5] > 200]


def open_view_menu(s, main):
    """The View menu opened by the keyboard: its popup window once it stands (a popup
    may be made anew while it opens), and the windows shown before."""
    focus_main(s, main)
    before = {w[0].id for w in s.screen.windows()}
    s.screen.key("v", "Alt_L")

    def standing():
        first = menu_popups(s, before)
        time.sleep(0.3)
        now = menu_popups(s, before)
        return now[0] if now and first and now[0][0].id == first[0][0].id else None
    return wait_for("the View menu", standing, 10), before


def menu_painted_over(s, popup, shown):
    """A closed menu's pixels stay on the screen until what lay beneath has painted
    again (slow on a loaded machine): waits until they are gone, so nothing is judged
    under them before."""
    wait_for("the menu's place to be painted again", lambda: differs(s.screen.grab(*popup[2:6]), shown, 0.01), 10)


def view_menu_item(s, main, key, done, what):
    """View > the item with the mnemonic key, by the keyboard, until done() says it
    acted: a menu still open after the key (a popup made anew as it opened, under
    load) is closed and the item asked for again."""
    for _ in range(3):
        popup, _ = open_view_menu(s, main)
        shown = s.screen.grab(*popup[2:6])
        s.screen.key(key)
        try:
            wait_for("the View menu to close", lambda: not menu_popups(s, set()), 5)
        except Failed:
            s.screen.key("Escape")
            wait_for("the View menu to close", lambda: not menu_popups(s, set()), 5)
            continue
        menu_painted_over(s, popup, shown)
        try:
            return wait_for(what, done, 10)
        except Failed:
            if not menu_popups(s, set()):
                raise
            s.screen.key("Escape")
    raise Failed(f"View > the item of {key!r} did not give {what}")


def open_view_item(s, main, key, title):
    """View > the item with the mnemonic key; waits for its window."""
    return view_menu_item(s, main, key, lambda: s.screen.find(title), f"a window titled {title!r}")


def load_folder(s, main, folder, shift=0):
    """List 1's folder button (shift: pixels to the right, for another list), then the
    folder dialog given the folder's path."""
    button = main.page(FOLDER_1[0] + shift, FOLDER_1[1])
    s.screen.click(*button)
    try:
        dlg = s.screen.wait_window("Select a folder:", 10)
    except Failed as e:
        # Seen twice in hundreds of runs on a loaded machine, never where it could be watched:
        # the screen and the windows kept, the button clicked again as a caller would.
        s.shot("folder-click-unanswered")
        print(f"the folder button's click at {button} gave no dialog ({e}); "
              f"windows: {[(w[1], w[2:6]) for w in s.screen.windows()]}: clicked again")
        s.screen.click(*button)
        dlg = s.screen.wait_window("Select a folder:", 20)
    s.screen.wait_focus(dlg[0].id)                   # typed before, the keys reach the main window
    time.sleep(0.3)
    s.screen.fill(folder)
    shown = s.screen.grab(*dlg[2:6])
    s.screen.key("Return")
    s.screen.wait_gone(dlg[0].id)
    # The dialog's pixels stay on the screen until the page is drawn there again: a click or a
    # look before then meets a program still busy with the dialog's end.
    wait_for("the page drawn where the folder dialog was", lambda: differs(s.screen.grab(*dlg[2:6]), shown, 0.1), 30)
    row = main.page_rect((LIST_1_ROW[0] - 40 + shift, LIST_1_ROW[1] - 7, 200, 14))
    wait_for("the songs in the list", lambda: (s.screen.grab(*row).max(axis=2) < 100).sum() > 30, 20)


def open_first_song(s, main):
    """A double click on list 1's first row, until the song's title is on the page. The title
    is compared with the one drawn once the program and the X server are idle: a dialog closed
    just before leaves its pixels over the page until the page is drawn again, which on a busy
    machine came after the double click and passed for the song's title. A double click that
    meets the page still busy with what came before can go unseen: a caller clicks again."""
    title = main.page_rect(TITLE)
    before = settled(lambda: s.screen.grab(*title), "the page drawn before the song", 60,
                     lambda: [s.programs[-1].proc.pid, s.xvfb.proc.pid])
    for wait in (10, 20):
        s.screen.double_click(*main.page(*LIST_1_ROW))
        try:
            wait_for("the song's title on the page", lambda: differs(s.screen.grab(*title), before), wait)
            return
        except Failed:
            if wait == 20:
                raise
            print("the double click on the first song opened nothing in 10 s: clicked again", flush=True)


def song_opened(s, env_changes=None):
    """The program after a first start, with a folder of songs in list 1 and its
    first song opened (sound needed)."""
    s.pulse.require()
    folder = make_songs(s)
    first_run(s)
    m = s.start(env_changes=env_changes)
    main = ready(s, m)
    load_folder(s, main, folder)
    open_first_song(s, main)
    return m, main


def play(s, main):
    return s.screen.click(*main.page(*PLAY))


def sound_onset(rec, after, timeout=10):
    """Monotonic time of the first sound after the given time."""
    def found():
        a = rec.mono()
        start = max(0, rec.sample_at(after))
        hits = np.flatnonzero(np.abs(a[start:]) > 0.02)
        return rec.time_of(start + hits[0]) if len(hits) else None
    return wait_for("sound on the output", found, timeout, 0.05)


def window_rect(entry, r):
    return (entry[2] + r[0], entry[3] + r[1], r[2], r[3])


def ink(img, level=100):
    """Dark pixels: black text on a light ground."""
    return img.max(axis=2) < level


def bands(mask):
    """The runs of rows holding any set pixel: [(first, last), ...]."""
    rows = np.flatnonzero(mask.any(axis=1))
    out = []
    for r in rows:
        if out and r == out[-1][1] + 1:
            out[-1] = (out[-1][0], r)
        else:
            out.append((r, r))
    return out


def blue_rows(s, main, rows=4):
    """The markers list's rows drawn in the current marker's blue."""
    x, y, w, h = MARKER_ROWS
    img = s.screen.grab(*main.page_rect((x, y, w, h * rows)))
    r, g, b = (img[:, :, i].astype(int) for i in range(3))
    blue = (b > 200) & (r < 90) & (g < 90)
    return [k for k in range(rows) if blue[k * h + 2:(k + 1) * h - 2].mean() > 0.5]


def judge_marker_row(s, main, want, after, timeout=3):
    """Waits for the current marker's blue to stand on the wanted row alone (None: on none)."""
    want_rows = [] if want is None else [want]
    try:
        wait_for("the markers list to follow", lambda: blue_rows(s, main) == want_rows, timeout)
    except Failed:
        raise Failed(f"after {after} the markers list shows the current marker on rows {blue_rows(s, main)} "
                     f"(want {want_rows})")


def set_db_value(data, name, value):
    """A setting written into mirtal.db while the program is not running."""
    con = sqlite3.connect(os.path.join(data, "mirtal.db"), timeout=10)
    try:
        with con:
            con.execute("delete from ini where name = ?", (name,))
            con.execute("insert into ini (name, value) values (?, ?)", (name, value))
    finally:
        con.close()


def colour_count(img, rgb, tolerance=30):
    return int((np.abs(img.astype(int) - np.array(rgb)).max(axis=2) <= tolerance).sum())


# ---- scenarios ------------------------------------------------------------------

def first_start(s):
    """A fresh data folder: the User Settings dialog comes and is answered with clicks."""
    m = s.start()
    answer_settings(s, [SETTINGS_TITLE_LABEL, SETTINGS_DIRECTORY_ONLY])
    wait_for("the answers in mirtal.db", lambda: db_value(s.data, "lyrics - path1") == "Global", 20)
    got = (db_value(s.data, "music - colnameglobal"), db_value(s.data, "lyrics - searchorder"))
    if got != ("1", "3"):
        raise Failed(f"the clicked choices were not stored: naming {got[0]}, search order {got[1]} (want 1, 3)")
    if db_value(s.data, "system - setup") != "false":
        raise Failed("the first start did not record that it ran")
    main = main_window(s, size=s.screen.size)              # maximised, as a fresh folder asks
    if main.title != "Mirtal - Basic":
        raise Failed(f"main window title {main.title!r}")
    if not m.alive():
        raise Failed("the program ended")


def second_start(s):
    """The second start paints by itself: once the program has reported its first
    paint (the placed window with its level and page), the tab strip shows the level's
    captions and the clock's second hand moves, without an outside expose. How soon is
    the start-up benchmark's to judge: on a busy machine the start and the clock's
    ticks come late, never not at all."""
    first_run(s)
    m = s.start()
    main = main_window(s)
    wait_for("the program's first paint", m.first_paint_reported, 60)
    clock = main.page_rect(CLOCK)
    hands = []
    last = [None]

    def hand_moved():
        last[0] = s.screen.grab()
        hand = red_hand(crop(last[0], clock))
        if hand.sum() > 8:
            hands.append(hand)
        return any((h != hands[0]).sum() > 8 for h in hands[1:])
    try:
        wait_for("the clock's second hand to move", hand_moved, 20, 0.1)
    except Failed:
        write_png(os.path.join(s.outdir, "second_start-unmoved.png"), last[0])
        raise Failed("the clock's second hand did not move within 20 s of the first paint")
    # What the window shows once it has been painted whole (an outside expose).
    time.sleep(0.5)
    s.screen.expose_all()
    time.sleep(1.0)
    truth = s.screen.grab()
    strip = main.rect(TAB_STRIP)
    if differs(crop(last[0], strip), crop(truth, strip)):
        write_png(os.path.join(s.outdir, "second_start-painted.png"), last[0])
        raise Failed("once the window was painted and its clock ticking, its tab strip does not show the "
                     "level's captions (it shows them only after an outside expose)")


def play_song(s):
    """A folder loaded into list 1, a song opened with a double click and played with
    the play button: sound within 300 ms, the position label advancing; the tempo
    hotkey shortens the beat interval by the expected ratio."""
    _, main = song_opened(s)
    pos0 = s.screen.grab(*main.page_rect(POSITION))
    rec = s.record()
    clicked = play(s, main)
    heard = sound_onset(rec, clicked - 0.05)
    delay = heard - clicked
    if delay > 0.300:
        raise Failed(f"sound came {delay * 1000:.0f} ms after the play click (at most 300 ms)")
    time.sleep(1.3)
    pos1 = s.screen.grab(*main.page_rect(POSITION))
    time.sleep(1.2)
    pos2 = s.screen.grab(*main.page_rect(POSITION))
    if not (differs(pos1, pos0) and differs(pos2, pos1)):
        raise Failed("the position label did not advance while the song played")
    # Tempo up ten steps of 0.5 %: the beat comes 5 % more often.
    time.sleep(max(0.0, heard + 4.0 - time.monotonic()))
    presses = 10
    pressed = time.monotonic()
    for _ in range(presses):
        s.screen.key("r")
    done = time.monotonic()
    rec.wait_until(done + 5.0)
    a = rec.mono()
    beats = onsets(a) + rec.start
    before = np.diff(beats[(beats > heard + 0.2) & (beats < pressed)])
    after = np.diff(beats[beats > done + 1.0])
    if len(before) < 3 or len(after) < 5:
        raise Failed(f"too few beats heard ({len(before)} before, {len(after)} after the tempo keys)")
    ratio = np.median(after) / np.median(before)
    want = 1 / (1 + presses * 0.005)
    print(f"sound {delay * 1000:.0f} ms after the click; beat {np.median(before) * 1000:.1f} ms, then "
          f"{np.median(after) * 1000:.1f} ms (ratio {ratio:.4f}, want {want:.4f})")
    if abs(ratio - want) > 0.01:
        raise Failed(f"after {presses} tempo-up keys the beat interval changed by {ratio:.4f} (want {want:.4f}); "
                     f"intervals before {np.round(before * 1000).astype(int).tolist()} ms, "
                     f"after {np.round(after * 1000).astype(int).tolist()} ms")


def key_change(s):
    """The key-change up-down clicked up three times, the key change set at the
    position while the song plays: the recorded tone rises three semitones then."""
    _, main = song_opened(s)
    edit = main.page_rect(KEY_EDIT)
    zero = s.screen.grab(*edit)
    for _ in range(3):
        s.screen.click(*main.page(*KEY_UP))
        time.sleep(0.15)
    try:
        wait_for("the key-change steps to change", lambda: differs(s.screen.grab(*edit), zero, 0.02), 5)
    except Failed:
        raise Failed("the key-change up-down did not change the steps when clicked")
    rec = s.record()
    clicked = play(s, main)
    heard = sound_onset(rec, clicked - 0.05)
    time.sleep(max(0.0, heard + 2.0 - time.monotonic()))
    at = s.screen.click(*main.page(*KEY_TIME))
    rec.wait_until(at + 2.5)
    a = rec.mono()
    before = tone_frequency(a[rec.sample_at(at - 1.2):rec.sample_at(at - 0.2)])
    after = tone_frequency(a[rec.sample_at(at + 1.0):rec.sample_at(at + 2.0)])
    want = TONE * 2 ** (3 / 12)
    print(f"tone {before:.1f} Hz before the key change, {after:.1f} Hz after (want {TONE:.1f}, {want:.1f})")
    if abs(before / TONE - 1) > 0.01:
        raise Failed(f"the tone before the key change was {before:.1f} Hz (want {TONE:.1f})")
    if abs(after / want - 1) > 0.01:
        raise Failed(f"the tone after the key change was {after:.1f} Hz (want {want:.1f}, three semitones up)")


def tool_updowns(s):
    """The up-downs of Show Calls and Computer Cards follow clicks; the seconds of
    Show Calls are stored."""
    first_run(s)
    m = s.start()
    main = ready(s, m)
    before = db_value(s.data, "general - showcallssec")
    calls = open_view_item(s, main, "w", "Mirtal - Show Calls")
    time.sleep(0.5)
    x, y = calls[2], calls[3]
    # Edit 1159 at 170, 20 (30 x 12) in dialog units; its up-down (10 wide) sits at the
    # edit's right edge, inside it. The seconds are stored when the edit loses the
    # focus (Hide parks it).
    seconds = window_rect(calls, (171 * DU[0], 21 * DU[1], 20 * DU[0], 10 * DU[1]))
    shown = s.screen.grab(*seconds)
    for _ in range(2):
        s.screen.click(x + 195 * DU[0], y + 23 * DU[1])
        time.sleep(0.15)
    changed = differs(s.screen.grab(*seconds), shown, 0.05)
    s.screen.click(x + HIDE_CALLS[0], y + HIDE_CALLS[1])
    want = str(int(before or 10) + 2)
    try:
        wait_for("the seconds to be stored", lambda: db_value(s.data, "general - showcallssec") == want, 5)
    except Failed:
        raise Failed(f"Show Calls' seconds stored {db_value(s.data, 'general - showcallssec')!r} after two "
                     f"clicks up from {before!r} and Hide (want {want}); the number shown "
                     f"{'changed' if changed else 'did not change'}")
    cards = open_view_item(s, main, "p", "Computer Cards")
    time.sleep(0.5)
    # The number 1461 left of its up-down 1228 at 115, 40 (20 x 30 pixels).
    number = window_rect(cards, (86, 42, 28, 26))
    start = s.screen.grab(*number)
    for _ in range(2):
        s.screen.click(cards[2] + 125, cards[3] + 47)
        time.sleep(0.15)
    try:
        wait_for("the card number to change", lambda: differs(s.screen.grab(*number), start, 0.02), 5)
    except Failed:
        raise Failed("Computer Cards' up-down did not change the number when clicked")
    for _ in range(2):
        s.screen.click(cards[2] + 125, cards[3] + 63)
        time.sleep(0.15)
    try:
        wait_for("the card number to come back", lambda: not differs(s.screen.grab(*number), start), 5)
    except Failed:
        raise Failed("two clicks down after two up did not bring Computer Cards' number back")


def lyrics_page(s):
    """The first showing of the lyrics page keeps the main window (its X id) and
    no frame sampled every 50 ms goes black, from the key until 4 s after the page shows."""
    first_run(s)
    m = s.start()
    main = ready(s, m)
    focus_main(s, main)
    music = s.screen.grab(*main.rect((0, 0, main.w, main.h)))
    black = []
    frames = 0
    s.screen.key("2")
    # The page shows once the browser engine has started, which a busy machine makes take
    # seconds: the frames are watched until 4 s after it shows, however long that takes.
    sent = time.monotonic()
    shown = None
    while time.monotonic() < (sent + 60 if shown is None else shown + 4.0):
        t = time.monotonic()
        f = s.screen.grab(*main.rect((0, 0, main.w, main.h)))
        frames += 1
        if (f.max(axis=2) < 24).mean() > 0.6:
            black.append(f)
        elif shown is None and differs(f, music, 0.05):
            shown = t
        time.sleep(max(0.0, 0.05 - (time.monotonic() - t)))
    if black:
        write_png(os.path.join(s.outdir, "lyrics_page-black.png"), black[0])
        raise Failed(f"{len(black)} of {frames} frames of the main window went black when the lyrics page "
                     "was first shown")
    if not m.alive():
        raise Failed(f"the program ended (exit code {m.proc.returncode}) when the lyrics page was shown")
    now = s.screen.find(main.title)
    if not now or now[0].id != main.window.id:
        raise Failed(f"the main window was made anew (X id {main.window.id:#x} became "
                     f"{now[0].id:#x})" if now else "the main window is gone")
    if shown is None:
        raise Failed(f"the key 2 did not show the lyrics page in 60 s ({load_words()})")
    print(f"the lyrics page showed {shown - sent:.1f} s after the key ({load_words()})")


def lyrics_page_without_engine(s):
    """As root without QTWEBENGINE_DISABLE_SANDBOX the browser engine cannot start:
    showing the lyrics page leaves the program running with its main window."""
    if os.getuid() != 0:
        raise Skipped("the browser engine starts for a user other than root")
    first_run(s)
    m = s.start(sandbox_off=False)
    main = ready(s, m)
    focus_main(s, main)
    s.screen.key("2")
    end = time.monotonic() + 6.0
    while time.monotonic() < end and m.alive():
        time.sleep(0.1)
    if not m.alive():
        raise Failed(f"the program ended (exit code {m.proc.returncode}) when the lyrics page was shown "
                     "without a browser engine")
    now = s.screen.find(main.title)
    if not now:
        raise Failed("the main window is gone")


def exit_saves(s):
    """File > Exit ends the program within 3 s, with its state saved."""
    first_run(s)
    m = s.start()
    main = ready(s, m)
    if db_value(s.data, "music - timervisible") == "true":
        raise Failed("the timer window is stored as shown before it was opened")
    open_view_item(s, main, "i", "Mirtal - Timer")
    time.sleep(0.3)
    focus_main(s, main)
    file_exit(s, m, 3.0)
    if db_value(s.data, "music - timervisible") != "true":
        raise Failed("the shown timer window was not stored at exit")


def markers_panel(s):
    """The markers panel of the music page follows the position after Forward, Rewind,
    Stop and Restart (the "." key) at once, not at its next tick; the current marker's
    row is written white on its blue, and "Fade in on Play" stands whole."""
    m, main = song_opened(s)
    check = main.page_rect(FADE_IN_CHECK)
    view_menu_item(s, main, "u", lambda: ink(s.screen.grab(*check)).sum() > 30 and not menu_popups(s, set()),
                   "the markers panel")                  # View > Music Markers

    # "Fade in on Play": the descender of its last letter is there.
    caption = ink(s.screen.grab(*check))[:, 16:]
    cols = np.flatnonzero(caption.any(axis=0))
    bottom = lambda c: np.flatnonzero(caption[:, c].any(axis=1)).max()
    if bottom(slice(cols[-1] - 4, cols[-1] + 1)) <= bottom(slice(cols[0], cols[0] + 5)) + 1:
        raise Failed('the markers panel\'s check box does not show "Fade in on Play" whole (no "y" at its end)')

    # Markers at 0:09 and 0:19, made with the position moved by Forward while stopped.
    for clicks in (2, 2):
        for _ in range(clicks):
            s.screen.click(*main.page(*FORWARD))
            time.sleep(0.15)
        s.screen.click(*main.page(*MAKE_MARK))
        time.sleep(0.3)
    x, y, w, h = MARKER_ROWS
    wait_for("two markers in the list",
             lambda: all(ink(s.screen.grab(*main.page_rect((x, y + k * h, w, h)))).sum() > 15
                         or blue_rows(s, main) == [k] for k in (0, 1)), 10)

    s.screen.click(*main.page(*FORWARD))             # 0:25
    judge_marker_row(s, main, 1, "Forward to 0:25")
    row = s.screen.grab(*main.page_rect((x, y + h + 2, w, h - 4)))
    dark, white = (row.max(axis=2) < 100).sum(), (row.min(axis=2) > 200).sum()
    if dark > 3 or white < 10:
        raise Failed(f"the current marker's row is not written white on its blue ({dark} dark pixels, "
                     f"{white} white)")
    s.screen.click(*main.page(*REWIND))              # 0:20, still after 0:19
    time.sleep(0.3)
    s.screen.click(*main.page(*REWIND))              # 0:15
    judge_marker_row(s, main, 0, "Rewind to 0:15")
    s.screen.click(*main.page(*STOP))                # 0:00
    judge_marker_row(s, main, None, "Stop")
    for _ in range(2):
        s.screen.click(*main.page(*FORWARD))         # 0:10
        time.sleep(0.15)
    judge_marker_row(s, main, 0, "Forward to 0:10")
    # Restart plays from 0:00, paused at once: no tick of the panel comes to set the
    # list right afterwards.
    focus_main(s, main)
    s.screen.key("period")
    s.screen.key("space")
    judge_marker_row(s, main, None, 'Restart (the "." key) and a pause')


def viewer_pages(s):
    """The choreography viewer tabs: a fresh level's tab whose document is missing says
    so in one line; a song dropped on it (XDND from another client) goes to the player,
    another file is refused with a box; a level without a source shows nothing of the
    previous level's document."""
    folder = make_songs(s)
    song = os.path.join(folder, "RR 102 - Beat Two.mp3")
    if not os.path.exists(song):
        song = os.path.splitext(song)[0] + ".wav"
    other = os.path.join(s.work, "notes.xyz")
    with open(other, "w") as f:
        f.write("not a document\n")
    first_run(s)
    page = os.path.join(s.data, "start.htm")
    with open(page, "w") as f:
        f.write('<html><body><div style="background:#00a000;width:600px;height:200px"></div></body></html>')
    # Tab 5 of Basic shows that page; Mainstream gives it no source. Tab 3 names a list
    # that is not there (the delivered one is).
    set_db_value(s.data, "0list_basic - path", os.path.join(s.data, "ListAndDef", "Gone_List.pdf"))
    set_db_value(s.data, "2list_basic - path", page)
    set_db_value(s.data, "2list_basic - type", "3")
    m = s.start()
    main = ready(s, m)

    focus_main(s, main)
    s.screen.key("3")                                # List: its document is not there
    view = main.rect(VIEWER)
    def one_paragraph():
        # The line names the document by its path, which wraps when the temporary
        # folder's path is long: lines of text, one right under the other, from the top.
        b = bands(ink(s.screen.grab(*view)))
        lines = b and b[0][0] < 40 and all(last - first < 30 for first, last in b)
        close = all(b[k + 1][0] - b[k][1] < 20 for k in range(len(b) - 1))
        return b if lines and close else None
    try:
        wait_for("the line in the view", one_paragraph, 15)
    except Failed:
        raise Failed(f"the List tab of a fresh level shows ink in the row bands {bands(ink(s.screen.grab(*view)))} "
                     "(want the line naming the missing document)")
    line = ink(s.screen.grab(*view))
    if line.any(axis=0).sum() < 200:
        raise Failed("the line naming the missing document is too short to name it")

    status = main.rect(STATUS_FIRST)
    before = s.screen.grab(*status)
    if not s.screen.drop_files(*main.at(500, 400), [song]):
        raise Failed("the viewer tab did not take a dropped song")
    box = lambda t: t == "Mirtal"
    try:
        wait_for("the song in the status bar", lambda: s.screen.find(box) or differs(s.screen.grab(*status), before), 15)
    except Failed:
        raise Failed("a song dropped on the viewer tab did not reach the player (the status bar did not change)")
    if s.screen.find(box):
        raise Failed("a song dropped on the viewer tab was refused with a box")
    # A song without lyrics asks for them (Find Lyrics) over a "Please Wait": answered
    # with Cancel.
    time.sleep(0.5)
    finder = s.screen.find("Mirtal - Find Lyrics")
    if finder:
        s.screen.click(finder[2] + 342, finder[3] + 442)
        s.screen.wait_gone(finder[0].id)
    wait_for("the song to be opened", lambda: not s.screen.find("Mirtal - Please Wait"), 20)

    if not s.screen.drop_files(*main.at(500, 400), [other]):
        raise Failed("the viewer tab did not take a dropped file of another kind")
    refusal = s.screen.wait_window(box, 10)
    s.screen.click(refusal[2] + refusal[4] - 52, refusal[3] + refusal[5] - 24)   # OK
    s.screen.wait_gone(refusal[0].id)

    focus_main(s, main)
    s.screen.key("5")                                # Start: Basic's page
    whole = main.rect((0, 0, main.w, main.h))
    wait_for("the level's document", lambda: colour_count(s.screen.grab(*whole), (0, 160, 0)) > 5000, 20)
    focus_main(s, main)
    s.screen.key("F4")                               # the next level, Mainstream
    s.screen.wait_window("Mirtal - Mainstream", 10)
    try:
        wait_for("the last level's document to go", lambda: colour_count(s.screen.grab(*whole), (0, 160, 0)) == 0, 5)
    except Failed:
        raise Failed("the Start tab of a level without a source still shows the previous level's document")


def find_lyrics(s, main, title, button):
    """Find Lyrics from the lyrics page: the lyrics folder searched for the title, its one
    row chosen, then OK or View."""
    def opened():
        # The page may still be on its way after its first showing: clicked again.
        s.screen.click(*main.at(*FIND_LYRICS))
        try:
            return s.screen.wait_window("Mirtal - Find Lyrics", 5)
        except Failed:
            return None
    dlg = wait_for("Find Lyrics", opened, 20)
    x, y = dlg[2], dlg[3]
    time.sleep(0.3)
    s.screen.click(x + 18, y + 128)                  # Directory
    s.screen.click(x + 250, y + 39)                  # Title
    s.screen.wait_focus(dlg[0].id)
    s.screen.fill(title, select=(("End",), ("Home", "Shift_L")))
    s.screen.click(x + 197, y + 73)                  # its search
    row = (x + 14, y + 208, 330, 14)
    wait_for(f"{title!r} found", lambda: ink(s.screen.grab(*row)).sum() > 20, 10)
    s.screen.click(x + 60, y + 215)
    time.sleep(0.2)
    s.screen.click(x + button[0], y + button[1])
    return dlg


def write_red_rtf(folder):
    """Lyrics "RR 101 - Red.rtf" in `folder`: a first line at 14 points, then a large red
    line (200, 0, 0)."""
    with open(os.path.join(folder, "RR 101 - Red.rtf"), "w") as f:
        f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red200\\green0\\blue0;}"
                "\\f0\\fs28 Circle left and \\b swing\\b0\\par\\cf1\\fs72\\b RED LINE\\b0\\par}")


def lyrics_rtf(s):
    """Lyrics chosen in Find Lyrics on the lyrics page: an HTML file (OK), shown again
    after the music page without an OpenGL driver in the program, then an RTF file
    (View) whose text shows with its colour and size in place of the first."""
    first_run(s)
    text = os.path.join(s.data, "text")
    os.makedirs(text, exist_ok=True)
    with open(os.path.join(text, "RR 101 - Green.htm"), "w") as f:
        f.write('<html><body><p style="color:#00a000;font-size:40pt;font-weight:bold">GREEN OLD LYRICS</p>'
                '</body></html>')
    write_red_rtf(text)
    m = s.start()
    main = ready(s, m)
    focus_main(s, main)
    s.screen.key("2")
    view = main.rect(LYRICS_VIEW)
    green = lambda: colour_count(s.screen.grab(*view), (0, 160, 0))
    red = lambda: colour_count(s.screen.grab(*view), (200, 0, 0))
    time.sleep(1.0)
    find_lyrics(s, main, "Green", FIND_LYRICS_OK)
    wait_for("the HTML lyrics", lambda: green() > 3000, 20)
    # The engine draws in software: no graphics driver in the program's memory (Mesa's
    # llvmpipe with LLVM made every later wake of the program dearer).
    with open(f"/proc/{m.proc.pid}/maps") as f:
        drivers = sorted({line.split()[-1] for line in f if "/dri/" in line or "libLLVM" in line})
    if drivers:
        raise Failed(f"showing a document loaded an OpenGL driver into the program: {', '.join(drivers)}")
    # Back on the music page and again on the lyrics page, the document shows at once.
    s.screen.key("1")
    wait_for("the music page", lambda: green() == 0, 5)
    s.screen.key("2")
    wait_for("the HTML lyrics again", lambda: green() > 3000, 2)
    dlg = find_lyrics(s, main, "Red", FIND_LYRICS_VIEW)
    s.screen.click(dlg[2] + 342, dlg[3] + 442)       # Cancel closes the window; the page keeps its view
    s.screen.wait_gone(dlg[0].id)
    try:
        wait_for("the RTF lyrics", lambda: red() > 1500 and green() == 0, 10)
    except Failed:
        raise Failed(f"after View of an RTF file the lyrics page shows {red()} pixels of its red and {green()} of "
                     "the previous lyrics' green")
    tall = bands(np.abs(s.screen.grab(*view).astype(int) - np.array((200, 0, 0))).max(axis=2) <= 30)
    if max(b - a for a, b in tall) < 30:
        raise Failed("the RTF's large red line is not shown at its size")
    line = ink(s.screen.grab(*view))
    if line[:min(a for a, _ in tall)].sum() < 100:
        raise Failed("the RTF's first line is not shown above its red line")


def clock_run(img):
    """The glyph run of a digital clock showing "HH:MM:SS" (white glyphs on a blue box),
    placed by its two colons: (start, end) of the run and (left, right) of the box.
    The glyphs are 45 units wide, the colons 15 with their dots at 3 to 11 and 22 to 30
    of 87 rows, so the colons' dots stand 105 units apart, 97 units after the run's
    start and 98 before its end."""
    r, g, b = (img[:, :, i].astype(int) for i in range(3))
    box = (b > 200) & (r < 60) & (g < 60)
    lit = img.min(axis=2) > 240
    cols = np.flatnonzero(box.any(axis=0))
    rows = np.flatnonzero(box.any(axis=1))
    if not len(cols):
        raise Failed("no digital clock on the music page")
    left, right, top, height = cols[0], cols[-1] + 1, rows[0], rows[-1] + 1 - rows[0]
    lit[:, :left] = lit[:, right:] = False
    at = lambda units: top + int(round(units * height / 87))
    # A colon's column: lit by its upper dot, dark above and below it (a digit's upright
    # strokes run from row 5 to 42).
    colon = (lit[at(23):at(29)].any(axis=0) & ~lit[at(12):at(20)].any(axis=0)
             & ~lit[at(33):at(39)].any(axis=0))
    xs = np.flatnonzero(colon[left:right]) + left
    groups = np.split(xs, np.flatnonzero(np.diff(xs) > 2) + 1) if len(xs) else []
    if len(groups) != 2:
        raise Failed(f"the digital clock shows {len(groups)} colons (want 2)")
    c1, c2 = (grp.mean() for grp in groups)
    unit = (c2 - c1) / 105
    start, end = c1 - 97 * unit, c2 + 98 * unit
    return (int(round(start)), int(round(end))), (int(left), int(right))


def view_mark(s, main, item):
    """Whether the View menu's item (0 = Music Jukebox) carries its check mark; the
    menu is closed again."""
    popup, before = open_view_menu(s, main)
    img = s.screen.grab(*popup[2:6])
    height = popup[5] // VIEW_ITEMS                  # twelve items, no separator
    marked = ink(img[item * height + 2:(item + 1) * height - 2, 3:24]).sum() > 10
    s.screen.key("Escape")
    wait_for("the View menu to close", lambda: not menu_popups(s, before), 10)
    menu_painted_over(s, popup, img)
    return marked


def tool_windows(s):
    """Windows as placed and drawn: the row count of 100 000 songs whole; the music
    page's digital clock shows its last digit; the View menu's mark follows Show Calls
    when it hides itself with its own Hide; the music manager lies on the screen; the
    music control panel's captions stand whole on one line."""
    many = os.path.join(s.work, "many")
    os.makedirs(many)
    for i in range(100000):
        open(os.path.join(many, f"RR {i:06d} - Song.mp3"), "wb").close()
    first_run(s)
    set_db_value(s.data, "general - digitalclock", "2")
    m = s.start()
    main = ready(s, m)

    # List 1's row count shows all six digits of 100 000 (apart at this size).
    load_folder(s, main, many)
    count = main.page_rect(ROW_COUNT_1)
    def digits():
        cols = np.flatnonzero(ink(s.screen.grab(*count), 110).any(axis=0))
        return 1 + int((np.diff(cols) > 1).sum()) if len(cols) else 0
    try:
        wait_for("six digits in the row count", lambda: digits() == 6, 10)
    except Failed:
        raise Failed(f"list 1's row count shows {digits()} digits for 100 000 songs (want 6)")

    # The digital clock (24 hours, "HH:MM:SS" in white on blue): where its colons
    # stand says where its eight glyphs run; the run must end inside the blue box.
    def ticked():
        try:
            img = s.screen.grab(*main.page_rect(DIGITAL_CLOCK))
            return img, clock_run(img)
        except Failed:
            return None                              # "  :  " before its first second
    clock, (run, box) = wait_for("the digital clock to show the time", ticked, 5)
    if run[0] < box[0] - 2 or run[1] > box[1] + 2:
        write_png(os.path.join(s.outdir, "tool_windows-clock.png"), clock)
        raise Failed(f"the digital clock's digits run over columns {run[0]} to {run[1]} but its box shows "
                     f"{box[0]} to {box[1]}: the last digit is cut")

    calls = open_view_item(s, main, "w", "Mirtal - Show Calls")
    time.sleep(0.3)
    if not view_mark(s, main, SHOW_CALLS_ITEM):
        raise Failed("the View menu shows no mark for the shown Show Calls window")
    s.screen.click(calls[2] + HIDE_CALLS[0], calls[3] + HIDE_CALLS[1])
    s.screen.wait_gone(calls[0].id)
    if view_mark(s, main, SHOW_CALLS_ITEM):
        raise Failed("the View menu still marks Show Calls after it hid itself with its Hide button")

    focus_main(s, main)
    s.screen.key("t", "Alt_L")
    time.sleep(0.3)
    s.screen.key("Return")                           # Tools > Music Manager
    mgr = s.screen.wait_window("Mirtal - Music Manager", 20)
    _, _, x, y, w, h = mgr
    if x < 0 or y < 0 or x + w > SCREEN[0] or y + h > SCREEN[1]:
        raise Failed(f"the music manager lies at {x}, {y}, {w} x {h}: off the {SCREEN[0]} x {SCREEN[1]} screen")
    # Escape once the manager has the keyboard (at a busy moment it is mapped well before).
    s.screen.wait_focus(mgr[0].id)
    s.screen.key("Escape")
    s.screen.wait_gone(mgr[0].id)

    panel = open_view_item(s, main, "m", "Mirtal - Music Control")
    time.sleep(0.5)
    _, _, px, py, pw, ph = panel
    img = s.screen.grab(px, py, pw, ph)
    cw, chh = (pw - 30) // 4, (ph - 95) // 2
    bad = []
    for row in range(2):
        for col in range(4):
            # Each cell: an 83-pixel picture, then its caption.
            cx, cy = 15 + col * cw, 80 + row * chh
            cell = ink(img[cy:cy + chh, cx + 88:cx + cw])
            text_bands = bands(cell)
            cols = np.flatnonzero(cell.any(axis=0))
            if len(text_bands) != 1 or not len(cols) or cols[-1] >= cell.shape[1] - 2:
                bad.append(f"row {row + 1} cell {col + 1}: {len(text_bands)} lines"
                           + (f", ink up to {cols[-1] + 1} of {cell.shape[1]} columns" if len(cols) else ""))
    if bad:
        raise Failed("the music control panel's captions are not whole on one line: " + "; ".join(bad))


def write_cdg(path, seconds=40):
    """A CD+G screen at 300 packets a second: red inside a green border (12 rows at the
    top and bottom, 6 columns at each side), set by its first three packets."""
    def packet(instruction, data):
        return bytes([0x09, instruction, 0, 0]) + bytes((data + [0] * 16)[:16]) + bytes(4)

    def colour(r, g, b):                             # 4 bits each, in two 6-bit bytes
        return [(r << 2) | (g >> 2), ((g & 3) << 4) | b]
    table = colour(0, 0, 0) + colour(15, 0, 0) + colour(0, 15, 0) + colour(0, 0, 0) * 5
    with open(path, "wb") as f:
        f.write(packet(30, table) + packet(1, [1, 0]) + packet(2, [2]))
        f.write(bytes(24) * (300 * seconds - 3))


def karaoke_window(s):
    """The karaoke window shows rows 0 to 199 of a playing CD+G screen inside its
    margins (10 at the left and top, 30 at the right, 50 at the bottom): the top
    border is there, the bottom border is not."""
    s.pulse.require()                                # the screen moves with the playing song
    folder = make_songs(s)
    song = os.path.join(folder, "RR 101 - Beat One.mp3")
    if not os.path.exists(song):
        raise Skipped("no MP3 fixture without lame (a CD+G goes with an MP3)")
    write_cdg(os.path.splitext(song)[0] + ".cdg")
    first_run(s)
    m = s.start()
    main = ready(s, m)
    # Open first: an MP3 opened while it is open brings its CD+G along. List 3 lies
    # beside the window.
    open_view_item(s, main, "k", "Karaoke")
    load_folder(s, main, folder, LIST_3)
    before = s.screen.grab(*main.page_rect(TITLE))
    s.screen.double_click(*main.page(LIST_1_ROW[0] + LIST_3, LIST_1_ROW[1]))
    wait_for("the song's title on the page", lambda: differs(s.screen.grab(*main.page_rect(TITLE)), before), 20)
    focus_main(s, main)
    s.screen.key("space")
    _, _, x, y, w, h = s.screen.find("Karaoke")
    red = lambda img: (img[:, :, 0] > 200) & (img[:, :, 1] < 60) & (img[:, :, 2] < 60)
    green = lambda img: (img[:, :, 1] > 200) & (img[:, :, 0] < 60) & (img[:, :, 2] < 60)
    wait_for("the CD+G screen", lambda: red(s.screen.grab(x, y, w, h)).sum() > 10000, 20)
    img = s.screen.grab(x, y, w, h)
    screen = red(img) | green(img)
    rows, cols = np.flatnonzero(screen.any(axis=1)), np.flatnonzero(screen.any(axis=0))
    shown = (cols[0], rows[0], cols[-1] + 1, rows[-1] + 1)
    want = (10, 10, w - 30, h - 50)
    if any(abs(a - b) > 2 for a, b in zip(shown, want)):
        raise Failed(f"the karaoke screen fills {shown} of the {w} x {h} window (want {want}: inside the margins)")
    mid = w // 2
    if not green(img[12:20, mid - 5:mid + 5]).all():
        raise Failed("the karaoke screen's top border is not shown")
    if green(img[h - 60:h - 50, mid - 5:mid + 5]).any():
        raise Failed("the karaoke screen shows its bottom border (rows past 199)")


def play_under_load(s):
    """A playing song at moderate load (a busy process for every two of the processors the
    test may use) has no gap over 200 ms. Any other work on the machine is load it does not
    count: it wants a quiet one. The busy processes tell how busy the machine was beside
    them: a gap where they got less than half a processor each (in it and the second before
    it, while the output drained) is the machine's, and the scenario is skipped saying so."""
    s.pulse.require()
    s.want_quiet()
    _, main = song_opened(s)
    busy = [subprocess.Popen([sys.executable, "-c", "while True: pass"])
            for _ in range(max(2, len(os.sched_getaffinity(0)) // 2))]
    watch = WaitWatch(lambda: [p.pid for p in busy])
    try:
        rec = s.record()
        clicked = play(s, main)
        try:
            heard = sound_onset(rec, clicked - 0.05)
            rec.wait_until(heard + 15.0)
        except Failed as e:
            watch.stop()
            share = watch.share(clicked, time.monotonic())
            if share < 0.5:
                raise Skipped(f"the machine was too busy ({e}, where the busy processes got {share:.0%} of a "
                              f"processor each; {load_words()})") from None
            raise
    finally:
        watch.stop()
        for p in busy:
            p.kill()
            p.wait()
    a = rec.mono()[rec.sample_at(heard):rec.sample_at(heard + 15.0)]
    gaps = [(heard + at, length) for at, length in silent_runs(a) if length > 0.02]
    print(f"gaps over 20 ms in 15 s: {len(gaps)}, longest {max((g for _, g in gaps), default=0) * 1000:.0f} ms; "
          f"the busy processes got {watch.share(heard, heard + 15.0):.0%} of a processor each ({load_words()})")
    judged, excused = [], []
    for at, length in gaps:
        if length <= 0.200:
            continue
        share = watch.share(at - 1.0, at + length)
        said = f"{length * 1000:.0f} ms at {at - heard:.1f} s, the busy processes getting {share:.0%} of a processor"
        (judged if share >= 0.5 else excused).append(said)
    if judged:
        raise Failed(f"the sound stopped while playing under load: {'; '.join(judged + excused)}")
    if excused:
        raise Skipped(f"the machine was too busy ({load_words()}): the sound stopped for {'; '.join(excused)}")


def dark_runs(img, level=40):
    """Per column: the longest run of rows that are black or nearly."""
    longest = np.zeros(img.shape[1], int)
    run = np.zeros(img.shape[1], int)
    for row in img.max(axis=2) < level:
        run = np.where(row, run + 1, 0)
        longest = np.maximum(longest, run)
    return longest


def desktop_120dpi(s):
    """A 1366 x 768 desktop at 120 dots per inch (Xft.dpi, as desktops say it): the
    program lays itself out for 120 dpi in whole pixels, its main window, maximised at
    start as a fresh folder asks, covers the screen without a window manager as it
    would with one, and the recorder shows no black column where a readout ends."""
    first_run(s, maximise=True)
    if db_value(s.data, "general - dpimsg") != "true":
        raise Failed("the notice above 96 dpi did not keep its \"Don't show this message again\"")
    m = s.start()
    main = ready(s, m, size=s.screen.size)
    if (main.x, main.y) != (0, 0):
        raise Failed(f"the maximised main window stands at {main.x}, {main.y}, not at the screen's corner")

    # The music page's large layout: "Loop" stands whole beside its check box (the
    # box's check mark grows with the display; a caption is clipped at the box's edge):
    # its "p" as wide as its "o".
    loop = s.screen.grab(*main.page_rect(LOOP_120))
    cols = np.flatnonzero(ink(loop).any(axis=0))
    letters = [len(r) for r in np.split(cols, np.flatnonzero(np.diff(cols) > 1) + 1)]
    if len(letters) != 4 or letters[3] < letters[1]:
        write_png(os.path.join(s.outdir, "desktop_120dpi-loop.png"), loop)
        raise Failed(f"the music page's \"Loop\" is cut at 120 dpi: letters {letters} columns wide")

    rec = open_view_item(s, main, "r", "Mirtal - Recording")
    time.sleep(0.5)
    img = s.screen.grab(*rec[2:6])
    # Text stems and lines of this window are shorter; a column left unpainted runs
    # down a whole control.
    dark = np.flatnonzero(dark_runs(img) >= 16)
    if len(dark):
        write_png(os.path.join(s.outdir, "desktop_120dpi-recorder.png"), img)
        raise Failed(f"the recorder shows black columns at x = {', '.join(map(str, dark[:8]))}")


SCENARIOS = {f.__name__: f for f in (first_start, second_start, play_song, key_change, tool_updowns,
                                        lyrics_page, lyrics_page_without_engine, exit_saves,
                                        play_under_load, markers_panel, viewer_pages,
                                        lyrics_rtf, tool_windows, karaoke_window, desktop_120dpi)}
# Scenarios on another desktop than the 1280 x 1024 one at 96 dpi: screen size and dpi.
DESKTOPS = {"desktop_120dpi": ((1366, 768), 120)}


def load_modules():
    # Scenarios of one theme live in scenarios_<theme>.py beside this file, each marked
    # with that module's @scenario (the build reads the marks to make its test entries).
    import glob
    import importlib
    here = os.path.dirname(os.path.abspath(__file__))
    for path in sorted(glob.glob(os.path.join(here, "scenarios_*.py"))):
        module = importlib.import_module(os.path.splitext(os.path.basename(path))[0])
        SCENARIOS.update(module.SCENARIOS)
        DESKTOPS.update(getattr(module, "DESKTOPS", {}))


class OutOfTime(BaseException):
    """The scenario's own time limit, short of the one ctest kills it at without a word (a
    BaseException: no scenario's handling of a failure takes it for one)."""


# What the end takes after the time limit, on a busy machine: programs, servers, files.
TIME_TO_END = 25


def process_age():
    """Seconds since this process started."""
    try:
        with open("/proc/self/stat") as f:
            started = int(f.read().rsplit(")", 1)[1].split()[19]) / os.sysconf("SC_CLK_TCK")
        with open("/proc/uptime") as f:
            return max(0.0, float(f.read().split()[0]) - started)
    except (OSError, ValueError, IndexError):
        return 0.0


def main():
    load_modules()
    p = argparse.ArgumentParser()
    p.add_argument("scenario", choices=sorted(SCENARIOS))
    p.add_argument("--mirtal", required=True)
    p.add_argument("--out", default=".")
    p.add_argument("--time-limit", type=float, default=0, help="ctest's limit (seconds): the scenario ends "
                   f"{TIME_TO_END} s before it, saying why")
    args = p.parse_args()
    began = time.monotonic()
    size, dpi = DESKTOPS.get(args.scenario, (SCREEN, None))
    s = Session(args.scenario, os.path.abspath(args.mirtal), os.path.abspath(args.out), size, dpi)
    failed = True

    def out_of_time(*_):
        raise OutOfTime()
    if args.time_limit:
        # Counted from this process's start, as ctest counts: a busy machine takes many seconds
        # to start Python and the servers.
        signal.signal(signal.SIGALRM, out_of_time)
        signal.setitimer(signal.ITIMER_REAL, max(1.0, args.time_limit - TIME_TO_END - process_age()))
    try:
        SCENARIOS[args.scenario](s)
        # The program goes on after a rule of its own broke, and says so in its log: no scenario may.
        log = os.path.join(s.data, "mirtal.log")
        said = open(log, encoding="utf-8", errors="replace").read() if os.path.exists(log) else ""
        broke = [line for line in said.splitlines() if "broke its rule" in line]
        if broke:
            raise Failed(f"mirtal.log: {broke[0]}")
        failed = False
        status = 0
        print(f"{args.scenario}: passed in {time.monotonic() - began:.1f} s")
    except Skipped as e:
        failed = False
        status = SKIP
        print(f"{args.scenario}: skipped: {e}")
    except Failed as e:
        status = 1
        print(f"{args.scenario}: FAILED: {e}")
    except OutOfTime:
        # Cut off in the middle of a request, the display's connection may wait for ever on
        # its answer: the screenshot and the end go through a new one.
        try:
            s.screen = Screen(s.xvfb.name, s.screen.size, s.screen.dpi)
        except Exception:
            pass
        # A scenario that wants a quiet machine and ran out of time while its judge waited
        # for a processor a quarter of the time or more was held up by the machine; any
        # scenario is where a task that wants a processor gets less than a quarter of one
        # now (more than three others want each processor: beyond what the tests are held to).
        waited, took = s.waits.waited()
        share = processor_share()
        said = (f"not done {took:.0f} s in, {TIME_TO_END} s short of ctest's limit; the judge waited "
                f"{waited:.0f} s of them for a processor, a task now gets {share:.0%} of one; {load_words()}")
        if (s.quiet and waited >= 0.25 * took) or share < 0.25:
            failed = False
            status = SKIP
            print(f"{args.scenario}: skipped: the machine was too busy ({said})")
        else:
            status = 1
            print(f"{args.scenario}: FAILED: {said}")
            traceback.print_exc()
    except Exception:
        status = 1
        traceback.print_exc()
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        s.close(failed)
    if failed:
        print(f"screenshot and log in {s.outdir}/{args.scenario}-*")
    return status


if __name__ == "__main__":
    sys.exit(main())
