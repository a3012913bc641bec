// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Failures the user must hear of: a handler that throws (from a timer of a
// tool window, a command, a menu item) ends at the application object's hook,
// which rolls back every open batch, ends the wait cursor, logs and shows the
// error once per cause; writes to a database that refuses them say what was
// being done and name the file.
#include "MainWindowFixture.h"

#include "app/BreakTime.h"
#include "controls/ToolDialog.h"
#include "platform/win/MsgMap.h"
#include "store/CommandCodes.h"
#include "store/CppSQLite3.h"
#include "store/FailureReport.h"
#include "store/LockWait.h"
#include "store/MusicDb.h"

#include <QTimer>
#include <QWindow>

#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mainwindowtest;

namespace {

// A tool window whose timer fails half-way through a batch, with the wait cursor on.
const ToolWindowInfo kFailingInfo{0, 0, {}};

class FailingTickWindow : public CToolDialog {
public:
    FailingTickWindow() : CToolDialog(CBreakTime::IDD, kFailingInfo, nullptr) {}
    int ticks = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnTimer(UINT_PTR)
    {
        ++ticks;
        m_db.BeginBatch();
        m_db.SetSetting("general - level", "7", 0);
        BeginWaitCursor();
        throw std::runtime_error("The tick could not be counted.");
    }

private:
    CMusicDb m_db;
};

BEGIN_MESSAGE_MAP(FailingTickWindow, CToolDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

// A window whose start meets a database error, before any event loop guards it.
class FailingStartWindow : public CToolDialog {
public:
    FailingStartWindow() : CToolDialog(CBreakTime::IDD, kFailingInfo, nullptr) {}
    BOOL OnInitDialog() override
    {
        CToolDialog::OnInitDialog();
        throw CppSQLite3Exception(5, "database is locked", false, "mirtal.db");
    }
};

// Another program in the middle of a write to a file, until let go: the sqlite3 shell in a
// process of its own (SQLite used in a forked copy of this process would share what this one's
// SQLite keeps of the file, its locks among it).
class Writer {
public:
    explicit Writer(const std::string& path)
    {
        int toShell[2], fromShell[2];
        if (::pipe2(toShell, O_CLOEXEC) != 0 || ::pipe2(fromShell, O_CLOEXEC) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            ::dup2(toShell[0], 0);
            ::dup2(fromShell[1], 1);
            ::execlp("sqlite3", "sqlite3", path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(toShell[0]);
        ::close(fromShell[1]);
        const std::string sql =
            ".timeout 10000\nBEGIN IMMEDIATE;\nINSERT INTO ini VALUES('held by another', 'x');\nSELECT 'ready';\n";
        EXPECT_EQ(::write(toShell[1], sql.data(), sql.size()), ssize_t(sql.size()));
        char answer[16] = {};
        EXPECT_GT(::read(fromShell[0], answer, sizeof answer - 1), 0);
        EXPECT_EQ(std::string(answer).substr(0, 5), "ready") << "the shell holds the write";
        ::close(fromShell[0]);
        m_release = toShell[1];
    }
    ~Writer() { LetGo(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    // The shell's input ends: it ends with its write unfinished, which rolls back.
    void LetGo()
    {
        if (m_pid <= 0)
            return;
        ::close(m_release);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
};

class FailureTest : public MainWindowTest {
protected:
    // The database refuses every change of a setting, as a read-only file does.
    void refuseWrites()
    {
        CppSQLite3DB db;
        db.Open(dir.file("mirtal.db"));
        for (const char* op : {"INSERT", "UPDATE", "DELETE"})
            db.Execute(std::string("CREATE TRIGGER refuse_") + op + " BEFORE " + op +
                       " ON ini BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END;");
        db.Close();
    }
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> t;
        for (const auto& [caption, text] : boxes()) {
            EXPECT_EQ(caption, "Mirtal");
            t.push_back(text);
        }
        return t;
    }
    static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(FailureTest, AFailingTimerOfAToolWindowReachesTheHookOnceAndTheProgramGoesOn)
{
    start();
    const std::string levelBefore = setting("general - level");
    auto* window = new FailingTickWindow;
    ASSERT_TRUE(window->Create(CBreakTime::IDD, dlg.get()));
    win::ClearMessageBoxLog();
    window->SetTimer(1, 5, nullptr);
    ASSERT_TRUE(waitFor([&] { return window->ticks >= 3; }));
    window->KillTimer(1);

    // One box for the one cause, however often the tick failed.
    const auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(has(texts[0], "The tick could not be counted.")) << texts[0];
    // The batch was rolled back (and the file is free), the wait cursor ended.
    EXPECT_EQ(setting("general - level"), levelBefore);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The program goes on: the main window still acts on commands and writes.
    code(CMD_LEVEL_1 + 1);
    EXPECT_EQ(g_danceLevel, 2);
    EXPECT_EQ(setting("general - level"), "2");
    window->DestroyWindow();
    delete window;
}

TEST_F(FailureTest, ARefusedWriteIsNeverSilentAndNamesTheFileAndTheAction)
{
    start();
    refuseWrites();
    const std::string file = dir.file("mirtal.db");
    win::ClearMessageBoxLog();

    // The level switch: it still switches, and says the level was not stored.
    code(CMD_LEVEL_1 + 2);
    EXPECT_EQ(g_danceLevel, 3);
    auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(has(texts[0], "The dance level could not be stored.")) << texts[0];
    EXPECT_TRUE(has(texts[0], file)) << texts[0];
    EXPECT_TRUE(has(texts[0], "readonly")) << texts[0];
    // The same cause again: the caller's command is told again.
    code(CMD_LEVEL_1 + 3);
    EXPECT_EQ(g_danceLevel, 4);
    EXPECT_EQ(boxTexts().size(), 2u);

    // Fixed BPM: what failed, in words, and the mark stays where it was.
    win::ClearMessageBoxLog();
    const bool before = checked(32949);
    menu(32949);
    EXPECT_EQ(checked(32949), before);
    menu(32956);
    EXPECT_FALSE(checked(32956));
    texts = boxTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(has(texts[0], "The Fixed BPM switch could not be stored.")) << texts[0];
    EXPECT_TRUE(has(texts[1], "The Fixed BPM value could not be stored.")) << texts[1];
    for (const std::string& t : texts)
        EXPECT_TRUE(has(t, file)) << t;

    // The log has them too.
    std::ifstream log(dir.file("mirtal.log"));
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(has(logged, "The dance level could not be stored.")) << logged;
}

TEST_F(FailureTest, ADamagedUtilityDatabaseIsNamedAtStart)
{
    preset({});
    testsupport::writeFile(dir.file("utility.db"), std::string(4096, 'x'));
    start();
    EXPECT_FALSE(dlg->StartupFailed());
    bool named = false;
    for (const std::string& t : boxTexts())
        named = named || has(t, dir.file("utility.db") + " is damaged");
    EXPECT_TRUE(named);
}

// A write to a file another program holds waits a moment unseen, then shows that it waits;
// its box names the file, says the change was not saved and offers Retry, which saves it
// once the other program has let go. Cancel leaves it unsaved, and no second box follows.
TEST_F(FailureTest, AWriteToAFileAnotherProgramHoldsSaysSoAndOffersRetry)
{
    start();
    lockwait::SetNoteSpan(50);
    const std::string file = dir.file("mirtal.db");
    for (const int answer : {IDCANCEL, IDRETRY}) {
        SCOPED_TRACE(answer == IDRETRY ? "Retry" : "Cancel");
        const std::string before = setting("general - level");
        const int level = answer == IDRETRY ? 5 : 4;
        Writer writer(file);
        win::ClearMessageBoxLog();
        win::SetMessageBoxAnswerer([&](const win::MessageBoxRequest& r) -> std::optional<int> {
            if (r.kind != win::DialogKind::MessageBox)
                return IDCANCEL;
            if (answer == IDRETRY)
                writer.LetGo();
            return answer;
        });
        code(CMD_LEVEL_1 + level - 1);
        EXPECT_EQ(g_danceLevel, level) << "the level switches whether or not it is stored";
        const auto texts = boxTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(win::MessageBoxLog().front().type & 0xf, UINT(MB_RETRYCANCEL));
        EXPECT_TRUE(has(texts[0], file + " is used by another program")) << texts[0];
        EXPECT_TRUE(has(texts[0], "your change was not saved")) << texts[0];
        EXPECT_FALSE(has(texts[0], "SQLITE")) << texts[0];
        writer.LetGo();
        EXPECT_EQ(setting("general - level"), answer == IDRETRY ? std::to_string(level) : before);
    }
    lockwait::SetNoteSpan(5000);
    win::SetMessageBoxAnswerer({});
}

// A key typed while the note says that a level key waits for the file another program holds,
// as the window system hands it to the main window, waits too. Once the file is free and the
// first key is done it acts, once, and the key after it acts on what both made. Where the file
// stays held each key that could not store its level says so in a box of its own.
TEST_F(FailureTest, AKeyTypedWhileAWriteWaitsActsOnceAfterIt)
{
    start();
    QWindow* window = dlg->widget()->window()->windowHandle();
    ASSERT_TRUE(window && window->isVisible());
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "the other program lets go" : "Cancel while it holds the file");
        code(CMD_LEVEL_1);
        // Let go long before the box would ask; else the box comes at once.
        lockwait::SetNoteSpan(letGo ? 30000 : 50);
        Writer writer(dir.file("mirtal.db"));
        win::ClearMessageBoxLog();
        win::SetMessageBoxAnswerer([](const win::MessageBoxRequest&) -> std::optional<int> { return IDCANCEL; });
        bool waiting = false;
        // Inside the first key's wait: the second key, then the other program lets go.
        QTimer::singleShot(0, [&] {
            waiting = lockwait::Waiting();
            QKeyEvent down(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &down);
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_F4, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &up);
            if (letGo)
                QTimer::singleShot(50, [&] { writer.LetGo(); });
        });
        press(Qt::Key_F4);
        EXPECT_TRUE(waiting) << "the timer ran before the wait";
        const size_t boxesDue = letGo ? 0 : 2;
        EXPECT_TRUE(waitFor([&] { return g_danceLevel == 3 && boxes().size() == boxesDue; }))
            << "level " << g_danceLevel << ", " << boxes().size() << " boxes";
        EXPECT_EQ(setting("general - level"), letGo ? "3" : "1");
        EXPECT_EQ(dlg->GetWindowText(), "Mirtal - Plus");
        for (const auto& [caption, text] : boxes())
            EXPECT_TRUE(has(text, "your change was not saved")) << text;
        writer.LetGo();
        press(Qt::Key_F3);
        EXPECT_EQ(setting("general - level"), "2");
        EXPECT_EQ(g_danceLevel, 2);
        EXPECT_EQ(dlg->GetWindowText(), "Mirtal - Mainstream");
        EXPECT_EQ(boxes().size(), boxesDue);
    }
    lockwait::SetNoteSpan(5000);
    win::SetMessageBoxAnswerer({});
}

// A window whose start fails is reported as a failed handler is, and the program goes on.
TEST_F(FailureTest, AFailingStartOfAWindowIsReportedAndTheProgramGoesOn)
{
    start();
    win::ClearMessageBoxLog();
    auto* window = new FailingStartWindow;
    EXPECT_NO_THROW(window->Create(CBreakTime::IDD, dlg.get()));
    EXPECT_TRUE(window->m_hWnd != nullptr);
    const auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(has(texts[0], dir.file("mirtal.db"))) << texts[0];
    EXPECT_TRUE(has(texts[0], "was not saved")) << texts[0];
    code(CMD_LEVEL_1 + 1);
    EXPECT_EQ(setting("general - level"), "2");
    window->DestroyWindow();
    delete window;
}

} // namespace
