// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Writes into a file of the data folder that no watch reports, or that land at the moment the
// program writes into the file itself, and files that leave the name while another program holds
// them: the program never writes pages or a log of the file as it was into what stands there now,
// never makes or empties a name itself while another program holds the file, and says what it
// knows.
#include "platform/win/MessageBox.h"
#include "platform/win/WidgetAccess.h"
#include "store/MusicDb.h"

#include "OtherHand.h"
#include "OtherProgram.h"
#include "HandsOnFile.h"
#include "common/WaitFor.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using storetest::DataFolder;
using storetest::IntegrityOf;
using storetest::OtherProgram;
using storetest::SettingIn;

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class UnseenWrite : public storetest::HandsOnFile {
protected:
    // Another caller's mirtal.db: the running file's tables with rows of its own, larger than it.
    std::string OtherCallersFile(const std::string& mark)
    {
        testsupport::TempDir elsewhere;
        CDbAccess::CloseConnections();
        fs::copy_file(File(), elsewhere.file("copy.db"));
        {
            CppSQLite3DB db;
            db.Open(elsewhere.file("copy.db"));
            db.Execute("DELETE FROM ini WHERE name='own - setting';");
            db.Execute("INSERT INTO ini VALUES('own - setting', '" + mark + "');");
            db.Execute("BEGIN;");
            for (int i = 0; i < 300; ++i)
                db.Execute("INSERT INTO music(path, comment) VALUES('/own/song" + std::to_string(i) + ".mp3', '" +
                           std::string(200, 'o') + "');");
            db.Execute("COMMIT;");
            // Laid out afresh, as another caller's file is: no page of it the running file holds.
            db.Execute("VACUUM;");
        }
        CDbAccess::CloseConnections(elsewhere.file("copy.db"));
        return fileBytes(elsewhere.file("copy.db"));
    }
    static int OwnSongsIn(const std::string& path)
    {
        CppSQLite3DB db;
        db.Open(path);
        return db.QueryScalar("SELECT count(*) FROM music WHERE path LIKE '/own/%';");
    }

    // Many pages in one batch, so that the program's writing into the file takes a while.
    void ManyPages()
    {
        music.BeginBatch();
        for (int i = 0; i < 600; ++i)
            music.SetSetting("batch " + std::to_string(i), std::string(300, 'b'), 0);
        music.CommitBatch();
    }
};

// Another caller's copy put over mirtal.db the moment the program begins to write its log into
// the file (the kernel's report of the program's own first write sets the copy off): alone on the
// file, the program holds the copy's open back while it writes a page, and looks before each
// write, so the copy comes whole after the write it met; none of what the program wrote reaches
// it, and it is told once. From the second round on, the process has copied the file through a
// connection of its own first, as the backup does at every start: SQLite keeps that connection's
// handle open while the program's holds its locks, and the copy is kept whole all the same.
TEST_F(UnseenWrite, ACopyThatLandsAsTheProgramWritesIntoTheFileGetsNothingOfIt)
{
    if (storetest::InRunWithoutFileWatch())
        GTEST_SKIP() << "the copy waits for the kernel's report of the program's first write";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string mark = "round " + std::to_string(round);
        const std::string copied = OtherCallersFile(mark);
        // Two changes first: each time the program writes into the file and lets go of it again.
        music.SetSetting("music - fade", "before " + mark, 1);
        if (round > 0) {
            testsupport::TempDir backups;
            ASSERT_TRUE(CppSQLite3DB::CopyDatabase(File(), backups.file("mirtal.dbtmp")));
        }
        music.SetSetting("music - fade", "again " + mark, 1);
        win::ClearMessageBoxLog();
        storetest::CopyAtFirstWrite copier(File(), copied);
        ManyPages();
        ASSERT_TRUE(copier.Done()) << "the copy came";
        music.SetSetting("music - pause", "after " + mark, 1);
        CDbAccess::CloseConnections();

        ASSERT_EQ(IntegrityOf(File()), "ok");
        EXPECT_EQ(SettingIn(File(), "own - setting"), mark);
        EXPECT_EQ(OwnSongsIn(File()), 300 * (round + 1)) << "every row of the copy";
        EXPECT_EQ(SettingIn(File(), "batch 599"), "<none>") << "nothing of the log of the file as it was";
        EXPECT_EQ(SettingIn(File(), "music - pause"), "after " + mark);
        ASSERT_EQ(Boxes().size(), 1u) << AllBoxes();
        EXPECT_NE(Boxes()[0].find(File() + " was changed by another program"), std::string::npos) << Boxes()[0];
        Exec("DELETE FROM ini WHERE name LIKE 'batch %';");
    }
}

