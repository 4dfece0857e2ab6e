// Surface images: the surface made from memory and read back, the colour key,
// nested locks, lost surfaces, and the display going away or starting again.
#include "SurfaceFixture.h"
#include "framework/graphics/Graphics.h"

using namespace Zelk;
using namespace Zelk::test;

// The image keeps its own count and locks the surface once for the whole nest. Two locks and two
// unlocks take the image's count through 1, 2, 1, 0, while the surface's count stays at 1 until
// the last unlock.
TEST(SurfaceImage, LocksNestAndTheThreeDTargetIsNeverLocked)
{
    SurfaceDisplay t;
    auto image = t.Image(4, 2, std::vector<uint32_t>(8, 0xFF102030));
    ASSERT_TRUE(image->LockSurface());
    ASSERT_TRUE(image->LockSurface());
    EXPECT_EQ(image->mSurface->LockCount(), 1);
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_EQ(image->mSurface->LockCount(), 1) << "still locked";
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_EQ(image->mSurface->LockCount(), 0);
    // An unlock without its lock leaves the count at 0.
    EXPECT_FALSE(image->UnlockSurface());
    EXPECT_EQ(image->mLockCount, 0);
    // Locking again shows that the refused unlock did no harm: had the count slipped to -1, this
    // lock would only bring it back to 0 and the surface might stay unlocked.
    EXPECT_TRUE(image->LockSurface());
    EXPECT_EQ(image->mSurface->LockCount(), 1);
    image->UnlockSurface();

    DDImage* screen = t.display->GetScreenImage();
    // Switching the flag makes the existing screen image a 3D target. Lock, unlock and pixel
    // access must then all refuse without touching the count; the flag is put back before the
    // fixture tears the display down.
    t.display->mIs3D = true;
    EXPECT_TRUE(screen->Is3DTarget());
    EXPECT_FALSE(screen->LockSurface());
    EXPECT_FALSE(screen->UnlockSurface());
    EXPECT_EQ(screen->mLockCount, 0);
    EXPECT_EQ(screen->GetBits(), nullptr);
    t.display->mIs3D = false;
}

// The key is compared in the surface's format, after conversion. If an opaque pixel converts to
// the candidate value, using it would make that pixel vanish, so the lowest value no opaque pixel
// uses is taken. On 5-5-5, blue 0x08 becomes 1 and blue 0x10 becomes 2, so with black at 0 the
// first free value is 3.
TEST(SurfaceImage, ColourKeyIsTheFirstTransparentColourOrTheLowestUnusedOne)
{
    struct Case {
        Layout layout;
        std::vector<uint32_t> pixels;
        // The expected surface row. Transparent pixels all hold the key rather than their own
        // colour: 0x00123456 is stored as 0xF800 when the first transparent pixel was red.
        std::vector<uint32_t> raw;
        uint32_t key;
    } cases[] = {
        // The candidate (the first transparent pixel's colour) is opaque black's too.
        {Layout::R5G6B5, {0x00000000, 0xFF000000}, {0x0001, 0x0000}, 0x0001},
        {Layout::X8R8G8B8, {0x00000000, 0xFF000000}, {0x000001, 0x000000}, 0x000001},
        // No collision: the candidate stays.
        {Layout::R5G6B5, {0xFFFFFFFF, 0x00FF0000, 0x00123456}, {0xFFFF, 0xF800, 0xF800}, 0xF800},
        {Layout::X8R8G8B8, {0xFFFFFFFF, 0x00FF0000, 0x00123456}, {0xFFFFFF, 0xFF0000, 0xFF0000}, 0xFF0000},
        // 0x0000 and 0x0001 are taken, and so are 0x0002 (by 0xFF000010)...
        {Layout::R5G5B5, {0x00000000, 0xFF000000, 0xFF000008, 0xFF000010}, {0x0003, 0x0000, 0x0001, 0x0002}, 0x0003},
    };
    for (const Case& c : cases) {
        SurfaceDisplay t(c.layout);
        auto image = t.Image(int(c.pixels.size()), 1, c.pixels);
        ASSERT_NE(image->GetSurface(), nullptr) << Name(c.layout);
        EXPECT_EQ(SurfaceDisplay::RawRow(image->mSurface, 0, int(c.raw.size())), c.raw) << Name(c.layout);
        plat::DDColorKey key;
        ASSERT_EQ(image->mSurface->GetColorKey(plat::DDCKEY_SRCBLT, key), plat::DD_OK);
        EXPECT_EQ(key.low, c.key) << Name(c.layout);
        // Low and high are equal, so the key covers a single value and not a range.
        EXPECT_EQ(key.high, c.key);
    }
}

