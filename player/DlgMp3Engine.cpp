// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music page's audio engine: the start of the audio library, its errors,
// the restart after a device change, the sound font and the song's beat scan.
#include "player/DlgMp3.h"
#include "player/Mp3Transport.h"
#include "player/Mp3Tempo.h"
#include "player/SystemSoundFont.h"
#include "store/SettingKeys.h"

#include "karaoke/Karalux.h"
#include "platform/audio/BassFx.h"
#include "platform/audio/BassPlugin.h"
#include "platform/audio/DecoderRegistry.h"
#include "platform/audio/FileProbe.h"
#include "platform/win/MessageBox.h"
#include "store/ActReport.h"
#include "store/PlayerGlobals.h"
#include "store/SendCommand.h"
#include "store/StoreGlobals.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// The karaoke add-on: the data folder's copy first, then the one beside the program.
std::string KaraokeLibraryPath()
{
    namespace fs = std::filesystem;
    const std::string name = "libkaralux.so";
    std::error_code ec;
    const fs::path inData = fs::path(g_baseFolder) / name;
    if (!g_baseFolder.empty() && fs::exists(inData, ec))
        return inData.string();
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = program.parent_path() / name;
        if (fs::exists(beside, ec))
            return beside.string();
    }
    return inData.string();
}

} // namespace

std::function<BOOL(int, DWORD, DWORD)>& CDlgMp3::InitHook()
{
    static std::function<BOOL(int, DWORD, DWORD)> hook;
    return hook;
}

namespace {

BOOL InitDevice(int device, DWORD flags)
{
    if (auto& hook = CDlgMp3::InitHook())
        return hook(device, 44100, flags);
    return BASS_Init(device, 44100, flags, nullptr, nullptr);
}

// A device this process has open already is ready to use.
bool Opened(BOOL ok) { return ok || BASS_ErrorGetCode() == BASS_ERROR_ALREADY; }

// An output waiting for its sound server is looked at this often; the caller
// is told why there is no sound once it has waited this long (a login's
// server that comes a moment late goes unmentioned).
constexpr UINT kAwaitedTickMs = 1000;
constexpr int kTellNoOutputAfterSeconds = 5;

const char* const kNoOutputText = "Bass.dll can not find a sounddevice on the computer\n\n"
                                  "Mirtal goes on without sound, and songs are heard by themselves as soon as a "
                                  "sound server answers. Until then the status bar says \"No sound output\".";

} // namespace

void CDlgMp3::StartAudio()
{
    m_fn.EnterDataFolder();
    const bool mono = m_db.GetSettingBool(keys::kMusicBassMono, 1);
    const DWORD flags = mono ? BASS_DEVICE_MONO : 0;
    if (HIWORD(BASS_GetVersion()) != BASSVERSION)
        ::MessageBox(m_hWnd, "Error: BASS version 2.4 or greater was not loaded!", "Mirtal", MB_ICONSTOP);

    m_timers.Stop(kTimerAudioRetry);
    AwaitAudio();
    // Probing the sound system takes a noticeable time (PortAudio asks every ALSA
    // device), so the device opens on a worker while the page goes on starting.
    const bool chosenDevice = g_outputDevice >= 0 || mono;
    const int device = g_outputDevice;
    const HWND page = m_hWnd;
    m_audioOpening = std::async(std::launch::async, [=]() -> std::pair<bool, int> {
        bool opened = Opened(chosenDevice ? InitDevice(device, flags) : InitDevice(-1, 0));
        // A chosen device that fails falls back to the default one at once.
        if (!opened && chosenDevice)
            opened = Opened(InitDevice(-1, 0));
        const std::pair<bool, int> result{opened, opened ? BASS_OK : BASS_ErrorGetCode()};
        if (page)
            ::PostMessage(page, UWM_AUDIO_OPENED);
        return result;
    });
    m_audioChosenDevice = chosenDevice;

    BASS_PluginLoad(KaraokeLibraryPath().c_str(), 0);
    KARALUX_SetConfig(KARALUX_CONFIG_NODRAW, 1);
    BASS_SetConfig(35, 1);
    BASS_SetConfig(BASS_CONFIG_AAC_MP4, 1);
    LoadSoundFont();
}

void CDlgMp3::AwaitAudio()
{
    if (!m_audioOpening.valid())
        return;
    const auto [opened, code] = m_audioOpening.get();
    if (!opened) {
        // The default device is tried again later only when a retry can help (it
        // exists but is busy).
        if (m_audioChosenDevice || code == BASS_ERROR_DEVICE)
            ReportNoDevice(code);
        else
            m_timers.Arm(kTimerAudioRetry, 5000);
    }
    StartOutput();
    m_audioStarted = 1;
    if (opened)
        WatchAwaitedOutput();
}

