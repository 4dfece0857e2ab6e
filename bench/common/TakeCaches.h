#pragma once
// Takes the processor's caches as other work does between two wakes of a
// thread: 64 MB written, a byte in each cache line. A benchmark calls it
// untimed before the work it times cold.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

inline void TakeCaches()
{
    static std::vector<uint8_t> elsewhere(64u << 20);
    for (size_t i = 0; i < elsewhere.size(); i += 64)
        elsewhere[i] = uint8_t(elsewhere[i] + 1);
    benchmark::ClobberMemory();
}

} // namespace bench
