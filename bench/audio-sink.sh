#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
# The sound as it reaches a real sink. Starts a PulseAudio daemon of its own
# (own runtime folder, a null sink at 44.1 kHz whose monitor is the default
# source; ALSA "default" reaches it through the pulse plug-in), then:
# 1. on the machine as it is: mirtal_bench's BM_TempoQuality (beside
#    SoundTouch and Rubber Band), BM_AudioChangeLatency and BM_AudioPlayToSound, listening
#    at the sink;
# 2. with BUSY_PROCESSES busy loops added: a song played for SECONDS through
#    the program's audio layer (mirtal_play_probe: a decode stream inside a
#    tempo stream, as the music page plays it; at the song's own tempo and at
#    tempo +5 %, the stretcher at work) and then through paplay (the
#    reference), the sink's monitor recorded with parec; every silence longer
#    than LIMIT_MS is a gap.
#   bench/audio-sink.sh [BUILD_DIR] [SECONDS] [BUSY_PROCESSES] [LIMIT_MS]
# GAPS_ONLY=1 leaves out the first part; FILTER=REGEX runs only those of its
# benchmarks. BUSY_NICE=N starts the busy loops at
# that niceness (on a machine shared with others). BEFORE=DIR also runs the latency
# benchmarks and the song with the audio library (libmirtalaudio.so) in DIR,
# an earlier build, for a comparison in the same run.
# As on a desktop, the sound server and the player each run in a session of
# their own (the kernel shares the processor between sessions first) and the
# busy loops in this script's, as if started from a terminal. SHARED_SESSION=1
# runs all three in this script's session: the server's main thread (not
# real-time on a desktop either) then waits up to 100 ms for a processor
# behind the busy loops, and the sink runs dry.
# NO_REALTIME=1 plays without the right to real-time scheduling (as a caller
# without an rtprio allowance, also when the script runs as root).
# Needs pulseaudio, pulseaudio-utils, libasound2-plugins, lame, stress-ng (busy
# shell loops without it) and, for the quality references, soundstretch and
# rubberband-cli.
set -euo pipefail

build=${1:-build}
seconds=${2:-60}
busy=${3:-$(( 2 * $(nproc) ))}
limit_ms=${4:-20}
probe="$build/bin/mirtal_play_probe"
bench="$build/bin/mirtal_bench"
[ -x "$probe" ] || { echo "no $probe: build the target mirtal_play_probe" >&2; exit 2; }
for tool in pulseaudio parec paplay lame python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done

