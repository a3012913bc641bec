#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""CPU of the program with its window shown: a song opened and stopped, then
playing, then playing at tempo +5 % (ten presses of the tempo key: the
stretcher at work) and at key +2 (four presses of the key's); then the lyrics page shown once (key 2, back with key 1) and the song
playing and paused again; beside mpg123 playing the same file to the same output
in the same run.
    bench/cpu-while-playing.py build/bin/mirtal [seconds per phase, default 60]
Runs on its own Xvfb and PulseAudio (null sink) through the end-to-end harness;
prints the share of a core of the program with the browser engine's processes it
started, of the program's process alone and of its user-interface thread (its time
from the scheduler's own count, finer than the clock ticks of the others), and how
often that thread woke."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import scenarios as sc  # noqa: E402
from harness import Session  # noqa: E402
from procstat import TICK, cpu_seconds, run_stats, stat_fields  # noqa: E402

def session_seconds(sid):
    """CPU of every process of the session (the program and the engine's processes),
    each counted with its own threads; processes that end meanwhile drop out."""
    total = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            fields = stat_fields(f"/proc/{name}/stat")
        except OSError:
            continue
        if int(fields[3]) == sid:
            total[name] = (int(fields[11]) + int(fields[12])) / TICK
    return total


def share(pid, seconds):
    """Percent of a core over the period: the session, the process, its user-interface
    thread; and the user-interface thread's wake-ups a second."""
    group, whole, ui, began = session_seconds(pid), cpu_seconds(pid), run_stats(pid, pid), time.monotonic()
    time.sleep(seconds)
    took = time.monotonic() - began
    after = session_seconds(pid)
    grown = sum(t - group.get(p, 0.0) for p, t in after.items())
    ui_after = run_stats(pid, pid)
    return (100 * grown / took, 100 * (cpu_seconds(pid) - whole) / took,
            100 * (ui_after[0] - ui[0]) / took, (ui_after[1] - ui[1]) / took)


def said(name, f):
    return (f"{name} {f[0]:.2f} % (process {f[1]:.2f} %, user-interface thread {f[2]:.2f} %, "
            f"{f[3]:.0f} wake-ups a second)")


def main():
    binary = os.path.abspath(sys.argv[1])
    seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    s = Session("cpu", binary, os.path.join(os.path.dirname(binary), "cpu-while-playing"))
    try:
        s.pulse.require()
        folder = os.path.join(s.work, "songs")
        os.makedirs(folder)
        song = sc.make_song(os.path.join(folder, "RR 101 - Beat One.mp3"), seconds * 4 + 60)
        sc.make_song(os.path.join(folder, "RR 102 - Beat Two.mp3"), 20)
        sc.first_run(s)
        m = s.start()
        main_window = sc.ready(s, m)
        sc.load_folder(s, main_window, folder)
        sc.open_first_song(s, main_window)
        time.sleep(10)  # the song's opening work (beat scan, lyrics lookup) done
        pid = m.proc.pid
        figures = {"stopped": share(pid, seconds)}
        sc.play(s, main_window)
        time.sleep(2)
        figures["playing"] = share(pid, seconds)
        s.shot("playing")
        sc.focus_main(s, main_window)
        for _ in range(10):
            s.screen.key("r")
        time.sleep(2)
        figures["playing at tempo +5 %"] = share(pid, seconds)
        for _ in range(10):
            s.screen.key("e")
        time.sleep(2)
        # Two semitones up by four presses of the key's hotkey, then back.
        for _ in range(4):
            s.screen.key("f")
        time.sleep(2)
        figures["playing at key +2"] = share(pid, seconds)
        for _ in range(4):
            s.screen.key("d")
        time.sleep(2)
        # The lyrics page once, by the keys a caller presses, then back to the music page.
        sc.focus_main(s, main_window)
        s.screen.key("2")
        time.sleep(4)
        s.shot("lyrics")
        s.screen.key("1")
        time.sleep(3)
        figures["playing after the lyrics page"] = share(pid, seconds)
        s.shot("playing-after-lyrics")
        sc.play(s, main_window)
        time.sleep(4)
        figures["paused after the lyrics page"] = share(pid, seconds)
        m.kill()
        reference = subprocess.Popen(["mpg123", "-q", "-o", "alsa", song], env=dict(os.environ, **s.pulse.env))
        time.sleep(2)
        mpg123 = share(reference.pid, seconds)[1]
        reference.kill()
        reference.wait()
        load = " ".join(open("/proc/loadavg").read().split()[:3])
        print("; ".join(said(k, v) for k, v in figures.items()))
        print(f"mpg123 {mpg123:.2f} %; aim playing <= {1.5 * mpg123 + 0.5:.2f} %, at tempo +5 % <= 12 %, "
              f"stopped <= 0.20 %; load {load}")
    finally:
        s.close(False)


if __name__ == "__main__":
    main()
