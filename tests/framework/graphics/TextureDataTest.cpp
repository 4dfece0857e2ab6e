// The renderer's textures: piece sizes and layout, the format choice, uploads
// that follow the change count, read-back, and what a failing call records.
#include "D3DFixture.h"

#include "framework/graphics/PixelFormat.h"
#include "platform/settings/SettingsStore.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace Zelk;
using namespace Zelk::test;

namespace {

// Texture limits as a device with these capabilities sets them.
struct Limits {
    // Saves the five globals before overwriting them, so that the destructor can put them back.
    // One size serves for both width and height, so a test that needs different limits for the two
    // sides has to set the globals itself.
    Limits(int minSize, int maxSize, int aspect)
    {
        saved[0] = gMinTextureWidth;
        saved[1] = gMinTextureHeight;
        saved[2] = gMaxTextureWidth;
        saved[3] = gMaxTextureHeight;
        saved[4] = gMaxTextureAspectRatio;
        gMinTextureWidth = gMinTextureHeight = minSize;
        gMaxTextureWidth = gMaxTextureHeight = maxSize;
        gMaxTextureAspectRatio = aspect;
    }
    // Reads the slots in the order the constructor filled them; a new limit needs a slot in both
    // places. An instance lives for one scope, so a failed ASSERT that leaves the test early still
    // restores the limits for the tests that follow.
    ~Limits()
    {
        gMinTextureWidth = saved[0];
        gMinTextureHeight = saved[1];
        gMaxTextureWidth = saved[2];
        gMaxTextureHeight = saved[3];
        gMaxTextureAspectRatio = saved[4];
    }
    int saved[5];
};

// Reads texel (x, y) of a piece as ARGB.
uint32_t Texel(plat::DDSurface* texture, int x, int y)
{
    // ARGBView sets pitch, counted here in 32-bit texels and not in bytes: texel (99, 40) is at 40
    // * pitch + 99. The subscript uses pitch in the same expression, which works because C++17
    // evaluates the array operand of a subscript before the index.
    int pitch = 0;
    return texture->ARGBView(pitch)[size_t(y) * size_t(pitch) + size_t(x)];
}

} // namespace

TEST(TexturePieces, SizeTable)
{
    int w = 1, h = 1;
    // The sizes that come back in w and h are of no interest here; the call is made for its side
    // effect, without which the look-ups below would read an unfilled table.
    GetTextureSize(w, h, false, true, 0); // builds the table
    // Each pair is a length in pixels and the piece size held for it. A piece may be shorter than
    // the length: 800 is three pieces of 256 and a rest of 32, while 1000 fits one piece of 1024.
    // Length 0 gives 1, so a size taken from the table is not zero there.
    const std::pair<int, int> table[] = {{800, 256}, {600, 64}, {640, 512}, {1000, 1024},
                                         {130, 128}, {100, 128}, {0, 1},    {1, 1}};
    for (const auto& row : table)
        EXPECT_EQ(gTexturePieceSizes[row.first], row.second) << row.first;
}

// Two cases at work: 800 x 600 starts as 256 x 64, a ratio of 4, which a limit of 8 accepts. With
// a limit of 1 the height doubles twice, 64 to 128 to 256. For 1 x 64 with a limit of 2 the width
// doubles from 1 up to 32.
TEST(TexturePieces, SizeRules)
{
    struct Case {
        int minSize, maxSize, aspect;
        int w, h;
        bool remainder;
        uint32_t flags;
        int wantW, wantH;
    } cases[] = {
        {1, 1024, 8, 800, 600, false, 0, 256, 64},
        {1, 1024, 8, 44, 100, true, 0, 64, 128},                          // remainders: next power of two
        {1, 1024, 8, 300, 100, false, TEXTUREFLAG_MINSUBDIVIDE, 512, 128}, // flag 1: no subdivision
        {1, 1024, 8, 800, 600, false, TEXTUREFLAG_64X64, 64, 64},
        {1, 256, 8, 1000, 300, false, 0, 256, 256},                       // capped at the maximum
        {32, 1024, 8, 10, 3, true, 0, 32, 32},                            // raised to the minimum
        {1, 1024, 1, 800, 600, false, 0, 256, 256},                       // aspect 1 doubles the height
        {1, 1024, 2, 1, 64, true, 0, 32, 64},                             // ... and the width
    };
    for (const Case& c : cases) {
        // Constructed inside the loop, so each case starts from the restored limits and none
        // inherits those of the case before it.
        Limits limits(c.minSize, c.maxSize, c.aspect);
        // GetTextureSize takes the image size in w and h and replaces it with the piece size, so
        // it works on copies and the case keeps its own numbers for the failure message.
        int w = c.w, h = c.h;
        GetTextureSize(w, h, c.remainder, true, c.flags);
        EXPECT_EQ(w, c.wantW) << c.w << " x " << c.h;
        EXPECT_EQ(h, c.wantH) << c.w << " x " << c.h;
    }
}

