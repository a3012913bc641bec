// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/RichEditCtrl.h"

#include "platform/win/Rtf.h"
#include "platform/win/WidgetGlue.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using win::detail::TextViewWidget;

// Streams larger than this are cut; a rich-edit document of 64 MB is no lyrics sheet.
constexpr size_t kMaxStreamBytes = 64u << 20;

// Gives null when there is no widget or it is not a QTextEdit; every method here tests for that
// before it touches the control.
QTextEdit* edit(const CWnd* w) { return qobject_cast<QTextEdit*>(w->widget()); }

// Tries the bytes as UTF-8 first, since text in an older code page rarely passes as valid UTF-8. A
// lone byte E9, for example, is an error there and is then read as code page 1252, giving "é".
QString textFromBytes(const std::string& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decoding happens in this conversion to QString, so hasError() means something only after
    // it.
    QString s = utf8(QByteArray::fromStdString(bytes));
    if (!utf8.hasError())
        return s;
    // Not UTF-8: the Windows code page the old files were written in.
    s.clear();
    s.reserve(qsizetype(bytes.size()));
    // The byte must be unsigned: a plain char above 0x7F could reach the table as a negative
    // number.
    for (unsigned char c : bytes)
        s += QChar(char16_t(win::rtf::FromCp1252(c)));
    return s;
}

// Face, size and colour are set only when the run has them; an unset property lets the document's
// default show through. Sizes are halved, so 21 half-points become 10.5 points.
QTextCharFormat toQt(const win::rtf::CharFormat& f)
{
    QTextCharFormat q;
    q.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    q.setFontItalic(f.italic);
    q.setFontUnderline(f.underline);
    if (!f.face.empty())
        q.setFontFamilies(QStringList{QString::fromStdString(f.face)});
    if (f.halfPoints > 0)
        q.setFontPointSize(f.halfPoints / 2.0);
    if (f.hasColor)
        q.setForeground(QColor(GetRValue(f.color), GetGValue(f.color), GetBValue(f.color)));
    return q;
}

// The way back from toQt. Properties the text does not carry stay at the model's defaults, so a
// default font is not written out as if it had been chosen. Any weight from DemiBold up becomes
// plain bold.
win::rtf::CharFormat fromQt(const QTextCharFormat& q)
{
    win::rtf::CharFormat f;
    f.bold = q.fontWeight() >= QFont::DemiBold;
    f.italic = q.fontItalic();
    f.underline = q.fontUnderline();
    if (q.hasProperty(QTextFormat::FontFamilies))
        f.face = q.fontFamilies().toStringList().value(0).toStdString();
    if (q.hasProperty(QTextFormat::FontPointSize))
        f.halfPoints = int(std::lround(q.fontPointSize() * 2));
    if (q.hasProperty(QTextFormat::ForegroundBrush) && q.foreground().style() != Qt::NoBrush) {
        const QColor c = q.foreground().color();
        f.hasColor = true;
        f.color = RGB(c.red(), c.green(), c.blue());
    }
    return f;
}

// Expects an empty document. Qt gives that one block already, so a block is inserted only before
// the second and later paragraphs; otherwise the text would begin with a blank line.
void fillDocument(QTextDocument& doc, const win::rtf::Document& model)
{
    QTextCursor c(&doc);
    for (size_t p = 0; p < model.paragraphs.size(); ++p) {
        if (p)
            c.insertBlock();
        for (const auto& run : model.paragraphs[p].runs) {
            QString t = QString::fromStdString(run.text);
            // insertText would start a new paragraph at "\n"; the line separator keeps the break
            // inside the paragraph, and modelOf turns it back.
            t.replace(QChar('\n'), QChar::LineSeparator);
            c.insertText(t, toQt(run.format));
        }
    }
}

// The reverse of fillDocument: one paragraph for each block. An empty block gives a paragraph
// without runs, so blank lines are kept.
win::rtf::Document modelOf(const QTextDocument& doc)
{
    win::rtf::Document model;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        win::rtf::Paragraph para;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            QString t = frag.text();
            t.replace(QChar::LineSeparator, QChar('\n'));
            // An embedded object such as a picture stands in the text as this one character, and
            // the model has no text for it.
            t.remove(QChar::ObjectReplacementCharacter);
            if (t.isEmpty())
                continue;
            win::rtf::Run run{t.toStdString(), fromQt(frag.charFormat())};
            // Qt may split text over properties that CharFormat does not hold. Neighbours that
            // look equal once converted are joined, which keeps the written RTF short.
            if (!para.runs.empty() && para.runs.back().format == run.format)
                para.runs.back().text += run.text;
            else
                para.runs.push_back(std::move(run));
        }
        model.paragraphs.push_back(std::move(para));
    }
    return model;
}

