// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "app/MirtalDlg.h"
#include "app/MirtalDlgIds.h"
#include "store/DbAccess.h"
#include "store/SettingKeys.h"

#include "app/AboutDlg.h"
#include "store/ResourceIds.h"
#include "store/CommandCodes.h"
#include "app/Global.h"
#include "app/MirtalApp.h"
#include "store/FailureReport.h"
#include "store/LevelDocuments.h"
#include "app/StartWin.h"
#include "import/ImportOldWorker.h"
#include "options/OptionMusic.h"
#include "options/OptionSeed.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dc.h"
#include "platform/win/Display.h"
#include "platform/win/EndSignals.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Resources.h"
#include "platform/win/ShellLink.h"
#include "platform/win/WinApp.h"
#include "player/DlgMp3.h"
#include "player/Mp3Markers.h"
#include "store/StoreGlobals.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {
// Posted by the first paint: its start-up work runs right after the paint.
constexpr UINT WM_FIRST_PAINT_WORK = WM_APP + 0x101;
// Posted by the paint that shows the started window, after all of it is drawn.
constexpr UINT WM_FIRST_PAINT_REPORT = WM_APP + 0x102;
constexpr UINT kCommandSinkId = IDC_FOCUS_SINK;
} // namespace

BEGIN_MESSAGE_MAP(CMirtalDlg, CDialogEx)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_KEYDOWN()
    ON_BN_CLICKED(IDC_MAIN_ENTER, ParkFocus)
    ON_COMMAND(ID_FILE_EXIT, OnExit)
    ON_COMMAND(ID_OPTIONS_MUSIC, OnOptionsMusic)
    ON_COMMAND(ID_HELP_ABOUT, OnHelpAbout)
    ON_MESSAGE(WM_FIRST_PAINT_WORK, OnFirstPaintWork)
    ON_MESSAGE(WM_FIRST_PAINT_REPORT, OnFirstPaintReport)
    // ---- shutdown, F1 and the position slider
    ON_WM_DESTROY()
    ON_WM_HELPINFO()
    ON_MESSAGE(UWM_SLIDER_MOVING, OnPositionSliderMoved)
    // ---- main menu: its marks, Change Program, the tool windows of View and Tools
    ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopup)
    ON_COMMAND_RANGE(ID_PROGRAM_BASIC, ID_PROGRAM_CHALLENGE_4, OnChangeProgram)
    ON_COMMAND_RANGE(ID_VIEW_JUKEBOX, ID_VIEW_TIMER, OnToolWindowItem)
    ON_COMMAND(ID_VIEW_MARKERS, OnViewMusicMarkers)
    ON_COMMAND_RANGE(ID_VIEW_SQUAREID, ID_VIEW_CALLS, OnToolWindowItem)
    ON_COMMAND_RANGE(ID_VIEW_EQUALIZER, ID_VIEW_EQUALIZER, OnToolWindowItem)
    ON_COMMAND_RANGE(ID_TOOLS_MUSIC_MANAGER, ID_TOOLS_CUESHEETS, OnToolWindowItem)
    ON_COMMAND_RANGE(ID_TOOLS_RECORD_DATABASE, ID_TOOLS_RECORD_DATABASE, OnToolWindowItem)
    ON_COMMAND_RANGE(ID_VIEW_CARDS, ID_VIEW_CARDS, OnToolWindowItem)
    ON_COMMAND_RANGE(ID_VIEW_MUSIC_CONTROL, ID_VIEW_HOTKEYS, OnToolWindowItem)
    ON_COMMAND_RANGE(ID_VIEW_KARAOKE, ID_VIEW_KARAOKE, OnToolWindowItem)
    ON_COMMAND_RANGE(ID_VIEW_TAGS, ID_VIEW_TAGS, OnToolWindowItem)
    // ---- main menu: checkers, Options, Fixed BPM and Pitch Adjustment
    ON_COMMAND(ID_TOOLS_CHECKERS, RunChecker)
    ON_COMMAND(ID_OPTIONS_USER_SETTINGS, OnOptionsUserSettings)
    ON_COMMAND(ID_OPTIONS_LYRICS, OnOptionsLyrics)
    ON_COMMAND(ID_OPTIONS_CHOREOGRAPHY, OnOptionsChoreography)
    ON_COMMAND(ID_OPTIONS_HOTKEYS, OnOptionsHotkeys)
    ON_COMMAND(ID_OPTIONS_OUTPUT_DEVICE, SelectOutputDevice)
    ON_COMMAND_RANGE(ID_FIXED_BPM_LIST_1, ID_FIXED_BPM_LIST_3, OnFixedBpmListItem)
    ON_COMMAND_RANGE(ID_FIXED_BPM_122, ID_FIXED_BPM_132, OnFixedBpmValueItem)
    ON_COMMAND_RANGE(ID_PITCH_LIST_1, ID_PITCH_LIST_3, OnPitchListItem)
    ON_COMMAND_RANGE(ID_PITCH_PLUS_5, ID_PITCH_MINUS_5, OnPitchValueItem)
    // ---- main menu: File (import, restore, clearing), window places, Help
    ON_COMMAND(ID_FILE_IMPORT_DATABASE, ImportFromOldDatabase)
    ON_COMMAND(ID_FILE_IMPORT_OLD, ImportFromOldFiles)
    ON_COMMAND(ID_FILE_RESTORE_PATHS, RestoreAllPaths)
    ON_COMMAND(ID_FILE_RESTORE_DATABASE, RestoreDatabase)
    ON_COMMAND(ID_FILE_CLEAR_MUSIC_COMBOS, ClearMusicCombos)
    ON_COMMAND(ID_FILE_RESTORE_WINDOW_PLACES, RestoreWindowPositions)
    ON_COMMAND(ID_HELP_CONTENTS, OnHelpContents)
    // ---- window place: wheel and move
    ON_WM_MOUSEWHEEL()
    ON_WM_MOVE()
