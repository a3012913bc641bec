// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The main database's settings and styles (level 1) read and written as the
// program does, for fixtures whose tests look behind a window.
#include "store/MusicDb.h"

#include <string>

namespace testsupport {

struct MainDbSettings {
    void set(const std::string& key, const std::string& value)
    {
        CMusicDb db;
        db.SetSetting(key, value, 1);
    }
    std::string setting(const std::string& key)
    {
        CMusicDb db;
        return db.GetSetting(key, 1);
    }
    void setStyle(const std::string& key, const std::string& value)
    {
        CMusicDb db;
        db.SetStyle(key, value, 1);
    }
    std::string style(const std::string& key)
    {
        CMusicDb db;
        return db.GetStyle(key, 1);
    }
};

} // namespace testsupport
