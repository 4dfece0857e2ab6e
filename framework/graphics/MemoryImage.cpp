/*
 * Keeps one picture in exchangeable forms and converts between them on demand. GetBits leads back
 * to plain ARGB words: from the palette, else from full-size native bits, else from the textures,
 * else as zeros. Native bits, run lengths and additive colours are built on first request and
 * cached, so code that writes into the pixel array has to call MarkBitsChanged afterwards, which
 * drops them and asks for a new alpha analysis. Before a form is given up while the picture stays,
 * another one has to hold the pixels.
 */
#include "framework/graphics/MemoryImage.h"

#include "framework/graphics/DDInterface.h"
#include "framework/graphics/GraphicsHost.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace Zelk {

bool (*MemoryImage::sReadTextureBits)(MemoryImage*, uint32_t*) = nullptr;

namespace {

template <typename T> T* CopyArray(const T* src, size_t count)
{
    if (!src)
        return nullptr;
    T* copy = new T[count];
    std::memcpy(copy, src, count * sizeof(T));
    return copy;
}

// Premultiplies with a + 1 so that the division is a shift and opaque colours stay whole: in an
// 8-bit channel, 200 at alpha 127 gives 200 * 128 >> 8 = 100, and 200 at alpha 255 stays 200.
// Alpha itself is kept unchanged in the top byte.
uint32_t ToNative(uint32_t argb, const PixelLayout& l)
{
    uint32_t a = argb >> 24;
    uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return (a << 24) | ((((r * (a + 1)) >> (16 - l.mRedBits)) << l.mRedShift) & l.mRedMask) |
           ((((g * (a + 1)) >> (16 - l.mGreenBits)) << l.mGreenShift) & l.mGreenMask) |
           ((((b * (a + 1)) >> (16 - l.mBlueBits)) << l.mBlueShift) & l.mBlueMask);
}

// Undoes the premultiplication with the channel still in place, then moves it down to 8 bits: 100
// at alpha 127 gives 100 * 256 / 128 = 200. Bits lost on the way in stay lost: a 5-bit channel at
// full value, 31, comes back as 248.
uint32_t FromNativeChannel(uint32_t q, uint32_t a, uint32_t mask, int shift, int bits)
{
    uint32_t v = (((q & mask) << 8) / (a + 1)) & mask;
    return (v << 8) >> (shift + bits);
}

uint32_t FromNative(uint32_t q, const PixelLayout& l)
{
    uint32_t a = q >> 24;
    return (a << 24) | (FromNativeChannel(q, a, l.mRedMask, l.mRedShift, l.mRedBits) << 16) |
           (FromNativeChannel(q, a, l.mGreenMask, l.mGreenShift, l.mGreenBits) << 8) |
           FromNativeChannel(q, a, l.mBlueMask, l.mBlueShift, l.mBlueBits);
}

// Per pixel: how many pixels from it to the right, itself included, share its
// class without interruption within the row, capped at 255.
template <typename ClassOf> uint8_t* BuildRunLengths(int width, int height, ClassOf classOf)
{
    uint8_t* runs = new uint8_t[size_t(width) * size_t(height)];
    for (int y = 0; y < height; ++y) {
        size_t row = size_t(y) * size_t(width);
        int run = 0;
        int prevClass = -1;
        // From right to left each pixel extends the count of its right neighbour: classes 1 1 0
        // give 2 1 1. No class is -1, so a row's last pixel starts at 1.
        for (int x = width - 1; x >= 0; --x) {
            int c = classOf(row + size_t(x));
            run = (c == prevClass) ? run + 1 : 1;
            prevClass = c;
            // Only the stored value is capped: in a run of 300 the first pixel holds 255 and the
            // pixel 255 further on holds the remaining 45.
            runs[row + size_t(x)] = uint8_t(std::min(run, 255));
        }
    }
    return runs;
}

// 0 is clear, 1 opaque and 2 anything between, so neighbours with different partial alphas still
// form one run.
int AlphaClass(uint32_t pixel)
{
    uint32_t a = pixel >> 24;
    return a == 0 ? 0 : a == 255 ? 1 : 2;
}

} // namespace

MemoryImage::MemoryImage() : MemoryImage(gGraphicsHost) {}