// Create gives the image a size but no pixels to search for a transparent colour. It still counts
// as having transparency, and the two depths differ in whether a key is set.
TEST(SurfaceImage, AnImageWithoutPixelsGetsKeyZeroOnlyOnSixteenBits)
{
    for (Layout layout : {Layout::R5G6B5, Layout::X8R8G8B8}) {
        SurfaceDisplay t(layout);
        DDImage image(t.display);
        image.Create(3, 3);
        ASSERT_NE(image.GetSurface(), nullptr);
        EXPECT_TRUE(image.mHasTransparency);
        // The key starts at 5 so that a call which leaves it untouched cannot pass for one that
        // returned 0.
        plat::DDColorKey key{5, 5};
        const int32_t r = image.mSurface->GetColorKey(plat::DDCKEY_SRCBLT, key);
        if (layout == Layout::X8R8G8B8) {
            EXPECT_EQ(r, plat::DDERR_NOCOLORKEY);
        } else {
            EXPECT_EQ(r, plat::DD_OK);
            EXPECT_EQ(key.low, 0u);
        }
    }
}

// A colour key can only hide a pixel or show it whole, so alpha 0x80 has no form on a surface. The
// image refuses to make or lock one, and drawing falls back to the memory pixels.
TEST(SurfaceImage, SemiTransparentImagesNeverGetASurface)
{
    SurfaceDisplay t(Layout::R5G6B5);
    auto image = t.Image(2, 1, {0xFF000000, 0x80FFFFFF});
    EXPECT_EQ(image->GetSurface(), nullptr);
    EXPECT_FALSE(image->LockSurface());
    image->FillRect(Rect(0, 0, 1, 1), Color(255, 0, 0), DRAWMODE_NORMAL);
    EXPECT_EQ(image->mSurface, nullptr);
    EXPECT_EQ(image->GetBits()[0], 0xFFFF0000u) << "drawn in memory";
}

// Channels are widened by shifting, with the low bits left at zero. In 5-6-5, 0xFFFF gives 31 << 3
// = 0xF8, 63 << 2 = 0xFC and 0xF8, so white does not come back as 0xFFFFFF. In 0x0841 the fields
// are 1, 2 and 1, which all become 8. Alpha reads as 0xFF because the image is opaque.
TEST(SurfaceImage, ReadBackExpandsTheSurfaceFormat)
{
    struct {
        Layout layout;
        uint32_t raw;
        uint32_t argb;
    } cases[] = {{Layout::R5G6B5, 0xFFFF, 0xFFF8FCF8}, {Layout::R5G5B5, 0x7FFF, 0xFFF8F8F8},
                 {Layout::X8R8G8B8, 0xFF123456, 0xFF123456}, {Layout::R5G6B5, 0x0841, 0xFF080808}};
    for (auto& c : cases) {
        SurfaceDisplay t(c.layout);
        auto image = t.Surface(3, 2, c.raw);
        EXPECT_FALSE(image->HasPixelArray());
        const uint32_t* bits = image->GetBits();
        ASSERT_NE(bits, nullptr);
        EXPECT_EQ(bits[0], c.argb) << Name(c.layout);
        EXPECT_EQ(bits[5], c.argb);
        // A 3 x 2 image has pixels 0 to 5, so index 6 is the guard word behind the last one; the
        // read-back must write it too and not run over it.
        EXPECT_EQ(bits[6], kPixelGuard);
        EXPECT_EQ(image->mSurface->LockCount(), 0);
    }
    // After an opaque white fill on 5-6-5 the surface value is 0xFFFF.
    SurfaceDisplay t(Layout::R5G6B5);
    auto image = t.Image(2, 2, std::vector<uint32_t>(4, 0xFF000000));
    image->FillRect(Rect(0, 0, 2, 2), Color::White, DRAWMODE_NORMAL);
    EXPECT_FALSE(image->HasPixelArray()) << "the surface holds the only pixels";
    EXPECT_EQ(std::vector<uint32_t>(image->GetBits(), image->GetBits() + 5),
              (std::vector<uint32_t>{0xFFF8FCF8, 0xFFF8FCF8, 0xFFF8FCF8, 0xFFF8FCF8, kPixelGuard}));
}

