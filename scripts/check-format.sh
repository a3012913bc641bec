#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
# Checks that the C and C++ sources are laid out as .clang-format says.
#   scripts/check-format.sh [FILE...]          lists the files clang-format would change
#   scripts/check-format.sh --fix [FILE...]    lays them out in place
# Without files it takes every .h, .cpp and .c file git knows of. The layout is
# clang-format 14's (Debian 12); another version may lay out a few lines otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
if [ "${1:-}" = "--fix" ]; then
  fix=1
  shift
fi

tool=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$tool" ]; then
  echo "format: clang-format is missing (apt-get install clang-format)" >&2
  exit 2
fi
if ! "$tool" --version | grep -q 'version 14\.'; then
  echo "format: $("$tool" --version) is not version 14; its layout may differ" >&2
fi

if [ "$#" -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.h' '*.cpp' '*.c')
fi
if [ "${#files[@]}" -eq 0 ]; then
  exit 0
fi

if [ "$fix" -eq 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 100 "$tool" -i --style=file
  exit 0
fi

# Lines clang-format cannot break (inside a raw string, say) are held to the same limit.
limit=120
mapfile -t long < <(printf '%s\0' "${files[@]}" | xargs -0 python3 -c '
import sys
for name in sys.argv[2:]:
    with open(name, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            if len(line.rstrip("\n")) > int(sys.argv[1]):
                print(f"{name}:{number}")
' "$limit")
if [ "${#long[@]}" -gt 0 ]; then
  for at in "${long[@]}"; do echo "format: $at: longer than $limit characters"; done | head -n 40
  echo "format: ${#long[@]} line(s) longer than $limit characters" >&2
  exit 1
fi

# --dry-run warns at every line it would change ("file:line:col: warning: ...").
mapfile -t bad < <(printf '%s\0' "${files[@]}" |
  xargs -0 -n 100 "$tool" --dry-run --style=file 2>&1 |
  sed -nE 's/^([^:]+):[0-9]+:[0-9]+: (warning|error): .*/\1/p' | sort -u)
if [ "${#bad[@]}" -gt 0 ]; then
  printf 'format: %s\n' "${bad[@]}"
  echo "format: ${#bad[@]} file(s) differ from .clang-format (scripts/check-format.sh --fix FILE... lays them out)" >&2
  exit 1
fi
echo "format: ${#files[@]} file(s) as .clang-format lays them out"
