#pragma once
// The display stand-in: a DirectDraw-like device whose surfaces live in plain
// memory. Surfaces can be locked, blitted (copy, stretch, colour fill, source
// colour key), flipped and lost; the primary surface is handed to the window
// system's presenter whenever it changes. A test chooses the desktop (size,
// depth, refresh rate, which entry points exist), fails any call with a chosen
// result code and loses surfaces.
#include "platform/dx/DxResult.h"
#include "platform/text/TextDevice.h"
#include "platform/window/WindowSystem.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

// Flag values, as the display interfaces document them.
enum : uint32_t {
    DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
    DDSD_BACKBUFFERCOUNT = 0x20, DDSD_LPSURFACE = 0x800, DDSD_PIXELFORMAT = 0x1000,
    DDSD_CKSRCBLT = 0x10000,
    DDSCAPS_BACKBUFFER = 0x4, DDSCAPS_COMPLEX = 0x8, DDSCAPS_FLIP = 0x10, DDSCAPS_FRONTBUFFER = 0x20,
    DDSCAPS_OFFSCREENPLAIN = 0x40, DDSCAPS_PRIMARYSURFACE = 0x200, DDSCAPS_SYSTEMMEMORY = 0x800,
    DDSCAPS_TEXTURE = 0x1000, DDSCAPS_3DDEVICE = 0x2000, DDSCAPS_VIDEOMEMORY = 0x4000,
    DDLOCK_WAIT = 0x1, DDLOCK_READONLY = 0x10, DDLOCK_WRITEONLY = 0x20,
    DDBLT_COLORFILL = 0x400, DDBLT_DDFX = 0x800, DDBLT_KEYSRC = 0x8000, DDBLT_WAIT = 0x1000000,
    DDBLTFX_ARITHSTRETCHY = 0x1,
    DDPF_ALPHAPIXELS = 0x1, DDPF_PALETTEINDEXED8 = 0x20, DDPF_RGB = 0x40,
    DDCKEY_SRCBLT = 0x8,
    DDSCAPS2_D3DTEXTUREMANAGE = 0x20000,
    DDPCAPS_8BIT = 0x4, DDPCAPS_ALLOW256 = 0x40, DDPCAPS_ALPHA = 0x400,
    DDSCL_FULLSCREEN = 0x1, DDSCL_NORMAL = 0x8, DDSCL_EXCLUSIVE = 0x10,
    DDWAITVB_BLOCKBEGIN = 0x1, DDFLIP_WAIT = 0x1,
};

struct DDPixelFormat {
    uint32_t flags = 0;
    uint32_t rgbBitCount = 0;
    uint32_t rBitMask = 0, gBitMask = 0, bBitMask = 0, alphaBitMask = 0;
};

struct DDColorKey {
    uint32_t low = 0, high = 0;
};

struct DDSurfaceDesc {
    uint32_t flags = 0;
    int32_t width = 0, height = 0;
    int32_t pitch = 0;
    int32_t backBufferCount = 0;
    void* surface = nullptr; // filled by Lock
    DDColorKey srcColorKey;
    DDPixelFormat pixelFormat;
    uint32_t caps = 0;
    uint32_t caps2 = 0;
};

struct DDRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

struct DDBltFx {
    uint32_t ddfx = 0;
    uint32_t fillColor = 0;
};

class DirectDrawDevice;

// One palette entry in the byte order the display uses: red, green, blue, then
// the flags byte, which an alpha palette uses as the entry's alpha.
struct PaletteEntry {
    uint8_t red = 0, green = 0, blue = 0, flags = 0;
};

// A 256-entry palette of 8-bit surfaces. Reference counted like surfaces.
class DDPalette {
public:
    void AddRef() { ++mRefs; }
    void Release();
    int32_t GetEntries(uint32_t flags, int start, int count, PaletteEntry* out) const;
    int32_t SetEntries(uint32_t flags, int start, int count, const PaletteEntry* entries);
    uint32_t Caps() const { return mCaps; }
    // Raised by every change of the entries.
    uint64_t Version() const { return mVersion; }

private:
    friend class DirectDraw;
    friend class DDSurface;
    DDPalette(uint32_t caps, const PaletteEntry* entries);
    ~DDPalette() = default;
    uint32_t mCaps;
    PaletteEntry mEntries[256];
    std::atomic<int> mRefs{1};
    uint64_t mVersion;
};

