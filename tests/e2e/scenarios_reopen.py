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

from harness import RATE, Failed, Skipped, wait_for, write_wav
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
    rec[n] ~ song[n - o], the gain and how well the song explains the stretch (1: whole)."""
    a = rec[start:start + length]
    n = 1 << (len(song) + length).bit_length()
    corr = np.fft.irfft(np.fft.rfft(song, n) * np.fft.rfft(a, n).conj(), n)   # sum of a[i] song[i + k]
    lag = int(np.argmax(corr))
    if lag > n // 2:
        lag -= n
    # rec[start + i] ~ song[lag + i]
    s = song[lag:lag + length] if lag >= 0 else None
    if s is None or len(s) < length or not (a ** 2).sum():
        return start - lag, 0.0, 0.0
    gain = float(np.dot(a, s) / np.dot(s, s))
    fit = 1 - float(((a - gain * s) ** 2).sum() / (a ** 2).sum())
    return start - lag, gain, fit


def matches(rec, song, offset, gain, n):
    """Whether the 1 ms block of rec from sample n holds the song at that offset."""
    a = rec[n:n + BLOCK]
    if n - offset < 0 or n - offset + BLOCK > len(song) or len(a) < BLOCK:
        return False
    s = gain * song[n - offset:n - offset + BLOCK]
    return ((a - s) ** 2).sum() < 0.05 * (s ** 2).sum()


def song_from(a, song, n):
    """The song as heard from sample n on: the first tenth of a second within half a second
    that holds it, its offset and gain, and its first sample (the blocks of the song before
    that tenth included)."""
    for start in range(n, n + RATE // 2, 5 * BLOCK):
        offset, gain, fit = song_offset(a, song, start, RATE // 10)
        if fit >= 0.9:
            break
    else:
        raise Failed("the recording does not hold the song within half a second of a break in it")
    first = start
    while first < start + RATE // 10 and not matches(a, song, offset, gain, first):
        first += BLOCK
    while first > n and matches(a, song, offset, gain, first - BLOCK):
        first -= BLOCK
    return offset, gain, first


def judge_reopen(rec, song, ok, reopened):
    """The song's place across the output opened afresh after an OK given at monotonic
    time ok, which the program reported done at monotonic time reopened: the gap heard
    and the song time lost (negative: heard twice), in seconds, at the first break in the
    song that ends after the OK. A break before it (the output fallen silent on a machine
    too busy to play, play_under_load's to judge) is not the reopening's."""
    rec.wait_until(max(ok, reopened) + 1.5)
    a = rec.mono()
    offset, gain, end = song_from(a, song, rec.sample_at(ok - 1.0))
    last = rec.sample_at(max(ok, reopened) + 1.0)
    while True:
        # The song as heard before: to its first break, which comes once the program has
        # reopened the output at the latest.
        while end < last and matches(a, song, offset, gain, end):
            end += BLOCK
        if end >= last:
            raise Failed("the song went on without a break though the program reported its output opened afresh")
        after, after_gain, start = song_from(a, song, end)
        if rec.time_of(start) > ok:
            break
        offset, gain, end = after, after_gain, start
    gap = (start - end) / RATE
    lost = ((start - after) - (end - offset)) / RATE
    return gap, lost


def reopen_keeps_place(s, kind):
    s.pulse.require()
    folder = os.path.join(s.work, "songs")
    os.makedirs(folder)
    song = make_noise_song(folder, kind)
    first_run(s)
    set_db_value(s.data, "music - autostart", "false")
    m = s.start(env_changes={"MIRTAL_REPORT_ACTS": "1"})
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
        # The program's own word that its output is open afresh: the break is judged
        # however late a busy machine let it come.
        reports = wait_for("the program's report of the output opened afresh",
                           lambda: r if len(r := m.acts("output reopened")) > k else None, 30)
        reopened = reports[k][0]
        gap, lost = judge_reopen(rec, song, ok, reopened)
        print(f"OK {k + 1}: a gap of {gap * 1000:.0f} ms, {lost * 1000:+.0f} ms of the song "
              f"{'lost' if lost >= 0 else 'heard twice'}; the output reopened {(reopened - ok) * 1000:.0f} ms "
              "after the OK")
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
