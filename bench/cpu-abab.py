#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Two builds of the program taking turns, phase by phase, to tell a cost from the
machine's noise: each runs on its own Xvfb and PulseAudio (null sink) with a song
opened; in every round each phase is measured for one build, then for the other
(the order swapped from round to round), while the build not measured stands
stopped. Phases: stopped (the dance timer stops with the music), paused two
seconds into the song, playing at the song's own tempo, at tempo +5 % (ten
presses of the tempo key) and at key +2 (four presses of the key's); after the
rounds both sound servers end and the builds take turns stopped with no server.
    bench/cpu-abab.py BIN_A BIN_B [seconds per turn, default 20] [rounds, default 6]
Prints every turn (the process's share of a core from the scheduler's count of
its threads, the clock ticks of the process, its user-interface thread and that
thread's wake-ups a second), then per phase each build's median and mean and the
mean of B - A over the rounds with its standard error. Run it pinned (taskset -c
0-5) and say the load, printed with every turn."""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import scenarios as sc  # noqa: E402
from harness import Session, end_process  # noqa: E402
from procstat import cpu_seconds, run_stats  # noqa: E402

PHASES = ["stopped", "paused", "own tempo", "tempo +5 %", "key +2"]


def threads_seconds(pid):
    """{tid: seconds on a core} of the process's threads now."""
    found = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            found[tid] = run_stats(pid, tid)[0]
        except OSError:
            continue
    return found


def measure(pid, seconds):
    """(process % by the scheduler, process % by clock ticks, UI thread %, its wakes a second)."""
    threads, ticks, ui, began = threads_seconds(pid), cpu_seconds(pid), run_stats(pid, pid), time.monotonic()
    time.sleep(seconds)
    took = time.monotonic() - began
    after, ui_after = threads_seconds(pid), run_stats(pid, pid)
    ran = sum(t - threads.get(tid, 0.0) for tid, t in after.items())
    return (100 * ran / took, 100 * (cpu_seconds(pid) - ticks) / took, 100 * (ui_after[0] - ui[0]) / took,
            (ui_after[1] - ui[1]) / took)


class Build:
    def __init__(self, tag, binary, song_seconds):
        self.tag = tag
        self.s = Session(f"abab-{tag}", binary, os.path.join(os.path.dirname(binary), "cpu-abab"))
        self.s.pulse.require()
        folder = os.path.join(self.s.work, "songs")
        os.makedirs(folder)
        sc.make_song(os.path.join(folder, "RR 101 - Beat One.mp3"), song_seconds)
        sc.first_run(self.s)
        # The dance timer stops with the music: stopped is the clock's second alone.
        sc.set_db_value(self.s.data, "music - timerstop", "true")
        self.m = self.s.start()
        self.main = sc.ready(self.s, self.m)
        sc.load_folder(self.s, self.main, folder)
        sc.open_first_song(self.s, self.main)
        self.pid = self.m.proc.pid

    def keys(self, key, times):
        sc.focus_main(self.s, self.main)
        for _ in range(times):
            self.s.screen.key(key)

    def enter(self, phase):
        if phase.startswith("stopped"):
            return
        sc.play(self.s, self.main)
        if phase == "paused":
            time.sleep(2)
            sc.play(self.s, self.main)
        if phase == "tempo +5 %":
            self.keys("r", 10)
        elif phase == "key +2":
            self.keys("f", 4)

    def leave(self, phase):
        if phase.startswith("stopped"):
            return
        if phase == "tempo +5 %":
            self.keys("e", 10)
        elif phase == "key +2":
            self.keys("d", 4)
        self.s.screen.click(*self.main.page(*sc.STOP))

    def close(self):
        self.s.close(False)


def load():
    return open("/proc/loadavg").read().split()[0]


def turn(build, phase, seconds, results):
    build.enter(phase)
    time.sleep(3)  # the stream started, the meter and the labels under way
    before = load()
    f = measure(build.pid, seconds)
    results.setdefault(phase, {}).setdefault(build.tag, []).append(f)
    print(f"{build.tag} {phase}: {f[0]:.3f} % (ticks {f[1]:.2f} %), user-interface thread {f[2]:.3f} % "
          f"at {f[3]:.1f}/s; load {before} to {load()}", flush=True)
    build.leave(phase)
    time.sleep(1)


def summary(results):
    for phase, by in results.items():
        a, b = by["A"], by["B"]
        line = [phase + ":"]
        for tag, runs in (("A", a), ("B", b)):
            cpu = [r[0] for r in runs]
            wakes = [r[3] for r in runs]
            line.append(f"{tag} median {statistics.median(cpu):.3f} % mean {statistics.mean(cpu):.3f} % "
                        f"(UI {statistics.median([r[2] for r in runs]):.3f} %, "
                        f"{statistics.median(wakes):.1f}/s);")
        diff = [y[0] - x[0] for x, y in zip(a, b)]
        wdiff = [y[3] - x[3] for x, y in zip(a, b)]
        se = statistics.stdev(diff) / len(diff) ** 0.5 if len(diff) > 1 else 0.0
        line.append(f"B - A {statistics.mean(diff):+.3f} +- {se:.3f} % (B above A in {sum(d > 0 for d in diff)} "
                    f"of {len(diff)}), wakes {statistics.mean(wdiff):+.1f}/s")
        print(" ".join(line), flush=True)


def main():
    binaries = [os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])]
    seconds = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 6
    print(f"A = {binaries[0]}\nB = {binaries[1]}\n{seconds} s a turn, {rounds} rounds; load {load()}", flush=True)
    builds = []
    try:
        for tag, binary in zip("AB", binaries):
            builds.append(Build(tag, binary, seconds + 60))
        time.sleep(10)  # the song's opening work (beat scan, lyrics lookup) done
        results = {}
        for r in range(rounds):
            order = builds if r % 2 == 0 else builds[::-1]
            for phase in PHASES:
                for b in order:
                    turn(b, phase, seconds, results)
        for b in builds:
            end_process(b.s.pulse.proc)
            b.s.pulse.proc = None
        time.sleep(5)
        for r in range(rounds):
            for b in builds if r % 2 == 0 else builds[::-1]:
                turn(b, "stopped, no sound server", seconds, results)
        summary(results)
    finally:
        for b in builds:
            b.close()


if __name__ == "__main__":
    main()
