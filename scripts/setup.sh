#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
# Installs every Debian package Mirtal needs to build, run and test: as root, else
# through sudo (it asks for the user's password).
# Once everything is in place it leaves a stamp (the package list and the
# time dpkg last changed), so later runs answer at once without asking the
# package manager; any install or removal of packages makes the check run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang-format
  qt6-base-dev qt6-pdf-dev qt6-webengine-dev libgl-dev libxcb1-dev
  libsqlite3-dev sqlite3  # sqlite3: the shell the tests write beside the program with
  portaudio19-dev libpulse-dev libpulse0 libmpg123-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  libsndfile1-dev libsoundtouch-dev librubberband-dev librubberband2 libsamplerate0-dev
  libfluidsynth-dev timgm6mb-soundfont
  libtag1-dev
  libcdio-dev libcdio-paranoia-dev
  lame
  fonts-liberation2 fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libaubio-dev
  xvfb openbox  # openbox: the scenarios under a window manager
  pulseaudio pulseaudio-utils libasound2-plugins python3 python3-numpy python3-xlib
  mpg123  # the benchmarks play the same song with it beside the program
  soundstretch rubberband-cli  # the tempo benchmarks' reference engines
  stress-ng  # the load beside the sound benchmarks
  bindfs  # a data folder on a user-space file system (FUSE), as a network disk behaves for the program
  btrfs-progs  # the store's tests of other hands again on a btrfs image (store:OtherHandsOnBtrfs)
  desktop-file-utils appstream file  # the install test validates what it installs
  librsvg2-bin  # scripts/make-icons.sh
)

stamp_dir="${XDG_CACHE_HOME:-$HOME/.cache}/mirtal"
stamp="$stamp_dir/setup.stamp"
# What was checked: the list above and the state of dpkg's database.
dpkg_state() { stat -c %Y /var/lib/dpkg/status 2>/dev/null || echo none; }
wanted="${PACKAGES[*]} @ $(dpkg_state)"
if [ -f "$stamp" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$wanted" ]; then
  exit 0
fi

# Runs apt-get; while another package tool holds apt's or dpkg's lock (unattended-upgrades
# does for minutes after a new system boots) it says so once and tries again, for as long as
# MIRTAL_SETUP_LOCK_WAIT seconds. apt-get's own DPkg::Lock::Timeout waits without a word,
# and not at all for the lists' lock that "update" takes.
lock_wait="${MIRTAL_SETUP_LOCK_WAIT:-900}"
apt_get() {
  local errors waited=0 holder
  # apt-get's errors are kept (its output goes where the caller sends it) to see why it failed.
  until { errors="$($SUDO apt-get "$@" 2>&1 >&3 3>&-)"; } 3>&1; do
    if [[ "$errors" != *"Could not get lock"* ]] || [ "$waited" -ge "$lock_wait" ]; then
      printf '%s\n' "$errors" >&2
      return 1
    fi
    if [ "$waited" = 0 ]; then
      # apt names the holder: "It is held by process 1234 (unattended-upgr)".
      holder="$(printf '%s\n' "$errors" | grep -o 'held by process [0-9]* ([^)]*)' | head -n 1 || true)"
      echo "Waiting for another package tool to finish${holder:+ (the package lock is ${holder})}..." >&2
    fi
    sleep 3
    waited=$((waited + 3))
  done
  if [ -n "$errors" ]; then
    printf '%s\n' "$errors" >&2 # its warnings
  fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      # A system installed with a root password has no sudo: root installs them instead.
      echo "Mirtal needs these packages, and installing them takes root (there is no sudo here): as root run  apt-get install ${missing[*]}" >&2
      exit 1
    fi
    SUDO="sudo"
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Written after the install, with dpkg's state as it is now.
mkdir -p "$stamp_dir" 2>/dev/null && echo "${PACKAGES[*]} @ $(dpkg_state)" >"$stamp" 2>/dev/null || true
