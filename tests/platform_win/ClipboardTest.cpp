// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/Clipboard.h"
#include "platform/win/Edit.h"
#include "platform/win/RichEditCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Checks the clipboard functions on their own and then through real text fields. Text must come
// back from the clipboard unchanged, the empty string included. The second test builds a rich
// edit, a multi-line edit and a single-line edit in one window and pastes by two key combinations
// and by the rich edit's own Paste. It does so first with a clipboard holding no format, which
// must change nothing, then into the rich edit with real text, which shows that those ways do
// paste.
TEST(Clipboard, TextRoundTripsIncludingNonAsciiAndEmpty)
{
    for (const std::string& text :
         {std::string("Plus"), std::string("\xC3\x96sten \xE2\x80\x93 Tip\nline 2"), std::string()}) {
        ASSERT_TRUE(win::SetClipboardText(text));
        EXPECT_EQ(win::GetClipboardText(), text);
    }
}

// Sends both events straight to the field's widget and returns when they have been handled, so the
// text can be checked right after.
void sendKey(CWnd& field, Qt::Key key, Qt::KeyboardModifiers mods)
{
    QKeyEvent down(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(field.widget(), &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(field.widget(), &up);
}

// An empty clipboard under X hands out data of no format at all.
TEST(Clipboard, PasteFromAClipboardOfNoFormatLeavesEveryTextFieldAsItWas)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    CRichEditCtrl rich;
    ASSERT_TRUE(rich.Create(WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, CRect(0, 0, 380, 100), &parent, 1));
    CEdit lines;
    ASSERT_TRUE(lines.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 100, 380, 200), &parent, 2));
    CEdit line;
    ASSERT_TRUE(line.Create(WS_CHILD | WS_VISIBLE, CRect(0, 200, 380, 220), &parent, 3));
    parent.ShowWindow(SW_SHOW);

    const struct {
        const char* way;
        std::function<void(CWnd&)> paste;
    } ways[] = {
        {"Ctrl+V", [](CWnd& f) { sendKey(f, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [](CWnd& f) { sendKey(f, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"the Paste command",
         [&](CWnd& f) {
             // Only the rich edit has its Paste called; for the two plain edits this way does
             // nothing.
             if (&f == &rich)
                 rich.Paste();
         }},
    };
    CWnd* const fields[] = {&rich, &lines, &line};
    for (const auto& way : ways)
        for (CWnd* field : fields) {
            SCOPED_TRACE(std::string(way.way) + " in field " + std::to_string(field->GetDlgCtrlID()));
            field->SetWindowText("Circle left");
            field->SetFocus();
            // The clipboard takes ownership of the object, so each round needs a new one and
            // nothing here deletes it.
            QGuiApplication::clipboard()->setMimeData(new QMimeData);
            way.paste(*field);
            EXPECT_EQ(field->GetWindowText(), "Circle left");
        }
    // The same ways paste text that is there.
    for (const auto& way : ways) {
        // Emptied each time, so "Swing" can only come from this round's paste.
        rich.SetWindowText("");
        rich.SetFocus();
        ASSERT_TRUE(win::SetClipboardText("Swing"));
        way.paste(rich);
        EXPECT_EQ(rich.GetWindowText(), "Swing") << way.way;
    }
    parent.DestroyWindow();
}

} // namespace
