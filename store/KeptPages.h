// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// What the program left in a database file where it wrote it last, kept to compare with what the
// file holds now (store/FollowedFile.h): the file's first page and the last pages the program
// wrote, byte for byte, which a copy put over the file does not hold and a touch does not change;
// and, where nothing reports writes, a digest of every page, brought up to date with each write
// of the program's own. Read through SQLite's own handle of the file (an Access), never one of
// the program's own.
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
    // Whether the file holds every kept page as it was kept; with `log`, a page that differs counts
    // as held where that log of SQLite's holds it as it stands now (another program's checkpoint).
    bool HeldBy(const Access& file, const std::string& log = std::string()) const;
    // Whether it holds the file's first page and the page the program wrote last (and with
    // `firstOfWrites` the first page of its present writes): a copy put over the file (through a
    // mapping too, which nothing reports) replaces them.
    bool HeadAndLastHeldBy(const Access& file, bool firstOfWrites = false) const;

    // The program's own writes: a round of them begins (an emptying of the log, a close); whether
    // a page was written in it yet; whether the file holds the first page written in it, which a
    // copy put over the file (written from its start, or cut first) replaces first.
    void WritesBegin() { m_first.number = -1; }
    bool Begun() const { return m_first.number >= 0; }
    bool FirstOfWritesHeldBy(const Access& file) const;
    // Whether a page other than the one at `written` changed: a copy that a write met.
    bool OthersChanged(const Access& file, long long written) const;
    // Whether the file, changed, still holds some of the last pages the program wrote as it wrote
    // them and not others: a copy written in the moment of a write, which may hold that write.
    bool PartlyHeldBy(const Access& file) const;
    // Around each write of the program's own into the file (a write, a cut, room asked for).
    void Before(Kind kind, long long offset, int amount, const Access& file);
    void After(Kind kind, long long offset, const void* data, int amount, const Access& file);
    // A write of the program's own refused: what it would have written is not the file's.
    void Refused() { m_refused = true; }

    // The digest of every page: made where it is to be kept (once, `size` the file's size), let go
    // of, and compared.
    void KeepWhole(const Access& file, long long size);
    void DropWhole() { m_whole.valid = false; }
    bool WholeKept() const { return m_whole.valid; }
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
    // The first page written in the present writes: SQLite writes pages in their order, and a copy
    // is written from the start, so a copy put over the file meets this one first.
    Page m_first;
    bool m_refused = false; // the write under way was refused
    Whole m_whole;
    mutable std::vector<unsigned char> m_buffer; // one page read at a time, with no allocation
};

} // namespace store