TEST(SurfaceImage, CreateKeepsAnOpaqueImageOpaqueAndStartsAFreshSurface)
{
    SurfaceDisplay t(Layout::X8R8G8B8);
    auto image = t.Image(2, 2, std::vector<uint32_t>(4, 0xFF0000FF));
    image->SetAlphaKind(false, false);
    image->FillRect(Rect(0, 0, 2, 2), Color(255, 0, 0), DRAWMODE_NORMAL);
    plat::DDSurface* first = image->mSurface;
    ASSERT_NE(first, nullptr);
    // Counted while the first surface still exists, so Create must bring the number down by
    // exactly one.
    const int live = plat::DirectDrawDevice::Get().liveSurfaces;
    image->Create(4, 3);
    EXPECT_EQ(image->mSurface, nullptr);
    EXPECT_EQ(plat::DirectDrawDevice::Get().liveSurfaces, live - 1);
    EXPECT_FALSE(image->mHasTransparency);
    EXPECT_FALSE(image->mHasAlpha);
    image->FillRect(Rect(1, 1, 2, 1), Color(0, 255, 0), DRAWMODE_NORMAL);
    ASSERT_NE(image->mSurface, nullptr);
    EXPECT_EQ(image->mSurface->Width(), 4);
    EXPECT_EQ(SurfaceDisplay::Raw(image->mSurface, 1, 1), 0x0000FE00u);
    // This pixel lies outside the new fill. Zero shows that the fresh surface did not inherit the
    // red of the old one.
    EXPECT_EQ(SurfaceDisplay::Raw(image->mSurface, 0, 0), 0u);
}

TEST(SurfaceImage, FirstLockFailureReleasesTheNewSurface)
{
    SurfaceDisplay t;
    auto image = t.Image(2, 2, std::vector<uint32_t>(4, 0xFF112233));
    const int live = plat::DirectDrawDevice::Get().liveSurfaces;
    // Filling a new surface needs a lock, and the device is told to refuse the next one. The
    // surface already exists by then, so the failure path has to release it, which the unchanged
    // live count proves.
    plat::DirectDrawDevice::Get().FailNext("Lock", plat::DDERR_SURFACEBUSY);
    EXPECT_FALSE(image->CreateSurfaceFromBits());
    EXPECT_EQ(image->mSurface, nullptr);
    EXPECT_EQ(plat::DirectDrawDevice::Get().liveSurfaces, live);
    // The next try fills its surface.
    ASSERT_TRUE(image->CreateSurfaceFromBits());
    // The right colour on the second try shows that the failed one left the memory pixels intact.
    EXPECT_EQ(SurfaceDisplay::Raw(image->mSurface, 1, 1), 0x112233u);
}

