// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/WebBrowser.h"

#include "platform/win/Rtf.h"
#include "platform/win/PdfView.h"
#include "platform/win/WebView.h"
#include "platform/win/WidgetGlue.h"

#include <QApplication>
#include <QBackingStore>
#include <QBoxLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QOpenGLContext>
#include <QPainter>
#include <QPaintEngine>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

// Qt's context that every OpenGL context of the process shares with (exported by Qt GUI).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

using win::detail::Widget;

// How long a call waits for a navigation under way or for the page's answer.
constexpr int kLoadWaitMs = 20000;
constexpr int kScriptWaitMs = 10000;

// The engine shares its graphics contexts with the application's. Asked for before
// the application object exists, Qt makes that context at its start (a fifth of a
// second); most sessions never show a document, so it is made when the engine loads.
// The engine needs the context object even where there is no OpenGL (the program on
// X: the context is then not valid and the engine draws in software).
// Said on stderr, without a handler of the program's own, as Qt says it.
void toStderr(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    std::fputs((qFormatLogMessage(type, context, text) + '\n').toLocal8Bit().constData(), stderr);
}

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

void shareContextsForEngine()
{
    if (QOpenGLContext::globalShareContext())
        return;
    // Where Qt has no OpenGL (the program's choice on X) the context cannot be made,
    // and the attribute is late: both only say so, and nothing is wrong.
    const QtMessageHandler before = qInstallMessageHandler(dropMessage);
    auto* context = new QOpenGLContext(qApp);
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(before);
}

// The engine reports on its start (its graphics context, the sandbox, the graphics
// backend it does without) and Chromium logs its own errors: a caller's terminal
// shows them only when MIRTAL_ENGINE_MESSAGES is set.
bool engineMessagesWanted() { return !qEnvironmentVariableIsEmpty("MIRTAL_ENGINE_MESSAGES"); }

QtMessageHandler g_handlerBeforeEngine = nullptr;

void withoutEngineReports(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    static const char* const kEngineNotes[] = {"Sandboxing disabled by user.", "No suitable graphics backend found"};
    if (context.category && std::strcmp(context.category, "qt.webenginecontext") == 0)
        return;
    for (const char* note : kEngineNotes)
        if (text.startsWith(QLatin1String(note)))
            return;
    (g_handlerBeforeEngine ? g_handlerBeforeEngine : toStderr)(type, context, text);
}

void quietEngine(QByteArray& flags)
{
    if (engineMessagesWanted())
        return;
    g_handlerBeforeEngine = qInstallMessageHandler(withoutEngineReports);
    if (!flags.contains("--log-level") && !flags.contains("--enable-logging"))
        flags += flags.isEmpty() ? "--log-level=3" : " --log-level=3";
}

// The engine may start once a window has painted; until then browsers wait in line.
bool g_engineAllowed = false;
// Whether a view of the engine has been made (the engine runs from then on).
bool g_engineStarted = false;
// Whether a shown view waits for a caller that needs its document before it starts the engine.
bool g_engineOnDemandOnly = false;
std::vector<std::function<void()>> g_waitingForEngine;

void allowEngine()
{
    if (g_engineAllowed)
        return;
    g_engineAllowed = true;
    auto waiting = std::move(g_waitingForEngine);
    g_waitingForEngine.clear();
    for (auto& start : waiting)
        start();
}

class FirstPaintWatcher : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && obj->isWidgetType() && static_cast<QWidget*>(obj)->isWindow()) {
            qApp->removeEventFilter(this);
            // After this paint has reached the screen.
            QTimer::singleShot(0, qApp, allowEngine);
            deleteLater();
        }
        return false;
    }
};

void watchFirstPaint()
{
    static bool installed = false;
    if (installed || g_engineAllowed)
        return;
    installed = true;
    qApp->installEventFilter(new FirstPaintWatcher);
}

