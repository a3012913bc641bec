#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""CPU of the program and of the X server while the karaoke window shows a playing
CD+G (every frame the song's stream renders is presented, changed or not).
    bench/karaoke-cpu.py build/bin/mirtal [seconds, default 30]
Runs on its own Xvfb and PulseAudio (null sink) through the end-to-end harness;
prints the share of a core of the program's process, of its user-interface thread
(with how often it woke) and of the X server, over the same period."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import scenarios as sc  # noqa: E402
from harness import Session, wait_for  # noqa: E402
from procstat import cpu_seconds, run_stats  # noqa: E402

def main():
    binary = os.path.abspath(sys.argv[1])
    seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    s = Session("karaoke-cpu", binary, os.path.join(os.path.dirname(binary), "karaoke-cpu"))
    try:
        s.pulse.require()
        folder = os.path.join(s.work, "songs")
        os.makedirs(folder)
        song = os.path.join(folder, "RR 101 - Beat One.mp3")
        sc.make_song(song, seconds + 60)
        sc.write_cdg(os.path.splitext(song)[0] + ".cdg", seconds + 60)
        sc.first_run(s)
        m = s.start()
        main_window = sc.ready(s, m)
        sc.open_view_item(s, main_window, "k", "Karaoke")
        sc.load_folder(s, main_window, folder, sc.LIST_3)
        s.screen.double_click(*main_window.page(sc.LIST_1_ROW[0] + sc.LIST_3, sc.LIST_1_ROW[1]))
        time.sleep(3)
        sc.focus_main(s, main_window)
        s.screen.key("space")
        _, _, x, y, w, h = s.screen.find("Karaoke")
        wait_for("the CD+G screen", lambda: (s.screen.grab(x, y, w, h)[:, :, 0] > 200).sum() > 10000, 20)
        time.sleep(2)
        pid, server = m.proc.pid, s.xvfb.proc.pid
        before = cpu_seconds(pid), cpu_seconds(server), run_stats(pid, pid), time.monotonic()
        time.sleep(seconds)
        took = time.monotonic() - before[3]
        ui = run_stats(pid, pid)
        s.shot("karaoke")
        load = " ".join(open("/proc/loadavg").read().split()[:3])
        print(f"karaoke window {w} x {h} playing: program {100 * (cpu_seconds(pid) - before[0]) / took:.2f} % "
              f"(user-interface thread {100 * (ui[0] - before[2][0]) / took:.2f} %, "
              f"{(ui[1] - before[2][1]) / took:.0f} wake-ups a second), "
              f"X server {100 * (cpu_seconds(server) - before[1]) / took:.2f} %; load {load}")
    finally:
        s.close(False)


if __name__ == "__main__":
    main()
