// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "player/MarkerList.h"

#include "controls/Comment.h"
#include "platform/win/MessageBox.h"
#include "store/CommandCodes.h"
#include "store/MusicDb.h"
#include "store/MyFunctions.h"
#include "store/PlayerGlobals.h"
#include "store/SendCommand.h"

#include <cstdlib>

namespace {

// The background colour is where a row keeps its flag: IsFlagged compares against kFlagged and
// Store saves the result. Painting a row in this colour flags it, and painting over it unflags it.
constexpr COLORREF kFlagged = RGB(255, 0, 0);
constexpr COLORREF kCurrent = RGB(0, 0, 255);
constexpr COLORREF kPlain = RGB(255, 255, 255);

} // namespace

namespace markers {

// Text without a colon counts as plain seconds, so "45" gives 45.
int Seconds(const std::string& text)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return std::atoi(text.c_str());
    return std::atoi(text.substr(0, colon).c_str()) * 60 + std::atoi(text.substr(colon + 1).c_str());
}

// A negative time is written as zero.
std::string TimeText(int seconds)
{
    if (seconds < 0)
        seconds = 0;
    std::string text = MyFunctions().SecondsToText(seconds);
    while (text.size() < 5)
        text.insert(text.begin(), '0');
    return text;
}

std::vector<Item> Parse(const std::string& text)
{
    std::vector<Item> items;
    size_t at = 0;
    for (size_t end; (end = text.find(';', at)) != std::string::npos; at = end + 1) {
        std::string item = text.substr(at, end - at);
        if (item.size() < 2)
            break;
        Item m;
        // The "r" must go before the time is read: Seconds("r01:30") would see 0 minutes and
        // return 30 instead of 90.
        if (item[0] == 'r') {
            m.flagged = true;
            item.erase(0, 1);
        }
        m.time = item;
        m.seconds = Seconds(item);
        items.push_back(m);
    }
    return items;
}

// The inverse of Parse. Only flag and time are written, as Parse works the seconds out again: a
// flagged "01:30" becomes "r01:30;".
std::string Write(const std::vector<Item>& items)
{
    std::string text;
    for (const Item& m : items)
        text += (m.flagged ? "r" : "") + m.time + ";";
    return text;
}

} // namespace markers

void CMarkerList::SetUp(const std::string& header, bool gridLines)
{
    m_list.SetColumnHeader(header);
    m_list.SetGridLines(gridLines ? TRUE : FALSE);
}

bool CMarkerList::IsFlagged(int row) const { return m_list.GetItemBkColor(row, 0) == kFlagged; }

void CMarkerList::Colour(int row, COLORREF colour) { m_list.SetItemBkColor(row, -1, colour); }

// Column 1 keeps the seconds as a number for sorting and for Track; the colour set last carries
// the flag.
void CMarkerList::AddRow(const std::string& time, int seconds, const std::string& comment, bool flagged)
{
    const int row = m_list.InsertItem(m_list.GetItemCount(), time);
    m_list.SetItemText(row, 1, std::to_string(seconds));
    m_list.SetItemText(row, 2, comment);
    Colour(row, flagged ? kFlagged : kPlain);
}

void CMarkerList::Load()
{
    m_list.DeleteAllItems();
    // With -1 the first Track after loading treats whichever marker it finds as a change.
    m_current = m_previousCurrent = -1;
    m_currentTime = 0;
    CMusicDb db;
    for (const markers::Item& m : markers::Parse(g_songMarkers))
        AddRow(m.time, m.seconds, db.GetMarkerComment(g_currentSongPath, std::to_string(m.seconds), 1), m.flagged);
    // The two options act separately: one locks a song that has markers, the other unlocks one
    // that has none. Without the matching option the lock stays as it was for the previous song.
    if (lockOnSelect && Count() > 0)
        locked = true;
    if (lockOffSelect && Count() == 0)
        locked = false;
}

// Rebuilds everything from the rows, so each change to the list must end here. The comments and
// seconds are parallel lists in row order: index i of both belongs to row i.
void CMarkerList::Store()
{
    std::vector<markers::Item> items;
    g_markerComments.clear();
    g_markerSeconds.clear();
    for (int row = 0; row < Count(); ++row) {
        items.push_back({TimeAt(row), markers::Seconds(TimeAt(row)), IsFlagged(row)});
        g_markerComments.push_back(m_list.GetItemText(row, 2));
        g_markerSeconds.push_back(m_list.GetItemText(row, 1));
    }
    g_songMarkers = markers::Write(items);
    if (autoMemory && m_options.saveSong)
        m_options.saveSong();
}

// A marker goes one second before the position, never before the start.
void CMarkerList::Make()
{
    if (locked)
        return;
    // At position 90.5 the marker goes to 89, "01:29"; at 1.0 or less it goes to 0.
    const int second = g_position > 1.0f ? int(g_position) - 1 : 0;
    const std::string time = markers::TimeText(second);
    // A second marker at the same time is refused, and nothing is stored.
    for (int row = 0; row < Count(); ++row)
        if (TimeAt(row) == time)
            return;
    AddRow(time, second, "", false);
    // Track, Next and Previous need the rows in time order. Sorting uses the seconds, since as
    // text "100:05" would come before "99:00".
    m_list.SortItems(1, TRUE);
    m_currentTime = int(g_position);
    Store();
}