TEST(TexturePieces, LayoutOf800By600)
{
    // Pins the limits, because the globals may hold whatever a device started by an earlier test
    // has set.
    Limits limits(1, 1024, 8);
    MemoryImage image(nullptr);
    image.Create(800, 600);
    TextureData data;
    // No fixture is used here, so the layout has to come from the image's size and the limits
    // alone, without a running renderer.
    data.CreatePieces(&image);
    EXPECT_EQ(data.mTexPieceWidth, 256);
    EXPECT_EQ(data.mTexPieceHeight, 64);
    ASSERT_EQ(data.mTexColumns, 4);
    ASSERT_EQ(data.mTexRows, 10);
    // The image's size measured in pieces: 800 / 256 = 3.125 and 600 / 64 = 9.375. Rounded up,
    // these are the 4 columns and 10 rows above.
    EXPECT_FLOAT_EQ(data.mMaxTotalU, 3.125f);
    EXPECT_FLOAT_EQ(data.mMaxTotalV, 9.375f);
    // Pieces are stored row by row, so the index is row * 4 + column. The 4 is the column count
    // asserted above; a wrong count must stop the test before this reads past the vector.
    auto piece = [&](int col, int row) { return data.mTextures[size_t(row) * 4 + size_t(col)]; };
    EXPECT_EQ(piece(0, 0).mWidth, 256);
    EXPECT_EQ(piece(0, 0).mHeight, 64);
    EXPECT_EQ(piece(3, 0).mWidth, 32); // the right column holds the last 32 columns
    EXPECT_EQ(piece(3, 0).mHeight, 64);
    EXPECT_EQ(piece(1, 9).mWidth, 256); // the bottom row the last 24 lines
    EXPECT_EQ(piece(1, 9).mHeight, 32);
    EXPECT_EQ(piece(3, 9).mWidth, 32);
    EXPECT_EQ(piece(3, 9).mHeight, 32);

    // Piece look-up: the part of a span that fits in its piece, and where.
    int w = 100, h = 10; // what is left of a source rectangle ending at the image's corner
    float u1, v1, u2, v2;
    data.GetPiece(780, 590, w, h, u1, v1, u2, v2);
    EXPECT_EQ(w, 20); // 780 lies 12 into the 32-wide right column
    EXPECT_EQ(h, 10);
    EXPECT_FLOAT_EQ(u1, 12.0f / 32.0f);
    EXPECT_FLOAT_EQ(u2, 1.0f);
    EXPECT_FLOAT_EQ(v1, 14.0f / 32.0f);
    // Coordinates are fractions of the piece's own size, 32, and not of the 24 lines the image
    // fills in it. The image's bottom edge is therefore at 24 / 32 and not at 1.
    EXPECT_FLOAT_EQ(v2, 24.0f / 32.0f);
}

class TextureCache : public D3DFixture {};

