// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The lookup that finds the lyrics of a song: its marriage first, then the
// candidates of the record catalogue and the lyrics folders, in the order the
// settings choose, gathered in g_lyricsCandidates.
#include <optional>
#include <string>

class CMusicDb;
class MyFunctions;

// What one song's lookup searches with.
struct LyricsQuery {
    std::string musicPath;
    int format = 0;         // how the file's title is named: 0 "label - title", 1 "title - label", 2 whole
    int part = 0;           // the part of the title searched for
    std::string listFolder; // the lyrics folder of the song's list
    int searchOrder = 0;    // 0 catalogue then folders, 1 folders then catalogue, 2 catalogue, 3 folders
    bool takeFirst = false; // the first candidate answers even when there are more
};

class CLyricsLookup {
public:
    CLyricsLookup(CMusicDb& db, const MyFunctions& fn) : m_db(db), m_fn(fn) {}

    // The song's marriage, or the one candidate (the first with takeFirst), or "" when a
    // song that opens unattended finds several; nullopt when the caller must choose
    // among the candidates.
    std::optional<std::string> Find(const LyricsQuery& query);
    // The part of the music file's title the lookup searches for (format and part 0..2).
    std::string SearchName(const std::string& musicPath, int format, int part) const;
    // Appends the folder's non-audio files whose names hold the text to g_lyricsCandidates.
    void ScanFolder(const std::string& searchName, const std::string& folder);
    int CandidateCount() const { return m_candidateCount; }
    void ForgetCandidates() { m_candidateCount = 0; }

    // Held while a song is opened that plays by itself (jukebox, autostart): the
    // lookup then leaves the choice to the Find Lyrics window.
    class Unattended {
    public:
        Unattended(CLyricsLookup& lookup, bool on) : m_lookup(lookup), m_on(on ? 1 : 0)
        {
            m_lookup.m_unattended += m_on;
        }
        ~Unattended() { m_lookup.m_unattended -= m_on; }
        Unattended(const Unattended&) = delete;
        Unattended& operator=(const Unattended&) = delete;

    private:
        CLyricsLookup& m_lookup;
        int m_on;
    };

private:
    CMusicDb& m_db;
    const MyFunctions& m_fn;
    int m_candidateCount = 0;
    int m_unattended = 0;
};
