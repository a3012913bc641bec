// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Answers to clicks: from a click (a menu command, a picture button pressed) to
// the end of the last paint that shows its result, in the main window started
// in a caller's real library (100 000 songs, 200 000 plays) with nine list tabs.
// Timed on the X server of DISPLAY when the run has one, else offscreen.
#include "BenchApp.h"
#include "Check.h"
#include "RealisticLibrary.h"
#include "app/MirtalDlg.h"
#include "player/DlgMp3.h"
#include "controls/DigiClock.h"
#include "controls/PeakMeterCtrl.h"
#include "controls/ToolWindowInfos.h"
#include "controls/XAnalogClock.h"
#include "managers/ToolsMusic.h"
#include "managers/ToolsTrack.h"
#include "platform/win/Display.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WidgetGlue.h"
#include "store/ChoreoDb.h"
#include "store/ChoreoRef.h"
#include "store/ResourceIds.h"
#include "store/AppGlobals.h"

#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Notes every paint of a window's contents, except those of the controls that animate on
// their own timers (level meters falling, clocks) and of anything else seen painting by
// itself while nothing happened (learnt once at the start).
class PaintWatch : public QObject {
public:
    void Install() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Paint || !o->isWidgetType())
            return false;
        // A widget made later at a freed one's address is not taken for it.
        if (learning && idle.insert(o).second)
            connect(o, &QObject::destroyed, this, [this, o] { idle.erase(o); });
        else if (!idle.count(o) && !animates(static_cast<QWidget*>(o)))
            painted = true;
        return false;
    }
    bool painted = false;
    bool learning = false;
    std::set<QObject*> idle;

private:
    static bool animates(const QWidget* w)
    {
        CWnd* wnd = CWnd::FromHandle(win::detail::HandleOfWidget(w));
        return dynamic_cast<CPeakMeterCtrl*>(wnd) || dynamic_cast<CXAnalogClock*>(wnd) ||
               dynamic_cast<CDigiClock*>(wnd);
    }
};

// How long to wait without a paint before the answer counts as complete.
constexpr auto kQuiet = std::chrono::milliseconds(60);
constexpr auto kLimit = std::chrono::seconds(20);

// Milliseconds from the click to the end of the last paint that followed it (-1 when
// nothing painted within the limit). Events are processed until kQuiet passes without
// a paint (and, with `ready`, once it answers true); `close` then ends a modal dialog the
// click opened (its loop returns the click).
double answerMs(PaintWatch& watch, const std::function<void()>& click, const std::function<void()>& close = {},
                const std::function<bool()>& ready = {})
{
    watch.painted = false;
    const Clock::time_point t0 = Clock::now();
    Clock::time_point last{};
    Clock::time_point quietSince{};
    Clock::time_point readyAt{};
    bool any = false;
    bool done = false;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        // The first tick comes after the click's own work: the quiet time counts from there.
        if (quietSince == Clock::time_point{})
            quietSince = now;
        if (ready && readyAt == Clock::time_point{} && ready())
            readyAt = now;
        if (watch.painted) {
            watch.painted = false;
            last = quietSince = now;
            any = true;
        } else if ((any && now - quietSince > kQuiet && (!ready || readyAt != Clock::time_point{})) ||
                   now - t0 > kLimit) {
            done = true;
            tick.stop();
            if (close)
                close();
            loop.quit();
        }
    });
    tick.start();
    click();
    if (!done)
        loop.exec();
    // A result that came without a paint seen after it still counts from when it came.
    return any ? std::chrono::duration<double, std::milli>(std::max(last, readyAt) - t0).count() : -1;
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A choreography sequence of about 30 lines, different for each number.
std::string sequence(int n)
{
    static const char* const calls[] = {"Heads square thru 4",
                                        "Sides pass thru",
                                        "Swing thru",
                                        "Boys run",
                                        "Ferris wheel",
                                        "Centers pass thru",
                                        "Star thru",
                                        "Right and left thru",
                                        "Dive thru",
                                        "Slide thru",
                                        "Touch a quarter",
                                        "Scoot back",
                                        "Recycle",
                                        "Veer left",
                                        "Couples circulate",
                                        "Bend the line"};
    std::string text = "Sequence " + std::to_string(n) + "\n\n";
    for (int line = 0; line < 30; ++line)
        text += std::string(calls[(n * 7 + line * 3) % 16]) + (line % 5 == 4 ? ", left allemande\n" : "\n");
    return text;
}

