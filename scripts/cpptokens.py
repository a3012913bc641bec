# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""C++ source read as tokens for the checks: comments, strings, character literals and
preprocessor lines drop out, so a call split over lines reads as one and a name in a
comment or a string is no use of it.

    tokens(text)    -> [Token(kind, text, line)], kind one of "name", "number", "string" (its text
                       kept, for strings and characters), "punct"
    arguments(toks, open_at) -> ([[Token]] per top-level argument, index after ")")
"""
import collections
import re

Token = collections.namedtuple("Token", "kind text line")

_PATTERN = re.compile(
    r"""
    (?P<space>[ \t\r\f\v]+|\\\n)
  | (?P<newline>\n)
  | (?P<linecomment>//[^\n]*)
  | (?P<blockcomment>/\*.*?(?:\*/|\Z))
  | (?P<raw>(?:u8|[uUL])?R"(?P<delim>[^(\s]{0,16})\(.*?\)(?P=delim)")
  | (?P<string>(?:u8|[uUL])?"(?:\\.|[^"\\\n])*"?)
  | (?P<char>(?:u8|[uUL])?'(?:\\.|[^'\\\n])*'?)
  | (?P<number>\.?\d(?:[eEpP][+-]|[\w.'])*)
  | (?P<name>[A-Za-z_]\w*)
  | (?P<punct>::|->|&&|\|\||<<|>>|[^\s])
    """,
    re.S | re.X,
)


def tokens(text):
    out = []
    line = 1
    at_line_start = True
    in_directive = False
    for m in _PATTERN.finditer(text):
        kind = "raw" if m.group("raw") is not None else m.lastgroup
        value = m.group(0)
        if kind == "newline":
            line += 1
            at_line_start = True
            in_directive = False
            continue
        if kind in ("space", "linecomment", "blockcomment", "raw", "string", "char"):
            # A preprocessor line may go on past a continuation or a comment.
            line += value.count("\n")
            if kind in ("raw", "string", "char") and not in_directive:
                out.append(Token("string", value, line))
            continue
        if at_line_start and value == "#":
            in_directive = True
        at_line_start = False
        if in_directive:
            continue
        out.append(Token(kind, value, line))
    return out


_OPEN = {"(": ")", "[": "]", "{": "}"}


def arguments(toks, open_at):
    """The top-level arguments of the parenthesis at toks[open_at]; brackets and braces
    nest, template angle brackets are not told apart from comparisons (ids use none)."""
    args = [[]]
    stack = []
    i = open_at + 1
    while i < len(toks):
        t = toks[i]
        if t.text in _OPEN:
            stack.append(_OPEN[t.text])
        elif stack and t.text == stack[-1]:
            stack.pop()
        elif not stack and t.text == ")":
            return (args if args != [[]] else []), i + 1
        elif not stack and t.text == ",":
            args.append([])
            i += 1
            continue
        args[-1].append(t)
        i += 1
    return args, i
