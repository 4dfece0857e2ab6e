// The present of only the rows that changed, through SDL's software renderer
// over a surface of its own: the output must hold exactly what a present of
// the whole frame gives, at any output size and for any rows.
#include "platform/window/Letterbox.h"
#include "platform/window/RealScaledPresent.h"

#include <SDL.h>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace plat;

constexpr int kWidth = 800, kHeight = 600;

// A frame with a different colour in every pixel, changed by seed.
std::vector<uint32_t> Frame(uint32_t seed)
{
    std::vector<uint32_t> frame(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            frame[size_t(y) * kWidth + size_t(x)] = 0xFF000000u | ((uint32_t(x) * 2654435761u + uint32_t(y) * 40503u + seed) & 0xFFFFFFu);
    return frame;
}

// An output of the given size with a software renderer and a streaming
// texture of the frame's size.
struct Output {
    Output(int width, int height)
    {
        // As a desktop window's surface: 32 bits, no alpha.
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        texture = renderer ? CreateFrameTexture(renderer, kWidth, kHeight) : nullptr;
    }
    ~Output()
    {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (surface)
            SDL_FreeSurface(surface);
    }
    void Present(const std::vector<uint32_t>& frame, const std::vector<RowRun>& runs, bool whole)
    {
        const Letterbox box(surface->w, surface->h, kWidth, kHeight);
        PresentRows(renderer, texture, frame.data(), kWidth, kHeight, box, runs, whole);
    }
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> pixels(size_t(surface->w) * size_t(surface->h));
        for (int y = 0; y < surface->h; ++y)
            std::memcpy(pixels.data() + size_t(y) * size_t(surface->w),
                        static_cast<const uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch),
                        size_t(surface->w) * 4);
        return pixels;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

TEST(ScaledPresent, ChangedRowsArePresentedAsTheWholeFrameWouldBe)
{
    const struct Size {
        int width, height;
    } sizes[] = {{800, 600}, {1024, 768}, {960, 720}, {1280, 720}, {1366, 768}, {1920, 1080}, {640, 480}, {1000, 999}};
    // The rows that change: one run, or several apart (presented together).
    const std::vector<RowRun> changes[] = {{{0, 1}},     {{0, 111}},  {{5, 115}},   {{333, 334}},
                                           {{122, 438}}, {{589, 600}}, {{599, 600}}, {{0, 600}},
                                           {{3, 9}, {40, 41}, {300, 350}, {351, 352}, {590, 600}},
                                           {{100, 110}, {111, 125}}};
    const std::vector<uint32_t> before = Frame(1);
    for (const Size& size : sizes) {
        for (const std::vector<RowRun>& runs : changes) {
            std::string what = std::to_string(size.width) + "x" + std::to_string(size.height) + ", rows";
            std::vector<uint32_t> after = before;
            const std::vector<uint32_t> other = Frame(7);
            for (const RowRun& run : runs) {
                what += " " + std::to_string(run.first) + " to " + std::to_string(run.last);
                std::copy(other.begin() + ptrdiff_t(run.first) * kWidth, other.begin() + ptrdiff_t(run.last) * kWidth,
                          after.begin() + ptrdiff_t(run.first) * kWidth);
            }
            if (runs.size() == 1) {
                int first = -1, last = -1;
                ChangedRows(before.data(), after.data(), kWidth, kHeight, first, last);
                EXPECT_EQ(first, runs[0].first) << what;
                EXPECT_EQ(last, runs[0].last) << what;
            }

            Output partly(size.width, size.height), wholly(size.width, size.height);
            ASSERT_NE(partly.texture, nullptr) << SDL_GetError();
            ASSERT_NE(wholly.texture, nullptr) << SDL_GetError();
            partly.Present(before, {}, true);
            partly.Present(after, runs, false);
            wholly.Present(after, {}, true);
            const std::vector<uint32_t> a = partly.Pixels(), b = wholly.Pixels();
            size_t differing = 0, at = 0;
            for (size_t i = 0; i < a.size(); ++i)
                if (a[i] != b[i] && differing++ == 0)
                    at = i;
            EXPECT_EQ(differing, 0u) << what << ": first at output row " << at / size_t(size.width) << ", column "
                                     << at % size_t(size.width);
        }
    }
}

TEST(ScaledPresent, AFrameIsShownOpaqueWithItsOwnColoursWhateverItsAlphaByte)
{
    // The alpha byte of a frame's pixels says nothing: the frame is copied,
    // never blended over what the output held.
    std::vector<uint32_t> frame = Frame(5);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = (frame[i] & 0xFFFFFFu) | (uint32_t(i * 37u) & 0xFF) << 24;
    Output output(kWidth, kHeight);
    ASSERT_NE(output.texture, nullptr) << SDL_GetError();
    output.Present(Frame(9), {}, true);
    output.Present(frame, {}, true);
    std::vector<uint32_t> shown = output.Pixels();
    size_t differing = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        differing += (shown[i] & 0xFFFFFFu) != (frame[i] & 0xFFFFFFu);
    EXPECT_EQ(differing, 0u);
    // And its changed rows too.
    for (int y = 100; y < 140; ++y)
        for (int x = 0; x < kWidth; ++x)
            frame[size_t(y) * kWidth + size_t(x)] ^= 0x00FFFFFFu;
    output.Present(frame, {{100, 140}}, false);
    shown = output.Pixels();
    differing = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        differing += (shown[i] & 0xFFFFFFu) != (frame[i] & 0xFFFFFFu);
    EXPECT_EQ(differing, 0u);
}

TEST(ScaledPresent, SameFramesHaveNoChangedRowsAndAlignedRowsMapToWholeOutputRows)
{
    const std::vector<uint32_t> frame = Frame(3);
    int first = -1, last = -1;
    ChangedRows(frame.data(), frame.data(), kWidth, kHeight, first, last);
    EXPECT_EQ(first, last);

    const struct Case {
        int box, first, last, alignedFirst, alignedLast;
    } cases[] = {
        {600, 17, 40, 17, 40},   // one to one: every row
        {720, 17, 40, 15, 40},   // 6 output rows for 5
        {768, 17, 40, 0, 50},    // 32 for 25
        {1080, 596, 600, 595, 600},
        {599, 10, 20, 0, 600},   // no row but the first and last lands whole
    };
    for (const Case& c : cases) {
        int f = c.first, l = c.last;
        AlignRows(kHeight, c.box, f, l);
        EXPECT_EQ(f, c.alignedFirst) << c.box;
        EXPECT_EQ(l, c.alignedLast) << c.box;
        EXPECT_EQ(int64_t(f) * c.box % kHeight, 0) << c.box;
        EXPECT_TRUE(l == kHeight || int64_t(l) * c.box % kHeight == 0) << c.box;
    }
}

} // namespace
