# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Input as a caller gives it: Paste with nothing on the clipboard, Space after a click
on a transport button, keys typed into fields that take no text, a word typed into a
number field of the music manager."""

import os
import sqlite3
import time

import numpy as np
from Xlib import X, protocol

from harness import Failed, wait_for
from scenarios import (FIND_LYRICS_OK, FORWARD, LYRICS_VIEW, colour_count, differs, find_lyrics, first_run,
                       focus_main, ink, onsets, open_view_item, play, ready, settled, song_opened, sound_onset,
                       window_rect)

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


LYRICS_EDIT = (41, 120)                  # the lyrics page's Edit button, main window pixels
EDITOR_PASTE = (210, 40)                 # the editor's fifth tool button (Paste), editor pixels
EDITOR_TEXT = (200, 120)                 # a point inside its text view
EDITOR_VIEW = (10, 70, 600, 300)         # a part of its text view


def beat_interval(rec, start, end):
    beats = onsets(rec.mono()) + rec.start
    d = np.diff(beats[(beats > start) & (beats < end)])
    return float(np.median(d)) if len(d) >= 3 else None


def level(rec, start, end):
    a = rec.mono()[rec.sample_at(start):rec.sample_at(end)]
    return float(np.sqrt(np.mean(a ** 2))) if len(a) else 0.0


def close_window(s, entry):
    """The window's close box, as a window manager asks it (WM_DELETE_WINDOW)."""
    d = s.screen.d
    proto = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    ev = protocol.event.ClientMessage(window=entry[0], client_type=proto, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    entry[0].send_event(ev)
    d.flush()
    s.screen.wait_gone(entry[0].id)


@scenario
def paste_empty_clipboard(s):
    """Lyrics in TXT, RTF and HTML opened in the editor from the lyrics page while nothing
    is on the clipboard: Ctrl+V, Shift+Insert and the editor's Paste button leave the
    program running and the text as it was."""
    first_run(s)
    text = os.path.join(s.data, "text")
    os.makedirs(text, exist_ok=True)
    files = {
        "RR 101 - Plain.txt": "CIRCLE LEFT\r\nSWING YOUR PARTNER\r\n",
        "RR 102 - Rich.rtf": "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs48 CIRCLE LEFT\\par SWING\\par}",
        "RR 103 - Page.htm": "<html><body><p style=\"font-size:32pt\">CIRCLE LEFT</p></body></html>",
    }
    for name, content in files.items():
        with open(os.path.join(text, name), "w", newline="") as f:
            f.write(content)
    m = s.start()
    main = ready(s, m)
    focus_main(s, main)
    s.screen.key("2")
    view = main.rect(LYRICS_VIEW)
    time.sleep(1.0)
    for name in files:
        title = name.split(" - ")[1].split(".")[0]
        shown = s.screen.grab(*view)
        dlg = find_lyrics(s, main, title, FIND_LYRICS_OK)
        s.screen.wait_gone(dlg[0].id)
        wait_for(f"{name} on the lyrics page", lambda: colour_count(s.screen.grab(*view), (0, 0, 0)) > 200
                 and (s.screen.grab(*view) != shown).any(), 20)
        time.sleep(0.5)
        s.screen.click(*main.at(*LYRICS_EDIT))
        editor = s.screen.wait_window(lambda t: t.endswith(name), 20)
        ex, ey = editor[2], editor[3]
        part = window_rect(editor, EDITOR_VIEW)
        wait_for(f"{name} in the editor", lambda: colour_count(s.screen.grab(*part), (0, 0, 0), 60) > 200, 20)
        time.sleep(1.5)                              # an HTML view is editable a moment after its load
        s.screen.click(ex + EDITOR_TEXT[0], ey + EDITOR_TEXT[1])
        s.screen.wait_focus(editor[0].id, what="the editor")
        time.sleep(0.3)
        before = s.screen.grab(*part)
        for how, act in (("Ctrl+V", lambda: s.screen.key("v", "Control_L")),
                         ("Shift+Insert", lambda: s.screen.key("Insert", "Shift_L")),
                         ("the Paste button", lambda: s.screen.click(ex + EDITOR_PASTE[0], ey + EDITOR_PASTE[1]))):
            act()
            time.sleep(0.7)
            if not m.alive():
                raise Failed(f"{how} with an empty clipboard in the editor of {name} ended the program")
        changed = np.abs(s.screen.grab(*part).astype(int) - before.astype(int)).max(axis=2) > 40
        columns = np.flatnonzero(changed.any(axis=0))
        if len(columns) and columns[-1] - columns[0] > 4:       # wider than the caret's blink
            raise Failed(f"Paste with an empty clipboard changed the text of {name} in the editor")
        with open(os.path.join(text, name), newline="") as f:
            if f.read() != files[name]:
                raise Failed(f"Paste with an empty clipboard changed {name}")
        close_window(s, editor)
        # The page again: the next lyrics come from its Find Lyrics.
        focus_main(s, main)


@scenario
def space_after_play_click(s):
    """A click on Play starts the song; Space then pauses it and plays it again, as it does
    from the list; after a click on Forward Space pauses it too."""
    m, main = song_opened(s)
    rec = s.record()
    heard = sound_onset(rec, play(s, main) - 0.05)
    time.sleep(max(0.0, heard + 2.0 - time.monotonic()))
    playing = level(rec, heard + 0.5, time.monotonic())
    steps = []

    def space(after, want_sound):
        pressed = time.monotonic()
        s.screen.key("space")
        rec.wait_until(pressed + 2.5)
        now = level(rec, pressed + 1.0, pressed + 2.5)
        steps.append(f"{now:.3f} after Space after {after}")
        if (now > 0.5 * playing) != want_sound:
            raise Failed(f"Space after {after} did not {'play the song again' if want_sound else 'pause the song'}: "
                         f"level {playing:.3f} while playing, then {', '.join(steps)}")
    try:
        space("a click on Play", False)
        space("Space", True)
        s.screen.click(*main.page(*FORWARD))
        time.sleep(0.3)
        space("a click on Forward", False)
    finally:
        print(f"level {playing:.3f} while playing, {', '.join(steps)}")


# Fields that look like edit fields but take no typed text, in their window's pixels:
# Computer Cards' number (85, 40, 30 x 30) and Square Identification's boys' list
# (99, 432, 358 x 18).
READ_ONLY_FIELDS = (("p", "Computer Cards", (100, 55)), ("s", "Mirtal - Square Identification", (250, 441)))


@scenario
def keys_in_read_only_fields(s):
    """While a song plays, letters typed into Computer Cards' number and Square
    Identification's boys' list (hotkeys of tempo and volume among them) leave the song's
    tempo and level as they were."""
    m, main = song_opened(s)
    rec = s.record()
    heard = sound_onset(rec, play(s, main) - 0.05)
    time.sleep(max(0.0, heard + 3.0 - time.monotonic()))
    calm = time.monotonic()                          # before any window opens
    for key, title, at in READ_ONLY_FIELDS:
        win = open_view_item(s, main, key, title)
        time.sleep(0.5)
        win = s.screen.find(title) or win
        focus_main(s, main)                          # the window not active: the click makes it so
        s.screen.click(win[2] + at[0], win[3] + at[1])
        s.screen.wait_focus(win[0].id, what=repr(title))
        time.sleep(0.3)
        s.screen.type("rrrrrrrrrr")                  # tempo up
        s.screen.type("bbbbbbbbbb")                  # volume down
        time.sleep(0.3)
    last = time.monotonic()
    rec.wait_until(last + 4.0)
    before = beat_interval(rec, heard + 0.3, calm)
    after = beat_interval(rec, last + 0.5, last + 4.0)
    loud_before = level(rec, calm - 2.0, calm)
    loud_after = level(rec, last + 1.0, last + 4.0)
    ms = lambda t: "no" if t is None else f"{t * 1000:.1f}"
    print(f"beat {ms(before)} ms before the typing, {ms(after)} ms after; "
          f"level {loud_before:.3f} before, {loud_after:.3f} after")
    if before is None or after is None:
        raise Failed(f"too few beats heard around the typing (level {loud_before:.3f} before, {loud_after:.3f} "
                     "after): the song stopped or went quiet")
    if abs(after / before - 1) > 0.02:               # the ten tempo keys make 5 %
        raise Failed(f"the song's tempo changed while the caller typed into fields that take no text (beat "
                     f"{before * 1000:.1f} ms before, {after * 1000:.1f} ms after)")
    if abs(loud_after / loud_before - 1) > 0.1:
        raise Failed(f"the song's level changed while the caller typed into fields that take no text "
                     f"({loud_before:.3f} before, {loud_after:.3f} after)")



# The music manager's places, manager window pixels (its template at 96 dpi).
MGR_COMMENT = (466, 22, 297, 16)        # fields: x, y, w, h
MGR_TEMPO = (144, 62, 57, 16)
MGR_SAVE = (45, 99)
MGR_ROW_A = (100, 148)                  # the list's first row ("A Song"), then the second
MGR_ROW_B = (100, 167)


def music_rows(data):
    """Path, tempo, comment and date of every song of mirtal.db."""
    con = sqlite3.connect(os.path.join(data, "mirtal.db"), timeout=10)
    try:
        return con.execute("select path, tempo, comment, date from music where path <> 'dummydb' "
                           "order by path").fetchall()
    finally:
        con.close()


def add_songs(data, songs):
    """Rows of table music for (path, tempo) pairs, with the comment "note" and the date "before"."""
    con = sqlite3.connect(os.path.join(data, "mirtal.db"), timeout=10)
    with con:
        for path, tempo in songs:
            con.execute("insert into music (path, speed, pitch, tempo, volume, loopset, loopstop, eq1, eq2, eq3, "
                        "markers, rate, length, comment, date, eq4, eq5, eq6, eq7, eq8, eq9, eq10, keypitch, "
                        "keytime, pitchfloat) values (?, 44100, 0, ?, 100, 1.0, 3.0, 0, 0, 0, '', 0, 100, 'note', "
                        "'before', 0, 0, 0, 0, 0, 0, 0, 0, 0.0, 0.0)", (path, tempo))
    con.close()


def show_song(s, mgr, row, path):
    """Double-clicks the song's row once the list shows it painted and the manager has the
    keyboard, as a caller does who sees both: a window not painted yet is black, which passes
    for ink, and a window manager holds the pointer for a click on a window it has not yet given
    the keyboard (the second press of the double click then lands where the pointer goes next).
    Waits, the pointer still on the row, until the Path field shows a path, then reads it back
    as the caller copies it."""
    painted = lambda img: (img.min(axis=2) > 150).mean() > 0.5
    at_row = (mgr[2] + 12, mgr[3] + row[1] - 6, 120, 12)
    path_field = (mgr[2] + 12, mgr[3] + 24, 436, 12)
    wait_for("the song's row in the list", lambda: (lambda g: painted(g) and ink(g).sum() > 15)(s.screen.grab(*at_row)),
             30)
    s.screen.wait_focus(mgr[0].id, what="the music manager")
    wait_for("the Path field", lambda: painted(s.screen.grab(*path_field)), 20)
    s.screen.double_click(mgr[2] + row[0], mgr[3] + row[1])
    wait_for("a path in the Path field", lambda: ink(s.screen.grab(*path_field)).sum() > 15, 20)

    def path_shown():
        s.screen.click(mgr[2] + 200, mgr[3] + 30)
        return s.screen.field_text(timeout=2) == path
    wait_for(f"{path!r} in the Path field", path_shown, 20, interval=0.3)


def open_music_manager(s, main):
    """Tools > Music Manager by the keyboard; its window."""
    focus_main(s, main)
    s.screen.key("t", "Alt_L")
    time.sleep(0.3)
    s.screen.key("Return")
    return s.screen.wait_window("Mirtal - Music Manager", 20)


def no_box_for(s, seconds, after):
    """Fails when a box captioned "Mirtal" shows within the time."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if s.screen.find(lambda t: t == "Mirtal"):
            s.shot("unwanted-box")
            raise Failed(f"a box came {after}")
        time.sleep(0.05)


@scenario
def music_manager_one_box(s):
    """Tools > Music Manager, a song double-clicked, "fast" typed into its tempo, a click
    on Save: one box (captioned "Mirtal"), nothing stored, and the keyboard back in the
    tempo field (3.5 typed there is what the next Save stores, without a box). "fast"
    typed again and the other song double-clicked: no box, and its fields show that song
    (a word added to its comment and Save store that song with its own tempo)."""
    first_run(s)
    a, b = (os.path.join(s.work, n) for n in ("A Song.mp3", "B Song.mp3"))
    add_songs(s.data, ((a, 2.5), (b, 7.5)))
    m = s.start()
    main = ready(s, m)
    mgr = open_music_manager(s, main)
    at = lambda p: (mgr[2] + p[0], mgr[3] + p[1])
    centre = lambda f: at((f[0] + f[2] // 2, f[1] + f[3] // 2))
    shown = lambda f: s.screen.grab(mgr[2] + f[0], mgr[3] + f[1], f[2], f[3])

    def type_into(field, text, click=True, end=False):
        """Types into the field (all its text replaced, or after it) and waits until the field
        shows the new text: keys reach a field later than a click on another control."""
        before = shown(field)
        into = (lambda: s.screen.click(*centre(field))) if click else None
        if into:
            into()
        s.screen.wait_focus(mgr[0].id)
        s.screen.fill(text, append=end, again=into)
        wait_for(f"{text!r} in the field", lambda: differs(shown(field), before), 20)
        settled(lambda: shown(field), f"{text!r} in the field")

    show_song(s, mgr, MGR_ROW_A, a)
    type_into(MGR_TEMPO, "fast")
    s.screen.click(*at(MGR_SAVE))
    box = s.screen.wait_window(lambda t: t == "Mirtal", 20)
    s.shot("box")
    s.screen.wait_focus(box[0].id)
    s.screen.key("Return")
    s.screen.wait_gone(box[0].id)
    no_box_for(s, 2.0, "again for the same click on Save (\"fast\" in the tempo)")
    if music_rows(s.data) != [(a, 2.5, "note", "before"), (b, 7.5, "note", "before")]:
        raise Failed(f"Save with \"fast\" in the tempo stored something: {music_rows(s.data)}")
    # The box gave the keyboard back to the tempo field.
    type_into(MGR_TEMPO, "3.5", click=False)
    s.screen.click(*at(MGR_SAVE))
    wait_for("tempo 3.5 stored", lambda: music_rows(s.data)[0][1] == 3.5, 20)
    no_box_for(s, 1.0, "for a Save with every field a number")

    # Another song chosen over "fast": no question, that song's values in the fields.
    type_into(MGR_TEMPO, "fast")
    show_song(s, mgr, MGR_ROW_B, b)
    no_box_for(s, 2.0, "for a double click on another song (\"fast\" in the tempo)")
    type_into(MGR_COMMENT, " b", end=True)
    s.screen.click(*at(MGR_SAVE))
    wait_for("song B's comment stored", lambda: music_rows(s.data)[1][2] == "note b", 20)
    no_box_for(s, 1.0, "for song B's Save")
    rows = music_rows(s.data)
    if rows[0][1:3] != (3.5, "note") or rows[1][1] != 7.5:
        raise Failed(f"the songs stored are {rows}: want A at 3.5 and B at its own 7.5")
