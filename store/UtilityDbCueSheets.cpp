// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CUtilityDb: cue sheets read from a folder of HTML files, their short form, and their export.
#include "store/UtilityDb.h"

#include "platform/win/MessageBox.h"
#include "platform/win/UnicodeText.h"
#include "store/ImportChooser.h"
#include "store/StoreGlobals.h"
#include "store/UtilityDbDetail.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;
using utilitydb::ReplaceAll;

namespace {

// The markup of the cue-sheet writers brought to the few markers the pages are built from.
const std::pair<const char*, const char*> kReplacements[] = {
    {"ENDING", "CLOSER"},
    {"<p Class=\"hdr\">", "<br>[header]"},
    {"<p class=\"hdr\">", "<br>[header]"},
    {"<P CLASS=\"hdr\">", "<br>[header]"},
    {"<P CLASS=hdr>", "<br>[header]"},
    {"<P class=hdr>", "<br>[header]"},
    {"<p Class=hdr>", "<br>[header]"},
    {"<p class=hdr>", "<br>[header]"},
    {"<FONT class=lyrics>", "[lyrics]"},
    {"<font Class=\"lyrics\">", "[lyrics]"},
    {"<font class=\"lyrics\">", "[lyrics]"},
    {"<FONT CLASS=\"lyrics\">", "[lyrics]"},
    {"<font Class=lyrics>", "[lyrics]"},
    {"<font class=lyrics>", "[lyrics]"},
    {"<FONT CLASS=lyrics>", "[lyrics]"},
    {"<SPAN CLASS=\"lyrics\">", "[lyrics]"},
    {"<SPAN class=lyrics>", "[lyrics]"},
    {"<FONTclass=lyrics>", "[lyrics]"},
    {"<l>", ""},
    {"<L>", ""},
    {"<c>", ""},
    {"<C>", ""},
    {"</c>", ""},
    {"</C>", ""},
    {"</l>", "</span>"},
    {"</L>", "</span>"},
    {"</P>", "</FONT>"},
    {"</p>", "</FONT>"},
    {"</font>", "</FONT>"},
    {"</Font>", "</FONT>"},
    {"</SPAN></FONT><br>[header]FIGURE</FONT><BR><BR>", "<br></span></FONT><br><br>[header]FIGURE</FONT><br><br>"},
    {"</SPAN></FONT><br>[header]TAG</FONT><BR><BR>", "<br></span></FONT><br><br>[header]TAG</FONT><br><br>"},
};

struct Sheet {
    std::string label; // as in the file name
    std::string body;  // reduced, stored form
};

// Text with markup: no control characters but tabs and form feeds, and at least one tag.
bool isHtmlText(const std::vector<std::string>& lines, const std::string& body)
{
    // The line breaks are already gone, so a control character found here comes from the content
    // itself. Bytes from 0x80 up pass, which lets UTF-8 text through.
    for (const std::string& line : lines)
        for (const char c : line) {
            const auto b = static_cast<unsigned char>(c);
            if ((b < 0x20 && b != '\t' && b != '\f' && b != '\r') || b == 0x7F)
                return false;
        }
    // A '<' counts as a tag only when a letter, '!' or '/' follows and a '>' comes somewhere
    // later: "a < b" is refused, "<p>x" is accepted. The cast to unsigned char keeps isalpha
    // defined for bytes above 0x7F, and a '<' at the very end sees 0 as its next character.
    for (size_t open = body.find('<'); open != std::string::npos; open = body.find('<', open + 1)) {
        const auto next = open + 1 < body.size() ? static_cast<unsigned char>(body[open + 1]) : 0;
        if ((std::isalpha(next) || next == '!' || next == '/') && body.find('>', open) != std::string::npos)
            return true;
    }
    return false;
}

// Reads one cue-sheet file; false when it cannot be read or is no HTML text. Problems of
// its content go to the log.
bool readSheet(const MyFunctions& fn, const fs::path& file, Sheet& sheet)
{
    std::vector<std::string> lines;
    if (!utilitydb::ReadTextLines(file.string(), lines))
        return false;
    std::string body;
    // Joined with nothing between, so that markup running over a line end can be matched as one
    // string. A tag broken right after FONT becomes "<FONTclass=lyrics>", a spelling kReplacements
    // lists for that reason or must at least keep.
    for (const std::string& line : lines)
        body += line;
    if (!isHtmlText(lines, body))
        return false;

    const std::string name = file.filename().string();
    const std::string title = fn.FileTitleFromPath(name);
    // Only the first " - " cuts: a title "AB 12 - Blue - Moon" gives the label "AB 12". Without a
    // separator the label stays empty; the page still counts as read, but no message names it when
    // the catalogue lacks it.
    const size_t dash = title.find(" - ");
    sheet.label = dash == std::string::npos ? std::string() : title.substr(0, dash);
    // Only noted in the log: a file ending in HTM is read like the others.
    if (fn.GetExtension(name) != "HTML")
        fn.WriteLog("Wrong extension: " + sheet.label);

    // Used for searching alone. The positions found in it are applied to body, which holds only
    // while lowering keeps every byte at its place.
    const std::string lower = win::AsciiLower(body);
    size_t header = lower.find("<p class=\"hdr\">");
    if (header == std::string::npos)
        header = lower.find("<p class=hdr>");
    // Whatever stands before the first header paragraph is dropped, because CueSheetPage puts a
    // head of its own before the stored text. A page without such a paragraph is kept whole.
    if (header != std::string::npos)
        body = body.substr(header);
    else
        fn.WriteLog("Wrong format: " + sheet.label);
    // Looks in the copy made before the cut, since a doctype stands at the top of a page and would
    // be gone from body by now.
    if (lower.find("!doctype html public") != std::string::npos)
        fn.WriteLog("!DOCTYPE HTML PUBLIC: " + sheet.label);
    if (body.find("background-color:") != std::string::npos)
        fn.WriteLog("background-color: " + sheet.label);

    // The order of the table counts. Its last two entries look for "[header]" and "</FONT>", which
    // earlier entries produce: "<p class=hdr>TAG</p>" must first have become
    // "<br>[header]TAG</FONT>".
    for (const auto& [from, to] : kReplacements)
        body = ReplaceAll(body, from, to);
    // Escaped last, so that the table above is matched against the markup as written in the page.
    sheet.body = fn.EscapeSql(body);
    return true;
}

// The header and lyrics blocks of a stored cue sheet, each followed by "<br>".
std::string shortForm(const std::string& text)
{
    static const std::string kEnd = "</FONT>";
    std::string out;
    size_t start = 0;
    // Each block ends with "</FONT>", the one spelling readSheet leaves for closing paragraph and
    // font tags. At most 30 blocks are looked at, with or without a marker, and text after the
    // last "</FONT>" is not taken.
    for (int blocks = 0; blocks < 30; ++blocks) {
        const size_t end = text.find(kEnd, start);
        if (end == std::string::npos)
            break;
        const std::string block = text.substr(start, end + kEnd.size() - start);
        start = end + kEnd.size();
        // The text before a marker is cut off, and a block without one adds nothing:
        // "<br>[header]TAG</FONT>walk</FONT>" gives "[header]TAG</FONT><br>".
        for (const char* marker : {"[header]", "[lyrics]"}) {
            const size_t at = block.find(marker);
            if (at != std::string::npos)
                out += block.substr(at) + "<br>";
        }
    }
    return out;
}

} // namespace