// Calls back when the watched widget is shown (also when an ancestor shows it).
class ShowWatcher : public QObject {
public:
    ShowWatcher(QObject* parent, std::function<void()> shown) : QObject(parent), m_shown(std::move(shown)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            m_shown();
        return false;
    }

private:
    std::function<void()> m_shown;
};

QString fromProgramText(const std::string& s)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString out = utf8(QByteArray::fromStdString(s));
    if (!utf8.hasError())
        return out;
    out.clear();
    for (unsigned char c : s)
        out += QChar(char16_t(win::rtf::FromCp1252(c)));
    return out;
}

QUrl urlOf(const std::string& address)
{
    const QString a = QString::fromStdString(address).trimmed();
    static const QRegularExpression scheme("^[A-Za-z][A-Za-z0-9+.-]+:");
    if (scheme.match(a).hasMatch() && !QFileInfo(a).isAbsolute())
        return QUrl(a);
    QString path = a;
    path.replace('\\', '/');
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

bool isPdf(const QUrl& url) { return url.isLocalFile() && url.toLocalFile().endsWith(".pdf", Qt::CaseInsensitive); }

// The folder this library was loaded from: the engine's module is built beside it.
std::string ownFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ownFolder), &info) == 0 || !info.dli_fname)
        return {};
    const std::string file = info.dli_fname;
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// The entry of a module built beside this library (else found on the library path),
// loaded once and kept: the objects it makes are destroyed through its code.
void* moduleEntry(const char* module, const char* entry)
{
    void* handle = dlopen((ownFolder() + module).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        handle = dlopen(module, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        qWarning("%s could not be loaded: %s", module, dlerror());
        return nullptr;
    }
    return dlsym(handle, entry);
}

} // namespace

namespace win::detail {

PdfView* MakePdfView(QWidget* parent)
{
    static const auto make =
        reinterpret_cast<MakePdfViewFunction>(moduleEntry("libmirtalwin_pdf.so", "mirtal_make_pdf_view"));
    return make ? make(parent) : nullptr;
}

std::string WebEngineStartProblem(bool root, const QByteArray& sandboxSetting, const QByteArray& engineFlags)
{
    // The engine's sandbox refuses the root user, and the engine then ends the whole process.
    const bool sandboxOff =
        (!sandboxSetting.isEmpty() && sandboxSetting != "0") || engineFlags.contains("--no-sandbox");
    if (root && !sandboxOff)
        return "The document cannot be shown: the browser engine does not run for the root user unless "
               "QTWEBENGINE_DISABLE_SANDBOX=1 is set.";
    return {};
}

WebView* MakeEngineView(QWidget* parent, const WebViewEvents& events)
{
    // Loaded once and kept: its views are destroyed through its code.
    static const auto make = [] {
        // The views show local documents: one renderer process serves every view of a
        // site, so a lyrics window or the editor opens without starting another
        // (unless the user's own engine flags choose a process model).
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--process-per") && !flags.contains("--single-process"))
            flags += flags.isEmpty() ? "--process-per-site" : " --process-per-site";
        quietEngine(flags);
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        shareContextsForEngine();
        return reinterpret_cast<MakeWebView>(moduleEntry("libmirtalwin_web.so", "mirtal_make_web_view"));
    }();
    if (!make)
        return nullptr;
    g_engineStarted = true;
    return make(parent, &events);
}

} // namespace win::detail

namespace {

// Whether the engine's view draws through Qt's OpenGL (the user turned it on for Qt
// on X); otherwise Qt Quick's software renderer draws it into the window's own image.
bool engineDrawsThroughOpenGL()
{
    shareContextsForEngine();
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    return shared && shared->isValid();
}

// A click into the view of a window that is not active makes it active before the
// engine sees the press: the engine places the caret only in a page that has the
// focus, so the first click would otherwise only activate (as Windows activates a
// window before it passes the click on).
class ClickActivates : public QObject {
public:
    explicit ClickActivates(QWidget* view) : QObject(view)
    {
        view->installEventFilter(this);
        for (QWidget* child : view->findChildren<QWidget*>())
            child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded) {
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
                child->installEventFilter(this);
        } else if (e->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            QWidget* top = w->window();
            if (!top->isActiveWindow() && !QGuiApplication::modalWindow()) {
                top->activateWindow();
                QApplication::setActiveWindow(top);
            }
            if (w->focusPolicy() & Qt::ClickFocus)
                w->setFocus(Qt::MouseFocusReason);
        }
        return false;
    }
};

