#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Checks that includes run only down the floors of the program and that no source outside
platform/ includes Qt. Floors, from the ground up:
  0 platform/
  1 store/ (with the program-wide globals and command codes), karaoke/
  2 controls/
  3 player/ texts/ managers/ options/ import/ (the pages, managers, options and import),
    in an order of their own: options/ < texts/ < managers/ < player/, and import/
    beside them (it includes none of the four and none of them includes it)
  4 app/'s own tool windows and dialogs
  5 the main window and application object (app/MirtalDlg*, app/MirtalApp*, app/Main.cpp)
A file may include its own floor and those below. Tests and benchmarks may include anything.
Inside player/ the features of the music page (player/Mp3<Feature>.*) stand in an order of
their own, each including only those below it:
  Lyrics < Transport < Markers < Queue < DanceTimer, Jukebox < Tempo < Search < Sources < Layout
and the page's header (player/DlgMp3.h) is the page's own: inside player/ only its files
(player/DlgMp3*.cpp) include it. The includes inside store/ form no circle.

An include counts as the file the compiler takes: "name" beside the including file first,
then, as <name> does, in the source root and the other folders of the tree the CMake files
give as include directories. A name found nowhere in the tree is a system header (or one the
build makes) and is passed over, but one starting with Q is Qt's.

    scripts/check-layers.py [TREE]     (the tree this script lies in when none is named)
"""
import os
import re
import sys

FOLDERS = ("platform", "store", "karaoke", "controls", "player", "texts", "managers", "options", "import", "app")
SOURCE = re.compile(r"\.(h|cpp|c)$")
INCLUDE = re.compile(r'#[ \t]*include[ \t]*([<"])([^">\n]*)[">]')
INCLUDE_DIRECTORIES = re.compile(r"\b(target_)?include_directories\s*\(([^)]*)\)", re.I)
CMAKE_KEYWORDS = {"SYSTEM", "BEFORE", "AFTER", "PUBLIC", "PRIVATE", "INTERFACE"}

# The features of the music page, from the bottom up (peers share a rank).
FEATURES = {"Lyrics": 0, "Transport": 1, "Markers": 2, "Queue": 3, "DanceTimer": 4, "Jukebox": 4, "Tempo": 5,
            "Search": 6, "Sources": 7, "Layout": 8}
FEATURE = re.compile(r"^player/Mp3([A-Za-z]+)\.(h|cpp)$")
FEATURE_ORDER = "Lyrics < Transport < Markers < Queue < DanceTimer, Jukebox < Tempo < Search < Sources < Layout"


def includes(text):
    """(bracket, name) of each include line; searched for "#" rather than at each line's start, which
    takes a quarter of the time."""
    for match in INCLUDE.finditer(text):
        if not text[text.rfind("\n", 0, match.start()) + 1:match.start()].strip(" \t"):
            yield match.groups()


def floor(path):
    top = path.split("/", 1)[0]
    if top == "platform":
        return 0
    if top in ("store", "karaoke"):
        return 1
    if top == "controls":
        return 2
    if top == "app":
        return 5 if re.match(r"app/(MirtalDlg|MirtalApp)", path) or path == "app/Main.cpp" else 4
    if top in ("player", "texts", "managers", "options", "import"):
        return 3
    return -1


def rank(path):
    """The order inside the pages' floor; import/ stands apart."""
    return {"options": 0, "texts": 1, "managers": 2, "player": 3, "import": -2}.get(path.split("/", 1)[0], -1)


def feature(path):
    match = FEATURE.match(path)
    return FEATURES.get(match.group(1), -1) if match else -1


def include_folders(root):
    """The folders of the tree the build searches for an include, the source root first."""
    found = [""]
    for here, dirs, files in os.walk(root):
        if "CMakeCache.txt" in files:  # a build tree: its CMake files are copies or fetched projects
            dirs[:] = []
            continue
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(f for f in files if f == "CMakeLists.txt" or f.endswith(".cmake")):
            with open(os.path.join(here, name), encoding="utf-8", errors="replace") as cmake:
                text = re.sub(r"#.*", "", cmake.read())
            for call in INCLUDE_DIRECTORIES.finditer(text):
                words = [w.strip('"') for w in call.group(2).split()]
                for word in words[1:] if call.group(1) else words:
                    word = re.sub(r"^\$<(BUILD|INSTALL)_INTERFACE:(.*)>$", r"\2", word)
                    word = re.sub(r"\$\{(CMAKE_SOURCE_DIR|PROJECT_SOURCE_DIR)\}", lambda _: root, word)
                    word = re.sub(r"\$\{(CMAKE_CURRENT_SOURCE_DIR|CMAKE_CURRENT_LIST_DIR)\}", lambda _: here, word)
                    if word in CMAKE_KEYWORDS or "$" in word:  # the build tree's folders hold no source
                        continue
                    folder = os.path.relpath(os.path.normpath(os.path.join(here, word)), root)
                    if folder != ".." and not folder.startswith("../") and os.path.isdir(os.path.join(root, folder)):
                        folder = "" if folder == "." else folder.replace(os.sep, "/")
                        if folder not in found:
                            found.append(folder)
    return found


