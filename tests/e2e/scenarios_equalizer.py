# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""The Equalizer window beside a playing song: the key heard follows the key shown
while the window is open, and its sliders follow the keyboard as they follow the
mouse."""

import os
import shutil
import subprocess
import time

import numpy as np

from harness import RATE, Failed, wait_for, write_wav
from scenarios import (BPM, KEY_EDIT, KEY_TIME, KEY_UP, LIST_1_ROW, TONE, differs, first_run, load_folder,
                       make_songs, open_first_song, open_view_item, play, ready, set_db_value, sound_onset,
                       tone_frequency)

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


EQUALIZER = "Mirtal - Equalizer"
EQ_ON_OFF = (145, 27)                    # "Equlizer Off", placed at 100, 10 (90 x 35) by the window
EQ_PITCH_THUMB = (294 + 17, 104 + 46)    # the Master Pitch slider's thumb at its middle place
EQ_PITCH_VALUE = (286, 78, 51, 20)       # the value above it
RESET = (409, 34)                        # the music page's Reset button
STEREO_TONES = (440.0, 277.18)           # the stereo songs' tone on the left and on the right


def make_stereo_song(path, seconds=40):
    """A song whose channels hold different steady tones (STEREO_TONES) under one
    beat, so each channel's key can be heard apart. MP3 through lame when it is
    there, else WAV."""
    t = np.arange(int(RATE * seconds)) / RATE
    x = np.stack([0.15 * np.sin(2 * np.pi * f * t) for f in STEREO_TONES], axis=1)
    n = int(0.015 * RATE)
    tt = np.arange(n) / RATE
    click = 0.7 * np.sin(2 * np.pi * 1500 * tt) * np.exp(-tt / 0.004)
    for k in range(int(seconds * BPM / 60)):
        at = int(k * 60 / BPM * RATE)
        x[at:at + n] += click[: len(x) - at, None]
    wav = os.path.splitext(path)[0] + ".wav"
    write_wav(wav, x)
    if path.endswith(".mp3") and shutil.which("lame"):
        subprocess.run(["lame", "--quiet", "-b", "160", wav, path], check=True)
        os.remove(wav)


def make_stereo_songs(s):
    folder = os.path.join(s.work, "songs")
    os.makedirs(folder)
    for name in ("RR 101 - Beat One.mp3", "RR 102 - Beat Two.mp3"):
        make_stereo_song(os.path.join(folder, name))
    return folder


def equalizer_open(s, songs=make_songs, settings=()):
    """A first start's program (with the given settings written) with View > Music
    Equalizer open (the equalizer itself off), then a folder of songs in list 1 and
    its first song opened."""
    s.pulse.require()
    folder = songs(s)
    first_run(s)
    for name, value in settings:
        set_db_value(s.data, name, value)
    m = s.start()
    main = ready(s, m)
    open_view_item(s, main, "q", EQUALIZER)
    load_folder(s, main, folder)
    open_first_song(s, main)
    return main, s.screen.find(EQUALIZER)


def playing(s, main):
    """Play clicked: the recording and the time the sound came."""
    rec = s.record()
    clicked = play(s, main)
    return rec, sound_onset(rec, clicked - 0.05)


def tone_at(rec, start, span=1.0):
    rec.wait_until(start + span)
    a = rec.mono()
    return tone_frequency(a[rec.sample_at(start):rec.sample_at(start + span)])


def channel_tone(rec, start, c, near, span=1.0):
    """The strongest frequency of one recorded channel near the given one (-25 %
    to +60 %), over span seconds from start."""
    rec.wait_until(start + span)
    with rec.lock:
        data = b"".join(rec.chunks)
    a = np.frombuffer(data[: len(data) // 4 * 4], dtype="<i2").reshape(-1, 2)[:, c] / 32768.0
    a = a[rec.sample_at(start):rec.sample_at(start + span)]
    a = a * np.hanning(len(a))
    n = 1 << (len(a) * 8 - 1).bit_length()
    spec = np.abs(np.fft.rfft(a, n))
    freqs = np.fft.rfftfreq(n, 1 / RATE)
    band = np.flatnonzero((freqs > near * 0.75) & (freqs < near * 1.6))
    k = band[np.argmax(spec[band])]
    y0, y1, y2 = np.log(spec[k - 1:k + 2] + 1e-12)
    return (k + 0.5 * (y0 - y2) / (y0 - 2 * y1 + y2)) * RATE / n


def judge_channels(rec, start, what, semitones):
    """Each channel's tone from start on, moved by the semitones."""
    factor = 2 ** (semitones / 12)
    bad = []
    for c, side in enumerate(("left", "right")):
        want = STEREO_TONES[c] * factor
        heard = channel_tone(rec, start, c, want)
        print(f"{what}, {side}: {heard:.2f} Hz (want {want:.2f})")
        if abs(heard / want - 1) > 0.006:
            bad.append(f"the {side} channel's tone was {heard:.2f} Hz (want {want:.2f})")
    if bad:
        raise Failed(f"{what} ({semitones:+d} semitones): " + ", ".join(bad))


def judge(what, heard, semitones):
    want = TONE * 2 ** (semitones / 12)
    print(f"{what}: {heard:.1f} Hz (want {want:.1f})")
    if abs(heard / want - 1) > 0.006:
        raise Failed(f"{what}: the tone was {heard:.1f} Hz (want {want:.1f}, {semitones:+d} semitones)")


