// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The report list in owner-data mode with 100 000 rows: the first paint after
// the rows arrive and scrolling a page, with the cells the list asks for.
#include "platform/win/ListCtrl.h"

#include "bench/BenchApp.h"

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The parent answers each cell as the program's pages do: a text made on request.
class Host : public CWnd {
public:
    // Counts up until a benchmark sets it back to zero, which each does just before the paint it
    // wants counted.
    long long cells = 0;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        // NMHDR is the first member of the larger notification structures, so the code has to be
        // checked before the pointer is cast to one of them.
        auto* h = reinterpret_cast<NMHDR*>(lParam);
        if (h->code == LVN_GETDISPINFO) {
            auto* info = reinterpret_cast<NMLVDISPINFO*>(h);
            ++cells;
            // The text goes straight into the list's own buffer, cut to its size with the ending
            // zero included. Row 5, column 2 gives "Song 5, column 2".
            std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "Song %d, column %d", info->item.iItem,
                          info->item.iSubItem);
            *result = 0;
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, result);
    }
};

struct Page {
    Host host;
    CListCtrl list;

    Page()
    {
        bench::EnsureApplication();
        host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700), nullptr, 0);
        // With LVS_OWNERDATA the list keeps a row count but no texts, so it must ask its parent
        // for them; that is why the host is the parent.
        list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
                    CRect(0, 0, 880, 680), &host, 1009);
        const char* names[] = {"Title", "Label", "Rate", "Path", "Length", "Comment"};
        // The widths add up to 650, which fits the list's 880 pixels without scrolling sideways.
        const int widths[] = {220, 120, 50, 0, 60, 200};
        for (int c = 0; c < 6; ++c)
            list.InsertColumn(c, names[c], LVCFMT_LEFT, widths[c]);
        list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        host.ShowWindow(SW_SHOW);
    }
    // Grabbing renders the widget at once, so the painting falls inside the timed code and does
    // not wait for the event loop.
    void paint() { benchmark::DoNotOptimize(list.widget()->grab()); }
};

Page& page()
{
    // Kept to the end of the process: see BenchApp.h.
    static Page& p = *new Page;
    return p;
}

void BM_ListFirstPaint100kRows(benchmark::State& state)
{
    Page& p = page();
    long long cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying and painting the list untimed makes every pass start without rows. The counter
        // is cleared after that paint, so it holds only the cells of the timed one.
        p.list.SetItemCount(0);
        p.paint();
        p.host.cells = 0;
        state.ResumeTiming();
        p.list.SetItemCount(100000);
        p.paint();
        cells = p.host.cells;
    }
    state.counters["cells"] = double(cells);
}
BENCHMARK(BM_ListFirstPaint100kRows)->Unit(benchmark::kMillisecond);

void BM_ListScrollPage100kRows(benchmark::State& state)
{
    Page& p = page();
    p.list.SetItemCount(100000);
    p.paint();
    const int perPage = p.list.GetCountPerPage();
    const int rowHeight = [&] {
        // Row 0 must exist to be measured, so the count is set first.
        CRect r;
        p.list.GetItemRect(0, &r, LVIR_BOUNDS);
        return r.Height();
    }();
    long long cells = 0;
    for (auto _ : state) {
        // Goes back to the top while a full page still remains below. With 30 rows a page, a top
        // row of 99939 still scrolls, to 99969, and 99940 jumps back first.
        if (p.list.GetTopIndex() + 2 * perPage >= 100000)
            p.list.EnsureVisible(0, FALSE);
        p.host.cells = 0;
        // A report list scrolls vertically by pixels, not rows: 30 rows of 20 pixels make 600.
        p.list.Scroll(CSize(0, perPage * rowHeight));
        p.paint();
        cells = p.host.cells;
    }
    // The cells of the last page painted, not a sum over the passes.
    state.counters["cells"] = double(cells);
    state.counters["rows_per_page"] = perPage;
}
BENCHMARK(BM_ListScrollPage100kRows)->Unit(benchmark::kMillisecond);

} // namespace
