#include "platform/NullPlatform.h"
#include "platform/Platform.h"
#include "platform/ddraw/DirectDraw.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace plat;

class DirectDrawStandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        DirectDrawDevice::Get().Reset();
        ASSERT_EQ(DirectDrawCreateEx(&dd), DD_OK);
    }
    void TearDown() override
    {
        dd->Release();
        DirectDrawDevice::Get().Reset();
    }
    DDSurface* Offscreen(int w, int h, uint32_t bits = 32)
    {
        DDSurfaceDesc d;
        d.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        d.width = w;
        d.height = h;
        if (bits != 32) {
            d.flags |= DDSD_PIXELFORMAT;
            d.pixelFormat = {DDPF_RGB, bits, 0xF800, 0x07E0, 0x001F, 0};
        }
        DDSurface* s = nullptr;
        EXPECT_EQ(dd->CreateSurface(d, &s), DD_OK);
        return s;
    }
    // A full-screen 800 x 600 primary of the depth with one back buffer (its
    // reference the caller's too), in a window of its own.
    DDSurface* FlippingPrimary(uint32_t bits, DDSurface*& back)
    {
        WindowDesc wd;
        WindowHandle w = platform.windows.Create(wd);
        EXPECT_EQ(dd->SetCooperativeLevel(w, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
        EXPECT_EQ(dd->SetDisplayMode(800, 600, bits), DD_OK);
        DDSurfaceDesc d;
        d.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        d.backBufferCount = 1;
        d.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        DDSurface* primary = nullptr;
        back = nullptr;
        EXPECT_EQ(dd->CreateSurface(d, &primary), DD_OK);
        if (primary) {
            EXPECT_EQ(primary->GetAttachedSurface(DDSCAPS_BACKBUFFER, &back), DD_OK);
        }
        return primary;
    }
    // Every byte of the surface from its place and the salt, so that
    // surfaces painted with other salts differ in every byte.
    void Paint(DDSurface* s, uint32_t salt)
    {
        const int bytes = int(s->BitCount()) / 8;
        DDSurfaceDesc locked;
        ASSERT_EQ(s->Lock(nullptr, locked, DDLOCK_WAIT), DD_OK);
        for (int y = 0; y < s->Height(); ++y)
            for (int i = 0; i < s->Width() * bytes; ++i)
                static_cast<uint8_t*>(locked.surface)[size_t(y) * size_t(locked.pitch) + size_t(i)] =
                    uint8_t((uint32_t(y) * 131u + uint32_t(i) * 7u) ^ salt);
        ASSERT_EQ(s->Unlock(), DD_OK);
    }
    void Fill(DDSurface* s, const DDRect& r, uint32_t color)
    {
        DDBltFx fx;
        fx.fillColor = color;
        ASSERT_EQ(s->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    }
    NullPlatform platform;
    DirectDraw* dd = nullptr;
};

TEST_F(DirectDrawStandIn, RowsArePaddedAndLockAddressesTheRectangle)
{
    DDSurface* s = Offscreen(10, 4);
    DDSurfaceDesc d;
    ASSERT_EQ(s->Lock(nullptr, d, DDLOCK_WAIT), DD_OK);
    EXPECT_GT(d.pitch, 10 * 4); // rows are wider than their pixels
    uint8_t* base = static_cast<uint8_t*>(d.surface);
    s->Unlock();
    DDRect r{2, 1, 4, 3};
    ASSERT_EQ(s->Lock(&r, d, DDLOCK_WAIT), DD_OK);
    EXPECT_EQ(static_cast<uint8_t*>(d.surface), base + d.pitch + 2 * 4);
    EXPECT_EQ(s->Unlock(), DD_OK);
    EXPECT_EQ(s->Unlock(), DDERR_NOTLOCKED);
    DDRect outside{8, 0, 11, 1};
    EXPECT_EQ(s->Lock(&outside, d, 0), DDERR_INVALIDRECT);
    s->Release();
}

TEST_F(DirectDrawStandIn, BltCopiesStretchesFillsAndSkipsTheColourKey)
{
    DDSurface* src = Offscreen(2, 2);
    DDSurface* dst = Offscreen(4, 4);
    Fill(src, {0, 0, 1, 1}, 0x110000);
    Fill(src, {1, 0, 2, 1}, 0x002200);
    Fill(src, {0, 1, 1, 2}, 0x000033);
    Fill(src, {1, 1, 2, 2}, 0x0000FF); // the key colour
    Fill(dst, {0, 0, 4, 4}, 0x777777);

    DDRect whole{0, 0, 4, 4};
    ASSERT_EQ(dst->Blt(&whole, src, nullptr, DDBLT_WAIT, nullptr), DD_OK); // a 2x stretch
    EXPECT_EQ(dst->PixelARGB(1, 1), 0xFF110000u);
    EXPECT_EQ(dst->PixelARGB(2, 1), 0xFF002200u);
    EXPECT_EQ(dst->PixelARGB(3, 3), 0xFF0000FFu);

    Fill(dst, whole, 0x777777);
    src->SetColorKey(DDCKEY_SRCBLT, {0x0000FF, 0x0000FF});
    DDRect at{1, 1, 3, 3};
    ASSERT_EQ(dst->Blt(&at, src, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
    EXPECT_EQ(dst->PixelARGB(1, 1), 0xFF110000u);
    EXPECT_EQ(dst->PixelARGB(2, 2), 0xFF777777u); // keyed out
    EXPECT_EQ(dst->PixelARGB(0, 0), 0xFF777777u);

    DDRect bad{3, 3, 5, 5};
    EXPECT_EQ(dst->Blt(&bad, src, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    DDSurface* s16 = Offscreen(2, 2, 16);
    EXPECT_EQ(dst->Blt(&whole, s16, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPIXELFORMAT);
    s16->Release();
    src->Release();
    dst->Release();
}

TEST_F(DirectDrawStandIn, SixteenBitLayouts)
{
    struct {
        bool rgb555;
        uint32_t raw;
        uint32_t argb;
    } cases[] = {{false, 0xF800, 0xFFFF0000}, {false, 0x07E0, 0xFF00FF00}, {false, 0x001F, 0xFF0000FF},
                 {true, 0x7C00, 0xFFFF0000}, {true, 0x03E0, 0xFF00FF00}, {true, 0x0000, 0xFF000000}};
    for (auto& c : cases) {
        DirectDrawDevice::Get().config.bitDepth = 16;
        DirectDrawDevice::Get().config.rgb555 = c.rgb555;
        DDSurfaceDesc d;
        d.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.caps = DDSCAPS_OFFSCREENPLAIN;
        d.width = d.height = 1;
        DDSurface* s = nullptr;
        ASSERT_EQ(dd->CreateSurface(d, &s), DD_OK);
        EXPECT_EQ(s->BitCount(), 16u);
        Fill(s, {0, 0, 1, 1}, c.raw);
        EXPECT_EQ(s->PixelARGB(0, 0), c.argb) << std::hex << c.raw;
        s->Release();
    }
}

// Formats a caller names for itself read back with each channel widened to
// eight bits: its largest value is 255 however few bits it has.
TEST_F(DirectDrawStandIn, NarrowChannelsReadBackAtFullRange)
{
    const DDPixelFormat a1r5g5b5{DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x7C00, 0x03E0, 0x001F, 0x8000};
    const DDPixelFormat r3g3b2{DDPF_RGB, 8, 0xE0, 0x1C, 0x03, 0};
    const DDPixelFormat a2r2g2b2{DDPF_RGB | DDPF_ALPHAPIXELS, 8, 0x30, 0x0C, 0x03, 0xC0};
    struct {
        const DDPixelFormat* format;
        uint32_t raw;
        uint32_t argb;
    } cases[] = {{&a1r5g5b5, 0xFFFF, 0xFFFFFFFF}, {&a1r5g5b5, 0x7FFF, 0x00FFFFFF}, {&a1r5g5b5, 0x8000, 0xFF000000},
                 {&r3g3b2, 0xFF, 0xFFFFFFFF},     {&r3g3b2, 0x20, 0xFF240000},     {&r3g3b2, 0xA3, 0xFFB600FF},
                 {&a2r2g2b2, 0xFF, 0xFFFFFFFF},   {&a2r2g2b2, 0x61, 0x55AA0055}};
    for (auto& c : cases) {
        DDSurfaceDesc d;
        d.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        d.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        d.width = d.height = 1;
        d.pixelFormat = *c.format;
        DDSurface* s = nullptr;
        ASSERT_EQ(dd->CreateSurface(d, &s), DD_OK);
        Fill(s, {0, 0, 1, 1}, c.raw);
        EXPECT_EQ(s->PixelARGB(0, 0), c.argb) << std::hex << c.raw << " in " << c.format->rgbBitCount << " bits";
        s->Release();
    }
}

TEST_F(DirectDrawStandIn, DesktopOfOtherDepthsRefusesSurfaces)
{
    for (int depth : {8, 24}) {
        DirectDrawDevice::Get().config.bitDepth = depth;
        DDSurfaceDesc d;
        d.flags = DDSD_CAPS;
        d.caps = DDSCAPS_PRIMARYSURFACE;
        DDSurface* s = nullptr;
        EXPECT_EQ(dd->CreateSurface(d, &s), DDERR_INVALIDPIXELFORMAT) << depth;
        EXPECT_EQ(s, nullptr);
    }
}

TEST_F(DirectDrawStandIn, LostSurfacesFailUntilRestored)
{
    DDSurfaceDesc d;
    d.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
    d.width = d.height = 4;
    DDSurface* video = nullptr;
    ASSERT_EQ(dd->CreateSurface(d, &video), DD_OK);
    DDSurface* system = Offscreen(4, 4);
    DirectDrawDevice::Get().LoseSurfaces();
    DDSurfaceDesc l;
    EXPECT_EQ(video->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(video->Lock(nullptr, l, 0), DDERR_SURFACELOST);
    EXPECT_EQ(system->Blt(nullptr, video, nullptr, 0, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(system->IsLost(), DD_OK); // system memory is never lost
    EXPECT_EQ(video->Restore(), DD_OK);
    EXPECT_EQ(video->Lock(nullptr, l, 0), DD_OK);
    video->Unlock();
    video->Release();
    system->Release();
}

TEST_F(DirectDrawStandIn, FullScreenFlipShowsTheBackBuffer)
{
    DDSurface* back = nullptr;
    DDSurface* primary = FlippingPrimary(32, back);
    ASSERT_TRUE(primary && back);
    EXPECT_EQ(primary->Width(), 800);
    Fill(back, {0, 0, 800, 600}, 0x123456);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(primary->PixelARGB(10, 10), 0xFF123456u);
    int fw = 0, fh = 0;
    std::vector<uint32_t> frame = platform.windows.LastFrame(fw, fh);
    ASSERT_EQ(fw, 800);
    EXPECT_EQ(frame[size_t(5 * fw + 5)], 0xFF123456u);

    DirectDrawDevice::Get().FailNext("Flip", DDERR_SURFACELOST);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK); // the failure was for one call
    back->Release();
    primary->Release();
}

TEST_F(DirectDrawStandIn, WindowedPrimaryPresentsTheClientArea)
{
    WindowDesc wd;
    wd.width = 100;
    wd.height = 50;
    WindowHandle w = platform.windows.Create(wd);
    platform.windows.clientOriginX = 20;
    platform.windows.clientOriginY = 10;
    dd->SetCooperativeLevel(w, DDSCL_NORMAL);
    DDSurfaceDesc d;
    d.flags = DDSD_CAPS;
    d.caps = DDSCAPS_PRIMARYSURFACE;
    DDSurface* primary = nullptr;
    ASSERT_EQ(dd->CreateSurface(d, &primary), DD_OK);
    EXPECT_EQ(primary->Width(), 1024); // the whole desktop, addressed in screen coordinates
    Fill(primary, {20, 10, 21, 11}, 0xABCDEF);
    int fw = 0, fh = 0;
    std::vector<uint32_t> frame = platform.windows.LastFrame(fw, fh);
    EXPECT_EQ(fw, 100);
    EXPECT_EQ(fh, 50);
    EXPECT_EQ(frame[0], 0xFFABCDEFu);
    primary->Release();
}

// A 16-bit primary reaches the window as the surface's own reading of every
// value, for both layouts; the client area starts at an odd column and has a
// width of no whole number of vector steps, so rows start anywhere and end in
// a remainder. A second present of other pixels into the same frame size
// shows no trace of the first.
TEST_F(DirectDrawStandIn, SixteenBitPrimaryPresentsEveryValueAsItsSurfaceReadsIt)
{
    for (bool rgb555 : {false, true}) {
        SCOPED_TRACE(rgb555 ? "5-5-5" : "5-6-5");
        DirectDrawDevice::Get().config.bitDepth = 16;
        DirectDrawDevice::Get().config.rgb555 = rgb555;
        WindowDesc wd;
        wd.width = 263;
        wd.height = 251;
        WindowHandle w = platform.windows.Create(wd);
        platform.windows.clientOriginX = 3;
        platform.windows.clientOriginY = 2;
        ASSERT_EQ(dd->SetCooperativeLevel(w, DDSCL_NORMAL), DD_OK);
        DDSurfaceDesc d;
        d.flags = DDSD_CAPS;
        d.caps = DDSCAPS_PRIMARYSURFACE;
        DDSurface* primary = nullptr;
        ASSERT_EQ(dd->CreateSurface(d, &primary), DD_OK);
        for (uint32_t salt : {0u, 0x9E37u}) {
            DDSurfaceDesc locked;
            ASSERT_EQ(primary->Lock(nullptr, locked, DDLOCK_WAIT), DD_OK);
            for (int y = 0; y < primary->Height(); ++y) {
                uint16_t* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.surface) +
                                                            size_t(y) * size_t(locked.pitch));
                for (int x = 0; x < primary->Width(); ++x)
                    row[x] = uint16_t((uint32_t(y) * 1031u + uint32_t(x) * 7u) ^ salt);
            }
            ASSERT_EQ(primary->Unlock(), DD_OK);
            int fw = 0, fh = 0;
            const std::vector<uint32_t> frame = platform.windows.LastFrame(fw, fh);
            ASSERT_EQ(fw, 263);
            ASSERT_EQ(fh, 251);
            for (int y = 0; y < fh; ++y)
                for (int x = 0; x < fw; ++x)
                    ASSERT_EQ(frame[size_t(y) * size_t(fw) + size_t(x)], primary->PixelARGB(x + 3, y + 2))
                        << "x " << x << " y " << y;
        }
        primary->Release();
    }
}

// A copy onto the primary (the windowed present) is made as its rows reach
// the window: the primary holds the source's bytes inside the rectangle and
// its own outside, and the frame shows the client area as the primary reads,
// for rectangles that are the client area, stick out of it on every side, or
// only cover part of it, in 32 and 16 bits.
TEST_F(DirectDrawStandIn, CopyOntoThePrimaryLandsThereAndInTheFrame)
{
    struct Case {
        DDRect to;
        uint32_t bits;
    } cases[] = {
        {{3, 2, 3 + 263, 2 + 251}, 32}, {{0, 0, 300, 260}, 32}, {{50, 40, 120, 200}, 32},
        {{3, 2, 3 + 263, 2 + 251}, 16}, {{1, 0, 301, 290}, 16}, {{60, 100, 61, 400}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.to.left) + "," + std::to_string(c.to.top));
        DirectDrawDevice::Get().config.bitDepth = int(c.bits);
        WindowDesc wd;
        wd.width = 263;
        wd.height = 251;
        WindowHandle w = platform.windows.Create(wd);
        platform.windows.clientOriginX = 3;
        platform.windows.clientOriginY = 2;
        ASSERT_EQ(dd->SetCooperativeLevel(w, DDSCL_NORMAL), DD_OK);
        DDSurfaceDesc d;
        d.flags = DDSD_CAPS;
        d.caps = DDSCAPS_PRIMARYSURFACE;
        DDSurface* primary = nullptr;
        ASSERT_EQ(dd->CreateSurface(d, &primary), DD_OK);
        const int bytes = int(c.bits) / 8;
        DDSurface* source = Offscreen(c.to.Width() + 5, c.to.Height() + 3, c.bits);
        Paint(primary, 0x5A);
        Paint(source, 0xC3);
        const size_t primaryBytes = size_t(primary->Pitch()) * size_t(primary->Height());
        const std::vector<uint8_t> before(primary->Memory(), primary->Memory() + primaryBytes);
        const DDRect from{5, 3, 5 + c.to.Width(), 3 + c.to.Height()};
        DDRect to = c.to;
        ASSERT_EQ(primary->Blt(&to, source, &from, DDBLT_WAIT, nullptr), DD_OK);

        int fw = 0, fh = 0;
        const std::vector<uint32_t> frame = platform.windows.LastFrame(fw, fh);
        ASSERT_EQ(fw, 263);
        ASSERT_EQ(fh, 251);
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x)
                ASSERT_EQ(frame[size_t(y) * size_t(fw) + size_t(x)], primary->PixelARGB(x + 3, y + 2) | 0xFF000000u)
                    << "x " << x << " y " << y;
        for (int y = 0; y < primary->Height(); ++y)
            for (int i = 0; i < primary->Width() * bytes; ++i) {
                const size_t at = size_t(y) * size_t(primary->Pitch()) + size_t(i);
                const int x = i / bytes;
                const bool inside = x >= to.left && x < to.right && y >= to.top && y < to.bottom;
                const uint8_t want =
                    inside ? source->Memory()[size_t(from.top + y - to.top) * size_t(source->Pitch()) +
                                             size_t(from.left + x - to.left) * size_t(bytes) + size_t(i % bytes)]
                           : before[at];
                ASSERT_EQ(primary->Memory()[at], want) << "x " << x << " y " << y;
            }
        source->Release();
        primary->Release();
    }
}

// The full-screen present, a copy onto the back buffer and a flip, shows
// what the copy then the flip would show, whatever meets the back buffer or
// the source in between: the primary holds the source's bytes of the moment
// of the copy inside its rectangle and the back buffer's own outside, the
// frame shows the primary, and the back buffer holds the old primary.
TEST_F(DirectDrawStandIn, FullScreenCopyAndFlipShowWhatTheCopyHeld)
{
    struct Case {
        const char* name;
        uint32_t bits;
        DDRect to;
        // Between the copy and the flip: 0 nothing, 1 the source painted
        // anew, 2 a pixel of the back buffer read, 3 a blit out of the back
        // buffer (a cursor's save), 4 the source released, 5 the source drawn
        // into through Memory (the 3D device).
        int meddle;
    } cases[] = {
        {"whole", 32, {0, 0, 800, 600}, 0},          {"part", 32, {40, 30, 500, 201}, 0},
        {"source painted", 32, {0, 0, 800, 600}, 1}, {"back read", 32, {7, 3, 700, 600}, 2},
        {"back saved", 32, {0, 0, 800, 600}, 3},     {"source released", 32, {0, 0, 800, 600}, 4},
        {"source drawn", 32, {0, 0, 800, 600}, 5},   {"16 bits", 16, {1, 2, 799, 600}, 0},
        {"16 bits, painted", 16, {0, 0, 800, 600}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirectDrawDevice::Get().Reset();
        DirectDrawDevice::Get().config.bitDepth = int(c.bits);
        DDSurface* back = nullptr;
        DDSurface* primary = FlippingPrimary(c.bits, back);
        ASSERT_TRUE(primary && back);
        DDSurface* source = Offscreen(810, 605, c.bits);
        const int bytes = int(c.bits) / 8;
        auto bytesOf = [](DDSurface* s) {
            return std::vector<uint8_t>(s->Memory(), s->Memory() + size_t(s->Pitch()) * size_t(s->Height()));
        };
        Paint(primary, 0x5A);
        Paint(back, 0x3C);
        Paint(source, 0xC3);
        const std::vector<uint8_t> oldPrimary = bytesOf(primary), oldBack = bytesOf(back), copied = bytesOf(source);
        const int sourcePitch = source->Pitch();
        const DDRect from{9, 4, 9 + c.to.Width(), 4 + c.to.Height()};
        DDRect to = c.to;
        ASSERT_EQ(back->Blt(&to, source, &from, DDBLT_WAIT, nullptr), DD_OK);
        const auto sourceByte = [&](int x, int y, int k) {
            return copied[size_t(from.top + y - to.top) * size_t(sourcePitch) +
                          size_t(from.left + x - to.left) * size_t(bytes) + size_t(k)];
        };
        if (c.meddle == 1) {
            Paint(source, 0x96);
        } else if (c.meddle == 2) {
            const uint8_t* p = back->Memory() + size_t(to.top) * size_t(back->Pitch()) + size_t(to.left) * size_t(bytes);
            EXPECT_EQ(*p, sourceByte(to.left, to.top, 0));
        } else if (c.meddle == 3) {
            DDSurface* area = Offscreen(64, 64, c.bits);
            const DDRect under{100, 100, 164, 164};
            ASSERT_EQ(area->Blt(nullptr, back, &under, DDBLT_WAIT, nullptr), DD_OK);
            EXPECT_EQ(area->Memory()[0], sourceByte(100, 100, 0));
            area->Release();
        } else if (c.meddle == 4) {
            source->Release();
            source = nullptr;
        } else if (c.meddle == 5) {
            std::memset(source->Memory(), 0xEE, size_t(source->Pitch()) * size_t(source->Height()));
            source->Touch();
        }
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);

        EXPECT_EQ(bytesOf(back), oldPrimary);
        const std::vector<uint8_t> shown = bytesOf(primary);
        for (int y = 0; y < 600; ++y)
            for (int i = 0; i < 800 * bytes; ++i) {
                const int x = i / bytes;
                const bool inside = x >= to.left && x < to.right && y >= to.top && y < to.bottom;
                const size_t at = size_t(y) * size_t(primary->Pitch()) + size_t(i);
                ASSERT_EQ(shown[at], inside ? sourceByte(x, y, i % bytes) : oldBack[at]) << "x " << x << " y " << y;
            }
        int fw = 0, fh = 0;
        const std::vector<uint32_t> frame = platform.windows.LastFrame(fw, fh);
        ASSERT_EQ(fw, 800);
        ASSERT_EQ(fh, 600);
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x)
                ASSERT_EQ(frame[size_t(y) * size_t(fw) + size_t(x)], primary->PixelARGB(x, y) | 0xFF000000u)
                    << "x " << x << " y " << y;
        if (source)
            source->Release();
        back->Release();
        primary->Release();
    }
}

// A window system that notes the rows each present hands over.
class RowsNoted : public NullWindowSystem {
public:
    void PresentRows(WindowHandle w, int width, int height, int first, int last, int left, int right,
                     const RowFill& fill) override
    {
        handed.push_back({first, last});
        handedColumns.push_back({left, right});
        NullWindowSystem::PresentRows(w, width, height, first, last, left, right, fill);
    }
    std::vector<std::pair<int, int>> handedColumns;
    std::vector<std::pair<int, int>> handed;

    // One present handed over rows [wantTop, wantBottom), or nothing
    // (wantTop -1: any rows).
    void ExpectHanded(int wantTop, int wantBottom) const
    {
        ASSERT_EQ(handed.size(), 1u);
        if (wantTop < 0)
            return;
        const int rows = handed[0].second - handed[0].first;
        EXPECT_EQ(rows > 0 ? handed[0].first : wantTop, wantTop);
        EXPECT_EQ(rows > 0 ? handed[0].second : wantBottom, wantBottom);
    }
    // The window's frame is w x h pixels of the primary from (x, y).
    void ExpectFrameIs(DDSurface* primary, int x0, int y0, int w, int h)
    {
        int fw = 0, fh = 0;
        const std::vector<uint32_t> shown = LastFrame(fw, fh);
        ASSERT_EQ(fw, w);
        ASSERT_EQ(fh, h);
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x)
                ASSERT_EQ(shown[size_t(y) * size_t(fw) + size_t(x)], primary->PixelARGB(x0 + x, y0 + y) | 0xFF000000u)
                    << "x " << x << " y " << y;
    }
};

// Puts a window system in place of the platform's for a scope: a failed
// assertion that leaves the test early leaves no pointer to it behind.
class WindowsInPlace {
public:
    explicit WindowsInPlace(WindowSystem* windows) : mWas(plat::Get().windows) { plat::Get().windows = windows; }
    ~WindowsInPlace() { plat::Get().windows = mWas; }
    WindowsInPlace(const WindowsInPlace&) = delete;
    WindowsInPlace& operator=(const WindowsInPlace&) = delete;

private:
    WindowSystem* mWas;
};

// A flip hands the window only the rows that show something new, whatever
// wrote into either page in between: after every flip the window's frame
// is the primary's pixels, and a flip that shows what was shown before
// hands over no row. Between the flips the full-screen present's copies of
// bands (each the rows drawn now and those drawn the time before, as the
// display interface makes them), whole copies of an unchanged frame, and
// other writers meet the pages.
TEST_F(DirectDrawStandIn, FlipHandsOverOnlyTheRowsThatShowSomethingNew)
{
    struct Step {
        const char* name;
        // 0 a band copied (rows [top, bottom) of the frame drawn anew), 1 the
        // whole frame copied though nothing was drawn, 2 a fill of the back
        // buffer, 3 a lock of the back buffer written, 4 the back buffer
        // written through Memory (the 3D device), 5 a fill of the primary,
        // 6 nothing.
        int kind;
        int top, bottom;
        // The rows the flip is to hand over; -1: not checked.
        int wantTop, wantBottom;
    } steps[] = {
        {"first frame", 1, 0, 600, -1, -1},
        {"the same again", 1, 0, 600, 0, 0},
        {"a band", 0, 100, 140, 100, 140},
        {"the next band", 0, 120, 150, 120, 150},
        {"a band apart", 0, 400, 420, 400, 420},
        {"nothing drawn", 1, 0, 600, 0, 0},
        {"back filled", 2, 500, 520, -1, -1},
        {"repaired", 1, 0, 600, -1, -1},
        {"back locked", 3, 30, 33, -1, -1},
        {"repaired", 1, 0, 600, -1, -1},
        {"back drawn by the 3D device", 4, 250, 260, -1, -1},
        {"repaired", 1, 0, 600, -1, -1},
        {"primary filled", 5, 300, 310, -1, -1},
        {"a band", 0, 10, 20, -1, -1},
        {"a band", 0, 10, 20, -1, -1},
        {"nothing at all", 6, 0, 0, -1, -1},
        {"nothing at all", 6, 0, 0, -1, -1},
        {"the same again", 1, 0, 600, -1, -1},
        {"the same again", 1, 0, 600, 0, 0},
    };
    for (uint32_t bits : {32u, 16u}) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        DirectDrawDevice::Get().Reset();
        DirectDrawDevice::Get().config.bitDepth = int(bits);
        RowsNoted noted;
        const WindowsInPlace inPlace(&noted);
        DDSurface* back = nullptr;
        DDSurface* primary = FlippingPrimary(bits, back);
        ASSERT_TRUE(primary && back);
        DDSurface* frame = Offscreen(800, 600, bits);
        const int bytes = int(bits) / 8;
        Paint(frame, 0x11);
        uint32_t salt = 0x20;
        int lastTop = 0, lastBottom = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            const DDRect whole{0, 0, 800, 600};
            DDRect band = whole;
            const DDRect rows{0, step.top, 800, step.bottom};
            if (step.kind == 0) {
                // What the frame drew now, copied with the rows drawn last time.
                Fill(frame, rows, 0x010101u * ++salt);
                band = lastTop < lastBottom ? DDRect{0, std::min(step.top, lastTop), 800, std::max(step.bottom, lastBottom)}
                                            : rows;
                lastTop = step.top;
                lastBottom = step.bottom;
            } else if (step.kind == 1) {
                lastTop = lastBottom = 0;
            } else if (step.kind == 2) {
                Fill(back, rows, 0x00FF00u + ++salt);
            } else if (step.kind == 3) {
                DDSurfaceDesc locked;
                ASSERT_EQ(back->Lock(&rows, locked, DDLOCK_WAIT), DD_OK);
                for (int y = 0; y < rows.Height(); ++y)
                    std::memset(static_cast<uint8_t*>(locked.surface) + size_t(y) * size_t(locked.pitch), int(++salt),
                                size_t(800 * bytes));
                ASSERT_EQ(back->Unlock(), DD_OK);
            } else if (step.kind == 4) {
                std::memset(back->Memory() + size_t(step.top) * size_t(back->Pitch()), int(++salt),
                            size_t(back->Pitch()) * size_t(step.bottom - step.top));
                back->Touch();
            } else if (step.kind == 5) {
                Fill(primary, rows, 0xFF0000u + ++salt);
            }
            if (step.kind <= 1) {
                ASSERT_EQ(back->Blt(&band, frame, &band, DDBLT_WAIT, nullptr), DD_OK);
            }
            noted.handed.clear();
            ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
            noted.ExpectHanded(step.wantTop, step.wantBottom);
            noted.ExpectFrameIs(primary, 0, 0, 800, 600);
        }
        frame->Release();
        back->Release();
        primary->Release();
    }
}

// The windowed present copies the frame (or the rows drawn anew) onto the
// primary; only the rows where the copy changes the primary are handed to the
// window, and after every present the window's frame is the primary's part
// under the window. A window moved or resized gets the copy's rows whole, as
// it may hold the pixels of another part; a fill of the primary in between
// is handed over by itself and replaced by the next copy.
TEST_F(DirectDrawStandIn, AWindowedCopyHandsOverOnlyTheRowsItChanges)
{
    struct Step {
        const char* name;
        // The rows drawn anew into the frame ([0, 0): none), the rows copied
        // onto the primary and the column the copy goes to.
        int drawTop, drawBottom, copyTop, copyBottom, copyX;
        // Where the window's client area is (the copy's rows start at its
        // top), and its size.
        int x, y, w, h;
        // 1: the primary's rows [fillTop, fillBottom) of the window are
        // filled first.
        int fill, fillTop, fillBottom;
        // The rows the copy is to hand over; -1: not checked.
        int wantTop, wantBottom;
    } steps[] = {
        {"first frame", 0, 0, 0, 600, 20, 20, 10, 800, 600, 0, 0, 0, -1, -1},
        {"the same again", 0, 0, 0, 600, 20, 20, 10, 800, 600, 0, 0, 0, 0, 0},
        {"a band drawn, the frame copied", 100, 140, 0, 600, 20, 20, 10, 800, 600, 0, 0, 0, 100, 140},
        {"a band drawn and copied with its margin", 300, 320, 290, 330, 20, 20, 10, 800, 600, 0, 0, 0, 300, 320},
        {"a band copied, nothing drawn", 0, 0, 200, 260, 20, 20, 10, 800, 600, 0, 0, 0, 0, 0},
        {"copied where the window goes next", 0, 0, 0, 600, 36, 20, 10, 800, 600, 0, 0, 0, -1, -1},
        {"the window moved there", 0, 0, 0, 600, 36, 36, 10, 800, 600, 0, 0, 0, 0, 600},
        {"the same again", 0, 0, 0, 600, 36, 36, 10, 800, 600, 0, 0, 0, 0, 0},
        {"the primary filled in the window", 0, 0, 0, 600, 36, 36, 10, 800, 600, 1, 60, 70, 60, 70},
        {"the window made smaller", 0, 0, 0, 600, 36, 36, 10, 800, 500, 0, 0, 0, 0, 500},
        {"a band drawn below the window", 550, 560, 0, 600, 36, 36, 10, 800, 500, 0, 0, 0, 0, 0},
        {"a band drawn in it", 400, 405, 0, 600, 36, 36, 10, 800, 500, 0, 0, 0, 400, 405},
    };
    for (uint32_t bits : {32u, 16u}) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        DirectDrawDevice::Get().Reset();
        DirectDrawDevice::Get().config.bitDepth = int(bits);
        RowsNoted noted;
        const WindowsInPlace inPlace(&noted);
        WindowDesc wd;
        wd.width = 800;
        wd.height = 600;
        const WindowHandle w = noted.Create(wd);
        ASSERT_EQ(dd->SetCooperativeLevel(w, DDSCL_NORMAL), DD_OK);
        DDSurfaceDesc d;
        d.flags = DDSD_CAPS;
        d.caps = DDSCAPS_PRIMARYSURFACE;
        DDSurface* primary = nullptr;
        ASSERT_EQ(dd->CreateSurface(d, &primary), DD_OK);
        DDSurface* frame = Offscreen(800, 600, bits);
        Paint(frame, 0x11);
        uint32_t salt = 0x20;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            noted.clientOriginX = step.x;
            noted.clientOriginY = step.y;
            noted.SetClientSize(w, step.w, step.h);
            if (step.fill)
                Fill(primary, {step.x, step.y + step.fillTop, step.x + 800, step.y + step.fillBottom},
                     0xFF0000u + ++salt);
            if (step.drawTop < step.drawBottom)
                Fill(frame, {0, step.drawTop, 800, step.drawBottom}, 0x010101u * ++salt);
            const DDRect from{0, step.copyTop, 800, step.copyBottom};
            const DDRect to{step.copyX, step.y + step.copyTop, step.copyX + 800, step.y + step.copyBottom};
            noted.handed.clear();
            ASSERT_EQ(primary->Blt(&to, frame, &from, DDBLT_WAIT, nullptr), DD_OK);
            noted.ExpectHanded(step.wantTop, step.wantBottom);
            noted.ExpectFrameIs(primary, step.x, step.y, step.w, step.h);
        }
        frame->Release();
        primary->Release();
    }
}

