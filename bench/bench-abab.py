#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Benchmarks of two builds taking turns, with an A/A pair for the noise: in every round each of
A, A again and B runs the chosen benchmarks once (in an order that turns from round to round),
so that the machine's moods fall on all three alike.
    bench/bench-abab.py BENCH_A BENCH_B FILTER [rounds, default 8] [repetitions, default 3]
BENCH_A, BENCH_B: the mirtal_bench programs of the two builds (in their build's bin/, beside the
program and its libraries); FILTER: --benchmark_filter. Prints per benchmark and figure (the CPU
time, the wall time and each counter in ms, such as the program's start to its first paint) the
median over the rounds for each turn, and the means of B - A and A' - A with their standard
errors; the load before, during and after. Run it pinned (taskset -c 2,3)."""
import json
import os
import statistics
import subprocess
import sys
import tempfile


def run(binary, flt, reps):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([binary, f"--benchmark_filter={flt}", f"--benchmark_repetitions={reps}",
                        f"--benchmark_out={out.name}", "--benchmark_out_format=json",
                        "--benchmark_report_aggregates_only=true"], capture_output=True, check=True)
        report = json.load(open(out.name))
    found = {}
    for b in report["benchmarks"]:
        # One repetition has no aggregates: its run is the figure.
        if b.get("aggregate_name", "median" if reps == 1 else None) != "median":
            continue
        figures = {f"cpu ({b['time_unit']})": b["cpu_time"], f"wall ({b['time_unit']})": b["real_time"]}
        figures.update({k: v for k, v in b.items() if k.endswith("_ms") and isinstance(v, (int, float))})
        found[b["run_name"]] = figures
    return found


def standard_error(values):
    return statistics.stdev(values) / len(values) ** 0.5 if len(values) > 1 else 0.0


def main():
    a, b, flt = sys.argv[1:4]
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 8
    reps = int(sys.argv[5]) if len(sys.argv) > 5 else 3
    again = "A'"
    turns = {"A": a, again: a, "B": b}
    orders = [["A", again, "B"], ["B", "A", again], [again, "B", "A"]]
    got = {name: [] for name in turns}
    print(f"load before: {os.getloadavg()[0]:.1f}")
    for r in range(rounds):
        for name in orders[r % 3]:
            got[name].append(run(turns[name], flt, reps))
        print(f"round {r + 1}: load {os.getloadavg()[0]:.1f}", flush=True)
    print(f"load after: {os.getloadavg()[0]:.1f}")
    for bench, figures in got["A"][0].items():
        for figure in figures:
            v = {n: [t[bench][figure] for t in got[n]] for n in got}
            diff = [x - y for x, y in zip(v["B"], v["A"])]
            noise = [x - y for x, y in zip(v[again], v["A"])]
            print(f"{bench} {figure}: A {statistics.median(v['A']):.3f}  A' {statistics.median(v[again]):.3f}  "
                  f"B {statistics.median(v['B']):.3f}  B-A {statistics.mean(diff):+.3f} ± {standard_error(diff):.3f}  "
                  f"A'-A {statistics.mean(noise):+.3f} ± {standard_error(noise):.3f}")


if __name__ == "__main__":
    main()
