# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""The sound output under a playing song: the sound server stopped and started
again, the output chosen again in Options > Select Output Device, and a start
before the sound server."""

import os
import subprocess
import time

import numpy as np

from harness import RATE, Failed, Recording, end_process, wait_for, write_wav
from scenarios import (LIST_1_ROW, POSITION, STOP, differs, first_run, load_folder, open_first_song, play, ready,
                       set_db_value, sound_onset, tone_frequency)

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


# The status bar's second pane (" Music playing"), in the main window.
STATUS_PLAY = (548, 712, 106, 16)
# The Select Output Device dialog (dialog units 1.5 x 1.625 pixels): its OK button.
OUTPUT_OK = (118 * 1.5, 145 * 1.625)

# The song's tone tells where in the song it is: second k sounds 400 + 10 k Hz.
STEP_HZ = 10.0
BASE_HZ = 400.0


def make_step_song(path, seconds=40):
    t = np.arange(int(RATE * seconds)) / RATE
    freq = BASE_HZ + STEP_HZ * np.floor(t)
    phase = 2 * np.pi * np.cumsum(freq) / RATE
    write_wav(path, 0.3 * np.sin(phase))


def song_second(a):
    """The second of the song a stretch of the recording (well inside one second) comes from."""
    return (tone_frequency(a) - BASE_HZ) / STEP_HZ


def heard_second(rec, t):
    """The song's second heard in the 0.3 s after monotonic time t."""
    rec.wait_until(t + 0.3)
    a = rec.mono()
    return song_second(a[rec.sample_at(t):rec.sample_at(t + 0.3)])


def server_env(pulse):
    return dict(os.environ, HOME=os.path.dirname(pulse.runtime), **pulse.env)


def stop_server(s):
    """The sound server ends (as a restart or an update ends it); its recording with it."""
    for r in s.recordings:
        try:
            r.stop()
        except Exception:
            pass
    end_process(s.pulse.proc)


def start_server(s):
    """The same sound server started again on the same socket."""
    pulse = s.pulse
    env = server_env(pulse)
    log = open(os.path.join(s.work, "pulse-again.log"), "wb")
    pulse.proc = subprocess.Popen(pulse.proc.args, env=env, stdout=subprocess.DEVNULL, stderr=log)
    wait_for("the sound server to answer again", lambda: subprocess.run(
        ["pactl", "info"], env=env, capture_output=True).returncode == 0, 20, 0.1)
    r = Recording(pulse.env)
    s.recordings.append(r)
    return r


def sink_inputs(s):
    """The streams that play into the sound server now, by their numbers."""
    out = subprocess.run(["pactl", "list", "short", "sink-inputs"], env=server_env(s.pulse),
                         capture_output=True, text=True).stdout
    return {line.split()[0] for line in out.splitlines() if line.strip()}


def first_song_playing(s):
    """A first start's program with a song in list 1 whose tone tells its second, played."""
    s.pulse.require()
    folder = os.path.join(s.work, "songs")
    os.makedirs(folder)
    make_step_song(os.path.join(folder, "RR 201 - Steps.wav"))
    first_run(s)
    m = s.start()
    main = ready(s, m)
    load_folder(s, main, folder)
    open_first_song(s, main)
    s.stopped_status = s.screen.grab(*main.rect(STATUS_PLAY))
    rec = s.record()
    clicked = play(s, main)
    heard = sound_onset(rec, clicked - 0.05)
    return main, rec, heard


