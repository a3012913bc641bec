# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""The song through the stretcher and back: leaving the song's own tempo and coming
back to it keeps the song's place."""

import re
import time

import numpy as np

from harness import RATE, Failed, Skipped, wait_for
from scenarios import BPM, onsets, play, silences, song_opened, sound_onset

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


def steps(s, key, count):
    """The key pressed count times; the time of each press."""
    return [s.screen.key(key) for _ in range(count)]


def tempo_changes(m):
    """The tempo changes the program reported: (monotonic time, tempo in percent, the
    song's second from which the new tempo is heard)."""
    out = []
    for at, text in m.acts("tempo"):
        found = re.match(r"([-+]?[0-9.]+) % from ([0-9.]+) s", text)
        if found:
            out.append((at, float(found.group(1)), float(found.group(2))))
    return out


@scenario
def tempo_return_keeps_place(s):
    """Ten tempo-up keys (r), 4 s at tempo +5 %, ten tempo-down keys (e) back to the
    song's own tempo: the beat heard after the return lies where the beat before
    the change, moved on by the song time the faster tempo gained, puts it (within
    5 ms: no part of the song skipped or heard twice). The changes are the program's
    own report (the song's frame from which each tempo is heard), so a key that reaches
    it late on a busy machine moves nothing. Where the output fell silent (a machine too
    busy to play, which play_under_load judges) the beats are taken beside it; one while
    the tempo changed leaves the place untold, and the scenario is skipped."""
    m, main = song_opened(s, env_changes={"MIRTAL_REPORT_ACTS": "1"})
    rec = s.record()
    heard = sound_onset(rec, play(s, main) - 0.05)
    time.sleep(max(0.0, heard + 4.0 - time.monotonic()))
    keys = steps(s, "r", 10)
    time.sleep(4.0)
    keys += steps(s, "e", 10)
    changes = wait_for("the program's report of the twenty tempo changes",
                       lambda: c if len(c := tempo_changes(m)) >= 20 else None, 60)
    if len(changes) != 20 or changes[-1][1] != 0:
        raise Failed(f"the program reported other tempo changes than ten up and ten down: {changes}")
    first, last = changes[0][0], changes[-1][0]
    rec.wait_until(last + 6.0)
    a = rec.mono()
    gaps = [(rec.time_of(start), length / RATE)
            for start, length in silences(a, rec.sample_at(heard + 0.1), rec.sample_at(last + 5.5))]
    said = ", ".join(f"{length * 1000:.0f} ms at {at - heard:.2f} s" for at, length in gaps) or "never"
    if any(at < last + 1.0 and at + length > first - 0.1 for at, length in gaps):
        raise Skipped(f"the output fell silent while the tempo changed ({said} after the first sound): "
                      "the machine was too busy to play, so the song's place cannot be told")
    # The beats at the song's own tempo on either side, each side clear of a silence.
    from_ = max([heard + 0.3] + [at + length + 0.1 for at, length in gaps if at < first])
    to = min([last + 5.5] + [at - 0.1 for at, length in gaps if at > last])
    beat = 60.0 / BPM
    beats = onsets(a) + rec.start
    before = beats[(beats > from_) & (beats < first - 0.1)]
    after = beats[(beats > last + 1.0) & (beats < to)]
    if len(before) < 4 or len(after) < 6:
        raise (Skipped if gaps else Failed)(
            f"too few beats heard ({len(before)} before the change, {len(after)} after the return; silent: {said})")
    # The beats' place at the song's own tempo: the time of beat 0 of the recording.
    origin = before[0]
    k = np.round((before - origin) / beat)
    a0 = float(np.median(before - origin - k * beat))
    # The song time gained: each stretch of the song between two changes plays faster
    # by its tempo, from the frame the program names on.
    gained = sum((changes[i + 1][2] - changes[i][2]) * (1 - 1 / (1 + changes[i][1] / 100))
                 for i in range(len(changes) - 1))
    k = np.round((after - origin - a0 + gained) / beat)
    b = float(np.median(after - origin - k * beat))
    spread = float(np.ptp(after - origin - k * beat))
    skipped = (a0 - gained) - b
    late = max(change[0] - (key - 0.05) for change, key in zip(changes, keys))
    print(f"song time gained at +5 %: {gained * 1000:.1f} ms; after the return the beat lies "
          f"{skipped * 1000:+.1f} ms ahead of its place (beats within {spread * 1000:.1f} ms); "
          f"each change made at most {late * 1000:.0f} ms after its key; silent: {said}")
    if spread > 0.003:
        raise Failed(f"the beats after the return do not keep the song's own tempo (spread {spread * 1000:.1f} ms)")
    if abs(skipped) > 0.005:
        raise Failed(f"back at the song's own tempo the song jumped {skipped * 1000:+.1f} ms "
                     f"(at most 5 ms; + is a part skipped, - a part heard twice)")
