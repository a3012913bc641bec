// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "app/Global.h"

#include <filesystem>
#include <system_error>

#include "app/GlobalIds.h"
#include "controls/FolderPicker.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Shell.h"
#include "platform/win/ShellLink.h"
#include "store/AppGlobals.h"
#include "store/ResourceIds.h"
#include "store/SettingKeys.h"
#include "store/StoreGlobals.h"

namespace {

// Shows the user settings, lets the caller change them and stores them on OK. The members are the
// master copy: OnInitDialog fills them from the music database, the click handlers change them and
// push them out with UpdateData(FALSE), and OnOkButton reads the controls back before writing all
// of it in one batch. Nothing is stored before that, so Cancel has nothing to undo. The static
// shortcut functions use no dialog state.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// The radio buttons: the first of each group and the place of each in its group.
struct Radio {
    int id;
    // A pointer to member, so that one loop in OnRadio can set whichever of the five groups the
    // button belongs to.
    int CGlobal::*value;
    int index;
};

} // namespace

// The radio range runs from 1137 to 1303 and so also spans the browse buttons and the shortcut
// box. The first matching entry wins, so their own entries have to stand before it.
BEGIN_MESSAGE_MAP(CGlobal, CDialogEx)
    ON_BN_CLICKED(IDC_OK, OnOkButton)
    ON_BN_CLICKED(IDC_CANCEL, OnCancelButton)
    ON_BN_CLICKED(IDC_DEFAULT, OnDefault)
    ON_BN_CLICKED(IDC_USER_LYRICS_BROWSE, OnBrowseLyrics)
    ON_BN_CLICKED(IDC_USER_MUSIC_BROWSE, OnBrowseMusic)
    ON_BN_CLICKED(IDC_USER_SHORTCUT, OnShortcut)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_USER_LYRICS_DEFAULT, IDC_USER_MUSIC_LATEST, OnRadio)
END_MESSAGE_MAP()

CGlobal::CGlobal(CWnd* parent) : CDialogEx(IDD, parent) {}

void CGlobal::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_USER_LYRICS_BROWSE, m_lyricsBrowse);
    DDX_Control(dx, IDC_USER_MUSIC_BROWSE, m_musicBrowse);
    // Each DDX_Radio names the first button of its group and exchanges the chosen button's place,
    // counted from 0. The indexes in OnRadio's table must follow the same order.
    DDX_Radio(dx, IDC_USER_NAMING_LABEL_TITLE, m_naming);
    DDX_Radio(dx, IDC_USER_MUSIC_LATEST, m_musicChoice);
    DDX_Text(dx, IDC_USER_MUSIC_FOLDER, m_musicFolder);
    DDX_Radio(dx, IDC_USER_LYRICS_SELECT, m_lyricsChoice);
    DDX_Text(dx, IDC_USER_LYRICS_FOLDER, m_lyricsFolder);
    DDX_Radio(dx, IDC_USER_DATABASE_FIRST, m_searchOrder);
    DDX_Radio(dx, IDC_USER_SEARCH_LABEL, m_searchKey);
    DDX_Check(dx, IDC_USER_SHORTCUT, m_shortcut);
}

// OnInitDialog compares this text exactly with the stored lyrics path, so a change in how it is
// built also changes which lyrics button is marked.
std::string CGlobal::DataFolder(const char* name) const { return m_fn.AddBackslash(g_baseFolder) + name; }

