# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""A thread's time on a core from the scheduler's own count (nanoseconds, finer than
the clock ticks of /proc/<pid>/stat) and how often it was put on a core: about its
wake-ups. Shared by the CPU benchmarks."""
import os

TICK = os.sysconf("SC_CLK_TCK")


def stat_fields(path):
    """The fields of a /proc stat file after the program's name."""
    with open(path) as f:
        return f.read().rsplit(")", 1)[1].split()


def cpu_seconds(pid, thread=None):
    """User and system time of a process (or one of its threads), in clock ticks' seconds."""
    fields = stat_fields(f"/proc/{pid}/task/{thread}/stat" if thread else f"/proc/{pid}/stat")
    return (int(fields[11]) + int(fields[12])) / TICK


def run_stats(pid, thread):
    """(seconds on a core, times put on a core) of one thread."""
    with open(f"/proc/{pid}/task/{thread}/schedstat") as f:
        ran, _, runs = f.read().split()[:3]
    return int(ran) / 1e9, int(runs)
