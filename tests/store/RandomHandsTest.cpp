// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Other hands on mirtal.db at random moments against the program's own writes, round after round
// from a seed, as SQLite's own crash tests go: each round a hand or two (a copy put over the file
// at once, slowly, or through a mapping; the file moved, removed, or another file renamed over
// it; the sqlite3 shell writing, holding a read, or its connection kept open idle; a mere open),
// each a process of its own, set off before the program's next use, inside its writes (at the
// kernel's report of its first write into the file, or a few ms into them) or after them. The
// program writes as it does in a run (settings one by one as a level key does, a batch of many
// pages as an import does) and ends its run; then what must always hold is checked:
// - every database file of the data folder is whole;
// - a copy put in place is what mirtal.db holds, or the program said where it went;
// - nothing written into the file as it was (rows of the program's own or of another program's)
//   is in a copy put in place after it;
// - what the program said it stored, and what the shell committed, is kept, unless a copy came
//   after it or the program said it is lost;
// - what another hand wrote is never removed: its bytes are in mirtal.db or in a kept file;
// - a file written over, replaced or taken from the name before the program's last look is told;
// - the program never empties the file, and makes no file under the name while another program
//   holds it through SQLite;
// - beside hands that only go through SQLite, read the file or open it and write nothing (a round
//   of safe hands), the program does nothing at all: no box, no line of its following in
//   mirtal.log, nothing set aside, no change refused, every row of either program kept.
// A round that breaks any of it fails the test, under the sanitizers too. The limits the README
// names are cases of their own with their own expectation: a copy written whole within the moment
// the program writes one page beside another opener (below); a copy written in place as the program
// writes pages into the file, which may hold a page of the program's, told so by the box; a
// database renamed over the name while another program's rows wait in the log beside it, which that
// program's SQLite takes into it as it opens it before the program looks again, told as replaced;
// and a file written back while a connection opened and never read has the one that left, beside
// handles of the program's own (judged so where they come).
//
// MIRTAL_HANDS_SEED=N MIRTAL_HANDS_ROUNDS=M runs M rounds of seed N (RandomHands.LongRun), each
// round printed; MIRTAL_HANDS_REPLAY=N:R runs round R of seed N alone (RandomHands.Replay).
#include "platform/win/MessageBox.h"
#include "store/DatabaseBackup.h"
#include "store/LockWait.h"
#include "store/MusicDb.h"

#include "HandsOnFile.h"
#include "OtherHand.h"
#include "OtherProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