// The screen image shares the display's draw surface instead of having one of its own. Calls that
// would let another image drop its surface or pixels must leave this pointer alone, since the
// display goes on drawing there.
TEST(SurfaceImage, ScreenImageKeepsTheDisplaysSurface)
{
    SurfaceDisplay t;
    DDImage* screen = t.display->GetScreenImage();
    EXPECT_EQ(screen->mSurface, t.display->mDrawSurface);
    screen->MarkBitsChanged();
    screen->FreeNativeData();
    screen->FreeExtraBuffers();
    screen->DiscardBits();
    EXPECT_EQ(screen->mSurface, t.display->mDrawSurface);
    Graphics(screen).FillRect(0, 0, 1, 1);
    EXPECT_EQ(SurfaceDisplay::Raw(t.display->mDrawSurface, 0, 0), 0u) << "opaque black";
}

TEST(SurfaceImage, LostSurfaceKeepsTheMemoryCopyAndIsRemadeFromIt)
{
    SurfaceDisplay t(Layout::R5G6B5);
    auto image = t.Image(2, 1, {0xFF0000FF, 0xFF0000FF});
    // Chosen before the first GetSurface, so the surface is created in video memory straight away.
    image->SetSurfaceInVideoMemory(true);
    ASSERT_NE(image->GetSurface(), nullptr);
    plat::DirectDrawDevice::Get().LoseSurfaces();
    // The surface cannot be drawn on: the memory image draws, the lost surface goes.
    image->FillRect(Rect(1, 0, 1, 1), Color(255, 0, 0), DRAWMODE_NORMAL);
    EXPECT_TRUE(image->HasPixelArray());
    EXPECT_EQ(image->mSurface, nullptr);
    EXPECT_EQ(image->GetBits()[1], 0xFFFF0000u);
    // The next surface drawing makes a new surface from the memory copy.
    image->FillRect(Rect(0, 0, 1, 1), Color(0, 255, 0), DRAWMODE_NORMAL);
    ASSERT_NE(image->mSurface, nullptr);
    // Green is the fill just made and 0xF800 is the red drawn while the surface was lost. The red
    // can only have come through the memory copy, so the new surface was built from it.
    EXPECT_EQ(SurfaceDisplay::RawRow(image->mSurface, 0, 2), (std::vector<uint32_t>{0x07E0, 0xF800}));

    // A surface that is the only copy and is lost has nothing to give back.
    plat::DirectDrawDevice::Get().LoseSurfaces();
    EXPECT_EQ(image->GetBits(), nullptr);
    // Restoring makes the surface lockable again but does not bring back its contents, so the next
    // check asks only for a pointer and not for colours.
    EXPECT_EQ(image->mSurface->Restore(), plat::DD_OK);
    EXPECT_NE(image->GetBits(), nullptr);
}

// Each of the three calls gives up the surface while it holds the only pixels, so each must copy
// them to memory first. The raw value has a zero top byte, and the read-back of an opaque image
// sets it to 0xFF.
TEST(SurfaceImage, ReleasingReadsTheSurfaceBackFirst)
{
    SurfaceDisplay t;
    auto image = t.Surface(2, 2, 0x00ABCDEF);
    image->ReleaseSurface();
    EXPECT_EQ(image->mSurface, nullptr);
    ASSERT_TRUE(image->HasPixelArray());
    EXPECT_EQ(image->GetBits()[3], 0xFFABCDEFu);

    auto moved = t.Surface(2, 2, 0x00ABCDEF);
    // Changing the memory kind drops the current surface; the next GetSurface makes one of the new
    // kind from the pixels read back.
    moved->SetSurfaceInVideoMemory(true);
    EXPECT_EQ(moved->mSurface, nullptr);
    ASSERT_NE(moved->GetSurface(), nullptr);
    plat::DDSurfaceDesc d;
    moved->mSurface->GetSurfaceDesc(d);
    EXPECT_TRUE(d.caps & plat::DDSCAPS_VIDEOMEMORY);
    EXPECT_EQ(SurfaceDisplay::Raw(moved->mSurface, 1, 1), 0xABCDEFu);

    auto palette = t.Surface(2, 2, 0x00ABCDEF);
    ASSERT_TRUE(palette->Palettize());
    EXPECT_EQ(palette->mSurface, nullptr);
    EXPECT_TRUE(palette->IsPalettized());
    EXPECT_EQ(palette->ReadPixel(2), 0xFFABCDEFu);
}