// Where nobody else has the file open, another program's open of it waits while the program writes
// into it (the kernel's lease): caught holding it, the program is stopped there, and the other
// program's open goes through only once the program goes on.
TEST_F(UnseenWrite, AnotherProgramsOpenWaitsWhileTheProgramWritesAPage)
{
    storetest::LeaseProbe probe(File());
    // The program writes pages (other values each round) until the probe has caught it at one (it
    // looks for 50 s at most).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(45);
    for (int round = 0; probe.Looking() && std::chrono::steady_clock::now() < until; ++round) {
        music.BeginBatch();
        for (int i = 0; i < 600; ++i)
            music.SetSetting("batch " + std::to_string(i), std::string(300, char('a' + round % 26)), 0);
        music.CommitBatch();
    }
    EXPECT_EQ(probe.Finding(60), storetest::LeaseProbe::Seen::HeldBack);
}

// Another program's open that comes as the program writes its log into the file, alone on it,
// waits until the program's last write of that round is made: let in after the write it met, it
// could make a copy between the program's look before its next write and that write, whose page
// would then go into the copy.
TEST_F(UnseenWrite, AnotherProgramsOpenWaitsUntilTheProgramsRoundOfWritesEnds)
{
    if (storetest::InRunWithoutFileWatch())
        GTEST_SKIP() << "the opener waits for the kernel's report of the program's first write";
    // The time of each write the program's SQLite makes into the file, the program's own watcher
    // told as before (connections opened from now on tell this one).
    class Timed final : public CppSQLite3DB::OwnWrites {
    public:
        OwnWrites* program = nullptr;
        std::vector<long long> writes;
        bool Before(const Place& f, Kind kind, long long offset, int amount, const Access& read) override
        {
            return program->Before(f, kind, offset, amount, read);
        }
        void After(const Place& f, Kind kind, long long offset, const void* data, int amount,
                   const Access& read) override
        {
            program->After(f, kind, offset, data, amount, read);
            if (kind == Kind::Write)
                writes.push_back(storetest::ClockNow());
        }
        bool BeforeLogWrite(const Place& f, bool begins) override { return program->BeforeLogWrite(f, begins); }
        void CheckpointBegins(const Place& f) override { program->CheckpointBegins(f); }
    } timed;
    struct Watching {
        CppSQLite3DB::OwnWrites* before;
        ~Watching()
        {
            CDbAccess::CloseConnections();
            CppSQLite3DB::WatchOwnWrites(before);
        }
    } const watching{CppSQLite3DB::WatchOwnWrites(&timed)};
    timed.program = watching.before;
    ASSERT_NE(timed.program, nullptr);
    CDbAccess::CloseConnections();
    music.SetSetting("music - fade", "reopened", 1);
    timed.writes.clear();

    auto opener = storetest::Hand::Holder(File(), false, {storetest::Cue::Kind::FirstWrite, 0, File()});
    ManyPages(); // one round: the log's 600 pages go into the file once the batch is stored
    ASSERT_TRUE(opener->Acted(30)) << "the other program opened the file";
    const storetest::HandReport report = opener->Finish();
    ASSERT_GE(timed.writes.size(), 20u) << "the program wrote the batch into the file";
    EXPECT_GT(report.began, timed.writes.back())
        << "the open went through after "
        << std::count_if(timed.writes.begin(), timed.writes.end(), [&](long long t) { return t < report.began; })
        << " of the round's " << timed.writes.size() << " writes";
    EXPECT_TRUE(Boxes().empty()) << AllBoxes();
}