// One surface. Reference counted: Release deletes it when the last reference goes.
// As on the real device, a locked surface refuses a second Lock and takes
// part in no Blt (DDERR_SURFACEBUSY) until it is unlocked. A source colour key
// is compared on the colour bits only (the bits of the three channel masks).
class DDSurface {
public:
    void AddRef() { ++mRefs; }
    void Release();
    int32_t GetSurfaceDesc(DDSurfaceDesc& desc) const;
    int32_t Lock(const DDRect* rect, DDSurfaceDesc& desc, uint32_t flags);
    int32_t Unlock();
    int32_t Blt(const DDRect* dst, DDSurface* src, const DDRect* srcRect, uint32_t flags, const DDBltFx* fx);
    int32_t Flip(DDSurface* override, uint32_t flags);
    int32_t GetAttachedSurface(uint32_t caps, DDSurface** out);
    int32_t SetColorKey(uint32_t flags, const DDColorKey& key);
    // The source colour key; DDERR_NOCOLORKEY when none was set.
    int32_t GetColorKey(uint32_t flags, DDColorKey& key) const;
    int32_t SetClipper(class DDClipper* clipper);
    // Attaches a palette (a reference of the surface's own; null detaches).
    int32_t SetPalette(DDPalette* palette);
    // The attached palette with a reference added for the caller.
    int32_t GetPalette(DDPalette** out);
    int32_t IsLost() const;
    int32_t Restore();
    // The surface's device context for the text device: a pixel target over
    // the whole surface in its own layout, clipped to it. Refused while the
    // surface is locked, lost or already has a context out; while it is out
    // the surface counts as locked. ReleaseDC ends it.
    int32_t GetDC(TextTarget& target);
    int32_t ReleaseDC();

