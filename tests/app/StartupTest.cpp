// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The program's start: databases, settings, first paint, placement, first
// run, backup, layout, About box and splash window.
#include "player/DlgMp3.h"
#include "player/PageTimers.h"
#include "common/WaitFor.h"
#include "app/AboutDlg.h"
#include "app/MirtalApp.h"
#include "app/MirtalDlg.h"
#include "app/StartWin.h"
#include "managers/ToolsMusic.h"
#include "managers/ToolsMusicIds.h"
#include "common/TestSupport.h"
#include "platform/win/Display.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageBox.h"
#include "store/PlayerGlobals.h"
#include "store/StoreGlobals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLibraryInfo>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "FreshDatabase.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// A namespace of the file's own: batched with other tests, its helpers stay its own.
namespace startup_test {

namespace fs = std::filesystem;

void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}
void PrintTo(const CSize& s, std::ostream* os) { *os << s.cx << "x" << s.cy; }
void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }

namespace {

// Where the tests run; the screenshot stays there (the data folders go away).
const fs::path kStartFolder = fs::current_path();

using testsupport::waitFor;

// A data folder of its own, the current directory while the test runs, with
// a display of the test's choosing and every dialog recorded.
class StartupTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::ScopedCwd> cwd;
    std::vector<UINT> dialogs; // template ids of the modal dialogs, in order
    bool backupBeforeSettingsDialog = false;

    void SetUp() override
    {
        cwd = std::make_unique<testsupport::ScopedCwd>(dir.path());
        win::SetDisplayOverride(win::DisplayMetrics{1280, 1024, 96, 96});
        win::ClearMessageBoxLog();
        win::SetMessageBoxAnswerer([this](const win::MessageBoxRequest& r) -> std::optional<int> {
            if (r.kind != win::DialogKind::Dialog)
                return std::nullopt;
            dialogs.push_back(r.dialogId);
            if (r.dialogId == 407)
                backupBeforeSettingsDialog = fs::exists(dir.file("mirtal.dbtmp"));
            return IDCANCEL;
        });
    }
    void TearDown() override
    {
        // A window destroyed before its timer 1 fired leaves its wait cursor behind.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        win::SetMessageBoxAnswerer({});
        win::SetDisplayOverride(std::nullopt);
        win::PumpMessages();
        cwd.reset();
    }

    // Starts the main window as the program does and waits for the end of its first paint.
    std::unique_ptr<CMirtalDlg> start()
    {
        auto dlg = std::make_unique<CMirtalDlg>();
        EXPECT_TRUE(dlg->Create(CMirtalDlg::IDD));
        EXPECT_TRUE(
            waitFor([&] { return dlg->IsFirstPaintDone() || dlg->StartupFailed(); }, testsupport::kStartWaitMs));
        return dlg;
    }

    // Writes settings into the main database of the data folder before a start.
    void presetSettings(const std::vector<std::pair<std::string, std::string>>& settings)
    {
        g_baseFolder = dir.str();
        CMusicDb db;
        db.Init();
        for (const auto& [k, v] : settings)
            db.SetSetting(k, v, 1);
    }

    std::string setting(const std::string& key)
    {
        g_baseFolder = dir.str();
        CMusicDb db;
        return db.GetSetting(key, 1);
    }
};

