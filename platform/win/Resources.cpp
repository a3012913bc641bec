// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/Resources.h"

#include "platform/win/ListCtrl.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WinDefs.h"

#include <QDir>
#include <QFile>
#include <cctype>
#include <unordered_map>

namespace win {
namespace {

// Turns resource scripts into templates for dialogs, menus and toolbars, plus strings and file
// names, all found by numeric id. The Lexer cuts the text into tokens, the Parser reads them with
// one token of lookahead into a ResourceSet, and errors in the text are thrown as ResourceError
// with script name and line. The first lookup parses the scripts under :/res into one shared set,
// which the Find functions read and AddResourceScript extends. The name table here serves both
// style expressions and places where a number is expected, such as IDOK for a control id.
const std::unordered_map<std::string, DWORD>& styleNames()
{
    static const std::unordered_map<std::string, DWORD> names = {
        {"WS_OVERLAPPED", WS_OVERLAPPED},
        {"WS_TABSTOP", WS_TABSTOP},
        {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
        {"WS_GROUP", WS_GROUP},
        {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
        {"WS_THICKFRAME", WS_THICKFRAME},
        {"WS_SYSMENU", WS_SYSMENU},
        {"WS_HSCROLL", WS_HSCROLL},
        {"WS_VSCROLL", WS_VSCROLL},
        {"WS_DLGFRAME", WS_DLGFRAME},
        {"WS_BORDER", WS_BORDER},
        {"WS_CAPTION", WS_CAPTION},
        {"WS_MAXIMIZE", WS_MAXIMIZE},
        {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
        {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
        {"WS_DISABLED", WS_DISABLED},
        {"WS_VISIBLE", WS_VISIBLE},
        {"WS_MINIMIZE", WS_MINIMIZE},
        {"WS_CHILD", WS_CHILD},
        {"WS_POPUP", WS_POPUP},
        {"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW},
        {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME},
        {"WS_EX_TOPMOST", WS_EX_TOPMOST},
        {"WS_EX_ACCEPTFILES", WS_EX_ACCEPTFILES},
        {"WS_EX_TRANSPARENT", WS_EX_TRANSPARENT},
        {"WS_EX_TOOLWINDOW", WS_EX_TOOLWINDOW},
        {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE},
        {"WS_EX_STATICEDGE", WS_EX_STATICEDGE},
        {"WS_EX_APPWINDOW", WS_EX_APPWINDOW},
        {"DS_SETFONT", DS_SETFONT},
        {"DS_MODALFRAME", DS_MODALFRAME},
        {"DS_SETFOREGROUND", DS_SETFOREGROUND},
        {"DS_3DLOOK", DS_3DLOOK},
        {"DS_FIXEDSYS", DS_FIXEDSYS},
        {"DS_CONTROL", DS_CONTROL},
        {"DS_CENTER", DS_CENTER},
        {"DS_SHELLFONT", DS_SHELLFONT},
        {"SS_LEFT", SS_LEFT},
        {"SS_CENTER", SS_CENTER},
        {"SS_RIGHT", SS_RIGHT},
        {"SS_ICON", SS_ICON},
        {"SS_BLACKRECT", SS_BLACKRECT},
        {"SS_GRAYRECT", SS_GRAYRECT},
        {"SS_WHITERECT", SS_WHITERECT},
        {"SS_BLACKFRAME", SS_BLACKFRAME},
        {"SS_GRAYFRAME", SS_GRAYFRAME},
        {"SS_WHITEFRAME", SS_WHITEFRAME},
        {"SS_SIMPLE", SS_SIMPLE},
        {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP},
        {"SS_OWNERDRAW", SS_OWNERDRAW},
        {"SS_BITMAP", SS_BITMAP},
        {"SS_ETCHEDFRAME", SS_ETCHEDFRAME},
        {"SS_NOPREFIX", SS_NOPREFIX},
        {"SS_NOTIFY", SS_NOTIFY},
        {"SS_CENTERIMAGE", SS_CENTERIMAGE},
        {"SS_SUNKEN", SS_SUNKEN},
        {"ES_LEFT", ES_LEFT},
        {"ES_CENTER", ES_CENTER},
        {"ES_RIGHT", ES_RIGHT},
        {"ES_MULTILINE", ES_MULTILINE},
        {"ES_UPPERCASE", ES_UPPERCASE},
        {"ES_LOWERCASE", ES_LOWERCASE},
        {"ES_PASSWORD", ES_PASSWORD},
        {"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
        {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
        {"ES_NOHIDESEL", ES_NOHIDESEL},
        {"ES_READONLY", ES_READONLY},
        {"ES_WANTRETURN", ES_WANTRETURN},
        {"ES_NUMBER", ES_NUMBER},
        {"BS_PUSHBUTTON", BS_PUSHBUTTON},
        {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
        {"BS_CHECKBOX", BS_CHECKBOX},
        {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
        {"BS_RADIOBUTTON", BS_RADIOBUTTON},
        {"BS_3STATE", BS_3STATE},
        {"BS_AUTO3STATE", BS_AUTO3STATE},
        {"BS_GROUPBOX", BS_GROUPBOX},
        {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
        {"BS_OWNERDRAW", BS_OWNERDRAW},
        {"BS_LEFTTEXT", BS_LEFTTEXT},
        {"BS_BITMAP", BS_BITMAP},
        {"BS_PUSHLIKE", BS_PUSHLIKE},
        {"BS_MULTILINE", BS_MULTILINE},
        {"BS_NOTIFY", BS_NOTIFY},
        {"CBS_SIMPLE", CBS_SIMPLE},
        {"CBS_DROPDOWN", CBS_DROPDOWN},
        {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
        {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL},
        {"CBS_SORT", CBS_SORT},
        {"CBS_HASSTRINGS", CBS_HASSTRINGS},
        {"LBS_NOTIFY", LBS_NOTIFY},
        {"LBS_SORT", LBS_SORT},
        {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT},
        {"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL},
        {"LVS_REPORT", LVS_REPORT},
        {"LVS_SINGLESEL", LVS_SINGLESEL},
        {"LVS_SHOWSELALWAYS", LVS_SHOWSELALWAYS},
        {"LVS_OWNERDATA", LVS_OWNERDATA},
        {"LVS_ALIGNLEFT", LVS_ALIGNLEFT},
        {"LVS_NOSORTHEADER", LVS_NOSORTHEADER},
        {"LVS_NOCOLUMNHEADER", LVS_NOCOLUMNHEADER},
        {"LVS_EDITLABELS", LVS_EDITLABELS},
        {"TBS_HORZ", TBS_HORZ},
        {"TBS_VERT", TBS_VERT},
        {"TBS_NOTICKS", TBS_NOTICKS},
        {"TBS_BOTH", TBS_BOTH},
        {"UDS_SETBUDDYINT", UDS_SETBUDDYINT},
        {"UDS_ALIGNRIGHT", UDS_ALIGNRIGHT},
        {"UDS_ARROWKEYS", UDS_ARROWKEYS},
        {"UDS_WRAP", UDS_WRAP},
        {"UDS_ALIGNLEFT", UDS_ALIGNLEFT},
        {"UDS_AUTOBUDDY", UDS_AUTOBUDDY},
        {"UDS_HORZ", UDS_HORZ},
        {"UDS_NOTHOUSANDS", UDS_NOTHOUSANDS},
        {"IDOK", IDOK},
        {"IDCANCEL", IDCANCEL},
        {"IDYES", IDYES},
        {"IDNO", IDNO},
        {"IDC_STATIC", DWORD(IDC_STATIC)},
    };
    return names;
}

// The text is filled for identifiers and strings, the number for numeric literals. A default token
// is End, which is what the lexer hands out once the text is used up.
struct Token {
    enum Kind { End, Ident, Number, String, Comma, Bar, Open, Close } kind = End;
    std::string text;
    long long number = 0;
    int line = 0;
};

// Keeps a reference to the script text, not a copy, so the text must outlive the lexer. The name
// is copied and used in error messages.
class Lexer {
public:
    Lexer(const std::string& s, std::string name) : m_s(s), m_name(std::move(name)) {}

    // Skips blanks first, then picks the token kind from one character; only a minus sign needs a
    // second one. At the end of the text it returns End, however often it is called.
    Token next()
    {
        skipSpace();
        Token t;
        t.line = m_line;
        if (m_pos >= m_s.size())
            return t;
        const char c = m_s[m_pos];
        if (c == ',') {
            ++m_pos;
            t.kind = Token::Comma;
        } else if (c == '|') {
            ++m_pos;
            t.kind = Token::Bar;
        } else if (c == '{') {
            ++m_pos;
            t.kind = Token::Open;
        } else if (c == '}') {
            ++m_pos;
            t.kind = Token::Close;
        } else if (c == '"') {
            t.kind = Token::String;
            t.text = readString();
        } else if (std::isdigit((unsigned char)c) ||
                   (c == '-' && m_pos + 1 < m_s.size() && std::isdigit((unsigned char)m_s[m_pos + 1]))) {
            // A minus sign belongs to the number only when a digit follows, so -1 is one token,
            // while a lone minus is reported as an unexpected character.
            t.kind = Token::Number;
            const size_t start = m_pos;
            ++m_pos;
            // Letters are taken too, so that hex digits and a suffix stay in the token: 0x10L is
            // read whole and checked below.
            while (m_pos < m_s.size() && std::isalnum((unsigned char)m_s[m_pos]))
                ++m_pos;
            const std::string digits = m_s.substr(start, m_pos - start);
            try {
                size_t used = 0;
                // Base 0 lets the prefix decide: 0x10 is 16, 010 is 8 and 10 is 10. A value too
                // large for long long throws out_of_range, which is a logic_error and is turned
                // into a script error below.
                t.number = std::stoll(digits, &used, 0);
                // Every character must be used, except for one trailing L. For 10L, used is 2 of 3
                // and the rest is L, so it passes; 12ab also stops at 2 but has two characters
                // left, and fails.
                if (used != digits.size() &&
                    !(used + 1 == digits.size() && (digits.back() == 'L' || digits.back() == 'l')))
                    fail("bad number " + digits);
            } catch (const std::logic_error&) {
                fail("bad number " + digits);
            }
        } else if (std::isalpha((unsigned char)c) || c == '_') {
            t.kind = Token::Ident;
            const size_t start = m_pos;
            while (m_pos < m_s.size() && (std::isalnum((unsigned char)m_s[m_pos]) || m_s[m_pos] == '_'))
                ++m_pos;
            // BEGIN and END become the same tokens as the braces, so the parser treats both forms
            // alike. It also means they are never identifiers, which is what ends the parser's
            // loops over keywords. The match is case-sensitive.
            t.text = m_s.substr(start, m_pos - start);
            if (t.text == "BEGIN")
                t.kind = Token::Open;
            else if (t.text == "END")
                t.kind = Token::Close;
        } else {
            fail(std::string("unexpected character '") + c + "'");
        }
        return t;
    }

    // The line is where the lexer stands, which is at the parser's lookahead token and so may be
    // past the statement at fault. Being noreturn, it lets expectNumber end without a return
    // value.
    [[noreturn]] void fail(const std::string& what) const
    {
        throw ResourceError(m_name + ":" + std::to_string(m_line) + ": " + what);
    }

private:
    // Comment and preprocessor lines are skipped up to their newline but not over it, so that the
    // newline branch counts each line once.
    void skipSpace()
    {
        while (m_pos < m_s.size()) {
            const char c = m_s[m_pos];
            if (c == '\n') {
                ++m_line;
                ++m_pos;
            } else if (std::isspace((unsigned char)c)) {
                ++m_pos;
            } else if (c == '/' && m_pos + 1 < m_s.size() && m_s[m_pos + 1] == '/') {
                while (m_pos < m_s.size() && m_s[m_pos] != '\n')
                    ++m_pos;
            } else if (c == '#') {
                // Preprocessor lines (includes of the original tool chain) carry nothing here.
                while (m_pos < m_s.size() && m_s[m_pos] != '\n')
                    ++m_pos;
            } else {
                break;
            }
        }
    }

    // Returns the text without its quotes. Both "" and \" give one quote character, so "say
    // ""hi""" becomes say "hi".
    std::string readString()
    {
        std::string out;
        ++m_pos; // opening quote
        while (true) {
            // Without the newline test, a missing closing quote would run on through the following
            // statements up to the next quote.
            if (m_pos >= m_s.size() || m_s[m_pos] == '\n')
                fail("unterminated string");
            const char c = m_s[m_pos++];
            if (c == '"') {
                // A quote directly followed by another is a literal quote; any other quote ends
                // the string.
                if (m_pos < m_s.size() && m_s[m_pos] == '"') {
                    out += '"';
                    ++m_pos;
                    continue;
                }
                return out;
            }
            // A backslash as the last character of the text has nothing to escape; it is added as
            // it is, and the next round reports the unterminated string.
            if (c == '\\' && m_pos < m_s.size()) {
                const char e = m_s[m_pos++];
                switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                default:
                    // An unknown escape keeps its backslash, so \i stays as two characters.
                    out += '\\';
                    out += e;
                    break;
                }
                continue;
            }
            out += c;
        }
    }

    const std::string& m_s;
    std::string m_name;
    // Index of the next unread character; it equals the text size at the end.
    size_t m_pos = 0;
    int m_line = 1;
};

// Recursive descent over the lexer's tokens. m_tok holds the current token, not yet consumed: a
// parse method starts with its first token there and leaves the first token after its part there.
// Errors leave through Lexer::fail, so no partial ResourceSet is returned.
class Parser {
public:
    // Loads the first token, so a script that begins with a bad character throws from the
    // constructor already.
    Parser(const std::string& text, const std::string& name) : m_lex(text, name) { advance(); }

    // Reads statements until the text ends: either STRINGTABLE, or an id followed by a resource
    // kind. Within one script a second dialog with the same id is an error, while for the other
    // kinds the later entry replaces the earlier one.
    ResourceSet parse()
    {
        ResourceSet set;
        while (m_tok.kind != Token::End) {
            if (isIdent("STRINGTABLE")) {
                advance();
                skipOptions();
                parseStrings(set);
                continue;
            }
            const UINT id = UINT(expectNumber("a resource id"));
            if (isIdent("DIALOG") || isIdent("DIALOGEX")) {
                if (set.dialogs.count(id))
                    m_lex.fail("dialog " + std::to_string(id) + " is defined twice");
                advance();
                DialogTemplate d = parseDialog(id);
                set.dialogs[id] = std::move(d);
            } else if (isIdent("MENU") || isIdent("MENUEX")) {
                advance();
                skipOptions();
                set.menus[id] = parseMenuItems();
            } else if (isIdent("TOOLBAR")) {
                advance();
                skipOptions();
                ToolBarTemplate t;
                t.buttonWidth = int(expectNumber("a button width"));
                expect(Token::Comma, "','");
                t.buttonHeight = int(expectNumber("a button height"));
                expect(Token::Open, "BEGIN");
                // If END is missing, the End token is neither Close nor a known word, so the loop
                // ends in fail instead of running forever. The other BEGIN blocks end the same
                // way.
                while (!accept(Token::Close)) {
                    if (isIdent("SEPARATOR")) {
                        advance();
                        // Separators share the list with the buttons and are marked by command id
                        // 0, which keeps the order of the script.
                        t.buttons.push_back(0);
                    } else if (isIdent("BUTTON")) {
                        advance();
                        t.buttons.push_back(UINT(expectNumber("a command id")));
                    } else {
                        m_lex.fail("expected BUTTON or SEPARATOR");
                    }
                }
                set.toolbars[id] = std::move(t);
            } else if (isIdent("ICON") || isIdent("CURSOR")) {
                advance();
                // Icons and cursors share one map, so an icon and a cursor with the same id
                // replace each other.
                set.icons[id] = expectString("a file name");
            } else if (isIdent("BITMAP") || isIdent("PNG") || isIdent("WAVE")) {
                advance();
                // Sounds go into the same map as pictures; LoadResourceData finds their bytes
                // through it.
                set.images[id] = expectString("a file name");
            } else {
                m_lex.fail("unknown resource kind '" + m_tok.text + "'");
            }
        }
        return set;
    }

private:
    // Overwrites m_tok, so text or a number still needed must be copied out before the call.
    void advance() { m_tok = m_lex.next(); }
    bool isIdent(const char* s) const { return m_tok.kind == Token::Ident && m_tok.text == s; }
    // Consumes the token only when it has the wanted kind; otherwise nothing moves and the caller
    // can try something else.
    bool accept(Token::Kind k)
    {
        if (m_tok.kind != k)
            return false;
        advance();
        return true;
    }
    void expect(Token::Kind k, const char* what)
    {
        if (!accept(k))
            m_lex.fail(std::string("expected ") + what);
    }
    // Memory options after a resource kind (DISCARDABLE, PRELOAD, ...).
    void skipOptions()
    {
        while (m_tok.kind == Token::Ident &&
               (m_tok.text == "DISCARDABLE" || m_tok.text == "PRELOAD" || m_tok.text == "MOVEABLE" ||
                m_tok.text == "PURE" || m_tok.text == "LOADONCALL" || m_tok.text == "IMPURE"))
            advance();
    }

    // Takes a literal or a name from styleNames(), so a control id may be written as 1 or as IDOK.
    // Other identifiers fail, since #define lines are skipped and not evaluated.
    long long expectNumber(const char* what)
    {
        if (m_tok.kind == Token::Number) {
            const long long n = m_tok.number;
            advance();
            return n;
        }
        if (m_tok.kind == Token::Ident) {
            auto it = styleNames().find(m_tok.text);
            if (it != styleNames().end()) {
                // The table stores unsigned DWORDs, so IDC_STATIC would come back as a large
                // positive number; it is returned as -1 here to keep the sign.
                const long long n = it->first == "IDC_STATIC" ? -1 : (long long)it->second;
                advance();
                return n;
            }
        }
        m_lex.fail(std::string("expected ") + what);
    }

    std::string expectString(const char* what)
    {
        if (m_tok.kind != Token::String)
            m_lex.fail(std::string("expected ") + what);
        std::string s = m_tok.text;
        advance();
        return s;
    }

    // A style: terms joined by "|"; "NOT X" clears bits of the default.
    DWORD parseStyle(DWORD value)
    {
        // Tells an empty style field from a dangling bar. In a control that ends with ",,
        // WS_EX_TOPMOST" the first term is missing and the defaults are returned unchanged, but
        // after a "|" a term must follow.
        bool first = true;
        while (true) {
            bool negate = false;
            if (isIdent("NOT")) {
                negate = true;
                advance();
            }
            DWORD bits = 0;
            if (m_tok.kind == Token::Number) {
                bits = DWORD(m_tok.number);
            } else if (m_tok.kind == Token::Ident) {
                auto it = styleNames().find(m_tok.text);
                if (it == styleNames().end())
                    m_lex.fail("unknown style '" + m_tok.text + "'");
                bits = it->second;
            } else if (!first) {
                m_lex.fail("expected a style");
            } else {
                return value;
            }
            advance();
            // Terms apply from left to right to the value passed in. Starting from WS_CHILD |
            // WS_VISIBLE, "NOT WS_VISIBLE | WS_BORDER" gives WS_CHILD | WS_BORDER.
            value = negate ? (value & ~bits) : (value | bits);
            first = false;
            if (!accept(Token::Bar))
                return value;
        }
    }

    // Called with the DIALOG keyword already consumed. Reads the position and size, then header
    // statements in any order up to BEGIN, then one control after another up to END.
    DialogTemplate parseDialog(UINT id)
    {
        DialogTemplate d;
        d.id = id;
        skipOptions();
        d.x = int(expectNumber("x"));
        expect(Token::Comma, "','");
        d.y = int(expectNumber("y"));
        expect(Token::Comma, "','");
        d.cx = int(expectNumber("width"));
        expect(Token::Comma, "','");
        d.cy = int(expectNumber("height"));
        // The help id is checked to be a number and then dropped, as are the class name and the
        // numbers after the font name below.
        if (accept(Token::Comma))
            expectNumber("help id");
        // The default for a dialog without a STYLE statement; STYLE starts from 0 and replaces it
        // entirely.
        d.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        while (m_tok.kind == Token::Ident) {
            const std::string kw = m_tok.text;
            advance();
            if (kw == "STYLE") {
                d.style = parseStyle(0);
            } else if (kw == "EXSTYLE") {
                d.exStyle = parseStyle(0);
            } else if (kw == "CAPTION") {
                d.caption = expectString("a caption");
                // Adds to the style held so far. A STYLE statement that comes after CAPTION starts
                // again from 0, so this bit then has to be named there.
                d.style |= WS_CAPTION;
            } else if (kw == "MENU") {
                d.menuId = UINT(expectNumber("a menu id"));
            } else if (kw == "FONT") {
                d.fontSize = int(expectNumber("a font size"));
                expect(Token::Comma, "','");
                d.fontName = expectString("a font name");
                while (accept(Token::Comma))
                    expectNumber("a font option");
            } else if (kw == "CLASS") {
                expectString("a class name");
            } else {
                m_lex.fail("unknown dialog statement '" + kw + "'");
            }
        }
        expect(Token::Open, "BEGIN");
        while (!accept(Token::Close)) {
            if (m_tok.kind != Token::Ident)
                m_lex.fail("expected a control statement");
            d.items.push_back(parseControl());
        }
        return d;
    }

    // The text of a control: a string, or a number naming an image resource.
    void parseControlText(DialogItemTemplate& item)
    {
        // Reads the comma after the text as well, so the caller continues directly with the next
        // field.
        if (m_tok.kind == Token::String)
            item.text = expectString("a text");
        else
            item.imageId = UINT(expectNumber("a text or image id"));
        expect(Token::Comma, "','");
    }

    // Leaves any comma after the height unread, because the callers use it to see whether optional
    // styles follow.
    void parsePlace(DialogItemTemplate& item)
    {
        item.x = int(expectNumber("x"));
        expect(Token::Comma, "','");
        item.y = int(expectNumber("y"));
        expect(Token::Comma, "','");
        item.cx = int(expectNumber("width"));
        expect(Token::Comma, "','");
        item.cy = int(expectNumber("height"));
    }

    // Handles three layouts. CONTROL names its class and style before the position, ICON may leave
    // out its size, and the other keywords take class, default style and the presence of a text
    // field from the table.
    DialogItemTemplate parseControl()
    {
        const std::string kw = m_tok.text;
        advance();
        DialogItemTemplate item;
        // Every control starts as a visible child; a script can still remove a bit with NOT, as in
        // "NOT WS_VISIBLE".
        const DWORD base = WS_CHILD | WS_VISIBLE;
        struct Kind {
            const char* className;
            DWORD style;
            // When false, the statement begins with the control id: EDITTEXT 100, ... against
            // LTEXT "Name", 100, ...
            bool hasText;
        };
        static const std::unordered_map<std::string, Kind> kinds = {
            {"LTEXT", {"Static", SS_LEFT | WS_GROUP, true}},
            {"RTEXT", {"Static", SS_RIGHT | WS_GROUP, true}},
            {"CTEXT", {"Static", SS_CENTER | WS_GROUP, true}},
            {"EDITTEXT", {"Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false}},
            {"PUSHBUTTON", {"Button", BS_PUSHBUTTON | WS_TABSTOP, true}},
            {"DEFPUSHBUTTON", {"Button", BS_DEFPUSHBUTTON | WS_TABSTOP, true}},
            {"CHECKBOX", {"Button", BS_CHECKBOX | WS_TABSTOP, true}},
            {"AUTOCHECKBOX", {"Button", BS_AUTOCHECKBOX | WS_TABSTOP, true}},
            {"RADIOBUTTON", {"Button", BS_RADIOBUTTON, true}},
            {"AUTORADIOBUTTON", {"Button", BS_AUTORADIOBUTTON, true}},
            {"GROUPBOX", {"Button", BS_GROUPBOX, true}},
            {"COMBOBOX", {"ComboBox", CBS_SIMPLE | WS_TABSTOP, false}},
            {"LISTBOX", {"ListBox", LBS_NOTIFY | WS_BORDER, false}},
            {"SCROLLBAR", {"ScrollBar", 0, false}},
        };
        if (kw == "CONTROL") {
            parseControlText(item);
            item.id = int(expectNumber("a control id"));
            expect(Token::Comma, "','");
            item.className = expectString("a class name");
            expect(Token::Comma, "','");
            // Only the base bits are preset here. The class gets no default style, so the script
            // has to name bits such as WS_TABSTOP itself.
            item.style = parseStyle(base);
            expect(Token::Comma, "','");
            parsePlace(item);
            if (accept(Token::Comma))
                item.exStyle = parseStyle(0);
            return item;
        }
        if (kw == "ICON") {
            parseControlText(item);
            item.className = "Static";
            item.id = int(expectNumber("a control id"));
            expect(Token::Comma, "','");
            item.x = int(expectNumber("x"));
            expect(Token::Comma, "','");
            item.y = int(expectNumber("y"));
            item.style = base | SS_ICON;
            // Width, height and style are optional but ordered: a style can only be given after
            // both sizes, and the extended style is not read for this statement.
            if (accept(Token::Comma)) {
                item.cx = int(expectNumber("width"));
                expect(Token::Comma, "','");
                item.cy = int(expectNumber("height"));
                if (accept(Token::Comma))
                    item.style = parseStyle(item.style);
            }
            return item;
        }
        auto it = kinds.find(kw);
        if (it == kinds.end())
            m_lex.fail("unknown control statement '" + kw + "'");
        if (it->second.hasText)
            parseControlText(item);
        item.className = it->second.className;
        item.id = int(expectNumber("a control id"));
        expect(Token::Comma, "','");
        parsePlace(item);
        // Set before the optional part, so a statement without styles keeps the defaults, and one
        // with styles adds to them or clears them with NOT.
        item.style = base | it->second.style;
        if (accept(Token::Comma)) {
            // A combo box's kind given in the statement replaces the default kind, as rc does.
            const bool combo = item.className == "ComboBox";
            // The kinds are the values 1, 2 and 3 in the same two bits, not separate flags. Adding
            // CBS_DROPDOWN (2) to the default CBS_SIMPLE (1) would give 3, which is
            // CBS_DROPDOWNLIST, so both bits are cleared first.
            item.style = parseStyle(combo ? item.style & ~DWORD(CBS_DROPDOWNLIST) : item.style);
            // The style list named no kind, for example only CBS_SORT, so the default cleared
            // above is put back.
            if (combo && !(item.style & CBS_DROPDOWNLIST))
                item.style |= CBS_SIMPLE;
            if (accept(Token::Comma))
                item.exStyle = parseStyle(0);
        }
        return item;
    }

    // Reads one BEGIN ... END level. A POPUP calls this again for its children, and that inner
    // call consumes its own END, so nesting follows the script to any depth.
    std::vector<MenuTemplateItem> parseMenuItems()
    {
        std::vector<MenuTemplateItem> items;
        expect(Token::Open, "BEGIN");
        while (!accept(Token::Close)) {
            MenuTemplateItem item;
            if (isIdent("POPUP")) {
                advance();
                item.popup = true;
                item.text = expectString("a pop-up text");
                parseMenuOptions(item);
                item.children = parseMenuItems();
            } else if (isIdent("MENUITEM")) {
                advance();
                if (isIdent("SEPARATOR")) {
                    advance();
                    item.separator = true;
                } else {
                    item.text = expectString("a menu text");
                    expect(Token::Comma, "','");
                    item.id = UINT(expectNumber("a command id"));
                    parseMenuOptions(item);
                }
            } else {
                m_lex.fail("expected POPUP or MENUITEM");
            }
            items.push_back(std::move(item));
        }
        return items;
    }

    void parseMenuOptions(MenuTemplateItem& item)
    {
        // The commas between options are optional: both "GRAYED, CHECKED" and "GRAYED CHECKED" are
        // accepted. END and BEGIN are not identifiers, so they stop the loop.
        while (accept(Token::Comma) || m_tok.kind == Token::Ident) {
            if (m_tok.kind != Token::Ident)
                m_lex.fail("expected a menu option");
            const std::string opt = m_tok.text;
            // Without a comma to rely on, the next statement's keyword looks like one more option.
            // It is left unconsumed for parseMenuItems.
            if (opt == "POPUP" || opt == "MENUITEM")
                return;
            advance();
            if (opt == "CHECKED")
                item.checked = true;
            else if (opt == "GRAYED" || opt == "INACTIVE")
                item.grayed = true;
            else if (opt != "HELP" && opt != "MENUBARBREAK" && opt != "MENUBREAK")
                m_lex.fail("unknown menu option '" + opt + "'");
        }
    }

    // Adds to the strings already in the set, so a script may hold several string tables. A
    // repeated id takes the later text, and the comma after the id may be left out.
    void parseStrings(ResourceSet& set)
    {
        expect(Token::Open, "BEGIN");
        while (!accept(Token::Close)) {
            const UINT id = UINT(expectNumber("a string id"));
            accept(Token::Comma);
            set.strings[id] = expectString("a string");
        }
    }

    Lexer m_lex;
    Token m_tok;
};

// The dialogs of res/ alone, without those added later (tests add their own).
std::vector<UINT>& programDialogIds()
{
    // Filled at the end of the first load in programResources and empty until then.
    static std::vector<UINT> ids;
    return ids;
}

ResourceSet& programResources()
{
    // Loaded on the first call and kept for the life of the program. If a script fails, the
    // exception reaches the caller and the next call tries the whole load again; the dialog ids
    // are recorded only after all scripts have passed, so a retry does not list them twice.
    static ResourceSet set = [] {
        ResourceSet all;
        QDir dir(":/res");
        // Sorted by name so that the load order is fixed, which decides the winner among duplicate
        // ids below.
        const QStringList scripts = dir.entryList({"*.rc"}, QDir::Files, QDir::Name);
        for (const QString& name : scripts) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                throw ResourceError("cannot read resource script " + name.toStdString());
            ResourceSet part = ParseResourceScript(f.readAll().toStdString(), name.toStdString());
            // merge moves over only entries whose id is still free and leaves the others in part;
            // that is how duplicates are detected.
            all.dialogs.merge(part.dialogs);
            if (!part.dialogs.empty()) // the ones merge left behind: their ids were taken
                throw ResourceError("dialog " + std::to_string(part.dialogs.begin()->first) + " of " +
                                    name.toStdString() + " is defined in another script too");
            // For these kinds leftovers are dropped silently, so across scripts the first file by
            // name wins, while within one script the last entry does.
            all.menus.merge(part.menus);
            all.strings.merge(part.strings);
            all.images.merge(part.images);
            all.icons.merge(part.icons);
            all.toolbars.merge(part.toolbars);
        }
        for (const auto& entry : all.dialogs)
            programDialogIds().push_back(entry.first);
        return all;
    }();
    return set;
}

} // namespace

// The parser lives only for this call, so the text has to stay valid no longer than that.
ResourceSet ParseResourceScript(const std::string& text, const std::string& name) { return Parser(text, name).parse(); }

// Returns a pointer into the shared set, or null for an unknown id; the caller must not delete it.
// The first lookup may throw ResourceError, since it loads the scripts.
const DialogTemplate* FindDialogTemplate(UINT id)
{
    auto& d = programResources().dialogs;
    auto it = d.find(id);
    return it == d.end() ? nullptr : &it->second;
}

std::vector<UINT> DialogTemplateIds()
{
    // Called for its effect: it makes sure the scripts are loaded, as the id list would be empty
    // otherwise.
    programResources();
    return programDialogIds();
}

// The pointer refers to the shared entry, so a later AddResourceScript with the same menu id
// changes the items behind it.
const std::vector<MenuTemplateItem>* FindMenuTemplate(UINT id)
{
    auto& m = programResources().menus;
    auto it = m.find(id);
    return it == m.end() ? nullptr : &it->second;
}

const ToolBarTemplate* FindToolBarTemplate(UINT id)
{
    auto& t = programResources().toolbars;
    auto it = t.find(id);
    return it == t.end() ? nullptr : &it->second;
}

// Returns a copy, and tells an unknown id (nullopt) from a string that is present but empty.
std::optional<std::string> FindString(UINT id)
{
    auto& s = programResources().strings;
    auto it = s.find(id);
    if (it == s.end())
        return std::nullopt;
    return it->second;
}

std::string FindImagePath(UINT id)
{
    auto& i = programResources().images;
    auto it = i.find(id);
    return it == i.end() ? std::string() : ":/res/" + it->second;
}

// Falls back to the images, so an id declared as BITMAP or PNG can serve as an icon too. The
// result is empty when neither map has the id.
std::string FindIconPath(UINT id)
{
    auto& i = programResources().icons;
    auto it = i.find(id);
    return it == i.end() ? FindImagePath(id) : ":/res/" + it->second;
}

// Reads the file behind an image or sound id. An unknown id, a file that cannot be opened and an
// empty file all give an empty string.
std::string LoadResourceData(UINT id)
{
    const std::string path = FindImagePath(id);
    if (path.empty())
        return {};
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    // The size is passed explicitly because the data is binary: a plain C string would end at the
    // first zero byte.
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Parsing and the duplicate check both come before the first change, so a bad script or a dialog
// id already in use throws and leaves the shared set as it was.
void AddResourceScript(const std::string& text)
{
    ResourceSet part = ParseResourceScript(text);
    ResourceSet& all = programResources();
    for (auto& [id, d] : part.dialogs)
        if (all.dialogs.count(id))
            throw ResourceError("dialog " + std::to_string(id) + " is defined twice");
    // A separate loop from the check above: moving while checking would leave the first dialogs
    // added when a later one clashes.
    for (auto& [id, d] : part.dialogs)
        all.dialogs[id] = std::move(d);
    // From here on an existing id is replaced, so an added script can override menus, strings,
    // files and toolbars, but not dialogs.
    for (auto& [id, m] : part.menus)
        all.menus[id] = std::move(m);
    for (auto& [id, s] : part.strings)
        all.strings[id] = std::move(s);
    for (auto& [id, i] : part.images)
        all.images[id] = std::move(i);
    for (auto& [id, i] : part.icons)
        all.icons[id] = std::move(i);
    for (auto& [id, t] : part.toolbars)
        all.toolbars[id] = std::move(t);
}

} // namespace win

// Unknown ids give an empty string; callers that must tell the two apart use FindString.
std::string LoadResourceString(UINT id) { return win::FindString(id).value_or(std::string()); }