std::string CUtilityDb::CueSheetImport::Counts() const
{
    return std::to_string(read) + (read == 1 ? " page" : " pages") + " read, " + std::to_string(kept) +
           " kept for records of the catalogue, " + std::to_string(leftOut) + (leftOut == 1 ? " file" : " files") +
           " left out (not HTML text).";
}

// Reads and matches every page first and replaces the stored sheets only when at least one belongs
// to a record. On each early return replaced stays as it was initialised, so callers can tell that
// nothing was exchanged.
CUtilityDb::CueSheetImport CUtilityDb::ImportCueSheets(CImportChooser& chooser)
{
    CueSheetImport result;
    if (!CanStore("The cue sheets are unchanged."))
        return result;
    const std::string folder = chooser.ChooseFolder();
    if (folder.empty())
        return result;
    // A folder that cannot be read must not cost the cue sheets already stored.
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        AfxMessageBox("Can't read the folder " + folder + ".\nThe cue sheets are unchanged.", MB_ICONEXCLAMATION);
        return result;
    }
    std::vector<fs::path> files;
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        const std::string ext = m_fn.GetExtension(it->path().filename().string());
        // A separate error code, because the loop ends on ec: an entry whose type can't be found
        // out is skipped without stopping the listing.
        if (it->is_regular_file(typeError) && (ext == "HTM" || ext == "HTML"))
            files.push_back(it->path());
    }
    // A directory is listed in no defined order; sorting makes the log and the order of the
    // inserts repeatable.
    std::sort(files.begin(), files.end());
    std::vector<Sheet> sheets;
    // Labels of the catalogue are in their stored form.
    std::vector<std::pair<std::string, const Sheet*>> kept;
    {
        // What the pages leave in the log goes there in one write, however many lines.
        const MyFunctions::LogBatch logBatch(m_fn);
        for (const fs::path& file : files) {
            Sheet sheet;
            if (readSheet(m_fn, file, sheet))
                sheets.push_back(std::move(sheet));
            else
                ++result.leftOut;
        }
        result.read = int(sheets.size());

        const Connection connection(*this);
        CppSQLite3DB& db = connection.Db();
        // The query below needs sqrecord, and the later "drop table cuesheet", which has no
        // TableExists check, needs cuesheet.
        CreateMissingTables(db);
        // The list kept points into sheets, so sheets must not grow or be reordered from here
        // until ReplaceTables is done.
        for (const Sheet& sheet : sheets) {
            const std::string label = Sql(m_fn.EscapeSql(sheet.label));
            if (db.GetTable("SELECT company FROM sqrecord WHERE label='" + label + "';").RowCount() > 0)
                kept.emplace_back(label, &sheet);
            else if (!sheet.label.empty())
                m_fn.WriteLog("Don\xC2\xB4t exist in DB: " + sheet.label);
        }
    }
    if (kept.empty()) {
        // An empty or wrong folder: the sheets stored stay.
        AfxMessageBox("The folder " + folder +
                          " holds no cue sheet of a record of the catalogue (an HTML page named "
                          "\"label - title.html\"): " +
                          result.Counts() + "\nThe cue sheets are unchanged.",
                      MB_ICONEXCLAMATION);
        return result;
    }
    result.kept = ReplaceTables(
        [&](CppSQLite3DB& db) {
            db.Execute("drop table cuesheet;");
            CreateMissingTables(db);
            // The label went through Sql when it was matched; only the body still has to be
            // quoted.
            for (const auto& [label, sheet] : kept)
                db.Execute("insert into cuesheet values('" + label + "','" + Sql(sheet->body) + "');");
            // The old index went with the dropped table. It is not unique, as two files may carry
            // the same label.
            db.Execute("create index idx_cuesheet on cuesheet (label);");
            // A record is marked when the table holds its sheet, and only then.
            db.Execute("update sqrecord set cuesheet='[no]' where cuesheet<>'[no]' and label not in "
                       "(select label from cuesheet);");
            // FindRecordsWithCueSheet and GetRecordsWithCueSheet go by this mark instead of
            // looking into the table.
            db.Execute("update sqrecord set cuesheet='[yes]' where label in (select label from cuesheet);");
        },
        "SELECT count(*) FROM cuesheet;");
    // Not reached when the replacement fails, since ReplaceTables throws the error on.
    result.replaced = true;
    // Works from the committed cuesheet table, so it has to follow the replacement.
    BuildShortCueSheets();
    StampVersion();
    return result;
}

