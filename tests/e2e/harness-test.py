#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""The end of a scenario, whatever it raised: every process its session started (the program
and what the program forked, openbox, the sound server, a recorder, the X server) is gone
once the run is over, and the run ends with the scenario's own outcome, not the end's.
Each case runs the scenarios' own runner (scenarios.py) on a stand-in scenario under openbox.

    tests/e2e/harness-test.py [-v]
"""
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))

# Stands in for the program: it forks a child into its process group, as the program starts
# the browser engine's processes, and runs on, or ends at once leaving the child behind.
PROGRAM = """#!/bin/sh
sleep 600 &
echo $! > "$HARNESS_TEST_CHILD"
[ "$HARNESS_TEST_PROGRAM_ENDS" = 1 ] && exit 3
exec sleep 600
"""


def stand_in(s, raises, program_ends, pids_file):
    """The scenario: openbox, the program and a recording, then what the case raises."""
    from harness import Failed, Skipped, wait_for
    from scenarios_windows import start_openbox
    start_openbox(s)
    child_file = os.path.join(s.work, "child")
    m = s.start(env_changes={"HARNESS_TEST_CHILD": child_file, "HARNESS_TEST_PROGRAM_ENDS": str(int(program_ends))})
    child = wait_for("the program's child", lambda: os.path.exists(child_file) and open(child_file).read().strip(), 30)
    pids = [s.xvfb.proc.pid, int(child)] + [p.proc.pid for p in s.programs]
    if s.pulse.available:
        pids += [s.pulse.proc.pid, s.record().proc.pid]
    if program_ends:
        m.wait_exit(30)
    with open(pids_file, "w") as f:
        f.write(" ".join(map(str, pids)))
    if raises == "failed":
        raise Failed("the scenario's own failure")
    if raises == "skipped":
        raise Skipped("the scenario's own skip")
    if raises == "X lost":
        os.kill(s.xvfb.proc.pid, signal.SIGKILL)
        s.xvfb.proc.wait()
        s.screen.d.get_input_focus()


def running(pid):
    """The process's name while it runs (not a zombie), else None."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            name, _, rest = f.read().partition(" (")[2].rpartition(")")
        return name if rest.split()[0] != "Z" else None
    except (OSError, IndexError):
        return None


class EndOfScenario(unittest.TestCase):
    CASES = [
        # (what the scenario raises, the program ended before, exit code, words of the outcome,
        #  the exceptions told: the scenario's own only)
        ("failed", False, 1, "FAILED: the scenario's own failure", set()),
        ("X lost", False, 1, "Display connection closed", {"BrokenPipeError", "Xlib.error.ConnectionClosedError"}),
        ("skipped", True, 77, "skipped: the scenario's own skip", set()),
    ]

    def test_every_started_process_ends_and_the_outcome_is_the_scenarios(self):
        for raises, program_ends, code, said, errors in self.CASES:
            with self.subTest(raises=raises, program_ends=program_ends), tempfile.TemporaryDirectory() as tmp:
                program = os.path.join(tmp, "program")
                with open(program, "w") as f:
                    f.write(PROGRAM)
                os.chmod(program, 0o755)
                pids_file = os.path.join(tmp, "pids")
                done = subprocess.run([sys.executable, __file__, "--case", raises, str(int(program_ends)), pids_file,
                                       program, tmp], capture_output=True, text=True, timeout=180)
                out = done.stdout + done.stderr
                if not os.path.exists(pids_file):
                    if done.returncode == 77:
                        self.skipTest(out.strip().splitlines()[-1])
                    self.fail(f"the stand-in never started its processes:\n{out}")
                with open(pids_file) as f:
                    pids = [int(p) for p in f.read().split()]
                end = time.monotonic() + 10                  # a SIGKILLed group dies as its turn comes
                while any(map(running, pids)) and time.monotonic() < end:
                    time.sleep(0.1)
                left = {p: running(p) for p in pids if running(p)}
                for p in left:
                    os.kill(p, signal.SIGKILL)
                self.assertEqual(left, {}, f"processes left running:\n{out}")
                self.assertEqual(done.returncode, code, out)
                self.assertIn(said, out)
                self.assertEqual(set(re.findall(r"^([\w.]+):", done.stderr, re.M)), errors, out)


def run_case(raises, program_ends, pids_file, program, out):
    sys.path.insert(0, HERE)
    import scenarios
    scenarios.SCENARIOS["harness_stand_in"] = lambda s: stand_in(s, raises, program_ends == "1", pids_file)
    sys.argv = ["scenarios.py", "harness_stand_in", "--mirtal", program, "--out", out]
    return scenarios.main()


if __name__ == "__main__":
    if sys.argv[1:2] == ["--case"]:
        sys.exit(run_case(*sys.argv[2:]))
    unittest.main()
