// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/KeptFile.h"

#include "platform/win/MessageBox.h"
#include "platform/win/WidgetAccess.h"
#include "store/FailureReport.h"
#include "store/MyFunctions.h"
#include "store/StoreGlobals.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace store {

namespace {

namespace fs = std::filesystem;

// Tells the caller what became of a file of the data folder and what the program did about it,
// and notes it in the log. From an event loop the box comes once the event in hand is over,
// never inside a database call.
void tell(const std::string& text)
{
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    MyFunctions().WriteLog(line);
    const auto show = [text] { AfxMessageBox(text, MB_OK | MB_ICONWARNING); };
    if (win::InEventLoop())
        win::CallSoon(show);
    else
        show();
}

// What the program did where nothing certain can be told: the log only.
void note(const std::string& text) { MyFunctions().WriteLog(text); }

std::string inFolder(const std::string& name) { return MyFunctions().AddBackslash(g_baseFolder) + name; }

// What became of the file a connection had open, for a box: "was moved to ..." or "was deleted".
std::string whereItWent(const FileStamp& stamp, std::string* movedTo)
{
    *movedTo = WhereNow(stamp.device, stamp.inode);
    return movedTo->empty() ? "was deleted" : "was moved to " + *movedTo;
}

// Whether the bytes under the name begin as a database does. Read through a handle of its own,
// so only where no connection of this process has that file open (closing the handle would end
// the locks SQLite holds on it): where one has, it is taken for a database.
bool holdsDatabase(const std::string& name, const FileStamp& now)
{
    if (CppSQLite3DB::OpenOn(now.device, now.inode) > 0)
        return true;
    unsigned char header[100] = {};
    std::ifstream in(name, std::ios::binary);
    return in.read(reinterpret_cast<char*>(header), sizeof header) && IsDatabaseHeader(header, sizeof header);
}

LogIndex indexOf(const CppSQLite3DB& db)
{
    unsigned char bytes[LogIndex::kBytes];
    return db.ReadLogIndex(bytes, sizeof bytes) ? LogIndex::Of(bytes) : LogIndex{};
}

// Whether anything but the kept connection uses the file, or the log and index beside the name:
// another program (SQLite holds a lock on a database in write-ahead-log mode, and on its index,
// for as long as it has it open), or another connection of this process.
bool othersUse(const KeptFile& kept, const FileStamp& file)
{
    if (OthersHold(file.device, file.inode) || CppSQLite3DB::OpenOn(file.device, file.inode, kept.db.get()) > 0)
        return true;
    const FileStamp index = FileStamp::Of(kept.name + "-shm");
    return index.exists && OthersHold(index.device, index.inode);
}

// Whether a new file may take the name: the log beside it is empty and its index used by
// nobody, so that the new file begins with a log of its own. A spent log and index are removed.
bool nameIsFree(const std::string& name)
{
    const FileStamp log = FileStamp::Of(name + "-wal");
    const FileStamp index = FileStamp::Of(name + "-shm");
    if ((log.exists && log.size > 0) || (index.exists && OthersHold(index.device, index.inode)))
        return false;
    std::error_code ec;
    fs::remove(name + "-wal", ec);
    fs::remove(name + "-shm", ec);
    return true;
}

// Empties the log of what a connection wrote for content that is gone from the file: its frames
// can be read into nothing the file holds now. Only where nothing else uses the log.
void dropLog(const std::string& name)
{
    std::error_code ec;
    if (fs::file_size(name + "-wal", ec) > 0 && !ec)
        fs::resize_file(name + "-wal", 0, ec);
}

enum class Hand {
    None,   // nothing changed
    Times,  // its times, owner or rights only
    SQLite, // SQLite wrote into it what it logged first (this program's, or another's)
    Other,  // another hand wrote its content, for certain
    Unsure, // written, as its times say, without SQLite; the kernel did not report on it
};

Hand whoWrote(const KeptFile& kept, const FileStamp& now, FileWatch::Wrote wrote)
{
    if (wrote == FileWatch::Wrote::No || (wrote == FileWatch::Wrote::Unknown && !now.Written(kept.stamp)))
        return now.Unchanged(kept.stamp) ? Hand::None : Hand::Times;
    if (indexOf(*kept.db).CheckpointedSince(kept.index))
        return Hand::SQLite;
    // A checkpoint under way has written pages and not yet moved the index's mark.
    const FileStamp index = FileStamp::Of(kept.name + "-shm");
    if (index.exists && OthersHold(index.device, index.inode, LogIndex::kCheckpointLockByte))
        return Hand::SQLite;
    return wrote == FileWatch::Wrote::Yes ? Hand::Other : Hand::Unsure;
}

} // namespace

