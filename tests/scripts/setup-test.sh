#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
# scripts/setup.sh with packages missing, as root, as a user with sudo and as a user
# without it: it installs through apt-get, through sudo, or says in one line what to run
# and ends with 1; and with the package lock held by another tool, where it waits. Stand-ins
# answer for dpkg-query (nothing installed), id, sudo and apt-get (they only note how they
# were called): nothing is installed.
#   tests/scripts/setup-test.sh SOURCE_DIR
set -u
source_dir="$1"
work="$(mktemp -d /tmp/mirtal-setup-XXXXXX)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

stand_in() { # name, body
  printf '#!/bin/sh\n%s\n' "$2" >"$work/$1"
  chmod +x "$work/$1"
}
stand_in dpkg-query 'exit 1'
stand_in sudo 'echo "sudo $*" >>"$CALLS"; exit 0'
stand_in apt-get 'echo "apt-get $*" >>"$CALLS"; exit 0'

# uid, whether sudo is there, exit code, what was run (or what the one line says)
cases=(
  "0    no  0 apt-get install -y"
  "1000 yes 0 sudo apt-get install -y"
  "1000 no  1 apt-get install build-essential"
)
for c in "${cases[@]}"; do
  read -r uid sudo code expected <<<"$c"
  bin="$work/bin-$uid-$sudo"
  home="$work/home-$uid-$sudo"
  mkdir -p "$bin" "$home"
  # Every tool the script uses, and sudo only where the case has it.
  for tool in bash cat grep stat mkdir; do ln -sf "$(command -v "$tool")" "$bin/$tool"; done
  ln -sf "$work/dpkg-query" "$bin/dpkg-query"
  printf '#!/bin/sh\necho %s\n' "$uid" >"$bin/id" && chmod +x "$bin/id"
  [ "$uid" = 0 ] && ln -sf "$work/apt-get" "$bin/apt-get"
  [ "$sudo" = yes ] && ln -sf "$work/sudo" "$bin/sudo"
  calls="$home/calls"
  said="$(env -i PATH="$bin" HOME="$home" CALLS="$calls" "$bin/bash" "$source_dir/scripts/setup.sh" 2>&1)"
  got=$?
  what="uid $uid, sudo $sudo"
  [ "$got" = "$code" ] || fail "$what: exit code $got, not $code: $said"
  if [ "$code" = 0 ]; then
    grep -q "^$expected " "$calls" 2>/dev/null || fail "$what: \"$expected\" was not run: $(cat "$calls" 2>/dev/null)"
  else
    [ "$(printf '%s\n' "$said" | wc -l)" = 1 ] || fail "$what: not one line: $said"
    case "$said" in
      *"$expected"*root*|*root*"$expected"*) ;;
      *) fail "$what: the line does not say to run \"$expected\" as root: $said" ;;
    esac
    [ -e "$calls" ] && fail "$what: something was run: $(cat "$calls")"
    [ -e "$home/.cache" ] && fail "$what: the setup's stamp was written"
  fi
done

# Another package tool holds the lock (as unattended-upgrades does after a boot): apt-get
# fails at once, naming the holder, as the real one does. The script waits, says so in one
# line, and installs once the lock is free.
lock="$work/lock-frontend"
: >"$lock"
stand_in apt-get-locked "if ! flock -n \"\$LOCK\" $(type -P true); then"'
  echo "E: Could not get lock $LOCK. It is held by process 4321 (unattended-upgr)" >&2
  echo "E: Unable to acquire the dpkg frontend lock ($LOCK), is another process using it?" >&2
  exit 100
fi
echo "apt-get $*" >>"$CALLS"'
bin="$work/bin-locked"
home="$work/home-locked"
mkdir -p "$bin" "$home"
for tool in bash cat grep stat mkdir sleep head flock; do ln -sf "$(command -v "$tool")" "$bin/$tool"; done
ln -sf "$work/dpkg-query" "$bin/dpkg-query"
ln -sf "$work/apt-get-locked" "$bin/apt-get"
printf '#!/bin/sh\necho 0\n' >"$bin/id" && chmod +x "$bin/id"
# The stand-in holder keeps the lock until the setup has said that it waits, however long
# the setup takes to get there on a busy machine; after 90 s it lets go, and the test fails.
said_file="$work/said-locked"
held="$work/lock-taken"
setup_done="$work/setup-done"
: >"$said_file"
flock "$lock" bash -c '
  : >"$1"
  until grep -q "Waiting for another package tool" "$2"; do
    [ -e "$3" ] || [ "$SECONDS" -ge 90 ] && exit 1
    sleep 0.1
  done' holder "$held" "$said_file" "$setup_done" &
holder=$!
until [ -e "$held" ] || ! kill -0 "$holder" 2>/dev/null; do sleep 0.1; done
[ -e "$held" ] || fail "lock held: the stand-in holder did not take the lock"
env -i PATH="$bin" HOME="$home" CALLS="$home/calls" LOCK="$lock" MIRTAL_SETUP_LOCK_WAIT=30 "$bin/bash" \
  "$source_dir/scripts/setup.sh" >"$said_file" 2>&1
got=$?
: >"$setup_done"
said="$(cat "$said_file")"
wait "$holder" || fail "lock held: the setup never said that it waits for the lock: $said"
[ "$got" = 0 ] || fail "lock held: exit code $got, not 0: $said"
grep -q "^apt-get install -y " "$home/calls" 2>/dev/null || fail "lock held: nothing installed once the lock was free"
waiting="$(printf '%s\n' "$said" | grep -c 'Waiting for another package tool.*unattended-upgr')"
[ "$waiting" = 1 ] || fail "lock held: the wait is not said in one line naming the holder: $said"
printf '%s\n' "$said" | grep -q "^E:" && fail "lock held: apt's failure was shown: $said"

[ "$failed" = 0 ] && echo "setup: passed"
exit "$failed"
