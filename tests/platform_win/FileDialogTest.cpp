// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The file and folder dialog as the caller sees it: over its owner, on the
// screen, and with the dates of its list shown whole.
#include "platform/win/Dialog.h"
#include "platform/win/FileDialog.h"
#include "platform/win/FileDialogImpl.h"
#include "tests/common/WaitFor.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Builds the real Qt dialog for opening, saving and choosing a folder, and checks its parent, its
// place on the screen and the width of its date column. Settings are first pointed at a temporary
// directory and filled with a column that is too narrow, so the dialogs made afterwards start from
// a bad stored state. The second test shows no dialog: an answerer supplies the typed name and
// CFileDialog's treatment of the extension is checked.
struct Kind {
    const char* name;
    bool folder;
    bool open;
};

TEST(FileDialogTest, EachKindOpensOverItsOwnerOnTheScreenWithWholeDates)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("Patter"));
    QFile song(dir.filePath("Hoedown.mp3"));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.close();

    // The dialog keeps its columns in Qt's settings: here a caller's narrow date
    // column, kept away from the user's own settings.
    QTemporaryDir settings;
    // Both formats are redirected before the first dialog exists, because a dialog reads and
    // writes these settings itself.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    {
        // The block matters: the dialog stores its columns when it is destroyed at the closing
        // brace, so the 60 pixel column is in the settings before the loop makes its dialogs.
        QFileDialog narrow(nullptr, "", dir.path());
        auto* list = narrow.findChild<QTreeView*>("treeView");
        ASSERT_NE(list, nullptr);
        list->header()->resizeSection(3, 60);
    }

    CWnd owner;
    ASSERT_TRUE(
        owner.CreateEx(0, "", "Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(20, 20, 620, 420), nullptr, 0));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Kind& kind : {Kind{"open", false, true}, Kind{"save", false, false}, Kind{"folder", true, true}}) {
        SCOPED_TRACE(kind.name);
        win::FileDialogRequest r;
        r.owner = owner.m_hWnd;
        r.folder = kind.folder;
        r.open = kind.open;
        r.initialDir = dir.path().toStdString();
        r.filter = "MP3 Files(*.mp3)|*.mp3|All Files(*.*)|*.*||";
        std::unique_ptr<QFileDialog> dialog = win::detail::MakeFileDialog(r);
        EXPECT_EQ(dialog->parentWidget(), owner.frameWidget());
        dialog->show();
        EXPECT_TRUE(screen.contains(dialog->geometry())) << "dialog at " << dialog->x() << ", " << dialog->y()
                                                         << " size " << dialog->width() << " x " << dialog->height();
        auto* list = dialog->findChild<QTreeView*>("treeView");
        ASSERT_NE(list, nullptr);
        QAbstractItemModel* model = list->model();
        // Qt's file system model reads the directory in the background, so the list can still be
        // empty just after show().
        ASSERT_TRUE(testsupport::waitFor([&] { return model->rowCount(list->rootIndex()) > 0; }));
        const QModelIndex date = model->index(0, 3, list->rootIndex());
        const QString text = model->data(date).toString();
        ASSERT_FALSE(text.isEmpty());
        const int need = list->fontMetrics().horizontalAdvance(text);
        // The text's width alone is not enough, as the cell also has margins; 6 pixels are asked
        // for on top of it.
        EXPECT_GE(list->header()->sectionSize(3), need + 6) << "\"" << text.toStdString() << "\"";
        dialog->hide();
    }
    owner.DestroyWindow();
}

TEST(FileDialogTest, ASaveNameWithoutExtensionGetsTheDefaultOneWithOneDot)
{
    struct Case {
        const char* defaultExt;
        const char* typed;
        const char* want;
    };
    // A default extension counts the same with or without its dot. A typed extension is kept in
    // its own case, a dot in a directory name such as "a.b" is no extension, and an empty default
    // adds nothing.
    const Case cases[] = {
        {".M3u", "/tmp/list", "/tmp/list.M3u"},
        {"M3u", "/tmp/list", "/tmp/list.M3u"},
        {".M3u", "/tmp/list.m3u", "/tmp/list.m3u"},
        {".M3u", "/tmp/a.b/list", "/tmp/a.b/list.M3u"},
        {"", "/tmp/list", "/tmp/list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultExt + std::string(" ") + c.typed);
        const std::string typed = c.typed;
        // The answerer holds a reference to this round's typed name, so the previous one is put
        // back before the round ends.
        win::FileDialogAnswerer before = win::SetFileDialogAnswerer(
            [&](const win::FileDialogRequest&) { return std::optional<std::vector<std::string>>({typed}); });
        // FALSE makes it a save dialog, the kind that completes a name with the default extension.
        CFileDialog dialog(FALSE, c.defaultExt, nullptr, OFN_OVERWRITEPROMPT, "M3U (*.m3u)|*.m3u||", nullptr);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetPathName(), c.want);
        win::SetFileDialogAnswerer(before);
    }
}

} // namespace
