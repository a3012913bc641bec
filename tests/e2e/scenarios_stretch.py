# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""The song through the stretcher and back: leaving the song's own tempo and coming
back to it keeps the song's place."""

import time

import numpy as np

from harness import Failed
from scenarios import BPM, onsets, play, song_opened, sound_onset

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


def steps(s, key, count):
    """The key pressed count times; the time of each press."""
    return [s.screen.key(key) - 0.03 for _ in range(count)]


@scenario
def tempo_return_keeps_place(s):
    """Ten tempo-up keys (r), 4 s at tempo +5 %, ten tempo-down keys (e) back to the
    song's own tempo: the beat heard after the return lies where the beat before
    the change, moved on by the song time the faster tempo gained, puts it (within
    5 ms: no part of the song skipped or heard twice)."""
    _, main = song_opened(s)
    rec = s.record()
    heard = sound_onset(rec, play(s, main) - 0.05)
    time.sleep(max(0.0, heard + 4.0 - time.monotonic()))
    up = steps(s, "r", 10)
    time.sleep(4.0)
    down = steps(s, "e", 10)
    rec.wait_until(down[-1] + 6.0)
    beat = 60.0 / BPM
    beats = onsets(rec.mono()) + rec.start
    before = beats[(beats > heard + 0.3) & (beats < up[0] - 0.1)]
    after = beats[(beats > down[-1] + 1.0) & (beats < down[-1] + 5.5)]
    if len(before) < 4 or len(after) < 6:
        raise Failed(f"too few beats heard ({len(before)} before the change, {len(after)} after the return)")
    # The beats' place at the song's own tempo: the time of beat 0 of the recording.
    origin = before[0]
    k = np.round((before - origin) / beat)
    a = float(np.median(before - origin - k * beat))
    # Tempo 0.5 % higher from each up key until the down key that takes that step
    # back: the song time gained, the same delay of each change cancelled.
    gained = sum(0.005 * (d - u) for u, d in zip(up, reversed(down)))
    k = np.round((after - origin - a + gained) / beat)
    b = float(np.median(after - origin - k * beat))
    spread = float(np.ptp(after - origin - k * beat))
    skipped = (a - gained) - b
    print(f"song time gained at +5 %: {gained * 1000:.1f} ms; after the return the beat lies "
          f"{skipped * 1000:+.1f} ms ahead of its place (beats within {spread * 1000:.1f} ms)")
    if spread > 0.003:
        raise Failed(f"the beats after the return do not keep the song's own tempo (spread {spread * 1000:.1f} ms)")
    if abs(skipped) > 0.005:
        raise Failed(f"back at the song's own tempo the song jumped {skipped * 1000:+.1f} ms "
                     f"(at most 5 ms; + is a part skipped, - a part heard twice)")