// Where the engine draws through OpenGL on X, its view lives in a top-level widget of
// its own whose X window is embedded where the view shows (a window container): its
// view inside the program's window would make Qt create that window anew as an OpenGL
// surface (black for a second, a new window id) and compose every later repaint of
// the whole window as an OpenGL frame. Embedded, only the view's own window is
// composed so. Otherwise (Qt's OpenGL left out, as the program does on X, and the
// offscreen platform of the tests) the view sits in the page itself: it draws into
// the window's image, hides with the page (the engine then rests) and takes the
// focus, clicks and keys as any widget of the window does.
class EnginePage : public QWidget {
public:
    explicit EnginePage(QWidget* parent) : QWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        if (QGuiApplication::platformName() != "xcb" || !engineDrawsThroughOpenGL())
            return;
        m_host = new QWidget(nullptr, Qt::FramelessWindowHint);
        m_host->setAttribute(Qt::WA_DontCreateNativeAncestors);
        win::detail::SetEmbeddingWidget(m_host, this);
        auto* hostLayout = new QVBoxLayout(m_host);
        hostLayout->setContentsMargins(0, 0, 0, 0);
    }
    ~EnginePage() override { delete m_host; }

    // Where the engine's view is made.
    QWidget* viewParent() { return m_host ? m_host : this; }

    void embed(QWidget* view)
    {
        if (!m_host) {
            layout()->addWidget(view);
            new ClickActivates(view);
            return;
        }
        m_host->layout()->addWidget(view);
        m_host->installEventFilter(this);
        if (!attach()) {
            view->setParent(this);
            layout()->addWidget(view);
            delete m_host;
            m_host = nullptr;
        }
    }

protected:
    void showEvent(QShowEvent*) override { showHost(); }
    // The host is a window of its own: hidden with the page, so the engine knows its
    // view is hidden and rests (no frames, throttled timers).
    void hideEvent(QHideEvent*) override
    {
        if (m_host)
            m_host->hide();
    }
    void resizeEvent(QResizeEvent*) override { placeHost(); }
    void moveEvent(QMoveEvent*) override { placeHost(); }

    // The host shows once its window is inside the program's window (the container
    // has placed it), over the page.
    void showHost()
    {
        QTimer::singleShot(0, this, [this] {
            if (!m_host || !m_container || !isVisible())
                return;
            m_container->show(); // a child made in a shown page shows only later by itself
            placeHost();
            m_host->show();
        });
    }
    // The container takes the host's X window as a foreign one: the host stays a
    // top-level widget for Qt, drawn and given input through its own window.
    bool attach()
    {
        m_attachedId = m_host->winId();
        QWindow* foreign = QWindow::fromWinId(m_attachedId);
        if (!foreign)
            return false;
        m_container = QWidget::createWindowContainer(foreign, this);
        layout()->addWidget(m_container);
        if (isVisible())
            showHost();
        return true;
    }

    // Qt makes the host's X window anew once the engine's view draws through OpenGL
    // in it: the new window is embedded in place of the old.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_host && e->type() == QEvent::WinIdChange && m_container)
            QTimer::singleShot(0, this, [this] {
                if (!m_host || !m_container || m_attachedId == m_host->winId())
                    return;
                delete m_container; // with the foreign window that stood for the old one
                m_container = nullptr;
                attach();
            });
        return false;
    }

    void placeHost()
    {
        if (m_host && m_container)
            m_host->setGeometry(QRect(mapTo(window(), QPoint()), size()));
    }

    // A grab of the program's window (tests, screen captures) shows the page too; on
    // the screen the embedded window shows it.
    void paintEvent(QPaintEvent*) override
    {
        if (!m_host || !m_host->isVisible())
            return;
        QPainter p(this);
        const QPaintDevice* target = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
        QBackingStore* screen = window()->backingStore();
        if (target && (!screen || target != screen->paintDevice()))
            p.drawPixmap(0, 0, m_host->grab());
    }

