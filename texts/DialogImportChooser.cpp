// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "texts/DialogImportChooser.h"

#include "texts/SelectLevel.h"
#include "controls/FolderPicker.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"

// Puts an import's questions to the user in modal windows owned by m_owner and returns the answer
// as a string, which is empty when the file or level window ends without OK.
std::string CDialogImportChooser::ChooseFolder()
{
    CFolderPicker picker;
    return picker.BrowseEx(m_owner, "Select a folder:", 0, std::string(), BIF_NEWDIALOGSTYLE);
}

std::string CDialogImportChooser::ChooseFile(const std::string& defaultExt, const std::string& filter)
{
    CFileDialog dialog(TRUE, defaultExt.c_str(), nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(),
                       m_owner);
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
}

std::string CDialogImportChooser::ChooseLevel()
{
    CSelectLevel picker(m_owner);
    // The code is read after the modal window has closed, so it must come from the picker object
    // and not from its controls.
    return picker.DoModal() == IDOK ? picker.GetLevelCode() : std::string();
}
