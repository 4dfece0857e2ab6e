// Surface images: making the surface from the memory copy, reading it back,
// nested locks, and the memory image's buffer operations that must know
// about the surface.
#include "framework/graphics/DDImage.h"

#include "framework/graphics/DDInterface.h"
#include "framework/graphics/GraphicsHost.h"

#include <cstring>
#include <vector>

namespace Zelk {

namespace {

bool Failed(int32_t hr) { return hr < 0; }

// The lowest colour no pixel uses; `used` has one bit per colour.
uint32_t LowestUnused(const std::vector<uint32_t>& used, uint32_t fallback)
{
    // The first word with a clear bit holds the answer: if word 0 is 0x7, colours 0 to 2 are taken
    // and the result is 3. The fallback is returned only when every bit is set.
    for (size_t word = 0; word < used.size(); ++word)
        if (used[word] != 0xFFFFFFFFu)
            return uint32_t(word * 32) + uint32_t(__builtin_ctz(~used[word]));
    return fallback;
}

} // namespace

DDImage::DDImage(DDInterface* display) : MemoryImage(display ? display->mApp : nullptr), mDDInterface(display)
{
    if (mDDInterface)
        mDDInterface->AddImage(this);
}

DDImage::~DDImage()
{
    // The surface goes first, while the display is still attached; after DetachFromDisplay there
    // is no display left to unregister from.
    DropSurface();
    if (mDDInterface)
        mDDInterface->RemoveImage(this);
}

bool DDImage::Is3DTarget() const { return mDDInterface && mDDInterface->Is3DTarget(this); }

// Lets go of the surface without saving its pixels. However deep the locks are nested, the surface
// itself was locked once, so one Unlock is enough before the release.
void DDImage::DropSurface()
{
    if (!mSurface)
        return;
    if (mLockCount > 0)
        mSurface->Unlock();
    mLockCount = 0;
    mSurface->Release();
    mSurface = nullptr;
}

void DDImage::DetachFromDisplay()
{
    // ReleaseSurface may have to read the pixels back, which needs the display's pixel layout, so
    // mDDInterface is cleared last. An external surface is dropped without a read-back.
    if (!mExternalSurface)
        ReleaseSurface();
    DropSurface();
    mDDInterface = nullptr;
}

// Makes the surface on first use; the result is null when it cannot be made, for example for an
// image with alpha or without a display.
plat::DDSurface* DDImage::GetSurface()
{
    if (!mSurface)
        CreateSurfaceFromBits();
    return mSurface;
}

void DDImage::ReleaseSurface()
{
    if (!mSurface)
        return;
    // With no palette, pixels or texture data in memory, the surface may be the only holder of the
    // image, so it is read back before it goes.
    if (!mColorTable && !mBits && !mTextureData)
        GetBits();
    DropSurface();
}

void DDImage::DropMemoryCopies()
{
    FreeBits();
    FreeNativeBits();
    FreeRunLengths();
    FreePalette();
}

void DDImage::SetSurface(plat::DDSurface* surface)
{
    mExternalSurface = true;
    mSurface = surface;
    mSurfaceOnly = false;
    if (!surface)
        return;
    // The image holds a reference of its own, which DropSurface gives back. The image also takes
    // over the size of the surface.
    surface->AddRef();
    plat::DDSurfaceDesc desc;
    surface->GetSurfaceDesc(desc);
    mWidth = desc.width;
    mHeight = desc.height;
}

void DDImage::SetSurfaceInVideoMemory(bool inVideoMemory)
{
    if (inVideoMemory == mInVideoMemory)
        return;
    mInVideoMemory = inVideoMemory;
    // The pixels are fetched while the old surface still exists. The new memory type takes effect
    // when CreateSurfaceFromBits next runs.
    GetBits();
    ReleaseSurface();
}

void DDImage::ApplySurfaceColorKey() { CreateSurfaceFromBits(); }

// Only the outermost lock reaches the surface; nested ones just raise the count and share
// mLockDesc. A failed lock leaves the count at zero. CreateSurfaceFromBits calls this method in
// turn, but with mSurface already set, so the recursion ends there.
bool DDImage::LockSurface()
{
    if (Is3DTarget())
        return false;
    if (mLockCount == 0) {
        mLockDesc = plat::DDSurfaceDesc();
        if (!mSurface && !CreateSurfaceFromBits())
            return false;
        if (Failed(mSurface->Lock(nullptr, mLockDesc, plat::DDLOCK_WAIT)))
            return false;
    }
    ++mLockCount;
    return true;
}

bool DDImage::UnlockSurface()
{
    if (Is3DTarget())
        return false;
    // An unlock without its lock changes nothing.
    if (mLockCount <= 0)
        return false;
    if (--mLockCount == 0 && mSurface)
        mSurface->Unlock();
    return true;
}

void DDImage::RebuildBitsFromDerivedForms()
{
    if (mBits)
        return;
    // A palette needs its indices, and native pixels must cover the whole image; otherwise mBits
    // stays null.
    if ((mColorTable && mColorIndices) || (mNativeBits && mNativeBitsCount == PixelCount()))
        MemoryImage::GetBits();
}

// Builds and fills the surface, and sets its colour key if the image has transparency. Returns
// true at once when a surface exists, so changed pixels get in only after the old one was dropped.
bool DDImage::CreateSurfaceFromBits()
{
    if (mSurface)
        return true;
    if (!mDDInterface)
        return false;
    // This must run before mSurface is set, since AnalyzeBits does nothing once there is a
    // surface. Images with alpha are refused, as a colour key can only show a pixel or hide it.
    AnalyzeBits();
    if (mHasAlpha)
        return false;
    // Remembered even if creation fails below, so that DiscardBits and ReapplyReductions try for a
    // surface again.
    mSurfaceWanted = true;
    RebuildBitsFromDerivedForms();

    plat::DDSurfaceDesc desc;
    desc.flags = plat::DDSD_CAPS | plat::DDSD_HEIGHT | plat::DDSD_WIDTH;
    desc.width = mWidth;
    desc.height = mHeight;
    desc.caps = mInVideoMemory ? plat::DDSCAPS_VIDEOMEMORY : plat::DDSCAPS_SYSTEMMEMORY;

    CritSectGuard g(mDDInterface->mCritSect);
    if (Failed(mDDInterface->CreateSurface(desc, &mSurface))) {
        mSurface = nullptr;
        return false;
    }
    if (!LockSurface()) {
        // A surface that was never filled must not stand for the image.
        DropSurface();
        return false;
    }

    const PixelLayout& l = *mDDInterface;
    const uint32_t rMask = mLockDesc.pixelFormat.rBitMask, gMask = mLockDesc.pixelFormat.gBitMask,
                   bMask = mLockDesc.pixelFormat.bBitMask;
    // Moves the top bits of each 8-bit channel to their place in the surface format; the masks
    // remove the neighbouring channels' bits. With 5 red bits at shift 11, 0xFF0000 >> 19 is 0x1F,
    // which becomes 0xF800.
    auto convert = [&](uint32_t c) {
        return (((c >> (8 - l.mBlueBits)) << l.mBlueShift) & bMask) |
               (((c >> (16 - l.mGreenBits)) << l.mGreenShift) & gMask) |
               (((c >> (24 - l.mRedBits)) << l.mRedShift) & rMask);
    };
    uint8_t* base = static_cast<uint8_t*>(mLockDesc.surface);
    const int pitch = mLockDesc.pitch;
    const size_t count = PixelCount();
    const int w = mWidth, h = mHeight;
    const bool keyed = mHasTransparency && mBits;
    plat::DDColorKey key;

    if (mLockDesc.pixelFormat.rgbBitCount == 16) {
        std::vector<uint16_t> converted;
        uint32_t candidate = 0;
        bool candidateFound = false;
        if (mBits) {
            converted.resize(count);
            for (size_t i = 0; i < count; ++i) {
                converted[i] = uint16_t(convert(mBits[i]));
                // The first pixel that is not fully opaque proposes its converted colour as the
                // key.
                if (!candidateFound && (mBits[i] >> 24) < 255) {
                    candidate = converted[i];
                    candidateFound = true;
                }
            }
        }
        uint32_t keyValue = candidate;
        if (keyed) {
            bool collides = false;
            // Reduced depth can make an opaque colour equal to the key, which would punch holes in
            // the image: with 5 blue bits, opaque 0xFF000007 converts to 0, the same as
            // transparent black.
            for (size_t i = 0; i < count && !collides; ++i)
                collides = (mBits[i] >> 24) == 255 && converted[i] == candidate;
            if (collides) {
                // One bit for each of the 65536 16-bit colours: 2048 words of 32. The word index
                // is the colour >> 5, the bit its low five bits.
                std::vector<uint32_t> used(2048, 0);
                for (size_t i = 0; i < count; ++i)
                    if (mBits[i] >> 24)
                        used[converted[i] >> 5] |= 1u << (converted[i] & 31);
                keyValue = LowestUnused(used, candidate);
            }
        }
        for (int y = 0; y < h && mBits; ++y) {
            uint16_t* row = reinterpret_cast<uint16_t*>(base + size_t(y) * size_t(pitch));
            const size_t start = size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x) {
                const size_t i = start + size_t(x);
                // In a keyed image each pixel below full alpha takes the key value, whatever its
                // own colour was.
                row[x] = !keyed || (mBits[i] >> 24) == 255 ? converted[i] : uint16_t(keyValue);
            }
        }
        if (mHasTransparency) {
            key.low = key.high = keyValue;
            mSurface->SetColorKey(plat::DDCKEY_SRCBLT, key);
        }
    } else if (mLockDesc.pixelFormat.rgbBitCount == 32) {
        uint32_t keyValue = 0;
        if (keyed) {
            for (size_t i = 0; i < count; ++i)
                if ((mBits[i] >> 24) < 255) {
                    keyValue = mBits[i];
                    break;
                }
            bool collides = false;
            for (size_t i = 0; i < count && !collides; ++i)
                collides = (mBits[i] >> 24) == 255 && (mBits[i] & 0xFFFFFF) == keyValue;
            if (collides) {
                // One bit for each 24-bit colour, 524288 words of 32, or 2 MB; allocated only
                // after a collision was found.
                std::vector<uint32_t> used(524288, 0);
                for (size_t i = 0; i < count; ++i)
                    if (mBits[i] >> 24) {
                        const uint32_t c = mBits[i] & 0xFFFFFF;
                        used[c >> 5] |= 1u << (c & 31);
                    }
                keyValue = LowestUnused(used, keyValue);
            }
        }
        for (int y = 0; y < h && mBits; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(pitch));
            const size_t start = size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x) {
                const uint32_t c = mBits[start + size_t(x)];
                row[x] = !keyed || (c >> 24) == 255 ? convert(c) : keyValue;
            }
        }
        if (keyed) {
            key.low = key.high = keyValue;
            mSurface->SetColorKey(plat::DDCKEY_SRCBLT, key);
        }
    }
    UnlockSurface();
    return true;
}