private:
    QWidget* m_host = nullptr;
    QWidget* m_container = nullptr;
    WId m_attachedId = 0;
};

} // namespace

struct CWebBrowser2::State {
    QPointer<QStackedWidget> stack;
    QPointer<QWidget> blank;
    // The engine's view: valid while its widget lives.
    QPointer<QWidget> webWidget;
    QPointer<EnginePage> webPage; // where the view shows in the stack
    QPointer<QLabel> message;     // why a document cannot be shown
    win::detail::WebView* engine = nullptr;
    QEventLoop* settling = nullptr; // the wait of settle(), ended by a finished load
    QPointer<QWidget> pdfWidget;
    win::detail::PdfView* pdf = nullptr; // valid while pdfWidget lives (the stack owns it)
    enum class Shown { Nothing, Html, Pdf } shown = Shown::Nothing;
    bool loading = false;
    bool loadOk = false;
    int documentId = 0;
    int lastId = 0;
    QUrl pendingUrl; // a navigation asked for before the engine ran
    QUrl location;
    QString pdfPart; // where the PDF shown opens
    bool waitingForEngine = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    win::detail::WebView* web() const { return webWidget ? engine : nullptr; }

    void showMessage(const std::string& text)
    {
        if (!stack)
            return;
        if (!message) {
            message = new QLabel(stack);
            message->setAlignment(Qt::AlignCenter);
            message->setWordWrap(true);
            message->setMargin(20);
            message->setAutoFillBackground(true);
            stack->addWidget(message);
        }
        message->setText(QString::fromStdString(text));
        stack->setCurrentWidget(message);
    }

    void showWebPage()
    {
        if (webPage)
            stack->setCurrentWidget(webPage);
    }

    void startEngine()
    {
        if (web() || !stack)
            return;
        const std::string problem = win::detail::WebEngineStartProblem(
            geteuid() == 0, qgetenv("QTWEBENGINE_DISABLE_SANDBOX"),
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " " + QCoreApplication::arguments().join(' ').toUtf8());
        if (!problem.empty()) {
            loading = false;
            std::fputs((problem + "\n").c_str(), stderr);
            showMessage(problem);
            return;
        }
        win::detail::WebViewEvents events;
        events.loadStarted = [this] { loading = true; };
        events.loadFinished = [this](bool ok) {
            loading = false;
            loadOk = ok;
            // A new document, or none when the load failed (an error page is no document).
            documentId = ok && shown == Shown::Html ? ++lastId : 0;
            if (settling)
                settling->quit();
        };
        events.renderEnded = [this] {
            loading = false;
            documentId = 0;
            if (settling)
                settling->quit();
            showMessage("The document cannot be shown: the browser engine's page process ended.");
        };
        auto* page = new EnginePage(stack);
        engine = win::detail::MakeEngineView(page->viewParent(), events);
        if (!engine) {
            delete page;
            loading = false; // no engine: nothing will ever load
            showMessage("The document cannot be shown: the browser engine could not be loaded.");
            return;
        }
        webWidget = engine->widget();
        webPage = page;
        page->embed(webWidget);
        stack->addWidget(page);
        if (shown == Shown::Html)
            showWebPage();
        if (!pendingUrl.isEmpty()) {
            const QUrl u = pendingUrl;
            pendingUrl.clear();
            engine->setUrl(u);
        }
    }

