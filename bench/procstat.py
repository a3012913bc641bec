"""A thread's time on a core from the scheduler's own count (nanoseconds, finer than
the clock ticks of /proc/<pid>/stat) and how often it was put on a core: about its
wake-ups. Shared by the CPU benchmarks."""


def run_stats(pid, thread):
    """(seconds on a core, times put on a core) of one thread."""
    with open(f"/proc/{pid}/task/{thread}/schedstat") as f:
        ran, _, runs = f.read().split()[:3]
    return int(ran) / 1e9, int(runs)