// The rows a present's caller says are new (the rows its frame drew) are
// handed to the window as they are, span by span, with no row compared:
// a band drawn again the same is handed over all the same, the copy's rows
// outside the spans reach the primary without being handed over, and after
// every present the window's frame is the primary's pixels. Said with their
// columns, only those columns of the rows are handed over. The rows are for
// the next present alone.
TEST_F(DirectDrawStandIn, RowsSaidToBeNewAreHandedOverAsTheyAre)
{
    using Spans = std::vector<std::pair<int, int>>;
    struct Step {
        const char* name;
        int copyTop, copyBottom; // the rows copied (a flip's copy also takes those copied last time)
        Spans drawn;             // the rows said to be new
        bool changes;            // drawn with new pixels (else drawn the same again)
        bool say;                // the rows are given to the primary
        Spans want, wantFlip;    // the spans handed over, by the copy and by the flip
        int left = 0, right = 800; // the columns drawn and said
    } steps[] = {
        {"first frame", 0, 600, {{0, 600}}, true, true, {{0, 600}}, {{0, 600}}},
        {"two bands", 90, 420, {{100, 140}, {400, 420}}, true, true, {{100, 140}, {400, 420}},
         {{100, 140}, {400, 420}}},
        {"a band drawn the same", 100, 140, {{100, 140}}, false, true, {{100, 140}}, {{100, 140}}},
        {"spans beyond the copy", 300, 320, {{280, 310}, {315, 330}}, true, true, {{300, 310}, {315, 320}},
         {{280, 310}, {315, 330}}},
        {"nothing said", 0, 600, {{50, 60}}, true, false, {}, {}},
        {"said again", 200, 260, {{210, 220}}, true, true, {{210, 220}}, {{210, 220}}},
        {"a part of two bands", 100, 300, {{120, 160}, {250, 260}}, true, true, {{120, 160}, {250, 260}},
         {{120, 160}, {250, 260}}, 300, 420},
        {"the last column of some rows", 0, 600, {{0, 10}}, true, true, {{0, 10}}, {{0, 10}}, 799, 800},
        {"whole rows after parts", 0, 600, {{500, 510}}, true, true, {{500, 510}}, {{500, 510}}},
    };
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flip" : "windowed copy");
        DirectDrawDevice::Get().Reset();
        DirectDrawDevice::Get().config.bitDepth = 32;
        RowsNoted noted;
        const WindowsInPlace inPlace(&noted);
        DDSurface* back = nullptr;
        DDSurface* primary = nullptr;
        if (flip) {
            primary = FlippingPrimary(32, back);
        } else {
            WindowDesc wd;
            wd.width = 800;
            wd.height = 600;
            const WindowHandle w = noted.Create(wd);
            ASSERT_EQ(dd->SetCooperativeLevel(w, DDSCL_NORMAL), DD_OK);
            DDSurfaceDesc d;
            d.flags = DDSD_CAPS;
            d.caps = DDSCAPS_PRIMARYSURFACE;
            ASSERT_EQ(dd->CreateSurface(d, &primary), DD_OK);
        }
        ASSERT_TRUE(primary);
        DDSurface* frame = Offscreen(800, 600, 32);
        Paint(frame, 0x11);
        uint32_t salt = 0x20;
        int lastTop = 0, lastBottom = 600;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            for (const auto& rows : step.drawn)
                if (step.changes)
                    Fill(frame, {step.left, rows.first, step.right, rows.second}, 0x010101u * ++salt);
            if (step.say)
                primary->SetNewRows(step.drawn, step.left, step.right);
            noted.handed.clear();
            noted.handedColumns.clear();
            if (flip) {
                // The page behind lacks the rows copied last time.
                const DDRect rows{0, std::min(step.copyTop, lastTop), 800, std::max(step.copyBottom, lastBottom)};
                ASSERT_EQ(back->Blt(&rows, frame, &rows, DDBLT_WAIT, nullptr), DD_OK);
                ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
            } else {
                const DDRect rows{0, step.copyTop, 800, step.copyBottom};
                ASSERT_EQ(primary->Blt(&rows, frame, &rows, DDBLT_WAIT, nullptr), DD_OK);
            }
            lastTop = step.copyTop;
            lastBottom = step.copyBottom;
            if (step.say) {
                EXPECT_EQ(noted.handed, flip ? step.wantFlip : step.want);
                for (const auto& columns : noted.handedColumns)
                    EXPECT_EQ(columns, std::make_pair(step.left, step.right));
            }
            noted.ExpectFrameIs(primary, 0, 0, 800, 600);
        }
        frame->Release();
        if (back)
            back->Release();
        primary->Release();
    }
}