// A copy put over the file a moment after the program's own writes, and no key after it: the
// program tells it within about a second, lets go of the file, and keeps the log of the file as it
// was aside, so that another program going through SQLite reads and writes the copy from then on,
// whole, with nothing of the file as it was; in the older form of a copy, the program's lock no
// longer keeps that program's writes out either.
TEST_F(UnseenWrite, ACopyAfterTheProgramsLastWriteIsToldWithoutAKeyAndLeftWholeToOtherPrograms)
{
    if (!OtherProgram::Available())
        GTEST_SKIP() << "no sqlite3 shell";
    struct Case {
        const char* what;
        bool older;     // the copy in the older journal form (a backup)
        bool rowsInLog; // another program's rows wait in the log as the copy comes
    };
    const Case cases[] = {
        {"a copy in write-ahead-log form", false, false},
        {"a copy in the older form", true, false},
        {"rows of another program in the log, then a copy", false, true},
    };
    int songs = 0; // each copy holds the last one's songs and 300 of its own
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        songs += 300;
        std::string copied = OtherCallersFile(c.what);
        if (c.older) {
            testsupport::TempDir elsewhere;
            testsupport::writeFile(elsewhere.file("copy.db"), copied);
            {
                CppSQLite3DB db;
                db.Open(elsewhere.file("copy.db"));
                db.Execute("PRAGMA journal_mode=DELETE;");
            }
            copied = fileBytes(elsewhere.file("copy.db"));
        }
        music.SetSetting("music - fade", "before the key", 1);
        win::ClearMessageBoxLog();
        // The key in the program's event loop, its writes after the event, and a moment later the copy.
        bool stored = false;
        win::CallSoon([&] {
            music.SetSetting("music - pause", "the key", 1);
            stored = true;
        });
        ASSERT_TRUE(testsupport::inEventLoopUntil([&] { return stored; }, 10000));
        testsupport::inEventLoopUntil([] { return false; }, 300);
        if (c.rowsInLog) {
            OtherProgram shell(File());
            shell.Run("INSERT INTO ini VALUES('old row', 'x');");
        }
        storetest::CopyOver(File(), copied);
        EXPECT_TRUE(testsupport::inEventLoopUntil([] { return !win::MessageBoxLog().empty(); }, 15000))
            << "told with no key";
        ASSERT_EQ(Boxes().size(), 1u) << AllBoxes();
        EXPECT_NE(Boxes()[0].find(File() + " was changed by another program"), std::string::npos) << Boxes()[0];

        OtherProgram other(File());
        EXPECT_EQ(other.One("PRAGMA integrity_check;"), "ok");
        EXPECT_EQ(other.One("SELECT count(*) FROM music WHERE path LIKE '/own/%';"), std::to_string(songs));
        EXPECT_EQ(other.One("SELECT count(*) FROM ini WHERE name='old row';"), "0");
        other.Run("INSERT INTO ini VALUES('other program', 'after the copy'); PRAGMA wal_checkpoint;");
        other.Quit();
        CDbAccess::CloseConnections();
        EXPECT_EQ(IntegrityOf(File()), "ok");
        EXPECT_EQ(SettingIn(File(), "own - setting"), c.what);
        EXPECT_EQ(SettingIn(File(), "other program"), "after the copy");
        EXPECT_EQ(SettingIn(File(), "old row"), "<none>");
        EXPECT_EQ(fs::exists(File("mirtal.db.old-wal")), c.rowsInLog) << "the rows of the file as it was, kept aside";
        fs::remove(File("mirtal.db.old-wal"));
    }
}

// A copy put over the file in the middle of a batch, before the commit that writes the log into
// the file (SQLite's own emptying past 1000 pages), which the program makes under the lease: the
// copy came before the lease, and is another hand's all the same. None of the batch reaches it,
// and it is told once.
TEST_F(UnseenWrite, ACopyPutOverDuringABatchGetsNothingOfItsCommit)
{
    const std::string copied = OtherCallersFile("during the batch");
    music.SetSetting("music - fade", "before the batch", 1);
    win::ClearMessageBoxLog();
    music.BeginBatch();
    for (int i = 0; i < 1500; ++i) {
        if (i == 100)
            storetest::CopyOver(File(), copied);
        music.SetSetting("batch " + std::to_string(i), std::string(3000, 'b'), 0);
    }
    try {
        music.CommitBatch();
        music.GetSetting("music - pause", 1);
    } catch (const CppSQLite3Exception&) {
    }
    CDbAccess::CloseConnections();

    ASSERT_EQ(IntegrityOf(File()), "ok");
    EXPECT_EQ(SettingIn(File(), "own - setting"), "during the batch");
    EXPECT_EQ(OwnSongsIn(File()), 300) << "every row of the copy";
    EXPECT_EQ(SettingIn(File(), "batch 1499"), "<none>") << "nothing of the batch";
    ASSERT_EQ(Boxes().size(), 1u) << AllBoxes();
    EXPECT_NE(Boxes()[0].find(File() + " was changed by another program"), std::string::npos) << Boxes()[0];
}

// The same beside another process that has the file open without a lock (a file manager, an
// indexer): the program cannot hold the copy's open back, so before each of its writes it looks
// at the first page it wrote; it stops writing as soon as the copy shows and says so. (A copy
// written whole within the moment of one page write of the program's can still take that page:
// the test allows it where the copy shows damaged.)
TEST_F(UnseenWrite, ACopyBesideAnotherOpenerStopsTheProgramsWritesAndIsTold)
{
    if (storetest::InRunWithoutFileWatch())
        GTEST_SKIP() << "the copy waits for the kernel's report of the program's first write";
    int whole = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string mark = "round " + std::to_string(round);
        const std::string copied = OtherCallersFile(mark);
        music.GetSetting("music - fade", 1);
        win::ClearMessageBoxLog();
        {
            const storetest::HoldOpen holder(File());
            storetest::CopyAtFirstWrite copier(File(), copied);
            ManyPages();
            ASSERT_TRUE(copier.Done()) << "the copy came";
        }
        try {
            music.GetSetting("music - pause", 1);
        } catch (const CppSQLite3Exception&) {
        }
        ASSERT_EQ(Boxes().size(), 1u) << AllBoxes();
        EXPECT_NE(Boxes()[0].find(File() + " was changed by another program"), std::string::npos) << Boxes()[0];
        CDbAccess::CloseConnections();
        if (IntegrityOf(File()) == "ok") {
            ++whole;
            EXPECT_EQ(SettingIn(File(), "own - setting"), mark);
            EXPECT_EQ(SettingIn(File(), "batch 599"), "<none>") << "nothing of the log of the file as it was";
        }
        storetest::CopyOver(File(), copied); // whole again for the next round
        Exec("DELETE FROM ini WHERE name LIKE 'batch %';");
    }
    RecordProperty("whole copies", whole);
}