TEST_F(TextureCache, EdgeTexelsRepeatTheLastColumnAndRow)
{
    ASSERT_TRUE(Start());
    // A new piece's memory is not cleared: it holds what it held before.
    plat::DirectDrawDevice::Get().config.unclearedFill = 0xA5;
    auto image = Pattern(100, 100);
    ASSERT_TRUE(renderer->PrepareTextures(image.get()));
    TextureData* data = Textures(*image);
    // 100 rounds up to 128 on both sides, so a single piece holds the image and leaves 28 columns
    // and 28 rows over for the checks below.
    ASSERT_EQ(data->mTextures.size(), 1u);
    plat::DDSurface* texture = data->mTextures[0].mTexture;
    EXPECT_EQ(texture->Width(), 128);
    EXPECT_EQ(texture->Height(), 128);
    const uint32_t* bits = image->GetBits();
    EXPECT_EQ(Texel(texture, 99, 40), bits[40 * 100 + 99]);
    // Column 100 is the first one past the image and repeats column 99, as row 100 repeats row 99.
    // A filtered sample at the image's edge then blends with the edge colour and not with the
    // cleared texels beyond.
    EXPECT_EQ(Texel(texture, 100, 40), bits[40 * 100 + 99]);
    EXPECT_EQ(Texel(texture, 30, 100), bits[99 * 100 + 30]);
    // Beyond the repeated texels the piece is cleared, in every row.
    for (int y = 0; y < 128; ++y)
        for (int x = y < 101 ? 101 : 0; x < 128; ++x)
            ASSERT_EQ(Texel(texture, x, y), 0u) << x << ", " << y;
    // Uploaded again, the same texels.
    image->GetBits()[5 * 100 + 5] = 0xFF123456u;
    // The pixel was written straight through the pointer from GetBits; this call raises the change
    // that the next PrepareTextures acts on.
    image->MarkBitsChanged();
    ASSERT_TRUE(renderer->PrepareTextures(image.get()));
    // Read through the pointer taken before the change, so this also requires the second upload to
    // go into the same surface.
    EXPECT_EQ(Texel(texture, 5, 5), 0xFF123456u);
    EXPECT_EQ(Texel(texture, 101, 40), 0u);
    EXPECT_EQ(Texel(texture, 30, 101), 0u);
}

// A new piece that cannot be locked for its first upload holds nothing of
// the image: it is not drawn, as a piece that could not be made, and the
// next draw makes the textures again.
TEST_F(TextureCache, UnfilledTextureIsSkippedAndTriedAgain)
{
    ASSERT_TRUE(Start());
    // Gives a new surface visible content. If the unfilled piece were drawn after all, pixel (0,
    // 0) would show the fill and not the black of the cleared target.
    plat::DirectDrawDevice::Get().config.unclearedFill = 0xA5;
    auto image = Filled(10, 10, 0xFF00FF00);
    ClearTarget(0);
    // Armed after Start and ClearTarget, so that neither can use up the failure; it applies to one
    // Lock, and the second Blt succeeds.
    plat::DirectDrawDevice::Get().FailNext("Lock", plat::DDERR_SURFACEBUSY);
    renderer->Blt(image.get(), 0, 0, Rect(0, 0, 10, 10), Color::White, 0, false);
    EXPECT_EQ(Pixel(0, 0), 0u) << "not drawn";
    gLast3DError.clear();
    renderer->Blt(image.get(), 0, 0, Rect(0, 0, 10, 10), Color::White, 0, false);
    EXPECT_EQ(Pixel(0, 0), 0x00FF00u);
}