// A surface is opaque when its format has no alpha, or when every pixel's
// alpha is 255; the answer follows changes of the pixels.
TEST_F(DirectDrawStandIn, OpaqueFollowsTheAlphaOfEveryPixel)
{
    struct Case {
        const char* name;
        uint32_t bits, alphaMask;
        uint32_t pixel; // the value of every pixel
        int x, y;       // where the second value goes
        uint32_t other;
        bool opaque;
    } cases[] = {
        {"alpha 255 everywhere", 32, 0xFF000000u, 0xFF102030u, 6, 2, 0xFFFFFFFFu, true},
        {"one pixel of alpha 254", 32, 0xFF000000u, 0xFF102030u, 6, 2, 0xFE102030u, false},
        {"the last pixel transparent", 32, 0xFF000000u, 0xFF102030u, 6, 2, 0x00102030u, false},
        {"no alpha in the format", 32, 0, 0x00102030u, 0, 0, 0x00000000u, true},
        {"4-4-4-4, one pixel of alpha 14 of 15", 16, 0xF000, 0xF123, 3, 1, 0xE123, false},
        {"4-4-4-4, alpha 15 everywhere", 16, 0xF000, 0xF123, 3, 1, 0xF000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DDSurfaceDesc d;
        d.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        d.caps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
        d.width = 7;
        d.height = 3;
        d.pixelFormat = c.bits == 32 ? DDPixelFormat{DDPF_RGB | (c.alphaMask ? DDPF_ALPHAPIXELS : 0u), 32, 0xFF0000,
                                                     0xFF00, 0xFF, c.alphaMask}
                                     : DDPixelFormat{DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x0F00, 0x00F0, 0x000F, 0xF000};
        DDSurface* s = nullptr;
        ASSERT_EQ(dd->CreateSurface(d, &s), DD_OK);
        auto put = [&](int x, int y, uint32_t v) {
            DDSurfaceDesc locked;
            ASSERT_EQ(s->Lock(nullptr, locked, DDLOCK_WAIT), DD_OK);
            uint8_t* row = static_cast<uint8_t*>(locked.surface) + size_t(y) * size_t(locked.pitch);
            std::memcpy(row + size_t(x) * (c.bits / 8), &v, c.bits / 8);
            ASSERT_EQ(s->Unlock(), DD_OK);
        };
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x)
                put(x, y, c.pixel);
        EXPECT_TRUE(s->Opaque());
        put(c.x, c.y, c.other);
        EXPECT_EQ(s->Opaque(), c.opaque);
        // And back once the pixel is as the others again.
        put(c.x, c.y, c.pixel);
        EXPECT_TRUE(s->Opaque());
        s->Release();
    }
}

