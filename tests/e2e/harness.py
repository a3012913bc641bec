# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
"""What the end-to-end scenarios stand on: an X server and a sound server of
their own, the real program in a fresh data folder, real input through XTest,
and what a caller sees and hears (windows, screen pixels, mirtal.db rows, the
sound recorded from the output's monitor)."""

import ctypes
import os
import select
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import urllib.parse
import wave
import zlib

import numpy as np
from Xlib import X, XK, Xatom, display as xdisplay, protocol
from Xlib.error import ConnectionClosedError, XError
from Xlib.ext import xtest

SKIP = 77          # ctest's SKIP_RETURN_CODE
RATE = 44100       # the sink's rate; the recordings are s16le stereo at this rate
SCREEN = (1280, 1024)


class Skipped(Exception):
    pass


class Failed(AssertionError):
    pass


def wait_for(what, condition, timeout, interval=0.05):
    """Calls condition until it returns something true; fails after timeout seconds."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise Failed(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


class FolderEvents:
    """The names made, moved and removed in a folder from now on, as the kernel tells them
    (inotify): a file the program made and took away again is seen however briefly it stood
    and however late a busy machine let the judge look."""

    MADE, MOVED_FROM, MOVED_TO, REMOVED = 0x100, 0x40, 0x80, 0x200   # IN_CREATE and the others

    def __init__(self, folder):
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0 or libc.inotify_add_watch(self.fd, os.fsencode(folder), self.MADE | self.MOVED_FROM
                                                 | self.MOVED_TO | self.REMOVED) < 0:
            raise Failed(f"cannot watch {folder}: {os.strerror(ctypes.get_errno())}")
        self.events = []                                 # (kind, name) in the order they came

    def _read(self):
        while True:
            try:
                data = os.read(self.fd, 65536)
            except BlockingIOError:
                return
            at = 0
            while at < len(data):
                _, mask, _, size = struct.unpack_from("iIII", data, at)
                name = data[at + 16:at + 16 + size].split(b"\0", 1)[0].decode(errors="replace")
                self.events.append((mask & (self.MADE | self.MOVED_FROM | self.MOVED_TO | self.REMOVED), name))
                at += 16 + size

    def seen(self, *steps):
        """Whether the steps, (kind, name) each, came in this order (others between them)."""
        self._read()
        i = 0
        for event in self.events:
            if i < len(steps) and event == steps[i]:
                i += 1
        return i == len(steps)

    def close(self):
        os.close(self.fd)


def end_process(proc):
    proc.terminate()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def write_wav(path, x):
    """A 16-bit stereo WAV at the sink's rate from samples in -1..1: one column is played
    on both sides, two columns are left and right."""
    x = np.asarray(x)
    if x.ndim == 1:
        x = np.repeat(x[:, None], 2, axis=1)
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes((np.clip(x, -1, 1) * 32000).astype("<i2").tobytes())


def write_png(path, rgb):
    """Writes an H x W x 3 uint8 array as a PNG (no imaging library needed)."""
    h, w, _ = rgb.shape
    raw = b"".join(b"\0" + rgb[y].tobytes() for y in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 3)) + chunk(b"IEND", b""))


def thread_files(pids, name):
    """Each thread of the processes with the text of its file of that name under /proc, as
    (process, thread, text); a thread gone meanwhile is left out."""
    for pid in pids:
        try:
            threads = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in threads:
            try:
                with open(f"/proc/{pid}/task/{tid}/{name}") as f:
                    yield pid, tid, f.read()
            except OSError:
                pass


def thread_schedstat(pids):
    """Each thread of the processes with the seconds it has run and waited for a processor so
    far (the kernel's schedstat), as (process, thread, ran, waited)."""
    for pid, tid, text in thread_files(pids, "schedstat"):
        try:
            ran, waited = text.split()[:2]
            yield pid, tid, int(ran) / 1e9, int(waited) / 1e9
        except ValueError:
            pass


def cpu_waits(pids):
    """The seconds each thread of the processes has waited for a processor so far, by
    (process, thread)."""
    return {(pid, tid): waited for pid, tid, _, waited in thread_schedstat(pids)}


def cpu_work(pids):
    """The seconds the processes' threads have run or waited for a processor so far, summed:
    what stands still while they have nothing to do."""
    return sum(ran + waited for _, _, ran, waited in thread_schedstat(pids))


def threads_at_work(pids):
    """The threads of the processes that are running, waiting for a processor or waiting for the
    disk now (state R or D): work under way, which a thread kept from a processor all along has
    not counted in its schedstat yet (the kernel adds a wait as the thread gets its turn)."""
    out = []
    for pid, tid, text in thread_files(pids, "stat"):
        state = (text.rpartition(")")[2].split() or ["?"])[0]
        if state in ("R", "D"):
            out.append((pid, tid, state))
    return out


class Waits:
    """How long the processes (pids() tells them, so that those started later count)
    wait for a processor from now on: summed over their threads."""

    def __init__(self, pids):
        self.pids = pids
        self.began = time.monotonic()
        self.before = cpu_waits(pids())

    def waited(self):
        """(seconds waited, seconds since the start)."""
        now = cpu_waits(self.pids())
        return sum(w - self.before.get(k, 0.0) for k, w in now.items()), time.monotonic() - self.began


class WaitWatch:
    """How long tasks that each want a whole processor (busy loops: pids() tells them) waited
    for one, sampled every 50 ms from now on, so that the share of a processor they got can
    be told for any stretch of time afterwards: the machine's load at that moment, beside the
    test's own."""

    def __init__(self, pids, interval=0.05):
        self.pids = pids
        self.interval = interval
        self.samples = []                        # (monotonic time, {(pid, tid): seconds waited})
        self.done = threading.Event()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while True:
            self.samples.append((time.monotonic(), cpu_waits(self.pids())))
            if self.done.wait(self.interval):
                return

    def stop(self):
        self.done.set()
        self.thread.join(5)
        self.samples.append((time.monotonic(), cpu_waits(self.pids())))

    def share(self, begin, end):
        """The share of a processor each task got from begin to end (monotonic seconds, widened
        to the samples around them), on average; 1 where no sample tells."""
        before = [x for x in self.samples if x[0] <= begin] or self.samples[:1]
        after = [x for x in self.samples if x[0] >= end] or self.samples[-1:]
        if not before or not after or after[0][0] <= before[-1][0]:
            return 1.0
        (t0, w0), (t1, w1) = before[-1], after[0]
        tasks = [k for k in w1 if k in w0]
        if not tasks:
            return 1.0
        waited = sum(w1[k] - w0[k] for k in tasks) / len(tasks)
        return max(0.0, 1 - waited / (t1 - t0))


def load_words():
    return f"load {os.getloadavg()[0]:.1f} on {len(os.sched_getaffinity(0))} processors"


def processor_share(seconds=1.0):
    """The share of a processor a task that wants one whole gets now (1 where one is free)."""
    def waited():
        with open("/proc/thread-self/schedstat") as f:
            return int(f.read().split()[1]) / 1e9
    try:
        before, began = waited(), time.monotonic()
    except (OSError, ValueError, IndexError):
        return 1.0
    while time.monotonic() < began + seconds:
        sum(range(1000))
    return max(0.0, 1 - (waited() - before) / (time.monotonic() - began))


class Xvfb:
    """An X server on a free display number (Xvfb picks it with -displayfd)."""

    def __init__(self, workdir, size=SCREEN):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size[0]}x{size[1]}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(workdir, "xvfb.log"), "wb"))
        os.close(write_end)
        number = b""
        end = time.monotonic() + 60                    # a busy machine starts it slowly
        while not number.endswith(b"\n"):
            if time.monotonic() > end or self.proc.poll() is not None:
                end_process(self.proc)
                raise Failed("Xvfb did not start")
            ready, _, _ = select.select([read_end], [], [], 0.5)
            if ready:
                data = os.read(read_end, 64)
                if not data:
                    break
                number += data
        os.close(read_end)
        self.name = ":" + number.decode().strip()

    def stop(self):
        end_process(self.proc)


