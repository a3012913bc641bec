#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Checks that every source and script file of the tree opens with the licence notice.

The notice is two comment lines, the SPDX identifier and the copyright line, at the top of
the file (after a "#!" line). `--fix` writes the notice into the files that lack it.
Exit 1 lists the files without it.
"""
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SPDX = "SPDX-License-Identifier: GPL-3.0-or-later"
COPYRIGHT = "Copyright (C) 2026 The Mirtal developers"

# Comment marker by file kind; the files CI checks.
SLASH = (".cpp", ".h", ".rc")
HASH = (".py", ".sh", ".cmake")
HASH_NAMES = ("CMakeLists.txt", "run")


def marker(path):
    if path.suffix in SLASH:
        return "//"
    if path.suffix in HASH or path.name in HASH_NAMES:
        return "#"
    return None


def tracked_files():
    out = subprocess.run(["git", "ls-files", "-co", "--exclude-standard"], cwd=ROOT, check=True,
                         capture_output=True, text=True).stdout
    for name in out.splitlines():
        path = ROOT / name
        if name.startswith(".ci/") and path.name != "run":
            continue
        if marker(path) and path.is_file():
            yield path


def has_notice(lines):
    head = lines[:4]
    return any(SPDX in line for line in head) and any(COPYRIGHT.split(" 2026")[0] in line for line in head)


def fix(path, lines):
    mark = marker(path)
    notice = [f"{mark} {SPDX}\n", f"{mark} {COPYRIGHT}\n"]
    at = 1 if lines and lines[0].startswith("#!") else 0
    lines[at:at] = notice
    path.write_text("".join(lines), encoding="utf-8")


def main():
    fixing = "--fix" in sys.argv[1:]
    missing = []
    for path in tracked_files():
        lines = path.read_text(encoding="utf-8", errors="surrogateescape").splitlines(keepends=True)
        if has_notice(lines):
            continue
        if fixing:
            fix(path, lines)
        else:
            missing.append(path.relative_to(ROOT))
    for name in missing:
        print(f"{name}: no licence notice (run scripts/check-licence.py --fix)")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