MemoryImage::MemoryImage(GraphicsHost* app) : mApp(app)
{
    if (mApp)
        mApp->AddMemoryImage(this);
}

// The copy starts without textures, additive colours or an opaque rectangle, so pixels that only
// the source's textures hold have to be read back here.
MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other), mChangeCount(other.mChangeCount), mTextureFlags(other.mTextureFlags),
      mAlphaKindForced(other.mAlphaKindForced), mHasTransparency(other.mHasTransparency),
      mHasAlpha(other.mHasAlpha), mVolatile(other.mVolatile), mBitsDiscarded(other.mBitsDiscarded),
      mPalettized(other.mPalettized), mNeedsAnalysis(other.mNeedsAnalysis), mApp(other.mApp)
{
    // The source may hold its pixels only in a derived form: rebuild them for
    // the copy and drop them again, so the source ends as it began.
    MemoryImage& source = const_cast<MemoryImage&>(other);
    bool rebuilt = false;
    if (!source.mBits && !source.mColorTable) {
        source.GetBits();
        rebuilt = source.mBits != nullptr;
    }
    size_t count = other.PixelCount();
    if (source.mBits) {
        mBits = CopyArray(source.mBits, count + 1);
        mBits[count] = kPixelGuard;
    }
    // Dropped without MarkBitsChanged: the picture is the same, so the source's cached forms stay
    // valid.
    if (rebuilt) {
        delete[] source.mBits;
        source.mBits = nullptr;
    }
    if (other.mColorTable && other.mColorIndices) {
        mColorTable = CopyArray(other.mColorTable, 256);
        mColorIndices = CopyArray(other.mColorIndices, count);
    }
    // The length is the array's own, since a palette's native bits are 256 words whatever the size
    // of the image.
    if (other.mNativeBits) {
        mNativeBits = CopyArray(other.mNativeBits, other.mNativeBitsCount);
        mNativeBitsCount = other.mNativeBitsCount;
        mNativeLayout = other.mNativeLayout;
    }
    mAlphaRunLengths = CopyArray(other.mAlphaRunLengths, count);
    mAdditiveRunLengths = CopyArray(other.mAdditiveRunLengths, count);
    if (mApp)
        mApp->AddMemoryImage(this);
}

MemoryImage::~MemoryImage()
{
    if (mApp)
        mApp->RemoveMemoryImage(this);
    FreeBits();
    FreeNativeBits();
    FreeRunLengths();
    FreePalette();
}

MemoryImage* MemoryImage::BlitSource(Image* image)
{
    MemoryImage* src = dynamic_cast<MemoryImage*>(image);
    if (src)
        src->mDrawn = true;
    return src;
}

bool MemoryImage::CheckedPixelCount(int width, int height, size_t& count)
{
    if (width < 0 || height < 0)
        return false;
    // The product is taken in 64 bits and must stay below INT_MAX, which leaves room for the guard
    // word: 46340 x 46340 passes, 46341 x 46341 is refused. A width or height of 0 is allowed and
    // gives a count of 0; on refusal count is not written.
    int64_t n = int64_t(width) * int64_t(height);
    if (n >= int64_t(INT_MAX))
        return false;
    count = size_t(n);
    return true;
}

void MemoryImage::FreeBits()
{
    delete[] mBits;
    mBits = nullptr;
}

void MemoryImage::FreePalette()
{
    delete[] mColorTable;
    mColorTable = nullptr;
    delete[] mColorIndices;
    mColorIndices = nullptr;
}

void MemoryImage::FreeNativeBits()
{
    delete[] mNativeBits;
    mNativeBits = nullptr;
    mNativeBitsCount = 0;
}

void MemoryImage::FreeRunLengths()
{
    delete[] mAlphaRunLengths;
    mAlphaRunLengths = nullptr;
    delete[] mAdditiveRunLengths;
    mAdditiveRunLengths = nullptr;
    delete[] mAdditiveColors;
    mAdditiveColors = nullptr;
    // Swapping with an empty vector releases the memory, which clear() need not do.
    std::vector<uint32_t>().swap(mAdditivePieces);
}

NativeDisplay* MemoryImage::AppDisplay() const
{
    return mApp ? mApp->mDDInterface.load() : nullptr;
}

