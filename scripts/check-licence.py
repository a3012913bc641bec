#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Checks that every file of the tree whose format has comments opens with the licence notice.

The notice is two comment lines, the SPDX identifier and the copyright line, at the top of
the file (after a "#!" line, an XML declaration or an HTML doctype, which must come first).
The files: C++ sources and headers, resource scripts, Python, shell and CMake files, the
sanitizers' suppression files and the fuzzers' dictionaries, the list of each level's calls,
and what is installed beside the program: the manual page's source, the AppStream metadata,
the desktop file, the user's guide (HTML) and the SVG icon.
`--fix` writes the notice into the files that lack it. Exit 1 lists the files without it.

    scripts/check-licence.py [--fix] [TREE]     (the tree this script lies in when none is named)
"""
import os
import subprocess
import sys
from pathlib import Path

SPDX = "SPDX-License-Identifier: GPL-3.0-or-later"
COPYRIGHT = "Copyright (C) 2026 The Mirtal developers"

# The comment of each kind of file: what opens and what closes a line of it.
SLASH = (".cpp", ".h", ".rc")
HASH = (".py", ".sh", ".cmake", ".supp", ".dict", ".desktop")
HASH_NAMES = ("CMakeLists.txt", "run", "calls.txt")
MARKUP = (".html", ".svg", ".xml.in")
MAN = (".1.in",)


def comment(path):
    """The (opening, closing) of a comment line in the file, or None for a file not checked."""
    name = path.name
    if path.suffix in SLASH:
        return "// ", ""
    if path.suffix in HASH or name in HASH_NAMES:
        return "# ", ""
    if name.endswith(MARKUP):
        return "<!-- ", " -->"
    if name.endswith(MAN):
        return '.\\" ', ""
    return None


def listed_files(root):
    """The files git knows of (and new ones it does not ignore); every file outside a checkout."""
    done = subprocess.run(["git", "ls-files", "-co", "--exclude-standard"], cwd=root, capture_output=True, text=True)
    if done.returncode == 0:
        return done.stdout.splitlines()
    return [str(Path(d, n).relative_to(root)) for d, _, names in os.walk(root) for n in names]


def checked_files(root):
    for name in listed_files(root):
        path = root / name
        if name.startswith(".ci/") and path.name != "run":
            continue
        if comment(path) and path.is_file():
            yield path


def has_notice(lines):
    head = lines[:4]
    return any(SPDX in line for line in head) and any(COPYRIGHT.split(" 2026")[0] in line for line in head)


def fix(path, lines):
    opening, closing = comment(path)
    notice = [f"{opening}{SPDX}{closing}\n", f"{opening}{COPYRIGHT}{closing}\n"]
    first = lines[0].lstrip().lower() if lines else ""
    at = 1 if first.startswith(("#!", "<?xml", "<!doctype")) else 0
    lines[at:at] = notice
    path.write_text("".join(lines), encoding="utf-8")


def main():
    args = sys.argv[1:]
    fixing = "--fix" in args
    trees = [a for a in args if a != "--fix"]
    root = Path(trees[0]).resolve() if trees else Path(__file__).resolve().parent.parent
    missing = []
    for path in checked_files(root):
        lines = path.read_text(encoding="utf-8", errors="surrogateescape").splitlines(keepends=True)
        if has_notice(lines):
            continue
        if fixing:
            fix(path, lines)
        else:
            missing.append(path.relative_to(root))
    for name in missing:
        print(f"{name}: no licence notice (run scripts/check-licence.py --fix)")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