// ---- device contexts for text ----

TEST_F(DirectDrawStandIn, TextDrawnThroughTheDeviceContextLandsInTheSurfacesLayout)
{
    TextFontDesc desc;
    desc.height = 16; // a box glyph: columns 1..5 full, 6 half, rows 4..15 of the cell
    auto font = platform.text.CreateFont(desc);
    for (uint32_t bits : {16u, 32u}) {
        DDSurface* s = Offscreen(20, 24, bits);
        TextTarget dc;
        ASSERT_EQ(s->GetDC(dc), DD_OK);
        EXPECT_EQ(dc.bitDepth, int(bits));
        EXPECT_EQ(dc.pitch, s->Pitch());
        EXPECT_EQ(s->LockCount(), 1);
        font->Draw(dc, 2, 0, L"A", 0xFFFFFF);
        ASSERT_EQ(s->ReleaseDC(), DD_OK);
        EXPECT_EQ(s->LockCount(), 0);
        EXPECT_EQ(s->PixelARGB(3, 4) & 0xFFFFFF, 0xFFFFFFu) << bits;
        EXPECT_EQ(s->PixelARGB(3, 3) & 0xFFFFFF, 0u) << bits;
        EXPECT_EQ(s->PixelARGB(2, 4) & 0xFFFFFF, 0u) << bits;
        uint32_t half = s->PixelARGB(8, 10) & 0xFF;
        EXPECT_GT(half, 0x70u) << bits;
        EXPECT_LT(half, 0x90u) << bits;
        s->Release();
    }
}