// Returns the pixels in memory, reading them back from the surface if need be. Null means that the
// surface could not be locked, is marked surface-only, or has a size that CheckedPixelCount
// rejects.
uint32_t* DDImage::GetBits()
{
    if (mBits)
        return mBits;
    if (!mSurface || !mDDInterface)
        return MemoryImage::GetBits();
    if (mSurfaceOnly || !LockSurface())
        return nullptr;
    size_t count;
    if (!CheckedPixelCount(mWidth, mHeight, count)) {
        UnlockSurface();
        return nullptr;
    }
    // One extra element after the last pixel holds the guard value.
    uint32_t* bits = new uint32_t[count + 1];
    bits[count] = kPixelGuard;

    const PixelLayout& l = *mDDInterface;
    const plat::DDPixelFormat& f = mLockDesc.pixelFormat;
    const uint32_t colorBits = f.rBitMask | f.gBitMask | f.bBitMask;
    // Pixels of the colour key are the transparent ones.
    plat::DDColorKey key;
    const bool keyed = mHasTransparency && !Failed(mSurface->GetColorKey(plat::DDCKEY_SRCBLT, key));
    auto expand = [&](uint32_t p) -> uint32_t {
        if (keyed && (p & colorBits) == (key.low & colorBits))
            return 0;
        // The low bits lost in the conversion stay zero: a 5-bit 0x1F comes back as 0xF8, not
        // 0xFF.
        return 0xFF000000u | ((((p >> l.mRedShift) << (8 - l.mRedBits)) & 0xFF) << 16) |
               ((((p >> l.mGreenShift) << (8 - l.mGreenBits)) & 0xFF) << 8) |
               (((p >> l.mBlueShift) << (8 - l.mBlueBits)) & 0xFF);
    };
    const uint8_t* base = static_cast<const uint8_t*>(mLockDesc.surface);
    for (int y = 0; y < mHeight; ++y) {
        // Rows are pitch bytes apart on the surface, which can be more than the width needs, but
        // follow each other directly in memory.
        const uint8_t* row = base + size_t(y) * size_t(mLockDesc.pitch);
        uint32_t* out = bits + size_t(y) * size_t(mWidth);
        if (f.rgbBitCount == 16) {
            const uint16_t* p = reinterpret_cast<const uint16_t*>(row);
            for (int x = 0; x < mWidth; ++x)
                out[x] = expand(p[x]);
        } else if (f.rgbBitCount == 32) {
            const uint32_t* p = reinterpret_cast<const uint32_t*>(row);
            for (int x = 0; x < mWidth; ++x)
                out[x] = expand(p[x]);
        } else {
            // Other depths are not decoded; their rows become fully transparent.
            std::memset(out, 0, size_t(mWidth) * sizeof(uint32_t));
        }
    }
    mBits = bits;
    UnlockSurface();
    return mBits;
}