TEST(SurfaceImage, DisplayRestartKeepsTransparentPixelsTransparent)
{
    for (Layout layout : {Layout::R5G6B5, Layout::X8R8G8B8}) {
        SurfaceDisplay t(layout);
        // A "ddsurface" image: its surface holds the only copy.
        auto image = t.Image(3, 1, {0xFFFF0000, 0x00000000, 0xFF00FF00});
        // With the surface wanted, discarding the bits moves the pixels to a surface and frees the
        // memory copy.
        image->mSurfaceWanted = true;
        image->DiscardBits();
        EXPECT_FALSE(image->HasPixelArray());
        ASSERT_NE(image->mSurface, nullptr);

        // What the application does around a display initialisation.
        t.app.FreeAllNativeImageData();
        EXPECT_EQ(image->mSurface, nullptr);
        ASSERT_TRUE(image->HasPixelArray());
        // The key is what tells this pixel from opaque black. Its surface value is 0, and a
        // read-back that ignored the key would return 0xFF000000 and make it opaque after the
        // restart.
        EXPECT_EQ(image->GetBits()[1], 0x00000000u) << Name(layout);
        ASSERT_EQ(t.display->Init(t.window, true), RESULT_OK);
        // The wanted flag outlives the restart, so this step rebuilds the surface and drops the
        // memory pixels again.
        t.app.ReapplyAllImageReductions();
        ASSERT_NE(image->mSurface, nullptr);
        EXPECT_FALSE(image->HasPixelArray());

        // Drawn over a grey screen the transparent pixel shows the screen.
        Graphics g(t.display->GetScreenImage());
        g.SetColor(Color(128, 128, 128));
        g.FillRect(0, 0, 10, 10);
        g.DrawImage(image.get(), 2, 2);
        plat::DDSurface* screen = t.display->mDrawSurface;
        // The grey is read from the screen instead of computed, because its stored value depends
        // on the layout. Image pixels 0, 1 and 2 land at x = 2, 3 and 4, so x = 3 is the
        // transparent one.
        const uint32_t grey = SurfaceDisplay::Raw(screen, 0, 0);
        EXPECT_EQ(SurfaceDisplay::Raw(screen, 3, 2), grey) << Name(layout);
        EXPECT_NE(SurfaceDisplay::Raw(screen, 2, 2), grey);
        EXPECT_NE(SurfaceDisplay::Raw(screen, 4, 2), grey);
    }
}

TEST(SurfaceImage, ImagesOutlivingTheDisplayKeepTheirPixels)
{
    auto t = std::make_unique<SurfaceDisplay>(Layout::X8R8G8B8);
    auto image = t->Surface(2, 1, 0x00345678);
    auto plain = t->Image(1, 1, {0xFF000000});
    // Only the display goes; the app and the platform stay until the fixture is destroyed.
    // Deleting it must read surfaces back into their images and clear the images' display
    // pointers.
    delete t->app.mDDInterface.exchange(nullptr);
    EXPECT_EQ(image->mDDInterface, nullptr);
    EXPECT_EQ(image->mSurface, nullptr);
    ASSERT_TRUE(image->HasPixelArray());
    EXPECT_EQ(image->GetBits()[1], 0xFF345678u);
    // Drawing without a display goes to memory.
    image->FillRect(Rect(0, 0, 1, 1), Color(1, 2, 3), DRAWMODE_NORMAL);
    EXPECT_EQ(image->GetBits()[0], 0xFF010203u);
    EXPECT_EQ(image->GetSurface(), nullptr);
    // Both images are destroyed with no display left, so their destructors must cope with a null
    // display pointer.
    image.reset();
    plain.reset();
}