BOOL CGlobal::OnInitDialog()
{
    // The base class runs the first data exchange, which attaches the browse buttons; they can
    // only be styled after it.
    CDialogEx::OnInitDialog();
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));
    // The shortcut is a request for this run of the dialog, not a stored setting, so it starts
    // cleared.
    m_shortcut = 0;

    m_db.BeginBatch();
    m_naming = m_db.GetSettingInt(keys::kMusicColNameGlobal, 0);
    m_searchOrder = m_db.GetSettingInt(keys::kLyricsSearchOrder, 0);
    m_searchKey = m_db.GetSettingInt(keys::kLyricsSearchForGlobal, 0);
    m_lyricsFolder = m_db.GetSetting(keys::kLyricsPathGlobal, 0);
    m_musicChoice = m_db.GetSettingInt(keys::kMusicUseDefaultMusicFolder, 0);
    m_musicFolder = m_db.GetSetting(keys::kMusicPathDefaultMusicFolder, 0);
    m_db.CommitBatch();
    // The default folder is the data folder's "text", the folder the default paths name.
    m_lyricsChoice = m_lyricsFolder == DataFolder("text") ? 1 : 0;

    for (CButtonST* button : {&m_lyricsBrowse, &m_musicBrowse}) {
        button->SetBitmaps(417, kMagenta);
        button->OffsetColor(CButtonST::BTNST_COLOR_BK_IN, 30);
        button->SetColor(CButtonST::BTNST_COLOR_FG_IN, RGB(0, 128, 0));
        button->DrawTransparent(TRUE);
    }
    UpdateData(FALSE);
    return TRUE;
}

void CGlobal::OnRadio(UINT id)
{
    // Ids in the range that are not listed here change nothing. Example: a click on 1289,
    // "Database only", finds index 2 and sets m_searchOrder to 2.
    static const Radio radios[] = {
        {IDC_USER_NAMING_LABEL_TITLE, &CGlobal::m_naming, 0},   {IDC_USER_NAMING_TITLE_LABEL, &CGlobal::m_naming, 1},
        {IDC_USER_NAMING_TITLE, &CGlobal::m_naming, 2},         {IDC_USER_MUSIC_LATEST, &CGlobal::m_musicChoice, 0},
        {IDC_USER_MUSIC_DEFAULT, &CGlobal::m_musicChoice, 1},   {IDC_USER_LYRICS_SELECT, &CGlobal::m_lyricsChoice, 0},
        {IDC_USER_LYRICS_DEFAULT, &CGlobal::m_lyricsChoice, 1}, {IDC_USER_DATABASE_FIRST, &CGlobal::m_searchOrder, 0},
        {IDC_USER_DIRECTORY_FIRST, &CGlobal::m_searchOrder, 1}, {IDC_USER_DATABASE_ONLY, &CGlobal::m_searchOrder, 2},
        {IDC_USER_DIRECTORY_ONLY, &CGlobal::m_searchOrder, 3},  {IDC_USER_SEARCH_LABEL, &CGlobal::m_searchKey, 0},
        {IDC_USER_SEARCH_TITLE, &CGlobal::m_searchKey, 1},      {IDC_USER_SEARCH_FILENAME, &CGlobal::m_searchKey, 2},
    };
    for (const Radio& r : radios)
        if (r.id == int(id)) {
            this->*r.value = r.index;
            UpdateData(FALSE);
            return;
        }
}

void CGlobal::OnShortcut()
{
    // Flips the member instead of reading the box; UpdateData then makes the box agree with it.
    m_shortcut = m_shortcut ? 0 : 1;
    UpdateData(FALSE);
}

void CGlobal::Browse(std::string& folder, int& choice, int chosen)
{
    CFolderPicker picker;
    const std::string picked = picker.BrowseEx(this, "Select a folder:", 0, folder, BIF_NEWDIALOGSTYLE);
    // A cancelled choice keeps the folder.
    if (!picked.empty()) {
        // Choice and folder change together, so picking a folder also marks the button that uses
        // it.
        choice = chosen;
        folder = picked;
    }
    UpdateData(FALSE);
}

void CGlobal::OnBrowseLyrics() { Browse(m_lyricsFolder, m_lyricsChoice, 0); }

// The button for a folder of the caller's own is second in the music group but first in the lyrics
// group, hence 1 here and 0 above.
void CGlobal::OnBrowseMusic() { Browse(m_musicFolder, m_musicChoice, 1); }