bool UsesLog(const CppSQLite3DB& db)
{
    unsigned char header[100] = {};
    return db.ReadHeader(header) && IsDatabaseHeader(header, sizeof header) && header[18] == 2 && header[19] == 2;
}

void KeptFile::Note()
{
    const FileStamp now = FileStamp::Of(name);
    // A file that left the name is the next look's to find.
    if (stamp.exists && !now.SameFile(stamp))
        return;
    // The index before the kernel's reports are let go: a checkpoint whose writes are reported
    // after this moved the index after it too.
    // The journal mode changes only with the file to one connection: while this one is open
    // and known in the log's mode, it stays.
    if (!wal || !now.SameFile(stamp))
        wal = db && db->IsOpen() && UsesLog(*db);
    index = wal ? indexOf(*db) : LogIndex{};
    stamp = now;
    FileWatch::Instance().Forget(watch);
}

void KeptFile::NoteOwnWrite()
{
    if (!db || !db->IsOpen() || dropsWrites || !wal || process != ::getpid())
        return;
    // Read before the kernel is asked: a checkpoint whose writes are reported after this moves
    // the index after it too. One under way, or cut short, is left to the next look.
    const LogIndex now = indexOf(*db);
    if (!now.valid || now.attempted != now.backfilled || !FileStamp::Of(name).SameFile(stamp))
        return;
    if (FileWatch::Instance().ContentWritten(watch) == FileWatch::Wrote::No)
        index = now;
}

bool KeptFile::MayWriteIntoFile() const
{
    if (!db || !db->IsOpen() || dropsWrites || !wal || process != ::getpid())
        return true;
    const FileStamp now = FileStamp::Of(name);
    // A file that left the name is still the one the connection read.
    if (!now.SameFile(stamp))
        return true;
    const Hand hand = whoWrote(*this, now, FileWatch::Instance().ContentWritten(watch));
    return hand != Hand::Other && hand != Hand::Unsure;
}

namespace {

// Puts a database in place of content that is gone (the file is set aside or removed from the
// name, the log beside it emptied of what belonged to it); answers the words of the box.
std::string replaceGone(KeptFile& kept, long long size)
{
    ++kept.lost;
    dropLog(kept.name);
    std::string said;
    if (size > 0) {
        std::string why;
        const std::string aside = SetAsideFile(kept.name, &why);
        said = aside.empty() ? " It could not be set aside (" + why + ")."
                             : " That file is kept as " + inFolder(aside) + ".";
    } else {
        std::error_code ec;
        fs::remove(kept.name, ec);
    }
    nameIsFree(kept.name);
    return said + "\n\n" + (kept.makeAnew ? kept.makeAnew() : std::string("Mirtal wrote nothing into it."));
}

std::string goneWords(const std::string& path, long long size)
{
    return path + " " + (size == 0 ? "was emptied" : "was written over with something that is not a database") +
           " by another program while Mirtal ran, so what it held is gone from it.";
}

} // namespace

bool KeptFile::StillWaiting()
{
    if (!waiting)
        return false;
    const FileStamp now = FileStamp::Of(name);
    const bool inPlace = now.SameFile(stamp);
    if (othersUse(*this, inPlace ? now : stamp))
        return true;
    // Let go: what the log holds belongs to content that is gone. The connection kept the other
    // program from being the last to close it (which would have written the log into the file).
    waiting = false;
    if (inPlace) {
        ++lost;
        dropLog(name);
    }
    if (db)
        db->CloseWithoutWriting();
    if (!inPlace)
        return false; // the name holds another file now, or none: the next open finds it
    if (now.size == 0 || !holdsDatabase(name, now)) {
        tell(goneWords(inFolder(name), now.size) + " The program that had it open has let go of it." +
             replaceGone(*this, now.size));
        return false;
    }
    note(inFolder(name) + ": the program that had it open let go of it; Mirtal reads it afresh.");
    return false;
}

