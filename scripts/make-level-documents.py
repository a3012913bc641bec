#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Makes the level documents delivered with Mirtal from the one list of calls.

    make-level-documents.py CALLS DELIVERED OUT_FOLDER SEED_FILE DELIVERED_FILE

CALLS is res/levels/calls.txt, DELIVERED res/levels/delivered.txt (the digests of what this and
earlier versions delivered). Into OUT_FOLDER go ListAndDefHtml/ (a list and a definitions page
for each level) and ListAndDef/ (the same text as PDF, under the names the settings hold);
SEED_FILE is C++ text (one `{"Level", "Call"},` line per call) that seeds the calls lists of a
new utility.db, DELIVERED_FILE C++ text with the digests of DELIVERED, each marked whether it is
this version's. A list that breaks its own
rules (a call in two levels of one program, a level missing, a part out of alphabetical order)
stops the build.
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
# The levels' names as the list gives them (read_levels fills it).
NAMES = {}
# The programs: a level adds to the levels before it in its program.
PROGRAMS = [["basic", "main", "plus"], ["a1", "a2"], ["c1", "c2", "c3a", "c3b", "c4"]]


class Level:
    def __init__(self, code, name):
        self.code = code
        self.name = name
        self.notes = []  # paragraphs at the head of its documents
        self.parts = []  # (title, [(name, is_call)])

    def entries(self):
        for _, items in self.parts:
            yield from items

    def calls(self):
        return [name for name, is_call in self.entries() if is_call]


def fail(path, number, why):
    sys.exit(f"{path}:{number}: {why}")


def sort_key(name):
    # "(Anything) and Roll" stands under A.
    return re.sub(r"[()]", "", name).lower()


def content_lines(path):
    """The numbered lines of a list file that say something: no blanks, no comments."""
    with open(path, encoding="ascii") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if line and not line.startswith("#"):
                yield number, line


def read_levels(path):
    levels = []
    for number, line in content_lines(path):
        level = re.fullmatch(r"\[(\w+)\] (.+)", line)
        if level:
            if level.group(1) not in DOCUMENTS:
                fail(path, number, f"unknown level code {level.group(1)}")
            levels.append(Level(level.group(1), level.group(2)))
            NAMES[level.group(1)] = level.group(2)
            continue
        if not levels:
            fail(path, number, "a line before the first level")
        current = levels[-1]
        if line.startswith("> "):
            if current.parts:
                fail(path, number, "a note after the level's first part")
            current.notes.append(line[2:])
        elif line.startswith("== "):
            current.parts.append((line[3:], []))
        elif not current.parts:
            fail(path, number, "a call before the level's first part")
        else:
            is_call = not line.startswith("~ ")
            name = line if is_call else line[2:].strip()
            items = current.parts[-1][1]
            if items and sort_key(name) <= sort_key(items[-1][0]):
                fail(path, number, f"\"{name}\" is not in alphabetical order after \"{items[-1][0]}\"")
            items.append((name, is_call))
    return levels


def check(path, levels):
    codes = [level.code for level in levels]
    if codes != list(DOCUMENTS):
        sys.exit(f"{path}: the levels are {codes}, not {list(DOCUMENTS)}")
    by_code = {level.code: level for level in levels}
    for level in levels:
        if not level.notes or any(not items for _, items in level.parts) or not level.calls():
            sys.exit(f"{path}: {level.name} lacks its note, a part's calls or any call")
    for program in PROGRAMS:
        seen = {}
        for code in program:
            level = by_code[code]
            for name, _ in level.entries():
                key = name.lower()
                if key in seen:
                    sys.exit(f"{path}: \"{name}\" is a call of {seen[key]} and of {level.name}")
                seen[key] = level.name


# ---------------------------------------------------------------------------- HTML

STYLE = ("body{font-family:'Liberation Sans','DejaVu Sans',sans-serif;margin:1em 2em;color:#1b1b1b}"
         "h1{color:#1a3578;border-bottom:2px solid #1a3578}h2{color:#1a3578}"
         "ul{columns:2 18em}li{margin:0.1em 0}")


def page(title, body):
    return (f"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            f"<title>{html.escape(title)}</title>\n<style>{STYLE}</style>\n</head>\n<body>\n"
            f"<h1>{html.escape(title)}</h1>\n{body}</body>\n</html>\n")


def intro(level):
    if any(program[0] == level.code for program in PROGRAMS):
        text = f"The calls of {level.name}; the later levels of its program list the calls they add to it."
    else:
        text = f"The calls {level.name} adds to the levels before it in its program."
    if any(not is_call for _, is_call in level.entries()):
        text += (" Entries in italics are rules, conventions, formations or family names listed with the "
                 "calls; Show Calls leaves them out.")
    return text


