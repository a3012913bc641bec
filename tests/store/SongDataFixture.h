// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// A data folder holding a fresh mirtal.db, and the player's song globals put
// back after each test.
#include "StoreFixture.h"
#include "store/PlayerGlobals.h"
#include "store/MusicDb.h"

#include <string>

namespace storetest {

// Gives a test a database with its tables made and keeps changes to the song globals from reaching
// the next test. The DataFolder base is built first, so the data folder is already the temporary
// one when the globals are copied and CreateSchema runs. The destructor writes the globals back
// before the base restores the data folder. Tests act through db and check the stored result with
// Row, which reads over a connection of its own.
class SongData : public DataFolder {
protected:
    SongData() : m_saved(Snapshot()) { db.CreateSchema(); }
    ~SongData() override { m_saved.Restore(); }

    // One row of a query on mirtal.db, every field as text ("<null>" for NULL).
    std::vector<std::string> Row(const std::string& sql)
    {
        CppSQLite3DB conn;
        Open(conn);
        CppSQLite3Table t = conn.GetTable(sql);
        std::vector<std::string> out;
        // No match gives an empty vector, so a test should check the size before it indexes a
        // field.
        if (t.RowCount() < 1)
            return out;
        t.SetRow(0);
        for (int i = 0; i < t.FieldCount(); ++i)
            out.push_back(t.FieldTextOr(i, "<null>"));
        return out;
    }

    CMusicDb db;

private:
    // A song global that tests change needs a field here, a line in Restore and a place in
    // Snapshot; otherwise its value leaks into later tests.
    struct Globals {
        std::string path, comment, markers;
        float tempo, pitch, loopStart, loopEnd, keyTime;
        int speed, volume, rating, length, keySteps, eqOn, bass, mid, treble, eachSong;
        void Restore() const
        {
            g_currentSongPath = path;
            g_songComment = comment;
            g_songMarkers = markers;
            g_tempo = tempo;
            g_pitch = pitch;
            g_loopStart = loopStart;
            g_loopEnd = loopEnd;
            g_keychangeTime = keyTime;
            g_speedHz = speed;
            g_songVolume = volume;
            g_songRating = rating;
            g_songLength = length;
            g_keychangeSteps = keySteps;
            g_eqOn = eqOn;
            g_eqBass = bass;
            g_eqMid = mid;
            g_eqTreble = treble;
            g_eqEachSong = eachSong;
        }
    };
    // The values are matched to the fields by position alone. Two neighbours of the same type,
    // such as g_eqBass and g_eqMid, could be swapped without a compile error, and Restore would
    // then exchange them.
    static Globals Snapshot()
    {
        return {g_currentSongPath, g_songComment,   g_songMarkers, g_tempo,      g_pitch,      g_loopStart,
                g_loopEnd,         g_keychangeTime, g_speedHz,     g_songVolume, g_songRating, g_songLength,
                g_keychangeSteps,  g_eqOn,          g_eqBass,      g_eqMid,      g_eqTreble,   g_eqEachSong};
    }
    Globals m_saved;
};

} // namespace storetest