TEST_F(StartupTest, AFreshFolderGetsItsDatabasesAndFilesAndRunsTheFirstRunOnce)
{
    auto dlg = start();
    ASSERT_FALSE(dlg->StartupFailed());
    for (const char* f : {"mirtal.db", "choreo.db", "utility.db", "mirtal.dbtmp", "temp.htm", "cuesheet2.css"})
        EXPECT_TRUE(fs::exists(dir.file(f))) << f;
    EXPECT_EQ(fs::file_size(dir.file("temp.htm")), 0u);

    // The first run: the user settings opened once, before the backup copy was made.
    EXPECT_EQ(dialogs, (std::vector<UINT>{407}));
    EXPECT_FALSE(backupBeforeSettingsDialog);
    EXPECT_EQ(setting("system - setup"), "false");
    EXPECT_FALSE(g_lyricsPathGlobal.empty()) << "the default paths are written";
    EXPECT_EQ(setting("lyrics - pathglobal"), g_lyricsPathGlobal);
    EXPECT_TRUE(fs::exists(g_lyricsPathGlobal + "/cuesheet2.css"));
    // The folders the song lists and the lyrics search start on.
    EXPECT_EQ(setting("music - dirpath1"), dir.file("mp3"));
    for (const char* folder : {"mp3", "text"})
        EXPECT_TRUE(fs::is_directory(dir.file(folder))) << folder;

    // The music tab is shown, at level 1 after clamping the missing level.
    EXPECT_EQ(dlg->GetCurrentPage(), 0);
    EXPECT_TRUE(dlg->MusicPage().IsWindowVisible());
    EXPECT_EQ(g_danceLevel, 1);
    EXPECT_EQ(g_levelCode, "basic");
    EXPECT_EQ(setting("general - level"), "1");
    EXPECT_EQ(g_mainWnd, dlg->m_hWnd);
    dlg->DestroyWindow();

    // A second start: no first run, and the backup copy is made anew.
    dialogs.clear();
    fs::last_write_time(dir.file("mirtal.dbtmp"), fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto before = fs::last_write_time(dir.file("mirtal.dbtmp"));
    auto again = start();
    EXPECT_TRUE(dialogs.empty());
    EXPECT_GT(fs::last_write_time(dir.file("mirtal.dbtmp")), before);
}

TEST_F(StartupTest, FirstRunCountsOnlyForTheStoredTextTrue)
{
    struct Case {
        const char* stored;
        bool firstRun;
    };
    const Case cases[] = {{"true", true}, {"True", false}, {"TRUE", false}, {"false", false}, {"1", false}};
    for (const auto& c : cases) {
        presetSettings({{"system - setup", c.stored}});
        dialogs.clear();
        auto dlg = start();
        EXPECT_EQ(!dialogs.empty(), c.firstRun) << c.stored;
        dlg->DestroyWindow();
    }
}

TEST_F(StartupTest, MissingKeysAreSeededWithTheirDefaultsAtStart)
{
    // A database that never had the level names, the level, maxstart or markers keys: the start gives
    // them their default values, so the title and the menu show the level's name.
    presetSettings({{"system - setup", "false"}});
    {
        CppSQLite3DB db;
        db.Open(dir.file("mirtal.db"));
        db.Execute("DELETE FROM ini WHERE name LIKE '%levelname' OR name IN ('general - level', "
                   "'general - maxstart', 'markers - visible');");
        db.Close();
    }
    auto dlg = start();
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(dlg->GetWindowText(), "Mirtal - Basic");
    EXPECT_EQ(g_danceLevel, 1);
    EXPECT_TRUE(dlg->IsZoomed()) << "\"general - maxstart\" starts true";
    std::string item;
    ASSERT_NE(dlg->GetMenu(), nullptr);
    dlg->GetMenu()->GetMenuString(32787, item, MF_BYCOMMAND);
    EXPECT_EQ(item, "Basic");
    EXPECT_TRUE(dlg->GetMenu()->GetMenuState(32787, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(StartupTest, ThePlaceFollowsTheScreenHeightAndTheMaximiseSetting)
{
    struct Case {
        int width, height;
        const char* maxStart;
        bool maximised;
    };
    const Case cases[] = {
        {1024, 600, "false", true},
        {1280, 601, "false", false},
        {1280, 1024, "false", false},
        {1280, 1024, "true", true},
    };
    for (const auto& c : cases) {
        win::SetDisplayOverride(win::DisplayMetrics{c.width, c.height, 96, 96});
        presetSettings({{"system - setup", "false"}, {"general - maxstart", c.maxStart}});
        auto dlg = start();
        EXPECT_EQ(bool(dlg->IsZoomed()), c.maximised) << c.height << " " << c.maxStart;
        if (!c.maximised) {
            CRect r;
            dlg->GetWindowRect(r);
            // 1024 by 730, then centred on the work area, its top kept on the screen.
            const int top = std::max(0, (c.height - 730) / 2);
            EXPECT_EQ(r, CRect((c.width - 1024) / 2, top, (c.width - 1024) / 2 + 1024, top + 730)) << c.height;
        }
        dlg->DestroyWindow();
    }
}

TEST_F(StartupTest, ALargeDisplayHasTheLargeLayout)
{
    win::SetDisplayOverride(win::DisplayMetrics{1600, 1200, 120, 120});
    presetSettings({{"system - setup", "false"}, {"general - compressedview", "true"}});
    auto dlg = start();
    EXPECT_EQ(g_largeLayout, 1);
    EXPECT_EQ(g_compressedView, 0) << "forced off on a large display";
    UINT id = 0, style = 0;
    int width = 0;
    dlg->StatusBar().GetPaneInfo(4, id, style, width);
    EXPECT_EQ(width, 155);
    dlg->StatusBar().GetPaneInfo(3, id, style, width);
    EXPECT_EQ(width, 110);
    EXPECT_EQ(dlg->StatusBar().GetCount(), 5);
}

TEST_F(StartupTest, TheSplashWindowKeepsItsSizeUnlessTheDisplayIsLarge)
{
    for (int dpi : {96, 99, 100, 120}) {
        win::SetDisplayOverride(win::DisplayMetrics{1280, 1024, dpi, dpi});
        CStartWin splash;
        ASSERT_TRUE(splash.Create(CStartWin::IDD));
        CRect r;
        splash.GetWindowRect(r);
        if (dpi > 99) {
            EXPECT_EQ(r, CRect((1280 - 315) / 2, (1024 - 300) / 2, (1280 - 315) / 2 + 315, (1024 - 300) / 2 + 300))
                << dpi;
        } else {
            // Its dialog size: 205 by 174 dialog units (308 by 283 pixels at 96 dots per inch).
            EXPECT_EQ(r.Size(), win::DialogRectToPixels(0, 0, 205, 174).Size()) << dpi;
            EXPECT_FALSE(splash.IsWindowVisible());
        }
        splash.DestroyWindow();
    }
    win::SetDisplayOverride(win::DisplayMetrics{1280, 1024, 96, 96});
    EXPECT_EQ(win::DialogRectToPixels(0, 0, 205, 174).Size(), CSize(308, 283));
}

TEST_F(StartupTest, AMinimisedStartStillRunsTheFirstPaintWorkOnce)
{
    presetSettings({{"system - setup", "true"}});
    auto dlg = std::make_unique<CMirtalDlg>();
    ASSERT_TRUE(dlg->Create(CMirtalDlg::IDD));
    dlg->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(waitFor([&] { return dlg->IsFirstPaintDone(); }));
    dlg->ShowWindow(SW_RESTORE);
    win::PumpMessages(50);
    EXPECT_EQ(dialogs, (std::vector<UINT>{407})) << "the first-run dialog opened once";
    EXPECT_TRUE(fs::exists(dir.file("mirtal.dbtmp")));
}

TEST_F(StartupTest, AnEmptyLyricsFolderWritesNoStyleSheetAtTheRoot)
{
    ASSERT_FALSE(fs::exists("/cuesheet2.css")) << "a sheet left from elsewhere would hide the fault";
    presetSettings({{"system - setup", "false"}, {"lyrics - pathglobal", ""}});
    auto dlg = start();
    EXPECT_TRUE(g_lyricsPathGlobal.empty());
    EXPECT_FALSE(fs::exists("/cuesheet2.css"));
    EXPECT_TRUE(fs::exists(dir.file("cuesheet2.css")));
}

TEST_F(StartupTest, AStyleSheetThatCannotBeReplacedIsSkipped)
{
    presetSettings({{"system - setup", "false"}});
    auto dlg = start();
    // A folder in the place of the sheet cannot be removed: the write passes it over.
    fs::create_directories(dir.path() / "blocked" / "cuesheet2.css" / "inside");
    EXPECT_TRUE(dlg->WriteCueSheetCss(false, dir.file("blocked/cuesheet2.css")));
    EXPECT_TRUE(fs::is_directory(dir.path() / "blocked" / "cuesheet2.css"));
    // Keep-existing leaves a sheet byte for byte; a rewrite gives the six lines.
    testsupport::writeFile(dir.file("cuesheet2.css"), "mine");
    dlg->WriteCueSheetCss(true, dir.file("cuesheet2.css"));
    EXPECT_EQ(testsupport::readFile(dir.file("cuesheet2.css")), "mine");
    dlg->WriteCueSheetCss(false, dir.file("cuesheet2.css"));
    const std::string css = testsupport::readFile(dir.file("cuesheet2.css"));
    EXPECT_EQ(std::count(css.begin(), css.end(), '\n'), 6);
    EXPECT_EQ(css.rfind("body, p, font { font-family: ", 0), 0u);
    EXPECT_NE(css.find(".title    { font-family: "), std::string::npos);
}

TEST_F(StartupTest, TheLayoutFollowsTheWindowSize)
{
    presetSettings({{"system - setup", "false"}});
    auto dlg = start();
    dlg->MoveWindow(0, 0, 1200, 900);
    win::PumpMessages();
    CRect client;
    dlg->GetClientRect(client);
    const int w = client.Width(), h = client.Height();
    auto place = [&](CWnd& child) {
        CRect r;
        child.GetWindowRect(r);
        dlg->ScreenToClient(r);
        return r;
    };
    EXPECT_EQ(place(dlg->TabControl()), CRect(5, 5, w - 5, h - 50));
    EXPECT_EQ(place(dlg->PositionSlider()), CRect((w - 1010) / 2 + 5, h - 45, (w - 1010) / 2 + 1015, h - 25));
    const CRect bar = place(dlg->StatusBar());
    EXPECT_EQ(bar.bottom, h);
    EXPECT_EQ(bar.Width(), w);
    // The music page fills the tab control's windows area inside the silver style's padding.
    CRect area = dlg->TabControl().GetWindowsArea(), page;
    const CRect pad = dlg->TabControl().GetWndsAreaPadding();
    EXPECT_EQ(pad, CRect(5, 3, 5, 5));
    area.DeflateRect(pad.left, pad.top, pad.right, pad.bottom);
    dlg->MusicPage().GetWindowRect(page);
    dlg->TabControl().ScreenToClient(page);
    EXPECT_EQ(page, area);
}

TEST_F(StartupTest, TimerOneEndsTheWaitAndGivesTheFocusToTheMusicPage)
{
    presetSettings({{"system - setup", "false"}});
    auto dlg = start();
    EXPECT_NE(QApplication::overrideCursor(), nullptr) << "the wait cursor shows after the first paint";
    ASSERT_TRUE(waitFor([] { return QApplication::overrideCursor() == nullptr; }, 10000));
    win::PumpMessages(20);
    CWnd* focus = CWnd::GetFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->GetParent(), &dlg->MusicPage());
    EXPECT_EQ(focus->GetDlgCtrlID(), 1004);
}

// What gives the keyboard back to the music page by itself (the end of the start's wait, the refocus
// every ten seconds, its lists read again after a Save in the Music Manager) leaves it with a tool
// window the caller opened.
TEST_F(StartupTest, AToolWindowKeepsTheKeyboardWhenTheMusicPageTakesItBackByItself)
{
    fs::create_directories(dir.file("songs"));
    presetSettings({{"system - setup", "false"},
                    {"general - focus", "true"},
                    {"music - listdir1", "dir"},
                    {"music - dirpath1", dir.file("songs")}});
    auto dlg = start();
    ASSERT_NE(QApplication::overrideCursor(), nullptr) << "the wait cursor shows after the first paint";
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TOOLS_MUSIC_MANAGER, 0), 0);
    CToolsMusic* manager = dlg->m_musicManager.Get();
    ASSERT_NE(manager, nullptr);
    const auto inManager = [&] {
        const CWnd* focus = CWnd::GetFocus();
        return focus && focus->GetTopLevelParent() == manager;
    };
    ASSERT_TRUE(waitFor([] { return QApplication::overrideCursor() == nullptr; }, 10000));
    win::PumpMessages(20);
    EXPECT_TRUE(inManager()) << "after the start's wait";
    dlg->MusicPage().SendMessage(WM_TIMER, kTimerRefocus, 0);
    win::PumpMessages(20);
    EXPECT_TRUE(inManager()) << "after the refocus";
    // A Save in the manager has the music page's lists read again.
    dlg->SendMessage(WM_KEYDOWN, CMD_RELOAD_MUSIC_LISTS, 0);
    win::PumpMessages(20);
    EXPECT_TRUE(inManager()) << "after the lists were read again";
    dlg->SetFocus();
    dlg->MusicPage().SendMessage(WM_TIMER, kTimerRefocus, 0);
    win::PumpMessages(20);
    // The manager's own sink has the same id: the page's is told by its parent.
    CWnd* focus = CWnd::GetFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->GetParent(), &dlg->MusicPage()) << "from the main window the page's sink takes it";
    EXPECT_EQ(focus->GetDlgCtrlID(), 1004);
}

