// Which path a drawing operation of a surface image takes: the renderer for
// the 3D target, a DirectDraw blit, the software routines on the surface, or
// the memory image.
#include "SurfaceFixture.h"
#include "framework/fonts/SysFont.h"
#include "framework/graphics/Graphics.h"

using namespace Zelk;
using namespace Zelk::test;

namespace {

// A surface image that notes the routines the dispatchers pick.
class SpyImage : public DDImage {
public:
    using DDImage::DDImage;
    // Each override notes its arguments and then runs the DDImage routine, so a test can check
    // both the path taken and the pixels drawn.
    bool FillRectNormal(const Rect& r, const Color& c) override
    {
        calls.push_back("FillRectNormal " + Str(r));
        return DDImage::FillRectNormal(r, c);
    }
    void BlitRotated(Image* src, float x, float y, const Rect& sr, const Rect& clip, const Color& c, int mode,
                     double angle, float cx, float cy) override
    {
        // The angle is printed with six decimals and the centre is cut to whole numbers, so the
        // expected text for no turn is "0.000000" and "0,0".
        calls.push_back("BlitRotated angle " + std::to_string(angle) + " centre " + std::to_string(int(cx)) + "," +
                        std::to_string(int(cy)));
        DDImage::BlitRotated(src, x, y, sr, clip, c, mode, angle, cx, cy);
    }
    void Blit(Image* src, int x, int y, const Rect& sr, const Color& c, int mode) override
    {
        // The size of the source is noted as well, which lets a test recognise a temporary image
        // that it has no pointer to.
        const MemoryImage* m = dynamic_cast<MemoryImage*>(src);
        calls.push_back(std::string("Blit ") + (dynamic_cast<DDImage*>(src) ? "surface image" : "memory image") +
                        " " + std::to_string(x) + "," + std::to_string(y) + " " + Str(sr) +
                        (m ? " of " + std::to_string(m->mWidth) + "x" + std::to_string(m->mHeight) : ""));
        DDImage::Blit(src, x, y, sr, c, mode);
    }
    static std::string Str(const Rect& r)
    {
        return "(" + std::to_string(r.mX) + "," + std::to_string(r.mY) + "," + std::to_string(r.mWidth) + "," +
               std::to_string(r.mHeight) + ")";
    }
    // Kept in call order. Tests compare the whole list, so an extra call fails them just as a
    // missing one does.
    std::vector<std::string> calls;
};

// Makes a noting image filled with one pixel value. Callers declare the SurfaceDisplay before the
// image, so the image is destroyed first.
std::unique_ptr<SpyImage> Spy(SurfaceDisplay& t, int w, int h, uint32_t pixel)
{
    auto image = std::make_unique<SpyImage>(t.display);
    std::vector<uint32_t> px(size_t(w) * h, pixel);
    image->SetBits(px.data(), w, h);
    return image;
}

} // namespace

// Each case gets its own display and renderer, so no calls or surfaces carry over from the case
// before.
TEST(SurfaceDispatch, FillRectPicksItsPath)
{
    struct Case {
        const char* what;
        bool target;        // the screen image of a display in 3D
        bool display3D;     // another image while the display is in 3D
        uint32_t pixel;     // the image's pixels
        const char* path;   // "renderer", "surface" or "memory"
    } cases[] = {
        {"3D target", true, true, 0xFF000000, "renderer"},
        {"opaque, 2D", false, false, 0xFF000000, "surface"},
        {"transparent pixels", false, false, 0x00000000, "memory"},
        {"semi-transparent pixels", false, false, 0x80000000, "memory"},
        {"opaque, display in 3D", false, true, 0xFF000000, "memory"},
    };
    for (const Case& c : cases) {
        SurfaceDisplay t;
        auto* spy = new SpyRenderer();
        // The display takes ownership of the spy. The raw pointer stays usable for reading the
        // calls as long as t lives.
        t.display->mD3DInterface.reset(spy);
        t.display->mIs3D = c.display3D;
        DDImage* image = t.display->GetScreenImage();
        std::unique_ptr<DDImage> own;
        if (!c.target) {
            own = t.Image(4, 4, std::vector<uint32_t>(16, c.pixel));
            image = own.get();
        }
        image->FillRect(Rect(1, 1, 2, 2), Color(0, 0, 255), DRAWMODE_NORMAL);
        // The path is worked out from what the fill left behind. The renderer is asked first, and
        // only without a renderer call does the presence of a surface tell a surface fill from a
        // memory fill.
        const std::string path = !spy->calls.empty() ? "renderer" : image->mSurface ? "surface" : "memory";
        EXPECT_EQ(path, c.path) << c.what;
        if (path == "surface") {
            EXPECT_FALSE(image->HasPixelArray()) << "the surface holds the only pixels";
            // Blue 255 arrives as 0xFE on the surface with a zero top byte, while the memory path
            // below yields the full 0xFF. The two routines round differently, so the expected
            // values must not be merged.
            EXPECT_EQ(SurfaceDisplay::Raw(image->mSurface, 1, 1), 0x000000FEu);
        }
        if (path == "memory") {
            // Index 5 is pixel (1, 1) of the 4 pixel wide image, the first one inside the filled
            // rectangle.
            EXPECT_EQ(image->GetBits()[5] & 0xFFFFFF, 0x0000FFu) << c.what;
        }
        // The flag was set by hand, so it is put back before t and its display are destroyed.
        t.display->mIs3D = false;
    }
}

