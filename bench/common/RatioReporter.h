#pragma once
// Console output plus a table of time ratios between benchmarks of the same
// run. The machine may be shared, so times are the CPU time of the measuring
// thread; each ratio is given twice, from the fastest repetition of both sides
// (the least disturbed) and from their medians. A ratio whose median misses
// its goal is marked MISSED, and the program then ends with status 3 (with
// ZELK_BENCH_NO_JUDGE=1 in the environment, as the test suite runs each
// program once, it ends with 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times_[run.run_name.str()].push_back(run.GetAdjustedCPUTime());
                ownTimes_[run.run_name.str()].push_back(run.GetAdjustedRealTime());
            }
    }

    // One line: "label  min  median  goal" of a benchmark's own times (its
    // manual time, where it sets one) in its unit; a goal as PrintRatio's.
    void PrintTime(const std::string& label, const std::string& name, double goal) const
    {
        auto x = ownTimes_.find(name);
        if (x == ownTimes_.end() || x->second.empty()) {
            std::printf("%-52s not measured\n", label.c_str());
            return;
        }
        PrintLine(label, *std::min_element(x->second.begin(), x->second.end()), Median(x->second), goal);
    }

    // One line: "label  min  median  goal"; the goal is left out when 0, and
    // a pair that did not run says so.
    void PrintRatio(const std::string& label, const std::string& ours, const std::string& theirs,
                    double goal = 0.0) const
    {
        double min = 0.0, median = 0.0;
        if (!Ratio(times_, ours, theirs, min, median)) {
            std::printf("%-52s not measured\n", label.c_str());
            return;
        }
        PrintLine(label, min, median, goal);
    }

    // PrintRatio of the benchmarks' own times (their manual times, where
    // they set them) instead of the processor time of their loops.
    void PrintOwnRatio(const std::string& label, const std::string& ours, const std::string& theirs,
                       double goal = 0.0) const
    {
        double min = 0.0, median = 0.0;
        if (!Ratio(ownTimes_, ours, theirs, min, median)) {
            std::printf("%-52s not measured\n", label.c_str());
            return;
        }
        PrintLine(label, min, median, goal);
    }

    // How many of the printed ratios missed their goals.
    int Missed() const { return missed_; }

    static void PrintHeader(const char* title)
    {
        std::printf("\n%-52s %6s %6s\n", title, "min", "median");
    }

private:
    void PrintLine(const std::string& label, double min, double median, double goal) const
    {
        std::printf("%-52s %6.2f %6.2f", label.c_str(), min, median);
        const bool missed = goal > 0.0 && !(median <= goal);
        if (goal > 0.0)
            std::printf("   goal <= %.2f%s", goal, missed ? "  MISSED" : "");
        std::printf("\n");
        missed_ += missed ? 1 : 0;
    }
    static double Median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    }
    static bool Ratio(const std::map<std::string, std::vector<double>>& times, const std::string& a,
                      const std::string& b, double& min, double& median)
    {
        auto x = times.find(a), y = times.find(b);
        if (x == times.end() || y == times.end())
            return false;
        const double minB = *std::min_element(y->second.begin(), y->second.end()), medianB = Median(y->second);
        if (minB <= 0.0 || medianB <= 0.0)
            return false;
        min = *std::min_element(x->second.begin(), x->second.end()) / minB;
        median = Median(x->second) / medianB;
        return true;
    }

    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, std::vector<double>> ownTimes_;
    mutable int missed_ = 0;
};

// A benchmark that cannot run says why and ends the program with status 2.
// Its error alone would not do: the library runs its next repetition, and
// when one repetition ran and another stopped before its loop, the
// statistics of the repetitions stop the program with an abort.
[[noreturn]] inline void CannotRun(benchmark::State& state, const std::string& name, const std::string& why)
{
    state.SkipWithError(why.c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "%s cannot run: %s\n", name.c_str(), why.c_str());
    std::exit(2);
}

// The status of a benchmark program whose ratio table is printed: 3 when a
// ratio missed its goal and the program judges, else 0.
inline int RatioStatus(const RatioReporter& reporter, bool judge)
{
    if (!judge || reporter.Missed() == 0)
        return 0;
    std::printf("\n%d ratio%s missed %s goal\n", reporter.Missed(), reporter.Missed() == 1 ? "" : "s",
                reporter.Missed() == 1 ? "its" : "their");
    return 3;
}

// The main of a benchmark program: runs the benchmarks its arguments select
// through a ratio reporter, then lets printRatios write the program's table.
template <class PrintRatios>
int RunWithRatios(int argc, char** argv, PrintRatios printRatios)
{
    const char* noJudge = std::getenv("ZELK_BENCH_NO_JUDGE");
    const bool judge = !noJudge || std::strcmp(noJudge, "1") != 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return RatioStatus(reporter, judge);
}

} // namespace bench
