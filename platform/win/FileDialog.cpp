// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/FileDialog.h"

namespace {

// Collects a file dialog's settings, runs it through win::RunFileDialog and keeps the chosen
// paths. The constructor fills the request, and DoModal adds the folder, title and flags that
// m_ofn holds at that moment.
size_t nameStart(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

} // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
{
    m_request.open = openFileDialog != FALSE;
    m_request.defaultExt = defaultExt ? defaultExt : "";
    m_request.fileName = fileName ? fileName : "";
    m_request.filter = filter ? filter : "";
    // The handle is read now, so the parent's window must already exist to become the owner.
    m_request.owner = parent ? parent->m_hWnd : nullptr;
    m_ofn.Flags = flags;
}

INT_PTR CFileDialog::DoModal()
{
    // Clearing first means a cancelled run leaves GetPathName empty, not at an earlier choice.
    m_paths.clear();
    win::FileDialogRequest r = m_request;
    r.initialDir = m_ofn.lpstrInitialDir;
    r.title = m_ofn.lpstrTitle;
    r.multiple = (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0;
    std::optional<std::vector<std::string>> chosen = win::RunFileDialog(r);
    if (!chosen || chosen->empty())
        return IDCANCEL;
    m_paths = *chosen;
    // A save name without an extension gets the default one, given with its dot or without.
    const std::string ext = r.defaultExt.substr(r.defaultExt.rfind('.') == 0 ? 1 : 0);
    if (!r.open && !ext.empty()) {
        std::string& p = m_paths.front();
        // Searching from the name on ignores dots in folders: "/a.b/notes" with "txt" becomes
        // "/a.b/notes.txt", while "notes.bak" stays.
        if (p.find('.', nameStart(p)) == std::string::npos)
            p += "." + ext;
    }
    return IDOK;
}

std::string CFileDialog::GetPathName() const { return m_paths.empty() ? std::string() : m_paths.front(); }
