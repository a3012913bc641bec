#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Checks that includes run only down the floors of the program and that no source outside
platform/ reaches Qt. Floors, from the ground up:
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

The includes are those the compiler reads: each source and header of those folders goes through
its preprocessor (-M -MG -H: the files it opens, nested) with the build's own flags, so a name
built from a macro, a comment or a continued line in the directive, a header of any case and
whatever a header includes count as what they open. A header reached through others counts for
every file above it on the way (a file outside the floors, tests/ say, speaks for none), and a
fault names the chain from the source with the line of each include. Files outside the tree are
no floor, but Qt's headers (under Qt's include folders) only platform/ may reach.

The flags are those of the configured build (BUILD/compile_commands.json, BUILD being build/ of
the tree unless named; a header takes those of a source beside it); without one, the source root
and the tree's other include directories in the CMake files, and Qt's folders (pkg-config), which
every folder of the build gets. A header the build makes (not made yet) is passed over. The
compiler and Qt's headers must be installed (scripts/setup.sh). A header a source opens before
anything else, with the same flags, is read there as it is alone, not again. Each file's reading
is kept (see Cache) and taken again while nothing it read or could have found instead has
changed: the first run reads the sources and the other headers, a later one what a change touched.

    scripts/check-layers.py [--build BUILD] [TREE]     (the tree this script lies in when none is named)