// A copy of the file as it was earlier, written through a shared mapping: the kernel reports no
// write, only the file's times change. What the program wrote last is not in it, so it is
// another hand's for certain: read afresh, told, and the next change goes into the copy.
TEST_F(UnseenWrite, ACopyWrittenThroughAMappingIsSeenByWhatTheFileHolds)
{
    for (const bool besideShell : {false, true}) {
        // Another program's first write begins the log with salts of its own: nothing SQLite
        // wrote into the file, which must not pass for its checkpoint.
        SCOPED_TRACE(besideShell ? "another program's rows waiting in the log" : "alone");
        if (besideShell && !OtherProgram::Available())
            continue;
        Marks("before");
        CDbAccess::CloseConnections();
        const std::string earlier = fileBytes(File());
        Marks("later!"); // as long as "before": the same pages, the same size
        ASSERT_EQ(fs::file_size(File()), earlier.size());
        win::ClearMessageBoxLog();
        if (besideShell) {
            OtherProgram shell(File());
            shell.Run("INSERT INTO ini VALUES('of the shell', 'waits in the log');");
        }

        storetest::WriteThroughMapping(File(), earlier);
        music.SetSetting("music - pause", "after the copy", 1);
        CDbAccess::CloseConnections();

        EXPECT_EQ(IntegrityOf(File()), "ok");
        EXPECT_EQ(MarksAt(File(), "before"), 40) << "the copy's values, not the pages the program held";
        EXPECT_EQ(SettingIn(File(), "music - pause"), "after the copy");
        ASSERT_EQ(Boxes().size(), 1u) << AllBoxes();
        EXPECT_NE(Boxes()[0].find(File() + " was changed by another program"), std::string::npos) << Boxes()[0];
    }
}

// A touch through a mapping's way of writing nothing: the times change, the content is as the
// program left it. Read afresh quietly, nothing lost, no box.
TEST_F(UnseenWrite, TimesThatChangeWithoutAWriteCostNothing)
{
    Marks("before");
    struct stat st {};
    ASSERT_EQ(::stat(File().c_str(), &st), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, File().c_str(), nullptr, 0), 0);
    Marks("later!");
    CDbAccess::CloseConnections();
    EXPECT_EQ(MarksAt(File(), "later!"), 40);
    EXPECT_TRUE(Boxes().empty()) << AllBoxes();
}

// A copy from a slow disk or a network: a process that empties the file as cp does (O_TRUNC),
// writes `first` bytes, then the rest in pieces `pause` apart, holding the file open for writing
// all along. Started answers once the file is emptied and the first bytes are in.
class SlowCopy {
public:
    SlowCopy(const std::string& path, const std::string& bytes, size_t first, int pause)
    {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(pipe[0]);
            const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0 || ::write(fd, bytes.data(), first) != ssize_t(first))
                ::_exit(1);
            const char ready = 1;
            if (::write(pipe[1], &ready, 1) != 1)
                ::_exit(1);
            for (size_t at = first; at < bytes.size();) {
                ::usleep(useconds_t(pause) * 1000);
                const size_t piece = std::min<size_t>(bytes.size() - at, bytes.size() / 4 + 1);
                if (::write(fd, bytes.data() + at, piece) != ssize_t(piece))
                    ::_exit(2);
                at += piece;
            }
            ::_exit(::close(fd) == 0 ? 0 : 3);
        }
        ::close(pipe[1]);
        char ready = 0;
        m_started = m_pid > 0 && ::read(pipe[0], &ready, 1) == 1 && ready == 1;
        ::close(pipe[0]);
    }
    ~SlowCopy() { Done(); }
    SlowCopy(const SlowCopy&) = delete;
    SlowCopy& operator=(const SlowCopy&) = delete;
    bool Started() const { return m_started; }
    // Waits for the copy's end; whether it wrote every byte.
    bool Done()
    {
        if (m_pid <= 0)
            return m_code == 0;
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        m_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return m_code == 0;
    }

private:
    pid_t m_pid = -1;
    bool m_started = false;
    int m_code = -1;
};