uint32_t* MemoryImage::GetBits()
{
    if (mBits)
        return mBits;
    size_t count;
    if (!CheckedPixelCount(mWidth, mHeight, count))
        return nullptr;
    uint32_t* bits = new uint32_t[count + 1];
    bits[count] = kPixelGuard;
    if (mColorTable && mColorIndices) {
        for (size_t i = 0; i < count; ++i)
            bits[i] = mColorTable[mColorIndices[i]];
        // No longer palettised; the flag stays so the reduction is reapplied.
        FreePalette();
        // These are the 256 translated palette entries. Left in place, they would be handed out by
        // GetNativeBits as if there were one word for each pixel.
        FreeNativeBits();
    } else if (mNativeBits && mNativeBitsCount == count) {
        // The size test matters because native bits may also be a palette's. Colours come back
        // rounded, and those under alpha 0 come back black.
        for (size_t i = 0; i < count; ++i)
            bits[i] = FromNative(mNativeBits[i], mNativeLayout);
    } else if (!(mTextureData && sReadTextureBits && sReadTextureBits(this, bits))) {
        // Reached when nothing holds the pixels or the read-back failed; the whole array is
        // cleared, so nothing a failed reader may have written remains.
        std::memset(bits, 0, count * sizeof(uint32_t));
    }
    mBits = bits;
    return mBits;
}

void MemoryImage::TakeBits(uint32_t* bits, int width, int height, bool analyzeNow)
{
    size_t count;
    // Ownership passes to the image even on refusal: an array that cannot be used is deleted here.
    // The image's own array is the exception; it is neither freed nor taken again, and the given
    // size is ignored.
    if (!bits || bits == mBits || !CheckedPixelCount(width, height, count)) {
        if (bits != mBits)
            delete[] bits;
        return;
    }
    FreePalette();
    FreeBits();
    mBits = bits;
    mWidth = width;
    mHeight = height;
    mBits[count] = kPixelGuard;
    MarkBitsChanged();
    if (analyzeNow)
        AnalyzeBits();
}

void MemoryImage::SetBits(const uint32_t* bits, int width, int height, bool analyzeNow)
{
    if (bits == mBits && bits)
        return;
    size_t count;
    if (!CheckedPixelCount(width, height, count))
        return;
    FreePalette();
    // At an unchanged size the array is reused, so a pointer from GetBits stays good. A palettised
    // image has no array at this point and gets a new one.
    if (width != mWidth || height != mHeight || !mBits) {
        FreeBits();
        mBits = new uint32_t[count + 1];
        mWidth = width;
        mHeight = height;
    }
    // With no pixels to copy, bits may be null.
    if (count)
        std::memcpy(mBits, bits, count * sizeof(uint32_t));
    mBits[count] = kPixelGuard;
    MarkBitsChanged();
    if (analyzeNow)
        AnalyzeBits();
}

void MemoryImage::Create(int width, int height)
{
    size_t count;
    if (!CheckedPixelCount(width, height, count))
        return;
    FreeBits();
    // An old palette would describe pixels of the old size.
    FreePalette();
    mWidth = width;
    mHeight = height;
    // Both flags claim the general case until AnalyzeBits looks at real pixels. No array is
    // allocated here; GetBits does that when the pixels are wanted.
    mHasTransparency = true;
    mHasAlpha = true;
    MarkBitsChanged();
}

void MemoryImage::Clear()
{
    uint32_t* bits = GetBits();
    if (!bits)
        return;
    std::memset(bits, 0, PixelCount() * sizeof(uint32_t));
    MarkBitsChanged();
}

std::atomic<uint64_t> MemoryImage::sAnyBitsChanges{0};

// Has to follow every direct write to the pixels, or blits go on using native bits and run lengths
// of the old picture. The change count also tells whether the stored opaque rectangle is out of
// date.
void MemoryImage::MarkBitsChanged()
{
    mChangeCount++;
    sAnyBitsChanges.fetch_add(1, std::memory_order_relaxed);
    mNeedsAnalysis = true;
    FreeNativeBits();
    FreeRunLengths();
}

