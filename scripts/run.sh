#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
# Installs what Mirtal needs, builds it and starts it. The data folder is the
# folder named by MIRTAL_DATA, or ~/Mirtal; Mirtal makes it when missing and
# keeps its databases there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

./scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/mirtal-ccache}"
# A configured build tree re-runs its own configure step when a build file changes.
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target mirtal -j "$(nproc)"

# The browser engine's sandbox refuses the root user (containers): it runs without it there.
if [ "$(id -u)" = 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX="${QTWEBENGINE_DISABLE_SANDBOX:-1}"
fi

data="${MIRTAL_DATA:-$HOME/Mirtal}"
exec "$root/build/bin/mirtal" --data-folder "$data"
