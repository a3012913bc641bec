// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "texts/DroppedFile.h"

#include "store/CommandCodes.h"
#include "store/MyFunctions.h"
#include "store/AppGlobals.h"
#include "store/SendCommand.h"
#include "platform/win/MessageBox.h"

namespace droppedfile {

// Sorts a dropped file by MyFunctions::IsAudioFile: audio is handed on through a global and a
// command, the rest ends in a message box over the page.
void PlayOrRefuse(HWND page, const std::string& file, const std::string& pageTakes)
{
    if (MyFunctions().IsAudioFile(file)) {
        // Set before the command, which carries no path itself.
        g_droppedFilePath = file;
        SendCommand(CMD_PLAY_DROPPED_FILE);
    } else {
        ::MessageBox(page, "Only " + pageTakes + " documents and music files can be dropped here:\n" + file, "Mirtal",
                     MB_ICONINFORMATION);
    }
}

} // namespace droppedfile