void MemoryImage::AnalyzeBits()
{
    if (!mNeedsAnalysis || mAlphaKindForced)
        return;
    mHasAlpha = false;
    // With neither an array nor a palette the image counts as wholly clear: transparency, but no
    // partial alpha.
    if (!mBits && !mColorTable) {
        mHasTransparency = true;
        mNeedsAnalysis = false;
        return;
    }
    mHasTransparency = false;
    const uint32_t* pixels = mBits ? mBits : mColorTable;
    size_t count = mBits ? PixelCount() : 256;
    for (size_t i = 0; i < count; ++i) {
        uint32_t a = pixels[i] >> 24;
        if (a == 0)
            mHasTransparency = true;
        else if (a != 255)
            mHasAlpha = true;
    }
    mNeedsAnalysis = false;
}

void MemoryImage::SetAlphaKind(bool hasTransparency, bool hasAlpha)
{
    // From here on AnalyzeBits returns at once, so later pixel changes leave the two flags as
    // given.
    mAlphaKindForced = true;
    mHasTransparency = hasTransparency;
    mHasAlpha = hasAlpha;
}

void MemoryImage::SetChangesOften(bool changesOften)
{
    mVolatile = changesOften;
}

// A cached array is returned without comparing its layout with the display's, so FreeNativeData
// has to come before the use of another layout. For a palettised image the result is 256 colours
// to be read through the indices, not one word for each pixel.
uint32_t* MemoryImage::GetNativeBits(const NativeDisplay* display)
{
    if (mNativeBits)
        return mNativeBits;
    AnalyzeBits();
    if (mColorTable && mColorIndices) {
        mNativeBits = new uint32_t[256];
        mNativeBitsCount = 256;
        for (int i = 0; i < 256; ++i)
            mNativeBits[i] = ToNative(mColorTable[i], *display);
    } else {
        uint32_t* bits = GetBits();
        if (!bits)
            return nullptr;
        size_t count = PixelCount();
        mNativeBits = new uint32_t[count ? count : 1];
        mNativeBitsCount = count;
        for (size_t i = 0; i < count; ++i)
            mNativeBits[i] = ToNative(bits[i], *display);
    }
    mNativeLayout = *display;
    return mNativeBits;
}

uint8_t* MemoryImage::GetAlphaRunLengths()
{
    if (mAlphaRunLengths)
        return mAlphaRunLengths;
    AnalyzeBits();
    // ToNative leaves the alpha byte alone, so native words give the same classes as ARGB ones and
    // discarded pixels need not be rebuilt. The test of the indices is needed too: a palettised
    // image of 16 x 16 has 256 pixels and 256 native words, so the counts alone cannot tell the
    // forms apart.
    if (mNativeBits && mNativeBitsCount == PixelCount() && !mColorIndices) {
        const uint32_t* native = mNativeBits;
        mAlphaRunLengths = BuildRunLengths(mWidth, mHeight, [native](size_t i) { return AlphaClass(native[i]); });
    } else if (mColorTable && mColorIndices) {
        // A palette's native bits are its 256 entries: read through the indices.
        const uint32_t* table = mNativeBits ? mNativeBits : mColorTable;
        const uint8_t* indices = mColorIndices;
        mAlphaRunLengths = BuildRunLengths(mWidth, mHeight,
                                           [table, indices](size_t i) { return AlphaClass(table[indices[i]]); });
    } else {
        const uint32_t* bits = GetBits();
        if (!bits)
            return nullptr;
        mAlphaRunLengths = BuildRunLengths(mWidth, mHeight, [bits](size_t i) { return AlphaClass(bits[i]); });
    }
    return mAlphaRunLengths;
}

// The classes are "adds something" (1) and "adds nothing" (0), judged on the premultiplied colour:
// white at alpha 0 counts as nothing, as does a colour so faint that the layout rounds it to 0.
uint8_t* MemoryImage::GetAdditiveRunLengths(const NativeDisplay* display)
{
    if (mAdditiveRunLengths)
        return mAdditiveRunLengths;
    const uint32_t* native = GetNativeBits(display);
    if (!native)
        return nullptr;
    if (mColorIndices && mNativeBitsCount == 256) {
        const uint8_t* indices = mColorIndices;
        mAdditiveRunLengths = BuildRunLengths(
            mWidth, mHeight, [native, indices](size_t i) { return (native[indices[i]] & 0xFFFFFF) ? 1 : 0; });
    } else {
        mAdditiveRunLengths =
            BuildRunLengths(mWidth, mHeight, [native](size_t i) { return (native[i] & 0xFFFFFF) ? 1 : 0; });
    }
    return mAdditiveRunLengths;
}