TAKEN = {}  # (the including file's folder for "name", None for <name>; name) -> resolve's answer


def resolve(folders, including, bracket, name):
    """The tree's file the compiler takes for the include, or None for one outside the tree (paths
    are the tree's, the current folder its root)."""
    here = os.path.dirname(including) if bracket == '"' else None
    key = (here, name)
    if key not in TAKEN:
        TAKEN[key] = None
        for folder in ([here] if here is not None else []) + folders:
            path = os.path.join(folder, name)
            if os.path.isfile(path):  # as the system finds it: "a/../b.h" needs a/
                taken = os.path.normpath(path)
                TAKEN[key] = None if taken.startswith("../") or os.path.isabs(taken) else taken
                break
    return TAKEN[key]


def offences(file, written, inc):
    """What is wrong with file including inc (the tree's path), written as it stands in the source."""
    said = "" if written == f'"{inc}"' else f" as {written}"
    source, target = floor(file), floor(inc)
    if target > source:
        yield f"{file} (floor {source}) includes {inc} (floor {target}){said}"
    elif source == 3 and target == 3 and file.split("/", 1)[0] != inc.split("/", 1)[0]:
        if rank(file) == -2 or rank(inc) == -2 or rank(inc) > rank(file):
            yield f"{file} includes {inc}{said} (pages floor: options < texts < managers < player; import/ apart)"
    if (feature(file) >= 0 and feature(inc) >= 0 and file.rsplit(".", 1)[0] != inc.rsplit(".", 1)[0]
            and feature(inc) >= feature(file)):
        yield f"{file} includes {inc}{said} (the music page's features: {FEATURE_ORDER})"
    if inc == "player/DlgMp3.h" and file.startswith("player/") and not re.match(r"player/DlgMp3[A-Za-z]*\.cpp$", file):
        yield f"{file} includes {inc}{said} (the page's header is its own: its features see it through Mp3PageView.h)"


def circles(graph):
    """Each circle of includes, found once per include that closes it."""
    done, path, on_path = set(), [], set()

    def visit(node):
        path.append(node)
        on_path.add(node)
        for nxt in graph.get(node, ()):
            if nxt in on_path:
                yield path[path.index(nxt):] + [nxt]
            elif nxt not in done:
                yield from visit(nxt)
        on_path.discard(path.pop())
        done.add(node)

    for node in sorted(graph):
        if node not in done:
            yield from visit(node)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    folders = include_folders(root)
    os.chdir(root)
    files = []
    for top in FOLDERS:
        for here, dirs, names in os.walk(top):
            files += [f"{here}/{name}" for name in names if SOURCE.search(name)]
    bad = []
    store = {}
    for file in sorted(files):
        with open(file, "rb") as source:
            text = source.read().decode("utf-8", errors="replace")
        for bracket, name in includes(text):
            written = f"<{name}>" if bracket == "<" else f'"{name}"'
            inc = resolve(folders, file, bracket, name)
            if inc is None:
                if name.startswith("Q") and not file.startswith("platform/"):
                    bad.append(f"{file} includes Qt: #include {written}")
                continue
            bad += offences(file, written, inc)
            if file.startswith("store/") and inc.startswith("store/"):
                store.setdefault(file, []).append(inc)
    for circle in circles({file: sorted(set(incs)) for file, incs in store.items()}):
        bad.append("a circle of includes inside store/: " + " > ".join(circle))
    for offence in bad:
        print("layers: " + offence)
    if bad:
        return 1
    print("layers: every include runs down the floors, the pages' order and the music page's features' order; "
          "store/ has no circle; Qt only in platform/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