// A namespace of the file's own: batched with other tests, its helpers stay its own.
namespace random_hands_test {

namespace {

namespace fs = std::filesystem;
using storetest::Cue;
using storetest::Hand;
using storetest::HandReport;
using storetest::NameWatch;

// ======== What a round does

enum class Kind {
    Cp,             // cp of another caller's copy over the file
    Copy,           // the copy written over it at once from the start (cut first), as cp does
    SlowCopy,       // the same in pieces with pauses, as from a slow disk or the network
    EmptyThenWrite, // emptied, the copy written much later
    Mapping,        // the copy written through a shared mapping
    DatabaseOver,   // another database renamed over the name
    TextOver,       // something that is no database renamed over it
    MoveAside,      // moved aside in the folder
    Remove,         // removed
    ShellWrite,     // the sqlite3 shell inserts rows, then maybe a checkpoint
    Reader,         // the sqlite3 shell holds a read transaction open
    Idle,           // the sqlite3 shell's connection kept open idle, after a read or without one
    Holder,         // a mere open, no lock
    WriteHolder,    // an open for reading and writing that writes nothing, no lock
    ReadCopy,       // the file read whole by another program (cp from it, as rsync and backups do)
    ShellBackup,    // the sqlite3 shell's .backup of it
    Vacuum,         // the sqlite3 shell's VACUUM of it
};

enum class Moment {
    Before,     // before the program's writes, the program idle
    FirstWrite, // at the kernel's report of the program's first write into the file in its writes
    Jitter,     // a few ms after the program's writes begin
    After,      // after its writes, before its next use
    AtEnd,      // at the program's first write into the file as its run ends
};

enum class Release { BeforeNextUse, BeforeEnd, AfterEnd };

struct HandPlan {
    Kind kind = Kind::Cp;
    Moment moment = Moment::Before;
    int delayMs = 0;                      // after the cue
    Release release = Release::BeforeEnd; // a holder
    std::string checkpoint;               // a shell write: a checkpoint mode after its insert, or none
    int rows = 0;                         // a shell write
    int copy = 0;                         // which of the copies
    std::vector<size_t> pieces;           // a slow copy
    std::vector<int> pausesMs;            // after each piece
    int laterMs = 0;                      // emptied, then written this much later
    bool readFirst = false;               // an idle connection: after a read
};

struct Plan {
    std::string name; // a case of its own; else drawn from the seed
    std::uint64_t seed = 0;
    int round = 0;
    bool backup = false; // the start's backup made first (a connection of its own on the file)
    bool batch = false;  // the program's writes: one batch (an import), or settings one by one
    int count = 3;
    int valueSize = 20;
    bool useAfter = true; // a setting written after the hands, before the end of the run
    std::vector<HandPlan> hands;
};

bool holds(Kind kind)
{
    return kind == Kind::Reader || kind == Kind::Idle || kind == Kind::Holder || kind == Kind::WriteHolder;
}
// Goes through SQLite, reads the file, or opens it and writes nothing: the program does nothing.
bool safe(Kind kind)
{
    return holds(kind) || kind == Kind::ShellWrite || kind == Kind::ReadCopy || kind == Kind::ShellBackup ||
           kind == Kind::Vacuum;
}
bool safeRound(const Plan& plan)
{
    return std::all_of(plan.hands.begin(), plan.hands.end(), [](const HandPlan& h) { return safe(h.kind); });
}
// Holds the file through SQLite for as long as it lives (the name stays its own).
bool throughSQLite(Kind kind)
{
    return kind == Kind::Reader || kind == Kind::Idle || kind == Kind::ShellWrite || kind == Kind::ShellBackup ||
           kind == Kind::Vacuum;
}
// Puts a database of another caller's in place (the last one that did decides what mirtal.db holds).
bool putsCopy(Kind kind)
{
    return kind == Kind::Cp || kind == Kind::Copy || kind == Kind::SlowCopy || kind == Kind::EmptyThenWrite ||
           kind == Kind::Mapping || kind == Kind::DatabaseOver;
}
bool takesName(Kind kind) { return kind == Kind::TextOver || kind == Kind::MoveAside || kind == Kind::Remove; }
bool cutsFile(Kind kind)
{
    return kind == Kind::Cp || kind == Kind::Copy || kind == Kind::SlowCopy || kind == Kind::EmptyThenWrite ||
           kind == Kind::Mapping;
}

const char* nameOf(Kind kind)
{
    switch (kind) {
    case Kind::Cp: return "cp";
    case Kind::Copy: return "copy at once";
    case Kind::SlowCopy: return "slow copy";
    case Kind::EmptyThenWrite: return "emptied, written later";
    case Kind::Mapping: return "copy through a mapping";
    case Kind::DatabaseOver: return "database renamed over";
    case Kind::TextOver: return "text renamed over";
    case Kind::MoveAside: return "mv aside";
    case Kind::Remove: return "rm";
    case Kind::ShellWrite: return "shell insert";
    case Kind::Reader: return "shell read held";
    case Kind::Idle: return "shell connection idle";
    case Kind::Holder: return "open held";
    case Kind::WriteHolder: return "open for writing held";
    case Kind::ReadCopy: return "cp from it";
    case Kind::ShellBackup: return "shell .backup";
    case Kind::Vacuum: return "shell VACUUM";
    }
    return "?";
}

const char* nameOf(Moment moment)
{
    switch (moment) {
    case Moment::Before: return "before the writes";
    case Moment::FirstWrite: return "at the first write";
    case Moment::Jitter: return "into the writes";
    case Moment::After: return "after the writes";
    case Moment::AtEnd: return "at the end's first write";
    }
    return "?";
}

const char* nameOf(Release release)
{
    switch (release) {
    case Release::BeforeNextUse: return "lets go before the next use";
    case Release::BeforeEnd: return "lets go before the end";
    case Release::AfterEnd: return "lets go after the end";
    }
    return "?";
}

std::string describe(const HandPlan& h)
{
    std::ostringstream out;
    out << nameOf(h.kind);
    if (h.kind == Kind::ShellWrite)
        out << " " << h.rows << " rows" << (h.checkpoint.empty() ? "" : ", checkpoint " + h.checkpoint);
    if (putsCopy(h.kind) && h.kind != Kind::DatabaseOver)
        out << " (copy " << h.copy << ")";
    if (h.kind == Kind::SlowCopy) {
        out << " in " << h.pieces.size() << " pieces, pauses before them";
        for (const int pause : h.pausesMs)
            out << " " << pause;
        out << " ms";
    }
    if (h.kind == Kind::EmptyThenWrite)
        out << ", written " << h.laterMs << " ms later";
    if (h.kind == Kind::Idle)
        out << (h.readFirst ? " after a read" : " since its open");
    out << " " << nameOf(h.moment);
    if (h.delayMs > 0)
        out << " +" << h.delayMs << " ms";
    if (holds(h.kind))
        out << ", " << nameOf(h.release);
    return out.str();
}

std::string describe(const Plan& plan)
{
    std::ostringstream out;
    if (plan.name.empty())
        out << "seed " << plan.seed << " round " << plan.round << ": ";
    else
        out << plan.name << ": ";
    if (plan.backup)
        out << "backup at start; ";
    out << (plan.batch ? "a batch of " : "settings one by one: ") << plan.count << " x " << plan.valueSize << " B"
        << (plan.useAfter ? ", a setting after" : "") << "; hands:";
    for (const HandPlan& h : plan.hands)
        out << " [" << describe(h) << "]";
    if (plan.hands.empty())
        out << " none";
    return out.str();
}

// ======== A round drawn from the seed

class Draw {
public:
    Draw(std::uint64_t seed, int round) : m_rng(seed * 0x9E3779B97F4A7C15ULL + std::uint64_t(round) * 7919 + 1) {}
    int Between(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_rng); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }
    template <class T> T Pick(const std::vector<std::pair<T, int>>& weighted)
    {
        int total = 0;
        for (const auto& [value, weight] : weighted)
            total += weight;
        int at = Between(0, total - 1);
        for (const auto& [value, weight] : weighted) {
            if (at < weight)
                return value;
            at -= weight;
        }
        return weighted.back().first;
    }

private:
    std::mt19937_64 m_rng;
};

// A round of safe hands only: the sqlite3 shell's connections (idle, reading, writing with its
// checkpoints, VACUUM, .backup), another program reading the file, opens that write nothing.
void drawSafeHands(Draw& d, Plan& plan)
{
    const auto delay = [&](Moment m) {
        return m == Moment::Jitter ? d.Between(0, 40) : m == Moment::FirstWrite && d.Chance(0.3) ? d.Between(1, 5) : 0;
    };
    const int count = d.Between(1, 3);
    for (int i = 0; i < count; ++i) {
        HandPlan h;
        h.kind = d.Pick<Kind>({{Kind::Idle, 4},
                               {Kind::Reader, 2},
                               {Kind::WriteHolder, 2},
                               {Kind::Holder, 1},
                               {Kind::ShellWrite, 4},
                               {Kind::ReadCopy, 2},
                               {Kind::ShellBackup, 1},
                               {Kind::Vacuum, 1}});
        h.moment = holds(h.kind) ? d.Pick<Moment>({{Moment::Before, 5}, {Moment::Jitter, 1}, {Moment::After, 1}})
                                 : d.Pick<Moment>({{Moment::Before, 2},
                                                   {Moment::FirstWrite, 2},
                                                   {Moment::Jitter, 2},
                                                   {Moment::After, 1},
                                                   {Moment::AtEnd, 1}});
        h.delayMs = delay(h.moment);
        h.release = d.Pick<Release>({{Release::BeforeNextUse, 1}, {Release::BeforeEnd, 1}, {Release::AfterEnd, 2}});
        if (h.moment == Moment::After && h.release == Release::BeforeNextUse)
            h.release = Release::BeforeEnd;
        h.readFirst = d.Chance(0.5);
        h.rows = d.Pick<int>({{3, 2}, {60, 2}, {400, 1}});
        h.checkpoint = d.Pick<std::string>({{"", 3}, {"PASSIVE", 1}, {"FULL", 1}, {"RESTART", 1}, {"TRUNCATE", 1}});
        plan.hands.push_back(h);
    }
}

Plan drawPlan(std::uint64_t seed, int round)
{
    Draw d(seed, round);
    Plan plan;
    plan.seed = seed;
    plan.round = round;
    plan.backup = d.Chance(0.25);
    plan.batch = d.Chance(0.5);
    if (plan.batch) {
        plan.count = d.Pick<int>({{60, 3}, {400, 3}, {1500, 1}});
        plan.valueSize = d.Pick<int>({{200, 2}, {1000, 2}, {3000, 1}});
    } else {
        plan.count = d.Between(2, 6);
        plan.valueSize = d.Between(10, 400);
    }
    plan.useAfter = d.Chance(0.6);
    if (d.Chance(0.3)) {
        drawSafeHands(d, plan);
        return plan;
    }
    const auto delay = [&](Moment m) {
        return m == Moment::Jitter ? d.Between(0, 40) : m == Moment::FirstWrite && d.Chance(0.3) ? d.Between(1, 5) : 0;
    };

    // A holder first: it has the file open as the others come.
    if (d.Chance(0.4)) {
        HandPlan h;
        h.kind = d.Pick<Kind>({{Kind::Reader, 3}, {Kind::Idle, 2}, {Kind::Holder, 1}, {Kind::WriteHolder, 1}});
        h.readFirst = d.Chance(0.5);
        h.moment =
            d.Pick<Moment>({{Moment::Before, 6}, {Moment::FirstWrite, 1}, {Moment::Jitter, 2}, {Moment::After, 1}});
        h.delayMs = delay(h.moment);
        h.release =
            h.kind == Kind::Holder || h.kind == Kind::WriteHolder
                ? d.Pick<Release>({{Release::BeforeNextUse, 1}, {Release::BeforeEnd, 1}, {Release::AfterEnd, 2}})
                : d.Pick<Release>({{Release::BeforeNextUse, 1}, {Release::BeforeEnd, 2}});
        if (h.moment == Moment::After && h.release == Release::BeforeNextUse)
            h.release = Release::BeforeEnd;
        plan.hands.push_back(h);
    }
    // The content of the name: a copy put in place, or the file taken from the name (or both, the
    // one after the other, before the program's writes: rm then cp).
    HandPlan content;
    const bool changesContent = d.Chance(0.85);
    if (changesContent) {
        content.kind = d.Pick<Kind>({{Kind::Cp, 20},
                                     {Kind::Copy, 10},
                                     {Kind::SlowCopy, 15},
                                     {Kind::EmptyThenWrite, 8},
                                     {Kind::Mapping, 10},
                                     {Kind::DatabaseOver, 12},
                                     {Kind::TextOver, 6},
                                     {Kind::MoveAside, 8},
                                     {Kind::Remove, 8}});
        content.moment = d.Pick<Moment>({{Moment::Before, 5},
                                         {Moment::FirstWrite, 5},
                                         {Moment::Jitter, 5},
                                         {Moment::After, 3},
                                         {Moment::AtEnd, 2}});
        content.delayMs = delay(content.moment);
        content.copy = d.Between(0, 2);
        if (content.kind == Kind::SlowCopy) {
            const int pieces = d.Between(2, 3);
            for (int i = 0; i < pieces; ++i) {
                content.pieces.push_back(size_t(d.Pick<int>({{4096, 1}, {16384, 2}, {65536, 2}})));
                content.pausesMs.push_back(d.Between(30, 200));
            }
        }
        if (content.kind == Kind::EmptyThenWrite)
            content.laterMs = d.Between(80, 300);
    }
    // The shell's insert, always before the content changes (another program's SQLite opening a
    // copy put over its log is not the program's doing), or in a round without one.
    if (d.Chance(0.3)) {
        HandPlan h;
        h.kind = Kind::ShellWrite;
        h.rows = d.Pick<int>({{3, 2}, {60, 2}, {400, 1}});
        h.checkpoint = d.Pick<std::string>({{"", 4}, {"PASSIVE", 1}, {"FULL", 1}, {"RESTART", 1}, {"TRUNCATE", 1}});
        if (!changesContent || content.moment == Moment::Before)
            h.moment =
                d.Pick<Moment>({{Moment::Before, 3}, {Moment::FirstWrite, 1}, {Moment::Jitter, 1}, {Moment::After, 1}});
        else if (content.moment == Moment::FirstWrite || content.moment == Moment::Jitter)
            h.moment = Moment::Before;
        else
            h.moment = d.Pick<Moment>({{Moment::Before, 2}, {Moment::FirstWrite, 1}, {Moment::Jitter, 1}});
        if (changesContent && content.moment == Moment::Before)
            h.moment = Moment::Before; // listed before the content: it comes first
        h.delayMs = delay(h.moment);
        plan.hands.push_back(h);
    }
    if (changesContent) {
        if (content.moment == Moment::Before && d.Chance(0.15) &&
            (content.kind == Kind::Cp || content.kind == Kind::Copy || content.kind == Kind::DatabaseOver)) {
            HandPlan first;
            first.kind = d.Pick<Kind>({{Kind::Remove, 1}, {Kind::MoveAside, 1}, {Kind::TextOver, 1}});
            first.moment = Moment::Before;
            plan.hands.push_back(first);
        }
        plan.hands.push_back(content);
    }
    return plan;
}

// ======== What the program and the hands did

// Rows written together: by the program in one call (or one batch), or by the shell in one run.
struct Group {
    std::string label;
    std::vector<std::string> names; // in table ini
    long long start = 0;
    long long end = 0;
    bool ok = false; // the program said it stored them; the shell committed them
    bool program = true;
    size_t boxesAtEnd = 0; // the boxes shown until it ended
    std::string error;
};

// What a database file of the folder holds.
struct Contents {
    bool database = false;
    std::string integrity;
    std::set<std::string> names;
    std::string copyMark; // "of the copy"
    int ownSongs = 0;
};

Contents readContents(const std::string& path)
{
    Contents c;
    std::ifstream in(path, std::ios::binary);
    char head[16] = {};
    in.read(head, sizeof head);
    c.database = in.gcount() == 16 && std::memcmp(head, "SQLite format 3", 16) == 0;
    if (!c.database)
        return c;
    try {
        CppSQLite3DB db;
        db.Open(path);
        c.integrity = db.GetTable("PRAGMA integrity_check;").FieldTextOr(0, "");
        CppSQLite3Table t = db.GetTable("SELECT name, value FROM ini;");
        for (int r = 0; r < t.RowCount(); ++r) {
            t.SetRow(r);
            const std::string name = t.FieldTextOr(0, "");
            c.names.insert(name);
            if (name == "of the copy")
                c.copyMark = t.FieldTextOr(1, "");
        }
        c.ownSongs = db.QueryScalar("SELECT count(*) FROM music WHERE path LIKE '/own/%';");
    } catch (const CppSQLite3Exception& e) {
        if (c.integrity.empty() || c.integrity == "ok")
            c.integrity = e.ErrorMessage();
    }
    return c;
}

// Another caller's mirtal.db: the program's tables with a mark and songs of its own.
struct CallersCopy {
    std::string bytes;
    std::string mark;
    int songs = 0;
};

// What SQLite's own locking says: another program's write holds the file a moment (its own lock
// waits), never the following of the file.
bool lockWait(const std::string& text) { return text.find("is used by another program") != std::string::npos; }

std::string ms(long long ns, long long zero) { return std::to_string((ns - zero) / 1000000) + " ms"; }

class RandomHands : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testsupport::TempDir folder;
        const testsupport::ScopedCwd back(fs::current_path());
        const std::string saved = g_baseFolder;
        g_baseFolder = folder.str();
        {
            CMusicDb music;
            music.Init();
            music.SetSetting("music - fade", "of the start", 1);
        }
        CDbAccess::CloseConnections();
        g_baseFolder = saved;
        s_start = new std::string(storetest::BytesOf(folder.file("mirtal.db")));
        s_copies = new std::vector<CallersCopy>;
        // The last is a backup of the older form (no write-ahead log), as the start's backups are.
        const std::pair<int, bool> shapes[] = {{0, false}, {300, true}, {1500, false}};
        for (const auto& [songs, vacuum] : shapes) {
            const std::string path = folder.file("copy" + std::to_string(s_copies->size()) + ".db");
            testsupport::writeFile(path, *s_start);
            CallersCopy copy;
            copy.mark = "copy " + std::to_string(s_copies->size());
            copy.songs = songs;
            {
                CppSQLite3DB db;
                db.Open(path);
                db.Execute("INSERT INTO ini VALUES('of the copy', '" + copy.mark + "');");
                db.Execute("BEGIN;");
                for (int i = 0; i < songs; ++i)
                    db.Execute("INSERT INTO music(path, comment) VALUES('/own/song" + std::to_string(i) + ".mp3', '" +
                               std::string(200, 'o') + "');");
                db.Execute("COMMIT;");
                // Laid out afresh, as another caller's file is.
                if (vacuum)
                    db.Execute("VACUUM;");
                if (s_copies->size() == 2)
                    db.Execute("PRAGMA journal_mode=DELETE;");
            }
            copy.bytes = storetest::BytesOf(path);
            s_copies->push_back(copy);
        }
    }
    static void TearDownTestSuite()
    {
        delete s_start;
        delete s_copies;
        s_start = nullptr;
        s_copies = nullptr;
    }
    void SetUp() override
    {
        if (!storetest::OtherProgram::Available())
            GTEST_SKIP() << "no sqlite3 shell";
        if (storetest::InRunWithoutFileWatch())
            GTEST_SKIP() << "the hands wait for the kernel's report of the program's writes";
        // A file another program holds in the older journal mode makes a change wait: the box
        // that says so comes soon, and is answered Cancel (the change not saved, and said so).
        lockwait::SetNoteSpan(50);
        m_answerer = win::SetMessageBoxAnswerer([](const win::MessageBoxRequest& box) -> std::optional<int> {
            s_boxTimes.push_back(storetest::ClockNow());
            if (lockWait(box.text))
                return IDCANCEL;
            return std::nullopt;
        });
    }
    void TearDown() override
    {
        win::SetMessageBoxAnswerer(m_answerer);
        lockwait::SetNoteSpan(5000);
    }

    struct Outcome {
        std::string name;
        std::uint64_t seed = 0;
        int round = 0;
        std::string plan;
        std::vector<std::string> findings;
        std::string log; // what each hand did, what the program said
    };

    Outcome Run(const Plan& plan);

    // Runs the rounds; answers the failing ones with their findings, and prints each round where
    // asked to.
    std::vector<Outcome> Rounds(std::uint64_t seed, int from, int count, bool print)
    {
        std::vector<Outcome> failed;
        for (int round = from; round < from + count; ++round) {
            Outcome outcome = Run(drawPlan(seed, round));
            if (print)
                std::cout << Text(outcome) << std::flush;
            if (!outcome.findings.empty())
                failed.push_back(std::move(outcome));
        }
        return failed;
    }

    static std::string Text(const Outcome& o)
    {
        std::string text = o.plan + "\n" + o.log;
        for (const std::string& finding : o.findings)
            text += "  BROKEN: " + finding + "\n";
        if (o.findings.empty())
            text += "  all held\n";
        else if (o.name.empty())
            text += "  replay: MIRTAL_HANDS_REPLAY=" + std::to_string(o.seed) + ":" + std::to_string(o.round) + "\n";
        return text;
    }

    // The round as planned, every invariant holding.
    void Expect(const Plan& plan)
    {
        const Outcome outcome = Run(plan);
        EXPECT_TRUE(outcome.findings.empty()) << Text(outcome);
    }

    static std::string* s_start;
    static std::vector<CallersCopy>* s_copies;
    static std::vector<long long> s_boxTimes; // as each box of the round came
    win::MessageBoxAnswerer m_answerer;
};