END_MESSAGE_MAP()

CMirtalDlg::CMirtalDlg(CWnd* parent)
    : CDialogEx(IDD, parent), m_musicPage(std::make_unique<CDlgMp3>()), m_dlgMp3(*m_musicPage)
{
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(135) : LoadIconResource(135);
    m_firstPaintDone = 0;
    m_layoutReady = 0;
    m_firstRun = 0;
    m_pageCount = kMaxPages;
}

CMirtalDlg::~CMirtalDlg()
{
    toolplaces::SetKeepClear(nullptr);
    // The window goes while the pages it holds still exist.
    if (m_hWnd && g_mainWnd == m_hWnd)
        g_mainWnd = nullptr;
    if (m_hWnd)
        DestroyWindow();
    RemoveSongSettingsNotifier();
    // Tool windows that went with the window are freed now.
    toolwin::FreePending();
    // A read-only run ends with its window and the pages it held.
    CDbAccess::SetReadOnly(false);
    EndBackupThread();
    // So does the run's one connection to each database, its log emptied into the file.
    CDbAccess::CloseConnections();
}

void CMirtalDlg::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, kCommandSinkId, m_commandSink);
    DDX_Text(dx, kCommandSinkId, m_commandSinkText);
    DDX_Control(dx, IDC_MAIN_POSITION_SLIDER, m_slider);
}

BOOL CMirtalDlg::PreTranslateMessage(MSG* msg)
{
    // The music page keeps a few keys to its own controls (Backspace, Ctrl with a letter).
    if (msg->message == WM_KEYDOWN && !m_dlgMp3.KeepsKey(*msg)) {
        // A document that the scroll keys move by the program's steps does not scroll by
        // them in its own way as well (nor a page down by Space, the play key).
        const bool documentKey = IsKeyOfScrolledDocument(*msg);
        OnKeyDown(UINT(msg->wParam), 0, 0);
        if (documentKey)
            return TRUE;
        // Space is the play/pause key wherever the focus is: a button that has the focus
        // (a transport button just clicked) is not pressed by it as well.
        if (msg->wParam == VK_SPACE)
            if (CWnd* focus = CWnd::FromHandle(msg->hwnd); focus && (focus->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON))
                return TRUE;
        // The arrow and page keys scroll the lyrics: the position slider, focused by the click
        // that moved the song, does not move the song with them as well.
        if (msg->hwnd == m_slider.GetSafeHwnd() && msg->wParam >= VK_PRIOR && msg->wParam <= VK_DOWN)
            return TRUE;
    }
    // Esc is never the dialog's Cancel: it goes on to the focused control.
    if (msg->wParam == VK_ESCAPE)
        return FALSE;
    return CDialogEx::PreTranslateMessage(msg);
}

void CMirtalDlg::EqualizerNotifier::SwitchEqualizer(bool on)
{
    if (m_owner.m_hWnd)
        m_owner.SendMessage(WM_KEYDOWN, on ? CMD_EQUALIZER_ON : CMD_EQUALIZER_OFF, 0);
}

