// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The benchmarks' main: Google Benchmark's own run, then the failed checks of
// every repetition (bench::Fail), which the aggregates leave out.
#include "Check.h"

#include <cstdio>
#include <map>
#include <vector>

namespace {

std::vector<std::string>& pending()
{
    static std::vector<std::string> failures;
    return failures;
}

// benchmark name -> the failed checks of its repetitions
std::map<std::string, std::vector<std::string>>& failed()
{
    static std::map<std::string, std::vector<std::string>> all;
    return all;
}

// Each benchmark's runs are reported when all its repetitions have run: the
// checks that failed meanwhile are its own.
class Reporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        if (!runs.empty() && !pending().empty()) {
            auto& mine = failed()[runs.front().run_name.str()];
            mine.insert(mine.end(), pending().begin(), pending().end());
            pending().clear();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

void bench::Fail(benchmark::State& state, const std::string& what)
{
    pending().push_back(what);
    if (!state.error_occurred())
        state.SkipWithError(what.c_str());
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!pending().empty())
        failed()["(unreported)"] = pending();
    if (failed().empty())
        return 0;
    std::fprintf(stderr, "\nFailed checks:\n");
    for (const auto& [name, whats] : failed())
        for (const std::string& what : whats)
            std::fprintf(stderr, "  %s: %s\n", name.c_str(), what.c_str());
    return 1;
}
