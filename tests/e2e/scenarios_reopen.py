# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""The output opened afresh under a playing song (Options > Select Output Device >
OK): the song goes on from the last sample heard, nothing of it lost and no long
gap. The song is a band of noise, so every stretch of the recording tells which
samples of the song it holds."""

import os
import shutil
import subprocess
import time
import wave

import numpy as np

from harness import RATE, Failed, Skipped, write_wav
from scenarios import first_run, load_folder, open_first_song, play, ready, set_db_value, sound_onset
from scenarios_sound import choose_output_again

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


# What may be lost of the song (or heard twice) across the OK, and the longest gap.
MOST_LOST = 0.020
MOST_GAP = 0.030
BLOCK = RATE // 1000                     # the judge's step: a millisecond


def read_wav(path):
    with wave.open(path, "rb") as w:
        ch = w.getnchannels()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float32)
    return data.reshape(-1, ch).mean(axis=1) / 32768.0


def make_noise_song(folder, kind, seconds=30):
    """A song of noise between 200 Hz and 6 kHz (the same on both sides) and what a
    decoder makes of it: the WAV itself, or the MP3 decoded by lame."""
    rng = np.random.default_rng(79)
    spec = np.fft.rfft(rng.standard_normal(int(RATE * seconds)))
    freqs = np.fft.rfftfreq(int(RATE * seconds), 1 / RATE)
    spec[(freqs < 200) | (freqs > 6000)] = 0
    x = np.fft.irfft(spec, int(RATE * seconds))
    x *= 0.2 / np.sqrt((x ** 2).mean())
    wav = os.path.join(folder, "RR 301 - Noise.wav")
    write_wav(wav, x)
    if kind == "wav":
        return read_wav(wav)
    if not shutil.which("lame"):
        raise Skipped("no MP3 fixture without lame")
    mp3 = os.path.join(folder, "RR 301 - Noise.mp3")
    subprocess.run(["lame", "--quiet", "-b", "192", wav, mp3], check=True)
    os.remove(wav)
    decoded = os.path.join(os.path.dirname(folder), "decoded.wav")
    subprocess.run(["lame", "--quiet", "--decode", mp3, decoded], check=True)
    return read_wav(decoded)


def song_offset(rec, song, start, length):
    """Where the stretch rec[start:start+length] lies in the song: the offset o with
    rec[n] ~ song[n - o], and the gain."""
    a = rec[start:start + length]
    n = 1 << (len(song) + length).bit_length()
    corr = np.fft.irfft(np.fft.rfft(song, n) * np.fft.rfft(a, n).conj(), n)   # sum of a[i] song[i + k]
    lag = int(np.argmax(corr))
    if lag > n // 2:
        lag -= n
    # rec[start + i] ~ song[lag + i]
    offset = start - lag
    s = song[lag:lag + length] if lag >= 0 else None
    if s is None or len(s) < length:
        raise Failed("the recording does not hold the song where it was expected")
    gain = float(np.dot(a, s) / np.dot(s, s))
    fit = 1 - float(((a - gain * s) ** 2).sum() / (a ** 2).sum())
    if fit < 0.9:
        raise Failed(f"the recording does not hold the song where it was expected (fit {fit:.2f})")
    return offset, gain


def matches(rec, song, offset, gain, first, count):
    """For each of count 1 ms blocks from rec sample first: whether it holds the song
    at that offset."""
    out = np.zeros(count, dtype=bool)
    for b in range(count):
        n = first + b * BLOCK
        a = rec[n:n + BLOCK]
        if n - offset < 0 or n - offset + BLOCK > len(song):
            continue
        s = gain * song[n - offset:n - offset + BLOCK]
        out[b] = ((a - s) ** 2).sum() < 0.05 * (s ** 2).sum()
    return out


def judge_reopen(rec, song, ok):
    """The song's place across an OK given at monotonic time ok: the gap heard and the
    song time lost (negative: heard twice), in seconds."""
    rec.wait_until(ok + 3.0)
    a = rec.mono()
    at = rec.sample_at
    o_b, g_b = song_offset(a, song, at(ok - 1.0), RATE // 2)
    o_a, g_a = song_offset(a, song, at(ok + 2.3), RATE // 2)
    first = at(ok - 0.5)
    count = (at(ok + 2.3) - first) // BLOCK
    before = matches(a, song, o_b, g_b, first, count)
    after = matches(a, song, o_a, g_a, first, count)
    if before.all() and after.all():
        return 0.0, 0.0
    if before.all() or after.all():
        raise Failed("the song's place could not be told across the OK")
    # The song as it was heard up to the first block that is not it, and as it is heard
    # again from the last block that is not.
    end_b = first + int(np.argmin(before)) * BLOCK
    start_a = first + (count - int(np.argmin(after[::-1]))) * BLOCK
    gap = (start_a - end_b) / RATE
    lost = ((start_a - o_a) - (end_b - o_b)) / RATE
    return gap, lost


def reopen_keeps_place(s, kind):
    s.pulse.require()
    folder = os.path.join(s.work, "songs")
    os.makedirs(folder)
    song = make_noise_song(folder, kind)
    first_run(s)
    set_db_value(s.data, "music - autostart", "false")
    m = s.start()
    main = ready(s, m)
    load_folder(s, main, folder)
    open_first_song(s, main)
    time.sleep(0.5)
    rec = s.record()
    heard = sound_onset(rec, play(s, main) - 0.05)
    failures = []
    for k in range(2):
        time.sleep(max(0.0, heard + 4.0 + 5.0 * k - time.monotonic()))
        ok = choose_output_again(s, main)
        gap, lost = judge_reopen(rec, song, ok)
        print(f"OK {k + 1}: a gap of {gap * 1000:.0f} ms, {lost * 1000:+.0f} ms of the song "
              f"{'lost' if lost >= 0 else 'heard twice'}")
        if abs(lost) > MOST_LOST:
            failures.append(f"OK {k + 1} in Select Output Device " +
                            (f"lost {lost * 1000:.0f} ms of the playing song" if lost > 0 else
                             f"played {-lost * 1000:.0f} ms of the song twice") +
                            f" (at most {MOST_LOST * 1000:.0f} ms)")
        if gap > MOST_GAP:
            failures.append(f"OK {k + 1} in Select Output Device left a gap of {gap * 1000:.0f} ms in the song "
                            f"(at most {MOST_GAP * 1000:.0f} ms)")
    if failures:
        raise Failed("; ".join(failures))


@scenario
def output_reopened_keeps_place_wav(s):
    """A WAV song of noise plays; OK in Select Output Device, twice: the song goes on
    from the last sample heard (within 20 ms), after a gap of at most 30 ms."""
    reopen_keeps_place(s, "wav")


@scenario
def output_reopened_keeps_place_mp3(s):
    """The same with the song as an MP3."""
    reopen_keeps_place(s, "mp3")
