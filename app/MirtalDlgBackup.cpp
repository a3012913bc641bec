// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Keeping the caller's data safe: the backup copy of the main database at
// each start, Restore Database, Restore All Paths, and the imports of an
// older version's data.
#include "player/DlgMp3.h"
#include "player/Mp3Sources.h"
#include "app/MirtalDlg.h"
#include "app/MirtalDlgPlaces.h"

#include "app/Global.h"
#include "import/ImportOld.h"
#include "import/ImportOldWorker.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WaitNote.h"
#include "store/DatabaseBackup.h"
#include "store/DbAccess.h"
#include "store/FailureReport.h"
#include "store/StoreGlobals.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>


namespace {

std::string dataFolder() { return g_baseFolder.empty() ? std::string(".") : g_baseFolder; }

} // namespace

void CMirtalDlg::BackupDatabase()
{
    BackupOutcome outcome;
    outcome.result = store::BackupAtStart(dataFolder(), &outcome.detail);
    ReportBackup(outcome);
}

namespace {
constexpr UINT_PTR kBackupPollTimer = 2;
constexpr UINT kBackupPollMs = 15;
// A backup that gave way to the caller's changes is made again this much later.
constexpr UINT_PTR kBackupAgainTimer = 3;
constexpr UINT kBackupAgainMs = 10000;
} // namespace

void CMirtalDlg::PrepareBackupThread()
{
    if (m_backupThread.joinable())
        return;
    m_backupThread = std::thread([job = m_backupJob.get_future()]() mutable {
        if (const std::function<void()> run = job.get())
            run();
    });
}

void CMirtalDlg::EndBackupThread()
{
    if (!m_backupThread.joinable())
        return;
    if (!m_backupJobGiven) {
        m_backupJobGiven = true;
        m_backupJob.set_value(nullptr);
    }
    m_backupThread.join();
}

void CMirtalDlg::StartBackup()
{
    // The copy and its two checks read the whole database: seconds on a large library.
    // Its own connections make it safe beside the window's writes, which wait for its read.
    m_backupStop = std::make_shared<store::BackupStop>();
    auto copy = std::make_shared<std::packaged_task<BackupOutcome()>>([folder = dataFolder(), stop = m_backupStop] {
        BackupOutcome outcome;
        try {
            outcome.result = store::BackupAtStart(folder, &outcome.detail, stop.get());
        } catch (const std::exception& e) {
            outcome.result = store::BackupResult::Failed;
            outcome.detail = e.what();
        }
        return outcome;
    });
    m_backup = copy->get_future();
    if (m_backupThread.joinable() && !m_backupJobGiven) {
        m_backupJobGiven = true;
        m_backupJob.set_value([copy] { (*copy)(); });
    } else {
        EndBackupThread();
        m_backupThread = std::thread([copy] { (*copy)(); });
        m_backupJobGiven = true;
    }
    m_backupPollId = SetTimer(kBackupPollTimer, kBackupPollMs, nullptr);
}

