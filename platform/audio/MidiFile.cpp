// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/MidiFile.h"

#include <algorithm>

namespace audio {

namespace {

// A byte reader that never reads past its end.
class Reader {
public:
    // Keeps a reference, so `bytes` must outlive the reader. `from` must not lie beyond the
    // clamped end, or left() would wrap around to a huge number.
    Reader(const std::string& bytes, size_t from, size_t to)
        : m_s(bytes), m_pos(from), m_end(std::min(to, bytes.size()))
    {
    }

    bool atEnd() const { return m_pos >= m_end; }
    size_t left() const { return m_end - m_pos; }
    size_t pos() const { return m_pos; }

    bool byte(std::uint8_t& v)
    {
        if (m_pos >= m_end)
            return false;
        v = std::uint8_t(m_s[m_pos++]);
        return true;
    }
    bool peek(std::uint8_t& v) const
    {
        if (m_pos >= m_end)
            return false;
        v = std::uint8_t(m_s[m_pos]);
        return true;
    }
    bool be(int bytes, std::uint32_t& v)
    {
        // Most significant byte first, for at most four bytes: 00 00 01 E0 gives 480. On failure
        // the bytes read so far stay consumed.
        v = 0;
        for (int i = 0; i < bytes; ++i) {
            std::uint8_t b = 0;
            if (!byte(b))
                return false;
            v = (v << 8) | b;
        }
        return true;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    bool vlq(std::uint32_t& v)
    {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!byte(b))
                return false;
            // Seven bits a byte, the high bit saying that more follow: 81 48 gives 1 * 128 + 72 =
            // 200.
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    bool take(size_t n, std::string& out)
    {
        // Compared with what is left rather than added to the position, so a huge length cannot
        // overflow. A refused take leaves the position where it was.
        if (n > left())
            return false;
        out.assign(m_s, m_pos, n);
        m_pos += n;
        return true;
    }
    bool skip(size_t n)
    {
        if (n > left())
            return false;
        m_pos += n;
        return true;
    }

private:
    const std::string& m_s;
    size_t m_pos;
    size_t m_end;
};

// An event with its place in the whole file. Tick, track and order together are the sort key that
// merges the tracks in parse().
struct RawEvent {
    std::uint64_t tick;
    int track;
    size_t order;
    std::uint32_t tempo; // microseconds per quarter note; 0 for anything else
    bool isEndMark;
    MidiEvent event;
};

// The caller makes sure that four bytes exist from `at` on.
std::uint32_t le32(const std::string& s, size_t at)
{
    return std::uint32_t(std::uint8_t(s[at])) | std::uint32_t(std::uint8_t(s[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(s[at + 2])) << 16 | std::uint32_t(std::uint8_t(s[at + 3])) << 24;
}

// Where the MIDI data of an "RMID" RIFF file starts; npos when the bytes are no such file.
size_t rmidData(const std::string& s, size_t& end)
{
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "RMID") != 0)
        return std::string::npos;
    // The chunks follow "RIFF", the size and "RMID", four bytes each.
    size_t at = 12;
    while (at + 8 <= s.size()) {
        const size_t size = le32(s, at + 4);
        if (s.compare(at, 4, "data") == 0) {
            end = std::min(s.size(), at + 8 + size);
            return at + 8;
        }
        // RIFF pads chunks to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return std::string::npos;
}

// Appends the events of one track with absolute ticks. Broken data ends the track, but what was
// read before it stays in `out`, so a damaged track plays up to the damage.
void readTrack(Reader r, int track, std::vector<RawEvent>& out)
{
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    size_t order = 0;
    // Fills in tick, track and order, which is why the events below are built with zeros there.
    auto add = [&](RawEvent e) {
        e.tick = tick;
        e.track = track;
        e.order = order++;
        out.push_back(std::move(e));
    };
    while (!r.atEnd()) {
        std::uint32_t delta = 0;
        if (!r.vlq(delta))
            return;
        tick += delta;
        std::uint8_t status = 0;
        // Only looked at, not taken: under running status this byte is already the first data
        // byte. After 90 3C 40, a delta and 3E 40 make another note-on.
        if (!r.peek(status))
            return;
        if (status & 0x80)
            r.byte(status);
        else if (running)
            status = running;
        else
            return; // data without a status byte: the rest cannot be read

        if (status == 0xFF) {
            std::uint8_t type = 0;
            std::uint32_t len = 0;
            if (!r.byte(type) || !r.vlq(len))
                return;
            std::string data;
            if (!r.take(len, data))
                return;
            // The three bytes are microseconds per quarter note: 07 A1 20 is 500000, or 120 beats
            // per minute. A tempo of 0 is dropped, as 0 in RawEvent means "no tempo".
            if (type == 0x51 && len == 3) {
                const std::uint32_t us = std::uint32_t(std::uint8_t(data[0])) << 16 |
                                         std::uint32_t(std::uint8_t(data[1])) << 8 | std::uint8_t(data[2]);
                if (us > 0)
                    add(RawEvent{0, 0, 0, us, false, {}});
            } else if (type == 0x2F) {
                // Kept as an event of its own so that silence after the last note counts towards
                // the length.
                add(RawEvent{0, 0, 0, 0, true, {}});
                return;
            }
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            std::uint32_t len = 0;
            RawEvent e{0, 0, 0, 0, false, {}};
            if (!r.vlq(len) || !r.take(len, e.event.sysex))
                return;
            e.event.status = status;
            add(std::move(e));
            continue;
        }
        if (status >= 0xF0)
            return; // system common or real-time bytes do not belong in a file
        running = status;
        RawEvent e{0, 0, 0, 0, false, {}};
        e.event.status = status;
        const std::uint8_t kind = status & 0xF0;
        if (!r.byte(e.event.data1))
            return;
        // Program change and channel pressure carry a single data byte; reading a second would
        // swallow the next delta time.
        if (kind != 0xC0 && kind != 0xD0 && !r.byte(e.event.data2))
            return;
        e.event.data1 &= 0x7F;
        e.event.data2 &= 0x7F;
        add(std::move(e));
    }
}

} // namespace

bool MidiFile::parse(const std::string& bytes)
{
    // Emptied first, so a refused file leaves nothing of an earlier one behind.
    m_events.clear();
    m_length = 0;
    size_t end = bytes.size();
    // `end` is changed only when a data chunk is found; otherwise all the bytes are read as a
    // plain MIDI file.
    size_t at = rmidData(bytes, end);
    if (at == std::string::npos)
        at = 0;
    Reader r(bytes, at, end);
    std::string id;
    std::uint32_t headerLen = 0;
    if (!r.take(4, id) || id != "MThd" || !r.be(4, headerLen) || headerLen < 6)
        return false;
    std::uint32_t format = 0, tracks = 0, division = 0;
    // A header longer than the six bytes known here is allowed, and the rest is skipped.
    if (!r.be(2, format) || !r.be(2, tracks) || !r.be(2, division) || !r.skip(headerLen - 6))
        return false;
    if (format > 2 || division == 0)
        return false;

    double secondsPerTickSmpte = 0;
    if (division & 0x8000) {
        // The high byte is the negative frame rate, the low byte the ticks per frame: E7 28 means
        // 25 frames of 40 ticks, so a tick lasts 0.001 s. The rate written as 29 stands for 29.97.
        const int fps = -int(std::int8_t(division >> 8));
        const int perFrame = int(division & 0xFF);
        if (fps <= 0 || perFrame == 0)
            return false;
        secondsPerTickSmpte = 1.0 / ((fps == 29 ? 29.97 : double(fps)) * perFrame);
    }

    std::vector<RawEvent> raw;
    int track = 0;
    // Chunks other than "MTrk" are stepped over without counting as tracks. A length beyond the
    // end of the data is cut to what is left, so a truncated last track is still read.
    while (r.left() >= 8 && track < int(tracks)) {
        std::uint32_t len = 0;
        r.take(4, id);
        r.be(4, len);
        const size_t from = r.pos();
        const size_t to = from + std::min<size_t>(len, r.left());
        if (id == "MTrk")
            readTrack(Reader(bytes, from, to), track++, raw);
        r.skip(to - from);
    }
    if (track == 0)
        return false;

    // At the same tick the lower track comes first, so a tempo in the first track holds before the
    // notes of later tracks are timed.
    std::stable_sort(raw.begin(), raw.end(), [](const RawEvent& a, const RawEvent& b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        if (a.track != b.track)
            return a.track < b.track;
        return a.order < b.order;
    });

    std::uint32_t usPerQuarter = 500000; // 120 beats per minute until a tempo says otherwise
    std::uint64_t lastTick = 0;
    double seconds = 0;
    for (RawEvent& e : raw) {
        // The stretch up to an event is timed with the tempo in force before it; a new tempo
        // counts only from there on. With 480 ticks per quarter note, 960 ticks at 500000 take 1
        // s, and after a change to 250000 the next 480 add 0.25 s. SMPTE ticks have a fixed
        // length, whatever the tempo.
        const double ticks = double(e.tick - lastTick);
        seconds += secondsPerTickSmpte > 0 ? ticks * secondsPerTickSmpte
                                           : ticks * double(usPerQuarter) / (1e6 * double(division));
        lastTick = e.tick;
        // Huge delta times at the slowest tempo reach centuries: such a file is damaged.
        if (!(seconds <= kMaxSeconds)) {
            m_events.clear();
            m_length = 0;
            return false;
        }
        // Set before tempo and end marks are left out, so the length reaches to the last event of
        // any sort.
        m_length = seconds;
        if (e.tempo) {
            usPerQuarter = e.tempo;
            continue;
        }
        if (e.isEndMark)
            continue;
        e.event.seconds = seconds;
        m_events.push_back(std::move(e.event));
    }
    return true;
}

} // namespace audio