const uint32_t* MemoryImage::GetAdditiveColors()
{
    if (mAdditiveColors)
        return mAdditiveColors;
    // Brings mHasAlpha up to date before it is tested.
    AnalyzeBits();
    if (!mBits || !mHasAlpha)
        return nullptr;
    size_t count = PixelCount();
    mAdditiveColors = new uint32_t[count];
    for (size_t i = 0; i < count; ++i) {
        uint32_t p = mBits[i], a = p >> 24;
        // The weight is a / 256, without the + 1 of ToNative: 200 at alpha 128 gives 100, and 255
        // at alpha 255 gives 65025 >> 8 = 254.
        mAdditiveColors[i] = ((((p >> 16) & 0xFF) * a) >> 8) << 16 | ((((p >> 8) & 0xFF) * a) >> 8) << 8 |
                             (((p & 0xFF) * a) >> 8);
    }
    // Each row's pieces: first the index of each row's first pair (and of
    // the end), then the pairs. A colour other than 0 fewer than the gap
    // after its piece's end carries the piece on; any other starts a piece.
    const size_t rows = size_t(mHeight) + 1;
    mAdditivePieces.assign(rows, 0);
    for (int y = 0; y < mHeight; ++y) {
        // The number of pairs stored so far. With two rows the index takes 3 words; if row 0 has
        // one piece, the vector holds 5 and row 1 starts at pair (5 - 3) / 2 = 1.
        mAdditivePieces[size_t(y)] = uint32_t((mAdditivePieces.size() - rows) / 2);
        const uint32_t* row = mAdditiveColors + size_t(y) * size_t(mWidth);
        const size_t rowStart = mAdditivePieces.size();
        for (int x = 0; x < mWidth; ++x) {
            if (row[x] == 0)
                continue;
            // The last word is the end of the latest piece. If that is 10, a colour at 41 follows
            // 31 zeros and extends the piece, while one at 42 follows 32 and starts another. The
            // test against rowStart keeps a row from extending the piece of the row before.
            if (mAdditivePieces.size() > rowStart && x - int(mAdditivePieces.back()) < kAdditivePieceGap) {
                mAdditivePieces.back() = uint32_t(x + 1);
            } else {
                mAdditivePieces.push_back(uint32_t(x));
                mAdditivePieces.push_back(uint32_t(x + 1));
            }
        }
    }
    mAdditivePieces[size_t(mHeight)] = uint32_t((mAdditivePieces.size() - rows) / 2);
    return mAdditiveColors;
}

MemoryImage::AdditivePieces MemoryImage::GetAdditivePieces()
{
    if (!GetAdditiveColors())
        return {};
    // The pairs begin behind the mHeight + 1 row entries. Both pointers go stale when the pixels
    // change.
    return {mAdditivePieces.data(), mAdditivePieces.data() + mHeight + 1};
}

// The wish is recorded first, so ReapplyReductions can repeat it when it cannot be met now. Pixels
// go only if they can be had again: in software from native bits of full size, with 3D
// acceleration from the textures.
void MemoryImage::DiscardBits()
{
    mBitsDiscarded = true;
    OpaqueRect(); // found while the pixels are at hand
    bool in3D = mApp && mApp->Is3DAccelerated();
    if (!in3D) {
        if (!mBits && !mColorIndices)
            return;
        // Without a display there is no native form to keep the pixels in.
        NativeDisplay* display = AppDisplay();
        if (!display)
            return;
        GetNativeBits(display);
        // A palette's native bits are only its table: the indices stay.
        if (mNativeBits && mNativeBitsCount == PixelCount() && mBits) {
            FreeBits();
            if (mTextureData)
                FreePalette();
        }
    } else {
        if (!mTextureData)
            return;
        FreeBits();
        FreePalette();
    }
}

void MemoryImage::FreeDerivedBuffers()
{
    // The native bits about to go may be the only holder of the pixels.
    if (!mBits && !mColorIndices)
        GetBits();
    FreeNativeBits();
    FreeRunLengths();
}

