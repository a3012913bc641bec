// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CDlgEdit: the kinds of documents, opening, saving and printing them.
#include "texts/CueSheetCss.h"
#include "texts/DlgEdit.h"
#include "texts/DlgList.h"
#include "texts/HtmlEditCtrl2.h"
#include "texts/TextFiles.h"
#include "store/AppGlobals.h"
#include "store/ChoreoDb.h"
#include "store/ChoreoRef.h"
#include "store/CommandCodes.h"
#include "store/SendCommand.h"
#include "store/StoreGlobals.h"
#include "store/TextReplace.h"
#include "store/UtilityDb.h"
#include "platform/win/FileDialog.h"
#include "platform/win/Shell.h"
#include "platform/win/WholeFile.h"

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Starting the backward search at position 0 allows a match at the very beginning only, so the
// rest of the text is not searched.
bool startsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

// Every line break as CR LF, and one after the last line.
std::string withCrLf(const std::string& text)
{
    // Handles CR LF, a lone CR and a lone LF alike: "a\nb\r\n" becomes "a\r\nb\r\n\r\n". The
    // reserve leaves room for one added character in sixteen plus the closing pair; more breaks
    // than that merely cause a reallocation.
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // The LF of an existing pair is skipped, or the pair would come out as two line
            // breaks.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out + "\r\n";
}

// Callback for the rich edit control's StreamOut, which may deliver the text in several pieces.
// The cookie carries the address of the receiving string; reporting the full count and returning 0
// lets the stream go on.
DWORD appendToText(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done)
{
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), size_t(count));
    *done = count;
    return 0;
}

} // namespace

// ---- kinds -------------------------------------------------------------------------------------

bool CDlgEdit::IsHtmlDocument(const std::string& path) const
{
    // Without a browser no path counts as HTML, so LoadDocument passes an .html file on to
    // OpenDocument instead of an absent view.
    if (!m_browser)
        return false;
    // The comparisons here and in IsTextDocument are exact, so they rely on GetExtension giving
    // capitals without a dot.
    const std::string ext = m_fn.GetExtension(path);
    return ext == "HTM" || ext == "HTML" || ext == "PDF" || ext == "MHT" || startsWith(path, "http:") ||
           startsWith(path, "[db]");
}

bool CDlgEdit::IsTextDocument(const std::string& path) const
{
    const std::string ext = m_fn.GetExtension(path);
    return ext == "TXT" || ext == "RTF";
}

// ---- opening -----------------------------------------------------------------------------------

void CDlgEdit::LoadDocument(const std::string& path, bool remember)
{
    // A caller that passes false keeps charge of m_path itself, as OpenFromChoreoDb does.
    if (remember)
        m_path = path;
    // Kept even when the path is not remembered: the choreography dialogs are opened with this
    // reference.
    if (startsWith(path, "[db]") || startsWith(path, "[cho"))
        m_dbReference = path;
    m_fn.EnterDataFolder();
    if (!path.empty()) {
        CChoreoRef ref;
        ref.Parse(path);
        // References to choreographies are tested first, because they have no extension by which
        // the later branches could sort them.
        if (ref.IsReference()) {
            const std::string value = CChoreoDb().GetEntryValue(path, 1);
            if (startsWith(value, "[html]") && m_browser) {
                ShowHtmlView(true);
                const std::string page = m_fn.AddBackslash(g_baseFolder) + "edit.html";
                // The view moves on only if the page was written; otherwise it would load whatever
                // edit.html held before.
                if (WriteDocumentFile(page, value.substr(6)))
                    NavigateHtmlView(page);
            } else {
                // Without an HTML view an HTML choreography shows its text.
                ShowHtmlView(false);
                SetWindowText("Database Choreography: " + m_fn.UnescapeSql(ref.GetName()));
                SetViewText(store::ReplaceAll(value, "<br>", "\n"));
            }
        } else if (IsHtmlDocument(path)) {
            ShowHtmlView(true);
            // The source text of the former document must not be carried over to this one.
            m_source.clear();
            if (CUtilityDb::IsDbReference(path)) {
                LoadDbCueSheet(path);
                // LoadDbCueSheet has just rebuilt m_path from the record's title, so the window
                // shows that title without "[db]". The minimum keeps substr from throwing on a
                // path shorter than four characters.
                SetWindowText(m_path.substr(std::min<size_t>(4, m_path.size())));
            } else {
                NavigateHtmlView(path);
                SetWindowText(m_path);
            }
        } else if (IsTextDocument(path)) {
            ShowHtmlView(false);
            m_source.clear();
            if (textfiles::IsRtfPath(path)) {
                const textfiles::RtfLoad load = textfiles::LoadRtf(m_textView, path);
                // Three outcomes are told apart. NotOpened leaves flag and members alone, Loaded
                // is silent, and a file that opened but did not load fully resets the modify flag
                // and still brings the message.
                if (load != textfiles::RtfLoad::NotOpened) {
                    m_textView.SetModify(FALSE);
                    // The members take in the loaded text here, before UpdateData(FALSE) at the
                    // end writes the members to the controls.
                    UpdateData(TRUE);
                }
                if (load != textfiles::RtfLoad::Loaded)
                    ::MessageBox(m_hWnd, "Unable To Open The File!", "Mirtal", MB_ICONINFORMATION);
            } else {
                SetViewText(textfiles::ReadPlainText(path));
            }
            SetWindowText(m_path);
        } else {
            ShowHtmlView(false);
            m_source.clear();
            // Other kinds of file are opened outside the editor; its text view is shown but
            // receives no new text.
            m_fn.OpenDocument(path);
        }
    }
    UpdateData(FALSE);
}

