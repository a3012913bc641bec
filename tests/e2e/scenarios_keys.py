# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""Keys go where the caller types them, and tool windows open where the caller can use
them: typing into Qt's file and folder dialogs, the editor's HTML view and a tool
window's number drives no hotkey; Find Lyrics' View shows its document while the
dialog stays open; a tool window of a fresh data folder leaves the menu bar and the
transport free."""

import os
import re
import shutil
import time

import numpy as np

from harness import Failed, db_value, wait_for
from scenarios import (DU, FIND_LYRICS_OK, FIND_LYRICS_VIEW, LYRICS_VIEW, TONE, colour_count, differs, find_lyrics,
                       first_run, focus_main, load_folder, onsets, open_view_item, play, ready, song_opened,
                       sound_onset, tone_frequency, view_menu_item, write_red_rtf)

SCENARIOS = {}


def scenario(f):
    SCENARIOS[f.__name__] = f
    return f


SAVE_1 = (99, 211)                       # list 1's save button ("Save As"), page pixels
LIST_SHIFT = 330                         # from a list's buttons to the next list's (at 1024 x 730)
LIST_2_ROW = (60 + LIST_SHIFT, 291)
EDIT_LYRICS = (41, 121)                  # the lyrics page's Edit button, main window pixels
EDITOR_SAVE = (29, 40)                   # the editor's first tool button (Save), below its menu bar
EDITOR_BOLD = (301, 40)                  # and its seventh (Bold)
MENU_AND_TRANSPORT = 47 + 194            # the main window's menu bar, tab strip and the
                                         # music page's transport, from its top


def beat_interval(rec, start, end):
    a = rec.mono()
    beats = onsets(a) + rec.start
    d = np.diff(beats[(beats > start) & (beats < end)])
    return float(np.median(d)) if len(d) >= 3 else None


def level(rec, start, end):
    a = rec.mono()[rec.sample_at(start):rec.sample_at(end)]
    return float(np.sqrt(np.mean(a ** 2))) if len(a) else 0.0


@scenario
def file_dialogs_keep_keys(s):
    """While a song plays, a name typed into list 1's "Save As" and a path typed into list
    2's "Select a folder:" land in their fields (the playlist is written under that name,
    the folder's song fills list 2) and drive no hotkey: the song keeps its sound ("y"
    fades to silence), its tempo ("r" raises it) and its page ("t" shows the lyrics)."""
    m, main = song_opened(s)
    # Both typed texts are full of hotkeys: r (tempo up), y (fade out), t, l, i, the dot.
    odd = os.path.join(s.work, "rrrr yyy tilt")
    os.makedirs(odd)
    songs = os.path.join(s.work, "songs")
    shutil.copy(os.path.join(songs, sorted(os.listdir(songs))[0]), odd)
    rec = s.record()
    clicked = play(s, main)
    heard = sound_onset(rec, clicked - 0.05)
    time.sleep(max(0.0, heard + 3.0 - time.monotonic()))
    typed_from = time.monotonic()

    s.screen.click(*main.page(*SAVE_1))
    dlg = s.screen.wait_window("Save As", 20)
    s.screen.wait_focus(dlg[0].id)
    time.sleep(0.3)
    name = os.path.join(s.work, "rrrr yyy playlist")
    s.screen.fill(name)
    time.sleep(0.2)
    s.screen.key("Return")
    s.screen.wait_gone(dlg[0].id)
    try:
        wait_for("the playlist written under the typed name",
                 lambda: any(f.lower() == "rrrr yyy playlist.m3u" for f in os.listdir(s.work)), 10)
    except Failed:
        raise Failed(f"no playlist named as typed into \"Save As\": the folder holds {sorted(os.listdir(s.work))}")

    load_folder(s, main, odd, LIST_SHIFT)
    typed_to = time.monotonic()
    rec.wait_until(typed_to + 4.0)

    before = beat_interval(rec, heard + 0.3, typed_from)
    after = beat_interval(rec, typed_to + 0.5, typed_to + 4.0)
    loud_before = level(rec, typed_from - 2.0, typed_from)
    loud_after = level(rec, typed_to + 2.0, typed_to + 4.0)
    print(f"beat {before and before * 1000:.1f} ms before the typing, {after and after * 1000:.1f} ms after; "
          f"level {loud_before:.3f} before, {loud_after:.3f} after")
    if loud_after < 0.5 * loud_before:
        raise Failed(f"the song faded while the caller typed into the file dialogs (level {loud_before:.3f} "
                     f"before, {loud_after:.3f} after)")
    if before is None or after is None:
        raise Failed("too few beats heard around the typing")
    if abs(after / before - 1) > 0.004:
        raise Failed(f"the song's tempo changed while the caller typed into the file dialogs (beat "
                     f"{before * 1000:.1f} ms before, {after * 1000:.1f} ms after)")
    freq = tone_frequency(rec.mono()[rec.sample_at(typed_to + 2.0):rec.sample_at(typed_to + 3.0)])
    if abs(freq / TONE - 1) > 0.01:
        raise Failed(f"the song's tone is {freq:.1f} Hz after the typing (want {TONE:.1f})")


@scenario
def jukebox_short_time(s):
    """10 typed into the jukebox's "Short time (sec):" is stored as 10, and its second
    digit switches no tab of the main window."""
    first_run(s)
    m = s.start()
    main = ready(s, m)
    juke = open_view_item(s, main, "j", "Mirtal - Jukebox")
    time.sleep(0.5)
    _, _, x, y, w, h = juke
    tabs = main.rect((5, 23, 400, 20))
    strip = s.screen.grab(*tabs)
    # Edit 1105 of the jukebox's template at 110, 82 (40 x 13) in dialog units, its
    # up-down inside its right edge.
    s.screen.click(x + 120 * DU[0], y + 88 * DU[1])
    s.screen.wait_focus(juke[0].id, what="the jukebox")
    time.sleep(0.3)
    s.screen.fill("10")
    s.screen.key("Return")
    try:
        wait_for("the short time stored", lambda: db_value(s.data, "jukebox - shorttime") == "10", 5)
    except Failed:
        raise Failed(f"10 typed into the jukebox's short time was stored as "
                     f"{db_value(s.data, 'jukebox - shorttime')!r}")
    time.sleep(0.5)
    if differs(s.screen.grab(*tabs), strip, 0.01):
        raise Failed("typing into the jukebox's short time switched the main window's tab")


@scenario
def find_lyrics_view(s):
    """View in Find Lyrics shows the chosen document on the lyrics page at once, while
    the dialog stays open."""
    first_run(s)
    text = os.path.join(s.data, "text")
    os.makedirs(text, exist_ok=True)
    write_red_rtf(text)
    m = s.start()
    main = ready(s, m)
    focus_main(s, main)
    s.screen.key("2")
    time.sleep(1.0)
    dlg = find_lyrics(s, main, "Red", FIND_LYRICS_VIEW)
    view = main.rect(LYRICS_VIEW)

    def red_outside_dialog():
        img = s.screen.grab(*view)
        d = s.screen.find("Mirtal - Find Lyrics")
        if not d:
            return None
        dx, dy = d[2] - view[0], d[3] - view[1]
        mask = np.ones(img.shape[:2], bool)
        mask[max(0, dy):max(0, dy + d[5]), max(0, dx):max(0, dx + d[4])] = False
        red = np.abs(img.astype(int) - np.array((200, 0, 0))).max(axis=2) <= 30
        return int((red & mask).sum())
    try:
        wait_for("the viewed RTF beside the open dialog", lambda: (red_outside_dialog() or 0) > 800, 10)
    except Failed:
        raise Failed(f"after View the lyrics page shows {red_outside_dialog()} pixels of the RTF's red while "
                     "Find Lyrics is open")
    if not s.screen.find("Mirtal - Find Lyrics"):
        raise Failed("Find Lyrics closed on View")
    s.screen.click(dlg[2] + 342, dlg[3] + 442)       # Cancel
    s.screen.wait_gone(dlg[0].id)


@scenario
def tool_window_places(s):
    """On a fresh data folder the tool windows open over the main window but leave its
    menu bar and the music page's transport free, inside the screen; a place the caller
    gave one (moved, stored at exit) still wins at the next start."""
    first_run(s)
    m = s.start()
    main = ready(s, m)
    band = (main.x, main.y, main.w, MENU_AND_TRANSPORT)
    bad = []
    for key, title in (("j", "Mirtal - Jukebox"), ("q", "Mirtal - Equalizer"), ("r", "Mirtal - Recording"),
                       ("s", "Mirtal - Square Identification")):
        win = open_view_item(s, main, key, title)
        time.sleep(0.3)
        win = s.screen.find(title) or win
        _, t, x, y, w, h = win
        covers = x < band[0] + band[2] and x + w > band[0] and y < band[1] + band[3] and y + h > band[1]
        off = x < 0 or y < 0 or x + w > s.screen.size[0] or y + h > s.screen.size[1]
        print(f"{t}: {x}, {y}, {w} x {h}")
        if covers or off:
            bad.append(f"{t} at {x}, {y} ({w} x {h})" + (" covers the menu bar or transport" if covers else
                                                          " lies off the screen"))
        open_view_item_close(s, main, key, title)
    if bad:
        raise Failed("; ".join(bad))

    # The caller moves the jukebox (as a window manager moves it), ends the program with
    # File > Exit and starts it again: the jukebox opens where it was put.
    title = "Mirtal - Jukebox"
    win = open_view_item(s, main, "j", title)
    put = (main.x + main.w - win[4] - 40, main.y + main.h - win[5] - 40)
    win[0].configure(x=put[0], y=put[1])
    s.screen.d.sync()
    wait_for("the jukebox at its new place", lambda: (s.screen.find(title) or win)[2:4] == put, 10)
    time.sleep(0.5)
    focus_main(s, main)
    s.screen.key("f", "Alt_L")
    time.sleep(0.3)
    s.screen.key("e")
    if m.wait_exit(10) is None:
        raise Failed("File > Exit did not end the program")
    stored = (db_value(s.data, "general - jukeboxpos_x"), db_value(s.data, "general - jukeboxpos_y"))
    m = s.start()
    main = ready(s, m)
    win = open_view_item(s, main, "j", title)
    time.sleep(0.3)
    at = (s.screen.find(title) or win)[2:4]
    print(f"jukebox put at {put}, stored as {stored}, at the next start at {at}")
    if abs(at[0] - put[0]) > 2 or abs(at[1] - put[1]) > 2:
        raise Failed(f"the jukebox put at {put} (stored as {stored}) opens at {at} at the next start")


def open_view_item_close(s, main, key, title):
    """The View item again: the window closes."""
    view_menu_item(s, main, key, lambda: not s.screen.find(title), f"{title!r} to close")



@scenario
def editor_html_typing(s):
    """While a song plays, an HTML lyrics file opened in the editor from the lyrics page
    takes the caller's click and typing: the typed words are in the saved file, B makes
    the chosen word bold there, and no key reaches the main window's hotkeys (the song
    keeps its tempo and tone, no Recording window opens)."""
    m, main = song_opened(s)
    text = os.path.join(s.data, "text")
    os.makedirs(text, exist_ok=True)
    path = os.path.join(text, "RR 101 - Green.htm")
    with open(path, "w") as f:
        f.write('<html><body><p style="color:#00a000;font-size:40pt">GREEN LINE</p></body></html>')
    rec = s.record()
    heard = sound_onset(rec, play(s, main) - 0.05)

    focus_main(s, main)
    s.screen.key("2")
    view = main.rect(LYRICS_VIEW)
    time.sleep(1.0)
    dlg = find_lyrics(s, main, "Green", FIND_LYRICS_OK)
    s.screen.wait_gone(dlg[0].id)
    wait_for("the HTML lyrics", lambda: colour_count(s.screen.grab(*view), (0, 160, 0)) > 3000, 20)
    s.screen.click(*main.at(*EDIT_LYRICS))
    editor = s.screen.wait_window(lambda t: t.endswith("RR 101 - Green.htm"), 45)   # a new HTML view: slow when busy
    ex, ey = editor[2], editor[3]

    def green():
        return np.abs(s.screen.grab(*editor[2:6]).astype(int) - np.array((0, 160, 0))).max(axis=2) <= 30
    wait_for("the editor's HTML view", lambda: green().sum() > 3000, 20)
    time.sleep(1.5)                                  # editable half a second after the load
    shown = {w[0].id for w in s.screen.windows()}

    # One click right of the green line: the caret at its end.
    line = green()
    rows, cols = np.flatnonzero(line.any(axis=1)), np.flatnonzero(line.any(axis=0))
    typed_from = s.screen.click(ex + min(cols[-1] + 60, editor[4] - 40), ey + (rows[0] + rows[-1]) // 2)
    s.screen.wait_focus(editor[0].id, what="the editor")
    time.sleep(0.3)
    s.screen.type(" rosy star")                      # space, r, s and t are hotkeys of the main window
    for _ in range(4):
        s.screen.key("Left", "Shift_L")              # "star" chosen
    typed_to = time.monotonic()
    time.sleep(0.3)
    s.screen.click(ex + EDITOR_BOLD[0], ey + EDITOR_BOLD[1])
    time.sleep(0.5)
    s.screen.click(ex + EDITOR_SAVE[0], ey + EDITOR_SAVE[1])
    saved = lambda: open(path, errors="replace").read()
    try:
        wait_for("the typed words saved", lambda: "rosy" in saved(), 10)
    except Failed:
        raise Failed(f"the words typed into the editor's HTML view are not in the saved file: {saved()!r}")
    if not re.search(r"<(b|strong)>star</\1>|font-weight:\s*(bold|700)[^>]*>star<", saved()):
        raise Failed(f"B on the chosen word did not make it bold in the saved file: {saved()!r}")
    # Lyrics saved while a song is loaded: the editor asks whether they go with it. No.
    ask = s.screen.wait_window(lambda t: t == "Mirtal", 10)
    s.screen.click(ask[2] + ask[4] - 52, ask[3] + ask[5] - 24)
    s.screen.wait_gone(ask[0].id)

    opened = [w[1] or "an untitled window" for w in s.screen.windows() if w[0].id not in shown]
    if opened:
        raise Failed(f"typing into the editor's HTML view opened {opened}")
    rec.wait_until(typed_to + 3.0)
    before = beat_interval(rec, heard + 0.3, typed_from)
    after = beat_interval(rec, typed_to + 0.3, typed_to + 3.0)
    print(f"beat {before and before * 1000:.1f} ms before the typing, {after and after * 1000:.1f} ms after")
    if before is None or after is None:
        raise Failed("too few beats heard around the typing: the song stopped")
    if abs(after / before - 1) > 0.004:
        raise Failed(f"the song's tempo changed while the caller typed into the editor's HTML view (beat "
                     f"{before * 1000:.1f} ms before, {after * 1000:.1f} ms after)")
    freq = tone_frequency(rec.mono()[rec.sample_at(typed_to + 1.0):rec.sample_at(typed_to + 2.0)])
    if abs(freq / TONE - 1) > 0.01:
        raise Failed(f"the song's tone is {freq:.1f} Hz after the typing (want {TONE:.1f})")