TEST_F(TextureCache, FormatChoice)
{
    // Copied before the loop, which clears the settings' list and refills it for every case. The
    // position in this array is the bit number used in offered.
    const plat::DDPixelFormat all[4] = {plat::D3DSettings::Get().textureFormats[0],
                                        plat::D3DSettings::Get().textureFormats[1],
                                        plat::D3DSettings::Get().textureFormats[2],
                                        plat::D3DSettings::Get().textureFormats[3]};
    enum Kind { Opaque, Alpha, Palettized };
    struct Case {
        const char* name;
        Kind kind;
        uint32_t flags;
        int offered; // PixelFormatCode bits the device enumerates
        bool alphaPalette;
        bool failPalette;
        int want;
    } cases[] = {
        {"opaque, 16-bit allowed", Opaque, 0, 15, true, false, PixelFormat_R5G6B5},
        {"opaque, flag 8", Opaque, TEXTUREFLAG_A8R8G8B8, 15, true, false, PixelFormat_A8R8G8B8},
        {"opaque, no R5G6B5", Opaque, 0, 1 | 2 | 8, true, false, PixelFormat_A8R8G8B8},
        {"alpha", Alpha, 0, 15, true, false, PixelFormat_A8R8G8B8},
        {"alpha, flag 4", Alpha, TEXTUREFLAG_A4R4G4B4, 15, true, false, PixelFormat_A4R4G4B4},
        {"alpha, flag 4, no A4R4G4B4", Alpha, TEXTUREFLAG_A4R4G4B4, 1 | 4, true, false, PixelFormat_A8R8G8B8},
        {"alpha, no A8R8G8B8", Alpha, 0, 2 | 4, true, false, PixelFormat_A4R4G4B4},
        {"palettised", Palettized, 0, 15, true, false, PixelFormat_Palette8},
        {"palettised, no alpha palettes", Palettized, 0, 15, false, false, PixelFormat_R5G6B5},
        {"palettised, palette refused", Palettized, 0, 15, true, true, PixelFormat_R5G6B5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::D3DSettings& settings = plat::D3DSettings::Get();
        settings.textureFormats.clear();
        // Bit i of offered keeps format i: 1 | 2 | 8 drops all[2], so the opaque image has no
        // R5G6B5 to choose and falls back to A8R8G8B8.
        for (int i = 0; i < 4; ++i)
            if (c.offered & (1 << i))
                settings.textureFormats.push_back(all[i]);
        // The formats and this capability have to be set before the renderer starts below. The
        // first pass calls Start; later passes find dd set and run Init again on the same display.
        settings.desc.triTextureCaps = c.alphaPalette ? uint32_t(plat::D3DPTEXTURECAPS_ALPHAPALETTE) : 0u;
        // A new device for each offer.
        ASSERT_TRUE(dd ? renderer->Init(display) : Start());
        // Armed after the start, so that the refusal meets the palette made for this case's image.
        // PrepareTextures must still succeed: it gives up the palette format and the opaque image
        // ends up in R5G6B5.
        if (c.failPalette)
            plat::DirectDrawDevice::Get().FailNext("CreatePalette", plat::DDERR_OUTOFCAPS);

        auto image = c.kind == Alpha ? Pattern(20, 10, 0x80) : Pattern(20, 10);
        image->mTextureFlags = c.flags;
        if (c.kind == Palettized) {
            ASSERT_TRUE(image->Palettize());
        }
        ASSERT_TRUE(renderer->PrepareTextures(image.get()));
        EXPECT_EQ(Textures(*image)->mPixelFormat, c.want);
        if (c.failPalette) { // a refused palette takes the format away for good
            EXPECT_EQ(gSupportedTextureFormats & PixelFormat_Palette8, 0);
        }
        // Lets the textures go while the image and the device they were made on both still exist;
        // the next pass initialises the renderer again.
        renderer->RemoveImageTextures(image.get());
    }
}

TEST_F(TextureCache, UploadsFollowTheChangeCount)
{
    ASSERT_TRUE(Start());
    auto image = Pattern(300, 100); // pieces 256 and 64 wide
    renderer->Blt(image.get(), 0, 0, Rect(0, 0, 300, 100), Color::White, 0, false);
    // The same record is used to the end of the test, which holds as long as a change of pixels
    // refills the record and does not replace it; the ASSERT_EQ on the pointer further down guards
    // that.
    TextureData* data = Textures(*image);
    ASSERT_EQ(data->mTextures.size(), 2u);
    std::vector<plat::DDSurface*> surfaces;
    std::vector<uint64_t> versions;
    for (const TexturePiece& p : data->mTextures) {
        surfaces.push_back(p.mTexture);
        // A surface's version serves as the sign of an upload: equal means the texels were left
        // alone, different means they were written.
        versions.push_back(p.mTexture->Version());
    }

    // Drawn at another place with the same pixels, since a new position alone must not cause an
    // upload.
    renderer->Blt(image.get(), 5, 5, Rect(0, 0, 300, 100), Color::White, 0, false);
    for (size_t i = 0; i < surfaces.size(); ++i)
        EXPECT_EQ(data->mTextures[i].mTexture->Version(), versions[i]) << "an unchanged image uploads nothing";

    // One pixel changes, and it lies in the first piece. The change is counted for the image and
    // not for each piece, so the second piece is uploaded again as well.
    image->GetBits()[0] = 0xFF123456;
    image->MarkBitsChanged();
    renderer->Blt(image.get(), 5, 5, Rect(0, 0, 300, 100), Color::White, 0, false);
    ASSERT_EQ(Textures(*image), data);
    for (size_t i = 0; i < surfaces.size(); ++i) {
        EXPECT_EQ(data->mTextures[i].mTexture, surfaces[i]) << "the same surfaces";
        EXPECT_NE(data->mTextures[i].mTexture->Version(), versions[i]) << "every piece uploaded again";
    }
    EXPECT_EQ(Texel(data->mTextures[0].mTexture, 0, 0), 0xFF123456u);
}

TEST_F(TextureCache, PaletteKeptAndUpdatedOnReupload)
{
    ASSERT_TRUE(Start());
    std::vector<uint32_t> px(64 * 16);
    // Three colours in turn, one opaque, one half transparent and one fully transparent, so the
    // palette has to carry alpha as well as colour.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = (i % 3 == 0) ? 0xFFFF0000 : (i % 3 == 1) ? 0x8000FF00 : 0x00000000;
    auto image = Image(64, 16, px);
    ASSERT_TRUE(image->Palettize());
    ASSERT_TRUE(renderer->PrepareTextures(image.get()));
    TextureData* data = Textures(*image);
    ASSERT_EQ(data->mPixelFormat, PixelFormat_Palette8);
    plat::DDPalette* palette = data->mPalette;
    const int memory = data->mTexMemSize;
    // One byte for each texel plus 256 palette entries of 4 bytes: 1024 + 1024 = 2048.
    EXPECT_EQ(memory, 64 * 16 + 1024);

    // A new colour for entry 0: the same palette object takes it.
    image->mColorTable[0] = 0xFF0000FF;
    // The pixel indices stay as they are and just the colour table differs, yet the change still
    // has to be marked for the palette to be loaded again.
    image->MarkBitsChanged();
    ASSERT_TRUE(renderer->PrepareTextures(image.get()));
    EXPECT_EQ(data->mPalette, palette);
    // Reusing the palette must not add its 1024 bytes to the total a second time.
    EXPECT_EQ(data->mTexMemSize, memory);
    // Pixel (0, 0) uses entry 0, red before the change. Pixel (1, 0) uses another entry, so its
    // half transparent green must come through the reload untouched.
    EXPECT_EQ(Texel(data->mTextures[0].mTexture, 0, 0), 0xFF0000FFu) << "no stale colour";
    EXPECT_EQ(Texel(data->mTextures[0].mTexture, 1, 0), 0x8000FF00u);
}

TEST_F(TextureCache, ReadBackPerFormat)
{
    // Worked out for the two lossy rows: 0x9A3B5C7D keeps 9, 3, 5 and 7 and returns as 0x90305070.
    // In 0xFF3B5C7D red 3B becomes 38 and blue 7D becomes 78 with five bits each, while green 5C
    // survives in six.
    ASSERT_TRUE(Start());
    // The copiers' round trip: A4R4G4B4 keeps the top four bits of each
    // field, R5G6B5 drops alpha; 32-bit and palette textures give everything back.
    struct Case {
        const char* name;
        uint32_t flags;
        bool palettize;
        uint32_t pixel;
        uint32_t back;
    } cases[] = {
        {"A8R8G8B8", TEXTUREFLAG_A8R8G8B8, false, 0x80FF7F01, 0x80FF7F01},
        {"A4R4G4B4", TEXTUREFLAG_A4R4G4B4, false, 0x9A3B5C7D, 0x90305070},
        {"R5G6B5", 0, false, 0xFF3B5C7D, 0xFF385C78},
        {"palette", 0, true, 0x803B5C7D, 0x803B5C7D},
    };
    display->mIs3D = true; // discarded pixels live in the textures
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = Filled(40, 30, c.pixel);
        image->mTextureFlags = c.flags;
        if (c.palettize) {
            ASSERT_TRUE(image->Palettize());
        }
        // Has to be set before PrepareTextures, which drops the pixels in memory once the textures
        // hold them.
        image->mBitsDiscarded = true;
        ASSERT_TRUE(renderer->PrepareTextures(image.get()));
        EXPECT_FALSE(image->HasPixelArray()) << "the textures hold the pixels";
        EXPECT_FALSE(image->IsPalettized());
        // With the memory copy gone, GetBits has to rebuild the pixels from the textures. The
        // first and the last pixel are checked, so a wrong row length or a short read shows up.
        const uint32_t* bits = image->GetBits();
        EXPECT_EQ(bits[0], c.back);
        EXPECT_EQ(bits[40 * 30 - 1], c.back);
    }
    // The dropped low bits come back as zeros and not as copies of the high bits: F returns as F0,
    // not FF. R5G6B5 has no alpha to give back, so FromR5G6B5 fills in FF even though the input
    // had 00.
    EXPECT_EQ(TextureData::FromA4R4G4B4(TextureData::ToA4R4G4B4(0xFFFFFFFF)), 0xF0F0F0F0u);
    EXPECT_EQ(TextureData::FromR5G6B5(TextureData::ToR5G6B5(0x00FFFFFF)), 0xFFF8FCF8u);
}

