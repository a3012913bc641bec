#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
# Makes the program's PNG icons (res/linux/icons/<size>.png, the hicolor sizes a
# desktop asks for) from its SVG icon. Run it after a change of res/linux/mirtal.svg
# and commit the PNGs: the build and the install take them as they are.
# Needs rsvg-convert (Debian's librsvg2-bin, installed by scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" res/linux/mirtal.svg --output "res/linux/icons/$size.png"
done
