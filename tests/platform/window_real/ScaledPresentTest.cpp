// The present of only the rows that changed, through SDL's software renderer
// over a surface of its own and straight into a window-like surface: the
// output must hold exactly what a present of the whole frame gives, at any
// output size and for any rows.
#include "platform/window/Letterbox.h"
#include "platform/window/RealScaledPresent.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace plat;

// Compares a partial present with a full one, by two routes: through a software renderer and its
// texture (Output), and by StretchRows straight into a surface. The usual path is to present
// Frame(1) whole, build a second frame with Changed, present only the changed runs on top, and
// compare the pixels with an output that got the second frame whole. The first full present is
// essential, since a partial one relies on what the output already holds. Other tests check the
// result against Letterbox::ToScene, pixel by pixel.
constexpr int kWidth = 800, kHeight = 600;

// A frame with a different colour in every pixel, changed by seed.
std::vector<uint32_t> Frame(uint32_t seed)
{
    // Both multipliers are odd, so modulo 2^24 no colour repeats within a row or within a column,
    // and a copy shifted by a pixel either way is noticed. Frames of seeds 1 and 7 differ by 6 at
    // each pixel modulo 2^24, so a row taken from the other frame differs in its full width.
    std::vector<uint32_t> frame(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            frame[size_t(y) * kWidth + size_t(x)] = 0xFF000000u | ((uint32_t(x) * 2654435761u + uint32_t(y) * 40503u + seed) & 0xFFFFFFu);
    return frame;
}

// Four sizes have the frame's 4:3 shape, three are wider and 1000x999 is taller, so there are bars
// at the sides in some cases and above and below in another. 640x480 is the one size that shrinks
// the frame: 4 output rows for 5 of its own, so some frame rows are not shown.
const struct Size {
    int width, height;
} kSizes[] = {{800, 600}, {1024, 768}, {960, 720}, {1280, 720}, {1366, 768}, {1920, 1080}, {640, 480}, {1000, 999}};
// The rows that change: one run, or several apart (presented together).
const std::vector<RowRun> kChanges[] = {{{0, 1}},     {{0, 111}},  {{5, 115}},   {{333, 334}},
                                        {{122, 438}}, {{589, 600}}, {{599, 600}}, {{0, 600}},
                                        {{3, 9}, {40, 41}, {300, 350}, {351, 352}, {590, 600}},
                                        {{100, 110}, {111, 125}}};

// The frame before, with the rows of the runs taken from another frame.
std::vector<uint32_t> Changed(const std::vector<uint32_t>& before, const std::vector<RowRun>& runs, std::string& what)
{
    std::vector<uint32_t> after = before;
    const std::vector<uint32_t> other = Frame(7);
    // Runs are half-open: {589, 600} takes rows 589 to 599, the last of the frame. Their text is
    // added to what, so a failed check names the rows.
    for (const RowRun& run : runs) {
        what += " " + std::to_string(run.first) + " to " + std::to_string(run.last);
        std::copy(other.begin() + ptrdiff_t(run.first) * kWidth, other.begin() + ptrdiff_t(run.last) * kWidth,
                  after.begin() + ptrdiff_t(run.first) * kWidth);
    }
    return after;
}

// The first pixel at which two outputs differ, or none.
std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width)
{
    // Must come first, as the loop below indexes b by a's size.
    if (a.size() != b.size())
        return "outputs of different sizes";
    // Turns the index back into a position: at width 1024, index 2050 is row 2, column 2. An empty
    // result means equal, so a check against an empty string prints the place when it fails.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return "first at output row " + std::to_string(i / size_t(width)) + ", column " +
                   std::to_string(i % size_t(width));
    return "";
}

// The pixels of a surface of 32 bits a pixel, row after row.
std::vector<uint32_t> PixelsOf(const SDL_Surface* surface)
{
    // The surface's pitch may be larger than its width in bytes. Copying row by row drops that
    // padding, so results can be compared and indexed as y * width + x.
    std::vector<uint32_t> pixels(size_t(surface->w) * size_t(surface->h));
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(pixels.data() + size_t(y) * size_t(surface->w),
                    static_cast<const uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch),
                    size_t(surface->w) * 4);
    return pixels;
}

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// If SDL cannot make the surface the pointer is null and the deleter is not run; callers test for
// null before use.
SurfacePtr MakeSurface(int width, int height, uint32_t format)
{
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format), &SDL_FreeSurface);
}

