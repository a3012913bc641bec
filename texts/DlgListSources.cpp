// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CDlgList: the page's sources, its file list and the steps through it.
#include "texts/DlgList.h"

#include "store/SettingKeys.h"
#include "texts/ChoreoFromDb.h"
#include "texts/TextFiles.h"
#include "controls/FolderPicker.h"
#include "store/AppGlobals.h"
#include "store/ChoreoDb.h"
#include "store/ChoreoRef.h"
#include "store/CommandCodes.h"
#include "store/DataFile.h"
#include "store/FolderOrder.h"
#include "store/SendCommand.h"
#include "store/StoreGlobals.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"
#include "store/TextReplace.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Turns the page's stored source into a numbered entry list and moves an index through it. The
// choosing handlers write a path and a type to the settings and then call LoadSettings, which
// reads both back and hands them to the loader for that type. Entries are numbered from 1 in the
// order they are added, and m_index holds such a number, not a vector position. An entry is
// normally shown through GetCurrentEntry, which also sets the mark that OnRandom uses to avoid
// repeats.
const char* const kAssyQuery =
    "sql=select * from basic where typ='assy' UNION select * from main where typ='assy' UNION "
    "select * from plus where typ='assy' UNION select * from a1 where typ='assy' UNION "
    "select * from a2 where typ='assy' UNION select * from c1 where typ='assy' UNION "
    "select * from c2 where typ='assy' UNION select * from c3a where typ='assy'UNION "
    "select * from c3b where typ='assy' UNION select * from c4 where typ='assy';";

// A cursor that waits while the page reads a list or a folder.
class WaitCursor {
public:
    // Tied to a scope so that the cursor is restored however the block is left. Copying is deleted
    // because a copy would end the same wait a second time.
    explicit WaitCursor(CWnd& wnd) : m_wnd(wnd) { m_wnd.BeginWaitCursor(); }
    ~WaitCursor() { m_wnd.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    CWnd& m_wnd;
};

} // namespace

// The key is built anew on each call because it contains g_levelCode: after a change of level the
// same page reads and writes a different set of settings.
std::string CDlgList::Key(const char* setting) const { return keys::ListTab(m_pageNumber, g_levelCode, setting); }

// Reads the settings in one batch, then empties the view and the list before a loader fills them.
// With an unknown type no loader runs, so the page stays empty.
void CDlgList::LoadSettings()
{
    ++m_loads;
    m_db.BeginBatch();
    // The font and clock settings are read only when marked. The flag starts as true, so the first
    // load reads them, and it is cleared here until someone marks it again.
    if (m_fontReload) {
        const std::string face = m_db.GetSetting(Key(keys::kListTabFontName), 0);
        const int italic = m_db.GetSettingInt(Key(keys::kListTabFontItalic), 0);
        const int bold = m_db.GetSettingInt(Key(keys::kListTabFontBold), 0);
        const int size = m_db.GetSettingInt(Key(keys::kListTabFontSize), 0);
        ApplyFont(size, bold, italic, face, 1);
        ReadClockSettings();
        m_fontReload = false;
    }
    m_sourcePath = m_db.GetSetting(Key(keys::kListTabPath), 0);
    m_sourceType = m_db.GetSettingInt(Key(keys::kListTabType), 0);
    m_index = m_db.GetSettingInt(Key(keys::kListTabIndex), 0);
    m_fullScreen = m_db.GetSettingBool(Key(keys::kListTabFullScreen), 0);
    m_db.CommitBatch();

    ArrangeControls();
    ClearShown();
    m_files.clear();
    // Only the lower bound can be set here: a stored 0 or negative index becomes 1. The loaders
    // apply the upper bound once they know how many entries there are.
    if (m_index < 1)
        m_index = 1;
    switch (m_sourceType) {
    case kListFile: LoadListFile(m_sourcePath); break;
    case kFolder: LoadFolder(m_sourcePath); break;
    case kDocument:
        // A single document is a list of one, so every step is clamped back to entry 1. It is
        // shown by its path directly, which leaves its shown mark unset.
        m_files.assign(1, CFileList());
        m_files[0].SetAll(1, m_sourcePath, "");
        m_index = 1;
        ShowEntry(m_sourcePath);
        m_sourceCaption = m_fn.FileTitleFromPath(m_sourcePath);
        break;
    case kDatabase: LoadDatabase(m_sourcePath); break;
    default: break;
    }
    ParkFocus();
}

// Besides the texts this zeroes m_shownTotal, which makes OnRandom return at once until an entry
// is shown. UpdateData(FALSE) copies the emptied members to the controls.
void CDlgList::ClearShown()
{
    m_sourceCaption.clear();
    m_nameText.clear();
    m_typeCaption.clear();
    // A level without a source shows nothing, not the last level's document.
    ShowBrowser(false);
    ShowText("");
    m_shownIndex = 0;
    m_shownTotal = 0;
    UpdateData(FALSE);
}