std::string* RandomHands::s_start = nullptr;
std::vector<CallersCopy>* RandomHands::s_copies = nullptr;
std::vector<long long> RandomHands::s_boxTimes;

// A round that hangs (the program waiting on a hand for good) names itself and ends the test
// program, rather than leave the run to the time limit unexplained.
class Watchdog {
public:
    Watchdog()
        : m_thread([this] {
              std::unique_lock<std::mutex> lock(m_mutex);
              while (!m_over) {
                  if (m_deadline.has_value() && std::chrono::steady_clock::now() > *m_deadline) {
                      std::cerr << "A round hangs: " << m_round << std::endl;
                      std::abort();
                  }
                  m_changed.wait_for(lock, std::chrono::seconds(1));
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_over = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    void Round(const std::string& plan)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_round = plan;
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    }
    void RoundOver()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_deadline.reset();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_round;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    bool m_over = false;
    std::thread m_thread;
};

// Runs on the way out of a scope, however it is left.
struct AtExit {
    std::function<void()> what;
    ~AtExit() { what(); }
};

// A hand of the plan as a process.
struct Running {
    HandPlan plan;
    std::unique_ptr<Hand> hand;
    HandReport report;
    bool finished = false;
};

// What a hand put under the name that is no database.
const std::string kNotes = "not a database: a caller's notes\n";

// What a round left behind, to be judged.
struct Played {
    long long zero = 0;     // the round's start
    long long endStart = 0; // the program's end of run began
    std::string data;       // the data folder
    std::vector<Group> groups;
    std::vector<Running> hands;
    std::vector<NameWatch::Event> events;
    std::vector<win::MessageBoxRequest> boxes;
    std::vector<long long> boxTimes; // as each box came (a line of mirtal.log told at the end: then)
    bool safe = false;               // safe hands only
    bool ownHandles = false;         // a connection of the program's own closed beside its own (the backup)
    long long backupEnd = 0;         // when that connection closed
    std::string told;                // the program's mirtal.log
};


// What must always hold, looked at in the data folder once everything has let go of it: what
// broke, and (in `log`) the files as they stand.
std::vector<std::string> judge(const Played& p, const std::vector<CallersCopy>& copies, std::string* log)
{
    std::vector<std::pair<std::string, Contents>> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(p.data)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file())
            continue;
        if (name.size() > 4 && (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal")))
            continue;
        files.emplace_back(name, readContents(entry.path().string()));
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return std::make_pair(a.first != "mirtal.db", a.first) < std::make_pair(b.first != "mirtal.db", b.first);
    });
    const auto find = [&](const std::string& name) -> const Contents* {
        for (const auto& [n, c] : files)
            if (n == name)
                return &c;
        return nullptr;
    };
    std::vector<std::string> broken;
    const auto boxSays = [&](const std::string& words) {
        for (const win::MessageBoxRequest& box : p.boxes)
            if (box.text.find(words) != std::string::npos)
                return true;
        return false;
    };
    // What the following tells of a hand, by the words of its case (never a lock wait's box).
    const auto toldOf = [&](Kind kind) -> std::vector<const char*> {
        switch (kind) {
        case Kind::DatabaseOver: return {"was replaced by another file"};
        case Kind::TextOver:
            // Or, found as the run ends, that what the program held went to <name>.saved.
            return {"something that is not a database stands under its name", "could not write it back under its name"};
        case Kind::MoveAside: return {"was moved to"};
        case Kind::Remove: return {"was deleted"};
        default:
            // A copy: seen written, or caught emptied or half-written where nothing reports writes,
            // or made anew where the name held nothing.
            return {"was changed by another program", "was emptied", "with something that is not a database",
                    "holds a database again", "was replaced by another file"};
        }
    };
    const auto following = [](const std::string& text) { return text.find(" while Mirtal ran") != std::string::npos; };
    // Whether a box of the following came by `time` that says the program read the file as it
    // stands now: what it writes after that goes into it.
    const auto readAfreshBy = [&](long long time) {
        for (size_t i = 0; i < p.boxes.size(); ++i)
            if (p.boxTimes[i] <= time &&
                (p.boxes[i].text.find("Mirtal reads it afresh") != std::string::npos ||
                 p.boxes[i].text.find("goes on with the file now in its place") != std::string::npos))
                return true;
        return false;
    };
    // A loss said of the rows: of changes made before the box ("not in it", "gone from it", what it
    // held "could not write ... back"), or of changes made after it ("lost when Mirtal ends"). A box
    // that names where the rows are (the file that left, <name>.saved) says no loss: they are looked
    // for there.
    const auto toldLoss = [&](const Group& g) {
        for (size_t i = 0; i < p.boxes.size(); ++i) {
            const std::string& text = p.boxes[i].text;
            const bool before = text.find("not in it") != std::string::npos ||
                                text.find("gone from it") != std::string::npos ||
                                text.find("could not write what it holds back") != std::string::npos;
            const bool after = text.find(" lost when Mirtal ends") != std::string::npos;
            if ((before && g.start <= p.boxTimes[i]) || (after && g.end >= p.boxTimes[i]))
                return true;
        }
        return false;
    };
    // The file moved, removed or renamed over as the program's run ended, after its last look:
    // whatever was in it is the hand's to answer for.
    bool takenAtEnd = false;
    for (const Running& r : p.hands)
        takenAtEnd = takenAtEnd || (takesName(r.plan.kind) && r.report.acted && r.report.began >= p.endStart);
    // Every database of the folder whole, and mirtal.db there (or a copy its next start puts in place).
    std::string mainNotWhole; // judged once the copy put in place is known (below)
    for (const auto& [name, c] : files) {
        if (!c.database || c.integrity == "ok")
            continue;
        const std::string what = name + " is not whole: " + c.integrity.substr(0, c.integrity.find('\n', 80));
        if (name == "mirtal.db")
            mainNotWhole = what;
        else
            broken.push_back(what);
    }
    const Contents* main = find("mirtal.db");
    bool savedThere = false;
    for (const auto& [name, c] : files)
        savedThere = savedThere || (name.starts_with("mirtal.db.saved") && c.database);
    if ((!main || !main->database) && !savedThere && !takenAtEnd)
        broken.push_back(main ? "mirtal.db is no database at the end" : "no mirtal.db at the end, and no copy saved");

    // The README's limit, a case of its own: a copy put over the file after another program's
    // checkpoint, before the program looked again (no use of the program's began after the
    // checkpoint and ended before the copy came), is taken for that checkpoint. It stands whole as
    // mirtal.db with nothing of the file as it was (checked as for any copy), but without a word,
    // and what the program stores from then on goes into it.
    const auto afterCheckpoint = [&](const Running& c) {
        if (!cutsFile(c.plan.kind))
            return false;
        for (const Running& k : p.hands) {
            const bool checkpoint =
                (k.plan.kind == Kind::ShellWrite && !k.plan.checkpoint.empty()) || k.plan.kind == Kind::Vacuum;
            if (checkpoint && k.report.done && k.report.ended <= c.report.began &&
                std::none_of(p.groups.begin(), p.groups.end(), [&](const Group& g) {
                    return g.program && g.start >= k.report.ended && g.end <= c.report.began;
                }))
                return true;
        }
        return false;
    };
    // The copy put in place last, and the hand that took the name last.
    const Running* copy = nullptr;
    const Running* last = nullptr;
    for (const Running& r : p.hands) {
        if (!r.report.acted || !r.report.done)
            continue;
        if (putsCopy(r.plan.kind) && r.report.result == 0 && (!copy || r.report.ended > copy->report.ended))
            copy = &r;
        if ((putsCopy(r.plan.kind) || takesName(r.plan.kind)) && (!last || r.report.ended > last->report.ended))
            last = &r;
    }
    // The README's limit, a case of its own: a copy written into the file in place while the
    // program wrote pages into it can take a page of the program's, or lose one of its own to it.
    // The program cannot tell which: its box says that a page of its own may be in the copy and
    // that it may not be whole. The copy then need be neither whole nor free of the program's rows
    // written as it came; everything else holds as for any copy.
    // Only beside another opener: alone on the file, the program's lease holds the copy's open
    // back until its writes are done. A copy through a mapping is its own opener.
    const auto besideOpener = [&](const Running& c) {
        if (c.plan.kind == Kind::Mapping)
            return true;
        return std::any_of(p.hands.begin(), p.hands.end(), [&](const Running& r) {
            const bool opens = holds(r.plan.kind) || throughSQLite(r.plan.kind) || r.plan.kind == Kind::ReadCopy;
            return &r != &c && opens && r.report.acted && r.report.began <= c.report.ended &&
                   (!r.report.done || r.report.ended >= c.report.began);
        });
    };
    const bool copyMetWrites = copy && besideOpener(*copy) && boxSays("so a page of Mirtal's may be in it") &&
                               std::any_of(p.groups.begin(), p.groups.end(), [&](const Group& g) {
                                   return g.program && g.start < copy->report.ended && g.end > copy->report.began;
                               });
    // The README's limit, a case of its own: rows another program stored through SQLite wait in the
    // log beside the name until the program's next look (in a round, at its next use: a round has no
    // event loop), and SQLite pairs a log with whatever file stands under its name. A database
    // renamed over the name meanwhile, opened through SQLite by another program before that look,
    // takes the log into it and can be left damaged by it. It is told: a box says the file was
    // replaced by another. The new file then need be neither whole nor what it was, and may hold that
    // program's rows; everything else holds as for any database renamed over.
    const bool logTakenIn =
        copy && copy == last && copy->plan.kind == Kind::DatabaseOver && boxSays("was replaced by another file") &&
        [&] {
            const Running& over = *copy;
            // A use looks as it begins, and empties the log as it ends.
            const auto useIn = [&](long long from, long long to, bool ends) {
                return std::any_of(p.groups.begin(), p.groups.end(), [&](const Group& g) {
                    const long long at = ends ? g.end : g.start;
                    return g.program && at >= from && at < to;
                });
            };
            bool waiting = false; // committed, not in the file, when the database came
            bool opened = false;  // the new file, before the program looked again
            for (const Running& r : p.hands) {
                waiting =
                    waiting || (r.plan.kind == Kind::ShellWrite && r.report.done && r.report.result == 0 &&
                                (r.plan.checkpoint.empty() || r.plan.checkpoint == "PASSIVE") &&
                                r.report.ended <= over.report.began && !useIn(r.report.ended, over.report.began, true));
                opened =
                    opened || (throughSQLite(r.plan.kind) && r.report.acted && r.report.began >= over.report.ended &&
                               !useIn(over.report.ended, r.report.began, false));
            }
            return waiting && opened;
        }();
    // The README's limit, a case of its own: the program's own changes committed into the log
    // beside the name and not yet written into its file when another database is renamed over the
    // name, and another program opening the new file through SQLite in that moment (before the
    // program's next look, a few milliseconds after its writes) takes them into it. Told as
    // replaced; the new file need be neither whole nor what it was; everything else holds.
    const bool ownLogTakenIn =
        copy && copy == last && copy->plan.kind == Kind::DatabaseOver && boxSays("was replaced by another file") &&
        [&] {
            const Running& over = *copy;
            const bool writing = std::any_of(p.groups.begin(), p.groups.end(), [&](const Group& g) {
                return g.program && g.start <= over.report.ended && g.end >= over.report.began;
            });
            // One that failed counts only where it was set off once the new file stood there: it can
            // have opened nothing else, and failed on what it found (one set off before may have
            // opened the old file, or nothing).
            const bool opened = std::any_of(p.hands.begin(), p.hands.end(), [&](const Running& r) {
                return throughSQLite(r.plan.kind) && r.report.acted &&
                       r.report.began >= (r.report.result == 0 ? over.report.began : over.report.ended) &&
                       std::none_of(p.groups.begin(), p.groups.end(), [&](const Group& g) {
                           return g.program && g.start >= over.report.ended && g.start < r.report.began;
                       });
            });
            return writing && opened;
        }();
    const bool takenIn = logTakenIn || ownLogTakenIn;
    if (!mainNotWhole.empty() && !copyMetWrites && !takenIn)
        broken.push_back(mainNotWhole);
    const CallersCopy* callers = copy ? &copies[size_t(copy->plan.copy)] : nullptr;
    const auto holdsCopy = [&](const Contents& c) {
        return callers && c.copyMark == callers->mark && c.ownSongs == callers->songs;
    };
    if (copy) {
        const std::string what = std::string("the copy put in place (") + nameOf(copy->plan.kind) + ", whole at " +
                                 ms(copy->report.ended, p.zero) + ")";
        if ((!main || !holdsCopy(*main)) && !copyMetWrites && !takenIn) {
            std::string keptIn;
            for (const auto& [name, c] : files)
                if (name != "mirtal.db" && holdsCopy(c) && boxSays(name))
                    keptIn = name;
            if (keptIn.empty())
                broken.push_back(what + " is not what mirtal.db holds (" +
                                 (main ? "mark '" + main->copyMark + "', " + std::to_string(main->ownSongs) + " of " +
                                             std::to_string(callers->songs) + " songs"
                                       : std::string("no mirtal.db")) +
                                 "), and no box says where it is");
        }
        // Nothing of the file as it was in it: rows written before the copy came, or while it came
        // where the program never said it read the file afresh.
        if (main && main->copyMark == callers->mark)
            for (const Group& g : p.groups) {
                if (g.start >= copy->report.ended)
                    continue;
                const bool before = g.end <= copy->report.began;
                // Written as the copy came: the program's own where it read the copy afresh first, or
                // where the box says a page of its may be in it (above), or the README's limits.
                if (!before && g.program && (readAfreshBy(g.end) || afterCheckpoint(*copy) || copyMetWrites))
                    continue;
                if ((!g.program && logTakenIn) || (g.program && ownLogTakenIn))
                    continue;
                const auto in = std::count_if(g.names.begin(), g.names.end(),
                                              [&](const std::string& n) { return main->names.count(n) > 0; });
                if (in > 0)
                    broken.push_back(std::to_string(in) + " rows of " + g.label + " (" + ms(g.start, p.zero) + ".." +
                                     ms(g.end, p.zero) +
                                     (before ? ", into the file as it was" : ", as the copy came, no box by then") +
                                     ") are in the copy put in place");
            }
    }
    // What was stored is kept (unless a copy came after it, or a box says it is lost); no half of it anywhere.
    for (const Group& g : p.groups) {
        // The README's limit: a page of the program's in a copy that met its writes, as the box says.
        const bool metByCopy = copyMetWrites && g.program && g.start < copy->report.ended && g.end > copy->report.began;
        for (const auto& [name, c] : files) {
            const auto in = std::count_if(g.names.begin(), g.names.end(),
                                          [&](const std::string& n) { return c.names.count(n) > 0; });
            if (in > 0 && size_t(in) < g.names.size() && !(metByCopy && name == "mirtal.db"))
                broken.push_back(name + " holds " + std::to_string(in) + " of the " + std::to_string(g.names.size()) +
                                 " rows of " + g.label);
        }
        if (!g.ok || (copy && copy->report.ended > g.start) || toldLoss(g) || takenAtEnd)
            continue;
        bool kept = false;
        for (const auto& [name, c] : files)
            if ((name == "mirtal.db" || name.starts_with("mirtal.db.saved") || boxSays("/" + name)) &&
                std::all_of(g.names.begin(), g.names.end(), [&](const std::string& n) { return c.names.count(n) > 0; }))
                kept = true;
        if (!kept)
            broken.push_back(g.label + " (" + ms(g.start, p.zero) + ".." + ms(g.end, p.zero) +
                             ") was stored, and is neither in mirtal.db nor in a file a box names, nor told lost");
    }
    // A file written over, replaced or taken from the name before the program's last look is told:
    // each hand that did it by a box of the following that came after it acted, in the words of
    // its kind. Something renamed over the name that a database was put into or over afterwards is a
    // file replaced, whatever it held in between.
    for (const Running& r : p.hands) {
        if (!r.report.acted || !r.report.done || r.report.result != 0 ||
            !(putsCopy(r.plan.kind) || takesName(r.plan.kind)) || r.report.ended >= p.endStart || afterCheckpoint(r))
            continue;
        std::vector<const char*> words = toldOf(r.plan.kind);
        if (r.plan.kind == Kind::TextOver && last != &r && putsCopy(last->plan.kind))
            words.push_back("was replaced by another file");
        bool told = false;
        for (size_t i = 0; i < p.boxes.size(); ++i)
            told = told || (following(p.boxes[i].text) && p.boxTimes[i] >= r.report.began &&
                            std::any_of(words.begin(), words.end(),
                                        [&](const char* w) { return p.boxes[i].text.find(w) != std::string::npos; }));
        if (!told) {
            broken.push_back(std::string("no box told of the ") + nameOf(r.plan.kind) + " (" +
                             ms(r.report.began, p.zero) + ".." + ms(r.report.ended, p.zero) + ") in its words");
            break;
        }
    }
    // Beside safe hands nothing at all: no box but SQLite's own lock waits, no line of the file's
    // following in mirtal.log, nothing set aside, no change refused for a reason of the following.
    if (p.safe) {
        for (const win::MessageBoxRequest& box : p.boxes)
            if (!lockWait(box.text))
                broken.push_back("a box beside safe hands: " + box.text.substr(0, 160));
        std::istringstream lines(p.told);
        for (std::string line; std::getline(lines, line);)
            for (const char* words : {"Mirtal ran", "afresh", "another program is writing", "being written", ".old-wal",
                                      ".saved", ".damaged"})
                if (line.find(words) != std::string::npos) {
                    broken.push_back("mirtal.log beside safe hands: " + line.substr(0, 160));
                    break;
                }
        for (const auto& [name, c] : files)
            if (name.starts_with("mirtal.db."))
                broken.push_back(name + " was set aside beside safe hands");
        for (const Group& g : p.groups)
            if (g.program && !g.ok && g.error.find("SQLITE_BUSY") == std::string::npos)
                broken.push_back(g.label + " was refused beside safe hands: " + g.error);
    }
    // What another hand wrote is never removed.
    for (const Running& r : p.hands) {
        if (!r.report.acted || !r.report.done)
            continue;
        if ((r.plan.kind == Kind::SlowCopy || r.plan.kind == Kind::EmptyThenWrite || r.plan.kind == Kind::Copy) &&
            r.report.links == 0)
            broken.push_back(std::string("the file the ") + nameOf(r.plan.kind) +
                             " wrote was removed from the folder while it wrote");
        // A file put under the name: kept (in place, or set aside), whatever the program made of it.
        if (&r != last || (r.plan.kind != Kind::TextOver && r.plan.kind != Kind::DatabaseOver) || r.report.result != 0)
            continue;
        bool found = false;
        for (const auto& [name, c] : files)
            found = found || (r.plan.kind == Kind::TextOver ? storetest::BytesOf(p.data + "/" + name) == kNotes
                                                            : c.copyMark == callers->mark);
        // In the README's limits above, the file put there stands under the name, with another
        // program's log or the program's own taken into it.
        struct stat named {};
        if (takenIn && &r == copy && main && main->database && ::stat((p.data + "/mirtal.db").c_str(), &named) == 0)
            found = found || named.st_ino == r.report.inode;
        if (!found)
            broken.push_back(std::string("what the ") + nameOf(r.plan.kind) + " put there is nowhere in the folder");
    }
    // The file never emptied by the program; no name made by it while another program holds the
    // file through SQLite. A hand that cuts the file empties it once, at its start; a file a hand
    // puts under the name is made by that hand.
    // The README's limit: a connection opened and never read holds no lock, and beside handles
    // SQLite keeps of the program's own closed connection (the start's backup) the kernel gives no
    // lease to tell it by, until the program's next use of the file lets them go. A file moved or
    // deleted in that moment beside such a connection, which had it open, is written back under its
    // name: that one making of the name, after it left, is the limit's; what the program writes back
    // is then its own, and whole as every file must be.
    long long nextUseEnd = -1;
    for (const Group& g : p.groups)
        if (g.program && g.start >= p.backupEnd && nextUseEnd < 0)
            nextUseEnd = g.end;
    std::vector<const Running*> writtenBackOnce;
    const auto leftInTheMoment = [&](const NameWatch::Event& made, const Running& holder) {
        if (!p.ownHandles || holder.plan.kind != Kind::Idle || holder.plan.readFirst || holder.report.result != 0)
            return false;
        for (const Running& r : p.hands) {
            if ((r.plan.kind != Kind::MoveAside && r.plan.kind != Kind::Remove) || !r.report.acted || !r.report.done ||
                r.report.result != 0 || r.report.began < p.backupEnd ||
                (nextUseEnd >= 0 && r.report.began > nextUseEnd) || holder.report.began > r.report.began ||
                made.time < r.report.ended ||
                std::find(writtenBackOnce.begin(), writtenBackOnce.end(), &r) != writtenBackOnce.end())
                continue;
            writtenBackOnce.push_back(&r);
            return true;
        }
        return false;
    };
    std::vector<const Running*> cutOnce;
    for (const NameWatch::Event& e : p.events) {
        if (e.kind == NameWatch::Event::Kind::Left)
            continue;
        // A hand that failed (a shell set off while no file stood under the name) never held it; one
        // set off so that went on opened the first file made there after (the watch may note the
        // making after that open), which it never held as that file was made.
        bool firstSinceLeft = false;
        for (auto before = p.events.begin() + (&e - p.events.data()); before != p.events.begin();) {
            --before;
            if (before->kind != NameWatch::Event::Kind::Emptied) {
                firstSinceLeft = before->kind == NameWatch::Event::Kind::Left;
                break;
            }
        }
        const Running* holder = nullptr;
        for (const Running& r : p.hands)
            if (throughSQLite(r.plan.kind) && r.report.acted && r.report.result == 0 &&
                (r.report.inode != 0 || !firstSinceLeft) && e.time >= r.report.began &&
                (!r.report.done || e.time <= r.report.ended))
                holder = &r;
        const bool made = e.kind == NameWatch::Event::Kind::Made;
        if (made && !holder)
            continue;
        const Running* byHand = nullptr;
        for (const Running& r : p.hands) {
            if (byHand || !r.report.acted || r.report.inode != e.inode || e.time < r.report.began)
                continue;
            if (made && (putsCopy(r.plan.kind) || r.plan.kind == Kind::TextOver))
                byHand = &r;
            if (!made && cutsFile(r.plan.kind) && std::find(cutOnce.begin(), cutOnce.end(), &r) == cutOnce.end()) {
                cutOnce.push_back(&r);
                byHand = &r;
            }
        }
        if (!byHand && !(made && leftInTheMoment(e, *holder)))
            broken.push_back(std::string("the program ") + (made ? "made" : "emptied") + " mirtal.db (inode " +
                             std::to_string(e.inode) + ") at " + ms(e.time, p.zero) +
                             (holder ? std::string(" while the ") + nameOf(holder->plan.kind) + " held the file" : ""));
    }
    for (const NameWatch::Event& e : p.events)
        if (e.kind != NameWatch::Event::Kind::Left)
            *log += std::string("  name: ") + (e.kind == NameWatch::Event::Kind::Made ? "made" : "emptied") +
                    ", inode " + std::to_string(e.inode) + ", at " + ms(e.time, p.zero) + "\n";
    for (const auto& [name, c] : files)
        if (c.database)
            *log += "  file " + name + ": " + (c.integrity == "ok" ? "whole" : "NOT WHOLE") + ", " +
                    std::to_string(c.names.size()) + " settings" + (c.copyMark.empty() ? "" : ", " + c.copyMark) +
                    (c.ownSongs ? ", " + std::to_string(c.ownSongs) + " songs of its own" : "") + "\n";
    return broken;
}

RandomHands::Outcome RandomHands::Run(const Plan& plan)
{
    Outcome outcome;
    outcome.name = plan.name;
    outcome.seed = plan.seed;
    outcome.round = plan.round;
    outcome.plan = describe(plan);
    static Watchdog watchdog;
    watchdog.Round(outcome.plan);
    const AtExit over{[] { watchdog.RoundOver(); }};
    testsupport::TempDir root;
    const std::string data = root.file("data");
    const std::string elsewhere = root.file("elsewhere");
    fs::create_directory(data);
    fs::create_directory(elsewhere);
    const std::string file = data + "/mirtal.db";
    testsupport::writeFile(file, *s_start);
    for (size_t i = 0; i < plan.hands.size(); ++i) {
        const HandPlan& h = plan.hands[i];
        if (putsCopy(h.kind))
            testsupport::writeFile(elsewhere + "/copy" + std::to_string(i) + ".db", (*s_copies)[size_t(h.copy)].bytes);
        if (h.kind == Kind::TextOver)
            testsupport::writeFile(elsewhere + "/notes" + std::to_string(i) + ".txt", kNotes);
    }

    // The data folder the program enters, and the test's own folder afterwards.
    const testsupport::ScopedCwd back(fs::current_path());
    const std::string savedBase = g_baseFolder;
    const AtExit baseBack{[&savedBase] { g_baseFolder = savedBase; }};
    g_baseFolder = data;
    win::ClearMessageBoxLog();
    s_boxTimes.clear();
    Played played;
    played.data = data;
    played.safe = safeRound(plan);
    played.ownHandles = plan.backup;
    const long long zero = played.zero = storetest::ClockNow();
    std::vector<Group>& groups = played.groups;
    std::vector<Running>& hands = played.hands;
    std::ostringstream log;

    CMusicDb music;
    const auto use = [&](const std::string& label, const std::vector<std::string>& names,
                         const std::function<void()>& what) {
        Group g;
        g.label = label;
        g.names = names;
        g.start = storetest::ClockNow();
        try {
            what();
            g.ok = true;
        } catch (const CppSQLite3Exception& e) {
            g.error = e.ErrorMessage();
        } catch (const std::exception& e) {
            g.error = e.what();
        }
        g.end = storetest::ClockNow();
        g.boxesAtEnd = win::MessageBoxLog().size();
        log << "  program " << label << " " << ms(g.start, zero) << ".." << ms(g.end, zero)
            << (g.ok ? "" : ": failed, " + g.error) << "\n";
        groups.push_back(g);
    };
    const auto settings = [&](const std::string& phase, int count, int size, bool batch) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(phase + " " + std::to_string(i));
        const std::string value(size_t(size), phase[0]);
        if (batch) {
            use(phase, names, [&] {
                music.BeginBatch();
                for (const std::string& name : names)
                    music.SetSetting(name, value, 0);
                music.CommitBatch();
            });
            return;
        }
        for (const std::string& name : names)
            use(name, {name}, [&] { music.SetSetting(name, value, 1); });
    };