// An output of the given size with a software renderer and a streaming
// texture of the frame's size.
struct Output {
    Output(int width, int height)
    {
        // As a desktop window's surface: 32 bits, no alpha.
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        // Each step depends on the one before, and a failure leaves the later pointers null.
        // Checking texture alone therefore tells whether the whole chain succeeded.
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        texture = renderer ? CreateFrameTexture(renderer, kWidth, kHeight) : nullptr;
    }
    ~Output()
    {
        // The order matters: destroying an SDL renderer also frees its textures, so the texture
        // goes first, and the surface goes last because the renderer draws into it.
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (surface)
            SDL_FreeSurface(surface);
    }
    void Present(const std::vector<uint32_t>& frame, const std::vector<RowRun>& runs, bool whole)
    {
        // The box is worked out again from the surface's size on each call. UploadRows fills the
        // texture before ShowRows runs, because its result, the part to show, is an argument of
        // ShowRows.
        const Letterbox box(surface->w, surface->h, kWidth, kHeight);
        ShowRows(renderer, texture, kWidth, kHeight, box, UploadRows(texture, frame.data(), kWidth, kHeight, box, runs, whole),
                 whole);
    }
    std::vector<uint32_t> Pixels() const { return PixelsOf(surface); }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

TEST(ScaledPresent, ChangedRowsArePresentedAsTheWholeFrameWouldBe)
{
    const auto& sizes = kSizes;
    const auto& changes = kChanges;
    const std::vector<uint32_t> before = Frame(1);
    for (const Size& size : sizes) {
        for (const std::vector<RowRun>& runs : changes) {
            std::string what = std::to_string(size.width) + "x" + std::to_string(size.height) + ", rows";
            const std::vector<uint32_t> after = Changed(before, runs, what);
            // ChangedRows reports one span from first to last, which can equal the input only when
            // there is a single run; for several it could not express the gaps.
            if (runs.size() == 1) {
                int first = -1, last = -1;
                ChangedRows(before.data(), after.data(), kWidth, kHeight, first, last);
                EXPECT_EQ(first, runs[0].first) << what;
                EXPECT_EQ(last, runs[0].last) << what;
            }

            Output partly(size.width, size.height), wholly(size.width, size.height);
            ASSERT_NE(partly.texture, nullptr) << SDL_GetError();
            ASSERT_NE(wholly.texture, nullptr) << SDL_GetError();
            // This fills the output with the old frame. The partial present that follows is
            // responsible only for the changed rows, and the comparison then covers both these and
            // the rows it should have left alone.
            partly.Present(before, {}, true);
            partly.Present(after, runs, false);
            wholly.Present(after, {}, true);
            EXPECT_EQ(FirstDifference(partly.Pixels(), wholly.Pixels(), size.width), "") << what;
        }
    }
}

TEST(ScaledPresent, AFrameIsShownOpaqueWithItsOwnColoursWhateverItsAlphaByte)
{
    // The alpha byte of a frame's pixels says nothing: the frame is copied,
    // never blended over what the output held.
    std::vector<uint32_t> frame = Frame(5);
    // The alpha byte steps by 37 and so runs through all values, 0 included. A blended copy would
    // let the frame shown before come through.
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = (frame[i] & 0xFFFFFFu) | (uint32_t(i * 37u) & 0xFF) << 24;
    Output output(kWidth, kHeight);
    ASSERT_NE(output.texture, nullptr) << SDL_GetError();
    output.Present(Frame(9), {}, true);
    output.Present(frame, {}, true);
    std::vector<uint32_t> shown = output.Pixels();
    size_t differing = 0;
    // The output has the frame's own size, so index i is the same pixel in both. Only the colour
    // bits count, as the surface has no alpha.
    for (size_t i = 0; i < shown.size(); ++i)
        differing += (shown[i] & 0xFFFFFFu) != (frame[i] & 0xFFFFFFu);
    EXPECT_EQ(differing, 0u);
    // And its changed rows too.
    for (int y = 100; y < 140; ++y)
        for (int x = 0; x < kWidth; ++x)
            frame[size_t(y) * kWidth + size_t(x)] ^= 0x00FFFFFFu;
    // The flip above inverts every colour bit in rows 100 to 139, so each pixel there has to
    // change, while the other rows still have to match the earlier present.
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

    // A row boundary r lands whole in the output when r * box is divisible by 600. For a box of
    // 720 that holds at multiples of 5, so 17 moves down to 15 (output row 18) and 40 stays (48).
    // For 768 it holds at multiples of 25, so 17 to 40 widens to 0 to 50. 599 shares no factor
    // with 600, which leaves only the two ends.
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
        // AlignRows changes the run in place, so it works on copies and the case keeps its input.
        int f = c.first, l = c.last;
        AlignRows(kHeight, c.box, f, l);
        EXPECT_EQ(f, c.alignedFirst) << c.box;
        EXPECT_EQ(l, c.alignedLast) << c.box;
        EXPECT_EQ(int64_t(f) * c.box % kHeight, 0) << c.box;
        EXPECT_TRUE(l == kHeight || int64_t(l) * c.box % kHeight == 0) << c.box;
    }
}


