// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The segment display, the digital clock and the analog clock: glyphs and
// their colours, the clock's text, hand angles and what each paint changes.
#include "controls/DigiClock.h"
#include "controls/DigiDisplay.h"
#include "controls/XAnalogClock.h"
#include "KitTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(DigiDisplay, MapsCharactersToGlyphs)
{
    // Digits take 1 to 10, capitals 11 to 36 and the five signs 37 to 41. Everything else falls to
    // the blank at 0, including '\xe9', which is negative where char is signed and must not be
    // used as an offset.
    const struct {
        char c;
        int index;
    } cases[] = {{' ', 0},  {'0', 1},  {'9', 10}, {'A', 11}, {'Z', 36}, {'*', 37},  {'+', 38},
                 {'-', 39}, {'.', 40}, {':', 41}, {'a', 0},  {'#', 0},  {'\xe9', 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CDigiDisplay::GetGlyphIndex(c.c), c.index) << c.c;
}

TEST(DigiDisplay, LightsTheGlyphsSegmentsInTheOnColour)
{
    CDigiDisplay d;
    d.SetBackColor(RGB(0, 0, 40));
    d.SetColor(RGB(60, 0, 0), RGB(0, 255, 0));
    // Glyph 1 is the digit 0 and 41 the colon: the colon is a third as wide, so a text's width
    // depends on which characters it has.
    EXPECT_EQ(d.GetGlyphSize(1), CSize(45, 87));
    EXPECT_EQ(d.GetGlyphSize(41), CSize(15, 87));
    const struct {
        char c;
        CPoint lit, unlit; // points inside segment boxes
    } cases[] = {
        {'1', {38, 20}, {20, 6}},  // upper right lit, top bar not
        {'-', {12, 43}, {38, 20}}, // middle bar lit, upper right not
        {'7', {20, 6}, {12, 43}},  // top bar lit, middle not
        {'a', {0, 0}, {20, 6}},    // a lower-case letter is blank
    };
    for (const auto& c : cases) {
        // The bitmap takes ownership of the created handle, and being declared before the dc it is
        // freed only after the dc that has it selected is gone.
        CBitmap glyph;
        ASSERT_TRUE(glyph.Attach(d.CreateGlyphBitmap(CDigiDisplay::GetGlyphIndex(c.c))));
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&glyph);
        // The blank has no lit segment, so its first point is only a filler and is not checked.
        if (c.c != 'a') {
            EXPECT_EQ(dc.GetPixel(c.lit), RGB(0, 255, 0)) << c.c;
        }
        // Unlit segments are drawn in the off colour rather than left out, and this holds for the
        // blank glyph too.
        EXPECT_EQ(dc.GetPixel(c.unlit), RGB(60, 0, 0)) << c.c;
        EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 40)) << "black becomes the background";
    }
    CBitmap colon;
    ASSERT_TRUE(colon.Attach(d.CreateGlyphBitmap(41)));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&colon);
    EXPECT_EQ(dc.GetPixel(7, 26), RGB(0, 255, 0));
    // Halfway between the two dots there is only background; (7, 26) above is in the upper dot.
    EXPECT_EQ(dc.GetPixel(7, 45), RGB(0, 0, 40));
}