void CDlgMp3::WatchAwaitedOutput()
{
    const bool awaited = BASS_IsStarted() == BASS_ACTIVE_PAUSED_DEVICE;
    // An output that has played once and then lost its server is the status
    // bar's to tell, not a box's.
    if (!awaited)
        m_noOutputTold = true;
    if (!awaited && m_outputAwaitedSeconds < 0)
        return;
    if (!awaited) {
        m_timers.Stop(kTimerAudioRetry);
        m_outputAwaitedSeconds = -1;
    } else if (m_outputAwaitedSeconds < 0) {
        m_outputAwaitedSeconds = 0;
        m_timers.Arm(kTimerAudioRetry, kAwaitedTickMs);
    } else if (++m_outputAwaitedSeconds >= kTellNoOutputAfterSeconds && !m_noOutputTold) {
        m_noOutputTold = true;
        ::MessageBox(m_hWnd, kNoOutputText, "Mirtal", MB_ICONEXCLAMATION);
    }
    if (m_hWnd)
        m_transport->UpdateStatusTexts();
}

void CDlgMp3::StartOutput()
{
    BASS_Start();
    if (g_maxVolume)
        BASS_SetVolume(1.0f);
    g_masterVolume = int(BASS_GetVolume() * 100);
}

LRESULT CDlgMp3::OnAudioOpened(WPARAM, LPARAM)
{
    AwaitAudio();
    return 0;
}

void CDlgMp3::ReportNoDevice(int code)
{
    if (code == BASS_ERROR_DEVICE)
        ::MessageBox(m_hWnd, "Bass.dll can not find a sounddevice on the computer", "Mirtal", MB_ICONSTOP);
    else
        ShowBassError("Can not init Bass.dll", code);
}

// The second attempt on the default device, five seconds after the first.
void CDlgMp3::OpenAudioDevice()
{
    if (m_outputAwaitedSeconds >= 0) {
        WatchAwaitedOutput();
        return;
    }
    m_timers.Stop(kTimerAudioRetry);
    if (!Opened(InitDevice(-1, 0))) {
        ReportNoDevice(BASS_ErrorGetCode());
        return;
    }
    StartOutput();
    WatchAwaitedOutput();
}

std::string CDlgMp3::BassErrorText(const std::string& message, int code, const std::string& hint)
{
    char head[201];
    std::snprintf(head, sizeof head, "%s\n\nBASS error code: %d", message.c_str(), code);
    if (!hint.empty())
        return std::string(head) + "\r\n\r\n" + hint;
    return std::string(head) + (code == BASS_ERROR_HANDLE ? "\r\n\r\nCheck the filepath."
                                                          : "\r\n\r\nSee the helpfile for more information.");
}

std::string CDlgMp3::UnplayableSongHint(const std::string& path, int code)
{
    const size_t sep = path.find_last_of("/\\");
    const std::string name = "\"" + (sep == std::string::npos ? path : path.substr(sep + 1)) + "\"";
    std::string kind = audio::DecoderRegistry::extensionOf(path);
    for (char& c : kind)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    switch (audio::openFailureOf(path, code)) {
    case audio::OpenFailure::Unreadable: return name + " cannot be read: it is no file, or you may not open it.";
    case audio::OpenFailure::Empty: return name + " is empty.";
    case audio::OpenFailure::Damaged: return name + " is damaged: its sound cannot be decoded.";
    case audio::OpenFailure::NotItsKind: return name + " holds no " + kind + " music: it is another kind of file.";
    case audio::OpenFailure::Unsupported: return name + " is in a format this build of Mirtal cannot play.";
    case audio::OpenFailure::Other: break;
    }
    return {};
}

void CDlgMp3::ShowBassError(const std::string& message) { ShowBassError(message, BASS_ErrorGetCode()); }

void CDlgMp3::ShowBassError(const std::string& message, int code, const std::string& hint)
{
    ::MessageBox(m_hWnd, BassErrorText(message, code, hint), "Mirtal", MB_ICONSTOP);
    if (code == BASS_ERROR_START || code == BASS_ERROR_ALREADY)
        SendCommand(CMD_SELECT_OUTPUT_DEVICE_ON_ERROR);
}

