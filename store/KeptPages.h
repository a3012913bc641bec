// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// What the program left in a database file where it wrote it last, to compare with what it holds
// now (store/FollowedFile.h): its first page and the last pages written, which a copy does not hold
// and a touch does not change; and, where nothing reports writes, a digest of every page kept up to
// date with each write. Read through SQLite's own handle (an Access), never one of the program's.
#include "store/CppSQLite3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace store {

class KeptPages {
public:
    using Access = CppSQLite3DB::OwnWrites::Access;
    using Kind = CppSQLite3DB::OwnWrites::Kind;

    // The kept pages read again from the file as it stands (nothing kept where it holds no database).
    void ReadFrom(const Access& file);
    // The file's page size as kept, 0 before it holds a database.
    long long PageSize() const { return m_pageSize; }
    // The journal mode the kept first page gives: 2 the log's, 1 the older one, 0 none kept.
    int JournalMode() const
    {
        const auto& head = m_head.bytes;
        return head.size() >= 20 && head[18] == head[19] ? head[18] : 0;
    }
    // Whether the file holds every kept page; with `log`, also where that log holds it as it stands
    // now (another program's checkpoint).
    bool HeldBy(const Access& file, const std::string& log = std::string()) const;
    // Whether it holds the first page and the page written last (and with `firstOfWrites` the first
    // of the present writes), which a copy (through a mapping too) replaces.
    bool HeadAndLastHeldBy(const Access& file, bool firstOfWrites = false) const;

    // A round of the program's writes begins; whether a page was written in it yet; whether the file
    // holds its first page, which a copy (written from the start, or cut first) replaces first.
    void WritesBegin() { m_first.number = -1; }
    bool Begun() const { return m_first.number >= 0; }
    bool FirstOfWritesHeldBy(const Access& file) const;
    // Whether a page other than the one at `written` changed: a copy that a write met.
    bool OthersChanged(const Access& file, long long written) const;
    // Whether it holds some of the last pages written and not others: a copy written in the moment
    // of a write, which may hold that write.
    bool PartlyHeldBy(const Access& file) const;
    // Around each write of the program's own into the file (a write, a cut, room asked for).
    void Before(Kind kind, long long offset, int amount, const Access& file);
    void After(Kind kind, long long offset, const void* data, int amount, const Access& file);
    // A write of the program's own refused: what it would have written is not the file's.
    void Refused() { m_refused = true; }

    // The digest of every page (of a file of `size` bytes): made once where it is to be kept, and
    // compared.
    void KeepWhole(const Access& file, long long size);
    bool WholeHeldBy(const Access& file, long long size) const;

private:
    struct Page {
        long long number = -1; // -1: none
        std::vector<unsigned char> bytes;
    };
    struct Whole {
        bool valid = false;
        std::uint64_t digest = 0;
        long long size = 0;
        std::uint64_t before = 0; // the page a write of the program's own is about to replace
    };

    bool PageHeldBy(const Page& page, const Access& file, const std::string& log = std::string()) const;
    void Record(long long number, const void* data);
    bool Digest(const Access& file, long long size, std::uint64_t* digest, long long* whole) const;
    std::vector<unsigned char>& Buffer() const;

    long long m_pageSize = 0;
    Page m_head; // the file's first page
    static constexpr int kRecent = 8;
    Page m_recent[kRecent]; // the last pages the program wrote
    int m_recentNext = 0;
    // The first page written this round: SQLite writes pages in order, and a copy from the start.
    Page m_first;
    bool m_refused = false; // the write under way was refused
    Whole m_whole;
    mutable std::vector<unsigned char> m_buffer; // one page read at a time, with no allocation
};

} // namespace store
