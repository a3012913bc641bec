// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/WebBrowser.h"

#include "common/TestSupport.h"
#include "common/WaitFor.h"
#include "platform/win/WidgetGlue.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <utility>
#include <unistd.h>

namespace {

const bool kSandboxOffForRoot = [] {
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    return true;
}();

// Counts paints of a window, and whether the engine's view existed at the first one.
struct PaintWatch : QObject {
    CWebBrowser2* browser = nullptr;
    int paints = 0;
    bool engineBeforeFirstPaint = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && paints++ == 0)
            engineBeforeFirstPaint = browser->EngineView() != nullptr;
        return false;
    }
};

// A top-level window holding a browser view over most of it.
struct HostedView {
    CWnd host;
    CWebBrowser2 browser;
    HostedView()
    {
        EXPECT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
        EXPECT_TRUE(browser.Create(WS_VISIBLE, CRect(0, 0, 380, 280), &host, 0));
    }
};

int darkPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qGray(img.pixel(x, y)) < 80;
    return n;
}

std::string screenshotPath(const std::string& name)
{
    const char* dir = std::getenv("MIRTAL_SCREENSHOT_DIR");
    return (dir ? std::string(dir) + "/" : std::string()) + name;
}

// The two tests of the engine's start are suites of their own, so that ctest runs each
// in a fresh process (run together by hand, the second is skipped).
TEST(WebBrowserFirstStart, TheEngineStartsOnlyAfterTheWindowHasPainted)
{
    if (win::WebEngineStarted())
        GTEST_SKIP() << "an earlier test in this process started the engine";
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("temp.htm"), "<html><body>start</body></html>");
    HostedView view;
    CWnd& host = view.host;
    CWebBrowser2& browser = view.browser;
    browser.Navigate(dir.file("temp.htm"));
    EXPECT_TRUE(browser.GetBusy());
    EXPECT_EQ(browser.EngineView(), nullptr);

    PaintWatch watch;
    watch.browser = &browser;
    host.frameWidget()->installEventFilter(&watch);
    host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(testsupport::waitFor([&] { return !browser.GetBusy(); }, 30000));
    EXPECT_GT(watch.paints, 0);
    EXPECT_FALSE(watch.engineBeforeFirstPaint);
    EXPECT_NE(browser.DocumentId(), 0);
    host.frameWidget()->removeEventFilter(&watch);
    host.DestroyWindow();
}

// Most views of the program stay hidden for a whole session: a hidden view keeps
// its address and starts the engine only once shown or asked for its document.
TEST(WebBrowserHiddenStart, AHiddenViewStartsTheEngineOnlyWhenShownOrAskedForItsDocument)
{
    if (win::WebEngineStarted())
        GTEST_SKIP() << "an earlier test in this process started the engine";
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("shown.htm"), "<html><body>shown later</body></html>");
    testsupport::writeFile(dir.file("asked.htm"), "<html><body>asked for</body></html>");
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    CWebBrowser2 shownLater;
    CWebBrowser2 askedFor;
    ASSERT_TRUE(shownLater.Create(0, CRect(0, 0, 380, 280), &host, 0));
    ASSERT_TRUE(askedFor.Create(0, CRect(0, 0, 380, 280), &host, 0));
    shownLater.Navigate(dir.file("shown.htm"));
    askedFor.Navigate(dir.file("asked.htm"));
    PaintWatch watch;
    watch.browser = &shownLater;
    host.frameWidget()->installEventFilter(&watch);
    host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(testsupport::waitFor([&] { return watch.paints > 0; }, 10000));
    // Well past the first paint, when a shown view would have started it.
    testsupport::waitFor([] { return false; }, 500);
    host.frameWidget()->removeEventFilter(&watch);
    EXPECT_FALSE(win::WebEngineStarted());
    EXPECT_TRUE(shownLater.GetBusy());
    EXPECT_EQ(shownLater.GetLocationURL(), dir.file("shown.htm"));

    shownLater.ShowWindow(SW_SHOW);
    ASSERT_TRUE(testsupport::waitFor([&] { return !shownLater.GetBusy(); }, 30000));
    EXPECT_TRUE(win::WebEngineStarted());
    EXPECT_NE(shownLater.DocumentId(), 0);
    std::string html;
    ASSERT_TRUE(shownLater.ReadDocumentHtml(html));
    EXPECT_NE(html.find("shown later"), std::string::npos);

    EXPECT_EQ(askedFor.EngineView(), nullptr);
    EXPECT_NE(askedFor.DocumentId(), 0);
    ASSERT_TRUE(askedFor.ReadDocumentHtml(html));
    EXPECT_NE(html.find("asked for"), std::string::npos);
    EXPECT_FALSE(askedFor.IsWindowVisible());
    host.DestroyWindow();
}