TEST(DigiDisplay, StretchesTheGlyphsToFillTheControl)
{
    kit::Host host(700, 200);
    CDigiDisplay d;
    // "88:88:88" is 6 x 45 + 2 x 15 = 300 bitmap pixels; 600 pixels wide doubles each glyph.
    ASSERT_TRUE(d.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 87), &host, 1));
    // With black as the off colour, the unlit segments cannot be told from the black around them.
    d.SetColor(RGB(0, 0, 0), RGB(255, 0, 0));
    d.SetText("88:88:88");
    const QImage shot = kit::grab(d);
    // Only x is doubled: the control is 87 pixels high, the same as a glyph bitmap.
    EXPECT_EQ(kit::pixel(shot, 2 * 38, 20), RGB(255, 0, 0)) << "first glyph's upper right";
    EXPECT_EQ(kit::pixel(shot, 2 * 90 + 2 * 7, 26), RGB(255, 0, 0)) << "first colon's upper dot";
    // The last glyph starts at 300 - 45 = 255 in bitmap pixels, so its upper right segment lands
    // at 2 * (255 + 38) = 586.
    EXPECT_EQ(kit::pixel(shot, 2 * (255 + 38), 20), RGB(255, 0, 0)) << "last glyph ends at the right edge";
    EXPECT_EQ(kit::pixel(shot, 2 * 20, 20), RGB(0, 0, 0)) << "unlit segments vanish in the background";

    // An empty text paints nothing.
    d.SetText("");
    // With no glyphs there is no width to stretch; the paint only has to come back, so nothing is
    // compared.
    kit::grab(d);
}

TEST(DigiDisplay, EachNewTextLeavesOnTheScreenWhatAWholePaintShowsAndNothingBeneathIsPainted)
{
    // An odd width, so that glyph edges fall between pixels.
    kit::Host host(400, 100);
    // At 131 pixels wide for 300 bitmap pixels, a digit takes 19.65 pixels on the screen and
    // neighbours share a pixel column.
    CDigiDisplay d;
    ASSERT_TRUE(d.Create("", WS_CHILD | WS_VISIBLE, CRect(3, 5, 134, 53), &host, 1));
    d.SetBackColor(RGB(0, 0, 40));
    d.SetColor(RGB(60, 0, 0), RGB(0, 255, 0));
    d.SetText("12:59:58");
    // Lets the first paint finish before the counter goes in, since that one may well paint the
    // host too.
    win::PumpMessages(20);
    kit::PaintCounter beneath;
    host.widget()->installEventFilter(&beneath);
    // A clock's seconds, a new hour, a blink's dark half, a shorter and a wider text.
    for (const char* text : {"12:59:59", "13:00:00", "  :  :  ", "13:00:01", "13:01", "88:88:88", "11:11:11"}) {
        // "13:01" is only 4 x 45 + 15 = 195 bitmap pixels wide, so every glyph gets a new width
        // and place; repainting just the changed characters would leave remains of the old text.
        d.SetText(text);
        win::PumpMessages(20);
        ASSERT_EQ(kit::onScreen(d), kit::grab(d)) << text;
    }
    EXPECT_EQ(beneath.paints, 0) << "the window beneath the display was painted again";
}

TEST(DigiClock, ShowsTheTimeInTwentyFourOrTwelveHours)
{
    CDigiClock clock;
    EXPECT_EQ(clock.GetText(), "  :  ");
    // In twelve-hour mode 14 becomes 02 and 23 becomes 11, but 12 stays 12 and midnight is shown
    // as 00, not as 12.
    const struct {
        bool twelve;
        int h, m, s;
        const char* text;
    } cases[] = {
        {false, 14, 5, 9, "14:05:09"}, {true, 14, 5, 9, "02:05:09"},   {true, 0, 30, 0, "00:30:00"},
        {true, 12, 0, 0, "12:00:00"},  {true, 23, 59, 59, "11:59:59"},
    };
    for (const auto& c : cases) {
        clock.SetTwelveHourMode(c.twelve);
        EXPECT_EQ(clock.TimeText(c.h, c.m, c.s), c.text);
    }
}

TEST(DigiClock, TicksEverySecondFromItsCreation)
{
    kit::Host host;
    CDigiClock clock;
    ASSERT_TRUE(clock.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 150, 40), &host, 1));
    // Longer than one second, so at least one tick falls into it wherever the clock started.
    win::PumpMessages(1300);
    const std::string text = clock.GetText();
    // The real time is unknown, so only the form is checked; the length is asserted first because
    // the lines below index into the text.
    ASSERT_EQ(text.size(), 8u);
    EXPECT_EQ(text[2], ':');
    EXPECT_EQ(text[5], ':');
    clock.DestroyWindow();
}