    // A document waits for the engine while its view is hidden: most views of
    // the program are never shown in a session, and each engine view costs a
    // process. Shown, it starts now, or after the first paint.
    void shownOrNavigated()
    {
        if (shown == Shown::Html && !pendingUrl.isEmpty() && stack && stack->isVisible() && !g_engineOnDemandOnly)
            needEngine();
    }

    // The engine now, or after the first paint.
    void needEngine()
    {
        if (web())
            return;
        if (g_engineAllowed) {
            startEngine();
            return;
        }
        if (waitingForEngine)
            return;
        waitingForEngine = true;
        std::weak_ptr<bool> guard = alive;
        g_waitingForEngine.push_back([this, guard] {
            if (guard.lock())
                startEngine();
        });
        watchFirstPaint();
    }

    // A caller needs the document: start the engine at once and let a navigation finish.
    bool settle()
    {
        if (shown != Shown::Html)
            return false;
        if (!web()) {
            allowEngine();
            startEngine();
        }
        if (!web())
            return false;
        if (loading || !pendingUrl.isEmpty()) {
            QEventLoop loop;
            QTimer timeout;
            timeout.setSingleShot(true);
            QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
            QObject::connect(webWidget, &QObject::destroyed, &loop, &QEventLoop::quit);
            timeout.start(kLoadWaitMs);
            std::weak_ptr<bool> guard = alive;
            QEventLoop* outer = settling;
            settling = &loop;
            while (guard.lock() && web() && loading && timeout.isActive())
                loop.exec(QEventLoop::ExcludeUserInputEvents);
            if (!guard.lock())
                return false;
            settling = outer;
            // A wait further out waits for the same load: it is over for it too.
            if (outer && !loading)
                outer->quit();
            if (!web())
                return false;
        }
        return !loading && documentId != 0;
    }

    // Runs a script in the page and waits for its answer.
    bool run(const QString& script, QVariant* result = nullptr)
    {
        if (!settle())
            return false;
        auto done = std::make_shared<bool>(false);
        auto value = std::make_shared<QVariant>();
        // The answer may come after the wait gave up: it then finds the loop gone.
        auto loop = std::make_shared<QEventLoop>();
        std::weak_ptr<QEventLoop> weakLoop = loop;
        web()->runJavaScript(script, [done, value, weakLoop](const QVariant& v) {
            *done = true;
            *value = v;
            if (auto l = weakLoop.lock())
                l->quit();
        });
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, loop.get(), &QEventLoop::quit);
        timeout.start(kScriptWaitMs);
        std::weak_ptr<bool> guard = alive;
        while (!*done && timeout.isActive() && guard.lock())
            loop->exec(QEventLoop::ExcludeUserInputEvents);
        if (!*done)
            return false;
        if (result)
            *result = *value;
        return true;
    }

    void showPdf(const QUrl& url)
    {
        if (!pdfWidget && stack) {
            pdf = win::detail::MakePdfView(stack);
            if (pdf) {
                pdfWidget = pdf->widget();
                stack->addWidget(pdfWidget);
            }
        }
        if (web() && loading)
            web()->stop();
        pendingUrl.clear();
        shown = Shown::Pdf;
        documentId = 0;
        loading = false;
        if (!pdfWidget) {
            showMessage("The document cannot be shown: the PDF viewer could not be loaded.");
            return;
        }
        // A file the view cannot read would leave an empty grey view without a word.
        const QString why = pdf->load(url.toLocalFile(), pdfPart);
        if (!why.isEmpty()) {
            showMessage("The document cannot be shown: " + url.toLocalFile().toStdString() + "\n\n" +
                        why.toStdString());
            return;
        }
        stack->setCurrentWidget(pdfWidget);
    }
};

CWebBrowser2::CWebBrowser2() : m_state(std::make_unique<State>()) {}

CWebBrowser2::~CWebBrowser2() { m_state->alive.reset(); }

BOOL CWebBrowser2::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("Shell Embedding", "", style | WS_CHILD, rect, parent, id);
}

