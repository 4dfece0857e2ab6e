// Blitting and drawing lines through the renderer take nothing from the heap
// once an image's textures are made: every SetTexture and DrawPrimitive
// checks its result with a plain text. The program counts every allocation
// of its own.
#include "D3DFixture.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {

std::atomic<uint64_t> gAllocations{0};

} // namespace

// These operators pair malloc with free themselves; GCC's check of matching
// allocation functions cannot see that through the replacement.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

using namespace Zelk;
using namespace Zelk::test;

class DrawAllocations : public D3DFixture {};

// Blits of a picture of four pieces and a line. A device that records each
// primitive (an allocation a primitive) shows that the count sees what a
// draw allocates.
TEST_F(DrawAllocations, BlitsAndLinesTakeNothingFromTheHeap)
{
    ASSERT_TRUE(Start(200, 150));
    auto image = Pattern(300, 200);
    auto draw = [&] {
        renderer->Blt(image.get(), 10, 20, Rect(0, 0, 300, 200), Color::White, 0, false);
        renderer->DrawLine(0, 0, 50, 40, Color(200, 0, 0), 0);
    };
    draw(); // the textures are made
    std::vector<plat::D3DPrimitiveRecord> log;
    log.reserve(64);
    for (const bool recorded : {false, true}) {
        plat::D3DSettings::Get().recorder = recorded ? &log : nullptr;
        log.clear();
        log.shrink_to_fit();
        const uint64_t before = gAllocations.load();
        draw();
        const uint64_t taken = gAllocations.load() - before;
        if (recorded)
            EXPECT_GT(taken, 0u) << "recorded primitives allocate";
        else
            EXPECT_EQ(taken, 0u);
    }
    plat::D3DSettings::Get().recorder = nullptr;
}
