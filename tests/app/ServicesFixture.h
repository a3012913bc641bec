// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// A started main window in a data folder of its own (the current directory
// while the test runs), on a display of the test's choosing, with every
// message box and modal dialog recorded and answered by the test.
#include "common/WaitFor.h"
#include "app/MirtalDlg.h"
#include "common/TestSupport.h"
#include "MainWindowBase.h"
#include "platform/win/Display.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WebBrowser.h"
#include "store/CppSQLite3.h"
#include "store/StoreGlobals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace servicestest {

using testsupport::waitFor;

class ServicesTest : public apptest::MainWindowBase {
protected:
    // Answers of message boxes by text.
    std::map<std::string, int> boxAnswers;

    void SetUp() override
    {
        begin([this](const win::MessageBoxRequest& r) -> std::optional<int> {
            if (auto it = boxAnswers.find(r.text); it != boxAnswers.end())
                return it->second;
            return std::nullopt;
        });
    }

    // Starts the main window as the program does and waits for the end of its first paint.
    CMirtalDlg& start()
    {
        if (!fileExists("mirtal.db"))
            preset({});
        dlg = std::make_unique<CMirtalDlg>();
        EXPECT_TRUE(dlg->Create(CMirtalDlg::IDD));
        EXPECT_TRUE(
            waitFor([&] { return dlg->IsFirstPaintDone() || dlg->StartupFailed(); }, testsupport::kStartWaitMs));
        return *dlg;
    }

    int count(const std::string& sql, const std::string& file = "mirtal.db")
    {
        CppSQLite3DB db;
        db.Open(dir.file(file));
        const int n = db.QueryScalar(sql);
        db.Close();
        return n;
    }

    bool fileExists(const std::string& name) const { return std::filesystem::exists(dir.file(name)); }

    // The texts of the message boxes shown so far.
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& r : win::MessageBoxLog())
            if (r.kind == win::DialogKind::MessageBox)
                texts.push_back(r.text);
        return texts;
    }
};

} // namespace servicestest
