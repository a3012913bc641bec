#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Makes the level documents delivered with Mirtal from the one list of calls.

    make-level-documents.py CALLS OUT_FOLDER SEED_FILE

CALLS is res/levels/calls.txt. Into OUT_FOLDER go ListAndDefHtml/ (a list and a
definitions page for each level) and ListAndDef/ (the same text as PDF, under the names
the settings hold); SEED_FILE is C++ text (one `{"Level", "Call"},` line per call) that
seeds the calls lists of a new utility.db. A list that breaks its own rules (a call in two
levels of one program, a level missing, a number out of turn) stops the build.
"""
import html
import os
import re
import sys

# Each level: its code, the HTML and PDF names of its list and definitions documents.
DOCUMENTS = {
    "basic": ("blist.htm", "bdef.htm", "B_List.pdf", "B_Definitions.pdf"),
    "main": ("mlist.htm", "mdef.htm", "M_List.pdf", "M_Definitions.pdf"),
    "plus": ("plist.htm", "pdef.htm", "Plus_List.pdf", "Plus_Definitions.pdf"),
    "a1": ("a1list.htm", "a1def.htm", "Advance_List.pdf", "Advance_Definitions.pdf"),
    "a2": ("a2list.htm", "a2def.htm", "Advance_List.pdf", "Advance_Definitions.pdf"),
    "c1": ("c1list.htm", "c1def.htm", "C-1_List.pdf", "C-1_Definitions.pdf"),
    "c2": ("c2list.htm", "c2def.htm", "C-2_List.pdf", "C-2_Definitions.pdf"),
    "c3a": ("c3alist.htm", "c3adef.htm", "C-3A_List.pdf", "C-3A_Definitions.pdf"),
    "c3b": ("c3blist.htm", "c3bdef.htm", "C-3B_List.pdf", "C-3B_Definitions.pdf"),
    "c4": ("c4list.htm", "c4def.htm", "C-4_List.pdf", "C-4_Definitions.pdf"),
}
# The programs: a level adds to the levels before it in its program.
PROGRAMS = [["basic", "main", "plus"], ["a1", "a2"], ["c1", "c2", "c3a", "c3b", "c4"]]


class Level:
    def __init__(self, code, name):
        self.code = code
        self.name = name
        self.parts = []  # (title, [(number, name, [calls])])

    def calls(self):
        for _, items in self.parts:
            for _, name, members in items:
                yield from (members or [name])


def fail(path, number, why):
    sys.exit(f"{path}:{number}: {why}")


def read_levels(path):
    levels = []
    with open(path, encoding="ascii") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            level = re.fullmatch(r"\[(\w+)\] (.+)", line)
            if level:
                if level.group(1) not in DOCUMENTS:
                    fail(path, number, f"unknown level code {level.group(1)}")
                levels.append(Level(level.group(1), level.group(2)))
                continue
            if not levels:
                fail(path, number, "a line before the first level")
            if line.startswith("== "):
                levels[-1].parts.append((line[3:], []))
                continue
            item = re.fullmatch(r"(\d+)\. ([^:]+?)(?:: (.+))?", line)
            if not item or not levels[-1].parts:
                fail(path, number, "neither a level, a part nor a numbered call")
            members = [m.strip() for m in item.group(3).split(";")] if item.group(3) else []
            # "Veer Left; Veer Right" is two calls under one number, without a family name.
            if not members and ";" in item.group(2):
                members = [m.strip() for m in item.group(2).split(";")]
            levels[-1].parts[-1][1].append((int(item.group(1)), item.group(2), members))
    return levels


def check(path, levels):
    codes = [level.code for level in levels]
    if codes != list(DOCUMENTS):
        sys.exit(f"{path}: the levels are {codes}, not {list(DOCUMENTS)}")
    by_code = {level.code: level for level in levels}
    for program in PROGRAMS:
        seen = {}
        expected = 1
        for code in program:
            level = by_code[code]
            # Basic and Mainstream are numbered on from each other; each other level from 1.
            if code not in ("main",):
                expected = 1
            for _, items in level.parts:
                for number, name, _ in items:
                    if number != expected:
                        sys.exit(f"{path}: {level.name}: \"{name}\" is number {number}, not {expected}")
                    expected += 1
            for call in level.calls():
                key = call.lower()
                if key in seen:
                    sys.exit(f"{path}: \"{call}\" is a call of {seen[key]} and of {level.name}")
                seen[key] = level.name


# ---------------------------------------------------------------------------- HTML

STYLE = ("body{font-family:'Liberation Sans','DejaVu Sans',sans-serif;margin:1em 2em;color:#1b1b1b}"
         "h1{color:#1a3578;border-bottom:2px solid #1a3578}h2{color:#1a3578}"
         "ol{columns:2 18em}li{margin:0.1em 0}ul{margin:0.1em 0}")


def page(title, body):
    return (f"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            f"<title>{html.escape(title)}</title>\n<style>{STYLE}</style>\n</head>\n<body>\n"
            f"<h1>{html.escape(title)}</h1>\n{body}</body>\n</html>\n")


def list_lines(level):
    """The list as lines of text: (kind, text), kind "part", "call" or "member"."""
    for title, items in level.parts:
        yield "part", title
        for number, name, members in items:
            family = name if ";" not in name else ""
            yield "call", f"{number}. {family or name.replace('; ', ' / ')}"
            for member in members if family else []:
                yield "member", member


def intro(level):
    return (f"The calls of {level.name}, by name, grouped and numbered as the level's program "
            f"publishes them. Each level lists the calls it adds to the levels before it in its "
            f"program.")


def list_html(level):
    body = [f"<p>{html.escape(intro(level))}</p>\n"]
    for title, items in level.parts:
        body.append(f"<h2>{html.escape(title)}</h2>\n<ol>\n")
        for number, name, members in items:
            family = name if ";" not in name else ""
            text = html.escape(family or name.replace("; ", " / "))
            if family and members:
                subs = "".join(f"<li>{html.escape(m)}</li>" for m in members)
                text += f"<ul>{subs}</ul>"
            body.append(f"<li value=\"{number}\">{text}</li>\n")
        body.append("</ol>\n")
    return page(f"{level.name} - List of Calls", "".join(body))


def definitions_text(level, html_name, pdf_name):
    return [
        f"Mirtal does not include the definitions of the {level.name} calls.",
        "This tab shows the definitions document of the level. To show your own:",
        f"- save it in place of this file: ListAndDefHtml/{html_name} in the data folder "
        f"(or ListAndDef/{pdf_name} when the documents are shown as PDF), or",
        "- choose it with the file button of this tab (\"Select a new chorography file\"), "
        "which keeps the tab on your document.",
        "Options > Music, group General, \"List & Definitions Format\" chooses whether the tabs of "
        "each level show the HTML or the PDF documents.",
    ]


def definitions_html(level, html_name, pdf_name):
    lines = definitions_text(level, html_name, pdf_name)
    body = f"<p><b>{html.escape(lines[0])}</b></p>\n<p>{html.escape(lines[1])}</p>\n<ul>\n"
    body += "".join(f"<li>{html.escape(line[2:])}</li>\n" for line in lines[2:4])
    body += f"</ul>\n<p>{html.escape(lines[4])}</p>\n"
    return page(f"{level.name} - Definitions", body)


# ---------------------------------------------------------------------------- PDF

class Pdf:
    """A PDF of text pages in the standard Helvetica fonts (no font is embedded)."""

    WIDTH, HEIGHT, MARGIN = 595, 842, 56

    def __init__(self, title):
        self.title = title
        self.pages = []
        self.ops = None
        self.y = 0

    def new_page(self):
        self.ops = []
        self.pages.append(self.ops)
        self.y = self.HEIGHT - self.MARGIN

    def line(self, text, size=11, bold=False, indent=0, gap=0):
        height = size * 1.35 + gap
        if self.ops is None or self.y - height < self.MARGIN:
            self.new_page()
        self.y -= height
        safe = text.encode("latin-1", "replace").decode("latin-1")
        safe = safe.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
        font = "F2" if bold else "F1"
        self.ops.append(f"BT /{font} {size} Tf {self.MARGIN + indent} {self.y:.1f} Td ({safe}) Tj ET")

    def wrapped(self, text, size=11, bold=False, indent=0, gap=0):
        # Helvetica averages about half its size per character.
        per_line = int((self.WIDTH - 2 * self.MARGIN - indent) / (size * 0.5))
        words, current = text.split(), ""
        for word in words:
            if current and len(current) + 1 + len(word) > per_line:
                self.line(current, size, bold, indent, gap)
                current, gap = word, 0
            else:
                current = f"{current} {word}" if current else word
        if current:
            self.line(current, size, bold, indent, gap)

    def bytes(self):
        objects = ["<< /Type /Catalog /Pages 2 0 R >>", None,
                   "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
                   "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>"]
        kids = []
        for ops in self.pages:
            stream = "\n".join(ops)
            objects.append(f"<< /Length {len(stream)} >>\nstream\n{stream}\nendstream")
            objects.append(f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {self.WIDTH} {self.HEIGHT}] "
                           f"/Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents {len(objects)} 0 R >>")
            kids.append(f"{len(objects)} 0 R")
        objects[1] = f"<< /Type /Pages /Kids [{' '.join(kids)}] /Count {len(kids)} >>"
        title = self.title.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
        objects.append(f"<< /Title ({title}) /Producer (Mirtal) >>")
        out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
        offsets = []
        for number, body in enumerate(objects, 1):
            offsets.append(len(out))
            out += f"{number} 0 obj\n{body}\nendobj\n".encode("latin-1")
        xref = len(out)
        out += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode("latin-1")
        out += "".join(f"{o:010d} 00000 n \n" for o in offsets).encode("latin-1")
        out += (f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R /Info {len(objects)} 0 R >>\n"
                f"startxref\n{xref}\n%%EOF\n").encode("latin-1")
        return bytes(out)


def list_pdf(pdf, level):
    pdf.line(f"{level.name} - List of Calls", size=18, bold=True, gap=4)
    pdf.wrapped(intro(level), gap=6)
    for kind, text in list_lines(level):
        if kind == "part":
            pdf.line(text, size=14, bold=True, gap=8)
        elif kind == "call":
            pdf.line(text, indent=10)
        else:
            pdf.line(text, indent=34)


def definitions_pdf(pdf, level, html_name, pdf_name):
    pdf.line(f"{level.name} - Definitions", size=18, bold=True, gap=4)
    lines = definitions_text(level, html_name, pdf_name)
    pdf.wrapped(lines[0], bold=True, gap=6)
    for line in lines[1:]:
        pdf.wrapped(line, indent=10 if line.startswith("- ") else 0, gap=4)


# ---------------------------------------------------------------------------- seed

def seed_text(levels):
    def quoted(text):
        return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'
    rows = [f"{{{quoted(level.name)}, {quoted(call)}}}," for level in levels for call in level.calls()]
    return ("// Made by scripts/make-level-documents.py from res/levels/calls.txt; do not edit.\n"
            + "\n".join(rows) + "\n")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": "\n"})) as f:
        f.write(data)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, out, seed = sys.argv[1:]
    levels = read_levels(source)
    check(source, levels)
    pdfs = {}
    for level in levels:
        html_list, html_def, pdf_list, pdf_def = DOCUMENTS[level.code]
        write(os.path.join(out, "ListAndDefHtml", html_list), list_html(level))
        write(os.path.join(out, "ListAndDefHtml", html_def), definitions_html(level, html_def, pdf_def))
        # Advance 1 and 2 share one pair of PDF documents: both levels, one after the other.
        if pdf_list not in pdfs:
            shared = "Advance 1 and Advance 2" if level.code == "a1" else level.name
            pdfs[pdf_list] = Pdf(f"{shared} - List of Calls")
            pdfs[pdf_def] = Pdf(f"{shared} - Definitions")
        else:
            pdfs[pdf_list].new_page()
            pdfs[pdf_def].new_page()
        list_pdf(pdfs[pdf_list], level)
        definitions_pdf(pdfs[pdf_def], level, html_def, pdf_def)
    for name, pdf in pdfs.items():
        write(os.path.join(out, "ListAndDef", name), pdf.bytes())
    write(seed, seed_text(levels))


if __name__ == "__main__":
    main()