TEST_F(StartupTest, EscNeverClosesTheMainWindowAndTheCloseBoxEndsItLikeExit)
{
    presetSettings({{"system - setup", "false"}});
    CMirtalApp app;
    bool escapeKeptItOpen = false;
    win::SetMessageBoxAnswerer([&](const win::MessageBoxRequest& r) -> std::optional<int> {
        if (r.kind != win::DialogKind::Dialog || r.dialogId != CMirtalDlg::IDD)
            return std::nullopt;
        auto* dlg = static_cast<CMirtalDlg*>(r.window);
        QTimer::singleShot(0, [dlg, &escapeKeptItOpen] {
            waitFor([dlg] { return dlg->IsFirstPaintDone(); });
            MSG esc;
            esc.hwnd = dlg->m_hWnd;
            esc.message = WM_KEYDOWN;
            esc.wParam = VK_ESCAPE;
            win::WalkPreTranslateTree(&esc);
            escapeKeptItOpen = dlg->IsModalRunning();
            dlg->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        });
        return win::kRunModalLoop;
    });
    app.InitInstance();
    EXPECT_TRUE(escapeKeptItOpen);
    EXPECT_EQ(app.GetMainResult(), IDOK);
}

TEST_F(StartupTest, AMainDatabaseThatCannotBeOpenedEndsTheProgramWithAMessage)
{
    testsupport::writeFile(dir.file("mirtal.db"), std::string(4096, 'x'));
    CMirtalApp app;
    app.InitInstance();
    EXPECT_EQ(app.GetMainResult(), IDABORT);
    ASSERT_FALSE(win::MessageBoxLog().empty());
    const win::MessageBoxRequest& box = win::MessageBoxLog().front();
    EXPECT_EQ(box.kind, win::DialogKind::MessageBox);
    EXPECT_NE(box.text.find(dir.file("mirtal.db")), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("cannot be read as a database"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("To start afresh"), std::string::npos) << box.text;
    EXPECT_EQ(box.text.find("SQLITE"), std::string::npos) << "words, not the database's codes: " << box.text;
    EXPECT_FALSE(fs::exists(dir.file("mirtal.dbtmp"))) << "nothing goes on after the failure";
}

TEST_F(StartupTest, TheAboutBoxShowsTheVersionsAndOpensWhereItWasLeft)
{
    presetSettings({{"system - setup", "false"}, {"system - version", "92207"}});
    auto dlg = start();
    g_aboutPosX = -2000; // off the screen: it still opens there
    g_aboutPosY = 3000;
    std::string version, utilityVersion;
    CRect where;
    win::SetMessageBoxAnswerer([&](const win::MessageBoxRequest& r) -> std::optional<int> {
        if (r.kind != win::DialogKind::Dialog || r.dialogId != CAboutDlg::IDD)
            return std::nullopt;
        r.window->GetDlgItemText(1282, version);
        r.window->GetDlgItemText(1283, utilityVersion);
        r.window->GetWindowRect(where);
        return IDOK;
    });
    dlg->SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX | 0x3, 0); // the low four bits do not matter
    EXPECT_EQ(version, "Mirtal Database Version: 9.22.07");
    // A utility.db no import has stamped yet shows the version of its tables, not a bare dot.
    EXPECT_EQ(utilityVersion, "Utility Database Version: 2.03");
    EXPECT_EQ(where, CRect(-2000, 3000, -2000 + 330, 3000 + 310));
    EXPECT_EQ(g_aboutPosX, -2000);
}