// A copy still on its way when the program looks (the file emptied, half a first page in, or its
// pages still arriving) is no emptied file and no damaged one: the program waits until the other
// program is done, then reads the copy afresh. Nothing is put in place, nothing removed, and the
// copy is whole with its rows.
//
// Without the kernel's reports nothing tells that the writer still has the file open: a file left
// empty for longer than the moment between two looks counts as emptied (the limit the README
// names). Nothing is lost then either: the change made meanwhile is refused and said, the copy is
// read once it stands there whole, and that is said too.
TEST_F(UnseenWrite, ACopyStillOnItsWayIsWaitedForAndKeptWhole)
{
    struct Way {
        const char* what;
        size_t first; // bytes written with the emptying
        int pause;    // ms between the pieces that follow
        bool end;     // the run ends while it is on its way
    };
    const Way ways[] = {
        {"emptied, then the bytes 150 ms later", 0, 150, false},
        {"half a first page, the rest in pieces", 2048, 60, false},
        {"the header and more, the rest in pieces", 20000, 60, false},
        {"emptied, and the run ends before the bytes come", 0, 150, true},
    };
    int songs = 0; // each copy holds the last one's songs and 300 of its own
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        songs += 300;
        const std::string copied = OtherCallersFile(way.what);
        music.SetSetting("music - fade", "before the copy", 1);
        win::ClearMessageBoxLog();
        const bool takenForEmptied = storetest::InRunWithoutFileWatch() && way.first == 0 && !way.end;
        {
            SlowCopy copy(File(), copied, way.first, way.pause);
            ASSERT_TRUE(copy.Started());
            // A key while the copy is on its way, or the end of the run.
            if (way.end)
                CDbAccess::CloseConnections();
            else if (takenForEmptied) {
                // Refused where the look finds the file empty; a look that comes only after the bytes
                // (a busy machine) finds a copy, told as one below.
                try {
                    music.SetSetting("music - pause", "while copied", 1);
                } catch (const CppSQLite3Exception&) {
                }
            } else
                music.SetSetting("music - pause", "while copied", 1);
            EXPECT_TRUE(copy.Done());
        }
        music.SetSetting("music - pause", "after the copy", 1);
        CDbAccess::CloseConnections();

        EXPECT_EQ(IntegrityOf(File()), "ok");
        EXPECT_EQ(SettingIn(File(), "own - setting"), way.what) << "the copy, not a backup";
        EXPECT_EQ(OwnSongsIn(File()), songs);
        EXPECT_EQ(SettingIn(File(), "music - pause"), "after the copy");
        EXPECT_FALSE(fs::exists(File("mirtal.db.damaged"))) << "nothing set aside";
        // Found as the run ends: told in mirtal.log alone, no box stands in the way of the end.
        const std::vector<std::string> boxes = Boxes();
        // Without the kernel's reports an emptied file on its way is taken for emptied, and then for a
        // database again (the README's limit), or, where the look came after the bytes, for a copy.
        if (takenForEmptied && boxes.size() != 1u) {
            ASSERT_EQ(boxes.size(), 2u) << AllBoxes();
            EXPECT_NE(boxes[0].find(File() + " was emptied by another program"), std::string::npos) << boxes[0];
            EXPECT_NE(boxes[1].find(File() + " holds a database again"), std::string::npos) << boxes[1];
            continue;
        }
        ASSERT_EQ(boxes.size(), way.end ? 0u : 1u) << AllBoxes();
        if (!way.end) {
            EXPECT_NE(boxes[0].find(File() + " was changed by another program"), std::string::npos) << boxes[0];
        }
    }
}

// Another program's rows waiting in the log (its log begun anew with salts of its own), then a
// copy put over the file: the rows belong to the file as it was and never reach the copy, which
// is told and kept whole; the rows are kept beside it.
TEST_F(UnseenWrite, AnotherProgramsRowsInTheLogNeverReachACopyPutOverAfterThem)
{
    if (!OtherProgram::Available())
        GTEST_SKIP() << "no sqlite3 shell";
    int songs = 0;
    for (const bool shellRows : {true, false}) {
        SCOPED_TRACE(shellRows ? "the shell's rows in the log" : "the log empty");
        songs += 300;
        const std::string copied = OtherCallersFile("the copy");
        music.SetSetting("music - fade", "before", 1);
        win::ClearMessageBoxLog();
        if (shellRows) {
            ASSERT_EQ(std::system(("sqlite3 '" + File() +
                                   "' \"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                                   "INSERT INTO ini SELECT 'shell ' || i, 'of the old file' FROM n;\"")
                                      .c_str()),
                      0);
        }
        storetest::CopyOver(File(), copied);
        music.SetSetting("music - pause", "after the copy", 1);
        CDbAccess::CloseConnections();

        EXPECT_EQ(IntegrityOf(File()), "ok");
        EXPECT_EQ(SettingIn(File(), "own - setting"), "the copy");
        EXPECT_EQ(OwnSongsIn(File()), songs);
        EXPECT_EQ(SettingIn(File(), "shell 1"), "<none>") << "nothing of the old file's log";
        EXPECT_EQ(SettingIn(File(), "music - pause"), "after the copy");
        ASSERT_EQ(Boxes().size(), 1u) << AllBoxes();
        EXPECT_NE(Boxes()[0].find(File() + " was changed by another program"), std::string::npos) << Boxes()[0];
        EXPECT_EQ(fs::exists(File("mirtal.db.old-wal")), shellRows) << "the rows kept aside";
        fs::remove(File("mirtal.db.old-wal"));
    }
}

