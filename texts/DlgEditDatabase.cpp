// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CDlgEdit: cue sheets of the record database, choreographies of choreo.db,
// pairing a saved document with the loaded song, and the checker's output.
#include "store/SettingKeys.h"
#include "texts/ChoreoSaveToDb.h"
#include "texts/DlgEdit.h"
#include "texts/GetFromMusicDb.h"
#include "texts/HtmlEditCtrl2.h"
#include "texts/SdOutput.h"
#include "store/ChoreoDb.h"
#include "store/ChoreoRef.h"
#include "store/DataFile.h"
#include "store/MusicDb.h"
#include "store/PlayerGlobals.h"
#include "store/StoreGlobals.h"
#include "store/UtilityDb.h"
#include "platform/win/FileDialog.h"

#include <cstdio>
#include <vector>

namespace {

// What a refused save or delete of a choreography leaves as it was.
constexpr const char* kChoreosUnchanged = "The choreographies are unchanged.";

} // namespace

// ---- cue sheets --------------------------------------------------------------------------------

void CDlgEdit::LoadDbCueSheet(const std::string& reference)
{
    // The label is what follows the four characters of "[db]", so "[db]Tango" gives "Tango". A
    // reference of four characters or fewer gives an empty label, where substr(4) on a shorter
    // string would throw.
    const std::string label = reference.size() > 4 ? reference.substr(4) : std::string();
    CUtilityDb utility;
    const std::string page = m_fn.AddBackslash(g_baseFolder) + "edit.html";
    // A failed write has already been reported by WriteDocumentFile. The result is kept so that
    // the view is not sent to an edit.html that still holds an earlier sheet.
    const bool written = WriteDocumentFile(page, utility.RenderCueSheetCss(label));
    CppSQLite3Table record = utility.GetRecordWithCueSheet(label);
    std::string title = label;
    // Without a matching record the label itself serves as title. With one, the stored text is
    // unescaped first, because m_path later supplies the window title and a proposed file name.
    if (record.RowCount() > 0) {
        record.SetRow(0);
        title = m_fn.UnescapeSql(record.FieldTextOr(4));
    }
    m_path = "[db]" + title;
    if (written)
        NavigateHtmlView(page);
    UpdateData(FALSE);
}

void CDlgEdit::OpenFromCueSheetDb()
{
    CGetFromMusicDb picker(1, this);
    // Select without a marked record hands back no label: nothing to open.
    if (picker.DoModal() == IDOK && !picker.GetLabel().empty())
        LoadDocument("[db]" + picker.GetLabel(), true);
    UpdateData(FALSE);
}

// ---- choreographies ----------------------------------------------------------------------------

bool CDlgEdit::EditsHtml() const
{
    // A database choreography has no extension: the view it was opened in tells.
    if (CChoreoRef::IsReference(m_path))
        return m_browser && m_browser->GetVisible();
    return IsHtmlDocument(m_path);
}

void CDlgEdit::OpenFromChoreoDb()
{
    CChoreoSaveToDb dialog(m_dbReference, CChoreoSaveToDb::kOpen, this);
    if (dialog.DoModal() == IDOK) {
        // The dialog's three answers are packed into one encoded reference, the form in which
        // LoadDocument and the save methods pass a choreography around.
        const CChoreoRef ref(dialog.GetLevelCode(), dialog.GetName(), dialog.GetType(), "");
        m_path = ref.GetEncoded();
        // LoadDocument need not remember the path, as m_path was set just before. It picks the
        // HTML or the text view from the stored value.
        LoadDocument(m_path, false);
        m_dbReference = m_path;
    }
    UpdateData(FALSE);
}

void CDlgEdit::SaveToChoreoDb()
{
    UpdateData(TRUE);
    // This is settled before the dialog and before m_path changes, because EditsHtml judges by
    // m_path and, for a reference, by the view now visible.
    const bool html = EditsHtml();
    CChoreoSaveToDb dialog(m_dbReference, CChoreoSaveToDb::kSave, this);
    // CanStore stands first so that the dialog does not open when nothing can be stored.
    if (CChoreoDb().CanStore(kChoreosUnchanged) && dialog.DoModal() == IDOK) {
        const CChoreoRef ref(dialog.GetLevelCode(), dialog.GetName(), dialog.GetType(), "");
        const bool saved = html ? SaveHtmlToChoreoDb(ref.GetEncoded()) : SaveTextToChoreoDb(ref.GetEncoded());
        // The document takes its new identity after a successful save. If no HTML text could be
        // taken, m_path, the title and m_dbReference stay as they were.
        if (saved) {
            m_path = ref.GetEncoded();
            SetWindowText("Database: " + dialog.GetLevelCode() + " - " + dialog.GetName());
            m_dbReference = m_path;
        }
    }
    UpdateData(FALSE);
}