TEST_F(StartupTest, AScreenshotOfTheMainWindow)
{
    presetSettings({{"system - setup", "false"}});
    auto dlg = start();
    dlg->StatusBar().SetPaneText(0, "Bop Rhythm.mp3");
    dlg->StatusBar().SetPaneText(1, " Music stopped");
    dlg->StatusBar().SetPaneText(2, " Tempo 126");
    dlg->StatusBar().SetPaneText(3, " Loop not active");
    dlg->StatusBar().SetPaneText(4, "Recording stopped");
    const QImage shot = dlg->frameWidget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const char* out = std::getenv("MIRTAL_SCREENSHOT_DIR");
    const fs::path path = (out ? fs::path(out) : kStartFolder) / "main-window.png";
    EXPECT_TRUE(shot.save(QString::fromStdString(path.string())));
}

// The environment of a program the test starts: its own with these changes (a null
// value unsets). Made before the fork: a child of a process with threads calls nothing
// that may allocate (a thread may have held the allocator's lock at the fork).
class ChildEnvironment {
public:
    explicit ChildEnvironment(const std::vector<std::pair<const char*, const char*>>& changes)
    {
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (std::none_of(changes.begin(), changes.end(), [&](const auto& c) { return name == c.first; }))
                m_entries.push_back(entry);
        }
        for (const auto& [name, value] : changes)
            if (value)
                m_entries.push_back(std::string(name) + "=" + value);
        for (std::string& entry : m_entries)
            m_pointers.push_back(entry.data());
        m_pointers.push_back(nullptr);
    }
    char** get() { return m_pointers.data(); }