// Programs that write through SQLite and empty the log into the file, each time beginning it
// anew (wal_checkpoint(TRUNCATE), each in a process of its own), between the program's own uses:
// SQLite's writing, however much it changed of what the program wrote last. No box, no row lost.
TEST_F(UnseenWrite, CheckpointsThatBeginTheLogAnewAreNoCopy)
{
    if (!OtherProgram::Available())
        GTEST_SKIP() << "no sqlite3 shell";
    for (int round = 0; round < 6; ++round) {
        const std::string n = std::to_string(round);
        music.SetSetting("music - fade", "round " + n, 1);
        ASSERT_EQ(std::system(("sqlite3 '" + File() + "' \"UPDATE ini SET value='shell " + n +
                               "' WHERE name='music - fade'; INSERT INTO ini VALUES('shell " + n + "', '" +
                               std::string(3000, 's') + "');" + (round % 2 ? " PRAGMA wal_checkpoint(TRUNCATE);" : "") +
                               "\" >/dev/null")
                                  .c_str()),
                  0);
        if (round % 3 == 2) {
            ASSERT_EQ(std::system(("sqlite3 '" + File() + "' \"PRAGMA wal_checkpoint(TRUNCATE);\" >/dev/null").c_str()),
                      0);
        }
        EXPECT_EQ(music.GetSetting("music - fade", 1), "shell " + n);
    }
    CDbAccess::CloseConnections();
    EXPECT_EQ(IntegrityOf(File()), "ok");
    for (int round = 0; round < 6; ++round)
        EXPECT_EQ(SettingIn(File(), "shell " + std::to_string(round)), std::string(3000, 's'));
    EXPECT_TRUE(Boxes().empty()) << AllBoxes();
}

// Every case of another hand, run again where the kernel watches nothing for the program (no
// inotify instance left): the file's times and what the file holds tell the same.
TEST(UnseenWriteWithoutWatch, EveryCaseHoldsWithoutTheKernelsReports)
{
    if (storetest::InRunWithoutFileWatch())
        GTEST_SKIP() << "the run itself";
    std::string why;
    const int code = storetest::WithoutFileWatch("AnotherHand.*:BesideSQLite.*:UnseenWrite.*", &why);
    if (code == -1)
        GTEST_SKIP() << why;
    EXPECT_EQ(code, 0) << "the cases, run without the kernel's reports";
}

// Moved aside or deleted while another program holds a read: nothing takes the name meanwhile;
// once that program lets go the program writes the file back whole under its name with every
// change, never an empty file of its own.
TEST_F(UnseenWrite, AFileThatLeftTheNameWhileAReadWasHeldIsWrittenBackWhole)
{
    if (!OtherProgram::Available())
        GTEST_SKIP() << "no sqlite3 shell";
    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "moved" : "deleted");
        music.SetSetting("dance level", "before", 1);
        win::ClearMessageBoxLog();
        OtherProgram reader(File());
        reader.Run("BEGIN; SELECT count(*) FROM ini;");
        if (moved)
            fs::rename(File(), File("aside.db"));
        else
            fs::remove(File());
        music.SetSetting("dance level", "while away", 1);
        EXPECT_FALSE(fs::exists(File())) << "nothing under the name while the reader holds the file";
        reader.Quit();
        music.SetSetting("music - pause", "after the reader", 1);
        music.SetSetting("music - fade", "and after that", 1);
        EXPECT_EQ(music.GetSetting("dance level", 1), "while away");
        CDbAccess::CloseConnections();

        EXPECT_EQ(IntegrityOf(File()), "ok");
        EXPECT_EQ(SettingIn(File(), "dance level"), "while away");
        EXPECT_EQ(SettingIn(File(), "music - pause"), "after the reader");
        EXPECT_EQ(SettingIn(File(), "music - fade"), "and after that");
        EXPECT_FALSE(fs::exists(File("mirtal.db.saved"))) << "the copy took the name";
        if (moved) {
            EXPECT_EQ(IntegrityOf(File("aside.db")), "ok");
            EXPECT_EQ(SettingIn(File("aside.db"), "dance level"), "while away");
            fs::remove(File("aside.db"));
        }
        ASSERT_EQ(Boxes().size(), 1u) << AllBoxes();
        EXPECT_NE(Boxes()[0].find("once that program has let go of it"), std::string::npos) << Boxes()[0];
    }
}

