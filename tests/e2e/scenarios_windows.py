# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Windows as a caller meets them: a tool window restored at start under a window
manager stands above the main window; the karaoke window opened while its song plays
shows the song's CD+G where the song is; a MIDI song plays at its first Play after the
sound-font notice."""

import os
import shutil
import struct
import subprocess
import time

import numpy as np
from Xlib import X, Xatom
from Xlib.error import XError

from harness import Failed, Skipped, wait_for
from scenarios import (LIST_1_ROW, TITLE, differs, first_run, load_folder, make_songs, open_view_item, play,
                       ready, set_db_value, sound_onset)

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


LIST_3 = 662                             # list 3 lies this far right of list 1 (beside the karaoke window)


# ---- under a window manager -----------------------------------------------------

def start_openbox(s):
    """Openbox on the scenario's display, managing from now on (skipped without it)."""
    if not shutil.which("openbox"):
        raise Skipped("openbox is not installed")
    env = dict(os.environ, DISPLAY=s.xvfb.name, HOME=s.work)
    env.pop("XDG_CONFIG_HOME", None)
    log = os.path.join(s.work, "openbox.log")
    proc = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                            stderr=open(log, "wb"), start_new_session=True)
    s.programs.append(_Helper(proc, log))
    check = s.screen.d.intern_atom("_NET_SUPPORTING_WM_CHECK")
    wait_for("openbox to manage the screen", lambda: proc.poll() is None and s.screen.root.get_full_property(
        check, Xatom.WINDOW) is not None, 20)
    return proc