// With the engine on demand only, showing a view is not enough: only a caller that
// needs the document starts the engine for it.
TEST(WebBrowser, OnDemandOnlyAShownViewWaitsUntilItsDocumentIsNeeded)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("page.htm"), "<html><body>needed now</body></html>");
    win::StartWebEngineNow();
    win::SetWebEngineOnDemandOnly(true);
    HostedView view;
    CWnd& host = view.host;
    CWebBrowser2& browser = view.browser;
    browser.Navigate(dir.file("page.htm"));
    host.ShowWindow(SW_SHOW);
    testsupport::waitFor([] { return false; }, 200);
    EXPECT_TRUE(browser.IsWindowVisible());
    EXPECT_EQ(browser.EngineView(), nullptr);
    EXPECT_TRUE(browser.GetBusy());
    EXPECT_EQ(browser.GetLocationURL(), dir.file("page.htm"));

    std::string html;
    EXPECT_TRUE(browser.ReadDocumentHtml(html));
    EXPECT_NE(html.find("needed now"), std::string::npos);
    EXPECT_NE(browser.EngineView(), nullptr);
    win::SetWebEngineOnDemandOnly(false);
    host.DestroyWindow();
}

// The engine draws through OpenGL in a window of its own embedded in the view: the
// window the view is in keeps its native window (no new X window, no black frame) and
// stays a raster surface, so its own repaints are never composed as OpenGL frames.
// Hidden, the view hides that window of its own too.
TEST(WebBrowserWindow, AViewShowingADocumentLeavesItsWindowAsItWas)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "windows are embedded on X only (run with QT_QPA_PLATFORM=xcb on a display)";
    if (win::WebEngineStarted())
        GTEST_SKIP() << "an earlier test in this process started the engine";
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("red.htm"), "<html><body style=\"background: #ff0000\">red</body></html>");
    HostedView view;
    CWnd& host = view.host;
    CWebBrowser2& browser = view.browser;
    host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(testsupport::waitFor([&] { return host.frameWidget()->windowHandle() != nullptr; }));
    QWindow* window = host.frameWidget()->windowHandle();
    const WId id = host.frameWidget()->winId();

    win::StartWebEngineNow();
    browser.Navigate(dir.file("red.htm"));
    ASSERT_TRUE(testsupport::waitFor([&] { return !browser.GetBusy(); }, 30000));
    EXPECT_NE(browser.DocumentId(), 0);
    ASSERT_NE(browser.EngineView(), nullptr);
    // Drawn through Qt's OpenGL the view has a window of its own; in software it is a
    // widget of the window itself.
    const QOpenGLContext* gl = QOpenGLContext::globalShareContext();
    EXPECT_EQ(browser.EngineView()->window() != host.frameWidget(), gl && gl->isValid());
    EXPECT_EQ(host.frameWidget()->windowHandle(), window);
    EXPECT_EQ(host.frameWidget()->winId(), id);
    EXPECT_EQ(window->surfaceType(), QSurface::RasterSurface);

    // A grab of the window shows the page where the view is.
    QImage shot;
    EXPECT_TRUE(testsupport::waitFor(
        [&] {
            shot = host.frameWidget()->grab().toImage();
            return shot.pixel(200, 150) == qRgb(255, 0, 0);
        },
        10000));

    // Hidden with the view (another page shown), the engine's window is hidden too, so the
    // page knows it is not seen and rests; shown again it has its document.
    auto* engine = qobject_cast<QWebEngineView*>(browser.EngineView());
    ASSERT_NE(engine, nullptr);
    auto visibility = [&] {
        QString state;
        bool answered = false;
        engine->page()->runJavaScript("document.visibilityState", [&](const QVariant& v) {
            state = v.toString();
            answered = true;
        });
        testsupport::waitFor([&] { return answered; }, 10000);
        return state;
    };
    const int document = browser.DocumentId();
    browser.SetVisible(FALSE);
    EXPECT_TRUE(testsupport::waitFor([&] { return !engine->isVisible(); }));
    EXPECT_TRUE(testsupport::waitFor([&] { return visibility() == "hidden"; }, 10000));
    browser.SetVisible(TRUE);
    EXPECT_TRUE(testsupport::waitFor([&] { return visibility() == "visible"; }, 10000));
    EXPECT_EQ(browser.DocumentId(), document);
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return host.frameWidget()->grab().toImage().pixel(200, 150) == qRgb(255, 0, 0); }, 10000));
    host.DestroyWindow();
}

