// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/KeptPages.h"

#include "store/DatabaseFiles.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

namespace store {

namespace {

// One page's part of the whole file's digest: its place counts, so that pages swapped differ.
std::uint64_t pageTerm(long long page, const void* data, size_t size)
{
    // XOR alone would cancel two equal pages wherever they stand, so the page number is scrambled
    // into the term first. std::hash promises equal results only within one run, so a digest must
    // not be stored or compared across runs.
    std::uint64_t mixed = static_cast<std::uint64_t>(page) + 0x9E3779B97F4A7C15ULL;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ULL;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBULL;
    const std::string_view bytes(static_cast<const char*>(data), size);
    return std::hash<std::string_view>{}(bytes) ^ mixed ^ (mixed >> 31);
}

long long pageSizeOf(const unsigned char* header)
{
    // The header holds the size big-endian: 0x10 0x00 gives 4096. 65536 does not fit in two bytes
    // and is written as 1.
    const long long size = (header[16] << 8) | header[17];
    return size == 1 ? 65536 : size;
}

} // namespace

// One scratch page shared by the const comparisons as well: the next read through it overwrites
// what the last one left, so no caller may keep its content.
std::vector<unsigned char>& KeptPages::Buffer() const
{
    if (m_buffer.size() != static_cast<size_t>(m_pageSize))
        m_buffer.resize(static_cast<size_t>(m_pageSize));
    return m_buffer;
}

void KeptPages::ReadFrom(const Access& file)
{
    unsigned char header[100] = {};
    if (!file.Read(0, header, sizeof header) || !IsDatabaseHeader(header, sizeof header)) {
        *this = KeptPages{};
        return;
    }
    // Page numbers count in units of the page size, so pages kept under another size name other
    // places in the file and are dropped.
    if (m_pageSize != pageSizeOf(header)) {
        *this = KeptPages{};
        m_pageSize = pageSizeOf(header);
    }
    const auto reread = [&](Page& page) {
        if (page.number < 0)
            return;
        page.bytes.resize(static_cast<size_t>(m_pageSize));
        // A page that can't be read, such as one past the end now, is no longer kept rather than
        // compared with stale bytes.
        if (!file.Read(page.number * m_pageSize, page.bytes.data(), int(m_pageSize)))
            page.number = -1;
    };
    m_head.number = 0;
    reread(m_head);
    for (Page& page : m_recent)
        reread(page);
    reread(m_first);
    // Rereading a few pages can't bring the digest up to date; KeepWhole makes it anew.
    m_whole.valid = false;
}

bool KeptPages::PageHeldBy(const Page& page, const Access& file, const std::string& log) const
{
    // An empty slot can't contradict the file, so it counts as held.
    if (page.number < 0)
        return true;
    const size_t size = page.bytes.size();
    std::vector<unsigned char>& now = Buffer();
    if (!file.Read(page.number * static_cast<long long>(page.bytes.size()), now.data(), int(size)))
        return false;
    // The log is searched only for a page that differs, and for the bytes the file has now, not
    // for the kept ones.
    return std::memcmp(now.data(), page.bytes.data(), size) == 0 ||
           (!log.empty() && LogHoldsPage(log, page.number, now.data(), size));
}

bool KeptPages::HeldBy(const Access& file, const std::string& log) const
{
    if (m_pageSize <= 0)
        return true; // no database when kept: nothing to compare
    return PageHeldBy(m_head, file, log) && std::all_of(std::begin(m_recent), std::end(m_recent),
                                                        [&](const Page& p) { return PageHeldBy(p, file, log); });
}

// Pages of one number hold the same bytes (each kept as last written or read): each is read once.
bool KeptPages::HeadAndLastHeldBy(const Access& file, bool firstOfWrites) const
{
    if (m_pageSize <= 0)
        return true;
    // m_recentNext is the slot to be filled next, so this is the one before it; adding kRecent
    // keeps the index from going negative: 0 gives slot 7.
    const Page& last = m_recent[(m_recentNext + kRecent - 1) % kRecent];
    return PageHeldBy(m_head, file) && (last.number == m_head.number || PageHeldBy(last, file)) &&
           (!firstOfWrites || m_first.number == m_head.number || m_first.number == last.number ||
            PageHeldBy(m_first, file));
}

bool KeptPages::FirstOfWritesHeldBy(const Access& file) const { return m_pageSize <= 0 || PageHeldBy(m_first, file); }

bool KeptPages::OthersChanged(const Access& file, long long written) const
{
    // The page being written is left out, as it may differ rightly: with pages of 4096 bytes,
    // offset 8192 leaves out page 2.
    const long long number = m_pageSize > 0 ? written / m_pageSize : -1;
    const auto changed = [&](const Page& page) { return page.number != number && !PageHeldBy(page, file); };
    return changed(m_head) || std::any_of(std::begin(m_recent), std::end(m_recent), changed);
}

bool KeptPages::PartlyHeldBy(const Access& file) const
{
    bool held = false;
    bool changed = false;
    for (const Page& page : m_recent) {
        // The first page is kept among the recent ones too, and is no evidence here.
        if (page.number < 0 || page.number == m_head.number)
            continue;
        (PageHeldBy(page, file) ? held : changed) = true;
    }
    // All held means no copy reached these pages, all changed means it replaced them all; only a
    // mixture answers true.
    return held && changed;
}

// Data must hold a full page of m_pageSize bytes.
void KeptPages::Record(long long number, const void* data)
{
    const auto keep = [&](Page& page) {
        page.number = number;
        page.bytes.assign(static_cast<const unsigned char*>(data),
                          static_cast<const unsigned char*>(data) + m_pageSize);
    };
    // The first page gets its own place besides the ring, so later writes can't push it out.
    if (number == 0)
        keep(m_head);
    // A page already in the ring is renewed in its slot; a second entry would leave old bytes
    // behind that look like a change by another hand.
    Page* slot = nullptr;
    for (Page& page : m_recent)
        if (page.number == number)
            slot = &page;
    if (!slot) {
        slot = &m_recent[m_recentNext];
        m_recentNext = (m_recentNext + 1) % kRecent;
    }
    keep(*slot);
    // The first page of the round stays the same until WritesBegin, but its bytes follow when the
    // program writes it again.
    if (m_first.number < 0 || m_first.number == number)
        keep(m_first);
}

void KeptPages::Before(Kind kind, long long offset, int amount, const Access& file)
{
    m_refused = false;
    // What a write replaces is taken out of the digest before it is made.
    Whole& whole = m_whole;
    if (!whole.valid || m_pageSize <= 0)
        return;
    std::vector<unsigned char>& page = Buffer();
    if (kind == Kind::Write) {
        // Zero leaves an XOR unchanged, which suits a page past the end: it has no old term to
        // take out. The digest itself changes in After, once the write is made.
        whole.before = 0;
        if (amount != m_pageSize || offset % m_pageSize != 0)
            whole.valid = false;
        else if (offset + m_pageSize <= whole.size && file.Read(offset, page.data(), int(m_pageSize)))
            whole.before = pageTerm(offset / m_pageSize, page.data(), page.size());
        else if (offset + m_pageSize <= whole.size)
            whole.valid = false;
    } else if (kind == Kind::Cut) {
        // The pages cut off can't be read afterwards, so their terms come out now. With pages of
        // 4096 bytes, a cut to 8192 takes out page 2 and those after it.
        for (long long at = (offset + m_pageSize - 1) / m_pageSize * m_pageSize; whole.valid && at < whole.size;
             at += m_pageSize) {
            if (file.Read(at, page.data(), int(m_pageSize)))
                whole.digest ^= pageTerm(at / m_pageSize, page.data(), page.size());
            else
                whole.valid = false;
        }
    }
}

void KeptPages::After(Kind kind, long long offset, const void* data, int amount, const Access& file)
{
    if (m_refused)
        return;
    // Bytes 16 and 17 carry the page size, so a write from the start that covers them sets it
    // before the tests below use it.
    if (kind == Kind::Write && data && offset == 0 && amount >= 18)
        m_pageSize = pageSizeOf(static_cast<const unsigned char*>(data));
    Whole& whole = m_whole;
    // Pages past the end that a write or SQLite's room leaves between hold nothing yet.
    const auto zeroTo = [&](long long end) {
        if (m_pageSize <= 0)
            return;
        const std::vector<unsigned char> zeros(static_cast<size_t>(m_pageSize));
        // With pages of 4096 bytes and a size of 8192, a write at 16384 first adds pages 2 and 3
        // as zeros; the written page 4 follows separately.
        for (long long at = whole.size; at + m_pageSize <= end; at += m_pageSize)
            whole.digest ^= pageTerm(at / m_pageSize, zeros.data(), zeros.size());
        whole.size = std::max(whole.size, end / m_pageSize * m_pageSize);
    };
    if (kind == Kind::Write && data && amount == m_pageSize && offset % m_pageSize == 0) {
        if (whole.valid) {
            zeroTo(offset);
            // XOR is its own inverse: the old term drops out and the new one goes in, without
            // reading the rest of the file.
            whole.digest ^= whole.before ^ pageTerm(offset / amount, data, size_t(amount));
            whole.size = std::max(whole.size, offset + amount);
        }
        Record(offset / m_pageSize, data);
    } else if (kind == Kind::Write) {
        whole.valid = false;
    } else if (kind == Kind::Cut) {
        whole.size = std::min(whole.size, offset);
        // Pages past the new end are no longer in the file.
        for (Page& page : m_recent)
            if ((page.number + 1) * m_pageSize > offset)
                page.number = -1;
        // A page stays only if it ends at or before the cut: at 8192 with pages of 4096 bytes,
        // page 1 stays and page 2 goes.
        if ((m_first.number + 1) * m_pageSize > offset)
            m_first.number = -1;
    } else if (kind == Kind::Grow && whole.valid) {
        // Only a hint: the file's real size tells what SQLite's layer made of it.
        const long long size = file.Size();
        if (size < 0)
            whole.valid = false;
        else
            zeroTo(size);
    }
}

bool KeptPages::Digest(const Access& file, long long size, std::uint64_t* out, long long* whole) const
{
    if (m_pageSize <= 0)
        return false;
    std::vector<unsigned char>& page = Buffer();
    std::uint64_t sum = 0;
    // Only full pages count; a shorter tail is left out of both the digest and the size given
    // back.
    for (long long at = 0; at + m_pageSize <= size; at += m_pageSize) {
        if (!file.Read(at, page.data(), int(m_pageSize)))
            return false;
        sum ^= pageTerm(at / m_pageSize, page.data(), page.size());
    }
    *out = sum;
    *whole = size / m_pageSize * m_pageSize;
    return true;
}

void KeptPages::KeepWhole(const Access& file, long long size)
{
    // A valid digest already follows each write through Before and After, so the whole file is
    // read only when there is none.
    if (!m_whole.valid)
        m_whole.valid = Digest(file, size, &m_whole.digest, &m_whole.size);
}

bool KeptPages::WholeHeldBy(const Access& file, long long size) const
{
    std::uint64_t now = 0;
    long long whole = 0;
    // Without a digest there is nothing to contradict the file, so the answer is true; a page that
    // can't be read makes it false.
    return !m_whole.valid || (Digest(file, size, &now, &whole) && now == m_whole.digest && whole == m_whole.size);
}

} // namespace store