// Each line read becomes an entry, an empty one too, so entry numbers match line positions. If the
// file cannot be opened, the list stays empty and the text view carries the message.
void CDlgList::LoadListFile(const std::string& path)
{
    m_files.clear();
    m_sourceCaption = m_fn.FileTitleFromPath(m_sourcePath);
    CDataFile file;
    if (!file.Open(path, CDataFile::modeRead)) {
        ShowText("Open " + path + " failed!");
        return;
    }
    {
        WaitCursor wait(*this);
        std::string line;
        while (file.ReadLine(line)) {
            CFileList entry;
            entry.SetAll(GetEntryCount() + 1, store::TrimRight(line), "");
            m_files.push_back(entry);
        }
    }
    file.Close();
    // A stored index beyond the end falls back to the last entry: 12 with 5 lines gives 5. An
    // empty list gives 0, which matches no entry, so GetCurrentEntry returns an empty string.
    m_index = std::min(m_index, GetEntryCount());
    ShowEntry(GetCurrentEntry());
}

// Lists the documents directly in the folder, without descending into subfolders. If the path
// cannot be resolved or entered, it returns with an empty list and only the caption set.
void CDlgList::LoadFolder(const std::string& path)
{
    m_files.clear();
    m_sourceCaption = m_sourcePath;
    std::error_code ec;
    const fs::path folder = fs::absolute(path, ec);
    if (ec || m_fn.ChangeDir(path) != 0)
        return;
    {
        WaitCursor wait(*this);
        for (const folderorder::FolderEntry& found : folderorder::SortedEntries(folder, ec)) {
            if (found.folder)
                continue;
            const std::string& file = found.path;
            // The comparison below is with upper-case names without a dot, so it depends on
            // GetExtension returning that form.
            const std::string ext = m_fn.GetExtension(m_fn.FileNameFromPath(file));
            if (ext != "TXT" && ext != "RTF" && ext != "HTM" && ext != "HTML" && ext != "MHT" && ext != "PDF")
                continue;
            CFileList entry;
            entry.SetAll(GetEntryCount() + 1, store::TrimRight(file), "");
            m_files.push_back(entry);
        }
    }
    m_index = std::min(m_index, GetEntryCount());
    ShowEntry(GetCurrentEntry());
}

// The text is either a query starting with "sql=" or an encoded reference. Both end in rows whose
// first two columns are name and type, which addRows turns into entries.
void CDlgList::LoadDatabase(const std::string& text)
{
    m_files.clear();
    CChoreoDb choreo;
    const CChoreoRef ref(text);
    // The rows' names come in their stored form; the entries carry them as typed.
    const auto addRows = [&](CppSQLite3Table& rows, const std::string* table) {
        for (int row = 0; row < rows.RowCount(); ++row) {
            rows.SetRow(row);
            const std::string name = m_fn.UnescapeSql(rows.FieldTextOr(0, ""));
            const std::string type = m_fn.UnescapeSql(rows.FieldTextOr(1, ""));
            // A reference names one table for all its rows. A query may join several tables, so
            // there the table is derived from each row's name.
            const CChoreoRef entry(table ? *table : CChoreoDb::NamePrefix(name), name, type, "");
            CFileList item;
            item.SetAll(GetEntryCount() + 1, entry.GetEncodedWithoutCall(), "");
            m_files.push_back(item);
        }
    };
    if (text.compare(0, 4, "sql=") == 0) {
        m_sourceCaption = text;
        // "sql=assy" is a short form that is replaced by the union over ten tables, while the
        // caption keeps the short text. UNION also drops identical rows.
        CppSQLite3Table rows = choreo.Search(text == "sql=assy" ? std::string(kAssyQuery) : text, 1);
        addRows(rows, nullptr);
    } else {
        m_sourceCaption = "DB: " + ref.GetTable();
        if (!ref.GetName().empty())
            m_sourceCaption += ", Name: " + ref.GetName();
        if (ref.HasType())
            m_typeCaption = "Type: " + ref.GetType();
        // The comma is added only after a type: type "assy" with call "x" gives "Type: assy, Call:
        // x", and without a type just "Call: x".
        if (!ref.GetCall().empty())
            m_typeCaption += (ref.HasType() ? ", " : "") + std::string("Call: ") + ref.GetCall();
        CppSQLite3Table rows = choreo.Search(ref.GetEncoded(), 1);
        const std::string table = ref.GetTable();
        addRows(rows, &table);
    }
    m_index = std::min(m_index, GetEntryCount());
    ShowEntry(GetCurrentEntry());
}

