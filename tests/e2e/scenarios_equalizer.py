"""The Equalizer window beside a playing song: the key heard follows the key shown
while the window is open, and its sliders follow the keyboard as they follow the
mouse."""

import time

from harness import Failed, wait_for
from scenarios import (KEY_EDIT, KEY_TIME, KEY_UP, LIST_1_ROW, TONE, differs, first_run, load_folder, make_songs,
                       open_first_song, open_view_item, play, ready, sound_onset, tone_frequency)

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


EQUALIZER = "Mirtal - Equalizer"
EQ_ON_OFF = (145, 27)                    # "Equlizer Off", placed at 100, 10 (90 x 35) by the window
EQ_PITCH_THUMB = (294 + 17, 104 + 46)    # the Master Pitch slider's thumb at its middle place
EQ_PITCH_VALUE = (286, 78, 51, 20)       # the value above it


def equalizer_open(s):
    """A first start's program with View > Music Equalizer open (the equalizer itself
    off), then a folder of songs in list 1 and its first song opened."""
    s.pulse.require()
    folder = make_songs(s)
    first_run(s)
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


def judge(what, heard, semitones):
    want = TONE * 2 ** (semitones / 12)
    print(f"{what}: {heard:.1f} Hz (want {want:.1f})")
    if abs(heard / want - 1) > 0.006:
        raise Failed(f"{what}: the tone was {heard:.1f} Hz (want {want:.1f}, {semitones:+d} semitones)")


@scenario
def equalizer_key_hotkeys(s):
    """With the Equalizer window open, four pitch hotkeys (f) in list 1 raise the
    recorded tone two semitones, and the key change set at the position two more."""
    main, _ = equalizer_open(s)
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
