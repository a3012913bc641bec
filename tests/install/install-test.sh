#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
# The install as a packager makes it: `cmake --install` into a folder of its own,
# every file where a Linux desktop looks for it, the desktop launcher and the
# AppStream metadata as their validators want them, one version throughout, and the
# installed program started from another folder without the build tree.
#   install-test.sh <build folder> <source folder>
# Exit 0 passed, 1 failed, 77 skipped (a validator is not installed).
set -uo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "$2" && pwd)"
for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done

work="$(mktemp -d /tmp/mirtal-install-XXXXXX)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

prefix="$work/prefix"
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install"
  exit 1
fi

# Architecture-independent files under share/, the program and its libraries under lib/mirtal.
for file in bin/mirtal lib/mirtal/mirtal share/mirtal/guide/index.html share/applications/org.mirtal.Mirtal.desktop \
            share/icons/hicolor/scalable/apps/mirtal.svg share/metainfo/org.mirtal.Mirtal.metainfo.xml \
            share/man/man1/mirtal.1 share/doc/mirtal/LICENSE; do
  [ -f "$prefix/$file" ] || fail "no $file"
done
[ -e "$prefix/lib/mirtal/guide" ] && fail "the guide is still under lib/mirtal"
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/mirtal.png"
  if [ ! -f "$icon" ]; then
    fail "no ${size}x${size} icon"
  elif ! file "$icon" | grep -q "PNG image data, $size x $size,"; then
    fail "the ${size}x${size} icon is $(file -b "$icon")"
  fi
done

desktop-file-validate "$prefix/share/applications/org.mirtal.Mirtal.desktop" \
  || fail "desktop-file-validate org.mirtal.Mirtal.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.mirtal.Mirtal.metainfo.xml" \
  || fail "appstreamcli validate org.mirtal.Mirtal.metainfo.xml"

# The desktop file is named by the AppStream ID, and the metadata launches it.
grep -q '<id>org.mirtal.Mirtal</id>' "$prefix/share/metainfo/org.mirtal.Mirtal.metainfo.xml" \
  || fail "the metadata's ID is not org.mirtal.Mirtal"
grep -q '<launchable type="desktop-id">org.mirtal.Mirtal.desktop</launchable>' \
  "$prefix/share/metainfo/org.mirtal.Mirtal.metainfo.xml" || fail "the metadata does not launch org.mirtal.Mirtal.desktop"
cmp -s "$source/LICENSE" "$prefix/share/doc/mirtal/LICENSE" || fail "the installed licence is not LICENSE"

# One version: the About box's, in the metadata and the manual page; the page dated as the release.
about="$(grep -o '"Mirtal, Version [0-9.]*"' "$source/res/app.rc" | grep -o '[0-9][0-9.]*')"
grep -q "<release version=\"$about\"" "$prefix/share/metainfo/org.mirtal.Mirtal.metainfo.xml" \
  || fail "the metadata's release is not the About box's version $about"
grep -q "^\.TH MIRTAL 1 .*\"Mirtal $about\"" "$prefix/share/man/man1/mirtal.1" \
  || fail "the manual page does not name version $about"
