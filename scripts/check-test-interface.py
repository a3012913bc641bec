#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""The window and surface layers mark what only tests call with a section of its own:

    // ======== Test interface ========      (free functions: up to the end of the namespace)
    // ---- Test interface ...               (members: up to "// ---- end of the test interface")

Fails, naming file and line, where the program (outside platform/, tests/ and bench/)
calls a function declared in such a section.

    scripts/check-test-interface.py [ROOT]
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
PROGRAM = ("store", "karaoke", "controls", "player", "texts", "managers", "options", "import", "app")
DECLARED = re.compile(r"\b([A-Za-z_]\w*)\s*\(")
NOT_NAMES = {"const", "override", "operator", "std", "function", "optional", "vector", "if", "return"}


def test_interface():
    """{name: header:line} of every function in a test-interface section."""
    names = {}
    for header in sorted((ROOT / "platform").rglob("*.h")):
        inside = None
        for number, line in enumerate(header.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            text = line.strip()
            if text.startswith("// ======== Test interface"):
                inside = "namespace"
                continue
            if text.startswith("// ---- Test interface"):
                inside = "members"
                continue
            if inside == "namespace" and line.startswith("}"):
                inside = None
            if inside == "members" and text.startswith("// ---- end of the test interface"):
                inside = None
            if not inside or text.startswith("//") or text.startswith("using "):
                continue
            match = DECLARED.search(text)
            if match and match.group(1) not in NOT_NAMES:
                names[match.group(1)] = f"{header.relative_to(ROOT).as_posix()}:{number}"
    return names


def main():
    names = test_interface()
    if not names:
        print("test interface: no section found", file=sys.stderr)
        return 1
    call = re.compile(r"\b(" + "|".join(map(re.escape, sorted(names))) + r")\s*\(")
    errors = []
    for folder in PROGRAM:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                if line.lstrip().startswith("//"):
                    continue
                for match in call.finditer(line):
                    errors.append(f"{path.relative_to(ROOT).as_posix()}:{number}: calls {match.group(1)}, "
                                  f"which only tests may call ({names[match.group(1)]})")
    for error in errors:
        print(f"test interface: {error}", file=sys.stderr)
    if not errors:
        print(f"test interface: {len(names)} functions only tests call; the program calls none")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
