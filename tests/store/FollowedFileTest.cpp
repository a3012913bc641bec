// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The cases of a followed file: what the witnesses say decides one case, each case has its
// action and its words, and nothing a copy or an emptying shows is ever taken for SQLite's own
// writing or for a touch.
#include "store/FollowedFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <string>

namespace {

using store::FollowedFile;
using Case = FollowedFile::Case;
using Action = FollowedFile::Action;
using Evidence = FollowedFile::Evidence;

struct Judged {
    const char* what;
    Evidence e;
    Case expected;
};

Evidence same() { return Evidence{}; }

Evidence with(void (*change)(Evidence&))
{
    Evidence e;
    change(e);
    return e;
}

TEST(FollowedFileCases, EachWitnessDecidesItsCase)
{
    const Judged cases[] = {
        {"nothing changed", same(), Case::Untouched},
        {"kernel: not watched, nothing else", with([](Evidence& e) { e.unwatched = true; }), Case::Untouched},
        {"touch: times only", with([](Evidence& e) { e.timesChanged = true; }), Case::Touched},
        {"times only, no report to tell", with([](Evidence& e) {
             e.timesChanged = true;
             e.unwatched = true;
         }),
         Case::Touched},
        {"touch, frames pending", with([](Evidence& e) {
             e.timesChanged = true;
             e.pending = true;
         }),
         Case::Touched},
        {"another program's checkpoint", with([](Evidence& e) {
             e.reported = true;
             e.checkpointed = true;
             e.pending = true;
         }),
         Case::Checkpointed},
        {"another program's checkpoint, and a copy in the same moment (the README's limit)", with([](Evidence& e) {
             e.reported = true;
             e.checkpointed = true;
             e.contentChanged = true;
             e.pending = true;
         }),
         Case::Checkpointed},
        {"a write refused as it was made, then another program's checkpoint", with([](Evidence& e) {
             e.refused = true;
             e.checkpointed = true;
         }),
         Case::WrittenOver},
        {"another program's rows in the log, then a copy", with([](Evidence& e) {
             e.reported = true;
             e.contentChanged = true;
             e.pending = true;
         }),
         Case::WrittenOver},
        {"the same, and the log could not be kept aside", with([](Evidence& e) {
             e.reported = true;
             e.pending = true;
             e.failed = true;
         }),
         Case::LogNotKept},
        {"the file system did not answer", with([](Evidence& e) {
             e.known = false;
             e.exists = false;
             e.sameFile = false;
         }),
         Case::Unknown},
        {"a copy on its way, emptied so far", with([](Evidence& e) {
             e.settling = true;
             e.emptied = true;
             e.reported = true;
         }),
         Case::InTheMaking},
        {"a copy on its way, half a first page so far", with([](Evidence& e) {
             e.settling = true;
             e.isDatabase = false;
         }),
         Case::InTheMaking},
        {"a file on its way under the name of one that left", with([](Evidence& e) {
             e.settling = true;
             e.sameFile = false;
         }),
         Case::InTheMaking},
        {"copy reported, log empty", with([](Evidence& e) { e.reported = true; }), Case::WrittenOver},
        {"copy seen by content (mapping, network disk)", with([](Evidence& e) {
             e.timesChanged = true;
             e.contentChanged = true;
         }),
         Case::WrittenOver},
        {"copy met by a refused write", with([](Evidence& e) { e.refused = true; }), Case::WrittenOver},
        {"copy, frames pending, log unused", with([](Evidence& e) {
             e.reported = true;
             e.pending = true;
         }),
         Case::WrittenOver},
        {"copy, frames pending, log in use", with([](Evidence& e) {
             e.reported = true;
             e.pending = true;
             e.othersUse = true;
         }),
         Case::WrittenOverHeld},
        {"older journal mode", with([](Evidence& e) {
             e.reported = true;
             e.wal = false;
         }),
         Case::SQLiteGuards},
        {"read-only run, written", with([](Evidence& e) {
             e.reported = true;
             e.readOnly = true;
         }),
         Case::SQLiteGuards},
        {"emptied", with([](Evidence& e) {
             e.reported = true;
             e.emptied = true;
         }),
         Case::Gone},
        {"no database any more, held", with([](Evidence& e) {
             e.isDatabase = false;
             e.othersUse = true;
         }),
         Case::GoneHeld},
        {"emptied, read-only run", with([](Evidence& e) {
             e.emptied = true;
             e.readOnly = true;
         }),
         Case::GoneReadOnly},
        {"emptied, older journal mode", with([](Evidence& e) {
             e.emptied = true;
             e.wal = false;
         }),
         Case::Gone},
        {"moved or deleted", with([](Evidence& e) {
             e.sameFile = false;
             e.exists = false;
             e.isDatabase = false;
         }),
         Case::Left},
        {"moved, the old file held", with([](Evidence& e) {
             e.sameFile = false;
             e.exists = false;
             e.isDatabase = false;
             e.othersHoldOld = true;
         }),
         Case::LeftHeld},
        {"something that is no database put there", with([](Evidence& e) {
             e.sameFile = false;
             e.isDatabase = false;
         }),
         Case::Covered},
        {"moved, and the copy to write it back failed", with([](Evidence& e) {
             e.sameFile = false;
             e.exists = false;
             e.failed = true;
         }),
         Case::NotWrittenBack},
        {"moved and held as the connection closes", with([](Evidence& e) {
             e.sameFile = false;
             e.exists = false;
             e.othersHoldOld = true;
             e.closing = true;
         }),
         Case::SavedAtEnd},
        {"moved as the connection closes: written back all the same", with([](Evidence& e) {
             e.sameFile = false;
             e.exists = false;
             e.closing = true;
         }),
         Case::Left},
        {"moved, read-only run", with([](Evidence& e) {
             e.sameFile = false;
             e.exists = false;
             e.readOnly = true;
         }),
         Case::LeftReadOnly},
        {"renamed over", with([](Evidence& e) { e.sameFile = false; }), Case::Replaced},
        {"renamed over, the old file held", with([](Evidence& e) {
             e.sameFile = false;
             e.othersHoldOld = true;
         }),
         Case::ReplacedHeld},
        {"renamed over, the old file's log could not go into it", with([](Evidence& e) {
             e.sameFile = false;
             e.failed = true;
         }),
         Case::ReplacedHeld},
        {"no connection: a database stands there again", with([](Evidence& e) {
             e.open = false;
             e.sameFile = false;
         }),
         Case::Back},
        {"no connection: still none", with([](Evidence& e) {
             e.open = false;
             e.sameFile = false;
             e.exists = false;
         }),
         Case::Gone},
    };
    for (const Judged& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(static_cast<int>(FollowedFile::Judge(c.e)), static_cast<int>(c.expected));
    }
}

// Whatever else the witnesses say, content the program did not write (a report not explained by
// SQLite's index, a refused write, other content) is never read with the log of the file as it
// was, nor met with silence; and only SQLite's own index lets it pass, never a refused write.
TEST(FollowedFileCases, AnotherHandsWriteIsNeverLetPass)
{
    for (int bits = 0; bits < 1 << 7; ++bits) {
        Evidence e;
        e.reported = bits & 1;
        e.refused = bits & 2;
        e.contentChanged = bits & 4;
        e.timesChanged = bits & 8;
        e.pending = bits & 16;
        e.othersUse = bits & 32;
        e.unwatched = bits & 64;
        const bool another = e.reported || e.refused || e.contentChanged;
        if (!another)
            continue;
        SCOPED_TRACE(bits);
        const Case judged = FollowedFile::Judge(e);
        const FollowedFile::Move* move = FollowedFile::MoveOf(FollowedFile::State::Following, judged);
        ASSERT_NE(move, nullptr);
        EXPECT_NE(judged, Case::Untouched);
        EXPECT_NE(judged, Case::Touched);
        EXPECT_EQ(move->told, FollowedFile::Told::Box);
        // The log and index of the file as it was: cut where nobody else uses them, else waited for.
        EXPECT_EQ(move->action, e.othersUse ? Action::Hold : Action::CutAfresh);
        // SQLite's index moved: SQLite's writing, whatever else changed; a write refused as it was
        // made stays another hand's.
        e.checkpointed = true;
        if (e.refused)
            EXPECT_EQ(FollowedFile::Judge(e), judged);
        else
            EXPECT_EQ(FollowedFile::Judge(e), Case::Checkpointed);
        // Another hand still at it: nothing is done but to wait for it.
        e.settling = true;
        EXPECT_EQ(FollowedFile::Judge(e), Case::InTheMaking);
    }
}

// Every case a move tells, and the wait for another hand, has one row of words that names the
// file and leaves no blank to fill; no other case has words.
TEST(FollowedFileCases, EveryToldCaseHasOneRowOfWholeWords)
{
    std::set<int> seen;
    for (const FollowedFile::Row& row : FollowedFile::kCases) {
        const std::string words = row.words;
        SCOPED_TRACE(words);
        EXPECT_TRUE(seen.insert(static_cast<int>(row.which)).second) << "one row per case";
        const bool told = std::any_of(
            std::begin(FollowedFile::kMoves), std::end(FollowedFile::kMoves),
            [&](const FollowedFile::Move& m) { return m.which == row.which && m.told != FollowedFile::Told::Nothing; });
        EXPECT_TRUE(told || row.which == Case::InTheMaking) << "words only where they are told";
        EXPECT_EQ(words.rfind("{path}", 0), 0u) << "the words begin with the file";
        for (size_t at = words.find('{'); at != std::string::npos; at = words.find('{', at + 1)) {
            const std::string name = words.substr(at, words.find('}', at) - at + 1);
            static const std::set<std::string> known = {"{path}",     "{name}", "{how}",   "{went}", "{why}",  "{goOn}",
                                                        "{goOnLeft}", "{kept}", "{saved}", "{old}",  "{lost}", "{met}"};
            EXPECT_TRUE(known.count(name)) << name;
        }
    }
    for (const FollowedFile::Move& move : FollowedFile::kMoves) {
        if (move.told != FollowedFile::Told::Nothing) {
            EXPECT_NE(std::string(FollowedFile::WordsOf(move.which)), "") << int(move.which);
        }
    }
}

// Every case a look can find has a move from every state it can be found in, and no move leaves
// the state and the connection apart: only closing actions lead to a state without a connection,
// and only an open leads out of one.
TEST(FollowedFileCases, EveryCaseMovesFromEveryStateItCanArise)
{
    using State = FollowedFile::State;
    const auto closes = [](Action a) { return a == Action::StopStoring || a == Action::CloseOnly; };
    for (const State from : {State::Following, State::Refused, State::Waiting, State::Away, State::Stranded}) {
        for (int c = int(Case::Untouched); c <= int(Case::SavedAtEnd); ++c) {
            SCOPED_TRACE("case " + std::to_string(c) + ", from state " + std::to_string(int(from)));
            const FollowedFile::Move* move = FollowedFile::MoveOf(from, Case(c));
            ASSERT_NE(move, nullptr);
            EXPECT_EQ(move->to == State::NoDatabase, closes(move->action));
            EXPECT_NE(move->to, State::Closed);
        }
    }
    for (const Case which : {Case::Gone, Case::Back}) {
        const FollowedFile::Move* move = FollowedFile::MoveOf(State::NoDatabase, which);
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->to == State::NoDatabase, move->action == Action::None);
        EXPECT_EQ(move->to == State::Following, move->action == Action::OpenName);
    }
}

} // namespace