void CMirtalDlg::FinishBackupIfDone()
{
    if (!m_backup.valid() || m_backup.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    KillTimer(m_backupPollId);
    m_backupPollId = 0;
    const BackupOutcome outcome = m_backup.get();
    ReportBackup(outcome);
    // It gave way to the caller's changes: made again once they have gone into mirtal.db.
    if (outcome.result == store::BackupResult::Stopped && m_backupStop->GaveWay())
        m_backupAgainId = SetTimer(kBackupAgainTimer, kBackupAgainMs, nullptr);
    if (m_firstPaintDone)
        return;
    // What followed the copy at the first paint.
    m_timer1Id = SetTimer(1, 1000, nullptr);
    m_firstPaintDone = 1;
}

void CMirtalDlg::StartBackupAgain()
{
    KillTimer(m_backupAgainId);
    m_backupAgainId = 0;
    if (!m_backup.valid())
        StartBackup();
}

void CMirtalDlg::WaitForBackup()
{
    // The copy never outlives the window, nor does the end wait for a copy it will not use (its
    // check takes seconds on a large library): stopped, it is removed and the backups stay. A
    // read begun in the very moment of the stop misses it: said again until the copy has ended.
    while (m_backup.valid() && m_backup.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        m_backupStop->Stop();
    EndBackupThread();
}

void CMirtalDlg::ReportBackup(const BackupOutcome& outcome)
{
    // A failed copy is reported and the start goes on: nothing else depends on the backup.
    switch (outcome.result) {
    case store::BackupResult::Copied:
    case store::BackupResult::Skipped:
    case store::BackupResult::Stopped: break;
    case store::BackupResult::SourceBad:
        // Found damaged only now: the next start must read it whole again, not take it as noted.
        m_soundDatabase = false;
        if (m_damageTold)
            break;
        m_damageTold = true;
        AfxMessageBox(m_fn.AddBackslash(dataFolder()) + "mirtal.db is damaged" +
                          (outcome.detail.empty() ? std::string(": parts of it cannot be read")
                                                  : " (SQLite's check of it: " + outcome.detail + ")") +
                          ". It was not copied over its backups, which stay as they were.\n\nEnd Mirtal and start it "
                          "again: the start then offers the newest good backup, and keeps the damaged file under a "
                          "name of its own.",
                      MB_OK | MB_ICONEXCLAMATION);
        break;
    case store::BackupResult::Failed:
        // Which file, and why; mirtal.db itself is not touched by a failed copy.
        AfxMessageBox("Can't copy mirtal.db to mirtal.dbtmp\n\n" +
                          (outcome.detail.empty() ? dataFolder() + "/mirtal.db could not be read" : outcome.detail) +
                          ".\n\nmirtal.db itself is unchanged; the backups of earlier starts are kept.",
                      MB_OK | MB_ICONEXCLAMATION);
        break;
    }
}

namespace {

// At start a database another program holds is waited for this long before the caller is asked.
constexpr int kHeldWaitMs = 10000;
constexpr int kHeldPollMs = 200;

std::string namesOf(const std::vector<std::string>& paths)
{
    std::string names;
    for (size_t i = 0; i < paths.size(); ++i)
        names += (i == 0 ? "" : (i + 1 == paths.size() ? " and " : ", ")) + paths[i];
    return names;
}

std::vector<std::string> stillHeld(const std::vector<std::string>& paths)
{
    std::vector<std::string> held;
    for (const std::string& path : paths)
        if (CppSQLite3DB::HeldByAnother(path) || store::StrayLogHeld(path))
            held.push_back(path);
    return held;
}

} // namespace

bool CMirtalDlg::WaitForHeldDatabases(store::StartCheck& check)
{
    const std::string folder = dataFolder();
    // A lock is no damage: nothing held is judged, renamed or replaced, only waited for.
    const auto held = [&] {
        std::vector<std::string> paths;
        const auto add = [&](const std::string& file, store::DbState state) {
            const std::string path = m_fn.AddBackslash(folder) + file;
            if (state == store::DbState::Locked || CppSQLite3DB::HeldByAnother(path))
                paths.push_back(path);
        };
        add("mirtal.db", check.state);
        for (const store::OtherCheck& other : check.others)
            add(other.file, other.state);
        return paths;
    };
    std::vector<std::string> paths = held();
    while (!paths.empty()) {
        {
            std::vector<std::string> files;
            for (const std::string& path : paths)
                files.push_back(std::filesystem::path(path).filename().string());
            win::WaitNote note(kAppCaption + std::string(" waits"),
                               "Waiting for " + namesOf(files) + ", used by another program...");
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHeldWaitMs);
            while (!paths.empty() && std::chrono::steady_clock::now() < end) {
                note.Wait(kHeldPollMs);
                paths = stillHeld(paths);
            }
            if (paths.empty()) {
                // Let go: judged now, as the first check could not judge a held file.
                std::future<store::StartCheck> again =
                    std::async(std::launch::async, [folder] { return store::CheckAtStart(folder); });
                while (again.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                    note.Wait(20);
                check = again.get();
                paths = held();
                continue;
            }
        }
        const std::string text = namesOf(paths) + (paths.size() == 1 ? " is" : " are") +
                                 " used by another program (a backup or sync tool, or a second Mirtal).\n\n"
                                 "Mirtal has waited and changed nothing. Retry once the other program has let " +
                                 (paths.size() == 1 ? "it" : "them") + " go; Quit ends Mirtal.";
        if (MessageBox(m_hWnd, text, kAppCaption, MB_RETRYQUIT | MB_ICONWARNING | MB_DEFBUTTON2) != IDRETRY)
            return false;
    }
    return true;
}

bool CMirtalDlg::CheckDatabaseAtStart()
{
    const std::string folder = dataFolder();
    store::StartCheck check = store::TakeCheckAtStart(folder);
    if (!WaitForHeldDatabases(check))
        return false;
    for (const auto& [file, kept] : check.logsKept)
        TellAtStart(m_fn.AddBackslash(folder) + file +
                    " was missing, and beside its name lay the log of the last changes of the file that left it "
                    "(another program still had it open as it went). Mirtal keeps that log as " +
                    kept + ", so that no file put under the name takes those changes for its own.");
    for (const std::string& file : check.takenBack)
        TellAtStart(m_fn.AddBackslash(folder) + file + " was missing. Mirtal put in its place " +
                    m_fn.AddBackslash(folder) + file +
                    ".saved, the whole copy of it that its last run wrote back when the file was moved or deleted "
                    "while it ran, and goes on with it.");
    for (const auto& [file, kept] : check.savedBeside)
        TellAtStart(m_fn.AddBackslash(folder) + file + ".saved, the whole copy of " + file +
                    " that Mirtal wrote back when the file left its name during its last run, found another file "
                    "under that name: Mirtal goes on with " +
                    file + " as it stands, and keeps the copy as " + kept +
                    ". To go on with the copy instead, end Mirtal and put it in place of " + file + ".");
    m_otherChecks = check.others;
    // A folder that cannot be written runs read-only from here on, and nothing can be put in place.
    const std::string why = m_fn.WhyNotWritable(folder);
    CDbAccess::SetReadOnly(!why.empty());
    if (!why.empty()) {
        MessageBox(m_hWnd, "Nothing you change will be saved: " + why + ".", kAppCaption, MB_OK | MB_ICONWARNING);
        return true;
    }
    m_soundDatabase = check.state != store::DbState::Damaged;
    const bool damaged = check.state == store::DbState::Damaged;
    if (check.backup.empty())
        return !damaged || KeepDamagedCopy(check);
    m_soundDatabase = false;

    const char* what = check.state == store::DbState::Missing ? "missing" : (damaged ? "damaged" : "empty");
    // A new database must never be copied over the caller's data in the starts to come:
    // after No the backup offered is set aside.
    const std::string kept = damaged ? std::string() : store::KeptName(folder, check.backup);
    const std::string no = !damaged ? "No starts with an empty database; the backup is kept as " + kept + "."
                           : check.readable
                               ? std::string("No starts with the damaged database as it is, read-only (no change to it "
                                             "will be saved), or ends Mirtal if what a start reads is damaged.")
                               : std::string("No leaves it as it is, and Mirtal cannot start.");
    const std::string text = std::string("mirtal.db is ") + what + (damaged ? " (" + DamageInWords(check) + ")" : "") +
                             ", but a good backup of it exists:\n" + check.backup + "\n\nStart with the backup? " + no;
    if (MessageBox(m_hWnd, text, kAppCaption, MB_YESNO | MB_ICONWARNING) == IDYES) {
        std::string detail;
        if (store::RestoreBackup(folder, check.backup, &detail)) {
            m_fn.WriteLog(m_fn.AddBackslash(folder) + "mirtal.db was " + what + ": Mirtal put the backup " +
                          check.backup + " in its place, as asked at start.");
            m_soundDatabase = true;
            return true;
        }
        failure::CannotStart("The backup " + check.backup + " could not be put in place of mirtal.db" +
                                 (detail.empty() ? "" : " (" + detail + ")") +
                                 ".\n\nMirtal stops rather than start without your data; mirtal.db and the backup "
                                 "are as they were.",
                             m_hWnd);
        return false;
    }
    if (damaged) {
        // Written to, a damaged file can only get worse; the other files stay writable.
        CDbAccess::SetReadOnly(true, true);
        return true;
    }
    if (store::KeepBackupAside(folder, check.backup)) {
        m_soundDatabase = true;
        return true;
    }
    failure::CannotStart("The backup " + check.backup + " could not be kept as " + kept +
                             ".\n\nMirtal stops rather than start a new database beside it.",
                         m_hWnd);
    return false;
}

bool CMirtalDlg::KeepDamagedCopy(const store::StartCheck& check)
{
    // Without a backup the damaged file is all there is: copied as it is before anything writes it.
    const std::string main = m_fn.AddBackslash(dataFolder()) + "mirtal.db";
    std::string why;
    const std::string copy = store::KeepCopy(main, &why);
    const std::string kept =
        !copy.empty() ? "A copy of it as it is now is kept as " + copy + "." : "It could not be copied (" + why + ").";
    m_damageTold = true;
    if (!check.readable) {
        // Nothing of it can be read: no start can go on with it, this one changes nothing.
        failure::CannotStart("Mirtal cannot start: " + main +
                                 " is damaged (it cannot be read as a database), and there is no backup of it.\n\n" +
                                 kept + " Mirtal changed nothing.\n\n" + StartAfresh(main),
                             m_hWnd);
        return false;
    }
    m_damagedNote = main + " is damaged (" + DamageInWords(check) + "), and there is no backup of it.\n\n" + kept;
    if (!copy.empty()) {
        m_damagedGoesOn = "Mirtal goes on with the damaged file: what was in its damaged parts may be missing.";
    } else {
        // Written to, a damaged file can only get worse; the other files stay writable.
        CDbAccess::SetReadOnly(true, true);
        m_damagedGoesOn = "Mirtal starts with it as it is, read-only: no change to it will be saved.";
    }
    return true;
}

std::string CMirtalDlg::DamageInWords(const store::StartCheck& check)
{
    return check.readable ? "parts of it cannot be read" : "it cannot be read as a database";
}

std::string CMirtalDlg::StartAfresh(const std::string& path)
{
    return "To start afresh with a new, empty database, move " + path +
           " out of the data folder (or rename it); Mirtal makes a new one at its next start.";
}

void CMirtalDlg::SetAsideDamagedDatabases()
{
    const std::string folder = dataFolder();
    m_soundOthers.clear();
    for (const store::OtherCheck& check : m_otherChecks) {
        if (check.state != store::DbState::Damaged) {
            m_soundOthers.push_back(check.file);
            continue;
        }
        const std::string path = m_fn.AddBackslash(folder) + check.file;
        const bool utility = check.file == "utility.db";
        std::string text = path + " is damaged (it cannot be read whole).\n\n";
        std::string why = "nothing can be saved in the data folder";
        const std::string aside = CDbAccess::IsReadOnly() ? std::string() : store::SetAside(path, &why);
        if (!aside.empty()) {
            m_soundOthers.push_back(check.file);
            text += "It is kept as " + aside + ", and Mirtal goes on with a new" +
                    (utility ? NewUtilityDatabase() : ", empty choreo.db: the choreography it held is not available.");
        } else {
            text += "It could not be kept under another name (" + why + "); it is left as it is, and " +
                    (utility ? "the record catalogue, the cue sheets and the calls lists may not be available."
                             : "the choreography it holds may not be available.");
        }
        TellAtStart(text);
    }
}

void CMirtalDlg::TellAtStart(const std::string& text)
{
    // What the start did to a file of the data folder stays in mirtal.log beside the box.
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    m_fn.WriteLog(line);
    MessageBox(m_hWnd, text, kAppCaption, MB_OK | MB_ICONWARNING);
}

std::string CMirtalDlg::NewUtilityDatabase()
{
    // Made here, so that the box tells what the new file holds: the calls lists Mirtal comes with.
    int calls = 0;
    try {
        m_utilityDb.Init();
        calls = m_utilityDb.SeedCalls();
    } catch (const std::exception&) {
        // Told as the start opens the file again.
    }
    if (calls == 0)
        return ", empty utility.db: the record catalogue, the cue sheets and the calls lists are empty.";
    return " utility.db: the record catalogue and the cue sheets are empty; the calls lists hold the " +
           std::to_string(calls) + " calls of the level lists that come with Mirtal.";
}

namespace {

// The wait cursor for the span of a command, also when a database error ends it early.
class WaitCursor {
public:
    explicit WaitCursor(CCmdTarget& target) : m_target(&target) { m_target->BeginWaitCursor(); }
    ~WaitCursor() { End(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void End()
    {
        if (m_target)
            m_target->EndWaitCursor();
        m_target = nullptr;
    }

private:
    CCmdTarget* m_target;
};

} // namespace

void CMirtalDlg::RestoreDatabase()
{
    // Said before the question: on a read-only run nothing could be reset.
    if (!m_musicDb.CanStore("The database is unchanged."))
        return;
    if (MessageBox(m_hWnd, "Do you want restore all the Databases? \r\nYour settings will be lost.", kAppCaption,
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    WaitCursor wait(*this);
    m_musicDb.RestoreAllTables();
    m_dlgMp3.Sources().ClearComboHistories();
    CGlobal settings;
    settings.DoModal();
    ApplySettings();

    m_musicDb.BeginBatch();
    for (const mainplaces::Place& place : mainplaces::kPlaces)
        if (place.restored) {
            const std::string stored = m_musicDb.GetSetting(place.key, 0);
            *place.value = m_fn.StringToInt(stored);
            toolplaces::MarkUnstored(place.value, stored.empty());
        }
    m_musicDb.CommitBatch();

    LoadHotkeyTable();
    WriteCssToLyricsFolders();
    wait.End();
    LoadFixedBpmMenu();
    MessageBox(m_hWnd, "The Database is restored.", kAppCaption, MB_OK | MB_ICONINFORMATION);
}

void CMirtalDlg::RestoreAllPaths()
{
    if (!m_musicDb.CanStore("The paths are unchanged."))
        return;
    WaitCursor wait(*this);
    const CMusicDb::PathsStored paths = m_musicDb.SetDefaultPaths(0);
    m_dlgMp3.Sources().ClearComboHistories();
    wait.End();
    SetLevel(g_danceLevel);
    if (paths.stored == paths.all)
        MessageBox(m_hWnd, "The Paths are restored.", kAppCaption, MB_OK | MB_ICONINFORMATION);
    else
        MessageBox(m_hWnd,
                   std::to_string(paths.stored) + " of the " + std::to_string(paths.all) +
                       " settings of the paths are restored; the database has no row for the others.",
                   kAppCaption, MB_OK | MB_ICONEXCLAMATION);
}

void CMirtalDlg::RunOldImport(const std::string& source, const std::function<void(CImportOldWorker&)>& steps,
                              const char* restart)
{
    WaitCursor wait(*this);
    CImportOldWorker worker;
    const unsigned lostBefore = CDbAccess::LostWrites("mirtal.db");
    try {
        m_musicDb.CreateSchema();
        worker.BeginImport(source);
        steps(worker);
        worker.CommitImport();
        // Its log into the file now, not after the event: a file another program wrote over
        // meanwhile gets none of it, and the import must not be told as stored.
        CDbAccess::CloseConnections("mirtal.db");
    } catch (const std::exception& e) {
        worker.AbortImport();
        wait.End();
        if (!failure::AlreadyTold(e))
            failure::Tell(
                failure::Describe("The import from " + source + " failed; nothing of it was kept.", e, "mirtal.db"));
        return;
    }
    wait.End();
    if (CDbAccess::LostWrites("mirtal.db") != lostBefore) {
        MessageBox(m_hWnd,
                   "The import from " + source +
                       " is not in mirtal.db: another program wrote over the file while the import ran, as the box "
                       "about it says.",
                   kAppCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    for (const auto& [text, type] : worker.HeldBoxes())
        MessageBox(m_hWnd, text, kAppCaption, type);
    if (worker.StoredAny())
        MessageBox(m_hWnd, worker.StoredText(source) + "\n" + restart, kAppCaption, MB_OK | MB_ICONINFORMATION);
    else
        MessageBox(m_hWnd, worker.StoredText(source), kAppCaption, MB_OK | MB_ICONEXCLAMATION);
}

void CMirtalDlg::ImportFromOldDatabase()
{
    // Said before anything is asked: nothing chosen could be kept.
    if (!m_musicDb.CanStore("Nothing was imported."))
        return;
    CImportOld choice(1);
    if (choice.DoModal() != IDOK)
        return;
    const std::string path = choice.GetPath();
    RunOldImport(
        path,
        [&](CImportOldWorker& worker) {
            if (choice.GetImportMarked())
                worker.ImportMarkedFromDb(path);
            if (choice.GetImportMemory())
                worker.ImportMemoryFromDb(path);
            if (choice.GetImportTrack())
                worker.ImportTrackFromDb(path);
            if (choice.GetImportHotkeys())
                worker.ImportHotkeysFromDb(path);
            if (choice.GetImportStylesheet())
                worker.ImportStylesheetFromDb(path);
            if (choice.GetImportMarry())
                worker.ImportMarryFromDb(path);
            if (choice.GetImportSettings())
                worker.ImportSettingsFromDb(path);
            if (choice.GetImportMusic())
                worker.ImportMusicFromDb(path);
        },
        "Restart Mirtal for all the changes to apply.");
}

void CMirtalDlg::ImportFromOldFiles()
{
    if (!m_musicDb.CanStore("Nothing was imported."))
        return;
    CImportOld choice(0);
    if (choice.DoModal() != IDOK)
        return;
    const std::string folder = m_fn.AddBackslash(choice.GetPath());
    RunOldImport(
        choice.GetPath(),
        [&](CImportOldWorker& worker) {
            using Reader = std::function<bool(const std::string&)>;
            const struct {
                int wanted;
                const char* name;
                Reader read;
            } steps[] = {
                {choice.GetImportMarked(), "mark1.dat",
                 [&](const std::string& f) { return worker.ImportMarkedFile(f, 1); }},
                {choice.GetImportMarked(), "mark2.dat",
                 [&](const std::string& f) { return worker.ImportMarkedFile(f, 2); }},
                {choice.GetImportMarked(), "mark3.dat",
                 [&](const std::string& f) { return worker.ImportMarkedFile(f, 3); }},
                {choice.GetImportMemory(), "MirtalMem.txt",
                 [&](const std::string& f) { return worker.ImportMemoryFile(f); }},
                {choice.GetImportMarry(), "Marry.ini", [&](const std::string& f) { return worker.ImportMarryFile(f); }},
                {choice.GetImportTrack(), "TrackDatabase.txt",
                 [&](const std::string& f) { return worker.ImportTrackFile(f); }},
                {choice.GetImportSettings(), "Mirtal.ini",
                 [&](const std::string& f) { return worker.ImportSettingsFile(f); }},
                {choice.GetImportMusic(), "LoopDatabase.txt",
                 [&](const std::string& f) { return worker.ImportLoopFile(f); }},
            };
            // A missing file is skipped without a word; one that cannot be read is named, and what
            // is no file (a named pipe, a folder) is refused unopened.
            for (const auto& step : steps) {
                const std::string file = folder + step.name;
                const std::string why = step.wanted ? m_fn.WhyNotReadable(file) : MyFunctions::kNoSuchFile;
                if (why == MyFunctions::kNoSuchFile)
                    continue;
                if (!why.empty() || !step.read(file))
                    worker.HoldBox("Open " + file + " failed!" + (why.empty() ? "" : "\n" + why), MB_OK | MB_ICONSTOP);
            }
        },
        "Restart Mirtal for the changes to apply.");
}