    int32_t Width() const { return mDesc.width; }
    int32_t Height() const { return mDesc.height; }
    int32_t Pitch() const { return mDesc.pitch; }
    uint32_t BitCount() const { return mDesc.pixelFormat.rgbBitCount; }
    // The pixels, for a writer other than this class (the 3D device).
    uint8_t* Memory();
    bool IsPrimary() const { return (mDesc.caps & DDSCAPS_PRIMARYSURFACE) != 0; }
    int LockCount() const { return mLocks; }
    // Reads one pixel as 0xAARRGGBB (tests and the presenter).
    uint32_t PixelARGB(int x, int y) const;
    uint32_t Caps() const { return mDesc.caps; }
    const DDPixelFormat& PixelFormat() const { return mDesc.pixelFormat; }
    // Raised by every change of the pixels (unlock, blit, flip, restore,
    // palette); unique across all surfaces of the process.
    uint64_t Version() const { return mVersion; }
    // Marks the pixels changed by a writer other than this class (the 3D device).
    void Touch();
    // The caller knows where its next present onto this primary shows
    // something new (the rows it drew, and the columns of them): the next
    // copy onto it, or its next flip, hands the window rows [first, last) of
    // each pair (clipped to the copy's rows, for a copy), in columns [left,
    // right), and no other, without comparing them with what was shown
    // before. A paletted primary takes no such rows.
    void SetNewRows(std::vector<std::pair<int, int>> rows, int left, int right);
    // The whole surface as ARGB words (a palettised surface through its
    // palette), rows `pitchPixels` apart; made again only after a change.
    // Valid until the next change of the surface.
    const uint32_t* ARGBView(int& pitchPixels);
    // Whether every pixel of the ARGB view has alpha 255 (always so for a
    // format without alpha); looked at again only after a change.
    bool Opaque();

private:
    friend class DirectDrawDevice;
    friend class DirectDraw;
    // The pixels start cleared to zero, or, unless clear, as whatever the
    // memory held.
    DDSurface(DirectDrawDevice* device, const DDSurfaceDesc& desc, bool clear = true);
    ~DDSurface() = default;
    bool Inside(const DDRect& r) const;
    // The pixels of rows [top, bottom) changed: a new version, and in a
    // flipping chain rows where the pages may now differ.
    void Changed(int top, int bottom);
    // The rows [top, bottom) where the two pages of this surface's flipping
    // chain may hold different pixels (all rows of a surface in no chain).
    void PagesDiffer(int& top, int& bottom) const;
    // The front page of the chain this surface belongs to (null: none).
    DDSurface* ChainFront();
    const DDSurface* ChainFront() const;
    DirectDrawDevice* mDevice;
    DDSurfaceDesc mDesc;
    // Grown without clearing: a surface's constructor says whether it is.
    template <class T> struct UnclearedAllocator : std::allocator<T> {
        template <class U> struct rebind {
            using other = UnclearedAllocator<U>;
        };
        UnclearedAllocator() = default;
        template <class U> UnclearedAllocator(const UnclearedAllocator<U>&) {}
        template <class U> void construct(U* p) { ::new (static_cast<void*>(p)) U; }
        template <class U, class... A> void construct(U* p, A&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
        }
    };
    std::vector<uint8_t, UnclearedAllocator<uint8_t>> mMemory;
    std::atomic<int> mRefs{1};
    int mLocks = 0;
    int mLockTop = 0, mLockBottom = 0; // the rows the lock covers
    // The rows SetNewRows gave for the next present, sorted and apart, and
    // their columns; false when none were given (then taken).
    bool TakeNewRows(std::vector<std::pair<int, int>>& rows, int& left, int& right);
    std::vector<std::pair<int, int>> mNewRows;
    int mNewLeft = 0, mNewRight = 0;
    bool mNewRowsSet = false;
    // Kept by a chain's front page: the rows where its pages may differ.
    int mPagesDifferTop = 0, mPagesDifferBottom = INT32_MAX;
    bool mDCOut = false;
    bool mLost = false;
    bool mHasColorKey = false;
    DDColorKey mColorKey;
    DDSurface* mBackBuffer = nullptr; // of a flipping primary
    DDSurface* mFrontBuffer = nullptr;
    class DDClipper* mClipper = nullptr;
    DDPalette* mPalette = nullptr;
    uint64_t mVersion = 0;
    // The ARGB view and what it was made from.
    std::vector<uint32_t, UnclearedAllocator<uint32_t>> mView; // every pixel written when made
    uint64_t mViewVersion = 0;
    uint64_t mViewPaletteVersion = 0;
    // Opaque's answer and the versions it was found for.
    bool mOpaque = false;
    bool mOpaqueKnown = false;
    uint64_t mOpaqueVersion = 0, mOpaquePaletteVersion = 0;
};

class DDClipper {
public:
    int32_t SetHWnd(uint32_t flags, WindowHandle window);
    void Release() { delete this; }
    WindowHandle mWindow = 0;
};

// What the desktop offers; a test sets it before the display is created.
struct DesktopConfig {
    int width = 1024;
    int height = 768;
    int bitDepth = 32;          // 8, 16, 24 or 32
    bool rgb555 = false;        // 16-bit layout 5-5-5 instead of 5-6-5
    int refreshRate = 60;       // 0: the frequency cannot be read
    bool hasCreateEx = true;    // the module offers DirectDrawCreateEx
    bool hasCreate = true;      // the module offers DirectDrawCreate
    uint32_t videoMemory = 64u << 20;
    // What the display adapter says of itself.
    struct Adapter {
        std::string description = "Zelk Software Rasterizer";
        std::string driver;              // the driver file; a bare name lies in the system folder
        uint8_t guid[16] = {0x5A, 0x45, 0x4C, 0x4B, 0x33, 0x44, 0x00, 0x01};
    } adapter;
    std::string systemFolder;            // where bare driver names are looked for
    // Test switch: the memory of a surface made to be filled starts with
    // every byte at this value (memory that held something else) instead of
    // whatever it held; -1: left as it is.
    int unclearedFill = -1;
};

// The adapter identity as the display and 3D interfaces report it.
struct DeviceIdentifier {
    std::string driver;
    std::string description;
    uint8_t guid[16] = {};
};

