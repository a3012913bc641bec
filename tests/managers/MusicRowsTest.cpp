// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music manager's first screen: the rows read for it are the rows the whole list begins
// with, in the same order, whatever the texts and however many rows share a key.
#include "ManagersFixture.h"
#include "managers/ManagerPage.h"
#include "managers/MusicRows.h"

#include <atomic>

namespace managerstest {
namespace {

class MusicRowsTest : public ManagersTest {
protected:
    std::string rowsText(const std::vector<CMemArrayLarge>& rows, size_t count)
    {
        std::string out;
        for (size_t r = 0; r < std::min(count, rows.size()); ++r) {
            for (int c = 0; c < 25; ++c)
                out.append(rows[r].Col(c)).append(c < 24 ? "," : "\n");
        }
        return out;
    }
};

TEST_F(MusicRowsTest, TheFirstRowsAreTheRowsTheWholeListBeginsWith)
{
    // Odd texts: case, accents, numbers as texts and as numbers, empty and NULL, escapes, a
    // folder of backslashes, no extension, the same title in two folders, a row twice, the
    // placeholder row, flags stored twice or not as numbers; then 2 500 songs that share every
    // setting, so that a sort by a setting ties past what is made whole.
    exec("INSERT INTO music (path, speed, pitchfloat, tempo, volume, comment, rate, markers) VALUES "
         "('/m/a.mp3', 44100, 0.5, 1.5, 88, 'b', 3, '0:10;'),"
         "('/m/A.mp3', 44100, -0.5, 10, 9, 'B', 10, NULL),"
         "('/m/b/a.mp3', 48000, 2, 1.25, 100, '', 3, ''),"
         "('/m/\xC3\xA9t\xC3\xA9.mp3', 22050, NULL, 'fast', 100, 'caf\xC3\xA9', 2, 'x'),"
         "('/m/ete.mp3', 'abc', 1e20, NULL, 100, NULL, 2, 'y'),"
         "('/m/10.mp3', 10, 10, 10, 10, '10', 10, '10'),"
         "('/m/9.mp3', 9, 9, 9, 9, '9', 9, '9'),"
         "('/m/100.mp3', 100, 100, 100, 100, '100', 100, '100'),"
         "('', 44100, 0, 0, 0, 'empty path', 0, ''),"
         "(NULL, 44100, 0, 0, 0, 'no path', 0, ''),"
         "('/m/It[\xC2\xA4]s.mp3', 44100, 0, 0, 0, 'say [\xC2\xA3]hi[\xC2\xA3]', 1, ''),"
         "('C:\\music\\win.mp3', 44100, 0, 0, 0, 'win', 1, ''),"
         "('/m/noext', 44100, 0, 0, 0, 'n', 1, ''),"
         "('/m/x.y.mp3', 44100, 0, 0, 0, 'xy', 1, ''),"
         "('/m/twice.mp3', 44100, 0, 0, 0, 't', 1, ''),"
         "('/m/twice.mp3', 44100, 0, 0, 0, 't', 1, ''),"
         "('dummydb', 0, 0, 0, 0, '', 0, '');"
         "INSERT INTO flag (path, value) VALUES ('/m/a.mp3', '2'), ('/m/a.mp3', '7'), "
         "('/m/\xC3\xA9t\xC3\xA9.mp3', ' 3'), ('/m/9.mp3', 'x'), ('/m/10.mp3', '12');"
         "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 2500) "
         "INSERT INTO music (path, speed, pitchfloat, tempo, volume, comment, rate) "
         "SELECT '/s/Song ' || (n * 7919 % 2500) || '.mp3', 44100, 0, 0, 100, 'same', 0 FROM k;");
    CppSQLite3DB db;
    db.Open(dir.file("mirtal.db"));
    const std::atomic<bool> stop{false};
    for (int column = 0; column <= 18; ++column) {
        for (const bool descending : {false, true}) {
            managers::KeyOrder order;
            order.Reset(21, 20);
            order.Promote(column, false);
            const std::vector<int> keys = order.Keys();
            const std::vector<CMemArrayLarge> whole = musicrows::ReadSorted(dir.str(), keys, descending, stop);
            ASSERT_EQ(whole.size(), 2516u);
            for (const size_t count : {size_t(1), size_t(7), size_t(40)}) {
                const std::vector<CMemArrayLarge> first = musicrows::FirstRows(db, keys, descending, count, stop);
                EXPECT_EQ(rowsText(first, count), rowsText(whole, count))
                    << "column " << column << (descending ? " descending" : " ascending") << ", " << count << " rows";
                EXPECT_EQ(first.size(), count);
            }
        }
    }
}

TEST_F(MusicRowsTest, AListShorterThanTheScreenComesWhole)
{
    exec("INSERT INTO music (path) VALUES ('/m/b.mp3'), ('/m/a.mp3'), ('dummydb');");
    CppSQLite3DB db;
    db.Open(dir.file("mirtal.db"));
    const std::atomic<bool> stop{false};
    const std::vector<int> keys = {0, 1};
    EXPECT_EQ(rowsText(musicrows::FirstRows(db, keys, false, 30, stop), 30),
              rowsText(musicrows::ReadSorted(dir.str(), keys, false, stop), 30));
    EXPECT_EQ(musicrows::FirstRows(db, keys, false, 30, stop).size(), 2u);
    exec("DELETE FROM music;");
    EXPECT_TRUE(musicrows::FirstRows(db, keys, false, 30, stop).empty());
}

} // namespace
} // namespace managerstest