TEST_F(TextureCache, APictureIsHeldOnce)
{
    ASSERT_TRUE(Start());
    // Textures that give the pixels back word for word hold them alone; the
    // others, a palette and an image that changes often keep their own.
    struct Case {
        const char* name;
        uint32_t flags;
        uint32_t alpha;
        bool palettize;
        bool changesOften;
        bool heldOnce;
    } cases[] = {
        {"A8R8G8B8", TEXTUREFLAG_A8R8G8B8, 0x80, false, false, true},
        {"A8R8G8B8, changes often", TEXTUREFLAG_A8R8G8B8, 0x80, false, true, false},
        {"A4R4G4B4", TEXTUREFLAG_A4R4G4B4, 0x80, false, false, false},
        {"R5G6B5", 0, 0xFF, false, false, false},
        {"palette", 0, 0xFF, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wider than a piece; a palette's at most 256 colours.
        auto image = c.palettize ? Pattern(16, 16) : Pattern(300, 70, c.alpha);
        // Copied before the first draw, because that draw may free the array the pointer refers
        // to.
        const std::vector<uint32_t> pixels(image->GetBits(), image->GetBits() + image->PixelCount());
        image->mTextureFlags = c.flags;
        image->SetChangesOften(c.changesOften);
        if (c.palettize) {
            ASSERT_TRUE(image->Palettize());
        }
        // At most 64 x 48, so the drawn part stays within the first piece; the 16 x 16 palette
        // image is drawn whole. Pixel (10, 12) is inside in both cases.
        const Rect source(0, 0, std::min(image->mWidth, 64), std::min(image->mHeight, 48));
        ClearTarget(0);
        renderer->Blt(image.get(), 0, 0, source, Color::White, 0, false);
        renderer->EndScene();
        const uint32_t drawn = Pixel(10, 12);
        // Two reasons for having no pixel array: the textures hold the pixels alone, or the image
        // is palettised and keeps indices and a colour table in its place.
        EXPECT_EQ(image->HasPixelArray(), !c.heldOnce && !c.palettize);
        EXPECT_EQ(image->IsPalettized(), c.palettize);
        // Drawn again from the textures alone, the same.
        ClearTarget(0);
        renderer->Blt(image.get(), 0, 0, source, Color::White, 0, false);
        renderer->EndScene();
        EXPECT_EQ(Pixel(10, 12), drawn);
        if (c.palettize)
            continue;
        // Wanted again, the pixels come back as they were.
        const uint32_t* bits = image->GetBits();
        // Stops the test on a null pointer before std::equal reads through it.
        ASSERT_NE(bits, nullptr);
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), bits));
    }

    // The textures go (the renderer starts again, or the image lets its
    // textures go): pixels they alone held come back into memory first.
    auto a = Pattern(100, 50, 0x80), b = Pattern(60, 20, 0x80);
    // Alpha 0x80 leads to A8R8G8B8, the format that gives pixels back exactly, so both images lose
    // their own arrays when prepared.
    const std::vector<uint32_t> pixelsA(a->GetBits(), a->GetBits() + a->PixelCount());
    const std::vector<uint32_t> pixelsB(b->GetBits(), b->GetBits() + b->PixelCount());
    ASSERT_TRUE(renderer->PrepareTextures(a.get()));
    ASSERT_TRUE(renderer->PrepareTextures(b.get()));
    ASSERT_FALSE(a->HasPixelArray());
    ASSERT_FALSE(b->HasPixelArray());
    // The two ways out are tested side by side: b lets its own textures go, while a still has its
    // textures when Cleanup takes them away.
    b->FreeTextureData();
    renderer->Cleanup();
    for (MemoryImage* image : {a.get(), b.get()}) {
        EXPECT_EQ(image->mTextureData, nullptr);
        EXPECT_TRUE(image->HasPixelArray());
    }
    EXPECT_TRUE(std::equal(pixelsA.begin(), pixelsA.end(), a->GetBits()));
    EXPECT_TRUE(std::equal(pixelsB.begin(), pixelsB.end(), b->GetBits()));
}