@scenario
def sound_server_restart(s):
    """The sound server stopped under a playing song and started again: while it is
    away the status bar says so and the position stands; once it is back the sound
    comes again within a few seconds by itself, from where the song stood, and the
    status bar says the music plays again."""
    main, rec, heard = first_song_playing(s)
    time.sleep(max(0.0, heard + 4.0 - time.monotonic()))
    playing_status = s.screen.grab(*main.rect(STATUS_PLAY))
    before = heard_second(rec, time.monotonic() - 0.5)
    stopped = time.monotonic()
    stop_server(s)

    try:
        wait_for("the status bar to say the sound output is gone",
                 lambda: differs(s.screen.grab(*main.rect(STATUS_PLAY)), playing_status, 0.02), 3)
    except Failed:
        raise Failed(f"{time.monotonic() - stopped:.1f} s after the sound server went the status bar still "
                     "reads as while the music played")
    s.shot("waiting-for-server")
    if not differs(s.screen.grab(*main.rect(STATUS_PLAY)), s.stopped_status, 0.02):
        raise Failed("while the sound server was away the status bar read \"Music stopped\" (the song still plays)")
    label = s.screen.grab(*main.page_rect(POSITION))
    time.sleep(2.0)
    if differs(s.screen.grab(*main.page_rect(POSITION)), label):
        raise Failed("the position label ran on while no sound server took the sound")

    rec = start_server(s)
    back = time.monotonic()
    try:
        onset = sound_onset(rec, back, 8)
    except Failed:
        raise Failed("no sound within 8 s of the sound server's return")
    again = heard_second(rec, onset + 0.6)
    print(f"song at {before:.1f} s a moment before the server stopped; sound again {onset - back:.1f} s after "
          f"it was back, the song at {again:.1f} s 0.6 s later")
    if onset - back > 5.0:
        raise Failed(f"the sound came {onset - back:.1f} s after the sound server was back (at most 5 s)")
    if not before - 0.5 <= again <= before + 3.0:
        raise Failed(f"the song went on at {again:.1f} s where it stood at {before:.1f} s before the server stopped")
    try:
        wait_for("the status bar to read as before",
                 lambda: not differs(s.screen.grab(*main.rect(STATUS_PLAY)), playing_status, 0.0), 3)
    except Failed:
        raise Failed("the status bar did not return to \"Music playing\" once the sound came again")
    label = s.screen.grab(*main.page_rect(POSITION))
    wait_for("the position label to run on", lambda: differs(s.screen.grab(*main.page_rect(POSITION)), label), 3)


@scenario
def sound_server_back_after_stop(s):
    """The sound server stopped under a playing song, and the song stopped (Stop) while
    it was away: once the server is back the status bar reads "Music stopped" again by
    itself, and no box says anything (the output had played: the status bar told it)."""
    main, rec, heard = first_song_playing(s)
    time.sleep(max(0.0, heard + 1.0 - time.monotonic()))
    playing_status = s.screen.grab(*main.rect(STATUS_PLAY))
    stop_server(s)
    wait_for("the status bar to say the sound output is gone",
             lambda: differs(s.screen.grab(*main.rect(STATUS_PLAY)), playing_status, 0.02), 3)
    s.screen.click(*main.page(*STOP))
    time.sleep(7.0)                                      # longer than a start waits before its box
    if s.screen.find(lambda t: t == "Mirtal"):
        s.shot("box")
        raise Failed("a box came while the sound server was away (the status bar tells it)")
    start_server(s)
    try:
        wait_for("the status bar to read \"Music stopped\" again",
                 lambda: not differs(s.screen.grab(*main.rect(STATUS_PLAY)), s.stopped_status, 0.0), 5)
    except Failed:
        s.shot("status")
        raise Failed("5 s after the sound server was back the status bar did not read \"Music stopped\" (the song "
                     "was stopped while it was away)")


@scenario
def output_chosen_again(s):
    """Options > Select Output Device answered with OK on the output already in use
    (Default Output): the output is opened afresh (a new stream on the sound server)
    and the song goes on from where it was."""
    main, rec, heard = first_song_playing(s)
    time.sleep(max(0.0, heard + 4.0 - time.monotonic()))
    streams = sink_inputs(s)
    if not streams:
        raise Failed("no stream of the program on the sound server while the song played")
    s.screen.click(*main.at(main.w - 30, 10))
    s.screen.wait_focus(main.window.id)
    s.screen.key("o", "Alt_L")
    time.sleep(0.5)
    s.screen.key("s")
    dlg = s.screen.wait_window("Mirtal - Select Output Device", 10)
    before = heard_second(rec, time.monotonic() - 0.5)
    ok = time.monotonic()
    s.screen.click(dlg[2] + int(OUTPUT_OK[0]), dlg[3] + int(OUTPUT_OK[1]))
    s.screen.wait_gone(dlg[0].id)
    try:
        wait_for("a new stream on the sound server", lambda: sink_inputs(s) - streams, 10)
    except Failed:
        raise Failed("OK in Select Output Device left the output as it was (the same stream on the sound server)")
    onset = sound_onset(rec, ok + 0.2, 10)
    rec.wait_until(onset + 1.5)
    again = heard_second(rec, onset + 1.0)
    print(f"song at {before:.1f} s when the dialog stood open, {again:.1f} s a second after the sound came again")
    if again < before - 0.5:
        raise Failed(f"the song started again at {again:.1f} s (it stood at {before:.1f} s)")


