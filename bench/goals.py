#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""The speed and memory goals of a caller's laptop, each figure beside its reference in
one run, with the load before and after each step:
    bench/goals.py build [seconds per CPU phase, default 60] [--whole]
1 CPU while playing and stopped (cpu-while-playing.py, beside mpg123);
2 start to the shown main window, 3 memory at idle (beside the plain Qt window),
6 answers to clicks, on an Xvfb of its own with a PulseAudio null sink (as on a laptop);
4 the tempo chain with three bands beside the stretcher alone, on one core;
5 folder scans of 50 000 files beside 10 000;
7 with --whole, the whole of mirtal_bench in one go (its exit code and failed checks).
Prints one line per figure and whether its aim holds; exits 1 when one does not."""
import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import Pulse, Xvfb  # noqa: E402

DISPLAY_BENCHMARKS = ("BM_ProcessStartToFirstPaint|BM_ProcessIdleMemory|BM_ClickLevelSwitch|BM_ClickOptionsPage|"
                      "BM_ClickToolWindow|BM_ClickMusicManagerFirstScreen|BM_ClickTrackManagerFilled|"
                      "BM_ClickViewerStep")
CLICKS = ("BM_ClickLevelSwitch", "BM_ClickOptionsPage", "BM_ClickToolWindow", "BM_ClickMusicManagerFirstScreen",
          "BM_ClickTrackManagerFilled", "BM_ClickViewerStep")


def load():
    return " ".join(open("/proc/loadavg").read().split()[:3])


def bench(binary, pattern, env=None, prefix=()):
    """The runs of the benchmarks matching pattern, by name (aggregates by name/aggregate)."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        before = load()
        done = subprocess.run([*prefix, binary, f"--benchmark_filter={pattern}", f"--benchmark_out={out.name}",
                               "--benchmark_out_format=json"], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True)
        runs = {}
        for b in json.load(open(out.name)).get("benchmarks", []):
            key = b["name"] if b.get("run_type") != "aggregate" else b["run_name"] + "/" + b["aggregate_name"]
            runs[key] = b
        failed = done.stderr[done.stderr.find("Failed checks:"):] if "Failed checks:" in done.stderr else ""
        return runs, done.returncode, failed, f"load {before} -> {load()}"


class Report:
    def __init__(self):
        self.missed = 0

    def line(self, goal, what, figure, aim, met):
        self.missed += 0 if met else 1
        print(f"{goal}  {what}: {figure}; aim {aim}: {'met' if met else 'NOT MET'}", flush=True)


def cpu(report, build, seconds):
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cpu-while-playing.py")
    before = load()
    out = subprocess.run([sys.executable, script, os.path.join(build, "bin", "mirtal"), str(seconds)],
                         capture_output=True, text=True).stdout
    shares = dict(re.findall(r"(stopped|playing after the lyrics page|playing at tempo \+5 %|playing|"
                             r"paused after the lyrics page) ([0-9.]+) %", out))
    mpg = re.search(r"mpg123 ([0-9.]+) %", out)
    if not mpg or "playing" not in shares:
        report.line("1", "CPU while playing", "no figures (cpu-while-playing.py said: " + out.strip()[-300:] + ")",
                    "", False)
        return
    ref = float(mpg.group(1))
    aim = 1.5 * ref + 0.5
    where = f"load {before} -> {load()}"
    for phase in ("playing", "playing after the lyrics page"):
        if phase in shares:
            report.line("1", f"CPU {phase}", f"{shares[phase]} % beside mpg123 {ref:.2f} % ({where})",
                        f"<= {aim:.2f} %", float(shares[phase]) <= aim)
    if "playing at tempo +5 %" in shares:
        share = shares["playing at tempo +5 %"]
        report.line("1", "CPU playing at tempo +5 %", f"{share} % beside mpg123 {ref:.2f} % ({where})", "<= 12 %",
                    float(share) <= 12)
    for phase in ("stopped", "paused after the lyrics page"):
        if phase in shares:
            report.line("1", f"CPU {phase}", f"{shares[phase]} % ({where})", "<= 0.20 %", float(shares[phase]) <= 0.2)


