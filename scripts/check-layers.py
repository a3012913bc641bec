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
every file above it on the way (a file outside the floors, tests/ say, speaks for none). A fault is
told once for each include at fault, naming the file it opens (or the first at fault reached through
it) and the chain from a source with the line of each include. Files outside the tree are
no floor, but Qt's headers (under Qt's include folders) only platform/ may reach.

The flags are those of the configured build (BUILD/compile_commands.json, BUILD being build/ of
the tree unless named): each source's own, or those of the batch the build compiles it in (a unity
build), so what its macros (QT_CORE_LIB, NDEBUG, ...) let through counts; a header takes those of a
source beside it, the same-named first. Each build named reads the tree with its own flags (a
sanitizer's build defines no NDEBUG, and a macro of its own), a fault its first build lets through
naming the builds it was found with; a build that compiles only some programs by default (its
build file says) reads only the sources it compiles, the headers through them. A source the first
build compiles nowhere is a fault (configure again), and a BUILD named but not configured fails the
check. Without one, the source root
and the tree's other include directories in the CMake files, and Qt's folders (pkg-config), which
every folder of the build gets. A header the build makes (not made yet) is passed over. The
compiler and Qt's headers must be installed (scripts/setup.sh). A header a source opens before
anything else, with the same flags, is read there as it is alone, not again. Each file's reading
is kept (see Cache) and taken again while nothing it read or could have found instead has
changed: the first run reads the sources and the other headers, a later one what a change touched.

    scripts/check-layers.py [--build BUILD]... [TREE]     (the tree this script lies in when none is named)
"""
import concurrent.futures
import functools
import glob
import os
import re
import subprocess
import sys
import tempfile

from buildflags import SOURCE, Cache, Flags, arguments, cores, walk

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
                "first": first or "", "errors": errors, "missing": missing, "read": present,
                "tree": sorted({self.kind(cwd, path)[1] for path in present if self.kind(cwd, path)[0] == "tree"})}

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


# A directive: "#" (or "%:") first on its line, but for blanks and comments.
DIRECTIVE = re.compile(r"^(?:[ \t]|/\*.*?\*/)*(?:#|%:)[ \t]*(\w+)(.*)$", re.M)
SEARCH = sorted(("-I", "-iquote", "-isystem", "-idirafter", "-iprefix", "-iwithprefix", "-iwithprefixbefore",
                 "-isysroot", "--sysroot", "-include", "-imacros", "-imultilib", "-nostdinc", "-nostdinc++", "-stdlib",
                 "-B"), key=len, reverse=True)
FLAG_ONLY = ("-nostdinc", "-nostdinc++")


@functools.lru_cache(maxsize=None)
def steers(path):
    """Whether a file of the tree may open a file by a condition (an include after any #if, #ifdef, ...: even
    one in a comment counts) or by a macro's name: the only ways other macros can make it open other files."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = re.sub(r"\\\r?\n", "", f.read())
    except OSError:
        return True
    conditional = False
    for kind, rest in DIRECTIVE.findall(text):
        if kind in ("if", "ifdef", "ifndef", "elif", "elifdef", "elifndef", "else"):
            conditional = True
        elif kind in ("include", "include_next", "import") and (conditional or rest.strip()[:1] not in ('"', "<")):
            return True
    return False


def search_of(argv, cwd, build):
    """What decides where the compiler finds a file: the compiler, the options of the search (a path in the
    build's folder as anywhere in another build's) and the language."""
    said, words = [argv[0]], iter(argv[1:])
    for word in words:
        option = next((o for o in SEARCH if word.startswith(o)), None)
        if option is None or option in FLAG_ONLY and word != option:
            continue
        value = "" if option in FLAG_ONLY else word[len(option):].lstrip("=") or next(words, "")
        if value and option != "-stdlib":
            value = os.path.normpath(os.path.join(cwd, value))
            value = "@BUILD@" + value[len(build):] if value == build or value.startswith(build + "/") else value
        said.append(f"{option} {value}")
    if "-x" in argv:
        said.append(argv[argv.index("-x") + 1])
    return said


def main():
    root, builds = arguments(sys.argv[1:], __file__)
    files, folders, names = walk(root)
    flagsets = [Flags(root, build, folders) for build in builds or [os.path.join(root, "build")]]
    for flags in flagsets:
        if builds and not flags.configured:
            print(f"layers: {flags.build} holds no compile_commands.json: configure it first "
                  "(scripts/test.sh --configure-only)")
            return 2
    if not all(flags.qt for flags in flagsets):
        print("layers: Qt's headers are not found (scripts/setup.sh installs them): the check cannot tell them")
        return 2
    # Each build reads the tree with its own flags (what NDEBUG or a sanitizer lets through differs); one that
    # builds a few programs by default reads only the sources they compile, the headers through them.
    readers = [Reader(root, flags) for flags in flagsets]
    cache = Cache(root, names, "MIRTAL_LAYERS_CACHE", "layers.json", __file__)
    keys = [{rel: cache.key(*reader.command(rel), rel) for rel in files} for reader in readers]
    results = [{} for _ in readers]  # per build: each file's reading, None for a header read within a source
    for b, reader in enumerate(readers):
        for rel in files:
            kept = cache.get(keys[b][rel])
            results[b][rel] = kept and {
                "faults": [[*fault, [cache.here(o) for o in chain]] for *fault, chain in kept["faults"]],
                "edges": kept["edges"], "first": kept["first"], "missing": [], "errors": [], "read": [],
                "tree": kept["tree"]}
    jobs = cores()
    anew, taken = [], []

    def read(part):
        todo = [(b, rel) for b, rel in part if results[b][rel] is None]
        for (b, rel), found in zip(todo, pool.map(lambda task: readers[task[0]].read(task[1]), todo)):
            results[b][rel] = found
            faults = [[*fault, [cache.local(o) for o in chain]] for *fault, chain in found["faults"]]
            cache.put(keys[b][rel], found, *readers[b].command(rel),
                      {"faults": faults, "edges": found["edges"], "first": found["first"], "tree": found["tree"]})
        anew.extend(todo)

    def same(b, rel):
        """Whether the first build's reading of rel is build b's too: the same search, nothing it read in the
        build's folder or missing, and no file of the tree it read opens a file by a condition or a macro (the
        builds' macros differ, but then no file opens another by them; the files outside the tree open none
        of it, nor Qt's from outside Qt)."""
        first = results[0].get(rel)
        if b == 0 or not first or first["missing"] or first["errors"]:
            return False
        builds = [flags.build for flags in (flagsets[0], flagsets[b])]
        if any(build.startswith(root + "/") and os.path.join(root, t).startswith(build + "/")
               for t in first["tree"] for build in builds):
            return False
        (one, cwd_one), (other, cwd_other) = readers[0].command(rel), readers[b].command(rel)
        return (search_of(one, cwd_one, builds[0]) == search_of(other, cwd_other, builds[1])
                and not any(steers(os.path.join(root, t)) for t in first["tree"]))

    def take(part):
        """Reads the part (build, file), the first build's files first; another build's reading is the first's
        wherever that can tell."""
        read([(b, rel) for b, rel in part if b == 0])
        for b, rel in part:
            if b and results[b][rel] is None and same(b, rel):
                results[b][rel] = results[0][rel]
                taken.append((b, rel))
        read([(b, rel) for b, rel in part if b])

    def alike(reader, one, other):
        return (reader.command(one)[0][:-1] == reader.command(other)[0][:-1]
                and reader.flags.of(one)[1] == reader.flags.of(other)[1])

    sources = [rel for rel in files if SOURCE.search(rel)]
    wanted = [[rel for rel in sources if flags.compiled is None or rel in flags.compiled] for flags in flagsets]
    try:
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            take([(b, rel) for b in range(len(readers)) for rel in wanted[b]])
            headers = []
            for b, reader in enumerate(readers):
                if flagsets[b].compiled is not None:
                    continue
                # A header a source opens before anything else, with the same flags, is read there as alone.
                within = {results[b][rel]["first"] for rel in sources if results[b][rel]["first"]
                          and alike(reader, rel, results[b][rel]["first"])}
                headers += [(b, rel) for rel in files if not SOURCE.search(rel) and rel not in within]
            take(headers)
    except Unable as error:
        print(f"layers: {error}")
        return 2
    cache.save()
    bad, chains, store = [], {}, set()
    # A source the build compiles nowhere has no flags of its own to be read with.
    for rel in flagsets[0].unbuilt(files):
        bad.append(f"{rel} is compiled by no target of the configured build: configure it again")
    for b, reader in enumerate(readers):
        for rel in files:
            if flagsets[b].compiled is not None and rel not in flagsets[b].compiled:
                continue
            found = results[b][rel] or {"faults": [], "edges": [], "errors": []}
            if b and found is results[0][rel]:
                continue  # the first build's reading: told with it
            store.update(tuple(edge) for edge in found["edges"])
            if found["errors"] and SOURCE.search(rel):  # a header need not stand alone; a source must
                bad.append(f"the compiler could not read {rel}: {found['errors'][0]}")
            for file, reached, offence, chain in found["faults"]:
                # One fault per directive at fault, the include of file that leads to reached: the file it opens
                # when that is at fault itself, the chain from a source if there is one, the shortest, the first
                # build's.
                cwd = reader.flags.of(chain[0])[1]
                names = [chain[0]] + [reader.kind(cwd, opened)[1] for opened in chain[1:]]
                step = names[names.index(file) + 1] if file in names[:-1] else reached
                order = (reached != step, not SOURCE.search(chain[0]), len(chain), b, chain, offence)
                seen = chains.get((file, step))
                if seen is None or order < seen[0]:
                    chains[(file, step)] = (order, file, offence, chain, b, {b} | (seen[5] if seen else set()))
                else:
                    seen[5].add(b)
    faults = sorted((file, offence, chain, b, found) for _, file, offence, chain, b, found in chains.values())
    starts = sorted({(b, chain[0]) for _, _, chain, b, _ in faults})
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        lines = dict(zip(starts, pool.map(lambda s: readers[s[0]].lines(s[1], results[s[0]][s[1]]["missing"]),
                                          starts)))
    for file, offence, chain, b, found in faults:
        reader = readers[b]
        cwd = reader.flags.of(chain[0])[1]
        names = [chain[0]] + [reader.kind(cwd, opened)[1] for opened in chain[1:]]
        # Each include as written: the compiler names the last line of a directive continued over several.
        at = [directive(root, name, lines[(b, chain[0])].get(tuple(chain[1:i + 2])))
              for i, name in enumerate(names[:-1])]
        way = [f"{name}:{line or '?'}" for name, (line, _) in zip(names, at)]
        said = f"{offence}: {' > '.join(way + names[-1:])}"
        # How the include of the file at fault is written, when it does not name the file plainly.
        if file in names[:-1]:
            written = at[names.index(file)][1]
            plainly = f'"{names[names.index(file) + 1]}"'
            if written and not re.fullmatch(r"#\s*include\s*" + re.escape(plainly), written):
                said += f" (written {written})"
        # Only where the first build's flags do not let it through: the builds whose flags do.
        if 0 not in found:
            said += f" (with the flags of {', '.join(flagsets[i].name() for i in sorted(found))})"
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
    read_by = "; ".join(f"{flags.said}" + (f" for the {len(wanted[b])} sources it compiles" if flags.compiled is not None
                                           else "") for b, flags in enumerate(flagsets))
    taken_by = f", {len(taken)} readings of the other builds the first's (nothing they read opens a file by a " \
        "condition or a macro)" if len(flagsets) > 1 else ""
    print(f"layers: {len(files)} files as the compiler reads them ({read_by}; {len(anew)} read anew{taken_by}, "
          f"{len([rel for rel in files if results[0][rel] is None])} headers within the source that opens them first, "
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