// Another window may have installed its own since; that one stays.
void CMirtalDlg::RemoveSongSettingsNotifier()
{
    if (SongSettingsNotifier() == &m_songSettingsNotifier)
        SetSongSettingsNotifier(nullptr);
}

// ---- start-up -----------------------------------------------------------------------

BOOL CMirtalDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();

    // The About item of the system menu.
    const std::string about = LoadResourceString(101);
    if (CMenu* sys = GetSystemMenu(FALSE); sys && !about.empty()) {
        sys->AppendMenu(MF_SEPARATOR);
        sys->AppendMenu(MF_STRING, IDM_ABOUTBOX, about.c_str());
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    m_sliderStyle = 0;

    m_fn.InitGlobals();
    m_fn.InitDataFolder();
    failure::ForgetReported();
    g_mainWnd = m_hWnd;
    SetSongSettingsNotifier(&m_songSettingsNotifier);
    // A tool window opening at a place of its own choice leaves the menu bar and the
    // music page's transport (its top 194 pixels, above the lists) free.
    toolplaces::SetKeepClear([this] {
        CRect band;
        GetWindowRect(band);
        if (m_dlgMp3.m_hWnd) {
            CRect page;
            m_dlgMp3.GetWindowRect(page);
            band.bottom = page.top + 194;
        }
        return band;
    });

    RunStartupSteps();
    if (m_startupFailed)
        return TRUE;
    if (!m_damagedNote.empty())
        MessageBox(m_hWnd, m_damagedNote + " " + m_damagedGoesOn, kAppCaption, MB_OK | MB_ICONWARNING);
    // From here on a logout ends the program as File > Exit does, saving what it keeps.
    win::MainWindowStarted();
    // Followed from the loop's first turn: utility.db and choreo.db may be used here alone all run.
    CDbAccess::BeginLooks();

    UpdateData(FALSE);
    return TRUE;
}

namespace {

// The error as the user can read it, also where the exception names only a code.
std::string describe(const std::exception& e) { return failure::Words(e); }

} // namespace

void CMirtalDlg::ReportStartupFailure(const std::string& file, const std::string& error)
{
    m_startupFailed = true;
    const std::string path = g_baseFolder.empty() ? file : m_fn.AddBackslash(g_baseFolder) + file;
    // A damaged mirtal.db the start went on with is told here, in the one box.
    const bool damaged = !m_damagedNote.empty() && file == "mirtal.db";
    failure::CannotStart("Mirtal cannot start: the database \"" + path +
                             "\" could not be opened or brought up to date.\n\n" + error +
                             (damaged ? "\n\n" + m_damagedNote + "\n\n" + StartAfresh(path) : std::string()),
                         m_hWnd);
    // The program never runs half-started.
    EndDialog(IDABORT);
}