void DDImage::Create(int width, int height)
{
    // As a memory image's, but the transparency flags stay as they were.
    const bool hasTransparency = mHasTransparency, hasAlpha = mHasAlpha;
    MemoryImage::Create(width, height);
    mHasTransparency = hasTransparency;
    mHasAlpha = hasAlpha;
}

// No read-back here, as the surface's pixels are out of date. The next GetSurface or LockSurface
// builds a new one from the changed pixels.
void DDImage::MarkBitsChanged()
{
    MemoryImage::MarkBitsChanged();
    // The memory copy is the newer one. A surface of the display stays.
    if (!mExternalSurface)
        DropSurface();
}

void DDImage::AnalyzeBits()
{
    // The pixels were analysed before the surface was made.
    if (mSurface)
        return;
    MemoryImage::AnalyzeBits();
}

void DDImage::DiscardBits()
{
    if (mExternalSurface)
        return;
    // The flag lets ReapplyReductions repeat the discard later. The analysis comes next, while the
    // pixels are still there to look at.
    mBitsDiscarded = true;
    AnalyzeBits();
    if (mApp && mApp->Is3DAccelerated()) {
        // In 3D the renderer's textures, not surfaces, hold discarded images.
        if (mSurface) {
            GetBits();
            ReleaseSurface();
        }
        // The base class decides here only after the pixels are back in memory and the surface is
        // gone.
        MemoryImage::DiscardBits();
    } else if (mSurfaceWanted && CreateSurfaceFromBits()) {
        // The filled surface now stands for the image, and GetBits can read the pixels back from
        // it.
        FreeBits();
        FreePalette();
    } else {
        MemoryImage::DiscardBits();
    }
}