// Both end points are cut to whole pixels and both are drawn. The line from 5.7 to 9.1 covers
// columns 5 to 9, a width of 5, and the upward line from 4.9 to 1.1 becomes rows 1 to 4 with the
// smaller one first.
TEST(SurfaceDispatch, StraightLinesAreFills)
{
    SurfaceDisplay t;
    auto image = Spy(t, 12, 6, 0xFF000000);
    image->DrawLine(5.7, 3.2, 9.1, 3.2, Color::White, DRAWMODE_NORMAL);
    image->DrawLine(2.5, 4.9, 2.5, 1.1, Color::White, DRAWMODE_NORMAL);
    image->DrawAntiAliasedLine(0.0, 0.0, 3.0, 0.0, Color::White, DRAWMODE_NORMAL);
    EXPECT_EQ(image->calls, (std::vector<std::string>{"FillRectNormal (5,3,5,1)", "FillRectNormal (2,1,1,4)",
                                                       "FillRectNormal (0,0,4,1)"}));
}

// In 2D a position between pixels is handed to the rotation routine with an angle of 0 about 0,0,
// so a change to BlitRotated also affects BlitFloat.
TEST(SurfaceDispatch, FractionalBlitIn2DIsAnUnturnedRotation)
{
    SurfaceDisplay t;
    auto image = Spy(t, 8, 8, 0xFF000000);
    auto src = t.Memory(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
    image->BlitFloat(src.get(), 1.5f, 2.5f, Rect(0, 0, 2, 2), Rect(0, 0, 8, 8), Color::White, DRAWMODE_NORMAL);
    EXPECT_EQ(image->calls, (std::vector<std::string>{"BlitRotated angle 0.000000 centre 0,0"}));
}

// The screen chooses by source and colour. The first half shows the one combination here that
// stays with DirectDraw, and the second half collects the calls that reach the renderer in a
// single list.
TEST(SurfaceDispatch, ThreeDTargetTakesSurfaceCopiesAndRendersTheRest)
{
    SurfaceDisplay t;
    auto* spy = new SpyRenderer();
    t.display->mD3DInterface.reset(spy);
    t.display->mIs3D = true;
    DDImage* screen = t.display->GetScreenImage();
    ASSERT_TRUE(screen->Is3DTarget());
    auto sprite = t.Image(2, 2, {0xFFFF0000, 0x00000000, 0xFFFF0000, 0xFFFF0000});
    // The DirectDraw path needs the sprite to have a surface, so this is settled before any blit
    // is counted.
    ASSERT_NE(sprite->GetSurface(), nullptr);
    plat::DirectDrawDevice& device = plat::DirectDrawDevice::Get();

    // An opaque-white copy of a surface image is a DirectDraw blit, keyed.
    SurfaceDisplay::SetRaw(t.display->mDrawSurface, 11, 20, 0x00ABCDEF);
    // The device is shared by the tests, so blits are counted as a difference from this value.
    const int blts = device.blts;
    screen->Blit(sprite.get(), 10, 20, Rect(0, 0, 2, 2), Color::White, DRAWMODE_NORMAL);
    EXPECT_EQ(device.blts, blts + 1);
    EXPECT_TRUE(device.lastBltFlags & plat::DDBLT_KEYSRC);
    // The surface pixel has a zero top byte although the sprite's pixel was 0xFFFF0000.
    EXPECT_EQ(SurfaceDisplay::Raw(t.display->mDrawSurface, 10, 20), 0x00FF0000u);
    EXPECT_EQ(SurfaceDisplay::Raw(t.display->mDrawSurface, 11, 20), 0x00ABCDEFu) << "the key colour is left out";
    EXPECT_TRUE(spy->calls.empty());
    EXPECT_TRUE(sprite->mDrawn);

    // Anything else goes to the renderer.
    screen->Blit(sprite.get(), 10, 20, Rect(0, 0, 2, 2), Color(255, 255, 255, 128), DRAWMODE_NORMAL);
    // An opaque white blit from a memory image still goes to the renderer: the source has to be a
    // surface image as well.
    auto memory = t.Memory(2, 2, std::vector<uint32_t>(4, 0xFF00FF00));
    screen->Blit(memory.get(), 3, 4, Rect(0, 0, 2, 2), Color::White, DRAWMODE_NORMAL);
    // Three positions of a 2 pixel wide image give three outcomes. At 3.5 it lies inside the clip
    // and becomes a linear Blt, at -1 it crosses the left edge and becomes BltTranslated, and at
    // -5 it lies wholly outside and adds no entry to the list.
    screen->BlitFloat(memory.get(), 3.5f, 4.0f, Rect(0, 0, 2, 2), Rect(0, 0, 800, 600), Color::White,
                      DRAWMODE_NORMAL);
    screen->BlitFloat(memory.get(), -1.0f, 4.0f, Rect(0, 0, 2, 2), Rect(0, 0, 800, 600), Color::White,
                      DRAWMODE_NORMAL);
    screen->BlitFloat(memory.get(), -5.0f, 4.0f, Rect(0, 0, 2, 2), Rect(0, 0, 800, 600), Color::White,
                      DRAWMODE_NORMAL);
    screen->BlitStretched(memory.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 800, 600), Color::White,
                          DRAWMODE_NORMAL, true);
    screen->BlitStretchedMirrored(memory.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 800, 600),
                                  Color::White, DRAWMODE_NORMAL, false);
    screen->DrawLine(0.0, 0.0, 5.0, 5.0, Color::White, DRAWMODE_NORMAL);
    const Point corners[3] = {{0, 0}, {5, 0}, {0, 5}};
    EXPECT_TRUE(screen->FillPolygon(corners, 3, nullptr, Color::White, DRAWMODE_NORMAL, 0, 0));
    // The same polygon on an image that is not the 3D target is refused with false and leaves no
    // renderer call.
    EXPECT_FALSE(sprite->FillPolygon(corners, 3, nullptr, Color::White, DRAWMODE_NORMAL, 0, 0));
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"Blt 10,20 alpha 128", "Blt 3,4 alpha 255",
                                                     "Blt 3,4 alpha 255 linear", "BltTranslated", "BltStretched nearest",
                                                     "BltStretched mirror", "DrawLine", "FillPolygon"}));
    // Still only the keyed copy from above: none of the later calls used DirectDraw.
    EXPECT_EQ(device.blts, blts + 1);
    t.display->mIs3D = false;
}