void CMirtalDlg::RunStartupSteps()
{
    // The main database: the program cannot work without it.
    bool relocate = false;
    if (!CheckDatabaseAtStart()) {
        m_startupFailed = true;
        EndDialog(IDABORT);
        return;
    }
    try {
        m_musicDb.Init();
        // Every setting the Options pages know starts at its construction value.
        options::SeedSettings(m_musicDb, g_baseFolder, win::CurrentDisplay().dpiY);
    } catch (const std::exception& e) {
        ReportStartupFailure("mirtal.db", describe(e));
        return;
    }
    // An import the last run did not end: its transaction was never committed, so SQLite has
    // rolled it back as the file was opened. The caller is told once.
    try {
        if (const std::string cut = CImportOldWorker::TakeCutShortMark(m_musicDb); !cut.empty()) {
            const std::string note = "The import from " + cut + " was cut short; nothing of it was kept.";
            m_fn.WriteLog(note);
            MessageBox(m_hWnd, note, kAppCaption, MB_OK | MB_ICONWARNING);
        }
    } catch (const std::exception& e) {
        failure::Report(failure::Describe("The mark of an unfinished import could not be read.", e, "mirtal.db"));
    }
    // The other two are not needed to start: the user is told and start-up goes on.
    SetAsideDamagedDatabases();
    try {
        m_choreoDb.Open();
    } catch (const std::exception& e) {
        failure::Report(failure::Describe("The choreography database could not be opened.", e, "choreo.db"));
    }
    try {
        m_utilityDb.Init();
    } catch (const std::exception& e) {
        failure::Report(failure::Describe("The utility database could not be opened.", e, "utility.db"));
    }
    try {
        // A new file starts with the calls of the delivered level lists, for Show Calls; lists
        // still as an earlier version seeded them get this version's.
        m_utilityDb.SeedCalls();
    } catch (const std::exception&) {
        // A file that cannot be written (said above, or read-only) keeps its empty lists.
    }

    DetectDisplayDpi();
    try {
        relocate = ReadStartupSettings();
    } catch (const std::exception& e) {
        ReportStartupFailure("mirtal.db", describe(e));
        return;
    }

    PrepareGlobalLyricsFolder();
    if (m_firstRun)
        PrepareMusicFolder();
    // The level documents the default paths name, into a data folder that lacks them or still
    // holds an earlier version's.
    leveldocs::Deliver(leveldocs::SourceFolder(win::ProgramPath()), g_baseFolder);

    CreateStatusBar();

    if (relocate) {
        try {
            m_musicDb.RelocatePaths();
        } catch (const std::exception& e) {
            ReportStartupFailure("mirtal.db", describe(e));
            return;
        }
    }
    EnsurePreviewFile();
    WriteCueSheetCss(true, m_fn.AddBackslash(g_baseFolder) + "cuesheet2.css");

    // Before the music page starts the sound device on a thread of its own.
    PrepareBackupThread();
    CreatePages();
    m_lyricsWindowKeys = 0;
    m_lastClientWidth = 0;
    m_lastClientHeight = 0;
    m_layoutReady = 1;

    try {
        m_hotkeys.fill(0);
        LoadHotkeyTable();
        m_dlgMp3.InitTrackFilterLabels();
        LoadFixedBpmMenu();
        LoadPitchMenu();
    } catch (const std::exception& e) {
        ReportStartupFailure("mirtal.db", describe(e));
        return;
    }
    if (m_markersPanel)
        m_dlgMp3.Markers().OnMarkersButton();
    // The tool windows and the equalizer the settings ask for at start.
    try {
        if (g_timerVisible)
            ToggleToolWindow(ID_VIEW_TIMER);
        if (m_eqSaveState)
            SwitchEqualizer(true, true);
        if (m_selectOutputAtStart)
            SelectOutputDevice();
    } catch (...) {
        CMirtalApp::HandleFailure(std::current_exception());
    }
}

void CMirtalDlg::DetectDisplayDpi()
{
    CDC dc;
    dc.CreateIC("DISPLAY");
    const int dpi = std::max(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
    if (dpi > 99)
        g_largeLayout = 1;
}

void CMirtalDlg::CreateStatusBar()
{
    if (!m_statusBar.Create(this))
        return;
    const UINT indicators[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
    m_statusBar.SetIndicators(indicators, 5);
    m_statusBar.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH | SBPS_POPOUT, 0);
    for (int i = 1; i < 4; ++i)
        m_statusBar.SetPaneInfo(i, ID_SEPARATOR, SBPS_POPOUT, 110);
    m_statusBar.SetPaneInfo(4, ID_SEPARATOR, SBPS_POPOUT, g_largeLayout ? 155 : 110);
    if (g_largeLayout)
        g_compressedView = 0;
    RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
}

// ---- first paint ----------------------------------------------------------------------

void CMirtalDlg::OnPaint()
{
    if (IsIconic()) {
        CPaintDC dc(this);
        CRect rect;
        GetClientRect(rect);
        const int cx = GetSystemMetrics(SM_CXICON);
        const int cy = GetSystemMetrics(SM_CYICON);
        dc.DrawIcon((rect.Width() - cx + 1) / 2, (rect.Height() - cy + 1) / 2, m_hIcon);
    } else {
        CDialogEx::OnPaint();
    }
    StartFirstPaintWork();
}

void CMirtalDlg::StartFirstPaintWork()
{
    if (m_reportNextPaint) {
        m_reportNextPaint = false;
        PostMessage(WM_FIRST_PAINT_REPORT);
    }
    if (m_firstPaintStarted || m_startupFailed)
        return;
    // Once only, even when the work itself paints (its dialogs run their own loops);
    // it runs right after this paint rather than inside it.
    m_firstPaintStarted = true;
    PostMessage(WM_FIRST_PAINT_WORK);
}

LRESULT CMirtalDlg::OnFirstPaintWork(WPARAM, LPARAM)
{
    ShowSplash();
    PlaceMainWindow();
    // The tab area paints from here on, placed (CreatePages held it).
    if (m_tabCtrl.m_hWnd)
        m_tabCtrl.SetRedraw(TRUE);
    // For timing the whole start from outside (the start-up benchmark): the paint that
    // shows the placed window with its level and page is the one the user waits for.
    if (std::getenv("MIRTAL_REPORT_FIRST_PAINT")) {
        m_reportNextPaint = true;
        Invalidate();
    }
    if (m_firstRun) {
        m_firstRun = 0;
        // The choices count from now on, not from the next start.
        CGlobal settings;
        if (settings.DoModal() == IDOK)
            TakeUserSettings();
    }
    BeginWaitCursor();
    StartBackup();
    return 0;
}

LRESULT CMirtalDlg::OnFirstPaintReport(WPARAM, LPARAM)
{
    std::fputs("first paint\n", stderr);
    std::fflush(stderr);
    return 0;
}

void CMirtalDlg::ShowSplash()
{
    CStartWin splash;
    splash.Create(CStartWin::IDD, this);
    splash.ShowWindow(SW_SHOW);
    splash.UpdateWindow();
    int level = 1;
    try {
        level = m_musicDb.GetSettingInt(keys::kGeneralLevel, 1);
    } catch (const std::exception& e) {
        m_fn.WriteLog(std::string("The stored level could not be read: ") + e.what());
    }
    SetLevel(level);
    SelectPage(0);
    splash.DestroyWindow();
}

void CMirtalDlg::PlaceMainWindow()
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    if (height <= 600) {
        ShowWindow(SW_MAXIMIZE);
    } else {
        MoveWindow((width - 1024) / 2, (height - 768) / 2, 1024, 730);
        CenterWindow();
    }
    if (m_maxStart)
        ShowWindow(SW_MAXIMIZE);
}

