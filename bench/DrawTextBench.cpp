// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Drawing long text: a list cell (one line, "..." at its end, as every song
// list draws its cells) and a box with word breaks and "...", for texts from a
// normal path to a line of a megabyte. The time should grow with the length,
// never with its square; the 60-character cell is the everyday reference.
#include "platform/win/Dc.h"
#include "platform/win/Gdi.h"

#include "bench/BenchApp.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

std::string pathOf(size_t length)
{
    std::string path = "/music/";
    while (path.size() < length)
        path += "Folder " + std::to_string(path.size()) + "/";
    path.resize(length);
    return path;
}

struct Surface {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    CFont font;
    Surface(int w, int h)
    {
        bench::EnsureApplication();
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        old = dc.SelectObject(&bitmap);
        font.CreatePointFont(90, "DejaVu Sans");
        dc.SelectObject(&font);
    }
    ~Surface()
    {
        dc.SelectStockObject(DEFAULT_GUI_FONT);
        dc.SelectObject(old);
    }
};

void BM_DrawTextListCell(benchmark::State& state)
{
    Surface s(320, 20);
    const std::string text = pathOf(size_t(state.range(0)));
    CRect cell(2, 0, 300, 18);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            s.dc.DrawText(text, &cell, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawTextListCell)->Arg(60)->Arg(30000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_DrawTextWordBreak(benchmark::State& state)
{
    Surface s(320, 200);
    std::string text;
    while (text.size() < size_t(state.range(0)))
        text += "Left allemande the corner " + std::to_string(text.size()) + " ";
    text.resize(size_t(state.range(0)));
    CRect box(2, 0, 300, 180);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.dc.DrawText(text, &box, DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawTextWordBreak)->Arg(60)->Arg(30000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
