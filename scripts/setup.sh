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
  libsqlite3-dev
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
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Written after the install, with dpkg's state as it is now.
mkdir -p "$stamp_dir" 2>/dev/null && echo "${PACKAGES[*]} @ $(dpkg_state)" >"$stamp" 2>/dev/null || true