    NameWatch watch(file);
    use("start", {"start 0"}, [&] {
        music.Init();
        music.SetSetting("start 0", "the run's first", 1);
    });
    if (plan.backup) {
        std::string detail;
        const store::BackupResult backup = store::BackupAtStart(data, &detail);
        played.backupEnd = storetest::ClockNow();
        log << "  backup at start: " << (backup == store::BackupResult::Copied ? "made" : "not made " + detail) << "\n";
    }

    for (const HandPlan& h : plan.hands)
        hands.push_back(Running{h, nullptr, {}, false});
    const auto make = [&](size_t i, Cue cue) {
        Running& r = hands[i];
        const HandPlan& h = r.plan;
        const std::string copy = elsewhere + "/copy" + std::to_string(i) + ".db";
        const std::string& bytes = (*s_copies)[size_t(h.copy)].bytes;
        switch (h.kind) {
        case Kind::Cp: r.hand = Hand::Cp(copy, file, cue); break;
        case Kind::Copy: r.hand = Hand::Write(file, bytes, {}, {}, cue); break;
        case Kind::SlowCopy: r.hand = Hand::Write(file, bytes, h.pieces, h.pausesMs, cue); break;
        case Kind::EmptyThenWrite: r.hand = Hand::Write(file, bytes, {}, {h.laterMs}, cue); break;
        case Kind::Mapping: r.hand = Hand::ThroughMapping(file, bytes, cue); break;
        case Kind::DatabaseOver: r.hand = Hand::Rename(copy, file, cue); break;
        case Kind::TextOver: r.hand = Hand::Rename(elsewhere + "/notes" + std::to_string(i) + ".txt", file, cue); break;
        case Kind::MoveAside: r.hand = Hand::Rename(file, data + "/mirtal-aside.db", cue); break;
        case Kind::Remove: r.hand = Hand::Remove(file, cue); break;
        case Kind::ShellWrite: {
            std::string sql = "BEGIN;";
            for (int row = 0; row < h.rows; ++row)
                sql += "INSERT INTO ini VALUES('shell " + std::to_string(row) + "', printf('%.300c', 's'));";
            sql += "COMMIT;";
            // At once, whatever readers there are: each mode does what it can.
            if (!h.checkpoint.empty())
                sql += "PRAGMA busy_timeout=0; PRAGMA wal_checkpoint(" + h.checkpoint + ");";
            r.hand = Hand::Shell(file, sql, cue);
            break;
        }
        case Kind::Reader: r.hand = Hand::Reader(file, cue); break;
        case Kind::Idle: r.hand = Hand::Idle(file, h.readFirst ? "SELECT count(*) FROM ini;" : "", cue); break;
        case Kind::Holder: r.hand = Hand::Holder(file, false, cue); break;
        case Kind::WriteHolder: r.hand = Hand::Holder(file, true, cue); break;
        case Kind::ReadCopy: r.hand = Hand::Cp(file, elsewhere + "/read" + std::to_string(i) + ".db", cue); break;
        case Kind::ShellBackup:
            r.hand = Hand::Shell(file, ".backup '" + elsewhere + "/backup" + std::to_string(i) + ".db'", cue);
            break;
        case Kind::Vacuum: r.hand = Hand::Shell(file, "VACUUM;", cue); break;
        }
    };
    const auto finish = [&](Running& r) {
        if (r.hand && !r.finished) {
            r.report = r.hand->Finish();
            r.finished = true;
        }
    };
    const auto at = [&](Moment moment, Cue::Kind kind) {
        for (size_t i = 0; i < hands.size(); ++i)
            if (hands[i].plan.moment == moment)
                make(i, Cue{kind, hands[i].plan.delayMs, file});
    };
    const auto settle = [&](Moment moment) {
        for (Running& r : hands)
            if (r.plan.moment == moment && r.hand) {
                if (moment == Moment::Jitter)
                    r.hand->Acted();
                else
                    r.hand->Settle();
            }
    };
    const auto release = [&](Release when) {
        for (Running& r : hands)
            if (holds(r.plan.kind) && r.plan.release == when)
                finish(r);
    };