TEST_F(DirectDrawStandIn, TheDeviceContextIsRefusedWhileTheSurfaceIsBusy)
{
    DDSurfaceDesc v;
    v.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    v.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
    v.width = 8;
    v.height = 8;
    DDSurface* s = nullptr;
    ASSERT_EQ(dd->CreateSurface(v, &s), DD_OK);
    TextTarget dc;
    DDSurfaceDesc d;
    ASSERT_EQ(s->Lock(nullptr, d, DDLOCK_WAIT), DD_OK);
    EXPECT_EQ(s->GetDC(dc), DDERR_SURFACEBUSY);
    s->Unlock();
    ASSERT_EQ(s->GetDC(dc), DD_OK);
    EXPECT_EQ(s->GetDC(dc), DDERR_DCALREADYCREATED);
    EXPECT_EQ(s->ReleaseDC(), DD_OK);
    EXPECT_EQ(s->ReleaseDC(), DDERR_NODC);
    DirectDrawDevice::Get().FailNext("GetDC", DDERR_CANTCREATEDC);
    EXPECT_EQ(s->GetDC(dc), DDERR_CANTCREATEDC);
    DirectDrawDevice::Get().LoseSurfaces();
    EXPECT_EQ(s->GetDC(dc), DDERR_SURFACELOST);
    EXPECT_EQ(s->LockCount(), 0);
    s->Release();
}