class _Helper:
    """A process of the scenario's own, ended with the session as the program is (its
    log kept with a failure's)."""

    def __init__(self, proc, log):
        self.proc = proc
        self.log = log

    def kill(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()


def managed(s):
    """The managed windows, bottom to top as the window manager stacks them:
    (window, title, x, y, w, h) with the client's place on the screen."""
    d = s.screen.d
    prop = s.screen.root.get_full_property(d.intern_atom("_NET_CLIENT_LIST_STACKING"), Xatom.WINDOW)
    out = []
    for wid in (prop.value if prop else []):
        w = d.create_resource_object("window", wid)
        try:
            if w.get_attributes().map_state != X.IsViewable:
                continue
            g = w.get_geometry()
            at = s.screen.root.translate_coords(w, 0, 0)
        except XError:
            continue
        out.append((w, s.screen.title(w), at.x, at.y, g.width, g.height))
    return out


def transient_for(s, w):
    try:
        p = w.get_full_property(s.screen.d.intern_atom("WM_TRANSIENT_FOR"), Xatom.WINDOW)
    except XError:
        return None
    return p.value[0] if p and len(p.value) else None


def blue_count(img):
    r, g, b = (img[:, :, i].astype(int) for i in range(3))
    return int(((b > 200) & (r < 60) & (g < 60)).sum())


@scenario
def tool_window_above_main(s):
    """Under a window manager (openbox) the timer window restored at start stands above
    the maximised main window, transient for it: its readout is on the screen. A click
    on the main window raises that, and the timer stays above it; hidden and shown again
    from the View menu, it stands above it again."""
    first_run(s, maximise=True)
    set_db_value(s.data, "music - timervisible", "true")
    start_openbox(s)
    m = s.start()

    def both():
        wins = managed(s)
        main = [w for w in wins if w[1].startswith("Mirtal - ") and w[1] != "Mirtal - Timer"]
        timer = [w for w in wins if w[1] == "Mirtal - Timer"]
        return (max(main, key=lambda w: w[4] * w[5]), timer[0]) if main and timer else None
    wait_for("the main window and the timer, managed", both, 60)
    wait_for("the program's first paint", m.first_paint_reported, 30)
    wait_for("the main window maximised", lambda: both()[0][4] > s.screen.size[0] * 0.9, 20)

    def judge(when):
        time.sleep(1.5)                          # the window manager's restacking, the paints
        main, timer = both()
        ids = [w[0].id for w in managed(s)]
        above = ids.index(timer[0].id) > ids.index(main[0].id)
        owner = transient_for(s, timer[0])
        shown = blue_count(s.screen.grab(*timer[2:6]))
        print(f"{when}: timer at {timer[2:6]}, stacked {'above' if above else 'below'} the main window, "
              f"transient for {owner and hex(owner)} (main {hex(main[0].id)}), {shown} pixels of its readout shown")
        bad = []
        if not above:
            bad.append("stands below the main window")
        if owner != main[0].id:
            bad.append("is not transient for the main window")
        if shown < 500:
            bad.append(f"shows {shown} pixels of its blue readout")
        if bad:
            raise Failed(f"{when} the timer window " + ", ".join(bad))
        return main, timer

    main, timer = judge("at start")
    # A click on the main window where the timer is not: the main window comes up.
    _, _, mx, my, mw, mh = main
    tx, ty, tw, th = timer[2:6]
    spot = (mx + 30, my + mh - 8) if not (tx < mx + 30 < tx + tw and ty < my + mh - 8 < ty + th) \
        else (mx + mw - 30, my + mh - 8)
    s.screen.click(*spot)
    judge("after a click on the main window")
    # View > Music Timer hides it, and again shows it: above the main window again.
    for shown in (False, True):
        s.screen.key("v", "Alt_L")
        time.sleep(0.5)
        s.screen.key("i")
        wait_for("the timer window " + ("shown" if shown else "hidden"),
                 lambda: any(w[1] == "Mirtal - Timer" for w in managed(s)) == shown, 10)
    judge("shown again from the View menu")


# ---- the karaoke window -----------------------------------------------------------

def write_changing_cdg(path, change_at, seconds=40):
    """A CD+G screen in a green border, red inside until change_at seconds, blue from then
    (300 packets a second)."""
    def packet(instruction, data):
        return bytes([0x09, instruction, 0, 0]) + bytes((data + [0] * 16)[:16]) + bytes(4)

    def colour(r, g, b):                             # 4 bits each, in two 6-bit bytes
        return [(r << 2) | (g >> 2), ((g & 3) << 4) | b]
    table = colour(0, 0, 0) + colour(15, 0, 0) + colour(0, 15, 0) + colour(0, 0, 15) + colour(0, 0, 0) * 4
    first = packet(30, table) + packet(1, [1, 0]) + packet(2, [2])
    change = int(change_at * 300)
    with open(path, "wb") as f:
        f.write(first + bytes(24) * (change - 3) + packet(1, [3, 0]) + bytes(24) * (300 * seconds - change - 1))


@scenario
def karaoke_during_song(s):
    """The karaoke window opened while a song with a CD+G plays shows the song's screen
    at once, where the song is (the screen turns from red to blue 3 s into the song; the
    window opened after that shows blue, never the red of the song's start)."""
    s.pulse.require()
    folder = make_songs(s)
    song = os.path.join(folder, "RR 101 - Beat One.mp3")
    if not os.path.exists(song):
        raise Skipped("no MP3 fixture without lame (a CD+G goes with an MP3)")
    write_changing_cdg(os.path.splitext(song)[0] + ".cdg", 3.0)
    first_run(s)
    m = s.start()
    main = ready(s, m)
    load_folder(s, main, folder, LIST_3)
    before = s.screen.grab(*main.page_rect(TITLE))
    s.screen.double_click(*main.page(LIST_1_ROW[0] + LIST_3, LIST_1_ROW[1]))
    wait_for("the song's title on the page", lambda: differs(s.screen.grab(*main.page_rect(TITLE)), before), 20)
    rec = s.record()
    heard = sound_onset(rec, play(s, main) - 0.05)
    time.sleep(max(0.0, heard + 5.0 - time.monotonic()))

    win = open_view_item(s, main, "k", "Karaoke")
    _, _, x, y, w, h = s.screen.find("Karaoke") or win
    red = lambda img: int(((img[:, :, 0] > 200) & (img[:, :, 1] < 60) & (img[:, :, 2] < 60)).sum())
    blue = lambda img: int(((img[:, :, 2] > 200) & (img[:, :, 0] < 60) & (img[:, :, 1] < 60)).sum())
    seen_red = []

    def shows_blue():
        img = s.screen.grab(x, y, w, h)
        if red(img) > 10000:
            seen_red.append(time.monotonic())
        return blue(img) > 10000
    try:
        wait_for("the song's CD+G screen", shows_blue, 10)
    except Failed:
        img = s.screen.grab(x, y, w, h)
        raise Failed(f"the karaoke window opened 5 s into its song shows no CD+G screen ({blue(img)} blue, "
                     f"{red(img)} red pixels in {w} x {h})")
    if seen_red:
        raise Failed("the karaoke window opened 5 s into its song showed the song's start (red) first")


# ---- a MIDI song ------------------------------------------------------------------

def write_midi(path, seconds=30):
    """A standard MIDI file: an organ holding a note of every half second."""
    events = bytearray(b"\x00\xc0\x13")                        # program 20: church organ
    tempo = b"\x00\xff\x51\x03\x07\xa1\x20"                    # 500 000 us a quarter note
    for k in range(seconds * 2):
        note = 57 + (k % 2) * 12
        events += bytes([0x00, 0x90, note, 100]) + bytes([0x83, 0x60, 0x80, note, 0])   # 480 ticks on
    events += b"\x00\xff\x2f\x00"
    track = tempo + bytes(events)
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)