// Searches by number and marks the entry found as shown, so even a caller that only wants the
// text, such as OnSaveForReview, changes what OnRandom may pick.
std::string CDlgList::GetCurrentEntry()
{
    for (CFileList& entry : m_files)
        if (entry.GetNr() == m_index) {
            entry.SetShown("1");
            return entry.GetCol1();
        }
    return std::string();
}

// Only stores; the caller must run LoadSettings for the page to change. The stored index is not
// touched, so the next load starts from it, cut to the new list's length.
void CDlgList::StoreSource(int type, const std::string& path)
{
    m_db.SetSetting(Key(keys::kListTabPath), path, 1);
    m_db.SetSetting(Key(keys::kListTabType), std::to_string(type), 1);
}

// ---- steps through the list -------------------------------------------------------------------

void CDlgList::SetIndex(int index)
{
    // std::clamp needs a lower bound not above the upper one, so an empty list is left out. In a
    // list of 8, entry 3 minus 10 gives 1 and plus 10 gives 8.
    if (!m_files.empty())
        m_index = std::clamp(index, 1, GetEntryCount());
    ShowCurrent();
}

void CDlgList::ShowCurrent()
{
    ShowEntry(GetCurrentEntry());
    ParkFocus();
}

void CDlgList::OnIndexMinus10() { SetIndex(m_index - 10); }
void CDlgList::OnIndexPlus10() { SetIndex(m_index + 10); }
void CDlgList::OnIndexMinus1() { SetIndex(m_index - 1); }
void CDlgList::OnIndexPlus1() { SetIndex(m_index + 1); }

// Clears the marks only when no unmarked entry is left, which starts a new round. The entry on
// display is then a candidate again.
void CDlgList::ResetShownMarks()
{
    for (const CFileList& entry : m_files)
        if (entry.GetCol2() != "1")
            return;
    for (CFileList& entry : m_files)
        entry.SetShown("0");
}

// With 5 entries of which 1, 3 and 4 are shown, the candidates are 2 and 5, and a random position
// 1 picks entry 5. ShowCurrent then marks it.
void CDlgList::OnRandom()
{
    if (m_shownTotal <= 0)
        return;
    ResetShownMarks();
    std::vector<int> candidates;
    for (const CFileList& entry : m_files)
        if (entry.GetCol2() != "1")
            candidates.push_back(entry.GetNr());
    if (!candidates.empty())
        m_index = candidates[size_t(m_fn.RandomIndex(int(candidates.size())))];
    ShowCurrent();
}

void CDlgList::OnSaveForReview()
{
    const std::string entry = GetCurrentEntry();
    // When storing is refused, the refresh command is not sent either, as the memory list has not
    // changed.
    if (m_db.CanStore("The memory list is unchanged.")) {
        m_db.AddMemory(entry, 1);
        SendCommand(CMD_MEMORY_REFRESH);
    }
    ParkFocus();
}

// ---- choosing a source ------------------------------------------------------------------------

void CDlgList::OnSelectFile()
{
    // A database reference is not a path the file dialog could start from, so the base folder is
    // used instead.
    const std::string start = CChoreoRef::IsReference(m_sourcePath) ? g_baseFolder : m_sourcePath;
    CFileDialog dialog(TRUE, ".ini", start.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "All Files (*.*)|*.*|Ini files (*.ini)|*.ini|HTML files (*.html, *.htm)|*.html;*.htm|"
                       "PDF files (*.pdf)|*.pdf|Text files (*.txt)|*.txt||",
                       this);
    if (dialog.DoModal() == IDOK) {
        m_sourcePath = dialog.GetPathName();
        // The extension alone decides: an INI file is read as a list of entries, anything else is
        // shown as one document.
        StoreSource(m_fn.GetExtension(m_sourcePath) == "INI" ? kListFile : kDocument, m_sourcePath);
        LoadSettings();
    }
    ParkFocus();
}

void CDlgList::OnSelectFolder()
{
    const std::string start = CChoreoRef::IsReference(m_sourcePath) ? g_baseFolder : m_sourcePath;
    CFolderPicker picker;
    const std::string chosen = picker.Browse(start);
    // An empty result means that no folder was chosen, and the present source stays.
    if (!chosen.empty()) {
        m_sourcePath = chosen;
        StoreSource(kFolder, chosen);
        LoadSettings();
    }
    ParkFocus();
}

void CDlgList::OnChoreographyFromDb()
{
    // The dialog opens with the present database selection if there is one; a file or folder path
    // is replaced by the query for the current dance level.
    const bool keep = m_sourcePath.compare(0, 4, "sql=") == 0 || CChoreoRef::IsReference(m_sourcePath);
    CChoreoFromDb dialog(keep ? m_sourcePath : CChoreoRef::LevelQuery(g_danceLevel));
    if (dialog.DoModal() == IDOK) {
        m_sourcePath = dialog.GetResult();
        StoreSource(kDatabase, m_sourcePath);
        LoadSettings();
    }
    ParkFocus();
}