def shared_pdf(pdf_name):
    """What saving over a PDF that several levels share does, or nothing for a level's own."""
    sharers = [NAMES[code] for code, documents in DOCUMENTS.items() if pdf_name in documents[2:]]
    if len(sharers) < 2:
        return ""
    return f"; {' and '.join(sharers)} share that file, so yours replaces the document of both levels"


def own_list_text(level, html_name, pdf_name):
    return (f"To use a list of your own instead (another revision, your club's list): save it in place "
            f"of this file, ListAndDefHtml/{html_name} in the data folder (or ListAndDef/{pdf_name} when "
            f"the documents are shown as PDF{shared_pdf(pdf_name)}), or choose it with the file button of "
            f"this tab (\"Select a new chorography file\"). Show Calls takes its calls from a file of your "
            f"own when you choose it with its \"...\" button and \"File only\".")


def list_html(level, html_name, pdf_name):
    paragraphs = [intro(level)] + level.notes + [own_list_text(level, html_name, pdf_name)]
    body = ["".join(f"<p>{html.escape(text)}</p>\n" for text in paragraphs)]
    for title, items in level.parts:
        body.append(f"<h2>{html.escape(title)}</h2>\n<ul>\n")
        body.extend(f"<li>{html.escape(name)}</li>\n" if is_call else f"<li><i>{html.escape(name)}</i></li>\n"
                    for name, is_call in items)
        body.append("</ul>\n")
    return page(f"{level.name} - List of Calls", "".join(body))


def definitions_text(level, html_name, pdf_name):
    return [
        f"Mirtal does not include the definitions of the {level.name} calls.",
        "This tab shows the definitions document of the level. To show your own:",
        f"- save it in place of this file: ListAndDefHtml/{html_name} in the data folder "
        f"(or ListAndDef/{pdf_name} when the documents are shown as PDF{shared_pdf(pdf_name)}), or",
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
        self.marks = []  # the outline: (title, page index), one per level the document holds

    def new_page(self):
        self.ops = []
        self.pages.append(self.ops)
        self.y = self.HEIGHT - self.MARGIN

    def mark(self, title):
        """An outline entry at the top of the page begun next: where a level's part starts."""
        self.new_page()
        self.marks.append((title, len(self.pages) - 1))

    def line(self, text, size=11, bold=False, indent=0, gap=0, italic=False):
        height = size * 1.35 + gap
        if self.ops is None or self.y - height < self.MARGIN:
            self.new_page()
        self.y -= height
        safe = text.encode("latin-1", "replace").decode("latin-1")
        safe = safe.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
        font = "F2" if bold else "F3" if italic else "F1"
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

    @staticmethod
    def text(value):
        return "(" + value.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") + ")"

    def bytes(self):
        objects = [None, None,
                   "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
                   "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
                   "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Oblique /Encoding /WinAnsiEncoding >>"]
        kids = []
        for ops in self.pages:
            stream = "\n".join(ops)
            objects.append(f"<< /Length {len(stream)} >>\nstream\n{stream}\nendstream")
            objects.append(f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {self.WIDTH} {self.HEIGHT}] "
                           f"/Resources << /Font << /F1 3 0 R /F2 4 0 R /F3 5 0 R >> >> /Contents {len(objects)} 0 R >>")
            kids.append(f"{len(objects)} 0 R")
        objects[1] = f"<< /Type /Pages /Kids [{' '.join(kids)}] /Count {len(kids)} >>"
        # The outline names where each level starts, so a view opens a shared document at its level.
        outline = len(objects) + 1
        first = outline + 1
        last = first + len(self.marks) - 1
        objects.append(f"<< /Type /Outlines /First {first} 0 R /Last {last} 0 R /Count {len(self.marks)} >>")
        for index, (title, page) in enumerate(self.marks):
            number = first + index
            links = "".join([f" /Prev {number - 1} 0 R" if index > 0 else "",
                             f" /Next {number + 1} 0 R" if number < last else ""])
            objects.append(f"<< /Title {self.text(title)} /Parent {outline} 0 R{links} "
                           f"/Dest [{kids[page]} /XYZ 0 {self.HEIGHT} 0] >>")
        objects[0] = f"<< /Type /Catalog /Pages 2 0 R /Outlines {outline} 0 R >>"
        objects.append(f"<< /Title {self.text(self.title)} /Producer (Mirtal) >>")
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


def list_pdf(pdf, level, html_name, pdf_name):
    pdf.line(f"{level.name} - List of Calls", size=18, bold=True, gap=4)
    for text in [intro(level)] + level.notes + [own_list_text(level, html_name, pdf_name)]:
        pdf.wrapped(text, gap=6)
    for title, items in level.parts:
        pdf.line(title, size=14, bold=True, gap=8)
        for name, is_call in items:
            pdf.line(name, indent=10, italic=not is_call)


