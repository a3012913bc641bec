// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The shared drawing routines of the tab control and the keyboard hook.
#include "common/MemoryCanvas.h"
#include "controls/KeyboardHook.h"
#include "controls/TabDrawing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// A namespace of the file's own: batched with other tests, its helpers stay its own.
namespace tab_drawing_test {

namespace {

// A COLORREF holds red in its lowest byte, so kRed is 0x0000FF and kBlue is 0xFF0000 when a failed
// comparison prints them as numbers.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

using testsupport::Canvas;

TEST(TabDrawing, MixColorsWeighsEachChannelInWholeNumbers)
{
    struct Case {
        COLORREF a, b;
        int p;
        COLORREF expect;
    };
    // The number is the percentage of the first colour; the second gets the rest. For 45, red is
    // 255 * 45 / 100 = 114.75 and blue 255 * 55 / 100 = 140.25, and both lose their fraction.
    // Rounding would give 115 for red.
    const Case cases[] = {
        {kRed, kBlue, 45, RGB(114, 0, 140)},
        {kRed, kBlue, 100, kRed},
        {kRed, kBlue, 0, kBlue},
        {RGB(10, 20, 30), RGB(0, 0, 0), 50, RGB(5, 10, 15)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MixColors(c.a, c.b, c.p), c.expect) << c.p;
}

// One drawing on a fresh canvas of w x h pixels, with the points to look at afterwards. A case
// checks a single colour, so a shape with outline and filling needs two cases.
struct PixelCase {
    const char* name;
    int w, h;
    std::function<void(CDC&)> draw;
    // Pixels that must carry the colour and pixels that must stay white.
    std::vector<POINT> painted;
    std::vector<POINT> untouched;
    COLORREF color;
};

TEST(TabDrawing, LinesFramesAndShapesTouchOnlyTheirOwnPixels)
{
    // Rectangles exclude their right and bottom edges: a frame of CRect(0, 0, 10, 5) has its last
    // column at 9 and its last row at 4. The chamfer with cut 2 runs from (0, 2) to (2, 0),
    // mirrored from (17, 0) to (19, 2), which leaves the pixels nearest the corners white.
    const std::vector<PixelCase> cases = {
        {"a line leaves its end point",
         6,
         2,
         [](CDC& dc) { DrawLine(&dc, 0, 0, 5, 0, kRed); },
         {{0, 0}, {4, 0}},
         {{5, 0}, {0, 1}},
         kRed},
        {"a rectangle frame outlines columns 0 to 9 and rows 0 to 4",
         12,
         7,
         [](CDC& dc) { DrawRectFrame(&dc, CRect(0, 0, 10, 5), kRed); },
         {{0, 0}, {9, 0}, {0, 4}, {9, 4}, {5, 0}, {5, 4}, {0, 2}, {9, 2}},
         {{10, 0}, {0, 5}, {10, 5}, {5, 2}},
         kRed},
        {"a chamfer with side 1 and cut 2 leaves the top corners and has no bottom outline",
         20,
         10,
         [](CDC& dc) { DrawChamferedShape(&dc, CRect(0, 0, 20, 10), 1, 2, kRed, kBlue); },
         {{0, 9}, {0, 2}, {2, 0}, {17, 0}, {19, 2}, {19, 9}},
         {{0, 0}, {1, 0}, {0, 1}, {19, 0}, {18, 0}, {19, 1}},
         kRed},
        {"the side opposite the cut is filled, not outlined",
         20,
         10,
         [](CDC& dc) { DrawChamferedShape(&dc, CRect(0, 0, 20, 10), 1, 2, kRed, kBlue); },
         {{5, 9}, {10, 5}},
         {},
         kBlue},
        {"a beveled frame cuts all four corners",
         10,
         10,
         [](CDC& dc) {
             // DrawBeveledFrame takes no colour and draws with the pen selected in the DC. The old
             // pen is put back before the local one is destroyed, so the DC never holds a dead
             // pen.
             CPen pen(PS_SOLID, 1, kRed);
             CPen* old = dc.SelectObject(&pen);
             DrawBeveledFrame(&dc, CRect(0, 0, 10, 10), 2);
             dc.SelectObject(old);
         },
         {{0, 2}, {2, 0}, {7, 0}, {9, 2}, {9, 7}, {7, 9}, {2, 9}, {0, 7}},
         {{0, 0}, {9, 0}, {0, 9}, {9, 9}},
         kRed},
        {"a vertical gradient starts with its first colour on top",
         4,
         64,
         [](CDC& dc) { FillGradient(&dc, CRect(0, 0, 4, 64), false, kRed, kBlue); },
         {{0, 0}},
         {},
         kRed},
        {"a solid fill stays inside its rectangle",
         4,
         4,
         [](CDC& dc) { FillSolid(&dc, CRect(1, 1, 3, 3), kGreen); },
         {{1, 1}, {2, 2}},
         {{3, 3}, {0, 0}},
         kGreen},
    };
    for (const PixelCase& c : cases) {
        Canvas canvas(c.w, c.h);
        c.draw(canvas.dc);
        for (POINT p : c.painted)
            EXPECT_EQ(canvas.dc.GetPixel(p), c.color) << c.name << " at " << p.x << "," << p.y;
        for (POINT p : c.untouched)
            EXPECT_EQ(canvas.dc.GetPixel(p), kWhite) << c.name << " at " << p.x << "," << p.y;
    }
}

TEST(TabDrawing, MaskInColorPaintsTheBlackPixelsAndIsCutToTheRectangle)
{
    // A 4 x 2 mask: black (0) on the left half, white (1) on the right.
    CBitmap mask;
    // The leftmost pixel is the highest bit of the byte. 0x30 is 0011 0000 in binary, so the four
    // columns read 0, 0, 1, 1.
    const unsigned char bits[] = {0x30, 0, 0x30, 0}; // rows padded to 2 bytes; bits 2 and 3 set
    ASSERT_TRUE(mask.CreateBitmap(4, 2, 1, 1, bits));
    Canvas canvas(6, 3, kGreen);
    // The rectangle is 3 wide: the mask's fourth column is cut off.
    ASSERT_TRUE(DrawMaskInColor(&canvas.dc, CRect(1, 1, 4, 3), mask, kRed));
    // The mask starts at the rectangle's corner: target (1, 1) is mask column 0, row 0, and target
    // (2, 2) is column 1, row 1. Both are black in the mask and take the colour.
    EXPECT_EQ(canvas.dc.GetPixel(1, 1), kRed);
    EXPECT_EQ(canvas.dc.GetPixel(2, 2), kRed);
    EXPECT_EQ(canvas.dc.GetPixel(3, 1), kGreen) << "white mask pixels leave the target";
    EXPECT_EQ(canvas.dc.GetPixel(4, 1), kGreen) << "cut to the rectangle";
    EXPECT_EQ(canvas.dc.GetPixel(0, 0), kGreen);
}

TEST(TabDrawing, WindowClassNameCarriesStyleAndCursorInHexadecimal)
{
    const std::string name =
        RegisterClassOnce("TabCtrl", 8, reinterpret_cast<HCURSOR>(uintptr_t(0x1a2b)), nullptr, nullptr);
    // The cursor value is only a number here and is never used as a cursor. Its letters show that
    // the fields are in lower-case hexadecimal without a prefix; null handles appear as 0.
    EXPECT_EQ(name, "TabCtrl:0:8:1a2b:0:0");
}

// --- the keyboard hook

struct Recorder : KeyboardHook::Notify {
    // Shared by all recorders of a test, so the order of calls between listeners can be read from
    // one list.
    std::vector<std::string>* log;
    std::string name;
    bool removeSelf = false;
    Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void OnKeyDown(UINT key, UINT) override
    {
        log->push_back(name + ":" + std::to_string(key));
        // Removes itself from within the call, while the hook is still going through its
        // listeners.
        if (removeSelf)
            KeyboardHook::Instance().Remove(this);
    }
};

// Sends the key as a Qt event straight to the window's widget. sendEvent returns only after the
// event has been handled, so the log can be checked right away.
void pressKey(CWnd& wnd, Qt::Key key, bool release = false)
{
    QKeyEvent e(release ? QEvent::KeyRelease : QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(wnd.widget(), &e);
}

TEST(KeyboardHook, CallsListenersInOrderAndALeavingListenerSkipsNoOne)
{
    CWnd host;
    ASSERT_TRUE(host.Create(nullptr, "Host", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    std::vector<std::string> log;
    Recorder a(&log, "a"), b(&log, "b"), c(&log, "c");
    // The first listener is the one that leaves. If the hook's list simply moved up under its
    // loop, b would slip into the place already visited and be missed.
    a.removeSelf = true;
    KeyboardHook& hook = KeyboardHook::Instance();
    ASSERT_TRUE(hook.IsInstalled());
    ASSERT_TRUE(hook.Add(&a));
    ASSERT_TRUE(hook.Add(&b));
    ASSERT_TRUE(hook.Add(&b)) << "a second registration keeps one entry";
    ASSERT_TRUE(hook.Add(&c));

    pressKey(host, Qt::Key_Escape);
    // The hook passes Windows virtual key codes, not Qt's: Escape arrives as 27 and, further down,
    // A as 65. Registered twice, b still appears once.
    EXPECT_EQ(log, (std::vector<std::string>{"a:27", "b:27", "c:27"}));
    EXPECT_FALSE(hook.IsRegistered(&a));

    log.clear();
    pressKey(host, Qt::Key_Escape, true);
    EXPECT_TRUE(log.empty()) << "a key release calls no listener";

    pressKey(host, Qt::Key_A);
    EXPECT_EQ(log, (std::vector<std::string>{"b:65", "c:65"}));
    // The hook is shared by the whole process, while the listeners are locals of this test. They
    // must be taken out before they go; a has already removed itself.
    hook.Remove(&b);
    hook.Remove(&c);
    host.DestroyWindow();
}

struct Watcher : ActivityHook::INotify {
    std::vector<std::pair<bool, HWND>> calls;
    void OnActivityChanged(bool active, HWND wnd) override { calls.emplace_back(active, wnd); }
};

TEST(ActivityHook, FocusInAGrandchildReportsOnceAndRegistrationReplacesTheWindow)
{
    // The watched child contains the grandchild, and other is the child's sibling under the same
    // top window. Focus changes are reported to the hook by hand, so no real focus is needed.
    CWnd top, child, grandchild, other;
    ASSERT_TRUE(top.Create(nullptr, "Top", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD, CRect(0, 0, 50, 50), &top, 1));
    ASSERT_TRUE(grandchild.Create(nullptr, "", WS_CHILD, CRect(0, 0, 20, 20), &child, 2));
    ASSERT_TRUE(other.Create(nullptr, "", WS_CHILD, CRect(60, 0, 80, 20), &top, 3));
    Watcher w;
    ActivityHook& hook = ActivityHook::Instance();
    ASSERT_TRUE(hook.Add(&w, other.m_hWnd));
    ASSERT_TRUE(hook.Add(&w, child.m_hWnd)) << "replaces the watched window";
    hook.FocusChanged(WM_SETFOCUS, grandchild.m_hWnd);
    // This window was registered first and then replaced by child, so its focus must add no call;
    // the count below covers both messages.
    hook.FocusChanged(WM_SETFOCUS, other.m_hWnd);
    ASSERT_EQ(w.calls.size(), 1u);
    EXPECT_TRUE(w.calls[0].first);
    // The report names the window that got the focus, the grandchild, and not the registered child
    // around it.
    EXPECT_EQ(w.calls[0].second, grandchild.m_hWnd);
    hook.FocusChanged(WM_KILLFOCUS, grandchild.m_hWnd);
    ASSERT_EQ(w.calls.size(), 2u);
    EXPECT_FALSE(w.calls[1].first);
    // The watcher is a local, so it has to leave the shared hook before the test returns.
    hook.Remove(&w);
    EXPECT_FALSE(hook.IsRegistered(&w));
    top.DestroyWindow();
}

} // namespace

} // namespace tab_drawing_test
