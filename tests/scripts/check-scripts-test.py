#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""The tree checks run on small planted trees: each case writes a few files into a fresh
folder, runs the check there and wants it to pass, or to fail naming the planted line.

    tests/scripts/check-scripts-test.py [-v]
"""
import os
import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPTS = pathlib.Path(__file__).resolve().parent.parent.parent / "scripts"

# A header of the window layer with both kinds of section, as the real ones have them.
PLATFORM_HEADER = """\
#pragma once
#include <string>

class CView
{
public:
    int Shown() const;
    // ---- Test interface: only tests call these
    std::string
        SplitDeclared(int a,
                      int b) const;
    bool MemberHook() const { return Shown() > 0; }
    // ---- end of the test interface
};

namespace win {

void Visible();

// ======== Test interface ========
// Only tests call what follows.
void SetAnswerer(void (*answer)(int));
int
Counted();
}  // namespace win
"""


def run(script, files, options=(), keep=None):
    """Runs the check on a tree of the files; keep, a dict, gets the tree's files afterwards."""
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(textwrap.dedent(text), encoding="utf-8")
        runner = ["bash"] if script.endswith(".sh") else [sys.executable]
        done = subprocess.run(runner + [str(SCRIPTS / script), *options, root], capture_output=True, text=True)
        if keep is not None:
            keep.update({name: (pathlib.Path(root) / name).read_text(encoding="utf-8") for name in files})
        return done.returncode, done.stderr + done.stdout


class TestInterfaceCheckTest(unittest.TestCase):
    # (case, program source, None to pass or what the failure names)
    CASES = [
        ("functions outside the sections", "void f(CView& v) { win::Visible(); v.Shown(); }", None),
        ("a hook named in a comment or a string",
         '// win::Counted() is for tests\nconst char* s = "SetAnswerer(x)"; /* Counted() */', None),
        ("a call of the namespace section", "int f() { return win::Counted(); }", "app/Page.cpp:1: calls Counted"),
        ("a call over two lines", "int f()\n{\n    return win::Counted\n        ();\n}",
         "app/Page.cpp:3: calls Counted"),
        ("a member hook", "bool f(const CView& v) { return v.MemberHook(); }", "calls MemberHook"),
        ("a member hook declared over three lines", "auto s = v.SplitDeclared(1, 2);", "calls SplitDeclared"),
        ("a member hook taken by address", "auto hook = &CView::MemberHook;", "app/Page.cpp:1: names MemberHook"),
        ("a free hook taken by address", "int (*count)() = &win::Counted;", "names Counted"),
        ("a parameter's type in a section is no hook", "void f(void (*answer)(int));", None),
        ("a call inside a hook's body is no hook", "bool f(CView& v) { return v.Shown() > 1; }", None),
    ]

    def test_cases(self):
        for case, source, failure in self.CASES:
            with self.subTest(case):
                code, errors = run("check-test-interface.py",
                                   {"platform/win/View.h": PLATFORM_HEADER, "app/Page.cpp": source + "\n"})
                if failure is None:
                    self.assertEqual(code, 0, errors)
                else:
                    self.assertEqual(code, 1, errors)
                    self.assertIn(failure, errors)

    def test_tree_without_sections_fails(self):
        code, errors = run("check-test-interface.py", {"platform/win/View.h": "#pragma once\nvoid f();\n"})
        self.assertEqual(code, 1)
        self.assertIn("no section found", errors)