bool CDlgMp3::ReopenOutput()
{
    // Without a device, or with a song that got no stream on it, there is
    // nothing to keep.
    if (BASS_IsStarted() == BASS_ACTIVE_STOPPED || (!g_currentSongPath.empty() && !m_stream))
        return false;
    const bool mono = m_db.GetSettingBool(keys::kMusicBassMono, 1);
    const bool chosenDevice = g_outputDevice >= 0 || mono;
    // A chosen device that fails falls back to the default one, as at the start;
    // a mixer of another channel count cannot stay (NOTAVAIL).
    bool opened = chosenDevice && InitDevice(g_outputDevice, (mono ? BASS_DEVICE_MONO : 0) | BASS_DEVICE_REINIT);
    if (!opened && BASS_ErrorGetCode() != BASS_ERROR_NOTAVAIL)
        opened = InitDevice(-1, BASS_DEVICE_REINIT);
    if (!opened)
        return false;
    StartOutput();
    if (actreport::Wanted()) {
        char what[64];
        std::snprintf(what, sizeof what, "output reopened, the song at %.4f s",
                      m_stream ? BASS_ChannelBytes2Seconds(m_stream, BASS_ChannelGetPosition(m_stream, BASS_POS_BYTE))
                               : 0.0);
        actreport::Tell(what);
    }
    m_outputAwaitedSeconds = -1;
    m_timers.Stop(kTimerAudioRetry);
    WatchAwaitedOutput();
    return true;
}

void CDlgMp3::RestartAudio()
{
    AwaitAudio();
    // The output opens afresh under the song: a caller who picks the output
    // again in the middle of a dance keeps the dancers' place, and the song's
    // opening (its lyrics search with it) does not run again.
    if (ReopenOutput())
        return;
    // Otherwise the song and the library go first: the new device (or an
    // earlier one) is then opened afresh, and the song is opened again there.
    const std::string path = g_currentSongPath;
    const int list = m_currentList, row = m_currentRow, type = m_listType, naming = m_namingMode;
    const float position = g_position;
    const bool wasPlaying = g_playing != 0;
    if (g_playing)
        m_transport->Pause();
    FreeSong();
    BASS_Free();
    StartAudio();
    if (path.empty())
        return;
    OpenSong(list, row, path, type, 1, naming);
    if (g_currentSongPath != path)
        return;
    if (position > 0)
        m_transport->SeekTo(position);
    if (wasPlaying && !g_playing)
        m_transport->Play();
}

void CDlgMp3::LoadSoundFont()
{
    if (m_soundFont)
        BASS_MIDI_FontFree(m_soundFont);
    m_soundFont = g_soundFontPath.empty() ? 0 : BASS_MIDI_FontInit(g_soundFontPath.c_str(), 0);
    m_soundFontNote.clear();
    m_soundFontSilent = false;
    m_soundFontNoteShown = false;
    if (!m_soundFont) {
        // Without a font MIDI plays silence: a fresh folder names "default.sf2",
        // which is not there, so the system's General MIDI font steps in.
        const std::string system = soundfont::SystemFont();
        if (!system.empty())
            m_soundFont = BASS_MIDI_FontInit(system.c_str(), 0);
        const std::string chosen = "The sound font \"" + g_soundFontPath + "\" was not found";
        if (m_soundFont && !g_soundFontPath.empty()) {
            m_soundFontNote = chosen + ": MIDI songs play with " + system + ".";
        } else if (!m_soundFont) {
            m_soundFontSilent = true;
            m_soundFontNote = (g_soundFontPath.empty() ? std::string("No sound font is chosen") : chosen) +
                              " and the system has no General MIDI sound font: MIDI songs play silent.\n\n"
                              "Choose a sound font (*.sf2) as \"Midi Soundfont\" in Options > Music.";
        }
        if (!m_soundFontNote.empty())
            m_fn.WriteLog(m_soundFontNote);
    }
    const BASS_MIDI_FONT font{m_soundFont, -1, 0};
    BASS_MIDI_StreamSetFonts(0, &font, m_soundFont ? 1 : 0);
}

void CDlgMp3::TellSoundFont()
{
    if (m_soundFontNote.empty() || (m_soundFontNoteShown && !m_soundFontSilent))
        return;
    m_soundFontNoteShown = true;
    ::MessageBox(m_hWnd, m_soundFontNote, "Mirtal", MB_ICONEXCLAMATION);
}

BOOL CDlgMp3::DestroyWindow()
{
    // An opening still under way ends before the library is freed.
    if (m_audioOpening.valid())
        m_audioOpening.wait();
    m_audioOpening = {};
    BASS_Free();
    m_stream = 0;
    g_cdgStream = 0;
    return CDialogEx::DestroyWindow();
}