void CDlgEdit::OpenFromFile()
{
    CFileDialog dialog(TRUE, ".txt", m_path.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "All Files (*.*)|*.*| Text files (*.txt)|*.txt|RTF files (*.rtf)|*.rtf|"
                       "HTML files (*.html, *.htm)|*.html;*.htm||",
                       this);
    if (dialog.DoModal() == IDOK)
        LoadDocument(dialog.GetPathName(), true);
    UpdateData(FALSE);
}

// ---- saving ------------------------------------------------------------------------------------

bool CDlgEdit::WriteDocumentFile(const std::string& path, const std::string& text)
{
    // The whole content is gathered in memory and handed over in one call. The extension of the
    // path decides the format: for RTF the text argument is ignored and the formatted content of
    // m_textView is written instead.
    std::string bytes;
    if (textfiles::IsRtfPath(path)) {
        EDITSTREAM es;
        es.dwCookie = reinterpret_cast<DWORD_PTR>(&bytes);
        es.pfnCallback = appendToText;
        // StreamOut makes its callbacks before it returns, so the cookie may point to the local
        // string.
        m_textView.StreamOut(SF_RTF, es);
    } else {
        bytes = withCrLf(text);
    }
    std::string failure;
    // Callers treat false as "not saved" and then leave m_path and the modify flag untouched.
    if (win::WriteWholeFile(path, bytes, &failure))
        return true;
    ::MessageBox(m_hWnd, "Could not save " + path + ":\n" + failure + "\n\nThe file on disk is unchanged.", "Mirtal",
                 MB_ICONEXCLAMATION);
    return false;
}

bool CDlgEdit::TakeHtmlText(std::string& text)
{
    // The text is emptied first, so nothing from the caller is left in it on failure. Callers must
    // stop at false before they write.
    text.clear();
    if (m_browser && m_browser->GetDocumentHtml(text, false) == S_OK)
        return true;
    // A PDF or a page that did not load has no HTML text: writing would leave an empty file.
    ::MessageBox(m_hWnd,
                 "This document has no HTML text that could be saved (a PDF file or a web page that is not "
                 "shown).\n\nNothing was saved.",
                 "Mirtal", MB_ICONINFORMATION);
    return false;
}

void CDlgEdit::AfterHtmlSave(const std::string& path)
{
    // The saved page links "cuesheet2.css" in its own folder.
    const fs::path folder = fs::path(path).parent_path();
    // A bare file name has an empty parent path, so the style sheet then goes to the current
    // folder. "C:/lyrics/a.html" gives "C:/lyrics/cuesheet2.css".
    WriteCueSheetCss(true, (folder.empty() ? fs::path("cuesheet2.css") : folder / "cuesheet2.css").string());
    AskMarryLyrics();
    RememberHtmlState();
}

void CDlgEdit::ShowSaved(const std::string& path)
{
    // The lyrics page, the music page's lyrics view and the lyrics window read theirs again;
    // the viewer pages that show this file show it as saved.
    SendCommand(CMD_RELOAD_LYRICS);
    CDlgList::ShowSavedDocument(path);
}

