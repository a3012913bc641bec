// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/Edit.h"

#include "platform/win/WidgetGlue.h"
#include "platform/win/WndImpl.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

using namespace win::detail;

// Backs an edit control with a Qt text widget and translates window messages to and from it.
// CreateWidget picks QPlainTextEdit or QLineEdit by ES_MULTILINE; the message and selection code
// then tells them apart by qobject_cast, so it also works without knowing the style. Text passes
// through messages as UTF-8, and multi-line text has CR LF outside the widget but LF inside it.
// Text changes and focus changes go to the parent through NotifyParentOf.
BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, "Edit", "", style, rect, parent, id);
}

QWidget* CEdit::CreateWidget(QWidget* parent, DWORD style)
{
    QWidget* w = nullptr;
    if (style & ES_MULTILINE) {
        auto* e = new TextViewWidget<QPlainTextEdit>(parent);
        e->setReadOnly(style & ES_READONLY);
        // Either horizontal scrolling style turns wrapping off.
        e->setLineWrapMode((style & WS_HSCROLL) || (style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap
                                                                            : QPlainTextEdit::WidgetWidth);
        e->setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
        // The signal also fires when the program sets the text, so WM_SETTEXT leads here just as
        // typing does.
        QObject::connect(e, &QPlainTextEdit::textChanged, [e] { NotifyParentOf(e, EN_CHANGE); });
        w = e;
    } else {
        auto* e = new Widget<QLineEdit>(parent);
        e->setReadOnly(style & ES_READONLY);
        e->setFrame((style & WS_BORDER) != 0);
        if (style & ES_PASSWORD)
            e->setEchoMode(QLineEdit::Password);
        // The star in the pattern accepts an empty field, so the user can clear it. The edit is
        // the validator's parent and deletes it.
        if (style & ES_NUMBER)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
        // With both styles set, centring wins.
        if (style & ES_CENTER)
            e->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        else if (style & ES_RIGHT)
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QObject::connect(e, &QLineEdit::textChanged, [e] { NotifyParentOf(e, EN_CHANGE); });
        w = e;
    }
    ApplyFocusPolicy(w, style, Qt::ClickFocus);
    return w;
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT: {
        // A null pointer empties the field.
        const QString t = QString::fromUtf8(lParam ? reinterpret_cast<const char*>(lParam) : "");
        if (auto* e = qobject_cast<QLineEdit*>(widget())) {
            e->setText(t);
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(widget())) {
            QString plain = t;
            // Folding the pairs here matches the expansion in WM_GETTEXT, so CR LF text reads back
            // as it was set.
            plain.replace("\r\n", "\n");
            p->setPlainText(plain);
        } else {
            return CWnd::DefWindowProc(message, wParam, lParam);
        }
        return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        std::string text;
        if (auto* e = qobject_cast<QLineEdit*>(widget())) {
            text = e->text().toStdString();
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(widget())) {
            // Multi-line fields break lines with CR LF, as they did on Windows.
            QString t = p->toPlainText();
            t.replace("\n", "\r\n");
            text = t.toStdString();
        } else {
            return CWnd::DefWindowProc(message, wParam, lParam);
        }
        // Both messages count UTF-8 bytes after the line breaks are expanded, so a length agrees
        // with the text copied later: two letters on two lines count 4.
        return message == WM_GETTEXTLENGTH ? LRESULT(text.size()) : CopyTextOut(text, wParam, lParam);
    }
    // The parent hears when the edit gains and loses the keyboard focus.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (QWidget* w = widget())
            NotifyParentOf(w, message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
        return CWnd::DefWindowProc(message, wParam, lParam);
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CEdit::SetSel(int start, int end, BOOL)
{
    if (auto* e = qobject_cast<QLineEdit*>(widget())) {
        const int len = int(e->text().size());
        // A negative start drops the selection, whatever the end.
        if (start < 0) {
            e->deselect();
            return;
        }
        if (end < 0 || end > len)
            end = len;
        // QLineEdit takes a length, not an end: SetSel(2, 5) selects three characters, and
        // SetSel(2, -1) on ten characters selects eight.
        e->setSelection(start, end - start);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(widget())) {
        QTextCursor c = p->textCursor();
        if (start < 0) {
            c.clearSelection();
        } else {
            // Qt counts a closing paragraph separator even in an empty document, so the last valid
            // position is one less.
            const int len = p->document()->characterCount() - 1;
            c.setPosition(std::min(start, len));
            // The first setPosition moved the anchor along with the cursor; KeepAnchor leaves it
            // there and stretches the selection to the end.
            c.setPosition(end < 0 ? len : std::min(end, len), QTextCursor::KeepAnchor);
        }
        // textCursor() returned a copy, so nothing changes on screen until it is set back.
        p->setTextCursor(c);
    }
}

bool CEdit::AcceptsWidget(const QWidget* w) const
{
    // These are the two kinds the casts above handle; another kind would need its own branch in
    // each of them.
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}