// The spans are not sent to the renderer one by one. They arrive as a single Blt placed at 10,5,
// the origin given for the coverage.
TEST(SurfaceDispatch, CoverageOntoTheThreeDTargetGoesThroughATemporaryImage)
{
    SurfaceDisplay t;
    auto* spy = new SpyRenderer();
    t.display->mD3DInterface.reset(spy);
    t.display->mIs3D = true;
    const Span spans[] = {{5, 12, 3}, {6, 10, 4}};
    const std::vector<Span> before(spans, spans + 2);
    // All coverage is zero, so this test is about the route and the caller's spans, not about
    // pixels.
    const uint8_t coverage[32] = {};
    t.display->GetScreenImage()->FillCoverageSpans(spans, 2, Color::White, DRAWMODE_NORMAL, coverage, 10, 5, 8, 2);
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"Blt 10,5 alpha 255"}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(spans[i].mX, before[size_t(i)].mX) << "the caller's spans are left as they were";
        EXPECT_EQ(spans[i].mY, before[size_t(i)].mY);
    }
    t.display->mIs3D = false;
}

TEST(SurfaceDispatch, FastStretchOfASurfaceImageIsOneDirectDrawBlit)
{
    SurfaceDisplay t;
    auto image = t.Image(6, 6, std::vector<uint32_t>(36, 0xFF000000));
    auto src = t.Image(2, 2, {0xFF000010, 0xFF000020, 0xFF000030, 0xFF000040});
    // DirectDraw does not blit to a locked surface, so the stretch has to give up this lock for
    // the blit and take it again afterwards.
    ASSERT_TRUE(image->LockSurface()); // as during a frame
    plat::DirectDrawDevice& device = plat::DirectDrawDevice::Get();
    const int blts = device.blts;
    // The clip leaves 1.2 source pixels of each side: the source rectangle is truncated.
    image->BlitStretched(src.get(), Rect(0, 0, 5, 5), Rect(0, 0, 2, 2), Rect(0, 0, 3, 3), Color::White,
                         DRAWMODE_NORMAL, true);
    EXPECT_EQ(device.blts, blts + 1);
    EXPECT_EQ(device.lastBltSource.left, 0);
    // Three of five destination pixels map to 3 x 2 / 5 = 1.2 source pixels, cut to 1. The single
    // texel 0x10 therefore fills the whole 3 x 3 area, and pixel (3, 3) outside the clip stays 0.
    EXPECT_EQ(device.lastBltSource.right, 1);
    EXPECT_EQ(device.lastBltSource.bottom, 1);
    EXPECT_EQ(device.lastBltDest.right, 3);
    EXPECT_FALSE(image->HasPixelArray());
    EXPECT_EQ(image->mSurface->LockCount(), 1) << "locked again after the blit";
    image->UnlockSurface();
    EXPECT_EQ(SurfaceDisplay::Raw(image->mSurface, 2, 2), 0x10u);
    EXPECT_EQ(SurfaceDisplay::Raw(image->mSurface, 3, 3), 0u);

    // When locking again fails the surface has still changed: the memory copy goes.
    auto other = t.Image(6, 6, std::vector<uint32_t>(36, 0xFF000000));
    ASSERT_TRUE(other->LockSurface());
    // Set only after LockSurface has succeeded, so the failure hits the lock that follows the blit
    // and not the one in the set-up.
    device.FailNext("Lock", plat::DDERR_SURFACEBUSY);
    other->BlitStretched(src.get(), Rect(0, 0, 6, 6), Rect(0, 0, 2, 2), Rect(0, 0, 6, 6), Color::White,
                         DRAWMODE_NORMAL, true);
    EXPECT_FALSE(other->HasPixelArray());
    EXPECT_EQ(SurfaceDisplay::Raw(other->mSurface, 5, 5), 0x40u);

    // From a memory image it is the software stretch.
    auto memory = t.Memory(2, 2, {0xFF000010, 0xFF000020, 0xFF000030, 0xFF000040});
    auto third = t.Image(4, 4, std::vector<uint32_t>(16, 0xFF000000));
    const int before = device.blts;
    third->BlitStretched(memory.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Color::White,
                         DRAWMODE_NORMAL, true);
    EXPECT_EQ(device.blts, before);
    // The software stretch writes the alpha byte too, so the raw value is 0xFF000040 here, against
    // 0x40 after the DirectDraw blits above.
    EXPECT_EQ(SurfaceDisplay::Raw(third->mSurface, 3, 3), 0xFF000040u);
    EXPECT_FALSE(third->HasPixelArray());
}

