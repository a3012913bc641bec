#!/usr/bin/python3
"""CPU of the program with its window shown: a song opened and stopped, then
playing, beside mpg123 playing the same file to the same output in the same run.
    bench/cpu-while-playing.py build/bin/mirtal [seconds per phase, default 60]
Runs on its own Xvfb and PulseAudio (null sink) through the end-to-end harness;
prints the whole process's share of a core and its user-interface thread's."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import scenarios as sc  # noqa: E402
from harness import Session  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid, thread=None):
    with open(f"/proc/{pid}/task/{thread}/stat" if thread else f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def share(pid, seconds):
    """Percent of a core over the period: whole process, user-interface thread."""
    whole, ui, began = cpu_seconds(pid), cpu_seconds(pid, pid), time.monotonic()
    time.sleep(seconds)
    took = time.monotonic() - began
    return 100 * (cpu_seconds(pid) - whole) / took, 100 * (cpu_seconds(pid, pid) - ui) / took


def main():
    binary = os.path.abspath(sys.argv[1])
    seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    s = Session("cpu", binary, os.path.join(os.path.dirname(binary), "cpu-while-playing"))
    try:
        s.pulse.require()
        folder = os.path.join(s.work, "songs")
        os.makedirs(folder)
        song = sc.make_song(os.path.join(folder, "RR 101 - Beat One.mp3"), seconds * 2 + 30)
        sc.make_song(os.path.join(folder, "RR 102 - Beat Two.mp3"), 20)
        sc.first_run(s)
        m = s.start()
        main_window = sc.ready(s, m)
        sc.load_folder(s, main_window, folder)
        sc.open_first_song(s, main_window)
        time.sleep(3)
        stopped = share(m.proc.pid, seconds)
        sc.play(s, main_window)
        time.sleep(2)
        playing = share(m.proc.pid, seconds)
        s.shot("playing")
        m.kill()
        reference = subprocess.Popen(["mpg123", "-q", "-o", "alsa", song], env=dict(os.environ, **s.pulse.env))
        time.sleep(2)
        mpg123, _ = share(reference.pid, seconds)
        reference.kill()
        reference.wait()
        load = " ".join(open("/proc/loadavg").read().split()[:3])
        print(f"playing {playing[0]:.2f} % (user-interface thread {playing[1]:.2f} %), "
              f"stopped {stopped[0]:.2f} % ({stopped[1]:.2f} %), mpg123 {mpg123:.2f} %; "
              f"aim playing <= {1.5 * mpg123 + 0.5:.2f} %, stopped <= 0.20 %; load {load}")
    finally:
        s.close(False)


if __name__ == "__main__":
    main()