void CMirtalDlg::OnTimer(UINT_PTR id)
{
    if (m_backupPollId && id == m_backupPollId) {
        FinishBackupIfDone();
        return;
    }
    if (m_backupAgainId && id == m_backupAgainId) {
        StartBackupAgain();
        return;
    }
    if (m_timer1Id && id == m_timer1Id) {
        KillTimer(m_timer1Id);
        m_timer1Id = 0;
        EndWaitCursor();
        // A tool window the caller opened meanwhile (the start's backup may end late) keeps the keyboard.
        m_dlgMp3.TakeBackFocus();
        UpdateData(FALSE);
    }
    CDialogEx::OnTimer(id);
}

void CMirtalDlg::ParkFocus()
{
    if (m_commandSink.m_hWnd)
        m_commandSink.SetFocus();
    UpdateData(FALSE);
}

// ---- window --------------------------------------------------------------------------

void CMirtalDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
    } else {
        CDialogEx::OnSysCommand(id, lParam);
    }
}

void CMirtalDlg::OnHelpAbout()
{
    CAboutDlg about;
    about.DoModal();
}

HCURSOR CMirtalDlg::OnQueryDragIcon() { return m_hIcon; }

void CMirtalDlg::OnWindowPosChanged(WINDOWPOS* pos)
{
    CDialogEx::OnWindowPosChanged(pos);
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(client);
    const int w = client.Width();
    const int h = client.Height();
    if ((w == m_lastClientWidth && h == m_lastClientHeight) || !m_layoutReady)
        return;
    m_lastClientWidth = w;
    m_lastClientHeight = h;
    if (m_tabCtrl.m_hWnd) {
        m_tabCtrl.MoveWindow(5, 5, w - 10, h - 55);
        m_tabCtrl.Invalidate();
    }
    if (m_slider.m_hWnd) {
        m_slider.MoveWindow((w - 1010) / 2 + 5, h - 45, 1010, 20);
        m_slider.Invalidate();
    }
}

void CMirtalDlg::OnSize(UINT type, int cx, int cy)
{
    CDialogEx::OnSize(type, cx, cy);
    // A minimised window is not painted here: its first paint's work starts now.
    if (type == SIZE_MINIMIZED)
        StartFirstPaintWork();
    RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
}

// ---- options --------------------------------------------------------------------------

void CMirtalDlg::OnOptionsMusic()
{
    if (!m_musicDb.CanStore("The options are unchanged."))
        return;
    COptionMusic options;
    if (options.DoModal() == IDOK)
        ApplySettings();
}
