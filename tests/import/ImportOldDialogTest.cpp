// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The import dialog in its two modes, answered while it is open.
#include "import/ImportOld.h"

#include "common/TestSupport.h"
#include "store/StoreGlobals.h"

#include "platform/win/MessageBox.h"
#include "platform/win/WinDefs.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>

namespace importtest {
namespace {

// Opens the import dialog without a user: run() installs a message box answerer that hands the
// open window to the test's callback, and the callback reads controls, sends commands and returns
// the dialog's result. Mode 0 works with the folder edit 1181, mode 1 with the database file edit
// 1182. The answerers and logs are global, so SetUp empties the box log and TearDown removes the
// box answerer; a test that installs a file dialog answerer takes it away itself.
class ImportOldDialogTest : public ::testing::Test {
protected:
    void SetUp() override { win::ClearMessageBoxLog(); }
    void TearDown() override { win::SetMessageBoxAnswerer({}); }

    // Runs the dialog in the mode; `act` works on the open dialog and gives its answer.
    int run(CImportOld& dlg, std::function<int(CWnd&)> act)
    {
        // The answerer holds a copy of act and stays installed after run() returns, until the next
        // run() or TearDown. Callbacks that capture the test's locals by reference rely on
        // DoModal() finishing before those locals go.
        win::SetMessageBoxAnswerer([act](const win::MessageBoxRequest& r) -> std::optional<int> {
            if (r.kind == win::DialogKind::Dialog && r.dialogId == 233)
                return act(*r.window);
            // A box that the dialog itself raises, such as the refusal of a wrong path, gets no
            // answer from here.
            return std::nullopt;
        });
        return int(dlg.DoModal());
    }