class IdsCheckTest(unittest.TestCase):
    # (case, source of a dialog, None to pass or what the failure names)
    CASES = [
        ("named ids, an index, a number in a comment or a string",
         """\
         void CDlg::DoDataExchange(CDataExchange* dx)
         {
             DDX_Text(dx, IDC_NAME, m_name);  // was DDX_Text(dx, 1001, m_name)
             GetDlgItem(kIds[3])->ShowWindow(SW_HIDE);
             SetDlgItemText(IDC_NAME, "GetDlgItem(1002)");
             GetDlgItem(IDC_FIRST + i);
         }
         """, None),
        ("GetDlgItem with a number", "CWnd* w = GetDlgItem(1234);",
         "app/Dlg.cpp:1: GetDlgItem gives the id as the number 1234"),
        ("GetDlgItem over two lines", "CWnd* w = page.GetDlgItem(\n    1234);", "app/Dlg.cpp:2: GetDlgItem"),
        ("a cast number", "CWnd* w = GetDlgItem(int(0x4d2));", "number 0x4d2"),
        ("an offset number", "CWnd* w = GetDlgItem(1000 + i);", "number 1000"),
        ("DDX_ with a number", "DDX_Check(dx, 1003, m_on);", "DDX_Check gives the id as the number 1003"),
        ("DDX_ over three lines", "DDX_Control(dx,\n           1003,\n           m_list);",
         "app/Dlg.cpp:2: DDX_Control"),
        ("another call by id", "CheckDlgButton(1005, BST_CHECKED);", "CheckDlgButton gives the id as the number 1005"),
        ("a message map entry",
         "BEGIN_MESSAGE_MAP(CDlg, CDialog)\n    ON_BN_CLICKED(1006, OnGo)\nEND_MESSAGE_MAP()",
         "app/Dlg.cpp:2: ON_BN_CLICKED gives the number 1006"),
    ]

    def test_cases(self):
        for case, source, failure in self.CASES:
            with self.subTest(case):
                code, errors = run("check-ids.py", {"app/Dlg.cpp": source + "\n"})
                if failure is None:
                    self.assertEqual(code, 0, errors)
                else:
                    self.assertEqual(code, 1, errors)
                    self.assertIn(failure, errors)


