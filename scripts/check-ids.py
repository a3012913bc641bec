#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Checks the named control and menu ids against the templates in res/*.rc.

Each window's ids are named in a header beside its class, `<Class>Ids.h` (and
the shared ones in store/ResourceIds.h). Such a header says which templates it
names with lines

    // template: res/<file>.rc <dialog-menu-or-toolbar-number>

and defines its names as

    inline constexpr int IDC_NAME = 1269;   (UINT for menu items and templates)

The check fails, naming file, name and number, when
  - a header names no template, or a template or file that does not exist;
  - a definition is not of that form;
  - a name does not occur in any template its header names (an IDD_ name must
    be one of those templates itself);
  - a header defines one name twice, or a name means another number elsewhere;
  - one template gets two names for one number (a real alias carries the
    comment marker `// alias` on its line);
  - an entry of a message map (between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP)
    gives an id, a command or a message as a bare number (0, the id a list
    control's header has, excepted);
  - a call that finds a control by its id (GetDlgItem(id), the other *DlgItem*
    and *DlgButton* calls, DDX_...(dx, id, ...)) gives the id as a number, cast or
    offset as it may be (read as C++ tokens, so a call over several lines counts;
    a number inside [] is an index, not an id).
Ids the code makes itself (controls created at run time) belong in no such
header: they are no template's.

    scripts/check-ids.py [ROOT]
"""
import collections
import pathlib
import re
import sys

import cpptokens

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
FOLDERS = ("store", "karaoke", "controls", "player", "texts", "managers", "options", "import", "app")

# Controls (and toolbar buttons) whose id is their first field; the others have text (or an image) first.
ID_FIRST = {"EDITTEXT", "COMBOBOX", "LISTBOX", "SCROLLBAR", "BUTTON"}
TEMPLATE_START = re.compile(r"^(\d+)\s+(DIALOGEX|DIALOG|MENUEX|MENU|TOOLBAR)\b")
MENU_ITEM = re.compile(r'^\s*MENUITEM\s+"(?:[^"]|"")*"\s*,\s*(\d+)')
CONTROL = re.compile(r"^\s*([A-Z]+)\s+(.*)$")
FIELD = re.compile(r'\s*("(?:[^"]|"")*"|[^,]*)\s*(?:,|$)')

TEMPLATE_LINE = re.compile(r"^//\s*template:\s*(\S+)\s+(\d+)\s*$")
DEFINITION = re.compile(r"^inline constexpr (int|UINT) ([A-Z][A-Z0-9_]*) = (\d+);(.*)$")


def fields(text):
    out = []
    pos = 0
    while pos < len(text) and len(out) < 3:
        m = FIELD.match(text, pos)
        if not m or m.end() == pos:
            break
        out.append(m.group(1).strip())
        pos = m.end()
    return out


def read_rc(path):
    """{template number: set of ids in it} for the dialogs, menus and toolbars of one file."""
    templates = {}
    current = None
    depth = 0
    for raw in path.read_text(encoding="utf-8", errors="replace").splitlines():
        if raw.lstrip().startswith("//"):
            continue
        line = raw.rstrip()
        start = TEMPLATE_START.match(line)
        if start and depth == 0:
            current = templates.setdefault(int(start.group(1)), set())
            continue
        word = line.strip()
        if current is None:
            continue
        if word == "BEGIN" or word == "{":
            depth += 1
            continue
        if word == "END" or word == "}":
            depth -= 1
            if depth == 0:
                current = None
            continue
        if depth == 0:
            continue
        item = MENU_ITEM.match(line)
        if item:
            current.add(int(item.group(1)))
            continue
        control = CONTROL.match(line)
        if not control or control.group(1) in ("POPUP", "MENUITEM"):
            continue
        parts = fields(control.group(2))
        at = 0 if control.group(1) in ID_FIRST else 1
        if len(parts) > at and re.fullmatch(r"-?\d+", parts[at]):
            current.add(int(parts[at]))
    return templates


MAP_BEGIN = re.compile(r"^\s*BEGIN_MESSAGE_MAP\b")
MAP_END = re.compile(r"^\s*END_MESSAGE_MAP\b")
MAP_ENTRY = re.compile(r"^\s*(ON_[A-Z0-9_]+)\s*\((.*)\)\s*$")
NUMBER = re.compile(r"^[+-]?(0[xX][0-9a-fA-F]+|\d+)[uUlL]*$")


def bare_numbers_in_message_maps(errors):
    """Every argument of a message map entry but the handler is a name, never a number."""
    for folder in FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            rel = path.relative_to(ROOT).as_posix()
            inside = False
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                if MAP_BEGIN.match(line):
                    inside = True
                    continue
                if MAP_END.match(line):
                    inside = False
                    continue
                entry = MAP_ENTRY.match(line) if inside else None
                if not entry:
                    continue
                for arg in (a.strip() for a in entry.group(2).split(",")):
                    if NUMBER.match(arg) and arg != "0":
                        errors.append(f"{rel}:{number}: {entry.group(1)} gives the number {arg}: name it in <Class>Ids.h")


# Calls whose first argument is a control's id; DDX_ calls take it second.
ID_FIRST_CALLS = {"GetDlgItem", "SetDlgItemText", "GetDlgItemText", "SetDlgItemInt", "GetDlgItemInt",
                  "SendDlgItemMessage", "CheckDlgButton", "IsDlgButtonChecked"}


def bare_numbers_in_id_calls(errors):
    for folder in FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            rel = path.relative_to(ROOT).as_posix()
            toks = cpptokens.tokens(path.read_text(encoding="utf-8", errors="replace"))
            for i, t in enumerate(toks[:-1]):
                if t.kind != "name" or toks[i + 1].text != "(":
                    continue
                if t.text in ID_FIRST_CALLS:
                    at = 0
                elif t.text.startswith("DDX_"):
                    at = 1
                else:
                    continue
                args, _ = cpptokens.arguments(toks, i + 1)
                if len(args) <= at:
                    continue
                depth = 0
                for a in args[at]:
                    depth += a.text == "["
                    depth -= a.text == "]"
                    if a.kind == "number" and depth == 0:
                        errors.append(f"{rel}:{a.line}: {t.text} gives the id as the number "
                                      f"{a.text}: name it in <Class>Ids.h")
                        break


def main():
    errors = []
    bare_numbers_in_message_maps(errors)
    bare_numbers_in_id_calls(errors)
    rc_cache = {}

    def rc(name):
        if name not in rc_cache:
            path = ROOT / name
            rc_cache[name] = read_rc(path) if path.is_file() and name.startswith("res/") else None
        return rc_cache[name]

    headers = sorted(p for folder in FOLDERS for p in (ROOT / folder).glob("*Ids.h"))
    shared = ROOT / "store" / "ResourceIds.h"
    if shared.is_file() and shared not in headers:
        headers.append(shared)

    meaning = {}  # name -> (number, header)
    names_in_template = collections.defaultdict(lambda: collections.defaultdict(list))
    for header in headers:
        rel = header.relative_to(ROOT).as_posix()
        lines = header.read_text(encoding="utf-8", errors="replace").splitlines()
        code = [line.strip() for line in lines if line.strip() and not line.strip().startswith("//")]
        if not code or code[0] != "#pragma once":
            errors.append(f"{rel}: the first line after the licence notice must be #pragma once")
        named = []  # (file, template number, ids)
        seen = {}
        for number, line in enumerate(lines, 1):
            stripped = line.strip()
            template = TEMPLATE_LINE.match(stripped)
            if template:
                ids = rc(template.group(1))
                tnum = int(template.group(2))
                if ids is None:
                    errors.append(f"{rel}:{number}: no resource file {template.group(1)}")
                elif tnum not in ids:
                    errors.append(f"{rel}:{number}: {template.group(1)} has no template {tnum}")
                else:
                    named.append((template.group(1), tnum, ids[tnum]))
                continue
            if stripped.startswith("//template") or stripped.startswith("// template"):
                errors.append(f"{rel}:{number}: a template line reads '// template: res/<file>.rc <number>'")
                continue
            if not re.search(r"\bconstexpr\b", stripped):
                continue
            definition = DEFINITION.match(stripped)
            if not definition:
                errors.append(f"{rel}:{number}: not of the form 'inline constexpr int NAME = number;': {stripped}")
                continue
            name, value, rest = definition.group(2), int(definition.group(3)), definition.group(4)
            if name in seen:
                errors.append(f"{rel}:{number}: {name} is defined twice (first on line {seen[name]})")
                continue
            seen[name] = number
            if name in meaning and meaning[name][0] != value:
                other_value, other = meaning[name]
                errors.append(f"{rel}:{number}: {name} = {value}, but {other} has {name} = {other_value}")
            meaning.setdefault(name, (value, rel))
            alias = re.search(r"//.*\balias\b", rest) is not None
            if name.startswith("IDD_"):
                if not any(tnum == value for _, tnum, _ in named):
                    errors.append(f"{rel}:{number}: {name} = {value} is no template the header names")
                continue
            homes = [(file, tnum) for file, tnum, ids in named if value in ids]
            if not homes:
                errors.append(f"{rel}:{number}: {name} = {value} occurs in no template the header names")
            for home in homes:
                names_in_template[home][value].append((name, rel, alias))
        if not named and seen:
            errors.append(f"{rel}: names no template ('// template: res/<file>.rc <number>')")

    for (file, tnum), by_value in sorted(names_in_template.items()):
        for value, entries in sorted(by_value.items()):
            plain = sorted({name for name, _, alias in entries if not alias})
            if len(plain) > 1:
                where = ", ".join(sorted({f"{name} ({rel})" for name, rel, alias in entries if not alias}))
                errors.append(f"{file} {tnum}: {value} has two names: {where}")

    for error in errors:
        print(f"ids: {error}", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