TEST(SurfaceDispatch, SmoothStretchGoesThroughATemporaryImage)
{
    SurfaceDisplay t;
    auto image = Spy(t, 8, 8, 0xFF000000);
    auto src = t.Memory(2, 2, std::vector<uint32_t>(4, 0xFF808080));
    image->BlitStretched(src.get(), Rect(0, 0, 6, 6), Rect(0, 0, 2, 2), Rect(1, 0, 4, 8), Color::White,
                         DRAWMODE_NORMAL, false);
    // The destination cut by the clip is columns 1 to 4 and rows 0 to 5. The temporary image is
    // therefore 4x6 and is laid down at 1,0.
    EXPECT_EQ(image->calls, (std::vector<std::string>{"Blit memory image 1,0 (0,0,4,6) of 4x6"}));
    EXPECT_FALSE(image->HasPixelArray());

    // The surface ends with the two steps worked out on memory images: the
    // smooth stretch of the clipped part into a fresh (transparent) image of
    // the clipped size, whose premultiplied native pixels the plain blit then
    // lays over the black surface: each value is d (256 - a) >> 8 + n, here n,
    // and a pixel of alpha 0 leaves the surface alone. A flat and a
    // four-colour source, one pixel of it half transparent.
    const std::vector<uint32_t> sources[] = {std::vector<uint32_t>(4, 0xFF808080),
                                             {0xFFFF0000, 0xFF00FF00, 0x800000FF, 0xFF102030}};
    for (const auto& pixels : sources) {
        auto surface = Spy(t, 8, 8, 0xFF000000);
        auto from = t.Memory(2, 2, pixels);
        surface->BlitStretched(from.get(), Rect(0, 0, 6, 6), Rect(0, 0, 2, 2), Rect(1, 0, 4, 8), Color::White,
                               DRAWMODE_NORMAL, false);
        auto temporary = t.Memory(4, 6, std::vector<uint32_t>(24, 0));
        // The destination starts at -1 because column 0 of the temporary image stands for column 1
        // of the surface. The shift keeps the source positions the same as in the clipped stretch.
        temporary->BlitStretched(from.get(), Rect(-1, 0, 6, 6), Rect(0, 0, 2, 2), Rect(0, 0, 4, 6), Color::White,
                                 DRAWMODE_NORMAL, false);
        const uint32_t* argb = temporary->GetBits();
        const uint32_t* native = temporary->GetNativeBits(t.display);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= 1 && x < 5 && y < 6;
                // At x = 0, y = 0 this wraps round to a huge value. It is used only when inside is
                // true, so the order of the tests in the next line matters.
                const size_t i = size_t(y * 4 + x - 1);
                const uint32_t want = inside && argb[i] >> 24 != 0 ? native[i] & 0xFFFFFF : 0;
                EXPECT_EQ(SurfaceDisplay::Raw(surface->mSurface, x, y) & 0xFFFFFF, want)
                    << std::hex << pixels[0] << " at " << std::dec << x << "," << y;
            }
    }
}