// The device: one per process, shared by every DirectDraw object made on it.
class DirectDrawDevice {
public:
    static DirectDrawDevice& Get();
    DesktopConfig config;

    // Failure injection: the next calls of that operation ("CreateSurface",
    // "SetCooperativeLevel", "SetDisplayMode", "Blt", "Flip", "Lock",
    // "CreateClipper", "GetMonitorFrequency", "DirectDrawCreate", ...) return
    // the code, `count` times.
    void FailNext(const std::string& operation, int32_t code, int count = 1);
    int32_t TakeFailure(std::string_view operation);
    // Every surface in video memory (and the primary) becomes lost.
    void LoseSurfaces();
    void Reset(); // forget failures and configuration (tests)

    // The display mode now in force (full screen), or 0 x 0 for the desktop's.
    int modeWidth = 0, modeHeight = 0, modeDepth = 0;
    uint32_t cooperativeLevel = 0;
    WindowHandle cooperativeWindow = 0;
    int liveSurfaces = 0;
    int presents = 0;
    // The surface-to-surface blits so far, and the last one's rectangles and flags.
    int blts = 0;
    DDRect lastBltSource, lastBltDest;
    uint32_t lastBltFlags = 0;

    DDPixelFormat DesktopFormat() const;
    // A plain copy into the primary from another surface of its format: the
    // rows of `to` on the primary take those of `from` on the source.
    struct PrimaryCopy {
        const DDSurface* source;
        DDRect from, to;
    };
    // Called by surfaces when the primary changed: hands the visible pixels to
    // the window system. With a copy, makes the copy first, row by row as the
    // visible rows are handed over, so each copied row is read back while it
    // is still in cache; only the copy's rows changed then, and only they are
    // handed over (the window system keeps the frame it was given before).
    // Only the copy's rows changed then (a copy into the primary); without
    // one, any row may have.
    void PrimaryChanged(DDSurface* primary, const PrimaryCopy* copy = nullptr);
    // The same where only rows [changedTop, changedBottom) may differ from
    // what the window was last given (a flip, which exchanges whole pages):
    // only they are handed over, and the copy's rows outside them are made
    // into the primary without being handed over. With narrowCopy those rows
    // are narrowed further to the rows where the copy changes the primary,
    // while the window shows the same part of the primary as at the last
    // hand-over (the windowed present: a copy of the whole frame, or of the
    // rows drawn anew, whose pixels the window often has already); the rows
    // left out hold the copy's pixels already and are not copied.
    void PrimaryChanged(DDSurface* primary, const PrimaryCopy* copy, int changedTop, int changedBottom,
                        bool narrowCopy = false);
    // The same where the caller of the present said which rows show
    // something new (DDSurface::SetNewRows): only they are handed over, as
    // they are, and the copy's rows outside them are made into the primary
    // without being handed over. While the window shows another part of
    // the primary than at the last hand-over, every row is handed over.
    // Only columns [left, right) of those rows are handed over.
    void PrimaryRowsChanged(DDSurface* primary, const PrimaryCopy* copy, std::vector<std::pair<int, int>> rows,
                            int left, int right);
    // A plain copy onto the back buffer of a flipping primary waits: the flip
    // after it makes the copy into the primary as it hands the rows to the
    // window, so the full-screen present passes over the frame once. Anything
    // else that reads or writes a surface makes the waiting copy first
    // (MakeWaitingCopy), so no one sees the difference.
    void MakeWaitingCopy();
    // Waits on the clock until the next refresh boundary at the reported
    // refresh rate (boundaries at whole multiples of the period from clock 0):
    // what a flip and a vertical-blank wait do on a real display.
    void WaitForRefresh();