// The text with its lines, as the control counts them: a line ends at a
// paragraph break or a line break, each one character.
QString plainText(const QTextEdit* e) { return e ? e->document()->toPlainText() : QString(); }

// The index of each line's first character, in QString units. "ab\n\ncd" gives 0, 3, 4; empty text
// still gives one line, and a final "\n" opens an empty last one.
std::vector<int> lineStarts(const QString& text)
{
    std::vector<int> starts{0};
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == QChar('\n'))
            starts.push_back(i + 1);
    return starts;
}

int lineOf(const std::vector<int>& starts, int charIndex)
{
    auto it = std::upper_bound(starts.begin(), starts.end(), charIndex);
    return int(it - starts.begin()) - 1;
}

} // namespace

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("RichEdit20A", "", style | WS_CHILD, rect, parent, id);
}

QWidget* CRichEditCtrl::CreateWidget(QWidget* parent, DWORD style)
{
    auto* e = new TextViewWidget<QTextEdit>(parent);
    e->setReadOnly(style & ES_READONLY);
    // Either horizontal scrolling style turns wrapping off; without them lines wrap at the width
    // of the control.
    e->setLineWrapMode((style & WS_HSCROLL) || (style & ES_AUTOHSCROLL) ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    e->setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    // Without WS_VSCROLL the bar is only hidden. It keeps its range and value, so LineScroll still
    // works through it.
    e->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    win::detail::ApplyFocusPolicy(e, style, Qt::ClickFocus);
    return e;
}

bool CRichEditCtrl::AcceptsWidget(const QWidget* w) const { return qobject_cast<const QTextEdit*>(w) != nullptr; }

// Text crosses this boundary as UTF-8 with "\r\n" breaks, while the document keeps
// single-character breaks. A null pointer in WM_SETTEXT empties the control.
LRESULT CRichEditCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    QTextEdit* e = edit(this);
    if (!e)
        return CWnd::DefWindowProc(message, wParam, lParam);
    switch (message) {
    case WM_SETTEXT: {
        QString t = QString::fromUtf8(lParam ? reinterpret_cast<const char*>(lParam) : "");
        t.replace("\r\n", "\n");
        // New text takes the control's own font, not the look of the text it replaces
        // (Qt would keep the format at the cursor, such as a streamed RTF's).
        e->setCurrentCharFormat(QTextCharFormat());
        e->setPlainText(t);
        return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        QString t = plainText(e);
        // Both messages measure the converted string, so the length fits what is copied: "é" and a
        // break count as 4 bytes, two for the letter and two for "\r\n".
        t.replace("\n", "\r\n");
        const std::string s = t.toStdString();
        return message == WM_GETTEXTLENGTH ? LRESULT(s.size()) : win::detail::CopyTextOut(s, wParam, lParam);
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// Collects the whole stream, builds a separate document from it and inserts that as a fragment. If
// the callback fails, its code goes to dwError and the bytes received before are still used.
// Returns the characters read in, not bytes.
long CRichEditCtrl::StreamIn(int format, EDITSTREAM& es)
{
    QTextEdit* e = edit(this);
    // Cleared first, so that a structure used again does not report an earlier failure.
    es.dwError = 0;
    if (!e || !es.pfnCallback)
        return 0;
    std::string bytes;
    BYTE buffer[4096];
    for (;;) {
        LONG done = 0;
        const DWORD err = es.pfnCallback(es.dwCookie, buffer, LONG(sizeof buffer), &done);
        if (err) {
            es.dwError = err;
            break;
        }
        if (done <= 0)
            break;
        // The callback's count is held to the buffer's size, so a larger one cannot make append
        // read past the buffer.
        bytes.append(reinterpret_cast<const char*>(buffer), size_t(std::min<LONG>(done, sizeof buffer)));
        if (bytes.size() > kMaxStreamBytes) {
            bytes.resize(kMaxStreamBytes);
            break;
        }
    }

    QTextDocument incoming;
    incoming.setDefaultFont(e->font());
    // Both the flag and the content must say RTF; text that merely arrives under SF_RTF is taken
    // as plain text.
    if ((format & SF_RTF) && win::rtf::LooksLikeRtf(bytes)) {
        fillDocument(incoming, win::rtf::Read(bytes));
    } else {
        QString t = textFromBytes(bytes);
        // Pairs go before single "\r"; in the other order each "\r\n" would become two breaks.
        t.replace("\r\n", "\n");
        t.replace(QChar('\r'), QChar('\n'));
        incoming.setPlainText(t);
    }
    // characterCount includes the document's closing paragraph mark, so an empty document counts 1
    // and yields 0 here.
    const long chars = long(incoming.characterCount() - 1);

    if (format & SFF_SELECTION) {
        // Replaces the selection, or inserts at the caret when there is none. This path leaves
        // undo on and does not reset the modified flag.
        e->textCursor().insertFragment(QTextDocumentFragment(&incoming));
    } else {
        QTextDocument* doc = e->document();
        // Turning undo off drops the history, so the user cannot step back into the replaced
        // document.
        doc->setUndoRedoEnabled(false);
        doc->clear();
        QTextCursor c(doc);
        c.insertFragment(QTextDocumentFragment(&incoming));
        doc->setUndoRedoEnabled(true);
        // Has to follow the insertion, which itself marks the document as modified.
        doc->setModified(false);
        e->moveCursor(QTextCursor::Start);
    }
    return chars;
}

// Builds the full output first, then offers it in pieces of at most 4096 bytes. Returns the bytes
// the callback accepted, which is fewer than the whole if it fails or stops; for empty text it is
// not called at all.
long CRichEditCtrl::StreamOut(int format, EDITSTREAM& es)
{
    QTextEdit* e = edit(this);
    es.dwError = 0;
    if (!e || !es.pfnCallback)
        return 0;
    // Declared out here because source may point to it until the text has been converted.
    QTextDocument selectionDoc;
    const QTextDocument* source = e->document();
    if (format & SFF_SELECTION) {
        QTextCursor(&selectionDoc).insertFragment(e->textCursor().selection());
        source = &selectionDoc;
    }
    std::string bytes;
    if (format & SF_RTF) {
        bytes = win::rtf::Write(modelOf(*source));
    } else {
        QString t = source->toPlainText();
        t.replace("\n", "\r\n");
        bytes = t.toStdString();
    }
    size_t pos = 0;
    while (pos < bytes.size()) {
        const LONG n = LONG(std::min<size_t>(4096, bytes.size() - pos));
        LONG done = 0;
        // The callback takes a writable pointer, so it gets a copy and cannot alter the text still
        // to be sent.
        std::string piece = bytes.substr(pos, size_t(n));
        const DWORD err = es.pfnCallback(es.dwCookie, reinterpret_cast<LPBYTE>(piece.data()), n, &done);
        if (err) {
            es.dwError = err;
            break;
        }
        if (done <= 0)
            break;
        // Advances by what was taken, not by what was offered: if 1000 of 4096 bytes are accepted,
        // the next piece begins at byte 1000. A count above n is cut to n.
        pos += size_t(std::min(done, n));
    }
    return long(pos);
}

// Counts lines ended by breaks, not wrapped rows as LineScroll does. The least is 1, even for
// empty text or without a widget.
int CRichEditCtrl::GetLineCount() const { return int(lineStarts(plainText(edit(this))).size()); }

// A negative line means the one holding the caret. The cursor's position can be looked up directly
// because each break is one character both in the document and in the plain text. A line past the
// end gives -1.
int CRichEditCtrl::LineIndex(int line) const
{
    QTextEdit* e = edit(this);
    if (!e)
        return -1;
    const auto starts = lineStarts(plainText(e));
    if (line < 0)
        line = lineOf(starts, e->textCursor().position());
    return line < int(starts.size()) ? starts[size_t(line)] : -1;
}

// Takes a character index but answers in bytes, without the break. A negative index means the
// caret's line, and the position just after the last character is still valid.
int CRichEditCtrl::LineLength(int charIndex) const
{
    // In bytes of the UTF-8 text, so GetLine's copy of that many bytes is the whole line.
    QTextEdit* e = edit(this);
    if (!e)
        return 0;
    const QString text = plainText(e);
    const auto starts = lineStarts(text);
    if (charIndex < 0)
        charIndex = e->textCursor().position();
    if (charIndex > text.size())
        return 0;
    const int line = lineOf(starts, charIndex);
    const int begin = starts[size_t(line)];
    // One before the next line's start leaves out the break: in "ab\ncd" the second line starts at
    // 3, so the first ends at 2. The last line has no break and runs to the end of the text.
    const int end = line + 1 < int(starts.size()) ? starts[size_t(line) + 1] - 1 : int(text.size());
    return int(text.mid(begin, end - begin).toStdString().size());
}

// Copies at most maxLength bytes and writes no terminating zero; the caller must go by the
// returned count.
int CRichEditCtrl::GetLine(int line, char* buffer, int maxLength) const
{
    QTextEdit* e = edit(this);
    if (!e || !buffer || maxLength <= 0 || line < 0)
        return 0;
    const QString text = plainText(e);
    const auto starts = lineStarts(text);
    if (line >= int(starts.size()))
        return 0;
    const int begin = starts[size_t(line)];
    const int end = line + 1 < int(starts.size()) ? starts[size_t(line) + 1] - 1 : int(text.size());
    const std::string s = text.mid(begin, end - begin).toStdString();
    const size_t n = std::min(s.size(), size_t(maxLength));
    std::memcpy(buffer, s.data(), n);
    return int(n);
}

void CRichEditCtrl::LineScroll(int lines, int chars)
{
    QTextEdit* e = edit(this);
    if (!e)
        return;
    if (lines) {
        // By the rows as laid out (a wrapped line is several), each as tall as its font
        // makes it: the tops of all of them, in order.
        std::vector<qreal> tops;
        QTextDocument* doc = e->document();
        QAbstractTextDocumentLayout* layout = doc->documentLayout();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            // Line positions are relative to their block, so the block's own top is added to place
            // them in the document.
            const qreal top = layout->blockBoundingRect(b).top();
            if (const QTextLayout* l = b.layout())
                for (int i = 0; i < l->lineCount(); ++i)
                    tops.push_back(top + l->lineAt(i).y());
        }
        QScrollBar* bar = e->verticalScrollBar();
        // With no rows laid out, one row at 0 keeps the clamp below within a valid range.
        if (tops.empty())
            tops.push_back(0);
        // The row at the top of the view: the last one that begins there or above.
        const long first = long(std::upper_bound(tops.begin(), tops.end(), qreal(bar->value())) - tops.begin()) - 1;
        // With tops 4, 20, 36 and the bar at 20, the first row is 1, and scrolling by 5 stops at
        // row 2. With the bar at 0 no row begins there or above, so first is -1 and is raised to
        // 0. The new value is rounded up because a top of 20.5 cut to 20 would make the next call
        // find the row before it.
        const long row = std::clamp(std::max(first, 0L) + lines, 0L, long(tops.size()) - 1);
        // The first row shows from the very top, the document's margin above it too.
        bar->setValue(row <= 0 ? 0 : int(std::ceil(tops[size_t(row)])));
    }
    e->horizontalScrollBar()->setValue(e->horizontalScrollBar()->value() + chars * e->fontMetrics().averageCharWidth());
}

// Start is never greater than end, whichever way the selection was made. Without a selection both
// are the caret's position.
void CRichEditCtrl::GetSel(long& start, long& end) const
{
    start = end = 0;
    if (QTextEdit* e = edit(this)) {
        const QTextCursor c = e->textCursor();
        start = c.selectionStart();
        end = c.selectionEnd();
    }
}

// A negative end means the end of the text, so (0, -1) selects everything. Positions past the text
// are drawn back to its last one, since Qt rejects a position out of range.
void CRichEditCtrl::SetSel(long start, long end)
{
    QTextEdit* e = edit(this);
    if (!e)
        return;
    const long last = e->document()->characterCount() - 1;
    QTextCursor c = e->textCursor();
    if (start < 0) { // (-1, ...) removes the selection
        c.clearSelection();
    } else {
        if (end < 0 || end > last)
            end = last;
        start = std::min(start, last);
        c.setPosition(int(start));
        // KeepAnchor leaves the anchor at start and puts the caret at end.
        c.setPosition(int(end), QTextCursor::KeepAnchor);
    }
    // textCursor() returned a copy, so the control's selection changes only here.
    e->setTextCursor(c);
}

// Qt marks breaks in a selection with separator characters, not "\n". Each becomes "\r\n", so the
// byte length can exceed the distance between GetSel's positions.
std::string CRichEditCtrl::GetSelText() const
{
    QTextEdit* e = edit(this);
    if (!e)
        return {};
    QString t = e->textCursor().selectedText();
    t.replace(QChar::ParagraphSeparator, "\r\n");
    t.replace(QChar::LineSeparator, "\r\n");
    return t.toStdString();
}

// Inserts at the caret when nothing is selected. Unlike Paste, it also works on a read-only
// control.
void CRichEditCtrl::ReplaceSel(const std::string& text, BOOL canUndo)
{
    QTextEdit* e = edit(this);
    if (!e)
        return;
    QString t = QString::fromStdString(text);
    t.replace("\r\n", "\n");
    QTextDocument* doc = e->document();
    const bool undo = doc->isUndoRedoEnabled();
    // Switching undo off also drops the steps recorded before. The earlier setting is put back
    // afterwards, as undo may have been off already.
    if (!canUndo)
        doc->setUndoRedoEnabled(false);
    e->textCursor().insertText(t);
    if (!canUndo)
        doc->setUndoRedoEnabled(undo);
}

// A mask bit is set only where the whole selection agrees on that attribute. The values come from
// the first stretch of text either way, so callers must look at the mask before relying on them.
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const
{
    cf.dwMask = 0;
    cf.dwEffects = 0;
    QTextEdit* e = edit(this);
    if (!e)
        return 0;
    const QTextCursor cur = e->textCursor();
    std::vector<QTextCharFormat> formats;
    if (!cur.hasSelection()) {
        formats.push_back(cur.charFormat());
    } else {
        const int a = cur.selectionStart(), b = cur.selectionEnd();
        for (QTextBlock bl = e->document()->findBlock(a); bl.isValid() && bl.position() < b; bl = bl.next())
            for (auto it = bl.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                // Keeps the stretches that overlap [a, b). For a selection from 5 to 8, one
                // covering 2 to 5 only touches it and is left out.
                if (f.position() < b && f.position() + f.length() > a)
                    formats.push_back(f.charFormat());
            }
        // A selection of nothing but paragraph breaks has no fragments; the cursor's format keeps
        // front() valid below.
        if (formats.empty())
            formats.push_back(cur.charFormat());
    }
    const QFont base = e->font();
    auto all = [&](auto get) {
        return std::all_of(formats.begin(), formats.end(),
                           [&](const QTextCharFormat& f) { return get(f) == get(formats.front()); });
    };
    const auto bold = [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::DemiBold; };
    const auto italic = [](const QTextCharFormat& f) { return f.fontItalic(); };
    const auto underline = [](const QTextCharFormat& f) { return f.fontUnderline(); };
    // Falls back to the control's font, so text without a face and text given that same face count
    // as equal.
    const auto face = [&](const QTextCharFormat& f) {
        const QString fam = f.fontFamilies().toStringList().value(0);
        return fam.isEmpty() ? base.family() : fam;
    };
    const auto size = [&](const QTextCharFormat& f) {
        const double pt = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : base.pointSizeF();
        // CHARFORMAT heights are in twentieths of a point: 10.5 points give 210.
        return long(std::lround(pt * 20));
    };
    const auto color = [](const QTextCharFormat& f) {
        // An opaque black has its alpha bits set, so it differs from the 0 used for text without a
        // colour of its own.
        return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().rgb() : 0u;
    };
    const QTextCharFormat& first = formats.front();
    if (all(bold))
        cf.dwMask |= CFM_BOLD;
    if (all(italic))
        cf.dwMask |= CFM_ITALIC;
    if (all(underline))
        cf.dwMask |= CFM_UNDERLINE;
    if (all(face))
        cf.dwMask |= CFM_FACE;
    if (all(size))
        cf.dwMask |= CFM_SIZE;
    if (all(color))
        cf.dwMask |= CFM_COLOR;
    if (bold(first))
        cf.dwEffects |= CFE_BOLD;
    if (italic(first))
        cf.dwEffects |= CFE_ITALIC;
    if (underline(first))
        cf.dwEffects |= CFE_UNDERLINE;
    if (first.hasProperty(QTextFormat::ForegroundBrush)) {
        const QColor c = first.foreground().color();
        cf.crTextColor = RGB(c.red(), c.green(), c.blue());
    } else {
        cf.dwEffects |= CFE_AUTOCOLOR;
    }
    cf.yHeight = LONG(size(first));
    const std::string f = face(first).toStdString();
    std::memset(cf.szFaceName, 0, sizeof cf.szFaceName);
    // At most one byte less than the array is copied, so the zeroed last byte always ends the
    // name.
    std::memcpy(cf.szFaceName, f.data(), std::min(f.size(), sizeof cf.szFaceName - 1));
    return cf.dwMask;
}

namespace {

// Carries only the attributes named in the mask; the rest stay unset, and merging leaves them as
// they are in the text. An empty face or a height of zero is passed over.
QTextCharFormat mergeFormatOf(const CHARFORMAT& cf)
{
    QTextCharFormat f;
    if (cf.dwMask & CFM_BOLD)
        f.setFontWeight((cf.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (cf.dwMask & CFM_ITALIC)
        f.setFontItalic(cf.dwEffects & CFE_ITALIC);
    if (cf.dwMask & CFM_UNDERLINE)
        f.setFontUnderline(cf.dwEffects & CFE_UNDERLINE);
    if ((cf.dwMask & CFM_FACE) && cf.szFaceName[0])
        f.setFontFamilies(
            QStringList{QString::fromUtf8(cf.szFaceName, int(strnlen(cf.szFaceName, sizeof cf.szFaceName)))});
    // The reverse of the reading above: a height of 240 is 12 points.
    if ((cf.dwMask & CFM_SIZE) && cf.yHeight > 0)
        f.setFontPointSize(cf.yHeight / 20.0);
    if ((cf.dwMask & CFM_COLOR) && !(cf.dwEffects & CFE_AUTOCOLOR))
        f.setForeground(QColor(GetRValue(cf.crTextColor), GetGValue(cf.crTextColor), GetBValue(cf.crTextColor)));
    return f;
}

} // namespace

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf)
{
    QTextEdit* e = edit(this);
    if (!e)
        return FALSE;
    // Changes the selected text; without a selection it sets the look of what is typed next.
    e->mergeCurrentCharFormat(mergeFormatOf(cf));
    return TRUE;
}

BOOL CRichEditCtrl::CanUndo() const
{
    QTextEdit* e = edit(this);
    return e && e->document()->isUndoAvailable();
}

BOOL CRichEditCtrl::CanRedo() const
{
    QTextEdit* e = edit(this);
    return e && e->document()->isRedoAvailable();
}

// CanUndo is also false without a widget, which is why edit(this) can be used below without a
// test. Redo relies on CanRedo in the same way.
BOOL CRichEditCtrl::Undo()
{
    if (!CanUndo())
        return FALSE;
    edit(this)->undo();
    return TRUE;
}

BOOL CRichEditCtrl::Redo()
{
    if (!CanRedo())
        return FALSE;
    edit(this)->redo();
    return TRUE;
}

void CRichEditCtrl::Copy()
{
    if (QTextEdit* e = edit(this))
        e->copy();
}

void CRichEditCtrl::Cut()
{
    if (QTextEdit* e = edit(this); e && !e->isReadOnly())
        e->cut();
}

void CRichEditCtrl::Paste()
{
    if (QTextEdit* e = edit(this); e && !e->isReadOnly())
        e->paste();
}

// Removes the selection without touching the clipboard. Editing through a cursor goes past the
// widget's read-only state, so the test here is what enforces it.
void CRichEditCtrl::Clear()
{
    if (QTextEdit* e = edit(this); e && !e->isReadOnly())
        e->textCursor().removeSelectedText();
}

BOOL CRichEditCtrl::GetModify() const
{
    QTextEdit* e = edit(this);
    return e && e->document()->isModified();
}

// The flag belongs to the document: edits set it, and StreamIn clears it when it replaces the
// whole text.
void CRichEditCtrl::SetModify(BOOL modified)
{
    if (QTextEdit* e = edit(this))
        e->document()->setModified(modified);
}

BOOL CRichEditCtrl::SetReadOnly(BOOL readOnly)
{
    QTextEdit* e = edit(this);
    if (!e)
        return FALSE;
    e->setReadOnly(readOnly);
    // The style bit follows the widget's state, so GetStyle keeps telling the truth after a
    // change.
    SetStyleBits(readOnly ? (GetStyle() | ES_READONLY) : (GetStyle() & ~ES_READONLY));
    return TRUE;
}