class LayersCheckTest(unittest.TestCase):
    # A music page with its features, helpers beside it, the main window above and a few of the store's
    # files, which include one another down their own order.
    TREE = {
        "player/DlgMp3.h": '#include "player/Mp3PageView.h"\n',
        "player/DlgMp3Song.cpp": '#include "player/DlgMp3.h"\n#include "player/Mp3Layout.h"\n',
        "player/Mp3PageView.h": '#include "store/MusicDb.h"\n',
        "player/Mp3Feature.h": "#pragma once\nclass CMp3Feature;\n",
        "player/Mp3Lyrics.h": '#include "player/Mp3Feature.h"\n',
        "player/Mp3Transport.h": '#include "player/Mp3Feature.h"\n',
        "player/Mp3Markers.h": '#include "player/Mp3Feature.h"\n',
        "player/Mp3Queue.h": '#include "player/Mp3Feature.h"\n',
        "player/Mp3DanceTimer.h": '#include "player/Mp3Feature.h"\n',
        "player/Mp3Layout.h": '#include "player/Mp3Feature.h"\n',
        "player/Mp3Layout.cpp": '#include "player/Mp3Layout.h"\n#include "player/Mp3Lyrics.h"\n',
        "player/SongQueue.h": "#include <vector>\n",
        "player/PageTimers.h": "#pragma once\nclass CPageTimers;\n",
        "controls/QuickList.h": '#include "store/MusicDb.h"\n',
        "app/MirtalDlg.cpp": '#include "player/DlgMp3.h"\n#include "player/Mp3Layout.h"\n',
        "store/CppSQLite3.h": "#include <sqlite3.h>\n",
        "store/DbAccess.h": '#include "store/CppSQLite3.h"\n',
        "store/MusicDb.h": '#include "DbAccess.h"\n#include <string>\n',
    }
    # (case, file, its includes, None to pass or what the failure names)
    CASES = [
        ("the tree as it stands", "player/Mp3Lyrics.cpp", ["player/Mp3Lyrics.h", "player/SongQueue.h"], None),
        ("includes beside, up a folder, in angle brackets and of the system", "player/Mp3Markers.cpp",
         ["Mp3Markers.h", "../player/Mp3Lyrics.h", "../store/MusicDb.h", "<store/MusicDb.h>", "<string>"], None),
        ("a file the build makes", "store/LevelDocuments.cpp", ["LevelCalls.inc"], None),
        ("a feature including one below it", "player/Mp3Queue.cpp", ["player/Mp3Transport.h", "player/Mp3Lyrics.h"],
         None),
        ("a feature including one above it", "player/Mp3Lyrics.cpp", ["player/Mp3Lyrics.h", "player/Mp3Layout.h"],
         "player/Mp3Lyrics.cpp includes player/Mp3Layout.h"),
        ("a feature's header including one above it", "player/Mp3Transport.h", ["player/Mp3Markers.h"],
         "player/Mp3Transport.h includes player/Mp3Markers.h"),
        ("a feature including its peer", "player/Mp3Jukebox.cpp", ["player/Mp3DanceTimer.h"],
         "player/Mp3Jukebox.cpp includes player/Mp3DanceTimer.h"),
        ("a feature including the page", "player/Mp3Queue.cpp", ["player/Mp3Queue.h", "player/DlgMp3.h"],
         "player/Mp3Queue.cpp includes player/DlgMp3.h"),
        ("a feature including the page without its folder", "player/Mp3Queue.cpp", ["Mp3Queue.h", "DlgMp3.h"],
         'player/Mp3Queue.cpp:2 > player/DlgMp3.h (written #include "DlgMp3.h")'),
        ("a helper beside the page including it", "player/SongQueue.cpp", ["player/DlgMp3.h"],
         "player/SongQueue.cpp includes player/DlgMp3.h"),
        ("a helper including the page in angle brackets", "player/SongQueue.cpp", ["<player/DlgMp3.h>"],
         "player/SongQueue.cpp:1 > player/DlgMp3.h (written #include <player/DlgMp3.h>)"),
        ("a store file including the controls", "store/MusicDb.cpp", ["controls/QuickList.h"],
         "store/MusicDb.cpp (floor 1) includes controls/QuickList.h (floor 2)"),
        ("a store file including a page's file up a folder", "store/MusicDb.cpp", ["../player/PageTimers.h"],
         "store/MusicDb.cpp (floor 1) includes player/PageTimers.h (floor 3): store/MusicDb.cpp:1 > "
         'player/PageTimers.h (written #include "../player/PageTimers.h")'),
        ("a circle inside store/", "store/CppSQLite3.h", ["MusicDb.h"],
         "a circle of includes inside store/: store/CppSQLite3.h > store/MusicDb.h > store/DbAccess.h > "
         "store/CppSQLite3.h"),
        ("Qt outside platform/", "player/Mp3Search.cpp", ["<QString>"], "player/Mp3Search.cpp includes Qt"),
        ("Qt in quotes outside platform/", "player/Mp3Search.cpp", ["QString"], "player/Mp3Search.cpp includes Qt"),
    ]

    # Includes the compiler reads as it reads any other, however spelled: (case, files beside the tree,
    # None to pass or what the failure names). Each compiles with the store's flags.
    SPELLINGS = [
        ("the spellings below, a system header in a comment's company",
         {"store/Planted.cpp": '#define DB "store/MusicDb.h"\n#include DB\n#include /* the text */ <string>\n'
                               '#include \\\n    "store/DbAccess.h"\n#include "Tables.inc"\n',
          "store/Tables.inc": '#include "../store/CppSQLite3.h"\n'}, None),
        ("an include built from a macro",
         {"store/Planted.cpp": '#define TIMERS "player/PageTimers.h"\n#include TIMERS\n'},
         "store/Planted.cpp (floor 1) includes player/PageTimers.h (floor 3): store/Planted.cpp:2 > "
         "player/PageTimers.h (written #include TIMERS)"),
        ("a comment between include and the name",
         {"store/Planted.cpp": '#include /* the page clock */ "player/PageTimers.h"\n'},
         "store/Planted.cpp (floor 1) includes player/PageTimers.h (floor 3): store/Planted.cpp:1 > "
         "player/PageTimers.h (written #include /* the page clock */ \"player/PageTimers.h\")"),
        ("a line continued with a backslash",
         {"store/Planted.cpp": 'int x;\n#include \\\n    "player/PageTimers.h"\n'},
         "store/Planted.cpp (floor 1) includes player/PageTimers.h (floor 3): store/Planted.cpp:2 > "
         'player/PageTimers.h (written #include \\ "player/PageTimers.h")'),
        ("Qt by a lower-case header", {"store/Planted.cpp": "#include <qstring.h>\n"},
         "store/Planted.cpp includes Qt: store/Planted.cpp:1 > /"),
        ("an upward include in a .inc a store source includes",
         {"store/Planted.cpp": '#include "Tables.inc"\n', "store/Tables.inc": '#include "../player/PageTimers.h"\n'},
         "store/Tables.inc (floor 1) includes player/PageTimers.h (floor 3): store/Planted.cpp:1 > "
         "store/Tables.inc:1 > player/PageTimers.h"),
        ("an upward include in a .hpp a store source includes",
         {"store/Planted.cpp": '#include "store/Bridge.hpp"\n', "store/Bridge.hpp": "#include <player/PageTimers.h>\n"},
         "store/Bridge.hpp (floor 1) includes player/PageTimers.h (floor 3): store/Planted.cpp:1 > "
         "store/Bridge.hpp:1 > player/PageTimers.h"),
        ("an upward include through a header of no floor, which speaks for none",
         {"store/Planted.cpp": '#include "shared/Bridge.hpp"\n',
          "shared/Bridge.hpp": '#include "player/PageTimers.h"\n'},
         "store/Planted.cpp (floor 1) includes player/PageTimers.h (floor 3): store/Planted.cpp:1 > "
         "shared/Bridge.hpp:1 > player/PageTimers.h"),
        ("Qt through a header of the window layer",
         {"store/Planted.cpp": '#include "platform/win/Strings.h"\n', "platform/win/Strings.h": "#include <QString>\n"},
         "store/Planted.cpp reaches Qt: store/Planted.cpp:1 > platform/win/Strings.h:1 > /"),
        ("a feature reaching one above it through a helper",
         {"player/SongQueue.h": '#include "player/Mp3Layout.h"\n',
          "player/Mp3Lyrics.cpp": '#include "player/Mp3Lyrics.h"\n#include "player/SongQueue.h"\n'},
         "player/Mp3Lyrics.cpp includes player/Mp3Layout.h (the music page's features"),
    ]

    @classmethod
    def setUpClass(cls):
        # The readings kept between runs, the cases' own.
        cls.kept = tempfile.TemporaryDirectory()
        cls.environ = os.environ.get("MIRTAL_LAYERS_CACHE")
        os.environ["MIRTAL_LAYERS_CACHE"] = os.path.join(cls.kept.name, "layers.json")

    @classmethod
    def tearDownClass(cls):
        if cls.environ is None:
            del os.environ["MIRTAL_LAYERS_CACHE"]
        else:
            os.environ["MIRTAL_LAYERS_CACHE"] = cls.environ
        cls.kept.cleanup()

    def test_spellings(self):
        for case, files, failure in self.SPELLINGS:
            with self.subTest(case):
                code, said = run("check-layers.py", dict(self.TREE, **files))
                if failure is None:
                    self.assertEqual(code, 0, said)
                else:
                    self.assertEqual(code, 1, said)
                    self.assertIn(failure, said)

    def test_a_reading_is_kept_while_nothing_it_read_or_could_find_changes(self):
        # The build searches controls/ before platform/: store/Clock.cpp takes platform/Clock.h until
        # controls/ has one.
        tree = {
            "CMakeLists.txt": "include_directories(${CMAKE_SOURCE_DIR})\n",
            "controls/CMakeLists.txt": "target_include_directories(c PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})\n",
            "platform/CMakeLists.txt": "target_include_directories(p PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})\n",
            "platform/Clock.h": "#pragma once\nint clock();\n",
            "store/Clock.cpp": '#include "Clock.h"\n#include "shared/Bridge.hpp"\n',
            "shared/Bridge.hpp": "#pragma once\nint bridge();\n",
            "player/PageTimers.h": "#pragma once\nclass CPageTimers;\n",
        }
        upward = '#include "player/PageTimers.h"\n'
        os.environ["MIRTAL_LAYERS_CACHE"] = os.path.join(self.kept.name, "kept-test.json")
        try:
            for _ in range(2):
                code, said = run("check-layers.py", tree)
                self.assertEqual(code, 0, said)
            self.assertIn("0 read anew", said)  # all taken again: what follows tests what makes it read anew
            code, said = run("check-layers.py", dict(tree, **{"shared/Bridge.hpp": upward}))
            self.assertEqual(code, 1, said)
            self.assertIn("store/Clock.cpp (floor 1) includes player/PageTimers.h (floor 3): store/Clock.cpp:2", said)
            code, said = run("check-layers.py", tree)  # the change undone: the reading before it is kept too
            self.assertEqual(code, 0, said)
            self.assertIn("0 read anew", said)
            code, said = run("check-layers.py", dict(tree, **{"controls/Clock.h": "#pragma once\nint other();\n"}))
            self.assertEqual(code, 1, said)
            self.assertIn("store/Clock.cpp (floor 1) includes controls/Clock.h (floor 2): store/Clock.cpp:1", said)
            # A twin of a header read already is not read (#pragma once), so its change shows in no file read.
            twins = dict(tree, **{"shared/Bridge.hpp": tree["platform/Clock.h"]})
            code, said = run("check-layers.py", twins)
            self.assertEqual(code, 0, said)
            code, said = run("check-layers.py", dict(twins, **{"shared/Bridge.hpp": upward}))
            self.assertEqual(code, 1, said)
            self.assertIn("store/Clock.cpp (floor 1) includes player/PageTimers.h (floor 3): store/Clock.cpp:2", said)
        finally:
            os.environ["MIRTAL_LAYERS_CACHE"] = os.path.join(self.kept.name, "layers.json")

    def test_cases(self):
        for case, name, includes, failure in self.CASES:
            with self.subTest(case):
                source = "".join(f"#include {i}\n" if i.startswith("<") else f'#include "{i}"\n' for i in includes)
                code, said = run("check-layers.py", dict(self.TREE, **{name: source}))
                if failure is None:
                    self.assertEqual(code, 0, said)
                else:
                    self.assertEqual(code, 1, said)
                    self.assertIn(failure, said)

    def test_include_folders_of_the_build(self):
        # The build searches player/ for the player's library too; the build tree's folder holds no source.
        build = {
            "CMakeLists.txt": "include_directories(${CMAKE_SOURCE_DIR})\n",
            "player/CMakeLists.txt": "target_include_directories(mirtal_player\n PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})\n",
            "store/CMakeLists.txt": "target_include_directories(mirtal_store PRIVATE ${CMAKE_BINARY_DIR}/generated)\n",
            "store/MusicDb.cpp": '#include "LevelCalls.inc"\n#include "PageTimers.h"\n',
        }
        code, said = run("check-layers.py", dict(self.TREE, **build))
        self.assertEqual(code, 1, said)
        self.assertIn("store/MusicDb.cpp (floor 1) includes player/PageTimers.h (floor 3): store/MusicDb.cpp:2 > "
                      'player/PageTimers.h (written #include "PageTimers.h")', said)


