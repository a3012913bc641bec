// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// A data folder whose mirtal.db the program holds open while other hands act on the file: the
// program's settings written through it, and what the file holds read on connections of the
// test's own.
#include "platform/win/MessageBox.h"
#include "store/MusicDb.h"

#include "StoreFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace storetest {

// A value of table ini, read on a connection of its own ("<none>" when the row is missing,
// "<no file>" when the file is).
inline std::string SettingIn(const std::string& path, const std::string& name)
{
    if (!std::filesystem::exists(path))
        return "<no file>";
    CppSQLite3DB db;
    db.Open(path);
    CppSQLite3Table t = db.GetTable("SELECT value FROM ini WHERE name=?1;", {name});
    return t.RowCount() > 0 ? std::string(t.FieldTextOr(0, "")) : std::string("<none>");
}

// The bytes of a file as they stand (empty where it cannot be read).
inline std::string BytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// SQLite's integrity check of the file, or its words where it cannot even run.
inline std::string IntegrityOf(const std::string& path)
{
    if (!std::filesystem::exists(path) || std::filesystem::file_size(path) == 0)
        return "<no database>";
    try {
        CppSQLite3DB db;
        db.Open(path);
        return db.GetTable("PRAGMA integrity_check;").FieldTextOr(0, "");
    } catch (const CppSQLite3Exception& e) {
        return e.ErrorMessage();
    }
}

class HandsOnFile : public DataFolder {
protected:
    void SetUp() override
    {
        win::ClearMessageBoxLog();
        music.Init();
        music.SetSetting("music - fade", "before", 1);
    }
    void TearDown() override { CDbAccess::CloseConnections(); }

    std::string File(const std::string& name = "mirtal.db") { return dir.file(name); }

    // Settings "mark 0".."mark 39" all set to one value in one batch, through the program.
    void Marks(const std::string& value)
    {
        music.BeginBatch();
        for (int i = 0; i < 40; ++i)
            music.SetSetting("mark " + std::to_string(i), value, 0);
        music.CommitBatch();
    }
    // How many of the marks hold the value in the file.
    static int MarksAt(const std::string& path, const std::string& value)
    {
        int count = 0;
        for (int i = 0; i < 40; ++i)
            count += SettingIn(path, "mark " + std::to_string(i)) == value;
        return count;
    }
    static std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const win::MessageBoxRequest& box : win::MessageBoxLog())
            texts.push_back(box.text);
        return texts;
    }
    static std::string AllBoxes()
    {
        std::string all;
        for (const std::string& box : Boxes())
            all += "[" + box + "] ";
        return all;
    }

    CMusicDb music;
};

} // namespace storetest