class Pulse:
    """A PulseAudio daemon of its own with a null sink as the default output;
    ALSA's "default" reaches it through the pulse plug-in."""

    SINK = "e2e"

    def __init__(self, workdir):
        self.runtime = os.path.join(workdir, "xdg")
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        self.socket = os.path.join(self.runtime, "pulse", "native")
        self.env = {"XDG_RUNTIME_DIR": self.runtime,
                    "PULSE_RUNTIME_PATH": os.path.join(self.runtime, "pulse"),
                    "PULSE_SERVER": "unix:" + self.socket}
        self.proc = None
        self.why_not = None
        if not shutil.which("pulseaudio") or not shutil.which("parec"):
            self.why_not = "pulseaudio or parec is not installed"
            return
        script = os.path.join(workdir, "default.pa")
        with open(script, "w") as f:
            f.write(f"load-module module-null-sink sink_name={self.SINK} rate={RATE} channels=2\n"
                    f"set-default-sink {self.SINK}\n"
                    f"load-module module-native-protocol-unix auth-anonymous=1 socket={self.socket}\n")
        env = dict(os.environ, HOME=workdir, **self.env)
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "-F", script, "--daemonize=no", "--exit-idle-time=-1",
             "--use-pid-file=no", "--system=false", "--disallow-exit", "--log-target=stderr"],
            env=env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(workdir, "pulse.log"), "wb"))
        try:
            wait_for("the sound server", lambda: self.proc.poll() is not None or subprocess.run(
                ["pactl", "info"], env=env, capture_output=True).returncode == 0, 20, 0.1)
        except Failed:
            pass
        if self.proc.poll() is not None:
            self.why_not = "pulseaudio did not start (see pulse.log)"
            self.proc = None

    @property
    def available(self):
        return self.proc is not None

    def require(self):
        if not self.available:
            raise Skipped("no sound check: " + self.why_not)

    def record(self):
        return Recording(self.env)

    def stop(self):
        if self.proc:
            end_process(self.proc)


