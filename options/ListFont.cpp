// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "options/ListFont.h"

#include "platform/win/PropertyGrid.h"
#include "store/MusicDb.h"
#include "store/SettingKeys.h"

namespace options {

// Builds the font of the tools lists: ToolsListFont reads the four stored values, and ListFontFrom
// turns them into a LOGFONT with defaults for a missing size or name.
LOGFONT ListFontFrom(const StoredFont& stored, int dpi, bool japanese)
{
    LOGFONT lf;
    // Size 0 counts as not set and gives 8 points converted for the dpi; any other value is used
    // as the height unchanged, without dpi scaling.
    lf.lfHeight = stored.size != 0 ? stored.size : win::FontHeightFromPoints(8, dpi);
    lf.lfWeight = stored.bold;
    lf.lfItalic = BYTE(stored.italic);
    lf.lfCharSet = japanese ? 128 : 1;
    lf.lfPitchAndFamily = 0x20;
    win::SetFaceName(lf, stored.name.empty() ? "MS Sans Serif" : stored.name);
    return lf;
}

LOGFONT ToolsListFont(CMusicDb& db, int own, int dpi, bool japanese)
{
    StoredFont f;
    f.size = db.GetSettingInt(keys::kMusicToolsListFontSize, own);
    f.bold = db.GetSettingInt(keys::kMusicToolsListFontBold, own);
    f.italic = db.GetSettingInt(keys::kMusicToolsListFontItalic, own);
    f.name = db.GetSetting(keys::kMusicToolsListFontName, own);
    return ListFontFrom(f, dpi, japanese);
}

} // namespace options