    at(Moment::Before, Cue::Kind::Now);
    at(Moment::FirstWrite, Cue::Kind::FirstWrite);
    at(Moment::Jitter, Cue::Kind::Go);
    for (Running& r : hands)
        if (r.plan.moment == Moment::Jitter)
            r.hand->Go();
    settings(plan.batch ? "batch" : "writes", plan.count, plan.valueSize, plan.batch);
    settle(Moment::FirstWrite);
    settle(Moment::Jitter);
    release(Release::BeforeNextUse);
    at(Moment::After, Cue::Kind::Now);
    if (plan.useAfter)
        settings("after", 1, 20, false);
    release(Release::BeforeEnd);
    at(Moment::AtEnd, Cue::Kind::FirstWrite);
    played.endStart = storetest::ClockNow();
    CDbAccess::CloseConnections();
    log << "  program end " << ms(played.endStart, zero) << ".." << ms(storetest::ClockNow(), zero) << "\n";
    settle(Moment::AtEnd);
    release(Release::AfterEnd);
    for (Running& r : hands)
        finish(r);
    played.events = watch.Stop();
    log << "  the round took " << ms(storetest::ClockNow(), zero) << "\n";

    // ---- what happened
    for (const Running& r : hands) {
        const HandReport& rep = r.report;
        log << "  hand " << nameOf(r.plan.kind) << ": ";
        if (!rep.acted)
            log << "did not act" << (rep.result ? " (" + std::string(std::strerror(rep.result)) + ")" : "");
        else
            log << ms(rep.began, zero) << ".." << (rep.done ? ms(rep.ended, zero) : "?")
                << (rep.result ? ", result " + std::to_string(rep.result) : "")
                << (rep.links >= 0 ? ", links " + std::to_string(rep.links) : "");
        log << "\n";
        if (r.plan.kind == Kind::ShellWrite && rep.acted) {
            Group g;
            g.label = "the shell's insert";
            for (int row = 0; row < r.plan.rows; ++row)
                g.names.push_back("shell " + std::to_string(row));
            g.start = rep.began;
            g.end = rep.ended;
            g.ok = rep.done && rep.result == 0;
            g.program = false;
            groups.push_back(g);
        }
    }
    played.boxes = win::MessageBoxLog();
    played.boxTimes = s_boxTimes;
    played.boxTimes.resize(played.boxes.size(), played.endStart);
    played.told = storetest::BytesOf(data + "/mirtal.log");
    // Found as the run ends, what became of a file is told in mirtal.log alone (no box stands in
    // the way of the end): those lines tell it as a box does.
    {
        std::istringstream told(played.told);
        for (std::string line; std::getline(told, line);)
            if (line.find(" while Mirtal ran") != std::string::npos &&
                std::none_of(played.boxes.begin(), played.boxes.end(), [&](const win::MessageBoxRequest& box) {
                    std::string text = box.text;
                    std::replace(text.begin(), text.end(), '\n', ' ');
                    return text.rfind(line.substr(0, 40), 0) == 0;
                })) {
                win::MessageBoxRequest box;
                box.text = line;
                played.boxes.push_back(box);
                played.boxTimes.push_back(played.endStart);
            }
    }
    for (const win::MessageBoxRequest& box : played.boxes) {
        std::string line = box.text;
        std::replace(line.begin(), line.end(), '\n', ' ');
        log << "  box: " << line << "\n";
    }
    outcome.log = log.str();
    outcome.findings = judge(played, *s_copies, &outcome.log);
    // What the program wrote in its log shows what it made of a round that broke something.
    if (!outcome.findings.empty()) {
        std::istringstream written(storetest::BytesOf(data + "/mirtal.log"));
        for (std::string line; std::getline(written, line);)
            outcome.log += "  mirtal.log: " + line + "\n";
    }
    return outcome;
}