private:
    std::vector<std::string> m_entries;
    std::vector<char*> m_pointers;
};

// The program itself, started in a child process in a data folder (as an ordinary
// user when the tests run as root, so that permissions hold), with these arguments.
// Answers what it wrote on stderr up to the text `until` (its first paint), or up to its end.
std::string runProgramToFirstPaint(const std::string& folder, const std::string& home,
                                   const std::string& until = "first paint",
                                   const std::vector<std::string>& arguments = {})
{
    std::vector<char*> argv{const_cast<char*>(MIRTAL_PROGRAM)};
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ChildEnvironment environment({{"QT_QPA_PLATFORM", "offscreen"},
                                  {"MIRTAL_REPORT_FIRST_PAINT", "1"},
                                  {"HOME", home.c_str()},
                                  {"XDG_RUNTIME_DIR", home.c_str()}});
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], 2);
        close(pipeEnds[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        if (chdir(folder.c_str()) != 0)
            _exit(101);
        execve(MIRTAL_PROGRAM, argv.data(), environment.get());
        _exit(102);
    }
    close(pipeEnds[1]);
    std::string err;
    QElapsedTimer clock;
    clock.start();
    while (err.find(until) == std::string::npos && clock.elapsed() < testsupport::kStartWaitMs) {
        pollfd p{pipeEnds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0)
            break; // the program ended
        err.append(buffer, size_t(n));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(pipeEnds[0]);
    return err;
}

TEST(ProgramStart, AFolderThatCannotBeWrittenStartsReadOnlyAndIsLeftAsItWas)
{
    // A data folder as the program leaves it, list 1 showing a folder of songs (the usual case).
    testsupport::TempDir dir;
    testsupport::TempDir home;
    const testsupport::ScopedCwd cwd(dir.path()); // the store enters the data folder
    const std::string songs = dir.file("songs");
    fs::create_directory(songs);
    testsupport::writeSineWav(songs + "/a.wav", 1.0);
    apptest::presetMainDatabase(dir, {{"music - listdir1", "dir"}, {"music - dirpath1", songs}});
    chmod(home.str().c_str(), 0777);
    chmod(dir.file("mirtal.db").c_str(), 0444);
    chmod(dir.str().c_str(), 0555);
    const std::string before = testsupport::readFile(dir.file("mirtal.db"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());

    const std::string err = runProgramToFirstPaint(dir.str(), home.str());
    chmod(dir.str().c_str(), 0755);
    EXPECT_NE(err.find("first paint"), std::string::npos) << err;
    EXPECT_EQ(err.find("terminate"), std::string::npos) << err;
    EXPECT_EQ(testsupport::readFile(dir.file("mirtal.db")), before);
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        after.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, names);
}

// The starters name the data folder; the program makes it and starts there.
TEST(ProgramStart, TheDataFolderNamedIsMadeAndEntered)
{
    testsupport::TempDir dir;
    testsupport::TempDir home;
    chmod(home.str().c_str(), 0777);
    chmod(dir.str().c_str(), 0777);
    const std::string data = dir.file("new/Mirtal");
    const std::string err = runProgramToFirstPaint(home.str(), home.str(), "first paint", {"--data-folder", data});
    EXPECT_NE(err.find("first paint"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_regular_file(data + "/mirtal.db"));
    EXPECT_FALSE(fs::exists(home.file("mirtal.db")));
}

struct Ended {
    int code = -1;
    std::string said; // standard output and error
};

// Runs the program in the folder to its end with the arguments and the environment's
// changes (a null value unsets a variable).
Ended runProgram(const std::string& folder, const std::vector<std::string>& arguments,
                 const std::vector<std::pair<const char*, const char*>>& environment)
{
    std::vector<char*> argv{const_cast<char*>(MIRTAL_PROGRAM)};
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ChildEnvironment childEnvironment(environment);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], 1);
        dup2(pipeEnds[1], 2);
        close(pipeEnds[0]);
        if (chdir(folder.c_str()) != 0)
            _exit(101);
        execve(MIRTAL_PROGRAM, argv.data(), childEnvironment.get());
        _exit(102);
    }
    close(pipeEnds[1]);
    Ended ended;
    bool closed = false;
    for (;;) {
        pollfd p{pipeEnds[0], POLLIN, 0};
        if (poll(&p, 1, testsupport::kStartWaitMs) <= 0)
            break; // still running: killed below
        char buffer[4096];
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0) {
            closed = n == 0;
            break;
        }
        ended.said.append(buffer, size_t(n));
    }
    close(pipeEnds[0]);
    // Its output closed, the program is ending: waited for as long as a start, however
    // a busy machine holds it up; still running then (or silent that long), it is killed.
    int status = 0;
    pid_t gone = 0;
    QElapsedTimer waited;
    waited.start();
    while (closed && (gone = waitpid(child, &status, WNOHANG)) == 0 && waited.elapsed() < testsupport::kStartWaitMs)
        usleep(10000);
    if (gone != child) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ended.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ended;
}