TEST_F(TextureCache, DeviceWithoutTextureLimitsUses64Pieces)
{
    // Set before Start, which reads the capability; a width of 0 stands for a device that reports
    // no limit.
    plat::D3DSettings::Get().desc.maxTextureWidth = 0;
    ASSERT_TRUE(Start());
    EXPECT_EQ(gMaxTextureWidth, 64);
    EXPECT_EQ(gMaxTextureHeight, 64);
    EXPECT_EQ(gMinTextureWidth, 64);
    EXPECT_EQ(gMaxTextureAspectRatio, 1);
    // With every piece 64 x 64, a width of 100 takes two pieces, the second for the remaining 36
    // columns, and the height of 30 is raised to 64.
    auto image = Pattern(100, 30);
    ASSERT_TRUE(renderer->PrepareTextures(image.get()));
    EXPECT_EQ(Textures(*image)->mTexPieceWidth, 64);
    EXPECT_EQ(Textures(*image)->mTexPieceHeight, 64);
    EXPECT_EQ(Textures(*image)->mTextures.size(), 2u);
}

TEST_F(TextureCache, UnmadeTextureIsSkippedAndTriedAgain)
{
    ASSERT_TRUE(Start());
    auto image = Filled(10, 10, 0xFF00FF00);
    ClearTarget(0);
    // Armed after Start, so it hits the surface for the image's texture. Running out of video
    // memory must leave the error text empty and must not be remembered, since the next Blt has to
    // try again.
    plat::DirectDrawDevice::Get().FailNext("CreateSurface", plat::DDERR_OUTOFVIDEOMEMORY);
    renderer->Blt(image.get(), 0, 0, Rect(0, 0, 10, 10), Color::White, 0, false);
    EXPECT_EQ(Pixel(0, 0), 0u) << "not drawn";
    EXPECT_EQ(gLast3DError, "") << "not an error";
    renderer->Blt(image.get(), 0, 0, Rect(0, 0, 10, 10), Color::White, 0, false);
    EXPECT_EQ(Pixel(0, 0), 0x00FF00u);
}