class Recording:
    """The sink's monitor recorded from now on. The monitor runs without pause, so
    sample n was played at start + n / RATE; start is estimated from the arrival
    times of the data (the earliest arrival bounds it)."""

    def __init__(self, env):
        self.proc = subprocess.Popen(
            ["parec", "-d", Pulse.SINK + ".monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=2", "--latency-msec=10", "--process-time-msec=5"],
            env=dict(os.environ, **env), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.chunks = []
        self.bytes = 0
        self.start = None
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()
        wait_for("the recording to begin", lambda: self.start is not None, 20)

    def _read(self):
        fd = self.proc.stdout.fileno()
        while True:
            data = os.read(fd, 8192)
            now = time.monotonic()
            if not data:
                return
            with self.lock:
                self.chunks.append(data)
                self.bytes += len(data)
                start = now - (self.bytes // 4) / RATE
                self.start = start if self.start is None else min(self.start, start)

    def now_samples(self):
        with self.lock:
            return self.bytes // 4

    def time_of(self, sample):
        return self.start + sample / RATE

    def sample_at(self, t):
        return int(round((t - self.start) * RATE))

    def mono(self):
        """The recording so far as floats in -1..1 (left and right averaged)."""
        with self.lock:
            data = b"".join(self.chunks)
        data = data[: len(data) // 4 * 4]
        s = np.frombuffer(data, dtype="<i2").astype(np.float32).reshape(-1, 2)
        return s.mean(axis=1) / 32768.0

    def wait_until(self, t):
        """Waits until the samples played up to monotonic time t have arrived."""
        wait_for("the recording to reach its time", lambda: self.now_samples() >= self.sample_at(t) + RATE // 20, 30)

    def stop(self):
        end_process(self.proc)
        self.thread.join(5)

    def save(self, path):
        """What was recorded, as a WAV file."""
        with self.lock:
            data = b"".join(self.chunks)
        with wave.open(path, "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(data[: len(data) // 4 * 4])


class Screen:
    """The X display as the caller has it: windows, pixels, and real input through XTest."""

    def __init__(self, name, size=SCREEN, dpi=None):
        self.d = xdisplay.Display(name)
        if not self.d.has_extension("XTEST"):
            raise Failed("the X server has no XTEST")
        self.size = size
        self.dpi = dpi or 96
        self.root = self.d.screen().root
        if dpi:
            # As a desktop says its dots per inch: the X resource toolkits read (kept
            # while the server runs, which never resets).
            self.root.change_property(self.d.intern_atom("RESOURCE_MANAGER"), Xatom.STRING, 8,
                                      f"Xft.dpi:\t{dpi}\n".encode())
            self.d.sync()
        # A key is pressed once, however long a loaded machine takes between the test's press
        # and release: without this, a release late by more than the repeat delay types it again.
        self.d.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)
        self.d.sync()
        self.NET_WM_NAME = self.d.intern_atom("_NET_WM_NAME")
        self.UTF8 = self.d.intern_atom("UTF8_STRING")
        self.name = name
        self._clip = None

    # ---- windows ----
    def title(self, w):
        try:
            p = w.get_full_property(self.NET_WM_NAME, self.UTF8)
            if p and p.value:
                v = p.value
                return v.decode("utf-8", "replace") if isinstance(v, bytes) else str(v)
            n = w.get_wm_name()
            return n.decode("latin-1") if isinstance(n, bytes) else (n or "")
        except XError:
            return ""

    def windows(self):
        """Shown top-level windows (no window manager runs): (window, title, x, y, w, h)."""
        out = []
        try:
            children = self.root.query_tree().children
        except XError:
            return out
        for w in children:
            try:
                if w.get_attributes().map_state != X.IsViewable:
                    continue
                g = w.get_geometry()
            except XError:
                continue
            out.append((w, self.title(w), g.x, g.y, g.width, g.height))
        return out

    def find(self, test):
        """The first shown top-level window whose title passes test (a string: starts with it)."""
        match = (lambda t: t.startswith(test)) if isinstance(test, str) else test
        for entry in self.windows():
            if entry[1] and match(entry[1]):
                return entry
        return None

    def wait_window(self, test, timeout=30):
        try:
            return wait_for(f"a window titled {test!r}", lambda: self.find(test), timeout, 0.02)
        except Failed as e:
            raise Failed(f"{e}; shown: {[w[1] or 'an untitled window' for w in self.windows()]}") from None

    def has_focus(self, window_id):
        """Whether the keyboard goes to the window (or a window inside it)."""
        try:
            w = self.d.get_input_focus().focus
            while hasattr(w, "id") and w.id != self.root.id:
                if w.id == window_id:
                    return True
                w = w.query_tree().parent
        except XError:
            pass
        return False

    def wait_focus(self, window_id, timeout=30, what="the window"):
        try:
            wait_for(f"the keyboard to go to {what}", lambda: self.has_focus(window_id), timeout)
        except Failed as e:
            raise Failed(f"{e} (the keyboard is with {self.focus_holder()})") from None

    def focus_holder(self):
        """Says which window has the keyboard: its title and its top-level window's."""
        try:
            w = self.d.get_input_focus().focus
            if not hasattr(w, "id"):
                return f"no window ({w})"
            names = []
            while hasattr(w, "id") and w.id != self.root.id:
                names.append(f"{w.id:#x} {self.title(w)!r}")
                w = w.query_tree().parent
            return " in ".join(names) or "the root window"
        except XError as e:
            return f"a window gone ({e})"

    def wait_gone(self, window_id, timeout=20):
        wait_for("a window to close", lambda: all(w[0].id != window_id for w in self.windows()), timeout)

    def answer(self, entry, key="Return", *modifiers, timeout=30):
        """Answers a shown box with a key once it has the keyboard, as a caller waits for it,
        and waits until it is gone. A key sent when the box is merely mapped goes to the
        window that still has the keyboard, which the box's modality makes drop it."""
        self.wait_focus(entry[0].id, timeout, f"the box {entry[1]!r}")
        self.key(key, *modifiers)
        self.wait_gone(entry[0].id, timeout)

    # ---- pixels ----
    def grab(self, x=0, y=0, w=None, h=None):
        w = self.size[0] if w is None else w
        h = self.size[1] if h is None else h
        x, y, w, h = int(x), int(y), int(w), int(h)
        img = self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        a = np.frombuffer(img.data, dtype=np.uint8).reshape(h, w, 4)
        return a[:, :, 2::-1].copy()

    def save(self, path, rgb=None):
        write_png(path, self.grab() if rgb is None else rgb)

    # ---- input ----
    def _sync(self):
        self.d.sync()

    def move(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=int(x), y=int(y))
        self._sync()

    def click(self, x, y, button=1, count=1, pause=0.05):
        self.move(x, y)
        time.sleep(0.03)
        for i in range(count):
            xtest.fake_input(self.d, X.ButtonPress, button)
            self._sync()
            time.sleep(0.02)
            xtest.fake_input(self.d, X.ButtonRelease, button)
            self._sync()
            if i + 1 < count:
                time.sleep(pause)
        return time.monotonic()

    def double_click(self, x, y):
        """Two clicks the X server takes in one go: a busy machine that holds it up between
        two requests would otherwise stamp them further apart than a double click."""
        self.move(x, y)
        time.sleep(0.03)
        for _ in range(2):
            xtest.fake_input(self.d, X.ButtonPress, 1)
            xtest.fake_input(self.d, X.ButtonRelease, 1)
        self._sync()
        return time.monotonic()

    def keycode(self, name):
        sym = XK.string_to_keysym(name)
        if not sym:
            raise ValueError(name)
        return self.d.keysym_to_keycode(sym)

    def key(self, name, *modifiers):
        """Presses and releases a key ("Return", "r", "F2", ...) with modifiers held ("Alt_L")."""
        codes = [self.keycode(m) for m in modifiers]
        code = self.keycode(name)
        if self.d.keycode_to_keysym(code, 0) != XK.string_to_keysym(name):
            codes.append(self.keycode("Shift_L"))  # a shifted symbol ("_", ":", capitals)
        for c in codes:
            xtest.fake_input(self.d, X.KeyPress, c)
        xtest.fake_input(self.d, X.KeyPress, code)
        self._sync()
        time.sleep(0.02)
        xtest.fake_input(self.d, X.KeyRelease, code)
        for c in reversed(codes):
            xtest.fake_input(self.d, X.KeyRelease, c)
        self._sync()
        time.sleep(0.03)
        return time.monotonic()

    def type(self, text):
        names = {" ": "space", "/": "slash", ".": "period", "-": "minus", "_": "underscore"}
        for ch in text:
            self.key(names.get(ch, ch))

    # ---- fields ----
    def _clipboard(self):
        """A connection and a window of the harness's own that hold and read the clipboard
        (events of their own, apart from the drops' and the judges')."""
        if self._clip is None:
            d = xdisplay.Display(self.name)
            w = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOnly, X.CopyFromParent,
                                              override_redirect=True)
            self._clip = (d, w, d.intern_atom("CLIPBOARD"), d.intern_atom("UTF8_STRING"),
                          d.intern_atom("E2E_FIELD_TEXT"))
        return self._clip

    def field_text(self, timeout=10):
        """The text of the field that has the keyboard, read as a caller reads it back: all of
        it chosen (Ctrl+A) and copied (Ctrl+C), then taken from the clipboard. The clipboard is
        the harness's own until the copy, so an old copy is never read, and empty after it (a
        paste later finds nothing the harness copied); None when nothing was copied (the keys
        went elsewhere)."""
        d, w, clipboard, _, _ = self._clipboard()
        w.set_selection_owner(clipboard, X.CurrentTime)
        d.sync()
        self.key("a", "Control_L")
        self.key("c", "Control_L")
        try:
            return self._copied_text(timeout)
        finally:
            protocol.request.SetSelectionOwner(display=d.display, window=X.NONE, selection=clipboard,
                                               time=X.CurrentTime)
            d.sync()

    def _copied_text(self, timeout):
        d, w, clipboard, utf8, prop = self._clipboard()
        end = time.monotonic() + timeout

        def copied():
            owner = d.get_selection_owner(clipboard)
            return getattr(owner, "id", owner) not in (X.NONE, w.id)
        while not copied():
            if time.monotonic() > end:
                return None
            time.sleep(0.02)
        w.delete_property(prop)
        w.convert_selection(clipboard, utf8, prop, X.CurrentTime)
        d.flush()
        while time.monotonic() < end:
            while d.pending_events():
                ev = d.next_event()
                if ev.type == X.SelectionNotify and ev.selection == clipboard:
                    if ev.property == X.NONE:
                        return None
                    got = w.get_full_property(prop, X.AnyPropertyType)
                    value = got.value if got else b""
                    return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
            time.sleep(0.01)
        return None

    def fill(self, text, select=(("a", "Control_L"),), append=False, again=None, tries=4):
        """Types the text into the field that has the keyboard, as a caller does, over what the
        keys of `select` chose (all of it; no text empties the field), or after its text
        (append: End first), and reads the field back (field_text) until it holds what was
        meant: a key a busy moment lost (a select-all the field had not taken yet) is typed
        again, before anything answers the dialog, not taken for the program's fault. Before it
        types again, `again` gives the field the keyboard as the scenario first did (its click);
        an append typed again replaces all of it."""
        want = (self.field_text() or "") + text if append else text
        held = []
        for attempt in range(tries):
            if attempt and again:
                again()
            if append and attempt == 0:
                self.key("End")
                self.type(text)
            else:
                for keys in (("a", "Control_L"),) if append else select:
                    self.key(*keys)
                if want:
                    self.type(want)
                else:
                    self.key("BackSpace")
            got = self.field_text() if want else self._emptied()
            if got == want:
                if attempt:
                    print(f"the field held {held} before it took {want!r}")
                return
            held.append(got)
        raise Failed(f"the field did not take {want!r} in {tries} tries: it held {held}")

    def _emptied(self):
        """The text of a field meant to be empty, which copies nothing: a letter typed into it
        reads back alone (and is taken away again) where it is."""
        self.type("x")
        got = self.field_text()
        self.key("BackSpace")
        return "" if got == "x" else got

    def close(self):
        if self._clip is not None:
            try:
                self._clip[0].close()
            except Exception:
                pass
        try:
            self.d.close()
        except ConnectionClosedError:
            pass                                         # the X server went first

    def drop_files(self, x, y, paths, timeout=10):
        """Drags files from a window of the test's own onto the point and drops them
        there, as a file manager does (the XDND protocol, version 5). Returns whether
        the window under the point took the drop."""
        d = self.d
        # The target's requests may name windows gone by the time they are answered.
        d.set_error_handler(lambda *args: None)
        atom = d.intern_atom
        uri_list, targets = atom("text/uri-list"), atom("TARGETS")
        data = "".join("file://" + urllib.parse.quote(os.path.abspath(p)) + "\r\n" for p in paths).encode()
        fetched = []
        target = None

        def send(name, values):
            target.send_event(protocol.event.ClientMessage(window=target, client_type=atom(name),
                                                           data=(32, (values + [0] * 5)[:5])))
            d.flush()

        def answer(ev):
            """The dropped files as the target asks for them."""
            prop = ev.property or ev.target
            if ev.target == uri_list:
                ev.requestor.change_property(prop, uri_list, 8, data)
                fetched.append(time.monotonic())
            elif ev.target == targets:
                ev.requestor.change_property(prop, Xatom.ATOM, 32, [uri_list, targets])
            else:
                prop = X.NONE
            ev.requestor.send_event(protocol.event.SelectionNotify(
                time=ev.time, requestor=ev.requestor, selection=ev.selection, target=ev.target, property=prop))
            d.flush()

        def until(name, seconds, settled=None):
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                while d.pending_events():
                    ev = d.next_event()
                    if ev.type == X.SelectionRequest:
                        answer(ev)
                    elif ev.type == X.ClientMessage and ev.client_type == atom(name):
                        return ev
                if settled and settled():
                    return True
                time.sleep(0.01)
            return None

        end = time.monotonic() + timeout
        while True:
            self.move(x, y)
            # The window under the point now (a box may come or go), and a drag from a
            # window of its own each time.
            target = self._drop_target(x, y)
            if target is None:
                raise Failed(f"no window takes drops at {x}, {y}")
            source = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOnly, X.CopyFromParent,
                                             override_redirect=True)
            try:
                source.set_selection_owner(atom("XdndSelection"), X.CurrentTime)
                send("XdndEnter", [source.id, 5 << 24, uri_list])
                send("XdndPosition", [source.id, 0, (int(x) << 16) | int(y), X.CurrentTime, atom("XdndActionCopy")])
                status = until("XdndStatus", min(2.0, max(0.1, end - time.monotonic())))
                if status is not None and status.data[1][1] & 1:
                    send("XdndDrop", [source.id, 0, X.CurrentTime])
                    # The target finishes once its drop handler returns, which may be after
                    # a box it opened is answered: done here once the files were fetched.
                    if until("XdndFinished", timeout,
                             lambda: fetched and time.monotonic() - fetched[0] > 0.3) is None:
                        raise Failed("the window took the drop but did not ask for the files")
                    return True
                send("XdndLeave", [source.id])
            finally:
                source.destroy()
                d.flush()
            if time.monotonic() > end:
                return False
            time.sleep(0.3)

    def _drop_target(self, x, y):
        """The shown top-level window under the point that says it takes drops."""
        aware = self.d.intern_atom("XdndAware")
        for w, _, wx, wy, ww, wh in reversed(self.windows()):   # topmost first
            if wx <= x < wx + ww and wy <= y < wy + wh:
                try:
                    return w if w.get_full_property(aware, X.AnyPropertyType) else None
                except XError:
                    return None
        return None

    def expose_all(self):
        """An outside expose: a window laid over the whole screen and taken away."""
        w = self.root.create_window(0, 0, self.size[0], self.size[1], 0, self.d.screen().root_depth,
                                    background_pixel=self.d.screen().white_pixel, override_redirect=True)
        w.map()
        self._sync()
        time.sleep(0.1)
        w.destroy()
        self._sync()


class Mirtal:
    """The real program, started in a data folder on the given display and sound server."""

    def __init__(self, binary, data, display, pulse, logdir, tag, sandbox_off=True, env_changes=None):
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)
        env.update(DISPLAY=display, MIRTAL_REPORT_FIRST_PAINT="1", HOME=os.path.dirname(data))
        if pulse.available:
            env.update(pulse.env)
        else:
            env.pop("PULSE_SERVER", None)
        if sandbox_off and os.getuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"   # as scripts/run.sh does for root
        elif not sandbox_off:
            env.pop("QTWEBENGINE_DISABLE_SANDBOX", None)
        # Under the sanitizers: xkbcommon reads the X server's keymap names with strndup
        # of unterminated buffers, legal, but what strict string checks report.
        if "strict_string_checks=1" in env.get("ASAN_OPTIONS", ""):
            env["ASAN_OPTIONS"] = env["ASAN_OPTIONS"].replace("strict_string_checks=1", "strict_string_checks=0")
        env.update(env_changes or {})
        self.log = os.path.join(logdir, f"mirtal-{tag}.log")
        self.started = time.monotonic()
        self.proc = subprocess.Popen([binary], cwd=data, env=env, stdout=subprocess.DEVNULL,
                                     stderr=open(self.log, "wb"), start_new_session=True)
        self.data = data

    def alive(self):
        return self.proc.poll() is None

    def first_paint_reported(self):
        with open(self.log, "rb") as f:
            return b"first paint\n" in f.read()

    def acts(self, what):
        """What the program reported carrying out (started with MIRTAL_REPORT_ACTS set):
        (monotonic time, the rest of the line) of each line whose report begins with what."""
        out = []
        with open(self.log, "rb") as f:
            for line in f.read().decode(errors="replace").splitlines():
                stamp, _, text = line.partition(" ")
                try:
                    at = float(stamp)
                except ValueError:
                    continue
                if text.startswith(what):
                    out.append((at, text[len(what):].strip()))
        return out

    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        # Its whole group, also where the program ended first: what it started (the browser
        # engine's processes) may outlive it. While a process of the group lives the number
        # stays the group's, so with the program gone a process of that number leads another's.
        if self.alive() or not os.path.exists(f"/proc/{self.proc.pid}"):
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.proc.wait(10)


def db_value(data, name):
    """A setting of mirtal.db as stored (None when it has no row)."""
    con = sqlite3.connect(f"file:{os.path.join(data, 'mirtal.db')}?mode=ro", uri=True, timeout=10)
    try:
        row = con.execute("select value from ini where name = ?", (name,)).fetchone()
        return row[0] if row else None
    finally:
        con.close()


class Session:
    """One scenario's world: its own X server, sound server and data folder.
    Failures leave a screenshot (and the program's log) in the output folder."""

    def __init__(self, name, binary, outdir, size=SCREEN, dpi=None):
        self.name = name
        self.binary = binary
        self.outdir = outdir
        os.makedirs(outdir, exist_ok=True)
        self.work = tempfile.mkdtemp(prefix=f"mirtal-e2e-{name}-")
        self.data = os.path.join(self.work, "data")
        os.makedirs(self.data)
        self.xvfb = Xvfb(self.work, size)
        try:
            self.screen = Screen(self.xvfb.name, size, dpi)
        except BaseException:
            self.xvfb.stop()
            raise
        self.pulse = Pulse(self.work)
        self.programs = []
        self.recordings = []
        self.quiet = False
        self.waits = Waits(lambda: [os.getpid()])

    def want_quiet(self):
        """A scenario judged by the clock wants a quiet machine: it is skipped at once where a
        task gets less than half a processor, and where it runs out of time on a machine that
        kept its judge waiting (scenarios.py)."""
        share = processor_share()
        if share < 0.5:
            raise Skipped(f"the machine was too busy (a task got {share:.0%} of a processor; {load_words()})")
        self.quiet = True

    def start(self, sandbox_off=True, env_changes=None):
        m = Mirtal(self.binary, self.data, self.xvfb.name, self.pulse, self.work, len(self.programs), sandbox_off,
                   env_changes)
        self.programs.append(m)
        return m

    def record(self):
        self.pulse.require()
        r = self.pulse.record()
        self.recordings.append(r)
        return r

    def shot(self, what):
        path = os.path.join(self.outdir, f"{self.name}-{what}.png")
        try:
            self.screen.save(path)
        except Exception:
            return None
        return path

    def close(self, failed):
        """Ends every process the session started, each whatever an earlier step of the end
        raised (the X connection lost, a log not there): what failed is said, and the
        scenario's own outcome stands."""
        def step(do, *args):
            try:
                do(*args)
            except Exception:
                print("ending the session:", file=sys.stderr)
                traceback.print_exc()
        if failed:
            self.shot("failure")
            step(self._print_logs)
        for m in self.programs:
            step(m.kill)
        for i, r in enumerate(self.recordings):
            step(r.stop)
            if failed:
                step(r.save, os.path.join(self.outdir, f"{self.name}-recording-{i}.wav"))
        step(self.pulse.stop)
        step(self.screen.close)
        step(self.xvfb.stop)
        shutil.rmtree(self.work, ignore_errors=True)

    def _print_logs(self):
        # The output folder stays behind on the machine that ran the test; what ctest prints
        # is all a CI run keeps: the end of each program's terminal, and the newest records of
        # each data folder's log (written newest first). A helper (openbox) has no data folder.
        logs = []
        for m in self.programs:
            if os.path.exists(m.log):
                shutil.copy(m.log, os.path.join(self.outdir, f"{self.name}-{os.path.basename(m.log)}"))
                with open(m.log, "rb") as f:
                    logs.append((os.path.basename(m.log), f.read()[-3000:].decode("utf-8", "replace")
                                 .splitlines()[-25:]))
            if not hasattr(m, "data"):
                continue
            records = os.path.join(m.data, "mirtal.log")
            if os.path.exists(records) and all(records != path for path, _ in logs):
                with open(records, "rb") as f:
                    logs.append((records, f.read(3000).decode("utf-8", "replace").splitlines()[:25]))
        for path, lines in logs:
            print(f"--- {path}:")
            print("\n".join(lines))
