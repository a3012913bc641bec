// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The display-scale warning: the check box decides whether OK silences it
// for good.
#include "MainWindowFixture.h"
#include "controls/DpiMsg.h"
#include "common/TestSupport.h"
#include "platform/win/MessageBox.h"
#include "store/MusicDb.h"
#include "store/StoreGlobals.h"

#include <gtest/gtest.h>

namespace {

// Shows the display-scale warning as a modal dialog and works its controls from the answerer
// callback, which runs while DoModal waits. The setting "general - dpimsg" in a fresh database
// carries the result. SetUp must point g_baseFolder at the temporary folder before the database is
// opened, and TearDown removes the callback, which refers to locals of the test.
class DpiMsgTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd{dir.path()};

    void SetUp() override
    {
        g_baseFolder = dir.str();
        CMusicDb db;
        db.Init();
        db.SetSetting("general - dpimsg", "false", 1);
    }
    void TearDown() override { win::SetMessageBoxAnswerer({}); }
};

TEST_F(DpiMsgTest, OkStoresTheSilenceOnlyWhenTheBoxIsChecked)
{
    // Clicks on the check box before OK, and the stored setting after.
    const std::pair<int, const char*> rows[] = {{0, "false"}, {1, "true"}, {2, "false"}};
    for (const auto& [clicks, stored] : rows) {
        // Reset for each row, or the "true" stored by the one-click row would still be there for
        // the next.
        CMusicDb().SetSetting("general - dpimsg", "false", 1);
        bool texts = false;
        // The count is copied into n because C++17 does not let a lambda capture a structured
        // binding.
        win::SetMessageBoxAnswerer([&, n = clicks](const win::MessageBoxRequest& q) -> std::optional<int> {
            if (q.kind != win::DialogKind::Dialog || q.dialogId != CDpiMsg::IDD)
                return std::nullopt;
            CWnd* w = q.window;
            texts = w->GetDlgItem(1284)->GetWindowText() == "Don\u00b4t show this message again.";
            for (int i = 0; i < n; ++i)
                w->SendMessage(WM_COMMAND, MAKEWPARAM(1284, BN_CLICKED), LPARAM(w->GetDlgItem(1284)->m_hWnd));
            // Each click flips the box, so two clicks leave it unchecked: 2 % 2 = 0.
            EXPECT_EQ(w->IsDlgButtonChecked(1284), UINT(n % 2));
            if (n == 1)
                mainwindowtest::screenshot(w->frameWidget()->grab().toImage(), "display-scale-warning.png");
            w->SendMessage(WM_COMMAND, MAKEWPARAM(1075, BN_CLICKED), LPARAM(w->GetDlgItem(1075)->m_hWnd));
            // The dialog has already been ended by its OK button, and the IDOK expected below
            // shows that this value does not replace that result.
            return IDCANCEL;
        });
        CDpiMsg dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK) << clicks;
        EXPECT_TRUE(texts);
        CMusicDb db;
        EXPECT_EQ(db.GetSetting("general - dpimsg", 1), stored) << clicks;
    }
}

} // namespace