// Another database renamed over mirtal.db while the log beside the name holds frames of the file
// it replaced (another program's read kept them there, or another program's writes wait in it):
// those frames go into the file they belong to, never into the new one.
TEST_F(UnseenWrite, AFileRenamedOverWhileTheLogHoldsTheOldOnesFramesKeepsItsOwnRows)
{
    if (!OtherProgram::Available())
        GTEST_SKIP() << "no sqlite3 shell";
    for (const bool reading : {true, false}) {
        SCOPED_TRACE(reading ? "a read held" : "another program's rows waiting in the log");
        const std::string newer = File("newer.db");
        CDbAccess::CloseConnections();
        fs::copy_file(File(), newer, fs::copy_options::overwrite_existing);
        {
            CppSQLite3DB db;
            db.Open(newer);
            db.Execute("INSERT INTO ini VALUES('of the new file', 'own');");
        }
        CDbAccess::CloseConnections(newer);
        music.GetSetting("music - fade", 1);
        win::ClearMessageBoxLog();
        OtherProgram other(File());
        if (reading) {
            other.Run("BEGIN; SELECT count(*) FROM ini;");
            music.SetSetting("dance level", "old file", 1); // kept in the log by the read
        } else {
            // Written beside the program's open connection: it waits in the log for the
            // program's next emptying.
            other.Run("INSERT INTO ini VALUES('of the old file', 'waits in the log');");
            other.Quit();
        }
        fs::rename(newer, File());
        music.SetSetting("dance level", "first after the rename", 1);
        other.Quit();
        music.SetSetting("music - pause", "second after the rename", 1);
        CDbAccess::CloseConnections();

        EXPECT_EQ(IntegrityOf(File()), "ok");
        EXPECT_EQ(SettingIn(File(), "of the new file"), "own");
        EXPECT_EQ(SettingIn(File(), "of the old file"), "<none>");
        EXPECT_EQ(SettingIn(File(), "music - pause"), "second after the rename");
        EXPECT_FALSE(Boxes().empty());
    }
}

} // namespace

