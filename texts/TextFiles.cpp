// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "texts/TextFiles.h"

#include "store/DataFile.h"
#include "store/TextReplace.h"
#include "platform/win/Rtf.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace textfiles {

namespace {

// The callback through which the rich edit control fetches the file for LoadRtf; the cookie is the
// open FILE. A count of 0 in done ends the stream, a return value other than 0 breaks it off and
// reaches the caller as dwError.
DWORD readFromFile(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done)
{
    FILE* file = reinterpret_cast<FILE*>(cookie);
    *done = LONG(std::fread(buffer, 1, size_t(count), file));
    return std::ferror(file) ? 1 : 0;
}

// Serves both for text between tags and for values inside a quoted attribute, which is why the
// double quote is replaced too.
void appendEscaped(std::string& html, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '&': html += "&amp;"; break;
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '"': html += "&quot;"; break;
        case '\n': html += "<br>"; break;
        default: html += c;
        }
    }
}

std::string runStyle(const win::rtf::CharFormat& f)
{
    std::string style;
    if (f.bold)
        style += "font-weight:bold;";
    if (f.italic)
        style += "font-style:italic;";
    if (f.underline)
        style += "text-decoration:underline;";
    if (!f.face.empty()) {
        // The quotes round the font name are written as entities because the whole style stands
        // inside a double-quoted attribute.
        style += "font-family:&quot;";
        appendEscaped(style, f.face);
        style += "&quot;;";
    }
    // Sizes come in half points: 24 gives "12pt", 25 gives "12.5pt".
    if (f.halfPoints > 0)
        style += "font-size:" + std::to_string(f.halfPoints / 2) + (f.halfPoints % 2 ? ".5pt;" : "pt;");
    if (f.hasColor) {
        char colour[8];
        // Red is in the lowest byte, so 0x0000ff becomes "#ff0000". The masks keep each part to
        // two digits, which with "#" and the end mark fills the 8 characters exactly.
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", unsigned(f.color & 0xff), unsigned((f.color >> 8) & 0xff),
                      unsigned((f.color >> 16) & 0xff));
        style += std::string("color:") + colour + ";";
    }
    return style;
}

std::string page(const std::string& body)
{
    // Blanks and tabs of the text keep their width; blocks follow each other without
    // white space between them, which the pre-wrap body would show as empty lines.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
           "<body style=\"white-space:pre-wrap;tab-size:8\">" +
           body + "</body></html>";
}

} // namespace

std::string RtfFileToHtml(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::string line;
        appendEscaped(line, "Open " + path + " failed!");
        return page("<div>" + line + "</div>");
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string body;
    for (const win::rtf::Paragraph& paragraph : win::rtf::Read(bytes).paragraphs) {
        body += "<div>";
        // Neighbouring runs of one format share a span.
        std::string text;
        const win::rtf::CharFormat* format = nullptr;
        bool empty = true;
        // Writes the collected text in the format of its runs, without a span if that format needs
        // no style. Text is only ever collected after format is set, so the pointer is valid past
        // the check for empty text.
        auto flush = [&] {
            if (text.empty())
                return;
            empty = false;
            const std::string style = runStyle(*format);
            if (!style.empty())
                body += "<span style=\"" + style + "\">";
            appendEscaped(body, text);
            if (!style.empty())
                body += "</span>";
            text.clear();
        };
        for (const win::rtf::Run& run : paragraph.runs) {
            // Must happen before format moves on, since flush uses the old one. Two bold runs "ab"
            // and "cd" followed by a plain "e" give one bold span "abcd" and then "e".
            if (format && !(run.format == *format))
                flush();
            format = &run.format;
            text += run.text;
        }
        flush();
        // A paragraph without text gets a line break, as an empty block would have no height and
        // the blank line would vanish.
        body += empty ? "<br></div>" : "</div>";
    }
    return page(body);
}

bool IsRtfPath(const std::string& path)
{
    // Shorter paths have no such ending, and size() - 4 would wrap round for them.
    if (path.size() < 4)
        return false;
    const std::string tail = path.substr(path.size() - 4);
    return tail == ".rtf" || tail == ".RTF";
}

std::string ReadPlainText(const std::string& path)
{
    CDataFile file;
    if (!file.Open(path, CDataFile::modeRead))
        return "Open " + path + " failed!";
    std::string text;
    std::string line;
    // Every line gets a "\n", the last one too, even if the file ends without a line break.
    while (file.ReadLine(line))
        text += store::TrimRight(line) + "\n";
    file.Close();
    return text;
}

RtfLoad LoadRtf(CRichEditCtrl& view, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return RtfLoad::NotOpened;
    EDITSTREAM es;
    es.dwCookie = reinterpret_cast<DWORD_PTR>(file);
    es.pfnCallback = readFromFile;
    // Reads the whole file through the callback before it returns, so the file may be closed right
    // after it but not earlier.
    view.StreamIn(SF_RTF, es);
    std::fclose(file);
    return es.dwError ? RtfLoad::ReadError : RtfLoad::Loaded;
}

} // namespace textfiles
