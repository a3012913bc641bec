// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/EditBrowseCtrl.h"

#include "platform/win/MessageBox.h"
#include "platform/win/WidgetGlue.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>
#include <filesystem>

using namespace win::detail;

// Puts a browse action inside a single-line edit and writes the user's choice into its text. The
// two Enable methods store the mode and its strings, then call showButton; a click later runs
// OnBrowse, which reads that mode. Enabling again switches the mode and reuses the same button.
void CMFCEditBrowseCtrl::EnableFolderBrowseButton(const char* title)
{
    m_mode = BrowseMode_Folder;
    m_title = title ? title : "";
    showButton(true);
}

void CMFCEditBrowseCtrl::EnableFileBrowseButton(const char* defaultExt, const char* filter)
{
    m_mode = BrowseMode_File;
    m_defaultExt = defaultExt ? defaultExt : "";
    m_filter = filter ? filter : "";
    showButton(true);
}

void CMFCEditBrowseCtrl::showButton(bool show)
{
    auto* edit = qobject_cast<QLineEdit*>(widget());
    // Without a line edit the mode is still stored but no button appears, so the widget must exist
    // before an Enable call.
    if (!edit)
        return;
    if (!m_button) {
        // The button lives inside the edit's frame, at its right end.
        m_button = new QAction(edit->style()->standardIcon(QStyle::SP_DirOpenIcon), "...", edit);
        m_button->setObjectName("browse");
        const HWND h = m_hWnd;
        // The handle is looked up again at the click, so OnBrowse runs only while this object
        // still owns that window. With the edit as context, the connection ends when the edit is
        // destroyed.
        QObject::connect(m_button, &QAction::triggered, edit, [this, h] {
            Guarded(h, WM_COMMAND, [this, h] {
                if (CWnd::FromHandle(h) == this)
                    OnBrowse();
            });
        });
        edit->addAction(m_button, QLineEdit::TrailingPosition);
    }
    m_button->setVisible(show);
}

void CMFCEditBrowseCtrl::OnBrowse()
{
    const std::string current = GetWindowText();
    CWnd* top = GetTopLevelParent();
    const HWND owner = top ? top->m_hWnd : m_hWnd;
    std::string chosen;
    if (m_mode == BrowseMode_Folder) {
        chosen = win::BrowseForFolder(owner, m_title, current);
    } else if (m_mode == BrowseMode_File) {
        win::FileDialogRequest r;
        r.owner = owner;
        r.open = true;
        r.filter = m_filter;
        r.defaultExt = m_defaultExt;
        if (!current.empty()) {
            // "/data/in/a.txt" starts the dialog in "/data/in" with "a.txt" as the name.
            const std::filesystem::path p(current);
            r.initialDir = p.parent_path().string();
            r.fileName = p.filename().string();
        }
        if (auto paths = win::RunFileDialog(r); paths && !paths->empty())
            chosen = paths->front();
    }
    // A cancelled choice leaves text and focus alone and skips OnAfterUpdate.
    if (chosen.empty())
        return;
    // The text is set first, so an override of OnAfterUpdate reads the new choice.
    SetWindowText(chosen);
    SetFocus();
    OnAfterUpdate();
}