def two_key_steps_then_play(s, main):
    """The key-change up-down two steps up, the song played 1.5 s, then list 1
    clicked so the hotkeys reach the page: the recording."""
    edit = main.page_rect(KEY_EDIT)
    zero = s.screen.grab(*edit)
    for _ in range(2):
        s.screen.click(*main.page(*KEY_UP))
        time.sleep(0.15)
    wait_for("the key-change steps to change", lambda: differs(s.screen.grab(*edit), zero, 0.02), 5)
    rec, heard = playing(s, main)
    time.sleep(max(0.0, heard + 1.5 - time.monotonic()))
    s.screen.click(*main.page(*LIST_1_ROW))
    time.sleep(0.3)
    return rec


@scenario
def equalizer_key_hotkeys(s):
    """With the Equalizer window open, four pitch hotkeys (f) in list 1 raise the
    recorded tone two semitones, and the key change set at the position two more."""
    main, _ = equalizer_open(s)
    rec = two_key_steps_then_play(s, main)
    judge("before the keys", tone_at(rec, time.monotonic() - 1.2), 0)
    for _ in range(4):
        s.screen.key("f")
        time.sleep(0.1)
    judge("after four pitch keys", tone_at(rec, time.monotonic() + 1.0), 2)
    at = s.screen.click(*main.page(*KEY_TIME))
    judge("after the key change", tone_at(rec, at + 1.0), 4)


@scenario
def equalizer_slider_keys(s):
    """The equalizer switched on, its Master Pitch slider focused by a click on its
    thumb (which stays), then stepped by the keys: Up twice raises the value shown
    and the recorded tone two semitones, Page Down takes one back."""
    main, eq = equalizer_open(s)
    x, y = eq[2], eq[3]
    rec, heard = playing(s, main)
    s.screen.click(x + EQ_ON_OFF[0], y + EQ_ON_OFF[1])
    time.sleep(max(0.0, heard + 1.0 - time.monotonic()))
    value = (x + EQ_PITCH_VALUE[0], y + EQ_PITCH_VALUE[1], EQ_PITCH_VALUE[2], EQ_PITCH_VALUE[3])
    shown = s.screen.grab(*value)
    s.screen.click(x + EQ_PITCH_THUMB[0], y + EQ_PITCH_THUMB[1])
    time.sleep(0.3)
    judge("the equalizer on, before the keys", tone_at(rec, time.monotonic() - 1.0), 0)
    if differs(s.screen.grab(*value), shown, 0.02):
        raise Failed("a click on the Master Pitch slider's thumb changed its value")
    for _ in range(2):
        s.screen.key("Up")
        time.sleep(0.15)
    try:
        wait_for("the Master Pitch value to change", lambda: differs(s.screen.grab(*value), shown, 0.02), 3)
    except Failed:
        raise Failed("Up on the focused Master Pitch slider left its value as it was")
    judge("after Up twice on Master Pitch", tone_at(rec, time.monotonic() + 1.0), 2)
    s.screen.key("Next")
    judge("after Page Down", tone_at(rec, time.monotonic() + 1.0), 1)


@scenario
def equalizer_key_every_route(s):
    """A stereo song with another tone in each channel, the Equalizer window opened
    before the song, list 1's pitch adjustment at +1 (Pitch Adjustment's setting):
    each channel's recorded tone follows the key through the adjustment at the
    song's opening, four pitch hotkeys (f), the key change the up-down set at the
    position, Reset answered with Space, two pitch-down hotkeys (d) and the
    equalizer switched on with its Master Pitch stepped up twice by the keys."""
    main, eq = equalizer_open(s, make_stereo_songs,
                              (("music - adjustpitch1", "true"), ("music - adjustpitchvalue", "1")))
    rec = two_key_steps_then_play(s, main)
    judge_channels(rec, time.monotonic() - 1.2, "the list's pitch adjustment", 1)
    for _ in range(4):
        s.screen.key("f")
        time.sleep(0.1)
    judge_channels(rec, time.monotonic() + 1.0, "after four pitch keys", 3)
    at = s.screen.click(*main.page(*KEY_TIME))
    judge_channels(rec, at + 1.0, "after the key change", 5)

    before = {w[0].id for w in s.screen.windows()}
    s.screen.click(*main.page(*RESET))
    box = wait_for("the Reset question", lambda: next(
        (w for w in s.screen.windows() if w[0].id not in before and w[1] == "Mirtal"), None), 10)
    s.screen.wait_focus(box[0].id)
    time.sleep(0.3)
    s.screen.key("space")
    s.screen.wait_gone(box[0].id)
    judge_channels(rec, time.monotonic() + 1.0, "after Reset", 0)
    s.screen.click(*main.page(*LIST_1_ROW))
    time.sleep(0.3)
    for _ in range(2):
        s.screen.key("d")
        time.sleep(0.1)
    judge_channels(rec, time.monotonic() + 1.0, "after two pitch-down keys", -1)

    x, y = eq[2], eq[3]
    s.screen.click(x + EQ_ON_OFF[0], y + EQ_ON_OFF[1])
    time.sleep(0.3)
    s.screen.click(x + EQ_PITCH_THUMB[0], y + EQ_PITCH_THUMB[1])
    time.sleep(0.3)
    judge_channels(rec, time.monotonic() + 0.2, "the equalizer switched on", -1)
    for _ in range(2):
        s.screen.key("Up")
        time.sleep(0.15)
    judge_channels(rec, time.monotonic() + 1.0, "after Up twice on Master Pitch", 1)