// ======== The rounds

std::uint64_t envNumber(const char* name, std::uint64_t otherwise)
{
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : otherwise;
}

// A few hundred rounds from fixed seeds, in every run of the tests, under the sanitizers too: each
// round that broke something fails the test with its plan, what each hand and the program did,
// what broke and the line that replays it.
TEST_F(RandomHands, FixedSeeds)
{
    const int rounds = int(envNumber("MIRTAL_HANDS_FIXED_ROUNDS", 40));
    const std::uint64_t seeds[] = {1, 2, 3, 4, 5};
    size_t broke = 0;
    for (const std::uint64_t seed : seeds)
        for (const Outcome& o : Rounds(seed, 0, rounds, false)) {
            ++broke;
            ADD_FAILURE() << Text(o);
        }
    std::cout << broke << " of " << std::size(seeds) * size_t(rounds) << " rounds broke something\n";
}

TEST_F(RandomHands, LongRun)
{
    if (!std::getenv("MIRTAL_HANDS_ROUNDS"))
        GTEST_SKIP() << "MIRTAL_HANDS_ROUNDS=M (and MIRTAL_HANDS_SEED=N) runs the long run";
    const std::uint64_t seed = envNumber("MIRTAL_HANDS_SEED", 1);
    const int rounds = int(envNumber("MIRTAL_HANDS_ROUNDS", 100));
    const std::vector<Outcome> failed = Rounds(seed, int(envNumber("MIRTAL_HANDS_FROM", 0)), rounds, true);
    std::cout << "seed " << seed << ": " << failed.size() << " of " << rounds << " rounds broke something\n";
    for (const Outcome& o : failed)
        std::cout << "  MIRTAL_HANDS_REPLAY=" << o.seed << ":" << o.round << "\n";
    EXPECT_TRUE(failed.empty());
}