    std::mutex mutex; // guards the surface list and the failure table

private:
    friend class DDSurface;
    friend class DirectDraw;
    // The copy waiting for the flip, and the back buffer it is for (null:
    // none waits). The flip takes it; a test or a draw on any thread may make
    // it, under the lock.
    std::mutex mWaitingLock;
    std::atomic<DDSurface*> mWaitingTarget{nullptr};
    PrimaryCopy mWaiting{};
    std::map<std::string, std::pair<int32_t, int>, std::less<>> mFailures;
    // Whether the failure table may hold anything: every call of every
    // surface and device asks it, so the common answer takes no lock.
    std::atomic<bool> mFailuresArmed{false};
    std::vector<DDSurface*> mSurfaces;
    std::vector<uint32_t> mTable16; // ARGB of every 16-bit value of the primary's layout
    // Makes mTable16 for the layout when it was made for another one (or not
    // yet).
    void KeepTable16(const DDPixelFormat& f);
    // Rows [top, bottom) of a page just shown, narrowed from both ends to the
    // rows that show something new: a row whose pixels (in the copy's
    // columns those the copy brings, elsewhere the page's own) equal those of
    // the page shown before (now behind; the same page for a copy onto the
    // primary) shows nothing new. A paletted page is not narrowed: its
    // palette may have changed.
    void NarrowToNewRows(const DDSurface& shown, const DDSurface& behind, const PrimaryCopy* copy, int& top,
                         int& bottom) const;
    uint32_t mTable16Masks[3] = {0, 0, 0};
    // The part of the primary the window was given at the last hand-over (a
    // default one: the window may hold anything).
    struct HandedPart {
        WindowHandle window = 0;
        int x0 = 0, y0 = 0, w = 0, h = 0;
        bool operator==(const HandedPart& o) const
        {
            return window == o.window && x0 == o.x0 && y0 == o.y0 && w == o.w && h == o.h;
        }
    };
    HandedPart mHandedPart;
};

// A DirectDraw object (both interface versions are this one object).
class DirectDraw {
public:
    void AddRef() { ++mRefs; }
    void Release();
    int32_t SetCooperativeLevel(WindowHandle window, uint32_t flags);
    int32_t SetDisplayMode(int width, int height, int bitDepth);
    int32_t RestoreDisplayMode();
    int32_t CreateSurface(const DDSurfaceDesc& desc, DDSurface** out);
    // CreateSurface for a caller that writes every pixel before anything
    // reads it (a texture about to be uploaded): the memory is not cleared
    // first, so its pixels are whatever it held until then.
    int32_t CreateSurfaceToFill(const DDSurfaceDesc& desc, DDSurface** out);
    int32_t CreateClipper(uint32_t flags, DDClipper** out);
    int32_t GetMonitorFrequency(uint32_t* hz);
    int32_t GetScanLine(uint32_t* line);
    int32_t WaitForVerticalBlank(uint32_t flags);
    int32_t FlipToGDISurface();
    // The other interface version of this object (a new reference).
    int32_t QueryInterface(DirectDraw** out);
    int32_t GetAvailableVidMem(uint32_t caps, uint32_t* total, uint32_t* free);
    int32_t CreatePalette(uint32_t flags, const PaletteEntry* entries, DDPalette** out);
    int32_t GetDeviceIdentifier(uint32_t flags, DeviceIdentifier& out);

private:
    friend int32_t DirectDrawCreate(DirectDraw** out);
    friend int32_t DirectDrawCreateEx(DirectDraw** out);

// The screen's size and depth as the desktop's device context reports them
// (the display mode while one is set).
void GetScreenDeviceCaps(int& width, int& height, int& bitsPerPixel);
// The system folder, where bare driver file names are found.
std::string GetSystemDirectory();
    DirectDraw() = default;
    int32_t MakeSurface(const DDSurfaceDesc& desc, DDSurface** out, bool clear);
    std::atomic<int> mRefs{1};
};

// The module's two entry points. Each is absent (returns false from
// HasDirectDrawCreate...) when the desktop configuration says so or when
// "ddraw.dll" is reported absent.
bool HasDirectDrawCreate();
bool HasDirectDrawCreateEx();
int32_t DirectDrawCreate(DirectDraw** out);
int32_t DirectDrawCreateEx(DirectDraw** out);

// The screen's size and depth as the desktop's device context reports them
// (the display mode while one is set).
void GetScreenDeviceCaps(int& width, int& height, int& bitsPerPixel);
// The system folder, where bare driver file names are found.
std::string GetSystemDirectory();

} // namespace plat
