// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CUtilityDb: a stored cue sheet turned into an HTML page, linked to the style sheet or styled inline.
#include "store/UtilityDb.h"

#include "store/AppGlobals.h"
#include "store/UtilityDbDetail.h"
#include "platform/win/UnicodeText.h"

using utilitydb::ReplaceAll;

namespace {

// Only the exact word "Bold" opens the tag. The closing "</b>" comes from RenderCueSheetStyled,
// which puts one before each "</FONT>".
std::string boldIf(const std::string& weight) { return weight == "Bold" ? "<b>" : ""; }

} // namespace

// The prefix may be in either case: "[DB]x" is a reference, "[db" is too short to be one.
bool CUtilityDb::IsDbReference(const std::string& path)
{
    return path.size() >= 4 && win::AsciiLower(path.substr(0, 4)) == "[db]";
}

// The label is expected in its stored form, as it is compared with the table, and is unescaped
// only for display. Columns 1, 2 and 5 are title, caller and sheet in the select of
// GetRecordWithCueSheet, so a change there must be followed here. Without a row the fields are
// empty and the head alone remains; [header] and [lyrics] are left to the two renderers.
std::string CUtilityDb::CueSheetPage(const std::string& label, const std::string& head)
{
    const CppSQLite3Table t = GetRecordWithCueSheet(label);
    const auto field = [&](int column) {
        return t.RowCount() < 1 ? std::string() : m_fn.UnescapeSql(t.FieldTextOr(column, ""));
    };
    std::string page = head + field(5);
    page = ReplaceAll(page, "[title]", field(1));
    page = ReplaceAll(page, "[label]", m_fn.UnescapeSql(label));
    return ReplaceAll(page, "[caller]", field(2));
}

std::string CUtilityDb::BuildCssHead()
{
    return "<HTML><HEAD><TITLE>[title] - [label]</TITLE><LINK rel=\"STYLESHEET\" type=\"text/css\" "
           "HREF=\"cuesheet2.css\"> </HEAD>\n"
           "<BODY><FONT CLASS=\"title\">[title]</FONT>&nbsp;&nbsp;<NOBR><FONT CLASS=\"label\">[label]</FONT></NOBR>"
           "&nbsp;&nbsp;<NOBR>"
           "<FONT CLASS=\"artist\">[caller]</FONT></NOBR><br>";
}

// The settings are read at each call, so a changed colour or font shows in the next page without a
// new import.
std::string CUtilityDb::BuildStyledHead()
{
    return "<HTML><HEAD><TITLE>[title] - [label]</TITLE></HEAD>\n<body bgcolor=\"" + g_cssTextBgColor +
           "\" style=\"font-family: " + g_cssTextFontName + "; font-weight:" + g_cssTextFontWeight +
           "; font-size: " + g_cssTextFontSize + "pt; color: " + g_cssTextColor + "\">\n<font face=\"" +
           g_cssTextFontName + "\" size=\"" + g_cssTitleFontSize + "\" color=\"" + g_cssTitleColor + "\">" +
           boldIf(g_cssTitleFontWeight) + "[title]</FONT>&nbsp;&nbsp;\n<font face=\"" + g_cssTextFontName +
           "\" size=\"" + g_cssLabelFontSize + "\" color=\"" + g_cssLabelColor + "\">" + boldIf(g_cssLabelFontWeight) +
           "[label]&nbsp;&nbsp;[caller]</FONT><br>\n";
}

std::string CUtilityDb::RenderCueSheetCss(const std::string& label)
{
    std::string page = CueSheetPage(label, BuildCssHead());
    page = ReplaceAll(page, "[header]", "<FONT CLASS=\"hdr\">");
    page = ReplaceAll(page, "[lyrics]", "<FONT CLASS=\"lyrics\">");
    // Must come before the "</SPAN>" step: that one inserts "</FONT>" itself, which this step
    // would otherwise widen to "</span></span></FONT>".
    page = ReplaceAll(page, "</FONT>", "</span></FONT>");
    return ReplaceAll(page, "</SPAN>", "</span></FONT>");
}

std::string CUtilityDb::RenderCueSheetStyled(const std::string& label)
{
    const std::string headerTag = "<font face=\" " + g_cssTextFontName + "\" size=\"" + g_cssHeaderFontSize +
                                  "\" color=\"" + g_cssHeaderColor + "\">" + boldIf(g_cssHeaderFontWeight);
    const std::string lyricsTag =
        "<font face=\" " + g_cssTextFontName + "\" size=\"" + g_cssLyricsFontSize + "\" color=\"" + g_cssLyricsColor +
        "\">" + "<span style=\"background-color: " + g_cssLyricsBgColor + "\">" + boldIf(g_cssLyricsFontWeight);
    std::string page = CueSheetPage(label, BuildStyledHead());
    page = ReplaceAll(page, "[header]", headerTag);
    page = ReplaceAll(page, "[lyrics]", lyricsTag);
    // Covers the head as well, closing the bold that BuildStyledHead may have opened for title and
    // label.
    return ReplaceAll(page, "</FONT>", "</b></FONT>");
}
