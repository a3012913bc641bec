#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
# The store's tests of other hands on the data folder's files, run again with every test folder
# on a btrfs disk of its own (a loop image made and mounted here): btrfs gives each file a device
# number of its subvolume, not the one the kernel's table of locks names, and clones a copied
# file's extents (cp --reflink).
#   other-hands-on-btrfs.sh <test_store> <gtest filter>
# Exit 0 passed, 1 failed, 77 skipped (no loop mount here: not root, no loop devices, no
# mkfs.btrfs, no btrfs in the kernel), the reason in one line.
set -uo pipefail
program="$1"
filter="$2"
skip() {
  echo "skipped: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "a loop mount needs root"
command -v mkfs.btrfs >/dev/null || skip "no mkfs.btrfs (btrfs-progs; scripts/setup.sh installs it)"
command -v losetup >/dev/null || skip "no losetup"
[ -e /dev/loop-control ] || skip "no loop devices here"
grep -qw btrfs /proc/filesystems || modprobe btrfs 2>/dev/null || skip "the kernel has no btrfs"

work="$(mktemp -d /tmp/mirtal-btrfs-XXXXXX)"
mounted=""
cleanup() {
  if [ -n "$mounted" ]; then
    umount "$work/disk" 2>/dev/null || umount -l "$work/disk" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
truncate -s 400M "$work/btrfs.img"
mkfs.btrfs -q "$work/btrfs.img" >/dev/null 2>&1 || skip "mkfs.btrfs could not make the image"
mkdir "$work/disk"
mount -o loop "$work/btrfs.img" "$work/disk" 2>/dev/null ||
  skip "the loop mount failed (no free loop device, or a container that allows none)"
mounted=1
echo "test folders on btrfs at $work/disk"
MIRTAL_TEST_ROOT="$work/disk" "$program" --gtest_filter="$filter"