def choose_output_again(s, main):
    """Options > Select Output Device by the keyboard, answered with OK (the output as it
    stands); the time of OK."""
    s.screen.click(*main.at(main.w - 30, 10))
    s.screen.wait_focus(main.window.id)
    s.screen.key("o", "Alt_L")
    time.sleep(0.5)
    s.screen.key("s")
    dlg = s.screen.wait_window("Mirtal - Select Output Device", 10)
    s.screen.wait_focus(dlg[0].id)
    ok = s.screen.click(dlg[2] + int(OUTPUT_OK[0]), dlg[3] + int(OUTPUT_OK[1]))
    s.screen.wait_gone(dlg[0].id)
    return ok


def answer_box(s, box):
    s.screen.click(box[2] + box[4] - 52, box[3] + box[5] - 24)   # OK
    s.screen.wait_gone(box[0].id)


@scenario
def sound_server_after_start(s):
    """Mirtal started while no sound server runs: the box says no sound device was
    found. The README's and the guide's advice then holds: once the sound server
    runs, OK in Options > Select Output Device gives sound to the next song played."""
    s.pulse.require()
    folder = os.path.join(s.work, "songs")
    os.makedirs(folder)
    make_step_song(os.path.join(folder, "RR 201 - Steps.wav"))
    first_run(s)
    stop_server(s)
    m = s.start()
    main = ready(s, m)
    box = s.screen.wait_window(lambda t: t == "Mirtal", 30)
    answer_box(s, box)
    time.sleep(6.0)                                      # the start's second try, five seconds on
    extra = s.screen.find(lambda t: t == "Mirtal")
    if extra:
        answer_box(s, extra)
    rec = start_server(s)
    choose_output_again(s, main)
    load_folder(s, main, folder)
    try:
        open_first_song(s, main)
    except Failed:
        if s.screen.find(lambda t: t == "Mirtal"):
            raise Failed("the song could not be opened (a box) after the sound server started and the output "
                         "was chosen again with OK")
        raise
    clicked = play(s, main)
    try:
        sound_onset(rec, clicked - 0.05, 5)
    except Failed:
        raise Failed("no sound after the sound server started and the output was chosen again with OK")


def loud_at(rec, t):
    """Whether the recording holds the song (not silence) in the 0.3 s after t."""
    rec.wait_until(t + 0.3)
    a = rec.mono()
    return float(np.abs(a[rec.sample_at(t):rec.sample_at(t + 0.3)]).max(initial=0.0)) > 0.02


