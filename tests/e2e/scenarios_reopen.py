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

from harness import RATE, Failed, Skipped, Waits, load_words, wait_for, write_wav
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


class Song:
    """The song's samples, with the spectra the search through all of it needs (made once:
    on a busy machine each takes seconds)."""

    def __init__(self, samples):
        self.samples = samples
        self.spectra = {}

    def __len__(self):
        return len(self.samples)

    def __getitem__(self, key):
        return self.samples[key]

    def spectrum(self, n):
        if n not in self.spectra:
            self.spectra[n] = np.fft.rfft(self.samples, n)
        return self.spectra[n]


def best_lag(a, part, spectrum=None):
    """The k where a[i] ~ part[i + k] best (the correlation's peak)."""
    n = 1 << (len(part) + len(a)).bit_length()
    corr = np.fft.irfft((np.fft.rfft(part, n) if spectrum is None else spectrum(n)) * np.fft.rfft(a, n).conj(), n)
    lag = int(np.argmax(corr))
    return lag - n if lag > n // 2 else lag


def song_offset(rec, song, start, length, near=None):
    """Where the stretch rec[start:start+length] lies in the song: the offset o with
    rec[n] ~ song[n - o], the gain and how well the song explains the stretch (1: whole).
    Near an offset given, the song about it is searched first: a stretch of noise that
    fits there has no other place in the song."""
    a = rec[start:start + length]

    def judged(lag):
        # rec[start + i] ~ song[lag + i]
        s = song[lag:lag + length] if lag >= 0 else None
        if s is None or len(s) < length or not (a ** 2).sum():
            return start - lag, 0.0, 0.0
        gain = float(np.dot(a, s) / np.dot(s, s))
        return start - lag, gain, 1 - float(((a - gain * s) ** 2).sum() / (a ** 2).sum())
    if near is not None:
        low = max(0, start - near - RATE // 2)
        part = song[low:start - near + length + RATE // 2]
        if len(part) >= length:
            found = judged(low + best_lag(a, part))
            if found[2] >= 0.9:
                return found
    return judged(best_lag(a, song.samples, song.spectrum))


def matches(rec, song, offset, gain, n):
    """Whether the 1 ms block of rec from sample n holds the song at that offset."""
    a = rec[n:n + BLOCK]
    if n - offset < 0 or n - offset + BLOCK > len(song) or len(a) < BLOCK:
        return False
    s = gain * song[n - offset:n - offset + BLOCK]
    return ((a - s) ** 2).sum() < 0.05 * (s ** 2).sum()


def song_from(a, song, n, near=None):
    """The song as heard from sample n on: the first tenth of a second within half a second
    that holds it, its offset and gain, and its first sample (the blocks of the song before
    that tenth included). A tenth a fifth silent or more cannot hold it (the song is noise
    throughout) and is not searched for."""
    for start in range(n, n + RATE // 2, 5 * BLOCK):
        blocks = a[start:start + RATE // 10 // BLOCK * BLOCK].reshape(-1, BLOCK)
        if not len(blocks) or (np.abs(blocks).max(axis=1) < 1e-4).mean() >= 0.2:
            continue
        offset, gain, fit = song_offset(a, song, start, RATE // 10, near)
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
        after, after_gain, start = song_from(a, song, end, offset)
        if rec.time_of(start) > ok:
            break
        offset, gain, end = after, after_gain, start
    gap = (start - end) / RATE
    lost = ((start - after) - (end - offset)) / RATE
    return gap, lost


def reopen_keeps_place(s, kind):
    s.pulse.require()
    s.want_quiet()
    folder = os.path.join(s.work, "songs")
    os.makedirs(folder)
    song = Song(make_noise_song(folder, kind))
    first_run(s)
    set_db_value(s.data, "music - autostart", "false")
    m = s.start(env_changes={"MIRTAL_REPORT_ACTS": "1"})
    main = ready(s, m)
    load_folder(s, main, folder)
    open_first_song(s, main)
    time.sleep(0.5)
    rec = s.record()
    heard = sound_onset(rec, play(s, main) - 0.05)
    failures = []                        # the reopenings judged on a quiet machine
    excused = []                         # and those the machine held up
    for k in range(2):
        time.sleep(max(0.0, heard + 4.0 + 5.0 * k - time.monotonic()))
        waits = Waits(lambda: [m.proc.pid, s.pulse.proc.pid])
        ok = choose_output_again(s, main)
        # The program's own word that its output is open afresh: the break is judged
        # however late a busy machine let it come.
        reports = wait_for("the program's report of the output opened afresh",
                           lambda: r if len(r := m.acts("output reopened")) > k else None, 30)
        waited, took = waits.waited()
        waits_said = (f"the program and the sound server waited {waited * 1000:.0f} ms for a processor in the "
                      f"{took:.1f} s from the dialog to the report")
        # Waits of a fifth of that time (a few hundredths on a quiet machine) leave the
        # reopening's timing to the machine, not to the program.
        busy = waited >= 0.2 * took
        reopened = reports[k][0]
        bad = []
        try:
            gap, lost = judge_reopen(rec, song, ok, reopened)
            print(f"OK {k + 1}: a gap of {gap * 1000:.0f} ms, {lost * 1000:+.0f} ms of the song "
                  f"{'lost' if lost >= 0 else 'heard twice'}; the output reopened {(reopened - ok) * 1000:.0f} ms "
                  f"after the OK; {waits_said}")
            if abs(lost) > MOST_LOST:
                bad.append(f"OK {k + 1} in Select Output Device " +
                           (f"lost {lost * 1000:.0f} ms of the playing song" if lost > 0 else
                            f"played {-lost * 1000:.0f} ms of the song twice") +
                           f" (at most {MOST_LOST * 1000:.0f} ms)")
            if gap > MOST_GAP:
                bad.append(f"OK {k + 1} in Select Output Device left a gap of {gap * 1000:.0f} ms in the song "
                           f"(at most {MOST_GAP * 1000:.0f} ms)")
        except Failed as e:
            if not busy:
                raise
            bad.append(f"OK {k + 1}: {e}")
        if busy and bad:
            excused.append(f"{'; '.join(bad)}, where {waits_said}")
        else:
            failures += bad
    if failures:
        raise Failed("; ".join(failures))
    if excused:
        raise Skipped(f"the machine was too busy ({load_words()}): {'; '.join(excused)}")


@scenario
def output_reopened_keeps_place_wav(s):
    """A WAV song of noise plays; OK in Select Output Device, twice: the song goes on
    from the last sample heard (within 20 ms), after a gap of at most 30 ms."""
    reopen_keeps_place(s, "wav")


@scenario
def output_reopened_keeps_place_mp3(s):
    """The same with the song as an MP3."""
    reopen_keeps_place(s, "mp3")
