#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""What the tree checks that run the compiler share: the files of the program's folders, each
file's flags as the configured build compiles it, and the readings kept between runs."""
import collections
import functools
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time

FOLDERS = ("platform", "store", "karaoke", "controls", "player", "texts", "managers", "options", "import", "app")
# Every file of those folders the preprocessor may start from: sources and whatever they include.
READ = re.compile(r"\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inc|ipp|tpp)$")
SOURCE = re.compile(r"\.(c|cc|cpp|cxx)$")
INCLUDE_DIRECTORIES = re.compile(r"\b(target_)?include_directories\s*\(([^)]*)\)", re.I)
# A batch of sources CMake writes for a unity build.
UNITY = re.compile(r"/Unity/unity_\d+_(c|cxx)\.(c|cxx)$")
CMAKE_KEYWORDS = {"SYSTEM", "BEFORE", "AFTER", "PUBLIC", "PRIVATE", "INTERFACE"}


def arguments(argv, script):
    """(the tree, the builds named) of a check's command line, [--build BUILD]... [TREE]: the tree the script
    lies in when none is named. Anything else stops the check, as a word taken for the tree would read
    another."""
    builds = []
    while argv[:1] == ["--build"] and len(argv) > 1:
        builds.append(os.path.abspath(argv[1]))
        argv = argv[2:]
    if len(argv) > 1 or argv[:1] and argv[0].startswith("-"):
        raise SystemExit(f"{os.path.basename(script)}: [--build BUILD]... [TREE], not {' '.join(argv)}")
    return os.path.abspath(argv[0] if argv else os.path.join(os.path.dirname(script), "..")), builds


def compiled_by_default(build):
    """The words of the commands a configured build runs for its default target (ninja's build file says),
    None when it cannot be asked."""
    if not os.path.isfile(os.path.join(build, "build.ninja")):
        return None
    try:
        said = subprocess.run(["ninja", "-C", build, "-t", "commands"], capture_output=True, text=True)
    except OSError:
        return None
    return set(said.stdout.split()) if said.returncode == 0 else None


def cores():
    """The cores this process may run on (taskset holds it to fewer)."""
    return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 1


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


def uncommented(text):
    """C or C++ text without its comments, blank at either end."""
    return re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.S).strip()


class Flags:
    """The compiler's command for each file, without its input and output. A source the build compiles in a
    batch (CMake's unity build) has no entry of its own: it takes its batch's."""

    def __init__(self, root, build, folders):
        self.root = root
        self.build = build
        self.by_file = {}
        # The tree's sources the build compiles by default (alone or in a batch), when that is not every
        # source it could compile (a build of a few test programs); None: all of them.
        self.compiled = None
        self.batch = {}  # a source compiled in a batch: that batch's file
        self.leading = set()  # a source that opens its batch: compiled as alone there
        self.configured = False
        self.said = "flags read from the CMake files"
        listing = os.path.join(build, "compile_commands.json") if build else None
        if listing and os.path.isfile(listing):
            self.configured = True
            with open(listing, encoding="utf-8") as f:
                entries = json.load(f)
            commands = compiled_by_default(build)
            compiled = set()
            batched = {}
            for entry in entries:
                path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
                command = entry.get("command", "")
                # CMake's commands seldom quote: split at spaces where nothing is quoted.
                argv = entry.get("arguments") or (command.split() if not re.search(r"[\"'\\]", command)
                                                  else shlex.split(command))
                flags = (self.bare(argv, entry["directory"], path), entry["directory"])
                wanted = commands is None or entry["file"] in commands or path in commands
                if UNITY.search(path):
                    members, leading = self.members(path)
                    for member in members:
                        batched[member] = (flags, path)
                    self.leading.update(members[:1] if leading else [])
                    if wanted:
                        compiled.update(members)
                    continue
                rel = self.relative(path)
                if rel:
                    self.by_file[rel] = flags
                    if wanted:
                        compiled.add(rel)
            for member, (flags, path) in batched.items():
                if member not in self.by_file:
                    self.by_file[member], self.batch[member] = flags, path
            if self.by_file.keys() - compiled:
                self.compiled = compiled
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

    def relative(self, path):
        """The tree's name of a file, None outside it."""
        rel = os.path.relpath(path, self.root).replace(os.sep, "/")
        return None if rel == ".." or rel.startswith("../") else rel

    def members(self, batch):
        """The tree's sources a batch of the build includes, and whether the first comes before anything
        else (only comments above it)."""
        try:
            with open(batch, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            return [], False
        parts = re.split(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', text, flags=re.M)
        paths = [self.relative(os.path.normpath(os.path.join(os.path.dirname(batch), name))) for name in parts[1::2]]
        return [rel for rel in paths if rel], bool(paths and paths[0]) and not uncommented(parts[0])

    def unbuilt(self, files):
        """The sources of files a configured build compiles neither alone nor in a batch (of all its targets)."""
        return [rel for rel in files if self.configured and SOURCE.search(rel) and rel not in self.by_file]

    def name(self):
        """The build's folder as a caller names it: inside the tree from the tree's root."""
        return self.relative(self.build) or self.build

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



class Cache:
    """What the compiler read from each file at its last reading, taken again while nothing it read or
    could have found instead has changed: each file of the tree it read (by content), the files of the
    tree under each name it read (a new "Clock.h" may come before the one it took), the system's
    headers it read and the folders it searched (by time and size), the compiler, the variables that
    add to its search and the check's scripts. Not kept: a reading that found a header missing or stopped on an
    error, or that read a file asking __has_include or one with a twin in the tree (#pragma once takes
    a file of the same content for one read already, so the twin's change would go unseen). The tree is
    named "@", so a clone elsewhere takes what another read.
    Kept in the check's variable (MIRTAL_LAYERS_CACHE, ...), else in $XDG_CACHE_HOME/mirtal/ (none when the
    variable is set empty)."""

    DAYS = 30  # a reading not taken again for this long is dropped
    KEPT = 3  # readings kept of each file with the same command (branches, a change undone)
    SEARCH = ("CPATH", "C_INCLUDE_PATH", "CPLUS_INCLUDE_PATH", "GCC_EXEC_PREFIX", "COMPILER_PATH")

    def __init__(self, root, names, variable, name, script):
        home = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
        self.path = os.environ.get(variable, os.path.join(home, "mirtal", name))
        self.roots = sorted({os.path.normpath(root), os.path.realpath(root)}, key=len, reverse=True)
        self.root, self.names = root, names
        self.contents, self.compilers, self.searched, self.sizes = {}, {}, {}, None
        self.changed = False
        version = hashlib.sha1()
        for path in (script, __file__):
            with open(path, "rb") as f:
                version.update(f.read())
        self.version = version.hexdigest()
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
        return entry["found"]

    def put(self, key, found, argv, cwd, kept):
        """Keeps what the check found (kept) of a reading that read found["read"]."""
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
        numbers = []
        for name in sorted({os.path.basename(path) for path in found["read"]}):
            if name not in self.numbers:
                self.numbers[name] = len(self.data["names"])
                self.data["names"].append(name)
            numbers.append(self.numbers[name])
        entry = {"tree": tree, "names": numbers, "shadows": self.shadows(numbers), "used": int(time.time()),
                 "found": kept}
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
