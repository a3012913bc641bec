// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Controls tested on a dialog made from a template of the test's own: the
// script joins the resources once per process, the dialog is created (and
// shown, where asked) before each test and destroyed after it.
#include "platform/win/Dialog.h"
#include "platform/win/Resources.h"

#include <gtest/gtest.h>
#include <set>

namespace testsupport {

// Adds the resource script the first time it is asked for.
inline void AddScriptOnce(const char* script)
{
    static std::set<const char*> added;
    if (added.insert(script).second)
        win::AddResourceScript(script);
}

template <class Dialog> class ScriptDialogTest : public ::testing::Test {
protected:
    ScriptDialogTest(const char* script, UINT id, bool show) : m_script(script), m_id(id), m_show(show) {}
    void SetUp() override
    {
        AddScriptOnce(m_script);
        ASSERT_TRUE(dlg.Create(m_id));
        if (m_show)
            dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (dlg.m_hWnd)
            dlg.DestroyWindow();
    }
    Dialog dlg;

private:
    const char* m_script;
    UINT m_id;
    bool m_show;
};

} // namespace testsupport