namespace {

// A data folder on a user-space file system (bindfs over a folder of its own), as a network disk
// behaves for the program: another machine's writes come through the folder underneath, and this
// kernel reports none of them.
class OnFuseDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0 || std::system("command -v bindfs >/dev/null 2>&1") != 0 || !fs::exists("/dev/fuse"))
            GTEST_SKIP() << "no bindfs, or not root";
        if (std::system(("bindfs '" + under.str() + "' '" + over.str() + "' >/dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << "bindfs could not mount here";
        mounted = true;
        savedBase = g_baseFolder;
        g_baseFolder = over.str();
        cwd = std::make_unique<testsupport::ScopedCwd>(over.path());
        win::ClearMessageBoxLog();
    }
    void TearDown() override
    {
        if (!mounted)
            return;
        CDbAccess::CloseConnections();
        cwd.reset();
        g_baseFolder = savedBase;
        std::system(("fusermount -u '" + over.str() + "' 2>/dev/null || umount '" + over.str() + "'").c_str());
    }
    testsupport::TempDir under;
    testsupport::TempDir over;
    bool mounted = false;
    std::string savedBase;
    std::unique_ptr<testsupport::ScopedCwd> cwd;
};

TEST_F(OnFuseDisk, ACopyWrittenThroughTheFolderUnderneathIsSeen)
{
    CMusicDb music;
    music.Init();
    music.SetSetting("music - fade", "before", 1);
    CDbAccess::CloseConnections();
    const std::string earlier = fileBytes(under.file("mirtal.db"));
    music.SetSetting("music - fade", "later!", 1); // as long: the same size
    win::ClearMessageBoxLog();

    storetest::CopyOver(under.file("mirtal.db"), earlier);
    music.SetSetting("music - pause", "after the copy", 1);
    CDbAccess::CloseConnections();

    EXPECT_EQ(IntegrityOf(under.file("mirtal.db")), "ok");
    EXPECT_EQ(SettingIn(under.file("mirtal.db"), "music - fade"), "before") << "the copy's value";
    EXPECT_EQ(SettingIn(under.file("mirtal.db"), "music - pause"), "after the copy");
    ASSERT_EQ(win::MessageBoxLog().size(), 1u);
    EXPECT_NE(win::MessageBoxLog()[0].text.find("was changed by another program"), std::string::npos);
}


// The program's SQLite writes into the file as the program's own watcher is told, with a copy put
// over the file by another process just before the first of them is made: after the program's
// look, before its write.
class CopyBeforeFirstWrite final : public CppSQLite3DB::OwnWrites {
public:
    CopyBeforeFirstWrite() : m_program(CppSQLite3DB::WatchOwnWrites(this)) {}
    ~CopyBeforeFirstWrite()
    {
        CDbAccess::CloseConnections();
        CppSQLite3DB::WatchOwnWrites(m_program);
    }
    CopyBeforeFirstWrite(const CopyBeforeFirstWrite&) = delete;
    CopyBeforeFirstWrite& operator=(const CopyBeforeFirstWrite&) = delete;

    bool Watched() const { return m_program != nullptr; }
    // At the next write into the file at `path`, the bytes written over it through a mapping.
    void Arm(const std::string& path, const std::string& bytes)
    {
        m_path = path;
        m_bytes = bytes;
    }
    bool Landed() const { return m_path.empty(); }

    bool Before(const Place& f, Kind kind, long long offset, int amount, const Access& read) override
    {
        struct stat st {};
        if (!m_path.empty() && kind == Kind::Write && ::stat(m_path.c_str(), &st) == 0 && st.st_ino == f.inode) {
            storetest::WriteThroughMapping(m_path, m_bytes);
            m_path.clear();
        }
        return m_program->Before(f, kind, offset, amount, read);
    }
    void After(const Place& f, Kind kind, long long offset, const void* data, int amount, const Access& read) override
    {
        m_program->After(f, kind, offset, data, amount, read);
    }
    bool BeforeLogWrite(const Place& f, bool begins) override { return m_program->BeforeLogWrite(f, begins); }
    void CheckpointBegins(const Place& f) override { m_program->CheckpointBegins(f); }

private:
    OwnWrites* m_program;
    std::string m_path;
    std::string m_bytes;
};

// A copy put over the file just after the program opened it again (to write it back after a move,
// or to read it afresh after a touch) that lands between the program's look and its first write
// into the file (through a mapping, as large as the file: nothing reports it, the size tells
// nothing): the program looks at the file's first page before that write, so the copy gets none of
// its pages, stands whole and is told.
TEST_F(UnseenWrite, ACopyJustAfterTheProgramOpenedTheFileAgainGetsNothingOfItsFirstWrite)
{
    CopyBeforeFirstWrite copier;
    ASSERT_TRUE(copier.Watched());
    CDbAccess::CloseConnections();
    testsupport::TempDir elsewhere;
    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "written back after a move" : "read afresh after a touch");
        const std::string after = moved ? "after the copy, moved" : "after the copy, touched";
        Marks("before");
        if (moved)
            ASSERT_EQ(storetest::Hand::Rename(File(), File("moved.db"), {})->Finish().result, 0);
        else
            ASSERT_EQ(::utimensat(AT_FDCWD, File().c_str(), nullptr, 0), 0);
        EXPECT_EQ(music.GetSetting("mark 0", 1), "before"); // the look opens the name again
        win::ClearMessageBoxLog();

        // The file as it stands now, changed elsewhere: as large, its first page another.
        const std::string copy = elsewhere.file("copy.db");
        ASSERT_EQ(storetest::Hand::Cp(File(), copy, {})->Finish().result, 0);
        {
            CppSQLite3DB db;
            db.Open(copy);
            db.Execute("UPDATE ini SET value='copy!!' WHERE name LIKE 'mark %';");
            db.Execute("PRAGMA user_version=7;");
        }
        const std::string bytes = fileBytes(copy);
        fs::remove(copy);
        ASSERT_EQ(bytes.size(), fs::file_size(File()));
        copier.Arm(File(), bytes);
        music.SetSetting("music - pause", after, 1);
        ASSERT_TRUE(copier.Landed()) << "the program wrote into the file";
        EXPECT_EQ(music.GetSetting("mark 0", 1), "copy!!") << "the copy read afresh";
        CDbAccess::CloseConnections();

        EXPECT_EQ(IntegrityOf(File()), "ok");
        EXPECT_EQ(MarksAt(File(), "copy!!"), 40) << "none of the program's pages in the copy";
        EXPECT_NE(SettingIn(File(), "music - pause"), after) << "nothing of the file as it was";
        ASSERT_EQ(Boxes().size(), 1u) << AllBoxes();
        EXPECT_NE(Boxes()[0].find(File() + " was changed by another program"), std::string::npos) << Boxes()[0];
        EXPECT_EQ(Boxes()[0].find("a page of Mirtal's may be in it"), std::string::npos) << Boxes()[0];
        if (moved) {
            EXPECT_EQ(MarksAt(File("moved.db"), "before"), 40) << "the moved file keeps what it held";
            fs::remove(File("moved.db"));
        }
    }
}

} // namespace