// A click into the view of a window that is not active makes that window active and
// gives the engine the focus before the press reaches it, so the caret goes where the
// caller clicked. While the document in design mode has the caret, the engine's focus
// proxy is a text field: the letters typed go into the document, not to any window's
// hotkeys.
TEST(WebBrowserInput, AClickActivatesTheWindowAndTheEditedDocumentTakesTheKeys)
{
    if (win::WebEngineStarted())
        GTEST_SKIP() << "an earlier test in this process started the engine";
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("song.htm"), "<html><body><p>GREEN LINE</p></body></html>");
    HostedView view;
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_OVERLAPPEDWINDOW, CRect(450, 0, 650, 200), nullptr, 0));
    view.host.ShowWindow(SW_SHOW);
    other.ShowWindow(SW_SHOW);
    win::StartWebEngineNow();
    view.browser.Navigate(dir.file("song.htm"));
    ASSERT_NE(view.browser.DocumentId(), 0);
    ASSERT_TRUE(view.browser.SetDocumentDesignMode(true));
    if (view.browser.EngineView()->window() != view.host.frameWidget())
        GTEST_SKIP() << "drawn through Qt's OpenGL on X the view is a window of its own";
    QWidget* proxy = view.browser.EngineView()->focusProxy();
    ASSERT_NE(proxy, nullptr);
    other.frameWidget()->activateWindow();
    QApplication::setActiveWindow(other.frameWidget());
    ASSERT_TRUE(testsupport::waitFor([&] { return other.frameWidget()->isActiveWindow(); }));

    // Right of the line's end.
    const QPoint at(proxy->width() - 30, 20);
    QMouseEvent press(QEvent::MouseButtonPress, at, proxy->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(proxy, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, proxy->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(proxy, &release);
    EXPECT_TRUE(view.host.frameWidget()->isActiveWindow());
    EXPECT_TRUE(proxy->hasFocus());

    ASSERT_TRUE(testsupport::waitFor([&] { return proxy->testAttribute(Qt::WA_InputMethodEnabled); }, 10000));
    for (const char c : std::string("rosy")) {
        const auto key = Qt::Key(Qt::Key_A + (c - 'a'));
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
        EXPECT_TRUE(win::detail::TextFieldTakesKey(proxy, down)) << c;
        QApplication::sendEvent(proxy, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(proxy, &up);
    }
    std::string html;
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return view.browser.ReadDocumentHtml(html) && html.find("GREEN LINErosy") != std::string::npos; }, 10000))
        << html;
    other.DestroyWindow();
    view.host.DestroyWindow();
}

// A window that counts the key messages its pre-translation sees.
struct KeyCountingHost : CWnd {
    std::map<std::pair<UINT, WPARAM>, int> seen;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP)
            ++seen[{msg->message, msg->wParam}];
        return CWnd::PreTranslateMessage(msg);
    }
};

// Counts the keys that reach a widget.
struct KeyArrivals : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        count += e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
        return false;
    }
};

// A key pressed in the view goes through the window's pre-translation once. The engine
// hands a key its page did not use back to the view's parent (a copy, once the page has
// answered): that is the same key press and no second message.
TEST(WebBrowserKeys, AKeyInTheViewIsPreTranslatedOnce)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("page.htm"), "<html><body><p>GREEN LINE</p></body></html>");
    KeyCountingHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    CWebBrowser2 browser;
    ASSERT_TRUE(browser.Create(WS_VISIBLE, CRect(0, 0, 380, 280), &host, 0));
    host.ShowWindow(SW_SHOW);
    win::StartWebEngineNow();
    browser.Navigate(dir.file("page.htm"));
    ASSERT_NE(browser.DocumentId(), 0);
    QWidget* proxy = browser.EngineView()->focusProxy();
    ASSERT_NE(proxy, nullptr);
    KeyArrivals handedBack;
    browser.EngineView()->parentWidget()->installEventFilter(&handedBack);
    host.frameWidget()->activateWindow();
    QApplication::setActiveWindow(browser.EngineView()->window());
    proxy->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(testsupport::waitFor([&] { return proxy->hasFocus(); }));

    struct Case {
        bool designMode;
        Qt::Key key;
        const char* text;
        WPARAM vk;
    } cases[] = {{false, Qt::Key_F4, "", VK_F1 + 3}, {false, Qt::Key_R, "r", 'R'}, {true, Qt::Key_F4, "", VK_F1 + 3}};
    ulong stamp = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.vk << (c.designMode ? " in design mode" : ""));
        ASSERT_TRUE(browser.SetDocumentDesignMode(c.designMode));
        host.seen.clear();
        handedBack.count = 0;
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, c.key, Qt::NoModifier, c.text);
            key.setTimestamp(stamp += 50);
            QApplication::sendEvent(proxy, &key);
        }
        // The page's answer: both keys handed back.
        ASSERT_TRUE(testsupport::waitFor([&] { return handedBack.count == 2; }, 10000)) << handedBack.count;
        EXPECT_EQ((host.seen[{WM_KEYDOWN, c.vk}]), 1);
        EXPECT_EQ((host.seen[{WM_KEYUP, c.vk}]), 1);
    }
    browser.EngineView()->parentWidget()->removeEventFilter(&handedBack);
    host.DestroyWindow();
}

