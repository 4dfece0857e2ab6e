// A benchmark program whose ratio table has one goal that cannot be met (ten
// times the work against a goal of the same) and one that cannot be missed:
// the test suite runs it to see a missed goal end the program with status 3,
// and ZELK_BENCH_NO_JUDGE=1 end it with 0. With ZELK_BENCH_CHECK_STOP set,
// StopsInItsThirdRun cannot run in its third call: "skip" only marks it
// skipped, "end" says so and ends (bench::CannotRun).
#include "bench/common/RatioReporter.h"

#include <cstdint>
#include <cstdlib>
#include <string>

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

void StopsInItsThirdRun(benchmark::State& state)
{
    static int calls = 0;
    const char* stop = std::getenv("ZELK_BENCH_CHECK_STOP");
    if (stop && ++calls == 3) {
        if (std::string(stop) == "skip") {
            state.SkipWithError("the third run cannot run");
            return;
        }
        bench::CannotRun(state, "StopsInItsThirdRun", "the third run cannot run");
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Work(200));
}
BENCHMARK(StopsInItsThirdRun)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, [](const bench::RatioReporter& r) {
        bench::RatioReporter::PrintHeader("tenfold against onefold work");
        r.PrintRatio("tenfold / onefold", "TenfoldWork", "OnefoldWork", 1.0);
        r.PrintRatio("onefold / tenfold", "OnefoldWork", "TenfoldWork", 1.0);
    });
}