class LicenceCheckTest(unittest.TestCase):
    SPDX = "SPDX-License-Identifier: GPL-3.0-or-later"
    COPYRIGHT = "Copyright (C) 2026 The Mirtal developers"
    # (file, the line that must stay first or None, the comment's opening and closing, the rest)
    KINDS = [
        ("app/Page.cpp", None, "// ", "", "int f();\n"),
        ("scripts/run.sh", "#!/usr/bin/env bash\n", "# ", "", "echo hi\n"),
        ("CMakeLists.txt", None, "# ", "", "project(x)\n"),
        ("scripts/lsan.supp", None, "# ", "", "leak:libQt6Gui.so\n"),
        ("res/levels/calls.txt", None, "# ", "", "[b] Basic\n"),
        ("res/linux/org.mirtal.Mirtal.desktop", None, "# ", "", "[Desktop Entry]\nType=Application\n"),
        ("res/linux/mirtal.1.in", None, '.\\" ', "", ".TH MIRTAL 1\n"),
        ("res/linux/mirtal.metainfo.xml.in", '<?xml version="1.0" encoding="UTF-8"?>\n', "<!-- ", " -->",
         "<component/>\n"),
        ("res/linux/mirtal.svg", '<?xml version="1.0" encoding="UTF-8"?>\n', "<!-- ", " -->", "<svg/>\n"),
        ("res/guide/index.html", "<!DOCTYPE html>\n", "<!-- ", " -->", "<html></html>\n"),
    ]

    def test_each_kind_needs_the_notice_and_fix_writes_it(self):
        for name, first, opening, closing, rest in self.KINDS:
            with self.subTest(name):
                notice = f"{opening}{self.SPDX}{closing}\n{opening}{self.COPYRIGHT}{closing}\n"
                code, said = run("check-licence.py", {name: (first or "") + notice + rest})
                self.assertEqual(code, 0, said)
                bare = (first or "") + rest
                code, said = run("check-licence.py", {name: bare})
                self.assertEqual(code, 1, said)
                self.assertIn(f"{name}: no licence notice", said)
                fixed = {}
                run("check-licence.py", {name: bare}, ["--fix"], fixed)
                self.assertEqual(fixed[name], (first or "") + notice + rest)

    def test_documentation_and_data_are_not_asked(self):
        code, said = run("check-licence.py", {"README.md": "# Mirtal\n", "LICENSE": "GNU\n",
                                              "tests/controls/html-fuzz-corpus/table.txt": "<table>\n"})
        self.assertEqual(code, 0, said)


if __name__ == "__main__":
    unittest.main()