TEST_F(RandomHands, Replay)
{
    const char* replay = std::getenv("MIRTAL_HANDS_REPLAY");
    if (!replay)
        GTEST_SKIP() << "MIRTAL_HANDS_REPLAY=seed:round replays one round";
    const std::string which = replay;
    const size_t colon = which.find(':');
    ASSERT_NE(colon, std::string::npos) << "seed:round";
    const Outcome outcome =
        Run(drawPlan(std::strtoull(which.substr(0, colon).c_str(), nullptr, 10), std::atoi(which.c_str() + colon + 1)));
    std::cout << Text(outcome);
    EXPECT_TRUE(outcome.findings.empty());
}

// ======== Rounds that broke something, as cases of their own

HandPlan hand(Kind kind, Moment moment, int copy = 0)
{
    HandPlan h;
    h.kind = kind;
    h.moment = moment;
    h.copy = copy;
    return h;
}

HandPlan shellInsert(int rows, const std::string& checkpoint)
{
    HandPlan h = hand(Kind::ShellWrite, Moment::Before);
    h.rows = rows;
    h.checkpoint = checkpoint;
    return h;
}

Plan named(const std::string& name, bool batch, std::vector<HandPlan> hands)
{
    Plan plan;
    plan.name = name;
    plan.batch = batch;
    plan.count = batch ? 400 : 4;
    plan.valueSize = batch ? 1000 : 100;
    plan.hands = std::move(hands);
    return plan;
}

// A copy still coming (from a slow disk, the network) leaves the file cut, and empty, for a
// while: the program must not take it for a file emptied for good and remove it under the
// writer, whose bytes would go nowhere. (Once the most common break of every seed.)
TEST_F(RandomHands, ACopyStillBeingWrittenIsNeitherRemovedNorLost)
{
    HandPlan slow = hand(Kind::SlowCopy, Moment::Jitter, 1);
    slow.pieces = {16384, 65536};
    slow.pausesMs = {300, 50};
    HandPlan later = hand(Kind::EmptyThenWrite, Moment::Jitter, 1);
    later.laterMs = 300;
    for (const HandPlan& h : {slow, later})
        Expect(named(describe(h), true, {h}));
    // After the start's backup, the program's connection opened again as the copy comes.
    HandPlan pieces = hand(Kind::SlowCopy, Moment::Jitter, 1);
    pieces.delayMs = 38;
    pieces.pieces = {16384, 4096, 65536, 16384};
    pieces.pausesMs = {130, 144, 227, 167};
    Plan plan = named("backup at start, then " + describe(pieces), true, {pieces});
    plan.valueSize = 200;
    plan.backup = true;
    Expect(plan);
}

// Another program's rows waiting in the log (the sqlite3 shell's insert, its log not yet written
// into the file) belong to the file as it was: a copy put over the file afterwards must get none
// of them, nor any page of the log, whatever that program's checkpoint did before; and the copy
// is told. With a read held beside, the log stays as it is until the reader lets go. (The rounds
// MIRTAL_HANDS_REPLAY=1:18, 2:0, 3:19, 3:32, 4:28 of the fixed seeds; 100:4, 100:15, 100:26,
// 100:80, 100:86, 100:140, 100:209, 100:266, 100:288, 100:314, 100:320, 100:374.)
TEST_F(RandomHands, AnotherProgramsRowsInTheLogStayOutOfACopyPutOverTheFile)
{
    struct Case {
        const char* checkpoint;
        bool reader;
        Kind copy;
    };
    const Case cases[] = {
        {"", false, Kind::Copy},           {"", false, Kind::Cp},         {"FULL", false, Kind::Cp},
        {"RESTART", false, Kind::Mapping}, {"PASSIVE", true, Kind::Copy}, {"TRUNCATE", true, Kind::Cp},
    };
    for (const Case& c : cases) {
        std::vector<HandPlan> hands;
        if (c.reader)
            hands.push_back(hand(Kind::Reader, Moment::Before));
        hands.push_back(shellInsert(60, c.checkpoint));
        hands.push_back(hand(c.copy, Moment::Before, 1));
        Expect(named(std::string("the shell's rows, checkpoint '") + c.checkpoint + "'" +
                         (c.reader ? ", a read held" : "") + ", then " + nameOf(c.copy),
                     false, hands));
    }
}

// The start's backup reads the file through a connection of its own, after which the program's
// connection is opened again to let go of the handles SQLite kept: a copy put over the file, a
// file renamed over the name or the file removed as the program then writes is another hand's
// all the same. It is told, nothing the program wrote before goes into what stands there now,
// and the program's data is never dropped for something that is no database. (The moment varies
// with the machine's pace: each case a few ms apart. The rounds 1:20 and 100:264.)
TEST_F(RandomHands, AnotherHandAsTheProgramWritesAfterTheStartsBackupIsSeen)
{
    struct Case {
        Kind kind;
        bool batch;
        int delayMs;
    };
    const Case cases[] = {
        {Kind::Cp, true, 0},        {Kind::Cp, true, 10},           {Kind::Copy, false, 5},   {Kind::Mapping, false, 5},
        {Kind::TextOver, false, 5}, {Kind::DatabaseOver, false, 5}, {Kind::Remove, false, 5},
    };
    for (const Case& c : cases) {
        HandPlan h = hand(c.kind, Moment::Jitter, 0);
        h.delayMs = c.delayMs;
        Plan plan = named("backup at start, then " + describe(h), c.batch, {h});
        plan.backup = true;
        Expect(plan);
    }
}