TEST_F(TextureCache, CleanupDropsEveryRecord)
{
    ASSERT_TRUE(Start());
    auto a = Pattern(10, 10), b = Pattern(20, 20);
    ASSERT_TRUE(renderer->PrepareTextures(a.get()));
    ASSERT_TRUE(renderer->PrepareTextures(b.get()));
    // Other surfaces may be alive too, so the test compares the difference. Both images are small
    // enough for one piece each, hence 2.
    const int live = plat::DirectDrawDevice::Get().liveSurfaces;
    renderer->Cleanup();
    EXPECT_EQ(a->mTextureData, nullptr);
    EXPECT_EQ(b->mTextureData, nullptr);
    EXPECT_TRUE(renderer->mImageSet.empty());
    EXPECT_EQ(plat::DirectDrawDevice::Get().liveSurfaces, live - 2) << "both textures";
    // After a new start the textures are made again.
    ASSERT_TRUE(renderer->Init(display));
    ASSERT_TRUE(renderer->PrepareTextures(a.get()));
    EXPECT_NE(a->mTextureData, nullptr);
    // An image that goes away takes its textures with it.
    b.reset();
    // Since the restart a has textures and b has none. Destroying either must leave no entry in
    // mImageSet, or a later Cleanup would work on an image that is gone.
    a.reset();
    EXPECT_TRUE(renderer->mImageSet.empty());
}

