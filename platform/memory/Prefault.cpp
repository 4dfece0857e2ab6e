#include "platform/memory/Prefault.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace plat {

namespace {

// Below this, a block lies in the heap's pages, mostly present already.
constexpr size_t kWorthwhileBytes = 64 * 1024;

} // namespace

void PrefaultForWriting(void* data, size_t bytes)
{
    if (!data || bytes < kWorthwhileBytes)
        return;
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (uintptr_t(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(data) + bytes) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE); // unknown before Linux 5.14
}

} // namespace plat