bool CDlgEdit::SaveHtmlToChoreoDb(const std::string& reference)
{
    std::string text;
    if (!TakeHtmlText(text))
        return false;
    const CChoreoRef ref(reference);
    // The "[html]" mark is what LoadDocument and CDlgList::ShowEntry test to choose the browser,
    // and they cut its six characters off again. Without it the markup would be shown as plain
    // text.
    CChoreoDb().SaveEntry(ref.GetTable(), ref.GetName(), ref.GetType(), "[html]" + text, 1, 1);
    RememberHtmlState();
    return true;
}

// Joins the control's lines with "<br>", one after every line including the last: "A", an empty
// line and "B" become "A<br><br>B<br>". LoadDocument turns each "<br>" back into a line break.
bool CDlgEdit::SaveTextToChoreoDb(const std::string& reference)
{
    std::string value;
    const int lines = m_textView.GetLineCount();
    for (int i = 0; i < lines; ++i) {
        // LineLength expects the index of a character, not a line number, so LineIndex translates
        // first.
        const int length = m_textView.LineLength(m_textView.LineIndex(i));
        if (length > 0) {
            // GetLine copies without promising a terminating zero, so the count it returns, held
            // at 0 or above, decides how much is appended.
            std::vector<char> line(size_t(length) + 1);
            const int got = m_textView.GetLine(i, line.data(), length);
            value.append(line.data(), size_t(std::max(0, got)));
        }
        value += "<br>";
    }
    const CChoreoRef ref(reference);
    CChoreoDb().SaveEntry(ref.GetTable(), ref.GetName(), ref.GetType(), value, 1, 1);
    m_textView.SetModify(FALSE);
    return true;
}

void CDlgEdit::DeleteFromChoreoDb()
{
    CChoreoSaveToDb dialog(m_dbReference, CChoreoSaveToDb::kDelete, this);
    // The entry is addressed by level code and name; the chosen type plays no part. The document
    // in the editor and its m_path are left alone.
    if (CChoreoDb().CanStore(kChoreosUnchanged) && dialog.DoModal() == IDOK)
        CChoreoDb().DeleteEntry(dialog.GetLevelCode(), dialog.GetName(), 1);
    UpdateData(FALSE);
}

// ---- pairing with the song ---------------------------------------------------------------------

void CDlgEdit::AskMarryLyrics()
{
    // Where no pairing can be kept the question is not asked (the start said nothing is saved).
    if (g_currentSongPath.empty() || CDbAccess::IsReadOnly())
        return;
    // The pairing stores m_path as it is now, so a caller must have set it to the saved file
    // before asking.
    const std::string question = "Use this lyric when \"" + g_currentSongPath + "\" is played next time?";
    if (::MessageBox(m_hWnd, question, "Mirtal", MB_YESNO | MB_ICONQUESTION) == IDYES)
        CMusicDb().SetMarriage(g_currentSongPath, m_path, 1);
}

// ---- the checker's output ----------------------------------------------------------------------

void CDlgEdit::GetFromSd()
{
    CFileDialog dialog(TRUE, ".txt", m_sdPath.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Text files (*.txt)|*.txt|All Files (*.*)|*.*||", this);
    if (dialog.DoModal() != IDOK)
        return;
    BeginWaitCursor();
    // The choice is remembered before the file is opened, so the next import proposes it even if
    // opening fails.
    m_sdPath = dialog.GetPathName();
    m_path = m_sdPath;
    m_db.SetSetting(keys::kGeneralSdPath, m_sdPath, 1);
    SetWindowText(m_path);
    CDataFile file;
    // On failure the view is emptied, so that the previous document's text does not stand under
    // the new path. The wait cursor has to be ended on this way out too.
    if (!file.Open(m_sdPath, CDataFile::modeRead)) {
        EndWaitCursor();
        SetViewText("");
        UpdateData(FALSE);
        return;
    }
    ShowHtmlView(false);
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadLine(line))
        lines.push_back(line);
    // All lines are in memory and the file is closed before the question below, since Windows
    // normally refuses to delete a file that is still open.
    file.Close();
    const std::string text = sdoutput::WithoutHeaders(lines);
    EndWaitCursor();
    // The flag becomes true only if the user says yes and the removal succeeds; after a no,
    // std::remove is not called.
    const bool deleted = ::MessageBox(m_hWnd, "Do you want to delete " + m_sdPath + " ?", "Mirtal",
                                      MB_YESNO | MB_ICONQUESTION) == IDYES &&
                         std::remove(m_sdPath.c_str()) == 0;
    SetViewText(text);
    // With its file gone, the imported text is kept only by saving it.
    m_textView.SetModify(deleted);
    UpdateData(FALSE);
}

void CDlgEdit::FormatSdOutput()
{
    UpdateData(TRUE);
    m_text = sdoutput::Format(m_text);
    m_textView.SetWindowText(m_text);
    m_textView.SetModify(TRUE);
    // The text is read back from the control, so m_text agrees with what the control made of the
    // line breaks.
    UpdateData(TRUE);
}