def definitions_pdf(pdf, level, html_name, pdf_name):
    pdf.line(f"{level.name} - Definitions", size=18, bold=True, gap=4)
    lines = definitions_text(level, html_name, pdf_name)
    pdf.wrapped(lines[0], bold=True, gap=6)
    for line in lines[1:]:
        pdf.wrapped(line, indent=10 if line.startswith("- ") else 0, gap=4)


# ---------------------------------------------------------------------------- seed

def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def seed_rows(levels):
    return [(level.name, call) for level in levels for call in level.calls()]


def seed_text(rows):
    return ("// Made by scripts/make-level-documents.py from res/levels/calls.txt; do not edit.\n"
            + "".join(f"{{{quoted(level)}, {quoted(call)}}},\n" for level, call in rows))


def read_seed(path):
    """The rows of a SEED_FILE, as this or an earlier version of the script wrote it."""
    text = open(path, encoding="utf-8").read()
    unquote = lambda t: t.replace('\\"', '"').replace("\\\\", "\\")
    return [(unquote(a), unquote(b)) for a, b in re.findall(r'^\{"((?:[^"\\]|\\.)*)", "((?:[^"\\]|\\.)*)"\},$', text, re.M)]


# ---------------------------------------------------------------------------- what was delivered
# A data folder keeps a delivered document or calls list until the caller changes it; a later
# version replaces one that is still as an earlier version delivered it. The program knows them
# by size (rows for a calls list) and 64-bit FNV-1a digest, the same as store/LevelDocuments.cpp
# computes.

def fnv1a64(data):
    digest = 0xCBF29CE484222325
    for byte in data:
        digest = ((digest ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return digest


def calls_digest(rows):
    return fnv1a64("".join(f"{level}\t{name}\n" for level, name in sorted(rows)).encode("utf-8"))


CALLS = "calls"  # the record's name of a seeded calls list


def read_delivered(path):
    entries = []
    for number, line in content_lines(path):
        entry = re.fullmatch(r"(\S+) (\d+) ([0-9a-f]{16})", line)
        if not entry:
            fail(path, number, "not \"NAME SIZE DIGEST\"")
        entries.append((entry.group(1), int(entry.group(2)), int(entry.group(3), 16)))
    return entries


def delivered_text(entries, current):
    """The record as C++, each entry marked whether it is what this version delivers."""
    return ("// Made by scripts/make-level-documents.py from res/levels/delivered.txt and\n"
            "// res/levels/calls.txt; do not edit.\n"
            + "".join(f"{{{quoted(name)}, {size}u, 0x{digest:016x}ULL, {str((name, size, digest) in current).lower()}}},\n"
                      for name, size, digest in entries))


def made_delivery(out, rows):
    """What a made delivery holds, as the record names it."""
    entries = []
    for sub in ("ListAndDefHtml", "ListAndDef"):
        for name in sorted(os.listdir(os.path.join(out, sub))):
            data = open(os.path.join(out, sub, name), "rb").read()
            entries.append((f"{sub}/{name}", len(data), fnv1a64(data)))
    entries.append((CALLS, len(rows), calls_digest(rows)))
    return entries


def record(out, seed, delivered):
    known = set(read_delivered(delivered))
    added = [entry for entry in made_delivery(out, read_seed(seed)) if entry not in known]
    with open(delivered, "a", encoding="ascii", newline="\n") as f:
        f.writelines(f"{name} {size} {digest:016x}\n" for name, size, digest in added)
    print(f"{delivered}: {len(added)} entries added")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": "\n"})) as f:
        f.write(data)


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--record":
        record(*sys.argv[2:])
        return
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    source, delivered, out, seed, delivered_out = sys.argv[1:]
    levels = read_levels(source)
    check(source, levels)
    pdfs = {}
    for level in levels:
        html_list, html_def, pdf_list, pdf_def = DOCUMENTS[level.code]
        write(os.path.join(out, "ListAndDefHtml", html_list), list_html(level, html_list, pdf_list))
        write(os.path.join(out, "ListAndDefHtml", html_def), definitions_html(level, html_def, pdf_def))
        # Advance 1 and 2 share one pair of PDF documents: both levels, one after the other,
        # each where the outline entry of its name points.
        if pdf_list not in pdfs:
            shared = "Advance 1 and Advance 2" if level.code == "a1" else level.name
            pdfs[pdf_list] = Pdf(f"{shared} - List of Calls")
            pdfs[pdf_def] = Pdf(f"{shared} - Definitions")
        pdfs[pdf_list].mark(level.name)
        pdfs[pdf_def].mark(level.name)
        list_pdf(pdfs[pdf_list], level, html_list, pdf_list)
        definitions_pdf(pdfs[pdf_def], level, html_def, pdf_def)
    for name, pdf in pdfs.items():
        write(os.path.join(out, "ListAndDef", name), pdf.bytes())
    rows = seed_rows(levels)
    write(seed, seed_text(rows))
    write(delivered_out, delivered_text(read_delivered(delivered), set(made_delivery(out, rows))))


if __name__ == "__main__":
    main()