namespace {

using store::LogIndex;

// A salt as SQLite keeps it in the index: the bytes of the log's header, big-endian.
std::uint32_t big(std::uint32_t value)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    std::uint32_t kept = 0;
    std::memcpy(&kept, bytes, sizeof kept);
    return kept;
}

LogIndex logIndex(std::uint32_t mxFrame, std::uint32_t nBackfill, std::uint32_t attempted, std::uint32_t salt0,
                  std::uint32_t salt1 = 7)
{
    LogIndex index;
    index.valid = true;
    index.mxFrame = mxFrame;
    index.nBackfill = nBackfill;
    index.nBackfillAttempted = attempted;
    index.aSalt[0] = salt0;
    index.aSalt[1] = salt1;
    return index;
}

LogIndex counted(LogIndex index, std::uint32_t transactions)
{
    index.iChange = transactions;
    return index;
}

// What SQLite's index says of writes into the database file between two looks.
TEST(FollowedFileCases, SQLitesIndexTellsWhetherItsLogWentIntoTheFile)
{
    struct Case {
        const char* what;
        LogIndex before, now;
        LogIndex::Wrote wrote;
    };
    const Case cases[] = {
        {"nothing happened", logIndex(5, 5, 5, 10), logIndex(5, 5, 5, 10), LogIndex::Wrote::No},
        {"frames written, none copied", logIndex(5, 5, 5, 10), logIndex(9, 5, 5, 10), LogIndex::Wrote::No},
        {"frames copied", logIndex(9, 5, 5, 10), logIndex(9, 9, 9, 10), LogIndex::Wrote::Yes},
        {"a copy attempted", logIndex(9, 5, 5, 10), logIndex(9, 5, 9, 10), LogIndex::Wrote::Yes},
        {"the log begun anew after a whole copy, frames since (or copied and begun anew again)", logIndex(5, 5, 5, 10),
         logIndex(3, 0, 0, 11, 99), LogIndex::Wrote::Maybe},
        {"begun anew, the old log's rest copied first", logIndex(9, 5, 5, 10), logIndex(0, 0, 0, 11, 99),
         LogIndex::Wrote::Yes},
        {"begun anew, then its frames copied", logIndex(0, 0, 0, 10), logIndex(4, 4, 4, 11, 99), LogIndex::Wrote::Yes},
        {"begun with salts of its own by another program's first write", logIndex(0, 0, 0, 10),
         logIndex(40, 0, 0, 2792465999u, 5), LogIndex::Wrote::Maybe},
        {"an index not read", LogIndex{}, logIndex(0, 0, 0, 10), LogIndex::Wrote::Yes},
        // The salts as the log's header holds them, big-endian: SQLite adds one to the first as it
        // begins a log anew, which it does only once frames were copied.
        {"begun anew, the first salt one up, from a log of which nothing was copied", logIndex(0, 0, 0, big(41)),
         logIndex(2, 0, 0, big(42), 99), LogIndex::Wrote::Yes},
        {"begun anew, the first salt one up, from a log copied whole before", logIndex(5, 5, 5, big(41)),
         logIndex(2, 0, 0, big(42), 99), LogIndex::Wrote::Maybe},
        // Counted transactions: another program's one transaction, still whole in the log it began,
        // leaves nothing to have been copied; two may hide a copy between them.
        {"begun anew by one transaction, none of it copied", counted(logIndex(0, 0, 0, 10), 7),
         counted(logIndex(40, 0, 0, 2792465999u, 5), 8), LogIndex::Wrote::No},
        {"begun anew by two transactions", counted(logIndex(0, 0, 0, 10), 7),
         counted(logIndex(40, 0, 0, 2792465999u, 5), 9), LogIndex::Wrote::Maybe},
        {"one transaction, copied and the log begun anew again", counted(logIndex(0, 0, 0, 10), 7),
         counted(logIndex(0, 0, 0, 2792466000u, 5), 8), LogIndex::Wrote::Maybe},
        {"begun anew with no transaction", counted(logIndex(5, 5, 5, big(41)), 7),
         counted(logIndex(0, 0, 0, big(42)), 7), LogIndex::Wrote::No},
        // Another program's salts and the same count: its count may have begun again (an index it
        // rebuilt), its rows copied and the log emptied since.
        {"an empty log with salts of another program's own and the same count", counted(logIndex(0, 0, 0, big(41)), 1),
         counted(logIndex(0, 0, 0, 2792466000u, 5), 1), LogIndex::Wrote::Maybe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(static_cast<int>(c.now.WroteIntoFileSince(c.before)), static_cast<int>(c.wrote));
    }
}

// Where every frame of the log is in the file, SQLite left the file at the index's number of
// pages: a file of another length is not SQLite's writing. With frames pending, or before the
// index knows a size, the length tells nothing.
TEST(FollowedFileCases, AFileAsLongAsSQLitesIndexSays)
{
    LogIndex all = logIndex(8, 8, 8, 10);
    all.nPage = 30;
    EXPECT_TRUE(all.Fits(30 * 4096, 4096));
    EXPECT_FALSE(all.Fits(31 * 4096, 4096)) << "a larger copy";
    EXPECT_FALSE(all.Fits(12 * 4096, 4096)) << "a smaller copy";
    LogIndex pending = logIndex(8, 5, 5, 10);
    pending.nPage = 30;
    EXPECT_TRUE(pending.Fits(12 * 4096, 4096));
    EXPECT_TRUE(logIndex(0, 0, 0, 10).Fits(12 * 4096, 4096)) << "no size known yet";
}

} // namespace