// A copy that comes as the run ends, at the program's first write into the file then (its log
// written into the file at the close): the program writes nothing more into it, and it ends up
// whole under the name, with nothing of the file as it was. A reader held the file a while before.
// (The rounds 4:31, 100:46, 100:312, 100:321, 100:383.)
TEST_F(RandomHands, ACopyAsTheRunEndsGetsNothingOfTheProgramsLastWrites)
{
    HandPlan reader = hand(Kind::Reader, Moment::Before);
    reader.release = Release::BeforeEnd;
    HandPlan slow = hand(Kind::SlowCopy, Moment::AtEnd, 2);
    slow.pieces = {65536, 16384, 65536};
    slow.pausesMs = {185, 55, 44};
    {
        Plan plan = named("a read held, then a copy through a mapping as the run ends", true,
                          {reader, hand(Kind::Mapping, Moment::AtEnd, 0)});
        plan.count = 60;
        plan.valueSize = 3000;
        plan.backup = true;
        Expect(plan);
    }
    Expect(named("a read held, the shell's insert, then a copy through a mapping as the run ends", false,
                 {reader, shellInsert(60, "RESTART"), hand(Kind::Mapping, Moment::AtEnd, 1)}));
    Expect(named("a read held, then a slow copy as the run ends", false, {reader, slow}));
}

// A copy put over the file as the program's log goes into it, in the tick of the disk's clock in
// which the log was emptied, then another program's read: its SQLite, opening the log as root,
// hands it to the file's owner again, which changes the log's inode times and writes nothing. The
// copy was once taken for that program's checkpoint, and the program's rows went with it untold
// (MIRTAL_HANDS_REPLAY=2000:257, on ext4, btrfs and xfs).
TEST_F(RandomHands, AReadAfterACopyInTheTickOfTheProgramsLastWriteHidesNoCopy)
{
    HandPlan reader = hand(Kind::Reader, Moment::After);
    reader.release = Release::BeforeEnd;
    HandPlan cp = hand(Kind::Cp, Moment::FirstWrite, 0);
    cp.delayMs = 1;
    Plan plan = named("a copy at the first write, then a read held", true, {reader, shellInsert(3, "PASSIVE"), cp});
    plan.count = 1500;
    plan.backup = true;
    plan.useAfter = false;
    Expect(plan);
}

// A copy written at once as the program writes, while another process has the file open (so no
// lease holds the copy's open back): once a class a rule let pass untold (the round 1:20 of the
// seeds before the safe hands). Told, and the copy whole with nothing of the program's in it, but
// where it landed within a write of the program's, as the box then says (the README's limit).
TEST_F(RandomHands, ACopyBesideAnotherOpenerAsTheProgramWritesIsToldAndKeptWhole)
{
    for (const Kind holder : {Kind::Holder, Kind::Reader, Kind::Idle})
        for (const Kind copy : {Kind::Copy, Kind::Mapping, Kind::Cp}) {
            HandPlan h = hand(holder, Moment::Before);
            h.release = Release::AfterEnd;
            Expect(named(std::string(nameOf(holder)) + ", then " + nameOf(copy) + " at the program's first write",
                         copy != Kind::Cp, {h, hand(copy, Moment::FirstWrite, 0)}));
        }
}

// The same copy with no other program on the file: the lease holds its open back until the
// program's writes are over, so it never meets them. Told (never as a copy Mirtal wrote into),
// and the copy whole.
TEST_F(RandomHands, ACopyAloneAsTheProgramWritesWaitsForItsWrites)
{
    for (const Kind copy : {Kind::Copy, Kind::Mapping, Kind::Cp})
        for (const bool batch : {true, false}) {
            const Outcome outcome = Run(named(std::string(nameOf(copy)) + " at the program's first write", batch,
                                              {hand(copy, Moment::FirstWrite, 0)}));
            EXPECT_TRUE(outcome.findings.empty()) << Text(outcome);
            EXPECT_EQ(outcome.log.find("writing into it at that very moment"), std::string::npos) << Text(outcome);
        }
}

// The README's limit: a copy put over the file after another program's checkpoint, before the
// program looks again, is taken for that program's writing. It stands whole as mirtal.db, with
// nothing of the file as it was, and the program goes on with it (MIRTAL_HANDS_REPLAY=3:0).
TEST_F(RandomHands, ACopyAfterAnotherProgramsCheckpointIsTakenForItAndStandsWhole)
{
    for (const char* checkpoint : {"FULL", "TRUNCATE"}) {
        Plan plan = named(std::string("the shell's rows and its ") + checkpoint + " checkpoint, then cp", false,
                          {shellInsert(3, checkpoint), hand(Kind::Cp, Moment::Before, 0)});
        Expect(plan);
    }
}

// The README's limit: the sqlite3 shell's rows wait in the log beside the name, another database
// is renamed over the name as the program writes a batch, and the shell opens the new file (its
// read, waiting for the program's write) before the program looks again. Its SQLite takes that log
// into the new file, which can be left damaged. The program tells the file replaced, and everything
// else holds (MIRTAL_HANDS_REPLAY=9303:81).
TEST_F(RandomHands, ADatabaseRenamedOverBesideAnotherProgramsRowsInTheLogIsTold)
{
    HandPlan reader = hand(Kind::Reader, Moment::Jitter);
    reader.delayMs = 14;
    reader.release = Release::BeforeNextUse;
    HandPlan over = hand(Kind::DatabaseOver, Moment::Jitter, 2);
    over.delayMs = 36;
    Plan plan = named("the shell's rows in the log, a database renamed over into a batch, a read held", true,
                      {reader, shellInsert(60, ""), over});
    plan.count = 60;
    plan.valueSize = 3000;
    Expect(plan);
}

// Moved aside while the sqlite3 shell holds a read: that program keeps the log beside the name,
// so nothing takes the name until it lets go. (On btrfs the kernel's table of locks names another
// device number than stat does: there the program once wrote the file back under the reader.)
TEST_F(RandomHands, AFileMovedWhileAnotherProgramReadsGetsNoFileUnderItsNameMeanwhile)
{
    for (const Kind kind : {Kind::MoveAside, Kind::Remove}) {
        HandPlan reader = hand(Kind::Reader, Moment::Before);
        reader.release = Release::BeforeEnd;
        Expect(named(std::string("a read held, then ") + nameOf(kind), false, {reader, hand(kind, Moment::Before)}));
    }
}

// Another program's rows in a log it began anew (the sqlite3 shell's first write after the
// program emptied its log), then a copy put over the file a moment later, before the program looks
// again: no checkpoint came between, for SQLite's count of transactions says the one in the log is
// all there was, so the copy is told and kept whole, with none of those rows. Once taken for that
// program's checkpoint in the same tick of the disk's clock (MIRTAL_HANDS_REPLAY=7103:219 and
// 7101:237, on 98ad06d too).
TEST_F(RandomHands, ACopyJustAfterAnotherProgramsRowsInANewLogIsACopy)
{
    HandPlan reader = hand(Kind::Reader, Moment::Before);
    reader.release = Release::BeforeNextUse;
    Plan first = named("a read held, the shell's 60 rows, then a copy through a mapping", false,
                       {reader, shellInsert(60, ""), hand(Kind::Mapping, Moment::Before, 0)});
    first.count = 3;
    first.valueSize = 190;
    first.useAfter = false;
    Expect(first);
    HandPlan late = hand(Kind::Reader, Moment::FirstWrite);
    late.delayMs = 5;
    Plan second = named("the shell's 3 rows, then a copy through a mapping, a read held later", true,
                        {shellInsert(3, ""), hand(Kind::Mapping, Moment::Before, 0), late});
    second.count = 60;
    second.valueSize = 200;
    Expect(second);
}

// A copy being written over the file (cut first, as cp does) makes another program's checkpoint
// fail as that program closes (SQLite refuses to copy its log into a file shorter than the log
// says): aimed at, never counted, that checkpoint explains no copy. Once taken for it, the
// program's close cut the copy to the old size and wrote the other program's rows into it
// (MIRTAL_HANDS_REPLAY=7103:205, 10 of 80 replays at load).
TEST_F(RandomHands, ACopyThatMakesAnotherProgramsCheckpointFailIsNoCheckpoint)
{
    HandPlan shell = shellInsert(3, "");
    shell.moment = Moment::FirstWrite;
    Plan plan = named("backup at start, the shell's rows at the first write, then cp after the writes", true,
                      {shell, hand(Kind::Cp, Moment::After, 2)});
    plan.backup = true;
    plan.useAfter = false;
    for (int i = 0; i < 5; ++i)
        Expect(plan);
}

// The README's limit, its own case: another database renamed over the name while the program's
// changes are committed into the log beside it and not yet in its file, and another program opening
// the new file through SQLite in that moment, before the program's next look. That program's SQLite
// may take them into the new file; the program tells the file replaced, and everything else holds.
TEST_F(RandomHands, AProgramOpeningADatabaseRenamedOverAsTheProgramWritesIsTold)
{
    for (const int delay : {2, 6, 12}) {
        HandPlan over = hand(Kind::DatabaseOver, Moment::Jitter, 1);
        over.delayMs = delay;
        HandPlan reader = hand(Kind::Reader, Moment::Jitter);
        reader.delayMs = delay + 1;
        reader.release = Release::BeforeEnd;
        Plan plan = named("a database renamed over " + std::to_string(delay) +
                              " ms into settings one by one, a read of it a moment after",
                          false, {over, reader});
        plan.count = 6;
        Expect(plan);
    }
}

} // namespace

} // namespace random_hands_test
