#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
# Checks that includes run only down the floors of the program and that no
# source outside platform/ includes Qt. Floors, from the ground up:
#   0 platform/
#   1 store/ (with the program-wide globals and command codes), karaoke/
#   2 controls/
#   3 player/ texts/ managers/ options/ import/ (the pages, managers, options and import),
#     in an order of their own: options/ < texts/ < managers/ < player/, and import/
#     beside them (it includes none of the four and none of them includes it)
#   4 app/'s own tool windows and dialogs
#   5 the main window and application object (app/MirtalDlg*, app/MirtalApp*, app/Main.cpp)
# A file may include its own floor and those below. Tests and benchmarks may include anything.
# Inside player/ the features of the music page (player/Mp3<Feature>.*) stand in an order of
# their own, each including only those below it:
#   Lyrics < Transport < Markers < Queue < DanceTimer, Jukebox < Tempo < Search < Sources < Layout
# and the page's header (player/DlgMp3.h) is the page's own: inside player/ only its files
# (player/DlgMp3*.cpp) include it.
#   scripts/check-layers.sh [TREE]     (the tree this script lies in when none is named)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

dirs=(platform store karaoke controls player texts managers options import app)
mapfile -t files < <(find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) 2>/dev/null | sort)

# One pass over every include line: "file:line:#include ..." in, offences out.
fail=0
if ! grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${files[@]}" | awk '
  function floor(p) {
    if (p ~ /^platform\//) return 0
    if (p ~ /^(store|karaoke)\//) return 1
    if (p ~ /^controls\//) return 2
    if (p ~ /^app\/(MirtalDlg|MirtalApp)/ || p == "app/Main.cpp") return 5
    if (p ~ /^app\//) return 4
    if (p ~ /^(player|texts|managers|options|import)\//) return 3
    return -1
  }
  # The order inside the floor of the pages; import/ stands apart.
  function rank(p) {
    if (p ~ /^options\//) return 0
    if (p ~ /^texts\//) return 1
    if (p ~ /^managers\//) return 2
    if (p ~ /^player\//) return 3
    if (p ~ /^import\//) return -2
    return -1
  }
  function folder(p) { sub(/\/.*/, "", p); return p }
  # The features of the music page, from the bottom up (peers share a rank); -1 for the rest.
  function feature(p,   name) {
    if (p !~ /^player\/Mp3[A-Za-z]+\.(h|cpp)$/) return -1
    name = p
    sub(/^player\/Mp3/, "", name)
    sub(/\..*$/, "", name)
    if (name == "Lyrics") return 0
    if (name == "Transport") return 1
    if (name == "Markers") return 2
    if (name == "Queue") return 3
    if (name == "DanceTimer" || name == "Jukebox") return 4
    if (name == "Tempo") return 5
    if (name == "Search") return 6
    if (name == "Sources") return 7
    if (name == "Layout") return 8
    return -1
  }
  function stem(p) { sub(/\.[a-z]+$/, "", p); return p }
  {
    split($0, part, ":")
    file = part[1]
    line = $0
    sub(/^[^:]*:[^:]*:/, "", line)
    if (line ~ /<Q/ && file !~ /^platform\//) {
      print "layers: " file " includes Qt: " line
      bad = 1
      next
    }
    if (line !~ /"/) next
    inc = line
    sub(/^[^"]*"/, "", inc)
    sub(/".*$/, "", inc)
    from = floor(file)
    to = floor(inc)
    if (to > from) {
      print "layers: " file " (floor " from ") includes " inc " (floor " to ")"
      bad = 1
    } else if (from == 3 && to == 3 && folder(file) != folder(inc)) {
      if (rank(file) == -2 || rank(inc) == -2 || rank(inc) > rank(file)) {
        print "layers: " file " includes " inc " (pages floor: options < texts < managers < player; import/ apart)"
        bad = 1
      }
    }
    if (feature(file) >= 0 && feature(inc) >= 0 && stem(file) != stem(inc) && feature(inc) >= feature(file)) {
      print "layers: " file " includes " inc " (the music page'"'"'s features: Lyrics < Transport < Markers < Queue < DanceTimer, Jukebox < Tempo < Search < Sources < Layout)"
      bad = 1
    }
    if (inc == "player/DlgMp3.h" && file ~ /^player\// && file !~ /^player\/DlgMp3[A-Za-z]*\.cpp$/) {
      print "layers: " file " includes " inc " (the page'"'"'s header is its own: its features see it through Mp3PageView.h)"
      bad = 1
    }
  }
  END { exit bad }'; then
  fail=1
fi

if [ "$fail" -ne 0 ]; then
  exit 1
fi
echo "layers: every include runs down the floors, the pages' order and the music page's features' order; Qt only in platform/"