TEST(ScaledPresent, RowsStretchedOntoTheWindowSurfaceShowWhatTheLetterboxMapsThere)
{
    // Every output pixel in the box holds the scene pixel the mouse would
    // reach there, opaque whatever the frame's alpha byte; the bars are black.
    std::vector<uint32_t> frame = Frame(11);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = (frame[i] & 0xFFFFFFu) | (uint32_t(i * 13u) & 0xFF) << 24;
    for (const Size& size : kSizes) {
        for (const uint32_t format : {uint32_t(SDL_PIXELFORMAT_RGB888), uint32_t(SDL_PIXELFORMAT_ARGB8888)}) {
            SurfacePtr surface = MakeSurface(size.width, size.height, format);
            ASSERT_NE(surface, nullptr) << SDL_GetError();
            // A colour that is not black, so bars that StretchRows failed to write would show up
            // as wrong pixels.
            SDL_FillRect(surface.get(), nullptr, SDL_MapRGB(surface->format, 200, 100, 50));
            const Letterbox box(size.width, size.height, kWidth, kHeight);
            const std::vector<RowRun> written = StretchRows(surface.get(), frame.data(), kWidth, kHeight, box, {}, true);
            // A whole present reports a single run over the full surface height, bars above and
            // below included.
            ASSERT_EQ(written.size(), 1u);
            EXPECT_EQ(written[0].first, 0);
            EXPECT_EQ(written[0].last, size.height);
            const std::vector<uint32_t> shown = PixelsOf(surface.get());
            // With ARGB8888 the alpha byte has to be full, in the bars as well. RGB888 has an
            // unused byte there, which the mask on got leaves out of the comparison.
            const uint32_t alpha = format == SDL_PIXELFORMAT_ARGB8888 ? 0xFF000000u : 0u;
            size_t wrong = 0;
            std::string first;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) {
                    // The scene position is used only for pixels inside the box; in the bars the
                    // frame is not read at all.
                    const bool inBox = x >= box.X() && x < box.X() + box.Width() && y >= box.Y() &&
                                       y < box.Y() + box.Height();
                    int sx = x, sy = y;
                    box.ToScene(sx, sy);
                    const uint32_t expected =
                        inBox ? (frame[size_t(sy) * kWidth + size_t(sx)] & 0xFFFFFFu) | alpha : alpha;
                    const uint32_t got = shown[size_t(y) * size_t(size.width) + size_t(x)] & (0xFFFFFFu | alpha);
                    // The count rises only on a mismatch, and the first one, when the count was
                    // still 0, records its position.
                    if (got != expected && wrong++ == 0)
                        first = std::to_string(x) + ", " + std::to_string(y);
                }
            EXPECT_EQ(wrong, 0u) << size.width << "x" << size.height << " format " << format << ": first at " << first;
        }
    }
}