released="$(grep -o '<release version="[^"]*" date="[0-9-]*"' "$prefix/share/metainfo/org.mirtal.Mirtal.metainfo.xml" \
  | grep -o 'date="[0-9-]*"' | grep -o '[0-9-]*')"
grep -q "^\.TH MIRTAL 1 \"$released\" " "$prefix/share/man/man1/mirtal.1" \
  || fail "the manual page is not dated as the release ($released)"

# --version and --help answer on the terminal without a display, and make no data folder.
mkdir -p "$work/nodisplay"
version_out="$(cd "$work/nodisplay" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM MIRTAL_DATA="$work/nodata" \
  timeout 10 "$prefix/bin/mirtal" --version 2>&1)" || fail "mirtal --version ended with an error: $version_out"
[ "$version_out" = "Mirtal $about" ] || fail "mirtal --version printed \"$version_out\", not \"Mirtal $about\""
help_out="$(cd "$work/nodisplay" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  timeout 10 "$prefix/lib/mirtal/mirtal" --help 2>&1)" || fail "mirtal --help ended with an error: $help_out"
echo "$help_out" | grep -q "^Usage: mirtal" || fail "mirtal --help printed no usage: $help_out"
echo "$help_out" | grep -q -- "--version" || fail "mirtal --help does not name --version"
[ -e "$work/nodata" ] && fail "mirtal --version made the data folder"
[ -e "$work/nodisplay/mirtal.db" ] && fail "mirtal --help wrote a database"

# Nothing the installed program loads comes from the build tree.
if ldd "$prefix/lib/mirtal/mirtal" | grep -q "$build"; then
  ldd "$prefix/lib/mirtal/mirtal" | grep "$build"
  fail "the installed program loads libraries of the build tree"
fi

# The level documents: each level's list and definitions page, and the PDF form under the
# names the settings hold (Advance 1 and 2 share theirs), each list naming its calls.
documents="$prefix/share/mirtal"
for code in b m p a1 a2 c1 c2 c3a c3b c4; do
  for kind in list def; do
    page="$documents/ListAndDefHtml/$code$kind.htm"
    if [ ! -f "$page" ]; then
      fail "no ListAndDefHtml/$code$kind.htm"
    elif ! grep -q "<title>.* - \(List of Calls\|Definitions\)</title>" "$page"; then
      fail "ListAndDefHtml/$code$kind.htm is no level document"
    fi
  done
done
grep -q "Circle Left" "$documents/ListAndDefHtml/blist.htm" || fail "the Basic list does not name Circle Left"
grep -q "does not include the definitions" "$documents/ListAndDefHtml/c4def.htm" \
  || fail "the Challenge 4 definitions page does not say that the definitions are not included"
for name in B M Plus Advance C-1 C-2 C-3A C-3B C-4; do
  for kind in List Definitions; do
    pdf="$documents/ListAndDef/${name}_$kind.pdf"
    if [ ! -f "$pdf" ]; then
      fail "no ListAndDef/${name}_$kind.pdf"
    elif [ "$(head -c 8 "$pdf")" != "%PDF-1.4" ] || [ "$(tail -c 6 "$pdf")" != "%%EOF" ]; then
      fail "ListAndDef/${name}_$kind.pdf is no whole PDF"
    fi
  done
done
grep -q "Spin Chain the Gears" "$documents/ListAndDef/Plus_List.pdf" || fail "the Plus list PDF does not name Spin Chain the Gears"

# The installed scripts, metadata, manual page, icon and guide carry the licence notice as
# every source file does (the validators above take them with it).
for script in bin/mirtal share/applications/org.mirtal.Mirtal.desktop share/metainfo/org.mirtal.Mirtal.metainfo.xml \
              share/man/man1/mirtal.1 share/icons/hicolor/scalable/apps/mirtal.svg share/mirtal/guide/index.html; do
  head -n 4 "$prefix/$script" | grep -q "SPDX-License-Identifier: GPL-3.0-or-later" \
    || fail "$script has no SPDX-License-Identifier line"
  head -n 4 "$prefix/$script" | grep -q "Copyright (C) [0-9]* The Mirtal developers" \
    || fail "$script has no copyright line"
done

# Started from another folder through its launcher: it makes its data folder and
# database there and keeps running (a first start waits in its User Settings dialog).
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
MIRTAL_DATA="$work/data" QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 \
  "$prefix/bin/mirtal" >"$work/mirtal.log" 2>&1 &
pid=$!
started=0
for _ in $(seq 1 300); do
  if ! kill -0 "$pid" 2>/dev/null; then
    break
  fi
  if [ -s "$work/data/mirtal.db" ]; then
    sleep 1
    kill -0 "$pid" 2>/dev/null && started=1
    break
  fi
  sleep 0.1
done
if [ "$started" != 1 ]; then
  cat "$work/mirtal.log"
  fail "the installed program did not start in its data folder"
fi
[ -e "$work/elsewhere/mirtal.db" ] && fail "the program wrote its database into the folder it was started from"
# The new data folder got the installed level documents, where the default paths name them.
delivered="ListAndDefHtml/blist.htm ListAndDefHtml/c4def.htm ListAndDef/B_List.pdf ListAndDef/Advance_Definitions.pdf"
for _ in $(seq 1 100); do
  all=1
  for part in $delivered; do cmp -s "$documents/$part" "$work/data/$part" || all=0; done
  [ "$all" = 1 ] && break
  sleep 0.1
done
for part in $delivered; do
  cmp -s "$documents/$part" "$work/data/$part" || fail "the new data folder has no $part as installed"
done

[ "$failed" = 0 ] && echo "install: passed"
exit "$failed"