work=$(mktemp -d /tmp/mirtal-sink.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export PULSE_RUNTIME_PATH="$work/run" PULSE_STATE_PATH="$work/state" PULSE_CONFIG_PATH="$work/cfg"
unset PULSE_SERVER
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH" "$PULSE_CONFIG_PATH"
cat >"$work/default.pa" <<'PA'
load-module module-native-protocol-unix
load-module module-null-sink sink_name=gaps rate=44100
set-default-sink gaps
set-default-source gaps.monitor
PA
own_session=setsid
[ -n "${SHARED_SESSION:-}" ] && own_session=
$own_session pulseaudio -n -F "$work/default.pa" --exit-idle-time=-1 --daemonize=no --use-pid-file=no \
  --system=no --log-target=file:"$work/pulse.log" &
pids+=($!)
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { echo "PulseAudio did not start" >&2; exit 1; }

# The song: a steady chord that never falls silent, so every silence in the
# recording is a gap.
python3 - "$work/song.wav" "$seconds" <<'PY'
import math, struct, sys, wave
path, seconds = sys.argv[1], float(sys.argv[2]) + 5
rate = 44100
with wave.open(path, "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(rate)
    frames = bytearray()
    for i in range(int(seconds * rate)):
        t = i / rate
        v = 0.25 * math.sin(2 * math.pi * 220 * t) + 0.25 * math.sin(2 * math.pi * 330 * t)
        s = int(v * 32767)
        frames += struct.pack("<hh", s, s)
    w.writeframes(bytes(frames))
PY
lame --quiet -b 192 "$work/song.wav" "$work/song.mp3"

if [ -n "${GAPS_ONLY:-}" ]; then
  :
elif [ -x "$bench" ]; then
  echo "load $(cut -d' ' -f1 /proc/loadavg) before the benchmarks (none of ours)"
  QT_QPA_PLATFORM=offscreen "$bench" \
    --benchmark_filter="${FILTER:-BM_TempoQuality|BM_AudioChangeLatency|BM_AudioPlayToSound}" 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g' | grep -E '^(BM_|\|)' || true
  if [ -n "${BEFORE:-}" ]; then
    echo "the same with $BEFORE/libmirtalaudio.so:"
    LD_LIBRARY_PATH="$BEFORE" QT_QPA_PLATFORM=offscreen "$bench" \
      --benchmark_filter="${FILTER:-BM_AudioChangeLatency|BM_AudioPlayToSound}" 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g' | grep '^BM_' || true
  fi
else
  echo "no $bench: quality and latency left out" >&2
fi

# The load: stress-ng's CPU workers (as the load was first seen), else busy shell loops.
if command -v stress-ng >/dev/null && [ "$busy" -gt 0 ]; then
  nice -n "${BUSY_NICE:-0}" stress-ng --cpu "$busy" --quiet &
  pids+=($!)
  load_tool="stress-ng --cpu $busy"
else
  for _ in $(seq "$busy"); do
    nice -n "${BUSY_NICE:-0}" sh -c 'while :; do :; done' &
    pids+=($!)
  done
  load_tool="$busy busy loops"
fi
sleep 2

# Prints the gaps of a raw mono s16 recording between its first and last sound.
analyse() {
  python3 - "$1" "$limit_ms" "$2" <<'PY'
import array, sys
path, limit_ms, name = sys.argv[1], float(sys.argv[2]), sys.argv[3]
a = array.array("h")
with open(path, "rb") as f:
    a.frombytes(f.read())
rate, slot = 44100, 44  # 1 ms slots
levels = [max(max(a[i:i + slot]), -min(a[i:i + slot])) for i in range(0, len(a) - slot, slot)]
loud = [i for i, v in enumerate(levels) if v > 300]
gaps = []
if loud:
    run = 0
    for v in levels[loud[0]:loud[-1] + 1]:
        if v <= 300:
            run += 1
        else:
            if run > limit_ms:
                gaps.append(run)
            run = 0
sound = (loud[-1] - loud[0]) / 1000 if loud else 0
print(f"{name}: {sound:.1f} s of sound, {len(gaps)} gaps over {limit_ms:.0f} ms"
      + (f", longest {max(gaps)} ms, {sum(gaps)} ms in all" if gaps else ""))
PY
}

record() {  # NAME COMMAND...
  local name=$1; shift
  if [ -n "${NO_REALTIME:-}" ]; then
    set -- setpriv --bounding-set -sys_nice sh -c 'ulimit -r 0 && exec "$@"' sh "$@"
  fi
  parec --device=gaps.monitor --format=s16le --rate=44100 --channels=1 --latency-msec=50 >"$work/$name.raw" &
  local rec=$!
  sleep 0.5
  local before
  before=$(cut -d' ' -f1 /proc/loadavg)
  "$@"
  sleep 0.5
  kill "$rec"; wait "$rec" 2>/dev/null || true
  echo "load $before to $(cut -d' ' -f1 /proc/loadavg) ($load_tool of ours at nice ${BUSY_NICE:-0}, $(nproc) cores${NO_REALTIME:+, no real-time scheduling})"
  analyse "$work/$name.raw" "$name"
}

record mirtal ${own_session:+setsid -w} "$probe" "$work/song.mp3" "$seconds"
record "mirtal at tempo +5 %" ${own_session:+setsid -w} "$probe" "$work/song.mp3" "$seconds" 5
if [ -n "${BEFORE:-}" ]; then
  record before ${own_session:+setsid -w} env LD_LIBRARY_PATH="$BEFORE" "$probe" "$work/song.mp3" "$seconds"
  record "before at tempo +5 %" ${own_session:+setsid -w} env LD_LIBRARY_PATH="$BEFORE" "$probe" "$work/song.mp3" "$seconds" 5
fi
record paplay timeout "$seconds" paplay "$work/song.wav" || true