TEST(ScaledPresent, ChangedRowsStretchedOntoTheWindowSurfaceAreTheWholeFrameAndPutOnScreenAlone)
{
    const std::vector<uint32_t> before = Frame(1);
    for (const Size& size : kSizes) {
        const Letterbox box(size.width, size.height, kWidth, kHeight);
        for (const std::vector<RowRun>& runs : kChanges) {
            std::string what = std::to_string(size.width) + "x" + std::to_string(size.height) + ", rows";
            const std::vector<uint32_t> after = Changed(before, runs, what);
            SurfacePtr partly = MakeSurface(size.width, size.height, SDL_PIXELFORMAT_RGB888);
            SurfacePtr wholly = MakeSurface(size.width, size.height, SDL_PIXELFORMAT_RGB888);
            ASSERT_NE(partly, nullptr) << SDL_GetError();
            ASSERT_NE(wholly, nullptr) << SDL_GetError();
            StretchRows(partly.get(), before.data(), kWidth, kHeight, box, {}, true);
            // Taken between the two presents, so that comparing it with the later pixels shows
            // which output rows the partial present altered.
            const std::vector<uint32_t> untouched = PixelsOf(partly.get());
            const std::vector<RowRun> written =
                StretchRows(partly.get(), after.data(), kWidth, kHeight, box, runs, false);
            StretchRows(wholly.get(), after.data(), kWidth, kHeight, box, {}, true);
            const std::vector<uint32_t> shown = PixelsOf(partly.get());
            EXPECT_EQ(FirstDifference(shown, PixelsOf(wholly.get()), size.width), "") << what;

            // What is put on the screen: every output row that changed is
            // among the rows written.
            std::vector<bool> inRect(size_t(size.height), false);
            for (const RowRun& r : written)
                for (int y = r.first; y < r.last; ++y)
                    inRect[size_t(y)] = true;
            // Counts rows whose pixels changed but which the returned runs leave out; a caller
            // that updates only those runs on screen would show them stale.
            int changedOutside = 0;
            for (int y = 0; y < size.height; ++y) {
                const bool changed = !std::equal(shown.begin() + ptrdiff_t(y) * size.width,
                                                 shown.begin() + ptrdiff_t(y + 1) * size.width,
                                                 untouched.begin() + ptrdiff_t(y) * size.width);
                changedOutside += changed && !inRect[size_t(y)];
            }
            EXPECT_EQ(changedOutside, 0) << what;
            // No more than the runs' rows need: their output rows, whole rows of
            // a scale, not the widened runs of a renderer's copy.
            int rows = 0, needed = 0;
            // The lengths are added up, so an output row returned in two runs would count twice
            // and break the equality with needed.
            for (const RowRun& r : written)
                rows += r.last - r.first;
            for (int y = 0; y < box.Height(); ++y) {
                // Only the row matters here: sx is needed for the call and is not read. Walking
                // the output rows instead of scaling the run's ends gives the exact count, even
                // where a scene row covers several output rows or none.
                int sx = 0, sy = y + box.Y();
                box.ToScene(sx, sy);
                for (const RowRun& run : runs)
                    if (sy >= run.first && sy < run.last) {
                        ++needed;
                        // Counts an output row once, however many runs its scene row might lie in.
                        break;
                    }
            }
            EXPECT_EQ(rows, needed) << what;
        }
    }
}