class FailureRecord : public D3DFixture {};

TEST_F(FailureRecord, FailingCallsLeaveTheirText)
{
    struct Case {
        const char* operation;
        int32_t code;
        const char* text;
    } cases[] = {
        {"DrawPrimitive", plat::D3DERR_INVALIDVERTEXTYPE, "DrawPrimitive (Tri) 1: D3DERR_INVALIDVERTEXTYPE"},
        {"SetTexture", plat::DDERR_SURFACELOST, "SetTexture gTexture: DDERR_SURFACELOST"},
        {"Lock", plat::DDERR_SURFACEBUSY, "Lock Texture: DDERR_SURFACEBUSY"},
    };
    ASSERT_TRUE(Start());
    plat::SettingsStore& store = platform.settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        auto image = Pattern(8, 8);
        ASSERT_TRUE(renderer->BeginDraw());
        // Opens the scene and makes the texture first, so that the failure armed below meets the
        // blit's own call and not one made during this preparation.
        ASSERT_TRUE(renderer->PrepareTextures(image.get()));
        image->MarkBitsChanged(); // the blit uploads again
        // Cleared so that the text compared below can come from this case alone and not from the
        // one before it.
        gLast3DError.clear();
        plat::DirectDrawDevice::Get().FailNext(c.operation, c.code);
        renderer->Blt(image.get(), 0, 0, Rect(0, 0, 8, 8), Color::White, 0, false);
        EXPECT_EQ(gLast3DError, c.text);
        plat::SettingsValue value;
        ASSERT_TRUE(store.QueryValue("SOFTWARE\\Test Co\\Test Game\\Test3D", "RuntimeError", value));
        EXPECT_EQ(value.type, plat::REG_SZ);
        // The stored bytes are compared in full, so the value holds exactly the text, without a
        // terminating zero.
        EXPECT_EQ(std::string(value.data.begin(), value.data.end()), c.text);
    }
}

TEST_F(FailureRecord, InitFailures)
{
    struct Case {
        const char* operation;
        const char* context;
    } cases[] = {
        {"QueryDirect3D", "QueryInterface IID_IDirect3D7"},
        {"CreateDevice", "CreateDevice IID_IDirect3DHALDevice"},
        {"GetCaps", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // dd is null on the first pass and may be again after a failed Init; the renderer then has
        // to be started anew before the next failure can be armed.
        if (!dd) {
            ASSERT_TRUE(Start());
        }
        plat::DirectDrawDevice::Get().FailNext(c.operation, plat::DDERR_OUTOFVIDEOMEMORY);
        EXPECT_FALSE(renderer->Init(display));
        // The text is the context, a colon and the name of the code. For GetCaps the context is
        // empty and the text starts with the colon.
        EXPECT_EQ(gLast3DError, std::string(c.context) + ": DDERR_OUTOFVIDEOMEMORY");
    }
}

TEST_F(FailureRecord, LostRenderTargetStopsDrawing)
{
    ASSERT_TRUE(Start());
    EXPECT_TRUE(renderer->BeginDraw());
    // Closes the scene, so that the next BeginDraw has to open a new one and meets the lost
    // surface.
    renderer->EndScene();
    plat::DirectDrawDevice::Get().LoseSurfaces();
    EXPECT_FALSE(renderer->BeginDraw());
    EXPECT_TRUE(gDeviceLost);
    // Restoring the target is enough: the next BeginDraw succeeds and gDeviceLost is false again,
    // without another Init.
    target->Restore();
    EXPECT_TRUE(renderer->BeginDraw());
    EXPECT_FALSE(gDeviceLost);
    // While the application is minimised nothing opens a scene.
    renderer->EndScene();
    app.mMinimized = true;
    EXPECT_FALSE(renderer->BeginDraw());
}
