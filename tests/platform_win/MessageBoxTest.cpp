// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/MessageBox.h"

#include <gtest/gtest.h>

namespace {

struct DefaultCase {
    UINT type;
    int expected;
};

TEST(MessageBox, HeadlessBoxAnswersWithItsDefaultButton)
{
    const DefaultCase cases[] = {
        {MB_OK, IDOK},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON3, IDOK}, // no third button: the first
    };
    // The type is streamed as a number, to tell which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(MessageBox(nullptr, "text", "cap", c.type), c.expected) << c.type;
}

TEST(MessageBox, AnswererChoosesAndEveryBoxIsRecorded)
{
    // The log is shared by the whole process, so boxes from earlier tests would spoil the count of
    // 2 below.
    win::ClearMessageBoxLog();
    win::SetMessageBoxAnswerer([](const win::MessageBoxRequest& r) -> std::optional<int> {
        if (r.text == "Delete?")
            return IDNO;
        // No value leaves the box to its default button, hence IDYES for "Other".
        return std::nullopt;
    });
    EXPECT_EQ(AfxMessageBox("Delete?", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox("Other", MB_YESNO), IDYES);
    // The answerer is also global; left in place, it would go on answering boxes in later tests.
    win::SetMessageBoxAnswerer({});

    // ASSERT stops the test here, since the indexing below needs both entries.
    ASSERT_EQ(win::MessageBoxLog().size(), 2u);
    // AfxMessageBox was given no caption, so this one was filled in for it.
    EXPECT_EQ(win::MessageBoxLog()[0].caption, "Mirtal");
    EXPECT_EQ(win::MessageBoxLog()[1].text, "Other");
}

} // namespace
