// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// What the main-window fixtures share: a data folder of its own (the current
// directory while the test runs) on a 1280 x 1024 display at 96 dpi, the
// browser engine started only on demand, modal dialogs recorded and answered
// by template id (Cancel unless told otherwise), and an end that leaves no
// window, wait cursor, answerer or display behind.
#include "app/MirtalDlg.h"
#include "common/MainDbSettings.h"
#include "common/TestSupport.h"
#include "FreshDatabase.h"
#include "platform/audio/Bass.h"
#include "platform/win/Display.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WebBrowser.h"

#include <QApplication>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

class MainWindowBase : public ::testing::Test, protected testsupport::MainDbSettings {
protected:
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::ScopedCwd> cwd;
    std::unique_ptr<CMirtalDlg> dlg;
    // Answers of modal dialogs by template id; unlisted dialogs are cancelled.
    std::map<UINT, std::function<int(CWnd*)>> dialogAnswers;
    std::vector<UINT> dialogs; // template ids of the modal dialogs run, in order

    // Enters the folder; a message box gets what `box` answers (nullopt: its default).
    void begin(std::function<std::optional<int>(const win::MessageBoxRequest&)> box)
    {
        cwd = std::make_unique<testsupport::ScopedCwd>(dir.path());
        // A page shown along the way does not start the browser engine (its processes
        // cost more than most tests); a test that reads a document still starts it.
        win::SetWebEngineOnDemandOnly(true);
        win::SetDisplayOverride(win::DisplayMetrics{1280, 1024, 96, 96});
        win::ClearMessageBoxLog();
        win::SetMessageBoxAnswerer([this, box](const win::MessageBoxRequest& r) -> std::optional<int> {
            if (r.kind == win::DialogKind::Dialog) {
                dialogs.push_back(r.dialogId);
                if (auto it = dialogAnswers.find(r.dialogId); it != dialogAnswers.end())
                    return it->second(r.window);
                return IDCANCEL;
            }
            return box ? box(r) : std::nullopt;
        });
    }

    void TearDown() override
    {
        win::SetWebEngineOnDemandOnly(false);
        if (dlg && dlg->m_hWnd)
            dlg->DestroyWindow();
        dlg.reset();
        // A start on a folder of the program's own settings opens the system's default
        // output, which here waits for a sound server: the next test starts with none open.
        while (BASS_Free()) {
        }
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        win::SetMessageBoxAnswerer({});
        win::SetDisplayOverride(std::nullopt);
        win::PumpMessages();
        cwd.reset();
    }

    // Settings written into the main database before the start; no first run unless they ask for one.
    void preset(const std::vector<std::pair<std::string, std::string>>& settings)
    {
        apptest::presetMainDatabase(dir, settings);
    }

    // Timer 1's tick now rather than a second from now: the start's wait ends
    // (StartupTest watches the real timer do it).
    void endStartWait()
    {
        dlg->SendMessage(WM_TIMER, 1, 0);
        ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    }
};

} // namespace apptest