// A lock that fails before anything is drawn costs no pixels: the fill happens in memory, the
// untouched pixels keep their values, and the surface is dropped.
TEST(SurfaceDispatch, FailedLockKeepsTheMemoryCopy)
{
    SurfaceDisplay t;
    auto image = t.Image(3, 1, {0xFF000001, 0xFF000002, 0xFF000003});
    // The surface must exist first, so that the failure set below is met by the lock of FillRect.
    ASSERT_NE(image->GetSurface(), nullptr);
    plat::DirectDrawDevice::Get().FailNext("Lock", plat::DDERR_SURFACELOST);
    image->FillRect(Rect(0, 0, 1, 1), Color(0, 0, 255), DRAWMODE_NORMAL);
    ASSERT_TRUE(image->HasPixelArray());
    EXPECT_EQ(image->GetBits()[0], 0xFF0000FFu) << "drawn in memory instead";
    EXPECT_EQ(image->GetBits()[2], 0xFF000003u);
    EXPECT_EQ(image->mSurface, nullptr);
}

// Being in 3D does not by itself send drawing to the renderer. The cursor area is not the 3D
// target, so its image goes onto its own surface, alpha byte included.
TEST(SurfaceDispatch, CursorAreasDrawOnTheirSurfacesIn3D)
{
    SurfaceDisplay t;
    t.display->mIs3D = true;
    DDImage* area = t.display->mNewCursorAreaImage.get();
    auto cursor = t.Memory(2, 2, std::vector<uint32_t>(4, 0xFF123456));
    Graphics(area).DrawImage(cursor.get(), 5, 6);
    EXPECT_EQ(SurfaceDisplay::Raw(area->mSurface, 5, 6), 0xFF123456u);
    t.display->mIs3D = false;
}

TEST(SurfaceDispatch, SystemFontTextGoesOntoTheSurfaceInsideAFrame)
{
    SurfaceDisplay t;
    DDImage* screen = t.display->GetScreenImage();
    ASSERT_TRUE(screen->LockSurface()); // the frame's lock
    SysFont font("Arial", 12);
    Graphics g(screen);
    g.SetFont(&font);
    g.SetColor(Color::White);
    g.DrawString(L"MM", 10, 30);
    // The frame's lock is back in place.
    EXPECT_EQ(screen->mLockCount, 1);
    EXPECT_EQ(screen->mSurface->LockCount(), 1);
    // The frame's lock is released before the pixels are read back.
    ASSERT_TRUE(screen->UnlockSurface());
    // Counts changed pixels in a box around the text's start at 10,30. The bound is loose because
    // the glyph shapes depend on the installed font.
    int lit = 0;
    for (int y = 10; y < 35; ++y)
        for (int x = 10; x < 30; ++x)
            lit += SurfaceDisplay::Raw(t.display->mDrawSurface, x, y) != 0;
    EXPECT_GT(lit, 10);
}