void DDImage::FreeExtraBuffers()
{
    if (mExternalSurface)
        return;
    FreeDerivedBuffers();
    FreeTextureData();
    // Last, because ReleaseSurface looks at what memory still holds after the frees above to
    // decide whether to read the surface back.
    ReleaseSurface();
}

void DDImage::LeavePixelsToTextures()
{
    if (mExternalSurface || mSurface)
        return;
    MemoryImage::LeavePixelsToTextures();
}

void DDImage::FreeNativeData()
{
    if (mExternalSurface)
        return;
    // Native pixels can be the source for rebuilding mBits, so the rebuild has to come before they
    // are freed.
    if (!mBits && !mColorIndices)
        GetBits();
    FreeNativeBits();
    delete[] mAdditiveRunLengths;
    mAdditiveRunLengths = nullptr;
    ReleaseSurface();
}

// Repeats the reductions recorded in the flags. The surface comes last because Palettize releases
// it; if DiscardBits has already made one, the last call returns at once.
void DDImage::ReapplyReductions()
{
    if (mPalettized)
        Palettize();
    if (mBitsDiscarded)
        DiscardBits();
    if (mSurfaceWanted)
        CreateSurfaceFromBits();
}

bool DDImage::Palettize()
{
    if (!MemoryImage::Palettize())
        return false;
    // The old surface was filled from the pixels before the reduction; a later request makes a new
    // one from the palette and indices.
    if (mSurface)
        ReleaseSurface();
    return true;
}

} // namespace Zelk