// What is answered on the terminal is answered before anything is made: neither the data
// folder nor a missing home folder.
TEST(ProgramStart, OptionsAndAMissingDisplayAreAnsweredOnTheTerminalMakingNothing)
{
    testsupport::TempDir dir;
    const std::string data = dir.file("home/Mirtal");
    const std::string home = dir.file("home");
    const std::pair<const char*, const char*> offscreen{"QT_QPA_PLATFORM", "offscreen"};
    using Environment = std::vector<std::pair<const char*, const char*>>;
    const Environment noDisplay{{"QT_QPA_PLATFORM", nullptr},
                                {"WAYLAND_DISPLAY", nullptr},
                                {"DISPLAY", nullptr},
                                {"XDG_SESSION_TYPE", nullptr}};
    const Environment deadDisplay{{"QT_QPA_PLATFORM", nullptr},
                                  {"WAYLAND_DISPLAY", nullptr},
                                  {"DISPLAY", ":4711"},
                                  {"XDG_SESSION_TYPE", nullptr}};
    const Environment deadWayland{
        {"QT_QPA_PLATFORM", nullptr}, {"WAYLAND_DISPLAY", "mirtal-test-none"}, {"DISPLAY", nullptr}};
    // A Wayland display that answers, for a toolkit without the Wayland plugin (as the setup
    // installs it).
    testsupport::TempDir runtime;
    const std::string liveWayland = runtime.file("wayland-test");
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    liveWayland.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listening, 4), 0);
    bool waylandPlugin = false;
    for (const auto& entry :
         fs::directory_iterator(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms"))
        waylandPlugin = waylandPlugin || entry.path().filename().string().find("wayland") != std::string::npos;
    const std::string seeHelp = " (mirtal --help lists the options)\n";
    const std::string version = runProgram(dir.str(), {"--version"}, {offscreen}).said;
    ASSERT_EQ(version.rfind("Mirtal ", 0), 0u) << version;
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::pair<const char*, const char*>> environment;
        int code;
        std::string said; // the whole output, or its start when it ends in "..."
    } cases[] = {
        {{"--data-folder", data, "-h"}, noDisplay, 0, "Usage: mirtal [--data-folder DIR]\n..."},
        {{"-v", "--data-folder", data}, noDisplay, 0, version},
        {{"--data-folder", data, "-x"}, {offscreen}, 1, "mirtal: unknown option \"-x\"" + seeHelp},
        {{"--data-folder", data, "songs.mp3"}, {offscreen}, 1, "mirtal: unknown option \"songs.mp3\"" + seeHelp},
        {{"--data-folder"}, {offscreen}, 1, "mirtal: --data-folder names no folder" + seeHelp},
        {{"--data-folder", data}, noDisplay, 1, "Mirtal cannot start: no display was found (DISPLAY is not set).\n"},
        {{"--data-folder", data},
         deadDisplay,
         1,
         "Mirtal cannot start: no display was found (the display \":4711\" does not answer).\n"},
        // Qt would try Wayland, find no plugin or no compositor there, and abort.
        {{"--data-folder", data},
         deadWayland,
         1,
         "Mirtal cannot start: no display was found (the Wayland display \"mirtal-test-none\" does not answer; "
         "DISPLAY is not set).\n"},
        {{"--data-folder", data},
         {{"QT_QPA_PLATFORM", nullptr}, {"WAYLAND_DISPLAY", liveWayland.c_str()}, {"DISPLAY", nullptr}},
         1,
         waylandPlugin ? "" // Qt would start on it: not asked here
                       : "Mirtal cannot start: no display was found (the Wayland display \"" + liveWayland +
                             "\" needs Qt's Wayland plugin, which is not installed; DISPLAY is not set).\n"},
        // The platforms the user names are the ones Qt tries.
        {{"--data-folder", data},
         {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "mirtal-test-none"}, {"DISPLAY", ":4711"}},
         1,
         "Mirtal cannot start: no display was found (the Wayland display \"mirtal-test-none\" does not answer).\n"},
        {{"--data-folder", data},
         {{"QT_QPA_PLATFORM", "nonesuch;xcb"}, {"DISPLAY", nullptr}},
         1,
         "Mirtal cannot start: no display was found (QT_QPA_PLATFORM names \"nonesuch\", which no Qt plugin here "
         "provides; DISPLAY is not set).\n"},
    };
    for (const auto& c : cases) {
        if (c.said.empty())
            continue;
        auto environment = c.environment;
        environment.emplace_back("HOME", home.c_str());
        const Ended ended = runProgram(dir.str(), c.arguments, environment);
        const std::string what =
            "case " + std::to_string(&c - cases) + (c.arguments.empty() ? std::string() : ", " + c.arguments.back());
        EXPECT_EQ(ended.code, c.code) << what << ": " << ended.said;
        if (c.said.size() > 3 && c.said.compare(c.said.size() - 3, 3, "...") == 0)
            EXPECT_EQ(ended.said.rfind(c.said.substr(0, c.said.size() - 3), 0), 0u) << what << ": " << ended.said;
        else
            EXPECT_EQ(ended.said, c.said) << what;
        EXPECT_TRUE(fs::is_empty(dir.path())) << what << " made " << fs::directory_iterator(dir.path())->path();
    }
    close(listening);
}

// A start that cannot go on says so on stderr (the desktop's log), naming the file and the cause.
TEST(ProgramStart, ADatabaseThatCannotBeOpenedIsNamedOnStandardError)
{
    testsupport::TempDir dir;
    testsupport::TempDir home;
    chmod(home.str().c_str(), 0777);
    chmod(dir.str().c_str(), 0777);
    fs::create_directory(dir.file("mirtal.db")); // a folder where the database should be
    const std::string err = runProgramToFirstPaint(dir.str(), home.str(), "Mirtal cannot start");
    EXPECT_NE(err.find("Mirtal cannot start: the database \"" + dir.file("mirtal.db") + "\" could not be opened"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("first paint"), std::string::npos) << err;
}

} // namespace

} // namespace startup_test
