#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Checks that every header of the program's folders and every source the build compiles only in a
batch compile on their own. In a batch (CMake's unity build) a source sees whatever the sources before
it included, and a header whatever its includer included first, so a missing include goes unseen
until the batches change or another file includes the header first.

Each header compiles in a unit of its own (its include alone) with the flags of a source beside it
(the same-named first), each batched source alone with its batch's flags; the compiler only checks
(-fsyntax-only), a file per core the check may use. A source with an entry of its own in a build
named (compiled alone, or with flags of its own) that build itself compiles alone, and so the source
that opens a batch (nothing comes before it there): so with a second build that compiles each
source alone (CI's AddressSanitizer build) only the headers are left to this check. A header a
source includes before anything else (only comments above), with the same flags, compiles alone
there and not again: in this check when no build compiles the source alone, in that build
otherwise. The flags are those of the configured builds (BUILD/compile_commands.json, BUILD being
build/ of the tree unless named; the first named gives the flags this check compiles with), each
one that CI builds: configured is enough, nothing need be built. A file that compiled is not compiled
again while nothing it read or could have found instead has changed (buildflags.Cache; kept in
MIRTAL_STANDALONE_CACHE, else $XDG_CACHE_HOME/mirtal/standalone.json).

    scripts/check-standalone.py [--build BUILD]... [TREE]     (the tree this script lies in when none is named)
"""
import concurrent.futures
import os
import re
import subprocess
import sys

from buildflags import SOURCE, Cache, Flags, arguments, cores, include_folders_of, uncommented, walk

HEADER = re.compile(r"\.(h|hh|hpp|hxx)$")
OPENED = re.compile(r"\.+ (.*)")  # a line of -H: a dot per level, then the file opened
ERROR = re.compile(r"(: (fatal )?error: |^compilation terminated)")


class Compiler:
    def __init__(self, root, flags):
        self.root, self.flags = root, flags

    def command(self, rel):
        """(argv, its folder, what goes to its input) for compiling rel alone."""
        argv, cwd, language = self.flags.of(rel)
        checking = argv + ["-fsyntax-only", "-w", "-H", "-x", language]
        path = os.path.join(self.root, rel)
        if SOURCE.search(rel):
            return checking + [path], cwd, None
        return checking + ["-"], cwd, f'#include "{path}"\n'

    def compile(self, rel):
        """{"errors": [...], "read": [every file read], "missing": []}"""
        argv, cwd, unit = self.command(rel)
        try:
            done = subprocess.run(argv, cwd=cwd, input=unit or "", capture_output=True, text=True, errors="replace")
        except OSError as error:
            raise SystemExit(f"standalone: cannot run the compiler {argv[0]} ({error.strerror}): scripts/setup.sh "
                             "installs it")
        read, errors = [] if unit else [argv[-1]], []
        for line in done.stderr.splitlines():
            opened = OPENED.fullmatch(line)
            if opened:
                read.append(os.path.normpath(os.path.join(cwd, opened.group(1))))
            elif ERROR.search(line):
                errors.append(line.replace(self.root + "/", ""))
        if done.returncode and not errors:
            errors.append(f"the compiler ended with {done.returncode}")
        return {"errors": errors, "read": sorted(set(read)), "missing": []}


def opened_first(root, flags, rel):
    """The tree's header the source includes before anything else (only comments come before it: a
    definition there would reach the header too), None if it does not."""
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        text = f.read()
    parts = re.split(r'^[ \t]*#[ \t]*include[ \t]*(?:"([^"]+)"|<([^>]+)>)', text, maxsplit=1, flags=re.M)
    if len(parts) < 4 or uncommented(parts[0]):
        return None
    argv, cwd, _ = flags.of(rel)
    # Where the compiler looks: beside the source for a quoted name, then the build's folders in order.
    folders = ([os.path.dirname(os.path.join(root, rel))] if parts[1] else []) + list(include_folders_of(argv, cwd))
    for folder in folders:
        path = os.path.normpath(os.path.join(folder, parts[1] or parts[2]))
        if os.path.isfile(path):
            return flags.relative(path)
    return None


def main():
    root, builds = arguments(sys.argv[1:], __file__)
    files, folders, names = walk(root)
    flagsets = [Flags(root, build, folders) for build in builds or [os.path.join(root, "build")]]
    for flags in flagsets:
        if not flags.configured:
            print(f"standalone: {flags.build} holds no compile_commands.json: configure it first "
                  "(scripts/test.sh --configure-only)")
            return 2
    flags = flagsets[0]
    compiler = Compiler(root, flags)

    def alone_in(build):
        """The sources the build compiles alone: with an entry of their own, or first in their batch."""
        own = {rel for rel in build.by_file if rel not in build.batch} | build.leading
        return own if build.compiled is None else own & build.compiled

    builds_alone = [alone_in(build) for build in flagsets]
    batched = flags.batch.keys() & set(files)
    # A source some build named compiles alone needs no compiling here; the others this check compiles with
    # the first build's flags, their batch's.
    sources = sorted(batched - set().union(*builds_alone))
    # A header a source opens first with the same flags compiles there as alone: here, or in the build that
    # compiles the source alone.
    within = set()
    for rel in files:
        if not SOURCE.search(rel):
            continue
        for build, alone in [(build, alone) for build, alone in zip(flagsets, builds_alone) if rel in alone] + (
                [(flags, None)] if rel in sources else []):
            first = rel in build.by_file and opened_first(root, build, rel)
            if first and build.of(first)[:2] == build.of(rel)[:2]:
                within.add(first)
    headers = [rel for rel in files if HEADER.search(rel)]
    alone = sources + [rel for rel in headers if rel not in within]
    cache = Cache(root, names, "MIRTAL_STANDALONE_CACHE", "standalone.json", __file__)
    keys = {rel: cache.key(*compiler.command(rel)[:2], rel) for rel in alone}
    results = {rel: cache.get(keys[rel]) for rel in alone}
    todo = [rel for rel in alone if results[rel] is None]
    with concurrent.futures.ThreadPoolExecutor(cores()) as pool:
        for rel, found in zip(todo, pool.map(compiler.compile, todo)):
            results[rel] = found
            cache.put(keys[rel], found, *compiler.command(rel)[:2], {})
    cache.save()
    bad = [f"{rel} is compiled by no target of the configured build: configure it again"
           for rel in flags.unbuilt(files)]
    for rel in alone:
        if results[rel].get("errors"):
            bad.append(f"{rel} does not compile alone: " + "\n    ".join(results[rel]["errors"][:3]))
    for said in bad:
        print("standalone: " + said)
    if bad:
        return 1
    named = " and ".join(build.name() for build in flagsets)
    print(f"standalone: {len(headers)} headers and the {len(batched)} sources {flags.name()} compiles in batches "
          f"compile alone ({flags.said}; {len(todo)} compiled anew, {len(headers) + len(sources) - len(alone)} "
          f"headers within the source that opens them first, {len(batched) - len(sources)} sources {named} compile "
          f"alone, the others as when they last compiled); {named} compile the other sources alone")
    return 0


if __name__ == "__main__":
    sys.exit(main())