// A part of some rows changed: the columns given of them are stretched onto
// the surface, and only those, which then shows what the whole frame shows.
TEST(ScaledPresent, ChangedColumnsOfRowsStretchedOntoTheSurfaceAreTheWholeFrameAndNoMore)
{
    // Both the row runs and the columns left to right are half-open, and the same columns apply to
    // all the runs of a part.
    struct Part {
        std::vector<RowRun> rows;
        int left, right;
    };
    // The parts cover the first and the last column alone, a single pixel at (333, 333), two runs
    // sharing their columns, and the full width.
    const Part parts[] = {{{{100, 200}}, 0, 1},       {{{100, 200}}, 799, 800}, {{{0, 600}}, 250, 617},
                          {{{333, 334}}, 333, 334},   {{{3, 9}, {300, 350}}, 10, 790}, {{{40, 80}}, 0, 800}};
    const std::vector<uint32_t> before = Frame(1), other = Frame(7);
    for (const Size& size : kSizes) {
        const Letterbox box(size.width, size.height, kWidth, kHeight);
        // 32 bits in the frame's layout, with alpha, and in another (written
        // through a converted row).
        for (const uint32_t format :
             {uint32_t(SDL_PIXELFORMAT_RGB888), uint32_t(SDL_PIXELFORMAT_ARGB8888), uint32_t(SDL_PIXELFORMAT_BGR888)}) {
            for (const Part& part : parts) {
                std::string what = std::to_string(size.width) + "x" + std::to_string(size.height) + " format " +
                                   std::to_string(format) + ", columns " + std::to_string(part.left) + " to " +
                                   std::to_string(part.right) + " of rows";
                // Only the part's columns are taken from the other frame. The pixels beside them
                // stay equal in both frames, so the narrower stretch can still match the whole
                // one.
                std::vector<uint32_t> after = before;
                for (const RowRun& run : part.rows) {
                    what += " " + std::to_string(run.first) + " to " + std::to_string(run.last);
                    for (int y = run.first; y < run.last; ++y)
                        std::copy(other.begin() + ptrdiff_t(y) * kWidth + part.left,
                                  other.begin() + ptrdiff_t(y) * kWidth + part.right,
                                  after.begin() + ptrdiff_t(y) * kWidth + part.left);
                }
                SurfacePtr partly = MakeSurface(size.width, size.height, format);
                SurfacePtr wholly = MakeSurface(size.width, size.height, format);
                ASSERT_NE(partly, nullptr) << SDL_GetError();
                ASSERT_NE(wholly, nullptr) << SDL_GetError();
                StretchRows(partly.get(), before.data(), kWidth, kHeight, box, {}, true);
                const std::vector<uint32_t> untouched = PixelsOf(partly.get());
                const std::vector<RowRun> written =
                    StretchRows(partly.get(), after.data(), kWidth, kHeight, box, part.rows, false, part.left, part.right);
                StretchRows(wholly.get(), after.data(), kWidth, kHeight, box, {}, true);
                const std::vector<uint32_t> shown = PixelsOf(partly.get());
                EXPECT_EQ(FirstDifference(shown, PixelsOf(wholly.get()), size.width), "") << what;

                // Every output pixel that changed lies in the rows written and
                // the columns OutputColumns gives, which are the part's own.
                int x0 = 0, x1 = 0;
                // The columns come back relative to the box's left edge, hence box.X() is added
                // wherever they are compared with surface columns. At 800x600, where the scale is
                // one to one, columns 250 to 617 have to come back as the same numbers.
                OutputColumns(box, size.width, kWidth, part.left, part.right, x0, x1);
                std::vector<bool> inRows(size_t(size.height), false);
                for (const RowRun& r : written)
                    for (int y = r.first; y < r.last; ++y)
                        inRows[size_t(y)] = true;
                // A changed pixel is outside if either its row or its column is not covered, so
                // too narrow a range fails even when the rows are right.
                int outside = 0;
                for (int y = 0; y < size.height; ++y)
                    for (int x = 0; x < size.width; ++x)
                        outside += shown[size_t(y) * size_t(size.width) + size_t(x)] !=
                                       untouched[size_t(y) * size_t(size.width) + size_t(x)] &&
                                   (!inRows[size_t(y)] || x < box.X() + x0 || x >= box.X() + x1);
                EXPECT_EQ(outside, 0) << what;
                // Those columns show the part's columns (a smaller output
                // leaves some scene columns out).
                if (x1 > x0) {
                    // Since x1 is exclusive, the last column is x1 - 1. Mapping the two ends back
                    // to the scene shows that the range is not too wide; the row is just the box's
                    // first one, as only the columns are checked.
                    int sxFirst = box.X() + x0, syFirst = box.Y(), sxLast = box.X() + x1 - 1, syLast = box.Y();
                    box.ToScene(sxFirst, syFirst);
                    box.ToScene(sxLast, syLast);
                    EXPECT_GE(sxFirst, part.left) << what;
                    EXPECT_LT(sxLast, part.right) << what;
                }
            }
        }
    }
}

TEST(ScaledPresent, ASurfaceOfAnotherLayoutGetsTheFramesColours)
{
    // A desktop of 16 bits: the rows go through a conversion.
    const std::vector<uint32_t> frame = Frame(4);
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 16, SDL_PIXELFORMAT_RGB565), &SDL_FreeSurface);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    const Letterbox box(1024, 768, kWidth, kHeight);
    StretchRows(surface.get(), frame.data(), kWidth, kHeight, box, {}, true);
    size_t wrong = 0;
    // Both have the 4:3 shape, so the box fills the surface and each sample has a scene pixel. The
    // steps of 7 and 5 take 110 x 205 samples in place of every pixel.
    for (int y = 0; y < 768; y += 7)
        for (int x = 0; x < 1024; x += 5) {
            int sx = x, sy = y;
            box.ToScene(sx, sy);
            const uint32_t want = frame[size_t(sy) * kWidth + size_t(sx)];
            const uint16_t got =
                *reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch) + size_t(x) * 2);
            // The low bits are cut off, not rounded: 0x204060 keeps 4 of red, 16 of green and 12
            // of blue, which packs to 0x220C. A conversion that rounds or dithers would fail here.
            const uint16_t expected =
                uint16_t(((want >> 19) & 0x1F) << 11 | ((want >> 10) & 0x3F) << 5 | ((want >> 3) & 0x1F));
            wrong += got != expected;
        }
    EXPECT_EQ(wrong, 0u);
}

} // namespace