"""
import collections
import concurrent.futures
import functools
import glob
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

FOLDERS = ("platform", "store", "karaoke", "controls", "player", "texts", "managers", "options", "import", "app")
# Every file of those folders the preprocessor may start from: sources and whatever they include.
READ = re.compile(r"\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inc|ipp|tpp)$")
SOURCE = re.compile(r"\.(c|cc|cpp|cxx)$")
INCLUDE_DIRECTORIES = re.compile(r"\b(target_)?include_directories\s*\(([^)]*)\)", re.I)
CMAKE_KEYWORDS = {"SYSTEM", "BEFORE", "AFTER", "PUBLIC", "PRIVATE", "INTERFACE"}
OPENED = re.compile(r"(\.+) (.*)")  # a line of -H: a dot per level, then the file opened
ERROR = re.compile(r": (fatal )?error: ")
MARKER = re.compile(rb'^# (\d+) "((?:[^"\\]|\\.)*)"((?: \d)*)$', re.M)

# The features of the music page, from the bottom up (peers share a rank).
FEATURES = {"Lyrics": 0, "Transport": 1, "Markers": 2, "Queue": 3, "DanceTimer": 4, "Jukebox": 4, "Tempo": 5,
            "Search": 6, "Sources": 7, "Layout": 8}
FEATURE = re.compile(r"^player/Mp3([A-Za-z]+)\.(h|cpp)$")
FEATURE_ORDER = "Lyrics < Transport < Markers < Queue < DanceTimer, Jukebox < Tempo < Search < Sources < Layout"


class Unable(Exception):
    """The check cannot read the tree as the compiler does."""


@functools.lru_cache(maxsize=None)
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


def offences(file, inc):
    """What is wrong with file reaching inc (both the tree's paths)."""
    source, target = floor(file), floor(inc)
    if target > source:
        yield f"{file} (floor {source}) includes {inc} (floor {target})"
    elif source == 3 and target == 3 and file.split("/", 1)[0] != inc.split("/", 1)[0]:
        if rank(file) == -2 or rank(inc) == -2 or rank(inc) > rank(file):
            yield f"{file} includes {inc} (pages floor: options < texts < managers < player; import/ apart)"
    if (feature(file) >= 0 and feature(inc) >= 0 and file.rsplit(".", 1)[0] != inc.rsplit(".", 1)[0]
            and feature(inc) >= feature(file)):
        yield f"{file} includes {inc} (the music page's features: {FEATURE_ORDER})"
    if inc == "player/DlgMp3.h" and file.startswith("player/") and not re.match(r"player/DlgMp3[A-Za-z]*\.cpp$", file):
        yield f"{file} includes {inc} (the page's header is its own: its features see it through Mp3PageView.h)"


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


def walk(root):
    """The files of the floors, the folders of the tree the CMake files give as include directories (the
    source root first), and the files of the tree by name."""
    files, folders, index = [], [""], {}
    for here, dirs, names in os.walk(root):
        if "CMakeCache.txt" in names:  # a build tree: its CMake files are copies or fetched projects
            dirs[:] = []
            continue
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        rel = os.path.relpath(here, root).replace(os.sep, "/")
        if rel.split("/", 1)[0] in FOLDERS:
            files += [f"{rel}/{name}" for name in names if READ.search(name)]
        for name in names:
            index.setdefault(name, []).append(name if rel == "." else f"{rel}/{name}")
        for name in sorted(f for f in names if f == "CMakeLists.txt" or f.endswith(".cmake")):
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
                        if folder not in folders:
                            folders.append(folder)
    return sorted(files), folders, {name: sorted(paths) for name, paths in index.items()}


@functools.lru_cache(maxsize=None)
def pkg_qt():
    """Qt's include folders as pkg-config gives them to a program on Qt Widgets."""
    try:
        said = subprocess.run(["pkg-config", "--cflags-only-I", "Qt6Widgets"], capture_output=True, text=True)
    except OSError:
        return ()
    folders = [w[2:] for w in said.stdout.split() if said.returncode == 0 and w.startswith("-I")]
    return tuple(f for f in folders if os.path.isdir(f))


def include_folders_of(argv, cwd):
    for i, word in enumerate(argv):
        for option in ("-I", "-isystem", "-iquote", "-idirafter"):
            if word == option and i + 1 < len(argv):
                yield os.path.normpath(os.path.join(cwd, argv[i + 1]))
            elif word.startswith(option) and len(word) > len(option):
                yield os.path.normpath(os.path.join(cwd, word[len(option):]))


def qt_folders(commands):
    """Qt's include folders: pkg-config's, and those of the build's flags inside a folder named qt, qt5 or
    qt6 (any case), where Qt keeps them all."""
    found = set(pkg_qt())
    for argv, cwd in commands:
        for folder in include_folders_of(argv, cwd):
            parts = folder.split("/")
            for i, part in enumerate(parts):
                if re.fullmatch(r"(?i)qt[56]?", part):
                    found.add("/".join(parts[:i + 1]))
                    break
    found = {os.path.normpath(f) for f in found if os.path.isdir(f)}
    return tuple(sorted(found | {os.path.realpath(f) for f in found}))


class Flags:
    """The compiler's command for each file, without its input and output."""

    def __init__(self, root, build, folders):
        self.root = root
        self.by_file = {}
        self.said = "flags read from the CMake files"
        listing = os.path.join(build, "compile_commands.json") if build else None
        if listing and os.path.isfile(listing):
            with open(listing, encoding="utf-8") as f:
                entries = json.load(f)
            for entry in entries:
                path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                if rel.startswith("../"):
                    continue
                command = entry.get("command", "")
                # CMake's commands seldom quote: split at spaces where nothing is quoted.
                argv = entry.get("arguments") or (command.split() if not re.search(r"[\"'\\]", command)
                                                  else shlex.split(command))
                self.by_file[rel] = (self.bare(argv, entry["directory"], path), entry["directory"])
            if self.by_file:
                self.said = f"flags of {os.path.relpath(listing, root)}"
        self.beside = {}
        for rel in sorted(self.by_file):
            self.beside.setdefault(os.path.dirname(rel), []).append(rel)
        # Every folder of the build gets Qt's folders (the window layer passes them on).
        qt = pkg_qt()
        standard = "20"
        top = os.path.join(root, "CMakeLists.txt")
        if os.path.isfile(top):
            with open(top, encoding="utf-8", errors="replace") as f:
                found = re.search(r"set\s*\(\s*CMAKE_CXX_STANDARD\s+(\d+)", f.read())
                standard = found.group(1) if found else standard
        includes = [f"-I{os.path.join(root, folder)}" for folder in folders] + [f"-isystem{f}" for f in qt]
        self.cxx = ([os.environ.get("CXX", "c++"), f"-std=c++{standard}"] + includes, root)
        self.cc = ([os.environ.get("CC", "cc")] + includes, root)
        self.qt = qt_folders(list(self.by_file.values()))

    @staticmethod
    def bare(argv, cwd, path):
        """The command without its launcher, input, output and dependency files."""
        out, skip = [], False
        if os.path.basename(argv[0]) == "ccache":
            argv = argv[1:]
        for word in argv:
            if skip:
                skip = False
            elif word in ("-o", "-MF", "-MT", "-MQ"):
                skip = True
            elif word in ("-c", "-MD", "-MMD") or word.startswith(("-Werror", "-o")) and word != "-o":
                continue
            elif os.path.normpath(os.path.join(cwd, word)) == path:
                continue
            else:
                out.append(word)
        return out

    def of(self, rel):
        """(argv, its folder, language) for the file."""
        if rel in self.by_file:
            argv, cwd = self.by_file[rel]
            return argv, cwd, "c" if rel.endswith(".c") else "c++"
        # A header is compiled as a part of the sources beside it: their flags, the same-named first.
        here = os.path.dirname(rel)
        while True:
            beside = self.beside.get(here, [])
            stem = rel.rsplit(".", 1)[0]
            same = [f for f in beside if f.rsplit(".", 1)[0] == stem]
            if same or beside:
                counts = collections.Counter(tuple(self.by_file[f][0]) for f in beside)
                chosen = same[0] if same else max(beside, key=lambda f: counts[tuple(self.by_file[f][0])])
                argv, cwd = self.by_file[chosen]
                return argv, cwd, "c" if chosen.endswith(".c") else "c++"
            if not here:
                break
            here = os.path.dirname(here)
        argv, cwd = self.cc if rel.endswith(".c") else self.cxx
        return argv, cwd, "c" if rel.endswith(".c") else "c++"


class Reader:
    """Runs the preprocessor on each file and tells which files it reached, through which."""

    def __init__(self, root, flags):
        self.root = root
        self.roots = {os.path.normpath(root) + "/", os.path.realpath(root) + "/"}
        self.flags = flags
        self.qt = tuple(q + "/" for q in flags.qt)
        self.kinds = {}

    def kind(self, cwd, opened):
        """("tree", path in the tree), ("qt", path) or ("system", path) for a file the compiler opened."""
        key = (cwd, opened)
        if key not in self.kinds:
            path = os.path.normpath(os.path.join(cwd, opened))
            inside = [path[len(r):] for r in self.roots if path.startswith(r)]
            if inside:
                self.kinds[key] = ("tree", inside[0])
            elif path.startswith(self.qt) or os.path.realpath(path).startswith(self.qt):
                self.kinds[key] = ("qt", path)
            else:
                self.kinds[key] = ("system", path)
        return self.kinds[key]

    def command(self, rel):
        argv, cwd, language = self.flags.of(rel)
        return argv + ["-w", "-x", language, os.path.join(self.root, rel)], cwd

    def read(self, rel):
        """What reading rel finds: {"faults": [[file, reached, offence, chain]], "edges": [[file, inc]] inside
        store/, "errors": [...], "missing": [headers not found], "read": [every file read]}."""
        argv, cwd = self.command(rel)
        # -fdirectives-only: the directives as the compiler takes them, without expanding the text;
        # -fno-canonical-system-headers: the paths as found, not resolved link by link (a third of the time).
        try:
            done = subprocess.run(argv[:-1] + ["-M", "-MG", "-MT", "x", "-fdirectives-only",
                                               "-fno-canonical-system-headers", "-H", argv[-1]],
                                  cwd=cwd, capture_output=True, text=True, errors="replace")
        except OSError as error:
            raise Unable(f"cannot run the compiler {argv[0]} ({error.strerror}): scripts/setup.sh installs it")
        faults, edges, errors, first = {}, set(), [], None
        # Each file open above the current one: (opened as said, kind, the floored files of the tree
        # from it up to rel, nearest first).
        stack = [(rel, ("tree", rel), (rel,) if floor(rel) >= 0 else ())]
        for line in done.stderr.splitlines():
            match = OPENED.fullmatch(line)
            if not match:
                if ERROR.search(line):
                    errors.append(line)
                continue
            del stack[len(match.group(1)):]
            opened = match.group(2)
            kind = self.kind(cwd, opened)
            if first is None:
                first = kind[1] if kind[0] == "tree" else ""
            parent = stack[-1]
            floored = parent[2]
            if kind[0] == "tree":
                for file in floored:
                    found = list(offences(file, kind[1]))
                    if found:
                        chain = [o for o, _, _ in stack] + [opened]
                        faults.update({(file, kind[1], offence): chain for offence in found})
                        break
                if floored and floored[0].startswith("store/") and kind[1].startswith("store/"):
                    edges.add((floored[0], kind[1]))
                if floor(kind[1]) >= 0:
                    floored = (kind[1],) + floored
            elif kind[0] == "qt" and parent[1][0] != "qt":
                for file in floored:
                    if not file.startswith("platform/"):
                        how = "includes" if parent[1] == ("tree", file) else "reaches"
                        chain = [o for o, _, _ in stack] + [opened]
                        faults[(file, kind[1], f"{file} {how} Qt")] = chain
                        break
            stack.append((opened, kind, floored))
        if done.returncode and not errors:
            errors.append(f"the compiler ended with {done.returncode}")
        present, missing = [], []
        for said in re.split(r"(?<!\\)\s+", done.stdout.replace("\\\n", " ").strip())[1:]:
            name = said.replace("\\ ", " ").replace("$$", "$")
            path = os.path.normpath(os.path.join(cwd, name))
            if os.path.isfile(path):
                present.append(path)
            else:
                missing.append(name)
        # A header of Qt the flags do not find (a module this folder does not link) is Qt's all the same.
        for name in missing:
            if floor(rel) > 0 and any(os.path.isfile(os.path.join(q, name)) or glob.glob(os.path.join(q, "Qt*", name))
                                      for q in self.flags.qt):
                faults[(rel, name, f"{rel} reaches Qt ({name}, which its flags do not find)")] = [rel]
        return {"faults": [[*fault, chain] for fault, chain in sorted(faults.items())], "edges": sorted(edges),
                "first": first or "", "errors": errors, "missing": missing, "read": present}

    def lines(self, rel, missing):
        """The line of each include on the way to each file the compiler opened, by the chain of files
        below rel as -H names them; a header not made yet is read empty."""
        argv, cwd = self.command(rel)
        with tempfile.TemporaryDirectory() as made:
            stand_in = os.path.join(made, "a", "b", "c", "d")
            for name in missing:
                path = os.path.normpath(os.path.join(stand_in, name))
                if path.startswith(made + "/"):
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    open(path, "w").close()
            done = subprocess.run(argv[:-1] + ["-E", "-idirafter", stand_in, argv[-1]], cwd=cwd, capture_output=True)
        out, data = {}, done.stdout
        stack, line, end = None, 0, 0
        for marker in MARKER.finditer(data):
            now = line + data.count(b"\n", end + 1, marker.start())
            number, name = int(marker.group(1)), marker.group(2).decode(errors="replace").replace('\\"', '"')
            flags = marker.group(3).split()
            if stack is None:
                if name == argv[-1] and number == 1 and not flags:
                    stack = []
            elif b"1" in flags:
                stack.append(name)
                out.setdefault(tuple(stack), now)
            elif b"2" in flags:
                while stack and stack[-1] != name:
                    stack.pop()
            line, end = number, marker.end()
        return out


class Cache:
    """What the compiler read from each file at its last reading, taken again while nothing it read or
    could have found instead has changed: each file of the tree it read (by content), the files of the
    tree under each name it read (a new "Clock.h" may come before the one it took), the system's
    headers it read and the folders it searched (by time and size), the compiler, the variables that
    add to its search and this script. Not kept: a reading that found a header missing or stopped on an
    error, or that read a file asking __has_include or one with a twin in the tree (#pragma once takes
    a file of the same content for one read already, so the twin's change would go unseen). The tree is
    named "@", so a clone elsewhere takes what another read.
    Kept in MIRTAL_LAYERS_CACHE, else $XDG_CACHE_HOME/mirtal/layers.json (none when set empty)."""

    DAYS = 30  # a reading not taken again for this long is dropped
    KEPT = 3  # readings kept of each file with the same command (branches, a change undone)
    SEARCH = ("CPATH", "C_INCLUDE_PATH", "CPLUS_INCLUDE_PATH", "GCC_EXEC_PREFIX", "COMPILER_PATH")

    def __init__(self, root, names):
        home = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
        self.path = os.environ.get("MIRTAL_LAYERS_CACHE", os.path.join(home, "mirtal", "layers.json"))
        self.roots = sorted({os.path.normpath(root), os.path.realpath(root)}, key=len, reverse=True)
        self.root, self.names = root, names
        self.contents, self.compilers, self.searched, self.sizes = {}, {}, {}, None
        self.changed = False
        with open(__file__, "rb") as script:
            self.version = hashlib.sha1(script.read()).hexdigest()
        self.data = {"version": self.version, "system": {}, "names": [], "entries": {}}
        if not self.path:
            return
        try:
            with open(self.path, encoding="utf-8") as f:
                kept = json.load(f)
            if kept.get("version") == self.version and all(
                    self.stat(path) == said for path, said in kept["system"].items()):
                self.data = kept
        except (OSError, ValueError, KeyError, AttributeError):
            pass
        self.numbers = {name: i for i, name in enumerate(self.data["names"])}

    @staticmethod
    def stat(path):
        try:
            status = os.stat(path)
            return [status.st_mtime_ns, status.st_size]
        except OSError:
            return None

    def content(self, rel):
        """(hash, whether it asks __has_include, whether it may say #pragma once) of the tree's file, None
        when it is gone."""
        if rel not in self.contents:
            try:
                with open(os.path.join(self.root, rel), "rb") as f:
                    text = f.read()
                self.contents[rel] = (hashlib.sha1(text).hexdigest(), b"__has_include" in text, b"once" in text)
            except OSError:
                self.contents[rel] = None
        return self.contents[rel]

    def digest(self, rel):
        found = self.content(rel)
        return found and found[0]

    def twinned(self, rel):
        """Whether rel may say #pragma once and another file of the tree has its content."""
        if not self.content(rel)[2]:
            return False
        if self.sizes is None:
            self.sizes = {}
            for paths in self.names.values():
                for path in paths:
                    self.sizes.setdefault((self.stat(os.path.join(self.root, path)) or [0, -1])[1], []).append(path)
        size = (self.stat(os.path.join(self.root, rel)) or [0, -1])[1]
        return any(other != rel and self.digest(other) == self.digest(rel) for other in self.sizes.get(size, []))

    @functools.lru_cache(maxsize=None)
    def local(self, text):
        for root in self.roots:
            text = re.sub(re.escape(root) + r"(?=/|$)", "@", text)
        return text

    def here(self, text):
        return self.root + text[1:] if text.startswith("@") else text

    def key(self, argv, cwd, rel):
        if argv[0] not in self.compilers:
            found = shutil.which(argv[0])
            self.compilers[argv[0]] = [os.path.realpath(found), self.stat(found)] if found else None
        said = [self.compilers[argv[0]], [self.local(w) for w in argv], self.local(cwd), rel,
                [os.environ.get(name) for name in self.SEARCH]]
        return hashlib.sha1(json.dumps(said).encode()).hexdigest()

    def search(self, argv, cwd):
        """The folders outside the tree the compiler searches with these flags: theirs and its own."""
        language = argv[argv.index("-x") + 1] if "-x" in argv else "c++"
        if (argv[0], language) not in self.searched:
            said = subprocess.run([argv[0], "-x", language, "-E", "-v", "-o", os.devnull, os.devnull],
                                  capture_output=True, text=True).stderr
            self.searched[(argv[0], language)] = re.findall(r"^ (/\S*)$", said, re.M)
        folders = list(include_folders_of(argv, cwd)) + self.searched[(argv[0], language)]
        return [os.path.normpath(f) for f in folders if not self.local(os.path.normpath(f)).startswith("@")]

    def shadows(self, numbers):
        """The files of the tree now under each of those names (numbers in the cache's list)."""
        said = [self.names.get(self.data["names"][n], []) for n in numbers]
        return hashlib.sha1(json.dumps(said).encode()).hexdigest()

    def get(self, key):
        valid = [entry for entry in self.data["entries"].get(key, []) if self.path
                 and all(self.digest(rel) == said for rel, said in entry["tree"].items())
                 and self.shadows(entry["names"]) == entry["shadows"]]
        if not valid:
            return None
        entry = valid[0]
        if time.time() - entry["used"] > 86400:
            entry["used"], self.changed = int(time.time()), True
        faults = [[a, b, c, [self.here(o) for o in chain]] for a, b, c, chain in entry["found"]["faults"]]
        return {"faults": faults, "edges": entry["found"]["edges"], "first": entry["found"]["first"], "missing": [],
                "errors": [], "read": []}

    def put(self, key, found, argv, cwd):
        if not self.path or found["errors"] or found["missing"]:
            return
        tree, system = {}, {}
        for path in found["read"]:
            rel = self.local(path)
            if rel.startswith("@/"):
                rel = rel[2:]
                if self.content(rel) is None or self.content(rel)[1] or self.twinned(rel):
                    return
                tree[rel] = self.digest(rel)
            else:
                system[path] = self.stat(path)
        for folder in self.search(argv, cwd):
            system[folder] = self.stat(folder)
        self.data["system"].update(system)
        faults = [[a, b, c, [self.local(o) for o in chain]] for a, b, c, chain in found["faults"]]
        numbers = []
        for name in sorted({os.path.basename(path) for path in found["read"]}):
            if name not in self.numbers:
                self.numbers[name] = len(self.data["names"])
                self.data["names"].append(name)
            numbers.append(self.numbers[name])
        entry = {"tree": tree, "names": numbers, "shadows": self.shadows(numbers), "used": int(time.time()),
                 "found": {"faults": faults, "edges": found["edges"], "first": found["first"]}}
        others = [e for e in self.data["entries"].get(key, []) if e["tree"] != tree]
        self.data["entries"][key] = [entry] + others[:self.KEPT - 1]
        self.changed = True

    def save(self):
        if not self.path or not self.changed:
            return
        now = time.time()
        entries = {key: [e for e in kept if now - e["used"] < self.DAYS * 86400]
                   for key, kept in self.data["entries"].items()}
        self.data["entries"] = {k: kept for k, kept in entries.items() if kept}
        try:
            folder = os.path.dirname(os.path.abspath(self.path))
            os.makedirs(folder, exist_ok=True)
            with tempfile.NamedTemporaryFile("w", dir=folder, delete=False, encoding="utf-8") as f:
                f.write(json.dumps(self.data, separators=(",", ":")))
            os.replace(f.name, self.path)
        except OSError:
            pass


def main():
    args = sys.argv[1:]
    build = None
    if args[:1] == ["--build"] and len(args) > 1:
        build, args = os.path.abspath(args[1]), args[2:]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    files, folders, names = walk(root)
    flags = Flags(root, build or os.path.join(root, "build"), folders)
    if not flags.qt:
        print("layers: Qt's headers are not found (scripts/setup.sh installs them): the check cannot tell them")
        return 2
    reader = Reader(root, flags)
    cache = Cache(root, names)
    keys = {rel: cache.key(*reader.command(rel), rel) for rel in files}
    results = {rel: cache.get(keys[rel]) for rel in files}
    jobs = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 1
    anew = []

    def read(part):
        todo = [rel for rel in part if results[rel] is None]
        for rel, found in zip(todo, pool.map(reader.read, todo)):
            results[rel] = found
            cache.put(keys[rel], found, *reader.command(rel))
        anew.extend(todo)

    def alike(one, other):
        return reader.command(one)[0][:-1] == reader.command(other)[0][:-1] and flags.of(one)[1] == flags.of(other)[1]

    try:
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            sources = [rel for rel in files if SOURCE.search(rel)]
            read(sources)
            # A header a source opens before anything else, with the same flags, is read there as alone.
            within = {results[rel]["first"] for rel in sources if results[rel]["first"]
                      and alike(rel, results[rel]["first"])}
            read([rel for rel in files if not SOURCE.search(rel) and rel not in within])
    except Unable as error:
        print(f"layers: {error}")
        return 2
    cache.save()
    bad, chains, store = [], {}, set()
    for rel in files:
        found = results[rel] or {"faults": [], "edges": [], "errors": []}
        store.update(tuple(edge) for edge in found["edges"])
        if found["errors"] and SOURCE.search(rel):  # a header need not stand alone; a source must
            bad.append(f"the compiler could not read {rel}: {found['errors'][0]}")
        for file, reached, offence, chain in found["faults"]:
            # The chain from a source if there is one, the shortest.
            best = chains.get((file, reached, offence))
            if best is None or (not SOURCE.search(chain[0]), len(chain), chain) < (
                    not SOURCE.search(best[0]), len(best), best):
                chains[(file, reached, offence)] = chain
    starts = sorted({chain[0] for chain in chains.values()})
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        lines = dict(zip(starts, pool.map(lambda rel: reader.lines(rel, results[rel]["missing"]), starts)))
    for (file, _, offence), chain in sorted(chains.items()):
        cwd = flags.of(chain[0])[1]
        names = [chain[0]] + [reader.kind(cwd, opened)[1] for opened in chain[1:]]
        # Each include as written: the compiler names the last line of a directive continued over several.
        at = [directive(root, name, lines[chain[0]].get(tuple(chain[1:i + 2])))
              for i, name in enumerate(names[:-1])]
        way = [f"{name}:{line or '?'}" for name, (line, _) in zip(names, at)]
        said = f"{offence}: {' > '.join(way + names[-1:])}"
        # How the include of the file at fault is written, when it does not name the file plainly.
        if file in names[:-1]:
            written = at[names.index(file)][1]
            plainly = f'"{names[names.index(file) + 1]}"'
            if written and not re.fullmatch(r"#\s*include\s*" + re.escape(plainly), written):
                said += f" (written {written})"
        bad.append(said)
    graph = {}
    for file, inc in store:
        graph.setdefault(file, []).append(inc)
    for circle in circles({file: sorted(set(incs)) for file, incs in graph.items()}):
        bad.append("a circle of includes inside store/: " + " > ".join(circle))
    for offence in bad:
        print("layers: " + offence)
    if bad:
        return 1
    print(f"layers: {len(files)} files as the compiler reads them ({flags.said}; {len(anew)} read anew, "
          f"{len([rel for rel in files if results[rel] is None])} headers within the source that opens them first, "
          "the others as at their last reading): every include runs down the floors, the pages' order and the music "
          "page's features' order; store/ has no circle; Qt only in platform/")
    return 0


def directive(root, rel, last):
    """(its first line, its text on one line) of the directive of rel ending on line last."""
    try:
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            text = f.read().split("\n")
    except OSError:
        return last, None
    if not last or last > len(text):
        return last, None
    first = last
    while first > 1 and text[first - 2].endswith("\\"):
        first -= 1
    return first, " ".join(" ".join(text[first - 1:last]).split())


if __name__ == "__main__":
    sys.exit(main())
