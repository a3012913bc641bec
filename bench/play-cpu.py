#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""CPU of the audio layer alone while a song plays: mirtal_play_probe (a decode
stream inside a tempo stream on the default device, as the music page plays it)
beside `mpg123 -q -o alsa` playing the same MP3 to the same sound server, in the
same run, on a PulseAudio daemon of its own (null sink).
    bench/play-cpu.py build [seconds, default 30] [rounds, default 2]
BEFORE=DIR also runs the probe with the audio library (libmirtalaudio.so) in DIR.
PROBE_ENV="NAME=VALUE ..." sets variables for the probe only.
Prints each player's share of a core and, per thread, its share and how often it
was woken (schedstat's count of times it was run, per second)."""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import scenarios as sc  # noqa: E402
from harness import Pulse  # noqa: E402
from procstat import run_stats  # noqa: E402


def threads(pid):
    """{tid: (name, seconds on a core, times run)} of every thread of the process."""
    found = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            run, slices = run_stats(pid, tid)
        except OSError:
            continue
        found[tid] = (name, run, slices)
    return found


def measure(cmd, env, seconds, settle=3.0):
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(settle)
    before, began = threads(proc.pid), time.monotonic()
    time.sleep(seconds)
    after, took = threads(proc.pid), time.monotonic() - began
    proc.kill()
    proc.wait()
    rows = []
    for tid, (name, run, slices) in after.items():
        b = before.get(tid, (name, 0, 0))
        rows.append((name, 100 * (run - b[1]) / took, (slices - b[2]) / took))
    total = sum(r[1] for r in rows)
    busy = sorted((r for r in rows if r[1] >= 0.005 or r[2] >= 1), key=lambda r: -r[1])
    return total, busy


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 2
    work = tempfile.mkdtemp(prefix="mirtal-playcpu.")
    pulse = Pulse(work)
    try:
        pulse.require()
        song = sc.make_song(os.path.join(work, "song.mp3"), (seconds + 10) * rounds * 3)
        env = dict(os.environ, **pulse.env)
        extra = dict(v.split("=", 1) for v in os.environ.get("PROBE_ENV", "").split())
        probe = [os.path.join(build, "bin", "mirtal_play_probe"), song, str(seconds + 60)]
        players = [("mirtal", probe, dict(env, **extra))]
        if os.environ.get("BEFORE"):
            players.append(("before", probe, dict(env, LD_LIBRARY_PATH=os.environ["BEFORE"])))
        players.append(("mpg123", ["mpg123", "-q", "-o", "alsa", song], env))
        for r in range(rounds):
            for name, cmd, penv in players:
                load = open("/proc/loadavg").read().split()[0]
                total, busy = measure(cmd, penv, seconds)
                print(f"round {r + 1} {name}: {total:.2f} % of a core (load {load}); "
                      + ", ".join(f"{n} {c:.2f} % {w:.0f}/s" for n, c, w in busy), flush=True)
    finally:
        pulse.stop()


if __name__ == "__main__":
    main()