// The main window started in the library, its first list page on a folder of choreography
// files (text and RTF), its second on the level's database choreographies. It lives to the
// end of the process.
struct ClickRig {
    std::filesystem::path folder;
    std::unique_ptr<CMirtalDlg> dlg;
    PaintWatch watch;
    CDialog* modal = nullptr; // the modal dialog a click opened
    int boxes = 0;            // message boxes shown during a click
    std::string boxText;      // the last one's text

    ClickRig()
    {
        bench::EnsureApplication();
        watch.Install();
        if (win::IsHeadless())
            win::SetDisplayOverride(win::DisplayMetrics{1280, 1024, 96, 96});
        folder = bench::MakeRealisticDataFolder("mirtal-bench-clicks");
        bench::RemoveAtExit(folder);
        const std::filesystem::path texts = folder / "choreo-files";
        std::filesystem::create_directories(texts);
        for (int i = 1; i <= 60; ++i) {
            if (i % 3 == 0) {
                std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
                for (char c : sequence(i))
                    rtf += c == '\n' ? std::string("\\par\n") : std::string(1, c);
                writeFile(texts / ("Sequence " + std::to_string(i) + ".rtf"), rtf + "}");
            } else {
                writeFile(texts / ("Sequence " + std::to_string(i) + ".txt"), sequence(i));
            }
        }
        const std::string saved = g_baseFolder;
        g_baseFolder = folder.string();
        {
            CMusicDb music;
            music.BeginBatch();
            music.SetSetting("music - outputdevice", "0", 0);
            music.SetSetting("general - level", "1", 0);
            music.SetSetting("0list_basic - path", texts.string(), 0);
            music.SetSetting("0list_basic - type", "2", 0);
            music.SetSetting("0list_basic - index", "1", 0);
            music.SetSetting("0list_basic - fullscreen", "false", 0);
            music.SetSetting("1list_basic - fullscreen", "false", 0);
            music.SetSetting("1list_basic - path", CChoreoRef::LevelQuery(1), 0);
            music.SetSetting("1list_basic - type", "4", 0);
            music.SetSetting("1list_basic - index", "1", 0);
            music.CommitBatch();
            CChoreoDb choreo;
            choreo.Open();
            choreo.BeginBatch();
            for (int i = 1; i <= 2000; ++i) {
                std::string value = sequence(i);
                for (size_t p = 0; (p = value.find('\n', p)) != std::string::npos;)
                    value.replace(p, 1, "<br>");
                choreo.SaveEntry("basic", "basic_sequence " + std::to_string(i), i % 4 ? "singer" : "hoedown", value, 1,
                                 0);
            }
            choreo.CommitBatch();
        }
        g_baseFolder = saved;
        std::filesystem::current_path(folder);
        dlg = std::make_unique<CMirtalDlg>();
        dlg->Create(CMirtalDlg::IDD);
        const Clock::time_point until = Clock::now() + std::chrono::seconds(30);
        while (!dlg->IsFirstPaintDone() && !dlg->StartupFailed() && Clock::now() < until)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        dlg->MusicPage().AwaitAudio();
        settle();
        watch.learning = true;
        settle(1000);
        watch.learning = false;
    }