QWidget* CWebBrowser2::CreateWidget(QWidget* parent, DWORD)
{
    auto* stack = new Widget<QStackedWidget>(parent);
    m_state->stack = stack;
    m_state->blank = new QWidget(stack);
    m_state->blank->setAutoFillBackground(true);
    QPalette p = m_state->blank->palette();
    p.setColor(QPalette::Window, Qt::white);
    m_state->blank->setPalette(p);
    stack->addWidget(m_state->blank);
    // A view shown later starts the engine at once if a window has painted by then.
    watchFirstPaint();
    State* state = m_state.get();
    std::weak_ptr<bool> guard = m_state->alive;
    stack->installEventFilter(new ShowWatcher(stack, [state, guard] {
        if (guard.lock())
            state->shownOrNavigated();
    }));
    return stack;
}

bool CWebBrowser2::AcceptsWidget(const QWidget* w) const { return w && w == m_state->stack; }

void CWebBrowser2::Navigate(const std::string& address) { Navigate(address, std::string()); }

void CWebBrowser2::Navigate(const std::string& address, const std::string& pdfPart)
{
    State& s = *m_state;
    if (!s.stack)
        return;
    const QUrl url = urlOf(address);
    s.location = url;
    s.pdfPart = fromProgramText(pdfPart);
    if (isPdf(url)) {
        s.showPdf(url);
        return;
    }
    s.shown = State::Shown::Html;
    s.documentId = 0;
    s.loading = true; // busy from the request on, also while the engine waits to start
    if (s.web()) {
        s.showWebPage();
        s.web()->setUrl(url);
    } else {
        s.pendingUrl = url;
        s.shownOrNavigated();
    }
}

void CWebBrowser2::Refresh()
{
    State& s = *m_state;
    if (s.shown == State::Shown::Pdf && s.pdfWidget)
        s.showPdf(s.location);
    else if (s.shown == State::Shown::Html && s.web() && s.pendingUrl.isEmpty())
        s.web()->reload();
}

void CWebBrowser2::SetVisible(BOOL visible) { ShowWindow(visible ? SW_SHOW : SW_HIDE); }

BOOL CWebBrowser2::GetVisible() const { return IsWindowVisible(); }

BOOL CWebBrowser2::GetBusy() const { return m_state->loading; }

std::string CWebBrowser2::GetLocationURL() const
{
    const QUrl& u = m_state->location;
    return (u.isLocalFile() ? u.toLocalFile() : u.toString()).toStdString();
}

int CWebBrowser2::DocumentId() { return m_state->settle() ? m_state->documentId : 0; }

bool CWebBrowser2::IsShowingPdf() const { return m_state->shown == State::Shown::Pdf; }

int CWebBrowser2::GetPdfPage() const
{
    const State& s = *m_state;
    return s.shown == State::Shown::Pdf && s.pdfWidget && s.stack->currentWidget() == s.pdfWidget ? s.pdf->pageInView()
                                                                                                  : -1;
}

QWidget* CWebBrowser2::EngineView() const { return m_state->webWidget; }

std::string CWebBrowser2::ShownMessage() const
{
    const State& s = *m_state;
    return s.message && s.stack && s.stack->currentWidget() == s.message ? s.message->text().toStdString()
                                                                         : std::string();
}

bool CWebBrowser2::ReadDocumentHtml(std::string& html)
{
    // The markup as the engine holds it now (edits included). The text is
    // UTF-8, so a charset declaration of the file is made to say so.
    static const QString script = QStringLiteral(R"JS((function() {
  var root = document.documentElement.cloneNode(true);
  root.querySelectorAll('meta[charset]').forEach(function(m) { m.setAttribute('charset', 'utf-8'); });
  root.querySelectorAll('meta[http-equiv]').forEach(function(m) {
    if (m.getAttribute('http-equiv').toLowerCase() === 'content-type')
      m.setAttribute('content', 'text/html; charset=utf-8');
  });
  var doctype = document.doctype ? new XMLSerializer().serializeToString(document.doctype) + '\n' : '';
  return doctype + root.outerHTML;
})())JS");
    QVariant v;
    if (!m_state->run(script, &v) || !v.canConvert<QString>())
        return false;
    html = v.toString().toStdString();
    return true;
}