void KeptFile::Follow()
{
    if (!db || !db->IsOpen() || process != ::getpid() || waiting)
        return;
    const FileStamp now = FileStamp::Of(name);
    if (now.SameFile(stamp)) {
        // Emptied, or written over with something that is not a database: what the file held is
        // gone from it, for certain. (A new file is empty until its first write.)
        const FileWatch::Wrote wrote = FileWatch::Instance().ContentWritten(watch);
        if (wrote == FileWatch::Wrote::No && now.Unchanged(stamp))
            return; // the common case: nobody touched it
        const std::string path = inFolder(name);
        unsigned char head[100] = {};
        const bool gone =
            now.size == 0 ? stamp.size > 0 : !(db->ReadHeader(head) && IsDatabaseHeader(head, sizeof head));
        if (gone && dropsWrites) {
            db->CloseWithoutWriting();
            tell(goneWords(path, now.size) +
                 "\n\nMirtal runs on this data folder read-only and changes nothing in it.");
            return;
        }
        if (gone) {
            if (othersUse(*this, now)) {
                // The connection stays open, unused: the other program is then not the last to
                // close the file, which would write the log into it.
                waiting = true;
                tell(goneWords(path, now.size) +
                     "\n\nAnother program still has it open and may use the log of changes beside it: Mirtal "
                     "leaves both as they are and puts a database in its place once that program has let go of "
                     "it. Until then nothing can be read from " +
                     name + " or stored in it.");
                return;
            }
            db->CloseWithoutWriting();
            tell(goneWords(path, now.size) + replaceGone(*this, now.size));
            return;
        }
        // In the older journal mode SQLite writes the file at each commit and sees another
        // writer by the file's change counter; a run that writes nothing has nothing to guard.
        if (!wal || dropsWrites) {
            if (!now.Unchanged(stamp))
                Note();
            return;
        }
        const Hand hand = whoWrote(*this, now, wrote);
        switch (hand) {
        case Hand::None: return;
        case Hand::Times: stamp = now; return;
        case Hand::SQLite: Note(); return;
        case Hand::Other:
        case Hand::Unsure: break;
        }
        const LogIndex logIndex = indexOf(*db);
        // An index not read may hold frames: the log is then the file's as far as anyone knows.
        const bool pending = !logIndex.valid || logIndex.Pending();
        const bool others = othersUse(*this, now);
        // What the log holds was written for the file as it was, and nothing else uses it: emptied
        // before the connection lets go, so that no moment leaves it beside the new content.
        if (hand == Hand::Other && pending && others) {
            // The connection stays open, unused: the other program is then not the last to close
            // the file, which would write the log into the new content.
            waiting = true;
            tell(path +
                 " was changed by another program while Mirtal ran (a copy put over it, say): its content was "
                 "written, not through SQLite.\n\nAnother program still has it open and uses the log of "
                 "changes beside it, which belong to the file as it was: Mirtal leaves both as they are, and "
                 "reads " +
                 name + " afresh once that program has let go of it. Until then nothing can be read from " + name +
                 " or stored in it.");
            return;
        }
        if (hand == Hand::Other && pending) {
            ++lost;
            dropLog(name);
        }
        // The pages the connection holds may not be the file's any more: it is opened afresh,
        // having written nothing.
        db->CloseWithoutWriting();
        const std::string found = path +
                                  " was changed by another program while Mirtal ran (a copy put over it, say): " +
                                  "its content was written, not through SQLite.";
        if (hand == Hand::Unsure) {
            // Its times say it was written; nothing says by whom. Read afresh, the log kept.
            note(path + " was written while Mirtal ran (its times changed), not as SQLite writes; Mirtal reads it "
                        "afresh and leaves the log beside it as it is.");
            return;
        }
        if (!pending) {
            tell(found + "\n\nMirtal reads it afresh and goes on with what it holds now; nothing of the file as it "
                         "was before was written into it.");
            return;
        }
        tell(found + "\n\nMirtal reads it afresh and goes on with what it holds now. The changes of the last moments "
                     "that were not yet written into the file belonged to the file as it was, and are not in it.");
        return;
    }

    // The file the connection has open left the name: moved, deleted, or another put in its place.
    const std::string path = inFolder(name);
    std::string movedTo;
    const std::string went = whereItWent(stamp, &movedTo);
    // Another program that has the old file open keeps its log beside the name: nothing else may
    // take the name's log until it lets go.
    const bool othersOld =
        OthersHold(stamp.device, stamp.inode) || CppSQLite3DB::OpenOn(stamp.device, stamp.inode, db.get()) > 0;
    const bool goesOnThere = !movedTo.empty();
    if (now.exists && holdsDatabase(name, now)) {
        if (othersOld) {
            if (!away) {
                away = true;
                tell(path + " was replaced by another file while Mirtal ran; the file Mirtal had open " + went +
                     ", and another program still has it open, with its log of changes beside the name.\n\nMirtal "
                     "goes on with the file it had open until that program has let go of it, then with the file now "
                     "in its place, and as it ends writes into that one what it holds open: the queue, window "
                     "places, the dance level and the like. What you change until then is stored in the file it had "
                     "open" +
                     (goesOnThere ? ", " + movedTo + "." : ", which was deleted: those changes are lost."));
            }
            return;
        }
        // Closed, the connection empties its log into the file it had open, wherever that went.
        db->Close();
        if (!nameIsFree(name)) {
            tell(path + " was replaced by another file while Mirtal ran, and the log beside the name is still in "
                        "use: Mirtal opens the new file once it is free.");
            return;
        }
        const bool wasAway = away;
        away = false;
        const std::string text = path + " was replaced by another file while Mirtal ran; the file Mirtal had open " +
                                 went + ".\n\nMirtal goes on with the file now in its place" +
                                 (goesOnThere ? "; " + movedTo + " keeps what Mirtal had written to it" : "") +
                                 ". As it ends, Mirtal writes into it what it holds open: the queue, window places, "
                                 "the dance level and the like.";
        if (wasAway)
            note(text);
        else
            tell(text);
        return;
    }
    // Nothing under the name, or something that is not a database: the data the connection has
    // open is written back under the name, so that the next start finds it there.
    std::string said = path + " " + went + " while Mirtal ran.";
    const auto goOnAway = [&](const std::string& why) {
        if (away)
            return;
        away = true;
        tell(said + "\n\n" + why + " Mirtal goes on with the file it had open" +
             (goesOnThere ? ", " + movedTo + ", and keeps what you change there."
                          : ": what you change now is lost when Mirtal ends."));
    };
    if (dropsWrites)
        return goOnAway("Mirtal runs on this data folder read-only and writes nothing back.");
    if (othersOld)
        return goOnAway("Another program still has it open, with its log of changes beside the name: Mirtal writes it "
                        "back under its name once that program has let go of it.");
    if (now.exists) {
        // Set aside alone: the log and index beside the name are the connection's own.
        std::error_code ec;
        const std::string aside = FreeName(name + ".damaged");
        fs::rename(name, aside, ec);
        if (ec)
            return goOnAway("What stands under its name now is not a database, and it could not be set aside (" +
                            ec.message() + ").");
        said += " What was put under its name is not a database; it is kept as " + inFolder(aside) + ".";
    }
    const std::string saved = name + ".saved";
    std::string why;
    if (!db->CopyInto(saved, &why))
        return goOnAway("Mirtal could not write what it holds back to " + path + " (" + failure::InWords(why) + ").");
    // Closed before the copy takes the name: it empties its log (the file of that name beside the
    // new one) into the file it had open, so that the new one finds none of it.
    db->Close();
    const bool wasAway = away;
    away = false;
    if (!nameIsFree(name) || ::renameat2(AT_FDCWD, saved.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) != 0) {
        tell(said + "\n\nMirtal wrote what it holds to " + inFolder(saved) +
             ", but another file, or another file's log, took the name meanwhile; Mirtal goes on with what stands "
             "there. Its next start puts " +
             saved + " in place where " + name + " is missing.");
        return;
    }
    const std::string text = said + "\n\nMirtal wrote what it holds back to " + path + " and goes on with it there" +
                             (goesOnThere ? "; " + movedTo + " keeps what it held until now." : ".");
    if (wasAway)
        note(text);
    else
        tell(text);
}

} // namespace store