void CMarkerList::Delete()
{
    if (locked || m_list.GetSelectedCount() == 0)
        return;
    // Runs from the bottom up, so a deletion does not shift the rows still to be checked.
    for (int row = Count() - 1; row >= 0; --row)
        if (m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)
            m_list.DeleteItem(row);
    Store();
}

// Without a selected marker every marker is flagged: the whole song's markers
// skipped at once, then unflagged one by one.
void CMarkerList::ToggleFlag()
{
    const int row = m_list.GetSelectionMark();
    if (row >= 0 && row < Count())
        Colour(row, IsFlagged(row) ? kPlain : kFlagged);
    else
        for (int r = 0; r < Count(); ++r)
            Colour(r, kFlagged);
    Store();
}

void CMarkerList::EditComment(CWnd* owner)
{
    const int row = m_list.GetSelectionMark();
    if (row < 0 || row >= Count()) {
        ::MessageBox(owner ? owner->m_hWnd : nullptr, "Select a Marker first!", "Mirtal", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CComment prompt(m_list.GetItemText(row, 2), owner);
    // Cancel and an empty text both leave the old comment in place.
    if (prompt.DoModal() == IDOK && !prompt.GetText().empty()) {
        m_list.SetItemText(row, 2, prompt.GetText());
        Store();
    }
}

void CMarkerList::SeekTo(float seconds)
{
    // The command carries no time, so the position must be set before it is sent.
    g_position = seconds;
    SendCommand(CMD_SEEK_TO_MARKER);
}

void CMarkerList::GoToSelected()
{
    const int row = m_list.GetSelectionMark();
    // Without a valid selected row this goes to the start of the song.
    SeekTo(row >= 0 && row < Count() ? float(markers::Seconds(TimeAt(row))) : 0.0f);
    if (!g_playing) {
        // Set before the play command, so the fade choice is there when play starts.
        g_fadeInNextPlay = fadeIn ? 1 : 0;
        SendCommand(CMD_PLAY_PAUSE);
    }
}

void CMarkerList::Previous()
{
    if (Count() > 0) {
        int i = m_current;
        // While playing, the current marker is the target, so its section starts again. When
        // stopped exactly on it, that would go nowhere, so the search begins one row earlier.
        if (!g_playing && i >= 0 && markers::Seconds(TimeAt(i)) == int(g_position))
            --i;
        // Flagged rows are passed over. With markers at 15, 90 (flagged) and 165, stopped at 165,
        // the search goes from row 2 over row 1 to row 0 and seeks to 15. Running out of rows
        // gives 0.
        while (i >= 0 && IsFlagged(i))
            --i;
        SeekTo(i >= 0 ? float(markers::Seconds(TimeAt(i))) : 0.0f);
        if (!g_playing)
            g_fadeInNextPlay = fadeIn ? 1 : 0;
    }
    Track();
}

// With no plain marker ahead the window starts the song again from its start;
// the page's next only moves forward, so there it stays.
void CMarkerList::Next()
{
    if (Count() > 0) {
        // The last row is its own next: if it is current and plain, the target is that marker
        // again. The index passes the end only when the rows from here on are all flagged, and the
        // time is then 0.
        int i = std::min(m_current + 1, Count() - 1);
        if (!g_playing && markers::Seconds(TimeAt(i)) == int(g_position))
            i = std::min(i + 1, Count() - 1);
        while (i < Count() && IsFlagged(i))
            ++i;
        const float t = i < Count() ? float(markers::Seconds(TimeAt(i))) : 0.0f;
        // For the page a target of 0 is never ahead of the position, so no seek happens.
        if (!m_options.pageNext || g_position < t)
            SeekTo(t);
        if (!g_playing)
            g_fadeInNextPlay = fadeIn ? 1 : 0;
    }
    Track();
}

void CMarkerList::Track()
{
    if (Count() == 0)
        return;
    int current = -1;
    // Later rows overwrite earlier ones, so the last marker not past the position wins: markers at
    // 15, 90 and 165 with position 100 give row 1. Before the first marker the result stays -1 and
    // no row is current.
    for (int row = 0; row < Count(); ++row)
        if (std::atoi(m_list.GetItemText(row, 1).c_str()) <= g_position)
            current = row;
    m_current = current;
    // Scrolls only when the current marker changes, not on each call, or the list would keep
    // moving during one section.
    if (current != m_previousCurrent) {
        m_previousCurrent = current;
        if (Count() > 5 && current > 2)
            m_list.Scroll(CSize(0, scrollAmount));
    }
    // Flagged rows are left out because repainting them would erase their flag.
    for (int row = 0; row < Count(); ++row)
        if (!IsFlagged(row))
            Colour(row, row == current ? kCurrent : kPlain);
    // Acts only within the second in which the marker starts, so playing from the middle of a
    // flagged section is not interrupted. With a flagged marker at 90 and the next at 165, second
    // 90 seeks to 165. If that one is flagged too, the next call skips it in turn.
    if (current >= 0 && int(g_position) == std::atoi(m_list.GetItemText(current, 1).c_str())) {
        if (IsFlagged(current)) {
            // The flagged section ends at the next marker, or at the song's end for the last one.
            SeekTo(current + 1 < Count() ? float(markers::Seconds(TimeAt(current + 1))) : float(g_songLength));
        }
        // Read after a possible skip, so the elapsed time counts from where play continues.
        m_currentTime = int(g_position);
    }
}