TEST(DigiClock, RestsWhileHiddenAndShowsTheTimeAsSoonAsItIsShown)
{
    kit::Host host;
    // Hidden before the clock is created: the clock has WS_VISIBLE itself but is not visible while
    // its parent is not.
    host.ShowWindow(SW_HIDE);
    CDigiClock clock;
    ASSERT_TRUE(clock.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 150, 40), &host, 1));
    win::PumpMessages(1300);
    EXPECT_EQ(clock.GetText(), "  :  ") << "a clock on a hidden page has nothing to show";
    host.ShowWindow(SW_SHOW);
    // Much shorter than a tick, so the text checked next must come from the showing itself and not
    // from waiting for the timer.
    win::PumpMessages(50);
    const std::string shown = clock.GetText();
    ASSERT_EQ(shown.size(), 8u) << "shown, it reads the time at once";
    win::PumpMessages(2100);
    EXPECT_NE(clock.GetText(), shown) << "and ticks on";
    clock.DestroyWindow();
}

// ---- The analog clock ------------------------------------------------------------

std::tm timeOf(int h, int m, int s, int day = 11)
{
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so this is December 2026.
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = day;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    // Leaves it to the C library to work out whether daylight saving time applies.
    t.tm_isdst = -1;
    return t;
}

struct Analog {
    kit::Host host;
    CXAnalogClock clock;
    CFont font;
    Analog()
    {
        font.CreatePointFont(80, "MS Shell Dlg");
        host.SetFont(&font);
        // The bitmaps come before the size is asked for, because GetWindowSize reports 0 x 0
        // without them.
        clock.SetBitmaps(147, 148);
        EXPECT_TRUE(clock.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 20, 20), &host, 1));
        const CSize size = clock.GetWindowSize();
        clock.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        // Keeps the computer's time out of it, so that the clock shows exactly what SetTime gives
        // it.
        clock.SetUseSystemTime(FALSE);
    }
    QImage at(const std::tm& t)
    {
        clock.SetTime(t);
        return kit::grab(clock);
    }
};

TEST(XAnalogClock, PlacesTheHandsByTheirAngles)
{
    // Positions are minutes at 6 degrees each, and angles run counterclockwise from three o'clock:
    // 90 - 6 * 30 = -90, which is brought into range as 270.
    EXPECT_DOUBLE_EQ(CXAnalogClock::AngleOf(0), 90.0);
    EXPECT_DOUBLE_EQ(CXAnalogClock::AngleOf(15), 0.0);
    EXPECT_DOUBLE_EQ(CXAnalogClock::AngleOf(30), 270.0);
    EXPECT_EQ(CXAnalogClock::HourHandPosition(3, 0), 15);
    EXPECT_EQ(CXAnalogClock::HourHandPosition(15, 0), 15);
    // Five positions an hour plus one for every full 12 minutes: 12 * 5 + 30 / 12 = 62. It may
    // pass 59, and AngleOf folds it: 90 - 372 = -282, or 78, the same as for 0:30.
    EXPECT_EQ(CXAnalogClock::HourHandPosition(12, 30), 62);
    EXPECT_DOUBLE_EQ(CXAnalogClock::AngleOf(62), 78.0);
    EXPECT_DOUBLE_EQ(CXAnalogClock::AngleOf(CXAnalogClock::HourHandPosition(0, 30)), 78.0);
    // The arguments are position, radius, width and height. From the centre (50, 50) a radius of
    // 39 straight up gives y = 11, since y grows downwards.
    EXPECT_EQ(CXAnalogClock::PointAt(0, 39, 100, 100), CPoint(50, 11));
    EXPECT_EQ(CXAnalogClock::PointAt(15, 28, 100, 100), CPoint(78, 50));

    // At 3:00 the minute hand points up and the hour hand right.
    Analog a;
    a.clock.SetShowSeconds(FALSE);
    // The date box covers x 67 to 85 and y 42 to 56, so it would lie over the hour hand pixel at
    // (70, 50).
    a.clock.SetShowDate(FALSE);
    const QImage shot = a.at(timeOf(3, 0, 0));
    EXPECT_EQ(kit::pixel(shot, 50, 25), RGB(0, 0, 0)) << "minute hand";
    EXPECT_EQ(kit::pixel(shot, 70, 50), RGB(0, 0, 0)) << "hour hand";
    EXPECT_NE(kit::pixel(shot, 30, 50), RGB(0, 0, 0)) << "nothing to the left";
    EXPECT_NE(kit::pixel(shot, 50, 75), RGB(0, 0, 0)) << "nothing below";
}