def open_midi_with_notice(s, main):
    """A double click on list 1's MIDI song: the notice box comes; answered with OK after a
    second. Returns when the box came and when it went."""
    s.screen.double_click(*main.page(*LIST_1_ROW))
    box = s.screen.wait_window(lambda t: t == "Mirtal", 20)
    came = time.monotonic()
    s.screen.wait_focus(box[0].id)
    time.sleep(1.0)
    s.screen.key("Return")
    s.screen.wait_gone(box[0].id)
    return came, time.monotonic()


@scenario
def midi_after_notice(s):
    """A MIDI song opened where the chosen sound font is missing (a fresh folder's
    "default.sf2") brings the notice box. After its OK the first Play sounds; with the
    page's Autostart on, the song starts once the box is answered, not behind it."""
    s.pulse.require()
    folder = os.path.join(s.work, "songs")
    os.makedirs(folder)
    write_midi(os.path.join(folder, "RR 201 - Organ.mid"))
    first_run(s)
    for autostart in (False, True):
        set_db_value(s.data, "music - autostart", "true" if autostart else "false")
        m = s.start()
        main = ready(s, m)
        load_folder(s, main, folder)
        rec = s.record()
        came, answered = open_midi_with_notice(s, main)
        rec.wait_until(answered)
        behind = rec.mono()[rec.sample_at(came):rec.sample_at(answered - 0.1)]
        if np.abs(behind).max(initial=0) > 0.02:
            raise Failed("the MIDI song " + ("started" if autostart else "sounded") +
                         " behind the sound-font notice box, before it was answered")
        if autostart:
            try:
                heard = sound_onset(rec, answered, 5)
            except Failed:
                raise Failed("the MIDI song with Autostart on did not start once the sound-font notice was answered")
            print(f"with Autostart: sound {(heard - answered) * 1000:.0f} ms after the notice's OK")
        else:
            time.sleep(0.5)
            clicked = play(s, main)
            try:
                heard = sound_onset(rec, clicked - 0.05, 5)
            except Failed:
                raise Failed("the first Play after the sound-font notice gave no sound within 5 s")
            print(f"sound {(heard - clicked) * 1000:.0f} ms after the first Play")
        rec.wait_until(heard + 2.0)
        later = rec.mono()[rec.sample_at(heard + 1.0):rec.sample_at(heard + 2.0)]
        if np.sqrt(np.mean(later ** 2)) < 0.003:
            raise Failed("the MIDI song fell silent within two seconds of its start")
        m.kill()