// The engine ends the whole program when it starts as root with its sandbox on: the
// view says why it shows nothing instead, and the program goes on.
TEST(WebEngineStartProblem, OnlyRootWithTheSandboxOnIsRefused)
{
    struct Case {
        bool root;
        const char* setting;
        const char* flags;
        bool refused;
    } cases[] = {
        {true, "", "", true},   {true, "0", "", true}, {true, "1", "", false}, {true, "", "--no-sandbox", false},
        {false, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.root << " '" << c.setting << "' '" << c.flags << "'");
        const std::string problem = win::detail::WebEngineStartProblem(c.root, c.setting, c.flags);
        EXPECT_EQ(!problem.empty(), c.refused);
        if (c.refused) {
            EXPECT_NE(problem.find("QTWEBENGINE_DISABLE_SANDBOX=1"), std::string::npos);
        }
    }
}

TEST(WebEngineRefused, TheViewSaysWhyAndTheProgramGoesOn)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the engine refuses only the root user";
    if (win::WebEngineStarted())
        GTEST_SKIP() << "an earlier test in this process started the engine";
    const QByteArray saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("page.htm"), "<html><body>page</body></html>");
    HostedView view;
    CWnd& host = view.host;
    CWebBrowser2& browser = view.browser;
    host.ShowWindow(SW_SHOW);
    win::StartWebEngineNow();
    browser.Navigate(dir.file("page.htm"));
    testsupport::waitFor([] { return false; }, 200);
    EXPECT_FALSE(win::WebEngineStarted());
    EXPECT_FALSE(browser.GetBusy());
    EXPECT_EQ(browser.DocumentId(), 0);
    EXPECT_NE(browser.ShownMessage().find("root user"), std::string::npos);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", saved);
    host.DestroyWindow();
}

TEST(WebBrowser, APdfShowsItsFirstPage)
{
    testsupport::TempDir dir;
    const std::string pdfPath = dir.file("Sheet.PDF");
    {
        QPdfWriter writer(QString::fromStdString(pdfPath));
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&writer);
        const QRect page = p.viewport();
        p.fillRect(QRect(page.width() / 10, page.height() / 10, page.width() * 8 / 10, page.height() / 5), Qt::black);
        QFont f("Liberation Sans");
        f.setPointSize(28);
        p.setFont(f);
        p.drawText(QRect(page.width() / 10, page.height() * 4 / 10, page.width(), page.height() / 5),
                   "Heads Square Thru");
    }
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 600), nullptr, 0));
    CWebBrowser2 browser;
    ASSERT_TRUE(browser.Create(WS_VISIBLE, CRect(0, 0, 480, 580), &host, 0));
    host.ShowWindow(SW_SHOW);
    browser.Navigate(pdfPath);
    EXPECT_TRUE(browser.IsShowingPdf());
    EXPECT_FALSE(browser.GetBusy());
    EXPECT_EQ(browser.DocumentId(), 0);
    QImage shot;
    // The page renders in the background: dark pixels appear once it is drawn.
    EXPECT_TRUE(testsupport::waitFor(
        [&] {
            shot = browser.widget()->grab().toImage();
            return darkPixels(shot) > shot.width() * 20;
        },
        10000));
    shot.save(QString::fromStdString(screenshotPath("pdf-view.png")));
    EXPECT_EQ(browser.ShownMessage(), "");

    // A file that is no PDF says so in the view, naming it, instead of an empty grey view.
    const std::string notPdf = dir.file("Cues.pdf");
    testsupport::writeFile(notPdf, "<html>not a pdf</html>");
    browser.Navigate(notPdf);
    EXPECT_EQ(browser.ShownMessage(),
              "The document cannot be shown: " + notPdf + "\n\nThe file is not a PDF document, or it is damaged.");
    // The first one again shows its pages.
    browser.Navigate(pdfPath);
    EXPECT_EQ(browser.ShownMessage(), "");
    host.DestroyWindow();
}

} // namespace