void CUtilityDb::BuildShortCueSheets()
{
    {
        const Connection connection(*this);
        CppSQLite3DB& db = connection.Db();
        // The drop, the inserts and the index form one transaction, so no half-filled table is
        // committed.
        db.Execute("BEGIN");
        if (db.TableExists("cuesheetshort"))
            db.Execute("drop table cuesheetshort;");
        CreateMissingTables(db);
        CppSQLite3Table sheets = db.GetTable("SELECT * FROM cuesheet;");
        for (int row = 0; row < sheets.RowCount(); ++row) {
            sheets.SetRow(row);
            // The text is copied in its stored form and quoted only for the statement;
            // CueSheetPage can then unescape a sheet from either table alike.
            db.Execute("insert into cuesheetshort values('" + Sql(sheets.FieldTextOr(0, "")) + "','" +
                       Sql(shortForm(sheets.FieldTextOr(1, ""))) + "');");
        }
        db.Execute("create index idx_cuesheetshort on cuesheetshort (label);");
        db.Execute("COMMIT");
    }
    StampVersion();
}

// Odd types export the full sheets and even ones the short form; 1 and 2 are plain text, 3 and 4
// CSV. Type 4 thus writes cuesheetshort to "cuesheetshortcsv.csv".
bool CUtilityDb::WriteCueSheetFiles(int type)
{
    static const char* const kFiles[] = {"cuesheet.txt", "cuesheetshort.txt", "cuesheetcsv.csv",
                                         "cuesheetshortcsv.csv"};
    // Also keeps the index type - 1 within kFiles.
    if (type < 1 || type > 4)
        return false;
    const std::string table = type == 1 || type == 3 ? "cuesheet" : "cuesheetshort";
    CppSQLite3Table rows = Run(1, [&](CppSQLite3DB& db) { return db.GetTable("SELECT * FROM " + table + ";"); });
    std::string text;
    if (type >= 3)
        text = "\"label\"; \"cuesheet\"\n";
    for (int row = 0; row < rows.RowCount(); ++row) {
        rows.SetRow(row);
        const std::string label = rows.FieldTextOr(0, "");
        const std::string sheet = rows.FieldTextOr(1, "");
        if (type <= 2)
            text += label + " " + sheet + "\n\n";
        else
            text += "\"" + label + "\";\"" + sheet + "\"\n";
    }
    // An empty table still gives a file: without text for types 1 and 2, with the heading line
    // alone for 3 and 4.
    return utilitydb::WriteTextFile(m_fn.AddBackslash(g_baseFolder) + kFiles[type - 1], text);
}