// Changes only the members and the controls; the defaults reach the database when OK is pressed.
void CGlobal::OnDefault()
{
    m_shortcut = 0;
    m_naming = 0;
    m_searchOrder = 0;
    m_searchKey = 2;
    m_lyricsChoice = 1;
    m_musicChoice = 0;
    m_lyricsFolder = DataFolder("text");
    m_musicFolder = DataFolder("mp3");
    UpdateData(FALSE);
}

void CGlobal::OnOkButton()
{
    // Picks up text typed into the folder fields, which no handler here follows.
    UpdateData(TRUE);
    m_db.BeginBatch();
    m_db.SetSetting(keys::kMusicColNameGlobal, std::to_string(m_naming), 0);
    m_db.SetSetting(keys::kMusicUseDefaultMusicFolder, std::to_string(m_musicChoice), 0);
    // Each OK overwrites the naming value of lists 1 to 3, whatever they held. The value written
    // lies outside the 0 to 2 of this dialog's own naming buttons.
    for (int list = 1; list <= 3; ++list)
        m_db.SetSetting(keys::MusicColName(list), "3", 0);
    m_db.SetSetting(keys::kLyricsSearchOrder, std::to_string(m_searchOrder), 0);
    m_db.SetSetting(keys::kLyricsSearchForGlobal, std::to_string(m_searchKey), 0);
    for (int list = 1; list <= 3; ++list)
        m_db.SetSetting(keys::LyricsSearchFor(list), "3", 0);
    m_db.SetSetting(keys::kLyricsPathGlobal, m_lyricsFolder, 0);
    m_db.SetSetting(keys::kMusicPathDefaultMusicFolder, m_musicFolder, 0);
    for (int list = 1; list <= 3; ++list)
        m_db.SetSetting(keys::LyricsPath(list), "Global", 0);
    m_db.SetSetting(keys::kMusicCol1NameGlobal, "Label", 0);
    m_db.SetSetting(keys::kMusicCol2NameGlobal, "Title", 0);
    m_db.CommitBatch();
    // Runs after the commit, so the settings are already written when the desktop is touched.
    if (m_shortcut)
        CreateDesktopShortcut(this, win::ProgramPath(), 0x0653);
    CDialogEx::OnOK();
}

// An empty result means that there is no desktop folder; CreateDesktopShortcut then stops before
// it writes.
std::string CGlobal::ShortcutPath(CWnd* owner)
{
    char desktop[MAX_PATH] = {};
    // The caller asked for the shortcut: a desktop folder not made yet (a new account) is made.
    if (!SHGetSpecialFolderPath(owner ? owner->m_hWnd : nullptr, desktop, CSIDL_DESKTOP, TRUE))
        return {};
    return MyFunctions().AddBackslash(desktop) + "mirtal.desktop";
}

std::string CGlobal::ShortcutIcon(const std::string& program)
{
    // Two folders up from the program's own: /usr/lib/mirtal/mirtal leads to
    // /usr/share/icons/hicolor/256x256/apps/mirtal.png once normalised.
    const std::filesystem::path installed = std::filesystem::path(program).parent_path() / ".." / ".." / "share" /
                                            "icons" / "hicolor" / "256x256" / "apps" / "mirtal.png";
    // With an error code the test does not throw; a path that cannot be examined falls back to the
    // theme name.
    std::error_code ec;
    if (std::filesystem::is_regular_file(installed, ec))
        return installed.lexically_normal().string();
    return "mirtal";
}

bool CGlobal::CreateDesktopShortcut(CWnd* owner, const std::string& target, WORD hotKey)
{
    const std::string path = ShortcutPath(owner);
    if (path.empty())
        return false;
    win::ShellLink link;
    link.target = target;
    link.description = "Mirtal for Square Dance Callers";
    link.hotKey = hotKey;
    // Without --data-folder the program takes the current directory as its data folder, so the
    // link names the one in use now.
    link.workingDirectory = g_baseFolder;
    link.iconPath = ShortcutIcon(target);
    return win::SaveShellLink(link, path);
}