def on_display(report, binary, work):
    screen, pulse = Xvfb(work), Pulse(work)
    try:
        env = dict(os.environ, DISPLAY=screen.name, **pulse.env)
        runs, _, failed, where = bench(binary, DISPLAY_BENCHMARKS, env)
    finally:
        pulse.stop()
        screen.stop()
    sound = "" if pulse.available else ", no sound server"
    names = {"1": "clean end", "2": "after a kill", "0": "empty folder"}
    for arg, name in names.items():
        r = runs.get(f"BM_ProcessStartToFirstPaint/{arg}/iterations:11/real_time")
        if not r:
            report.line("2", f"start, {name}", "no figure", "", False)
            continue
        report.line("2", f"start, {name}",
                    f"{r['mirtal_ms']:.0f} ms beside the plain window {r['qt_ms']:.0f} ms, {r['ratio']:.1f}x "
                    f"({where}{sound})", "<= 2x and < 400 ms", r["ratio"] <= 2.0 and r["mirtal_ms"] < 400)
    r = next((v for k, v in runs.items() if k.startswith("BM_ProcessIdleMemory")), None)
    if r:
        report.line("3", "memory at idle", f"{r['mirtal_MB']:.1f} MB beside the plain window {r['qt_MB']:.1f} MB "
                    f"({where})", "<= 70 MB", r["mirtal_MB"] <= 70)
    else:
        report.line("3", "memory at idle", "no figure", "", False)
    clicks = [(k, v) for k, v in runs.items() if k.startswith(CLICKS)]
    slowest = max(clicks, key=lambda kv: kv[1]["answer_ms"], default=None)
    if slowest:
        report.line("6", f"answers to {len(clicks)} kinds of click",
                    f"slowest median {slowest[1]['answer_ms']:.0f} ms ({slowest[0].split('/iterations')[0]}; "
                    f"{where})", "<= 100 ms", slowest[1]["answer_ms"] <= 100)
    else:
        report.line("6", "answers to clicks", "no figures", "", False)
    if failed:
        report.line("2,3,6", "the benchmarks' own checks", failed.strip().replace("\n", " | "), "none failed", False)


def tempo(report, binary):
    # One core, as the goal asks: the last one, which the desktop's own work touches least.
    core = str(os.cpu_count() - 1)
    runs, _, failed, where = bench(binary, "BM_AudioTempoChain/3/0", prefix=("taskset", "-c", core))
    r = runs.get("BM_AudioTempoChain/3/0/iterations:2/repeats:5/median")
    if not r:
        report.line("4", "tempo chain with three bands", "no figure " + failed, "", False)
        return
    report.line("4", "tempo chain with three bands", f"{r['ratio']:.2f} of the stretcher alone on core {core} ({where})",
                ">= 0.90", r["ratio"] >= 0.9)


def scans(report, binary):
    runs, _, failed, where = bench(binary, "BM_ScanFolder|BM_LoadFolderSongs|BM_FolderListPlain")
    for name in ("BM_ScanFolder", "BM_LoadFolderSongs", "BM_FolderListPlain"):
        # The median of the repetitions where there are some.
        small, large = (next((v for k, v in sorted(runs.items(), key=lambda kv: not kv[0].endswith("/median"))
                              if k.startswith(f"{name}/{n}")), None) for n in (10000, 50000))
        if not small or not large:
            report.line("5", name, "no figure " + failed, "", False)
            continue
        ratio = large["real_time"] / small["real_time"]
        aim = name != "BM_FolderListPlain"
        report.line("5", name + ("" if aim else " (reference)"),
                    f"50 000 in {large['real_time']:.1f} ms, 10 000 in {small['real_time']:.1f} ms: {ratio:.1f}x "
                    f"({where})", "<= 5.5x" if aim else "none", ratio <= 5.5 or not aim)


def whole(report, binary):
    _, code, failed, where = bench(binary, ".")
    report.line("7", "mirtal_bench whole in one go", f"exit {code} ({where}) {failed.strip()}",
                "exit 0, no failed check", code == 0 and not failed)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    build = os.path.abspath(args[0] if args else "build")
    seconds = int(args[1]) if len(args) > 1 else 60
    binary = os.path.join(build, "bin", "mirtal_bench")
    report = Report()
    with tempfile.TemporaryDirectory(prefix="mirtal-goals-") as work:
        cpu(report, build, seconds)
        on_display(report, binary, work)
        tempo(report, binary)
        scans(report, binary)
        if "--whole" in sys.argv:
            whole(report, binary)
    sys.exit(1 if report.missed else 0)


if __name__ == "__main__":
    main()