@scenario
def output_reopened_under_lyrics_search(s):
    """List 1 looks for lyrics and its song has none: opening the song asks for them
    (Find Lyrics, answered with Cancel). Options > Select Output Device > OK under the
    playing song opens the output afresh without opening the song again: no Find
    Lyrics, the status bar does not say the music stopped, and the sound goes on from
    where the song was."""
    s.pulse.require()
    folder = os.path.join(s.work, "songs")
    os.makedirs(folder)
    make_step_song(os.path.join(folder, "RR 201 - Steps.wav"))
    first_run(s)
    set_db_value(s.data, "music - searchlyricslist1", "true")
    set_db_value(s.data, "music - autostart", "false")
    m = s.start()
    main = ready(s, m)
    load_folder(s, main, folder)
    s.screen.double_click(*main.page(*LIST_1_ROW))
    try:
        finder = s.screen.wait_window("Mirtal - Find Lyrics", 20)
    except Failed:
        raise Failed("opening a song without lyrics from a list that looks for them did not ask (Find Lyrics)")
    s.screen.click(finder[2] + 342, finder[3] + 442)   # Cancel
    s.screen.wait_gone(finder[0].id)
    wait_for("the song to be opened", lambda: not s.screen.find("Mirtal - Please Wait"), 20)
    time.sleep(0.5)
    stopped_status = s.screen.grab(*main.rect(STATUS_PLAY))
    rec = s.record()
    clicked = play(s, main)
    heard = sound_onset(rec, clicked - 0.05)
    time.sleep(max(0.0, heard + 4.0 - time.monotonic()))

    s.screen.click(*main.at(main.w - 30, 10))
    s.screen.wait_focus(main.window.id)
    s.screen.key("o", "Alt_L")
    time.sleep(0.5)
    s.screen.key("s")
    dlg = s.screen.wait_window("Mirtal - Select Output Device", 10)
    mark = time.monotonic() - 0.5
    before = heard_second(rec, mark)
    s.screen.click(dlg[2] + int(OUTPUT_OK[0]), dlg[3] + int(OUTPUT_OK[1]))
    ok = time.monotonic()
    s.screen.wait_gone(dlg[0].id)
    while time.monotonic() < ok + 3.0:
        if s.screen.find("Mirtal - Find Lyrics"):
            s.shot("find-lyrics-again")
            raise Failed("OK in Select Output Device opened the song again: Find Lyrics asked for its lyrics")
        time.sleep(0.1)
    s.shot("after-ok")
    if not differs(s.screen.grab(*main.rect(STATUS_PLAY)), stopped_status, 0.02):
        raise Failed("after OK in Select Output Device the status bar says the music stopped")
    t = ok + 3.0
    if not loud_at(rec, t):
        raise Failed("3 s after OK in Select Output Device the output is silent (the song stopped)")
    again = heard_second(rec, t)
    expected = before + (t - mark)
    print(f"song at {before:.1f} s before the dialog's OK, {again:.1f} s 3 s after it (going on: {expected:.1f} s)")
    if again < before - 0.3:
        raise Failed(f"the song went back to {again:.1f} s (it stood at {before:.1f} s)")
    if abs(again - expected) > 1.5:
        raise Failed(f"the song stood at {again:.1f} s 3 s after OK, where it would have been at {expected:.1f} s")


@scenario
def sound_server_late(s):
    """Mirtal started before the sound server (a login whose server comes late): no box
    at the start, the status bar says "No sound output", and a few seconds on one box
    says why (Mirtal goes on). Once the server runs, the status bar says so by itself,
    and a double-clicked song plays, with no output chosen again."""
    s.pulse.require()
    folder = os.path.join(s.work, "songs")
    os.makedirs(folder)
    make_step_song(os.path.join(folder, "RR 201 - Steps.wav"))
    first_run(s)
    set_db_value(s.data, "music - autostart", "true")
    stop_server(s)
    m = s.start()
    main = ready(s, m)
    box = lambda t: t == "Mirtal"
    time.sleep(1.0)
    if s.screen.find(box):
        s.shot("box-at-start")
        raise Failed("a box stood in the way at the start (the server may come a moment later)")
    waiting_status = s.screen.grab(*main.rect(STATUS_PLAY))
    s.shot("no-sound-output")
    try:
        told = s.screen.wait_window(box, 15)
    except Failed:
        raise Failed("the caller was never told that there is no sound output")
    s.shot("told")
    answer_box(s, told)
    time.sleep(3.0)
    if s.screen.find(box):
        raise Failed("the caller was told twice that there is no sound output")

    rec = start_server(s)
    try:
        wait_for("the status bar to change once the server answers",
                 lambda: differs(s.screen.grab(*main.rect(STATUS_PLAY)), waiting_status, 0.02), 8)
    except Failed:
        raise Failed("the status bar reads as before 8 s after the sound server started (\"No sound output\")")
    load_folder(s, main, folder)
    clicked = time.monotonic()
    s.screen.double_click(*main.page(*LIST_1_ROW))
    try:
        onset = sound_onset(rec, clicked, 10)
    except Failed:
        s.shot("no-sound")
        if s.screen.find(box):
            raise Failed("the song started after the sound server was refused with a box")
        raise Failed("no sound from a song double-clicked after the sound server started")
    print(f"sound {onset - clicked:.1f} s after the double-click")
    if s.screen.find(box):
        raise Failed("a box came with the song played after the sound server started")
