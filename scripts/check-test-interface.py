#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""The window and surface layers mark what only tests call with a section of its own:

    // ======== Test interface ========      (free functions: up to the end of the namespace)
    // ---- Test interface ...               (members: up to "// ---- end of the test interface")

Fails, naming file and line, where the program (outside platform/, tests/ and bench/)
names a function declared in such a section: calls it (over as many lines as it likes) or
takes its address. Both sides are read as C++ tokens, so comments and strings do not count.

    scripts/check-test-interface.py [ROOT]
"""
import pathlib
import sys

import cpptokens

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
PROGRAM = ("store", "karaoke", "controls", "player", "texts", "managers", "options", "import", "app")
# Words before "(" in a declaration that name no function of the section.
NOT_NAMES = {"const", "override", "noexcept", "operator", "decltype", "sizeof", "alignof", "alignas",
             "static_assert", "void", "bool", "char", "int", "unsigned", "long", "short", "float",
             "double", "auto", "return", "if", "explicit", "requires", "__attribute__"}


def sections(lines):
    """The text of the test-interface sections of one header, other lines left blank."""
    inside = None
    out = []
    for line in lines:
        text = line.strip()
        keep = False
        if text.startswith("// ======== Test interface"):
            inside = "namespace"
        elif text.startswith("// ---- Test interface"):
            inside = "members"
        elif inside == "namespace" and line.startswith("}"):
            inside = None
        elif inside == "members" and text.startswith("// ---- end of the test interface"):
            inside = None
        else:
            keep = inside is not None
        out.append(line if keep else "")
    return "\n".join(out)


def test_interface():
    """{name: header:line} of every function declared in a test-interface section: a name
    followed by "(" outside any parenthesis, body or initialiser."""
    names = {}
    for header in sorted((ROOT / "platform").rglob("*.h")):
        lines = header.read_text(encoding="utf-8", errors="replace").splitlines()
        toks = cpptokens.tokens(sections(lines))
        depth = 0
        for i, t in enumerate(toks):
            if t.text in ("(", "{", "["):
                depth += 1
            elif t.text in (")", "}", "]"):
                depth -= 1
            elif (depth == 0 and t.kind == "name" and t.text not in NOT_NAMES and i + 1 < len(toks)
                  and toks[i + 1].text == "("):
                names[t.text] = f"{header.relative_to(ROOT).as_posix()}:{t.line}"
    return names


def main():
    names = test_interface()
    if not names:
        print("test interface: no section found", file=sys.stderr)
        return 1
    errors = []
    for folder in PROGRAM:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            toks = cpptokens.tokens(path.read_text(encoding="utf-8", errors="replace"))
            for i, t in enumerate(toks):
                if t.kind != "name" or t.text not in names:
                    continue
                called = i + 1 < len(toks) and toks[i + 1].text == "("
                errors.append(f"{path.relative_to(ROOT).as_posix()}:{t.line}: "
                              f"{'calls' if called else 'names'} {t.text}, which only tests may use "
                              f"({names[t.text]})")
    for error in errors:
        print(f"test interface: {error}", file=sys.stderr)
    if not errors:
        print(f"test interface: {len(names)} functions only tests call; the program names none")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
