/*
 * Turns a memory image into a grid of texture surfaces and refills them from its pixels.
 * CreateTextures picks a texel format, has CreatePieces lay out a new grid when size, flags or
 * format changed, and fills the pieces through UploadTexturePiece. GetPiece then maps an image
 * position to a surface and its coordinates, and ReadBack converts the texels to ARGB again. Piece
 * sizes come from a table built on first use. The set of supported formats is global, so a palette
 * format dropped here is dropped for other images too. An mPixelFormat of 0 marks textures that
 * could not be made or filled.
 */
#include "framework/graphics/TextureData.h"

#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/PixelFormat.h"

#include <algorithm>
#include <cstring>

namespace Zelk {

namespace {

// Set once the table is filled, so that GetTextureSize builds it at the first request that gets
// past the fixed 64 x 64 case.
bool gPieceSizesBuilt = false;

// Doubles from 1, so the result is never below 1: 0 and 1 give 1, 64 stays 64 and 65 gives 128.
int NextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// n & (n - 1) clears the lowest set bit, which leaves 0 when there was just one; 0 itself is ruled
// out by the first test.
bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Fills the table for dimensions 0 to 1023, weighing wasted texels against the number of pieces.
// Up to 64 texels of waste are accepted: 450 gets one piece of 512.
void BuildPieceSizes()
{
    for (int n = 0; n < 1024; ++n) {
        const int p = NextPowerOfTwo(n);
        if (p - n <= 64) {
            gTexturePieceSizes[n] = p;
            continue;
        }
        // Otherwise the piece is halved until the remainder is under 64 or a power of two. For 400
        // the start is 256 with 144 left over, then 128 with 16 left, so the entry is 128; 384
        // stays at 256 because its remainder is 128. The loop ends at 64 at the latest, where a
        // remainder is always smaller than 64.
        int q = p / 2;
        while (n % q >= 64 && !IsPowerOfTwo(n % q))
            q /= 2;
        gTexturePieceSizes[n] = q;
    }
    gPieceSizesBuilt = true;
}

// The default covers the palette format, whose texels are one-byte indices.
int BytesPerTexel(int format)
{
    switch (format) {
    case PixelFormat_A8R8G8B8: return 4;
    case PixelFormat_A4R4G4B4:
    case PixelFormat_R5G6B5: return 2;
    default: return 1;
    }
}

// A palette entry (red, green, blue, alpha bytes) of an ARGB colour, and back.
plat::PaletteEntry ToEntry(uint32_t argb)
{
    plat::PaletteEntry e;
    e.red = uint8_t(argb >> 16);
    e.green = uint8_t(argb >> 8);
    e.blue = uint8_t(argb);
    // The flags byte carries alpha, which is how a palette created with DDPCAPS_ALPHA reads it.
    // FromEntry relies on the same placement.
    e.flags = uint8_t(argb >> 24);
    return e;
}

uint32_t FromEntry(const plat::PaletteEntry& e)
{
    return uint32_t(e.flags) << 24 | uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
}

// Reads 256 colours whatever the image uses, so the colour table must hold that many.
void MakeEntries(const MemoryImage* image, plat::PaletteEntry* entries)
{
    for (int i = 0; i < 256; ++i)
        entries[i] = ToEntry(image->mColorTable[i]);
}

// Both parts are needed: the upload looks each index up in the colour table.
bool IsPalettized(const MemoryImage* image) { return image->mColorTable && image->mColorIndices; }

} // namespace

void GetTextureSize(int& width, int& height, bool remainder, bool tiled, uint32_t textureFlags)
{
    // The fixed size returns at once, before the device limits and the aspect rule are applied.
    if (textureFlags & TEXTUREFLAG_64X64) {
        width = 64;
        height = 64;
        return;
    }
    if (!gPieceSizesBuilt)
        BuildPieceSizes();
    auto fit = [&](int n, int maximum) {
        // Testing the maximum first means that the table and the doubling loop see only smaller
        // dimensions.
        if (n >= maximum)
            return maximum;
        if (tiled && !remainder && !(textureFlags & TEXTUREFLAG_MINSUBDIVIDE))
            return gTexturePieceSizes[std::max(n, 0)];
        return NextPowerOfTwo(n);
    };
    width = std::max(fit(width, gMaxTextureWidth), gMinTextureWidth);
    height = std::max(fit(height, gMaxTextureHeight), gMinTextureHeight);
    // The shorter side is doubled until the ratio fits: with a limit of 8, 256 x 16 becomes 256 x
    // 32. The 64-bit type keeps the product from overflowing, and a limit below 1 counts as 1.
    const int64_t aspect = std::max(gMaxTextureAspectRatio, 1);
    if (height < width) {
        while (width > aspect * height)
            height *= 2;
    } else if (width < height) {
        while (height > aspect * width)
            width *= 2;
    }
}

TextureData::TextureData() = default;

TextureData::~TextureData()
{
    FreeTextures();
}

// Also resets the memory count, so CreateTextures must call this before it adds up the new pieces.
void TextureData::FreeTextures()
{
    for (TexturePiece& piece : mTextures)
        if (piece.mTexture)
            piece.mTexture->Release();
    mTextures.clear();
    mTexMemSize = 0;
    if (mPalette)
        mPalette->Release();
    mPalette = nullptr;
}

// Full pieces share one size, while the last column, the last row and their corner may be smaller.
// With no special flags and limits that do not interfere, a 300 x 100 image gets 256 x 128 as its
// piece size; the 44 columns left over go on a 64 x 128 texture.
void TextureData::CreatePieces(MemoryImage* image)
{
    const int w = image->mWidth, h = image->mHeight;
    int pw = w, ph = h;
    GetTextureSize(pw, ph, false, true, mImageFlags);
    mTexPieceWidth = pw;
    mTexPieceHeight = ph;

    // A remainder of 0 means the last column or row is a full piece and keeps the size pw x ph.
    const int r = w % pw, b = h % ph;
    int rightW = pw, rightH = ph;
    if (r > 0) {
        rightW = r;
        GetTextureSize(rightW, rightH, true, true, mImageFlags);
    }
    int bottomW = pw, bottomH = ph;
    if (b > 0) {
        bottomH = b;
        GetTextureSize(bottomW, bottomH, true, true, mImageFlags);
    }
    // The corner piece is sized from both remainders together, since the aspect rule can change
    // one side because of the other.
    int cornerW = r > 0 ? r : pw, cornerH = b > 0 ? b : ph;
    GetTextureSize(cornerW, cornerH, true, true, mImageFlags);

    // Rounds up, so a partly covered piece counts: (300 + 255) / 256 gives 2 columns. An image
    // with no width or height gets no pieces.
    mTexColumns = (w + pw - 1) / pw;
    mTexRows = (h + ph - 1) / ph;
    mTextures.assign(size_t(mTexColumns) * size_t(mTexRows), TexturePiece());
    for (int row = 0; row < mTexRows; ++row) {
        for (int col = 0; col < mTexColumns; ++col) {
            const bool right = r > 0 && col == mTexColumns - 1, bottom = b > 0 && row == mTexRows - 1;
            TexturePiece& piece = mTextures[size_t(row) * size_t(mTexColumns) + size_t(col)];
            piece.mWidth = right && bottom ? cornerW : right ? rightW : bottom ? bottomW : pw;
            piece.mHeight = right && bottom ? cornerH : right ? rightH : bottom ? bottomH : ph;
        }
    }
    // Measured in full pieces, not textures: 300 columns on pieces of 256 give 1.171875.
    mMaxTotalU = float(w) / float(pw);
    mMaxTotalV = float(h) / float(ph);
}

plat::DDSurface* TextureData::CreateTextureSurface(plat::D3DDevice* device, plat::DirectDraw* directDraw, int width,
                                                   int height, int format)
{
    CheckD3DResult(device->SetTexture(0, nullptr), "SetTexture NULL");
    plat::DDSurfaceDesc desc;
    desc.flags = plat::DDSD_CAPS | plat::DDSD_HEIGHT | plat::DDSD_WIDTH | plat::DDSD_PIXELFORMAT;
    desc.width = width;
    desc.height = height;
    desc.caps = plat::DDSCAPS_TEXTURE;
    desc.caps2 = plat::DDSCAPS2_D3DTEXTUREMANAGE;
    desc.pixelFormat = TexturePixelFormat(format);
    plat::DDSurface* surface = nullptr;
    if (plat::Failed(directDraw->CreateSurfaceToFill(desc, &surface)))
        return nullptr;
    return surface;
}

void TextureData::CreateTextures(MemoryImage* image, plat::D3DDevice* device, plat::DirectDraw* directDraw)
{
    // These calls come first because the format choice below reads the image's alpha and
    // transparency marks.
    image->FreeDerivedBuffers();
    image->AnalyzeBits();
    const uint32_t flags = image->mTextureFlags;
    // Compares with the size and flags of the last layout; mWidth and mHeight are stored only
    // after a run in which the textures were completed.
    const bool sameSize = mWidth == image->mWidth && mHeight == image->mHeight && mImageFlags == flags;

    // The format: 16-bit opaque textures where the device and the image allow
    // them, the palette where the image has one, else 32 or 16 bits with alpha.
    int format = PixelFormat_A8R8G8B8;
    if (!image->mHasTransparency && !image->mHasAlpha && (gSupportedTextureFormats & PixelFormat_R5G6B5) &&
        !(flags & TEXTUREFLAG_A8R8G8B8))
        format = PixelFormat_R5G6B5;
    plat::DDPalette* newPalette = nullptr;
    if (IsPalettized(image) && (gSupportedTextureFormats & PixelFormat_Palette8)) {
        plat::PaletteEntry entries[256];
        MakeEntries(image, entries);
        if (sameSize && mPixelFormat == PixelFormat_Palette8 && mPalette) {
            // The same layout keeps its palette: only the colours change.
            mPalette->SetEntries(0, 0, 256, entries);
            format = PixelFormat_Palette8;
        } else if (!plat::Failed(directDraw->CreatePalette(
                       plat::DDPCAPS_8BIT | plat::DDPCAPS_ALLOW256 | plat::DDPCAPS_ALPHA, entries, &newPalette))) {
            format = PixelFormat_Palette8;
        } else {
            // Clearing the bit in the global set keeps later images from trying a palette again.
            // This image goes on with the format chosen above.
            gSupportedTextureFormats &= ~PixelFormat_Palette8;
        }
    }
    // An opaque image already set to R5G6B5, or one with a palette, skips this. A4R4G4B4 is taken
    // on request when supported, and also as the fallback when 32-bit textures are not.
    if (format == PixelFormat_A8R8G8B8) {
        if ((flags & TEXTUREFLAG_A4R4G4B4) && (gSupportedTextureFormats & PixelFormat_A4R4G4B4))
            format = PixelFormat_A4R4G4B4;
        else if (!(gSupportedTextureFormats & PixelFormat_A8R8G8B8))
            format = PixelFormat_A4R4G4B4;
    }

    // With an unchanged layout the surfaces are kept and just refilled. After a failure
    // mPixelFormat is 0, which matches no chosen format, so everything is made anew.
    const bool newLayout = !sameSize || mPixelFormat != format;
    if (newLayout) {
        // Must run before the new palette is stored and the sizes are added up, because it
        // releases mPalette and sets mTexMemSize to 0.
        FreeTextures();
        mPixelFormat = format;
        mImageFlags = flags;
        CreatePieces(image);
        if (newPalette) {
            mPalette = newPalette;
            // 256 entries of 4 bytes.
            mTexMemSize += 1024;
        }
    }

    const int bytes = BytesPerTexel(format);
    for (int row = 0; row < mTexRows; ++row) {
        for (int col = 0; col < mTexColumns; ++col) {
            TexturePiece& piece = mTextures[size_t(row) * size_t(mTexColumns) + size_t(col)];
            if (newLayout) {
                piece.mTexture = CreateTextureSurface(device, directDraw, piece.mWidth, piece.mHeight, format);
                if (!piece.mTexture) {
                    mPixelFormat = 0; // not drawn; the next preparation starts over
                    return;
                }
                if (format == PixelFormat_Palette8)
                    piece.mTexture->SetPalette(mPalette);
                mTexMemSize += piece.mWidth * piece.mHeight * bytes;
            }
            if (!UploadTexturePiece(image, piece.mTexture, col * mTexPieceWidth, row * mTexPieceHeight,
                                    piece.mWidth, piece.mHeight, format) &&
                newLayout) {
                // A new surface holds whatever its memory held until its
                // first upload: one that could not be filled is not drawn,
                // as one that could not be made.
                mPixelFormat = 0;
                return;
            }
        }
    }
    mWidth = image->mWidth;
    mHeight = image->mHeight;
    mBitsChangedCount = image->mChangeCount;
}

bool TextureData::UploadTexturePiece(MemoryImage* image, plat::DDSurface* texture, int x, int y, int width,
                                     int height, int format)
{
    plat::DDSurfaceDesc desc;
    if (CheckD3DResult(texture->Lock(nullptr, desc, plat::DDLOCK_WAIT | plat::DDLOCK_WRITEONLY), "Lock Texture"))
        return false;
    // The part of the image under this piece; a piece reaching past the image gets less than its
    // full size, down to 0.
    const int w = std::max(std::min(width, image->mWidth - x), 0), h = std::max(std::min(height, image->mHeight - y), 0);
    const bool palettized = IsPalettized(image);
    // A palettized image is read through its indices and colour table, so its ARGB pixels are not
    // asked for.
    const uint32_t* bits = palettized ? nullptr : image->GetBits();
    const int bytes = BytesPerTexel(format);
    const size_t pitch = size_t(desc.pitch);
    uint8_t* base = static_cast<uint8_t*>(desc.surface);
    // The texels of one row of the image, from its colours or its indices.
    auto convert = [&](uint8_t* line, size_t first) {
        // Indices are copied as they are, since the palette on the surface supplies the colours.
        // An image without a palette has no indices to give, so its texels become 0.
        if (format == PixelFormat_Palette8) {
            if (palettized)
                std::memcpy(line, image->mColorIndices + first, size_t(w));
            else
                std::memset(line, 0, size_t(w));
            return;
        }
        if (!palettized && format == PixelFormat_A8R8G8B8) {
            std::memcpy(line, bits + first, size_t(w) * 4);
            return;
        }
        auto argb = [&](int col) {
            return palettized ? image->mColorTable[image->mColorIndices[first + size_t(col)]] : bits[first + size_t(col)];
        };
        switch (format) {
        case PixelFormat_A8R8G8B8:
            for (int col = 0; col < w; ++col)
                reinterpret_cast<uint32_t*>(line)[col] = argb(col);
            break;
        case PixelFormat_A4R4G4B4:
            for (int col = 0; col < w; ++col)
                reinterpret_cast<uint16_t*>(line)[col] = ToA4R4G4B4(argb(col));
            break;
        case PixelFormat_R5G6B5:
            for (int col = 0; col < w; ++col)
                reinterpret_cast<uint16_t*>(line)[col] = ToR5G6B5(argb(col));
            break;
        default: std::memset(line, 0, size_t(w) * size_t(bytes)); break;
        }
    };
    // What a row holds past its texels: the repeated last texel (so that
    // filtering at the edge does not pull in what lies beyond), then zeros
    // to the texture's width. A new surface is not cleared before its first
    // upload, so the texels past the image are written here, each time alike.
    const size_t filled = size_t(w < width && w > 0 ? w + 1 : w) * size_t(bytes);
    // For 44 image columns on a 64-wide 32-bit texture, filled is 45 x 4 = 180 bytes and rowBytes
    // is 256, so 76 bytes are zeroed.
    const size_t rowBytes = size_t(width) * size_t(bytes);
    for (int row = 0; row < h; ++row) {
        uint8_t* line = base + size_t(row) * pitch;
        convert(line, size_t(y + row) * size_t(image->mWidth) + size_t(x));
        if (w > 0 && w < width)
            std::memcpy(line + size_t(w) * size_t(bytes), line + size_t(w - 1) * size_t(bytes), size_t(bytes));
        if (filled < rowBytes)
            std::memset(line + filled, 0, rowBytes - filled);
    }
    // The row below the last one repeats it; the rows under it are zeros.
    int rows = h;
    if (h > 0 && h < height) {
        // Copied after the loop has finished the last row, so the repeated texel at its right end
        // comes along and the corner is covered too.
        std::memcpy(base + size_t(h) * pitch, base + size_t(h - 1) * pitch, pitch);
        ++rows;
    }
    if (rows < height)
        std::memset(base + size_t(rows) * pitch, 0, size_t(height - rows) * pitch);
    CheckD3DResult(texture->Unlock(), "Texture Unlock");
    return true;
}

// Pieces are converted one after another, so on false the bits may already hold the pixels of
// earlier pieces. Formats of 16 bits return fewer colour bits than were uploaded.
bool TextureData::ReadBack(MemoryImage* image, uint32_t* bits)
{
    for (int row = 0; row < mTexRows; ++row) {
        for (int col = 0; col < mTexColumns; ++col) {
            const TexturePiece& piece = mTextures[size_t(row) * size_t(mTexColumns) + size_t(col)];
            if (!piece.mTexture)
                return false;
            plat::DDSurfaceDesc desc;
            if (CheckD3DResult(piece.mTexture->Lock(nullptr, desc, plat::DDLOCK_READONLY | plat::DDLOCK_WAIT),
                               "Lock Texture"))
                return false;
            plat::PaletteEntry entries[256];
            if (mPixelFormat == PixelFormat_Palette8) {
                plat::DDPalette* palette = nullptr;
                if (!plat::Failed(piece.mTexture->GetPalette(&palette))) {
                    palette->GetEntries(0, 0, 256, entries);
                    // GetPalette adds a reference for the caller, which is given back here;
                    // mPalette keeps its own.
                    palette->Release();
                }
            }
            const int x = col * mTexPieceWidth, y = row * mTexPieceHeight;
            // Leaves out the repeated edge texels and the zeros, which lie outside the image.
            const int w = std::min(piece.mWidth, image->mWidth - x), h = std::min(piece.mHeight, image->mHeight - y);
            const uint8_t* base = static_cast<const uint8_t*>(desc.surface);
            for (int r = 0; r < h; ++r) {
                const uint8_t* line = base + size_t(r) * size_t(desc.pitch);
                uint32_t* out = bits + size_t(y + r) * size_t(image->mWidth) + size_t(x);
                for (int c = 0; c < w; ++c) {
                    switch (mPixelFormat) {
                    case PixelFormat_A8R8G8B8: out[c] = reinterpret_cast<const uint32_t*>(line)[c]; break;
                    case PixelFormat_A4R4G4B4: out[c] = FromA4R4G4B4(reinterpret_cast<const uint16_t*>(line)[c]); break;
                    case PixelFormat_R5G6B5: out[c] = FromR5G6B5(reinterpret_cast<const uint16_t*>(line)[c]); break;
                    default: out[c] = FromEntry(entries[line[c]]); break;
                    }
                }
            }
            CheckD3DResult(piece.mTexture->Unlock(), "Texture Unlock");
        }
    }
    return true;
}

// A caller covers a wider area by asking again from where the returned part ends. With pieces of
// 256 and a request for 40 columns at x = 250, the width comes back as 6 with u from 250/256 to 1;
// the next request starts at 256.
plat::DDSurface* TextureData::GetPiece(int x, int y, int& width, int& height, float& u1, float& v1, float& u2,
                                       float& v2)
{
    const int col = x / mTexPieceWidth, row = y / mTexPieceHeight;
    // The sign needs its own test because integer division rounds toward zero: -1 / 256 is 0,
    // which would pass as the first column.
    if (x < 0 || y < 0 || col >= mTexColumns || row >= mTexRows) {
        width = height = 0;
        return nullptr;
    }
    const TexturePiece& piece = mTextures[size_t(row) * size_t(mTexColumns) + size_t(col)];
    const int lx = x % mTexPieceWidth, ly = y % mTexPieceHeight;
    const int right = std::min(lx + width, piece.mWidth), bottom = std::min(ly + height, piece.mHeight);
    width = right - lx;
    height = bottom - ly;
    u1 = float(lx) / float(piece.mWidth);
    v1 = float(ly) / float(piece.mHeight);
    u2 = float(right) / float(piece.mWidth);
    v2 = float(bottom) / float(piece.mHeight);
    return piece.mTexture;
}

// Keeps the top four bits of each channel: 0xFF123456 becomes 0xF135.
uint16_t TextureData::ToA4R4G4B4(uint32_t argb)
{
    return uint16_t((argb >> 16 & 0xF000) | (argb >> 12 & 0x0F00) | (argb >> 8 & 0x00F0) | (argb >> 4 & 0x000F));
}

// Keeps the top 5, 6 and 5 bits and drops alpha: 0xFF8040FF becomes 0x821F.
uint16_t TextureData::ToR5G6B5(uint32_t argb)
{
    return uint16_t((argb >> 8 & 0xF800) | (argb >> 5 & 0x07E0) | (argb >> 3 & 0x001F));
}

// The low four bits of each channel come back as 0, alpha included: 0xF135 gives 0xF0103050, so an
// opaque texel returns with alpha 0xF0.
uint32_t TextureData::FromA4R4G4B4(uint16_t t)
{
    return uint32_t(t >> 12 & 0xF) << 28 | uint32_t(t >> 8 & 0xF) << 20 | uint32_t(t >> 4 & 0xF) << 12 |
           uint32_t(t & 0xF) << 4;
}

// Alpha is set to 255 because the format has none. The lost low bits stay 0: 0x821F gives
// 0xFF8040F8.
uint32_t TextureData::FromR5G6B5(uint16_t t)
{
    return 0xFF000000u | uint32_t(t >> 11 & 0x1F) << 19 | uint32_t(t >> 5 & 0x3F) << 10 | uint32_t(t & 0x1F) << 3;
}

} // namespace Zelk