    // Everything the start or the last click left to do is done.
    void settle(int ms = 300)
    {
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    bool ready() const { return dlg && dlg->IsFirstPaintDone(); }

    // A click whose modal dialogs run their loops (each closed with Cancel once answered)
    // and whose message boxes count as failures.
    double answer(const std::function<void()>& click, const std::function<bool()>& ready = {})
    {
        modal = nullptr;
        boxes = 0;
        const win::MessageBoxAnswerer before =
            win::SetMessageBoxAnswerer([this](const win::MessageBoxRequest& r) -> std::optional<int> {
                if (r.kind == win::DialogKind::MessageBox) {
                    ++boxes;
                    boxText = r.text;
                    return IDCANCEL;
                }
                modal = dynamic_cast<CDialog*>(r.window);
                return win::kRunModalLoop;
            });
        const double ms = answerMs(
            watch, click,
            [this] {
                if (modal)
                    modal->EndDialog(IDCANCEL);
            },
            ready);
        win::SetMessageBoxAnswerer(before);
        return ms;
    }

    void menu(UINT id) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    // A menu item clicked as the user does: its menu opened from the menu bar first
    // (untimed), then the timed press and release on the item, which closes the menu
    // (the window beneath repaints) and runs the command. -1 when the item is not found.
    double menuClick(UINT id, const std::function<bool()>& ready = {})
    {
        CMenu* bar = dlg->GetMenu();
        QMenuBar* qbar = dlg->widget()->window()->findChild<QMenuBar*>();
        if (!bar || !qbar)
            return -1;
        for (int i = 0; i < bar->GetMenuItemCount(); ++i) {
            CMenu* sub = bar->GetSubMenu(i);
            for (int j = 0; sub && j < sub->GetMenuItemCount(); ++j) {
                if (sub->GetMenuItemID(j) != id)
                    continue;
                QMenu* popup = sub->qmenu();
                QTest::mouseClick(qbar, Qt::LeftButton, {}, qbar->actionGeometry(popup->menuAction()).center());
                const Clock::time_point until = Clock::now() + std::chrono::seconds(5);
                while (!popup->isVisible() && Clock::now() < until)
                    QApplication::processEvents(QEventLoop::AllEvents, 5);
                settle(100);
                const QPoint item = popup->actionGeometry(popup->actions().at(j)).center();
                return answer([&] { QTest::mouseClick(popup, Qt::LeftButton, {}, item); }, ready);
            }
        }
        return -1;
    }
};

ClickRig& rig()
{
    static ClickRig* r = new ClickRig;
    return *r;
}

bool checkedRun(benchmark::State& state, double ms, const ClickRig& r, const char* what)
{
    if (ms < 0) {
        bench::Fail(state, std::string(what) + ": nothing was painted");
        return false;
    }
    if (r.boxes) {
        bench::Fail(state, std::string(what) + ": a message box came up: " + r.boxText);
        return false;
    }
    return true;
}

// Reports each repetition's answers as the first (the first such click of the process),
// the median, the lowest and the highest.
void report(benchmark::State& state, std::vector<double> ms)
{
    if (ms.empty())
        return;
    state.counters["first_ms"] = ms.front();
    std::sort(ms.begin(), ms.end());
    state.counters["answer_ms"] = ms[ms.size() / 2];
    state.counters["min_ms"] = ms.front();
    state.counters["max_ms"] = ms.back();
}

// Times the benchmark's clicks on the started main window: `click` makes one and answers its
// time (-1 when nothing was painted), `check` looks at what came of it and answers false, its
// failure reported, to end the run.
void runClicks(benchmark::State& state, const std::function<double(ClickRig&)>& click,
               const std::function<bool(ClickRig&, double)>& check)
{
    ClickRig& r = rig();
    if (!r.ready()) {
        bench::Fail(state, "the main window did not start");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const double t = click(r);
        state.SetIterationTime(std::max(t, 0.0) / 1000.0);
        if (!check(r, t))
            break;
        ms.push_back(t);
    }
    report(state, ms);
}

// Change Program: level 1 and level 2 in turn, each with nine list tabs.
void BM_ClickLevelSwitch(benchmark::State& state)
{
    int level = 1;
    runClicks(
        state,
        [&](ClickRig& r) {
            level = level == 1 ? 2 : 1;
            return r.menuClick(UINT(32786 + level));
        },
        [&](ClickRig& r, double t) {
            if (!checkedRun(state, t, r, "level switch"))
                return false;
            if (g_danceLevel != level)
                bench::Fail(state, "the level did not change");
            return g_danceLevel == level;
        });
    if (rig().ready()) {
        rig().menu(32787);
        rig().settle();
    }
}
BENCHMARK(BM_ClickLevelSwitch)->Unit(benchmark::kMillisecond)->Iterations(12)->UseManualTime();

// Options pages: 0 Music, 1 User Settings, 2 Lyrics, 3 Choreography, 4 Hotkeys; timed to the
// end of the opened page's paint (then it is cancelled, untimed).
void BM_ClickOptionsPage(benchmark::State& state)
{
    static const UINT items[] = {32785, 32854, 32853, 32786, 32813};
    runClicks(
        state, [&](ClickRig& r) { return r.menuClick(items[state.range(0)]); },
        [&](ClickRig& r, double t) {
            if (!checkedRun(state, t, r, "options page"))
                return false;
            if (!r.modal)
                bench::Fail(state, "no options page opened");
            r.settle();
            return r.modal != nullptr;
        });
}
BENCHMARK(BM_ClickOptionsPage)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(8)->UseManualTime();

// A tool window opened from its menu item (made, filled and shown); then closed as its
// close box does, untimed.
const ToolWindowInfo* const kToolWindows[] = {
    &toolwindows::kTimer,         &toolwindows::kCalls,         &toolwindows::kSquareId,
    &toolwindows::kEqualizer,     &toolwindows::kJukebox,       &toolwindows::kRecorder,
    &toolwindows::kCards,         &toolwindows::kMusicControl,  &toolwindows::kHotkeys,
    &toolwindows::kTags,          &toolwindows::kMusicManager,  &toolwindows::kPlaylistManager,
    &toolwindows::kChoreoManager, &toolwindows::kMemoryManager, &toolwindows::kTrackManager,
    &toolwindows::kMarryLyrics,   &toolwindows::kCueSheets,     &toolwindows::kRecordDatabase,
};

void BM_ClickToolWindow(benchmark::State& state)
{
    const ToolWindowInfo& info = *kToolWindows[state.range(0)];
    runClicks(
        state, [&](ClickRig& r) { return r.menuClick(info.menuId); },
        [&](ClickRig& r, double t) {
            ToolSlotBase* slot = r.dlg->ToolSlotOfItem(info.menuId);
            const bool opened = slot && slot->IsVisible();
            r.dlg->OnToolWindowClosed(info.closedCode);
            r.settle();
            // The track manager says that the log holds more plays than it lists.
            if (&info == &toolwindows::kTrackManager)
                r.boxes = 0;
            if (!checkedRun(state, t, r, "tool window"))
                return false;
            if (!opened)
                bench::Fail(state, "the tool window did not open");
            return opened;
        });
}
BENCHMARK(BM_ClickToolWindow)->DenseRange(0, 17)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

// A manager opened until its list shows every row: the window comes at once with the first
// screen of rows (BM_ClickToolWindow/10 and /14), and the others, read on a worker, follow.
template <class Page>
void clickUntilFilled(benchmark::State& state, const ToolWindowInfo& info, const char* what, size_t expected)
{
    size_t rows = 0;
    runClicks(
        state,
        [&](ClickRig& r) {
            return r.menuClick(info.menuId, [&] {
                ToolSlotBase* slot = r.dlg->ToolSlotOfItem(info.menuId);
                auto* page = slot ? dynamic_cast<Page*>(slot->Window()) : nullptr;
                rows = page && !page->FillPending() ? page->Rows().size() : 0;
                return rows > 0;
            });
        },
        [&](ClickRig& r, double t) {
            r.dlg->OnToolWindowClosed(info.closedCode);
            r.settle();
            // The track manager says that the log holds more plays than it lists.
            if (&info == &toolwindows::kTrackManager)
                r.boxes = 0;
            if (!checkedRun(state, t, r, what))
                return false;
            if (rows < expected)
                bench::Fail(state, "the list did not show every row: " + std::to_string(rows));
            return rows >= expected;
        });
}

// The music manager's 100 000 songs, read and sorted.
void BM_ClickMusicManagerFilled(benchmark::State& state)
{
    clickUntilFilled<CToolsMusic>(state, toolwindows::kMusicManager, "music manager", 100000);
}
BENCHMARK(BM_ClickMusicManagerFilled)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

// The track manager's 20 000 newest plays of 200 000.
void BM_ClickTrackManagerFilled(benchmark::State& state)
{
    clickUntilFilled<CToolsTrack>(state, toolwindows::kTrackManager, "track manager", 20000);
}
BENCHMARK(BM_ClickTrackManagerFilled)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

// The same click until the list shows its first screen of songs (read before the whole list);
// checked to stay as the whole list begins once it comes.
void BM_ClickMusicManagerFirstScreen(benchmark::State& state)
{
    const ToolWindowInfo& info = toolwindows::kMusicManager;
    CToolsMusic* page = nullptr;
    auto firstTexts = [&](size_t count) {
        std::string texts;
        for (size_t i = 0; page && i < std::min(count, page->Rows().size()); ++i)
            texts.append(page->Rows()[i].Col(0)).append("|").append(page->Rows()[i].Col(1)).append("\n");
        return texts;
    };
    runClicks(
        state,
        [&](ClickRig& r) {
            return r.menuClick(info.menuId, [&] {
                ToolSlotBase* slot = r.dlg->ToolSlotOfItem(info.menuId);
                page = slot ? dynamic_cast<CToolsMusic*>(slot->Window()) : nullptr;
                return page && page->List().GetItemCount() > 0;
            });
        },
        [&](ClickRig& r, double t) {
            const size_t shown = page ? size_t(page->List().GetItemCount()) : 0;
            const bool firstOnly = page && page->ShowsFirstRowsOnly();
            const std::string first = firstTexts(shown);
            if (page)
                page->AwaitFill();
            const bool kept = firstTexts(shown) == first;
            r.dlg->OnToolWindowClosed(info.closedCode);
            r.settle();
            if (!checkedRun(state, t, r, "music manager"))
                return false;
            if (!firstOnly || shown < 20)
                bench::Fail(state, "the list did not show a first screen alone: " + std::to_string(shown) + " rows");
            if (!kept)
                bench::Fail(state, "the first screen changed when the whole list came");
            return firstOnly && shown >= 20 && kept;
        });
}
BENCHMARK(BM_ClickMusicManagerFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

// One step of a choreography viewer: its +1 and -1 buttons pressed in turn with the mouse.
// 0: the first list page, a folder of text and RTF files; 1: the second, the level's
// database choreographies.
void BM_ClickViewerStep(benchmark::State& state)
{
    const int page = int(state.range(0));
    if (rig().ready()) {
        rig().dlg->SelectPage(2 + page);
        rig().settle();
        if (rig().dlg->ListPage(page).GetEntryCount() < 2) {
            bench::Fail(state, "the viewer has no entries to step through");
            return;
        }
    }
    bool forward = true;
    int before = 0;
    runClicks(
        state,
        [&](ClickRig& r) {
            CDlgList& list = r.dlg->ListPage(page);
            before = list.GetCurrentIndex();
            CWnd* step = list.GetDlgItem(forward ? 1264 : 1263);
            QWidget* button = step ? step->widget() : nullptr;
            return button ? r.answer([&] { QTest::mouseClick(button, Qt::LeftButton); }) : -1.0;
        },
        [&](ClickRig& r, double t) {
            if (!checkedRun(state, t, r, "viewer step"))
                return false;
            forward = !forward;
            r.settle(600); // beyond the double-click time
            if (r.dlg->ListPage(page).GetCurrentIndex() == before)
                bench::Fail(state, "the step did not move");
            return r.dlg->ListPage(page).GetCurrentIndex() != before;
        });
    if (rig().ready()) {
        rig().dlg->SelectPage(0);
        rig().settle();
    }
}
BENCHMARK(BM_ClickViewerStep)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(12)->UseManualTime();

} // namespace