bool CDlgEdit::SaveDocument()
{
    // Fetches the controls' content into the members, as m_text is what gets written for plain
    // text.
    UpdateData(TRUE);
    // Without a file of its own (new, a web address, a database choreography, a file the
    // editor only handed to the shell) the document is saved under a name the user chooses.
    if (m_path.empty() || startsWith(m_path, "http:") || startsWith(m_path, CChoreoRef::kTableTag))
        return SaveDocumentAs();
    bool saved = false;
    if (IsHtmlDocument(m_path)) {
        std::string text;
        if (!TakeHtmlText(text))
            return false;
        std::string target = m_path;
        // A cue sheet has no file yet, so it becomes one in the lyrics folder: "[db]Tango" is
        // written as "Tango.html" there. With no lyrics folder set, the user picks the place.
        if (CUtilityDb::IsDbReference(m_path)) {
            if (m_lyricsFolder.empty())
                return SaveDocumentAs();
            win::SetCurrentDirectory(m_lyricsFolder);
            target = m_fn.AddBackslash(m_lyricsFolder) + m_path.substr(4) + ".html";
        }
        if (!WriteDocumentFile(target, text))
            return false;
        // From here on the document is that file. The assignment must precede AfterHtmlSave,
        // because the question about the song stores m_path.
        m_path = target;
        AfterHtmlSave(m_path);
        SetWindowText(m_path);
        ShowSaved(m_path);
        saved = true;
    } else if (!IsTextDocument(m_path)) {
        return SaveDocumentAs();
    } else {
        if (!WriteDocumentFile(m_path, m_text))
            return false;
        m_textView.SetModify(FALSE);
        SetWindowText(m_path);
        ShowSaved(m_path);
        saved = true;
    }
    UpdateData(FALSE);
    return saved;
}

std::string CDlgEdit::ProposedTextName() const
{
    // Any path other than a choreography reference is proposed unchanged.
    if (!startsWith(m_path, CChoreoRef::kTableTag))
        return m_path;
    const size_t from = std::strlen(CChoreoRef::kTableTag);
    // The part between the table tag and the type tag is used, with the name tag turned into " -
    // ", so level code X and name Y give "X - Y". Without a type tag nothing is proposed.
    const size_t to = m_path.find(CChoreoRef::kTypeTag);
    if (to == std::string::npos || to < from)
        return {};
    return store::ReplaceAll(m_path.substr(from, to - from), CChoreoRef::kNameTag, " - ");
}

bool CDlgEdit::SaveDocumentAs()
{
    UpdateData(TRUE);
    bool saved = false;
    // EditsHtml is asked rather than IsHtmlDocument, since a choreography reference says nothing
    // about its format and the visible view has to decide.
    if (EditsHtml()) {
        std::string text;
        // Taken before the dialog, so the user is not asked for a name when there is nothing to
        // save.
        if (!TakeHtmlText(text))
            return false;
        std::string proposed = m_path;
        if (CUtilityDb::IsDbReference(m_path)) {
            if (!m_lyricsFolder.empty())
                win::SetCurrentDirectory(m_lyricsFolder);
            // Proposes the title inside the lyrics folder, or the bare title when no folder is
            // set. The dialog's default extension supplies ".html".
            proposed = (m_lyricsFolder.empty() ? std::string() : m_fn.AddBackslash(m_lyricsFolder)) + m_path.substr(4);
        }
        CFileDialog dialog(FALSE, ".html", proposed.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           "Html (*.html, *.html)|*.html;*.htm|All Files (*.*)|*.*||", this);
        // A cancelled dialog and a failed write end alike: m_path keeps its old value and false is
        // returned.
        if (dialog.DoModal() == IDOK && WriteDocumentFile(dialog.GetPathName(), text)) {
            m_path = dialog.GetPathName();
            AfterHtmlSave(m_path);
            saved = true;
        }
        SetWindowText(m_path);
        // ShowSaved sends the reload command itself, so the lyrics are read again after a
        // cancelled save as well.
        if (saved)
            ShowSaved(m_path);
        else
            SendCommand(CMD_RELOAD_LYRICS);
    } else {
        const std::string proposed = ProposedTextName();
        CFileDialog dialog(FALSE, ".txt", proposed.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           "Text files (*.txt)|*.txt|RTF files (*.rtf)|*.rtf|All Files (*.*)|*.*||", this);
        // The name chosen here also fixes the format: with an RTF name WriteDocumentFile streams
        // the formatted text instead of using m_text.
        if (dialog.DoModal() == IDOK && WriteDocumentFile(dialog.GetPathName(), m_text)) {
            m_textView.SetModify(FALSE);
            m_path = dialog.GetPathName();
            saved = true;
        }
        SetWindowText(m_path);
        if (saved)
            ShowSaved(m_path);
    }
    UpdateData(FALSE);
    return saved;
}

// ---- printing ----------------------------------------------------------------------------------

void CDlgEdit::PrintDocument()
{
    if (m_path.empty()) {
        ::MessageBox(m_hWnd, "Save the file first!", "Mirtal", MB_ICONINFORMATION);
        return;
    }
    // The shell prints the file found at m_path, so changes not yet saved do not appear on paper.
    ShellExecute(m_hWnd, "print", m_path, "", "", SW_SHOWMINIMIZED);
}