bool CWebBrowser2::LoadDocumentHtml(const std::string& html)
{
    State& s = *m_state;
    if (!s.settle() || !s.web())
        return false;
    // The engine takes a document given as text up to 2 MB.
    const QString text = fromProgramText(html);
    if (text.toUtf8().size() > 2 * 1000 * 1000)
        return false;
    QUrl base = s.web()->url();
    if (base.isEmpty() || base.scheme() == "data")
        base = QUrl::fromLocalFile(QDir::currentPath() + "/");
    s.loading = true;
    s.web()->setHtml(text, base);
    return s.settle();
}

bool CWebBrowser2::SetDocumentDesignMode(bool on)
{
    QVariant v;
    return m_state->run(QString("document.designMode = '%1'; document.designMode").arg(on ? "on" : "off"), &v) &&
           v.toString() == (on ? "on" : "off");
}

namespace {
QString jsString(const std::string& s)
{
    QString out = "'";
    for (QChar c : QString::fromStdString(s)) {
        if (c == '\'' || c == '\\')
            out += '\\';
        if (c.isLetterOrNumber() || c == '\'' || c == '\\' || c == ' ' || c == '-')
            out += c;
    }
    return out + "'";
}
} // namespace

bool CWebBrowser2::ExecDocumentCommand(const std::string& name)
{
    QVariant v;
    return m_state->run(QString("document.execCommand(%1, false, null)").arg(jsString(name)), &v) && v.toBool();
}

int CWebBrowser2::QueryDocumentCommand(const std::string& name)
{
    const QString c = jsString(name);
    QVariant v;
    if (!m_state->run(
            QString("(document.queryCommandSupported(%1) ? 1 : 0) | (document.queryCommandEnabled(%1) ? 2 : 0)"
                    " | (document.queryCommandState(%1) ? 4 : 0)")
                .arg(c),
            &v))
        return 0;
    return v.toInt();
}

bool CWebBrowser2::GetSelection(std::string& html, std::string& text)
{
    static const QString script = QStringLiteral(R"JS((function() {
  var sel = window.getSelection();
  if (!sel || sel.rangeCount === 0 || sel.isCollapsed) return ['', ''];
  var box = document.createElement('div');
  box.appendChild(sel.getRangeAt(0).cloneContents());
  return [box.innerHTML, sel.toString()];
})())JS");
    QVariant v;
    if (!m_state->run(script, &v))
        return false;
    const QVariantList parts = v.toList();
    if (parts.size() != 2)
        return false;
    html = parts[0].toString().toStdString();
    text = parts[1].toString().toStdString();
    return !html.empty() || !text.empty();
}

bool CWebBrowser2::DeleteSelection()
{
    QVariant v;
    return m_state->run("(function() { var s = window.getSelection();"
                        " if (!s || s.rangeCount === 0 || s.isCollapsed) return false;"
                        " s.getRangeAt(0).deleteContents(); return true; })()",
                        &v) &&
           v.toBool();
}

void CWebBrowser2::ScrollDocumentBy(int dx, int dy)
{
    m_state->run(QString("window.scrollBy(%1, %2)").arg(dx).arg(dy));
}

int CWebBrowser2::GetDocumentScrollY()
{
    QVariant v;
    return m_state->run("Math.round(window.scrollY)", &v) ? v.toInt() : 0;
}

namespace win {

void StartWebEngineNow() { allowEngine(); }

bool WebEngineStarted() { return g_engineStarted; }

void SetWebEngineOnDemandOnly(bool on) { g_engineOnDemandOnly = on; }

} // namespace win