// Drops what depends on the display's layout. Alpha run lengths stay, as alpha is the same in
// every layout; the additive ones go, because rounding to the layout decides which colours become
// 0.
void MemoryImage::FreeNativeData()
{
    if (!mBits && !mColorIndices)
        GetBits();
    FreeNativeBits();
    delete[] mAdditiveRunLengths;
    mAdditiveRunLengths = nullptr;
}

void MemoryImage::LeavePixelsToTextures()
{
    if (mBits && !mColorTable && !mVolatile && mTextureData) {
        OpaqueRect(); // found while the pixels are at hand
        FreeBits();
    }
}

void MemoryImage::FreeTextureData()
{
    // The textures may be the only holder of the pixels.
    if (PixelsOnlyInTextures())
        GetBits();
    if (mApp)
        mApp->RemoveImageTextures(this);
}

void MemoryImage::FreeExtraBuffers()
{
    // This comes first and already brings back pixels held only by the textures, so they are in
    // the array when the textures go.
    FreeDerivedBuffers();
    FreeTextureData();
}

void MemoryImage::ReapplyReductions()
{
    // Palettising comes first, while the exact colours may still be there; after a discard in
    // software they would be rebuilt, rounded, from the native bits.
    if (mPalettized)
        Palettize();
    if (mBitsDiscarded)
        DiscardBits();
}

bool MemoryImage::Palettize()
{
    // Has to run before the table exists: unused table entries are 0 and would be taken for
    // transparent pixels.
    AnalyzeBits();
    if (mColorTable)
        return true;
    const uint32_t* bits = GetBits();
    if (!bits)
        return false;
    size_t count = PixelCount();
    if (count == 0) {
        mPalettized = false;
        return false;
    }

    // Kept only when the image has at most 256 colours.
    auto table = std::make_unique<uint32_t[]>(256);
    std::unique_ptr<uint8_t[]> indices(new uint8_t[count]);
    // Colours found so far with their index, in a table of open addressing
    // four times the palette's size: a colour is found in a step or two.
    constexpr uint32_t kSlotBits = 10;
    // At most 256 of the 1024 slots are ever filled, so a search always ends at its colour or at
    // an empty slot.
    constexpr uint32_t kSlots = 1u << kSlotBits;
    uint32_t slotColor[kSlots];
    int16_t slotIndex[kSlots];
    // An index of -1 marks an empty slot, whose colour is not set and must not be read.
    std::fill(slotIndex, slotIndex + kSlots, int16_t(-1));
    int numColors = 0;
    // Neighbouring pixels are mostly of one colour (the clear areas above
    // all): the colour before answers those without a look-up.
    uint32_t lastColor = 0;
    uint8_t lastIndex = 0;
    // Needed because 0 is a real colour: without it a first pixel of 0 would get index 0 with no
    // entry made, and the next new colour would take that index.
    bool haveLast = false;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t c = bits[i];
        if (haveLast && c == lastColor) {
            indices[i] = lastIndex;
            continue;
        }
        // The top 10 bits of the wrapped 32-bit product give a slot from 0 to 1023.
        uint32_t slot = (c * 0x9E3779B1u) >> (32 - kSlotBits);
        while (slotIndex[slot] >= 0 && slotColor[slot] != c)
            slot = (slot + 1) & (kSlots - 1);
        if (slotIndex[slot] < 0) {
            // A 257th colour ends the attempt. The pixel array is untouched, the partial tables
            // free themselves, and the cleared flag keeps ReapplyReductions from trying again.
            if (numColors == 256) {
                mPalettized = false;
                return false;
            }
            slotColor[slot] = c;
            slotIndex[slot] = int16_t(numColors);
            table[numColors] = c;
            numColors++;
        }
        lastColor = c;
        lastIndex = uint8_t(slotIndex[slot]);
        haveLast = true;
        indices[i] = lastIndex;
    }
    mColorTable = table.release();
    mColorIndices = indices.release();
    FreeBits();
    // Native bits of full size do not fit a palettised image, whose native form is its 256
    // entries. The run lengths may stay, as each pixel keeps its colour.
    FreeNativeBits();
    mPalettized = true;
    return true;
}

} // namespace Zelk