    // Tests the control's own style bit, which does not depend on whether the parent window is on
    // screen. The id must exist in the dialog, since the result of GetDlgItem is used unchecked.
    static bool shown(CWnd& w, int id) { return (w.GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
};

TEST_F(ImportOldDialogTest, EachModeShowsItsOwnControls)
{
    // These six boxes are shared by both modes and must start checked.
    const int boxes[] = {1179, 1032, 1180, 1175, 1177, 1178};
    struct Case {
        int mode;
        const char* caption;
        std::vector<int> shownIds, hiddenIds;
    } cases[] = {
        {0, "Mirtal - Import from old version of Mirtal", {1181, 1091, 1092, 1093}, {1182, 1094, 1183, 1184}},
        {1, "Mirtal - Import from Mirtal Database", {1182, 1094, 1183, 1184}, {1181, 1091, 1092, 1093}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CImportOld dlg(c.mode);
        run(dlg, [&](CWnd& w) {
            EXPECT_EQ(w.GetWindowText(), c.caption);
            for (int id : boxes) {
                EXPECT_TRUE(shown(w, id)) << id;
                EXPECT_EQ(w.IsDlgButtonChecked(id), UINT(BST_CHECKED)) << id;
            }
            // The other mode's controls are hidden, not absent, so both lists can be looked up by
            // id in either mode.
            for (int id : c.shownIds)
                EXPECT_TRUE(shown(w, id)) << id;
            for (int id : c.hiddenIds)
                EXPECT_FALSE(shown(w, id)) << id;
            std::string text;
            w.GetDlgItemText(1094, text);
            EXPECT_EQ(text, "Select a \"Mirtal.db\" file.");
            return IDCANCEL;
        });
    }
}

// Both edits start at the data folder, where a caller copies an older version's files and
// where the browse buttons then open; the file edit names no file, so the data folder's own
// mirtal.db (the one imported into) is not offered.
TEST_F(ImportOldDialogTest, BothPathsStartAtTheDataFolder)
{
    testsupport::TempDir data;
    // Swaps the global data folder and puts it back when the test ends, also when an ASSERT leaves
    // early. Being declared after data, it restores the old value before the temporary folder is
    // deleted.
    struct DataFolder {
        explicit DataFolder(const std::string& folder) : saved(std::exchange(g_baseFolder, folder)) {}
        ~DataFolder() { g_baseFolder = saved; }
        std::string saved;
    } dataFolder(data.str());
    // With a mirtal.db really present, the empty file name checked at the end cannot be explained
    // by the file being absent.
    testsupport::writeFile(data.file("mirtal.db"), "");
    win::ClearFileDialogLog();
    win::SetFileDialogAnswerer([](const win::FileDialogRequest&) { return std::optional<std::vector<std::string>>(); });
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        CImportOld dlg(mode);
        run(dlg, [&](CWnd& w) {
            std::string folder, file;
            w.GetDlgItemText(1181, folder);
            w.GetDlgItemText(1182, file);
            EXPECT_EQ(folder, data.str());
            // The trailing slash leaves the file name part empty while the path still names the
            // folder.
            EXPECT_EQ(file, data.str() + "/");
            EXPECT_TRUE(std::filesystem::is_directory(folder));
            EXPECT_TRUE(std::filesystem::is_directory(file));
            // Only the edit of the current mode is browsed, so the log ends with one request per
            // mode: entry 0 for the folder, entry 1 for the file.
            const int edit = mode == 1 ? 1182 : 1181;
            if (auto* browse = w.GetDlgItem(edit)->widget()->findChild<QAction*>("browse"))
                browse->trigger();
            return IDCANCEL;
        });
    }
    // Reset before the ASSERT below, which could return from the test and leave the answerer in
    // place.
    win::SetFileDialogAnswerer(nullptr);
    ASSERT_EQ(win::FileDialogLog().size(), 2u);
    EXPECT_EQ(win::FileDialogLog()[0].initialDir, data.str()) << "the folder choice";
    EXPECT_EQ(win::FileDialogLog()[1].initialDir, data.str()) << "the file choice";
    EXPECT_EQ(win::FileDialogLog()[1].fileName, "");
}

// The ending is compared with case: "/old/MIRTAL.DB" is refused, and so is "/old/mirtal.db3",
// which only contains ".db". The bare ".db" passes.
TEST_F(ImportOldDialogTest, TheDatabaseModeTakesOnlyAPathEndingInDotDb)
{
    const struct {
        const char* path;
        bool taken;
    } cases[] = {
        {"/old/mirtal.db", true},
        {"/old/MIRTAL.DB", false},
        {"/old/mirtal.db3", false},
        {"db", false},
        {".db", true},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Emptied for each case because the entries are counted per case below.
        win::ClearMessageBoxLog();
        CImportOld dlg(1);
        bool stayedOpen = false;
        const int result = run(dlg, [&](CWnd& w) {
            w.SetDlgItemText(1182, c.path);
            w.SendMessage(WM_COMMAND, 1097, 0);
            // A result of -1 means that OK has not ended the dialog.
            stayedOpen = static_cast<CDialog&>(w).GetDialogResult() == -1;
            // A refused path leaves the dialog open, so the callback has to cancel it; otherwise
            // the result that OK set is passed on.
            return stayedOpen ? IDCANCEL : static_cast<CDialog&>(w).GetDialogResult();
        });
        EXPECT_EQ(result, c.taken ? IDOK : IDCANCEL);
        EXPECT_EQ(stayedOpen, !c.taken);
        const auto& log = win::MessageBoxLog();
        if (c.taken) {
            EXPECT_EQ(dlg.GetPath(), c.path);
            EXPECT_EQ(log.size(), 1u) << "only the dialog itself";
        } else {
            // Entry 0 is the dialog itself and entry 1 the message it raised.
            ASSERT_EQ(log.size(), 2u);
            EXPECT_EQ(log[1].text, "A database file (.db) is not selected.");
            EXPECT_EQ(log[1].caption, "Mirtal");
            EXPECT_EQ(log[1].type, UINT(MB_OK | MB_ICONINFORMATION));
        }
    }
}

TEST_F(ImportOldDialogTest, ClickingABoxKeepsTheTypedPathAndFlipsOnlyThatBox)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        CImportOld dlg(mode);
        const int result = run(dlg, [](CWnd& w) {
            w.SetDlgItemText(1181, "/home/me/old mirtal");
            w.SetDlgItemText(1182, "/home/me/old.db");
            for (int id : {1175, 1178}) {
                w.CheckDlgButton(id, BST_UNCHECKED); // what the click itself does to an automatic box
                // CheckDlgButton sends no notification, so the click command is sent by hand. A
                // handler that refreshed all controls from stored values would wipe the typed
                // paths here.
                w.SendMessage(WM_COMMAND, WPARAM(id), 0);
            }
            std::string text;
            w.GetDlgItemText(1181, text);
            EXPECT_EQ(text, "/home/me/old mirtal");
            w.GetDlgItemText(1182, text);
            EXPECT_EQ(text, "/home/me/old.db");
            w.SendMessage(WM_COMMAND, 1097, 0);
            return static_cast<CDialog&>(w).GetDialogResult();
        });
        ASSERT_EQ(result, IDOK);
        // Both edits were filled with different text, which shows that only the edit of the
        // current mode is read.
        EXPECT_EQ(dlg.GetPath(), mode == 1 ? "/home/me/old.db" : "/home/me/old mirtal");
        EXPECT_EQ(dlg.GetImportMarked(), 0);
        EXPECT_EQ(dlg.GetImportMemory(), 0);
        EXPECT_NE(dlg.GetImportSettings(), 0);
        EXPECT_NE(dlg.GetImportMusic(), 0);
        EXPECT_NE(dlg.GetImportTrack(), 0);
    }
}

TEST_F(ImportOldDialogTest, EachPathEditBrowsesForItsKindOfPathAndTheChoiceIsWhatOkReads)
{
    struct Case {
        int mode;
        int edit;
        bool folder;
        const char* chosen;
    } cases[] = {{0, 1181, true, "/home/me/Old Mirtal"}, {1, 1182, false, "/home/me/backup/mirtal.db"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        win::ClearFileDialogLog();
        win::SetFileDialogAnswerer([c](const win::FileDialogRequest& r) -> std::optional<std::vector<std::string>> {
            // A request of the wrong kind gets no choice, so the edit keeps its starting path and
            // the comparison with c.chosen cannot succeed.
            if (r.folder != c.folder)
                return std::nullopt;
            return std::vector<std::string>{c.chosen};
        });
        CImportOld dlg(c.mode);
        const int result = run(dlg, [&](CWnd& w) {
            // The OK and Cancel buttons carry their pictures.
            for (int id : {1097, 1098}) {
                auto* b = qobject_cast<QPushButton*>(w.GetDlgItem(id)->widget());
                EXPECT_TRUE(b && !b->icon().isNull()) << id;
            }
            auto* browse = w.GetDlgItem(c.edit)->widget()->findChild<QAction*>("browse");
            EXPECT_NE(browse, nullptr);
            // Pictures are saved only when the variable is set. The window is shown and events are
            // processed first, so that layout and painting are done before the grab.
            if (const char* dir = std::getenv("MIRTAL_SCREENSHOT_DIR")) {
                w.ShowWindow(SW_SHOW);
                QApplication::processEvents();
                w.frameWidget()->grab().toImage().save(
                    QString::fromStdString(std::string(dir) + "/import-old-" + std::to_string(c.mode) + ".png"));
            }
            if (browse)
                browse->trigger();
            // OK is sent straight after the browse action, so the chosen path must already be in
            // the edit by then.
            w.SendMessage(WM_COMMAND, 1097, 0);
            return static_cast<CDialog&>(w).GetDialogResult();
        });
        win::SetFileDialogAnswerer(nullptr);
        ASSERT_EQ(result, IDOK);
        ASSERT_EQ(win::FileDialogLog().size(), 1u);
        EXPECT_EQ(dlg.GetPath(), c.chosen);
    }
}

} // namespace
} // namespace importtest