double distanceToSegment(double px, double py, CPoint a, CPoint b)
{
    const double vx = b.x - a.x, vy = b.y - a.y;
    // Projects the point on the line as a fraction from a to b, then holds it within the segment.
    // For (13, 4) and a segment from (0, 0) to (10, 0), 1.3 becomes 1 and the distance is 5. The
    // two ends must differ, or this divides by zero.
    double t = ((px - a.x) * vx + (py - a.y) * vy) / (vx * vx + vy * vy);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.x + t * vx), py - (a.y + t * vy));
}

TEST(XAnalogClock, WithinAMinuteOnlyTheSecondHandChanges)
{
    Analog a;
    const QImage first = a.at(timeOf(10, 20, 5));
    const QImage second = a.at(timeOf(10, 20, 40));
    int changed = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            if (first.pixel(x, y) == second.pixel(x, y))
                continue;
            ++changed;
            // A changed pixel must belong to the hand's old place or its new one, each running
            // from radius 5 to 35 at positions 5 and 40.
            const double near = std::min({distanceToSegment(x, y, CXAnalogClock::PointAt(5, 35, 100, 100),
                                                            CXAnalogClock::PointAt(5, 5, 100, 100)),
                                          distanceToSegment(x, y, CXAnalogClock::PointAt(40, 35, 100, 100),
                                                            CXAnalogClock::PointAt(40, 5, 100, 100))});
            // The tolerance leaves room for the width of the hand and its blended edges.
            EXPECT_LE(near, 2.5) << x << "," << y;
        }
    // Two identical pictures would pass the loop without a single check, so a minimum of change is
    // required.
    EXPECT_GT(changed, 20);

    // Without the second hand nothing changes within the minute.
    a.clock.SetShowSeconds(FALSE);
    EXPECT_EQ(a.at(timeOf(10, 20, 5)), a.at(timeOf(10, 20, 59)));
    // A new minute moves the minute hand.
    EXPECT_NE(a.at(timeOf(10, 20, 59)), a.at(timeOf(10, 21, 0)));
}

TEST(XAnalogClock, EachTickLeavesOnTheScreenWhatAWholePaintShows)
{
    // Ticks paint only the second hand's places: no old hand may stay behind and
    // no new hand be cut off, within the minute and across into the next one.
    Analog a;
    // Ten ticks from second 52 end at 10:21:02, so the minute changes along the way and the other
    // hands are put to the test as well.
    a.clock.SetTime(timeOf(10, 20, 52));
    win::PumpMessages(20);
    for (int tick = 0; tick < 10; ++tick) {
        // Sending the timer message by hand moves the clock on by a second without waiting for
        // one.
        a.clock.SendMessage(WM_TIMER, 1);
        win::PumpMessages(20);
        const QImage shown = kit::onScreen(a.clock);
        // The left side is what the partial paints have built up, the right side a complete paint
        // of the same moment.
        ASSERT_EQ(shown, kit::grab(a.clock)) << "second " << a.clock.GetTime().tm_sec;
    }
    EXPECT_EQ(a.clock.GetTime().tm_min, 21);
}

