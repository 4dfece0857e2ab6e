// A benchmark program whose ratio table has one goal that cannot be met (ten
// times the work against a goal of the same) and one that cannot be missed:
// the test suite runs it to see a missed goal end the program with status 3,
// and ZELK_BENCH_NO_JUDGE=1 end it with 0.
#include "bench/common/RatioReporter.h"

#include <cstdint>

namespace {

uint64_t Work(int rounds)
{
    uint64_t x = 88172645463325252ull;
    for (int i = 0; i < rounds; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        benchmark::DoNotOptimize(x);
    }
    return x;
}

void TenfoldWork(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Work(20000));
}
BENCHMARK(TenfoldWork);

void OnefoldWork(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Work(2000));
}
BENCHMARK(OnefoldWork);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, [](const bench::RatioReporter& r) {
        bench::RatioReporter::PrintHeader("tenfold against onefold work");
        r.PrintRatio("tenfold / onefold", "TenfoldWork", "OnefoldWork", 1.0);
        r.PrintRatio("onefold / tenfold", "OnefoldWork", "TenfoldWork", 1.0);
    });
}