TEST(XAnalogClock, AnHourLaterAtTheSameMinuteTheHourHandHasMoved)
{
    Analog a;
    a.clock.SetShowSeconds(FALSE);
    const QImage ten = a.at(timeOf(10, 15, 5));
    // Both times have minute 15, so a face cached by minute alone would be reused with the hour
    // hand at position 51 instead of 56.
    const QImage eleven = a.at(timeOf(11, 15, 6)); // never painted in between
    a.clock.Run();                                 // forgets the cached face
    const QImage fresh = kit::grab(a.clock);
    EXPECT_NE(ten, eleven);
    EXPECT_EQ(eleven, fresh);
}

TEST(XAnalogClock, TheDateBoxShowsTheDayAndTheDialKeepsItsOutside)
{
    Analog a;
    a.clock.SetShowSeconds(FALSE);
    // At six the hands stand straight up and down, clear of the date box on the right, and only
    // the day differs between the pictures.
    const QImage first = a.at(timeOf(6, 0, 0, 1));
    const QImage second = a.at(timeOf(6, 0, 0, 2));
    bool differs = false;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (first.pixel(x, y) != second.pixel(x, y)) {
                differs = true;
                EXPECT_TRUE(x >= 67 && x < 86 && y >= 42 && y < 57) << x << "," << y;
            }
    EXPECT_TRUE(differs) << "the day shows in the box";
    // The clock starts at (10, 10) and is 100 pixels wide and high, so (200, 200) is well clear of
    // it and shows the bare host.
    const COLORREF parent = kit::pixel(kit::grab(a.host), 200, 200);
    EXPECT_EQ(kit::pixel(first, 0, 0), parent) << "the corner outside the dial is the parent's";
}

TEST(XAnalogClock, DrawsNothingWithoutBitmapsAndStopsItsTimer)
{
    kit::Host host;
    CXAnalogClock clock;
    ASSERT_TRUE(clock.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &host, 1));
    EXPECT_EQ(clock.GetWindowSize(), CSize(0, 0));
    kit::grab(clock);
    // One bitmap loads and the other does not; painting has to cope with half a set just as with
    // none.
    clock.SetBitmaps(147, 59999);
    kit::grab(clock);
    EXPECT_TRUE(clock.IsStopped());
    // Running does not depend on having bitmaps, and destroying the window has to end it again.
    clock.Run();
    EXPECT_FALSE(clock.IsStopped());
    clock.DestroyWindow();
    EXPECT_TRUE(clock.IsStopped());
}

TEST(AntialiasedLine, EndsOnItsPointsAndBlendsBetween)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap b;
    b.CreateCompatibleBitmap(&dc, 40, 40);
    dc.SelectObject(&b);
    // A new bitmap's contents are not to be relied on; on plain white, any pixel neither black nor
    // white must come from blending.
    dc.FillSolidRect(0, 0, 40, 40, RGB(255, 255, 255));
    // Drawn towards the upper left, 28 across and 25 up, so both steps are negative and the line
    // is neither straight nor an exact diagonal.
    DrawAntialiasedLine(&dc, 30, 30, 2, 5, RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(30, 30), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(2, 5), RGB(0, 0, 0));
    int grey = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            grey += c != RGB(0, 0, 0) && c != RGB(255, 255, 255);
        }
    EXPECT_GT(grey, 20) << "in-between pixels are blended";
    // Straight lines are plain.
    DrawAntialiasedLine(&dc, 5, 35, 15, 35, RGB(0, 0, 255));
    // Both ends are included, 11 pixels in all, and row 35 is below the slanted line, which ends
    // at y = 30.
    for (int x = 5; x <= 15; ++x)
        EXPECT_EQ(dc.GetPixel(x, 35), RGB(0, 0, 255));
}

} // namespace
