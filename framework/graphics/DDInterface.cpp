// The display: DirectDraw objects, surfaces, presenting and the 3D decision.
// (The program-drawn cursor is in DDInterfaceCursor.cpp.)
#include "framework/graphics/DDInterface.h"

#include "framework/base/StringUtil.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/D3DTester.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DirectXErrorName.h"
#include "framework/graphics/Display3DTarget.h"
#include "framework/graphics/GraphicsHost.h"
#include "platform/Platform.h"
#include "platform/clock/Clock.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cstring>

namespace Zelk {

// CreateSurface rewrites this on every successful creation, from the masks of the primary surface
// and not of the surface just made. A 16-bit primary with blue 0x001F, green 0x07E0 and red 0xF800
// sets it to true; with red and blue exchanged it becomes false.
bool gDisplayRGBOrder = false;

namespace {


// DirectDraw results are signed: negative values are failures, while zero and positive values
// count as success.
bool Failed(int32_t hr) { return hr < 0; }

// The dynamic_cast yields null for a null pointer as well as for an image that is no DDImage, so
// both answer false. An image without a display also answers false.
bool IsSurfaceImage3DTarget(const Image* image)
{
    const DDImage* dd = dynamic_cast<const DDImage*>(image);
    return dd && dd->mDDInterface && dd->mDDInterface->Is3DTarget(dd);
}

// The table is indexed by the plain sum of two channel values, so it must reach twice the maximum.
// With 5 bits the maximum is 31 and the table has 63 entries: 10 + 12 gives 22, while 31 + 31
// reads entry 62 and gives 31.
std::vector<int> SaturationTable(int bits)
{
    const int max = (1 << bits) - 1;
    std::vector<int> table(size_t(2 * max + 1));
    for (int i = 0; i <= 2 * max; ++i)
        table[size_t(i)] = std::min(i, max);
    return table;
}

} // namespace

std::string DisplayResultName(int result)
{
    switch (result) {
    case RESULT_OK: return "RESULT_OK";
    case RESULT_FAIL: return "RESULT_FAIL";
    case RESULT_DD_CREATE_FAIL: return "RESULT_DD_CREATE_FAIL";
    case RESULT_SURFACE_FAIL: return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL: return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPCHANGE_FAIL: return "RESULT_DISPCHANGE_FAIL";
    case RESULT_INVALID_COLORDEPTH: return "RESULT_INVALID_COLORDEPTH";
    default: return "RESULT_UNKNOWN";
    }
}

// No DirectDraw object is made here; that waits for Init, and until Init has succeeded Redraw
// returns false.
DDInterface::DDInterface(GraphicsHost* app) : mApp(app), mD3DInterface(std::make_unique<D3DInterface>())
{
    // Graphics asks through this whether an image is a renderer's target.
    gIsDisplay3DTarget = IsSurfaceImage3DTarget;
}

// Cleanup runs while mD3DInterface still exists, because it shuts the renderer down before
// releasing the surfaces and DirectDraw. The renderer object itself goes only afterwards.
DDInterface::~DDInterface()
{
    mRedAddTable.clear();
    mGreenAddTable.clear();
    mBlueAddTable.clear();
    Cleanup();
    mD3DInterface.reset();
    mD3DTester.reset();
    mErrorText.clear();
    // Images that outlive the display keep their pixels in memory and forget it.
    CritSectGuard g(mCritSect);
    std::set<DDImage*> images;
    // The set is swapped into a local one, so the loop below keeps valid iterators even if
    // detaching an image changes mDDImageSet.
    images.swap(mDDImageSet);
    for (DDImage* image : images)
        image->DetachFromDisplay();
}

bool DDInterface::Is3DTarget(const DDImage* image) const
{
    // The null test matters before the draw surface exists and after Cleanup: without it, an image
    // with no surface would compare equal to a null mDrawSurface and pass for the target.
    return mIs3D && image->mSurface != nullptr && image->mSurface == mDrawSurface;
}

// Both values are zeroed first, so the caller gets (0, 0) in full screen, without a window, or
// without a window system.
void DDInterface::ClientOrigin(int& x, int& y) const
{
    x = y = 0;
    plat::WindowSystem* windows = plat::Get().windows;
    if (windows && mHWnd && mIsWindowed)
        windows->ClientOrigin(mHWnd, x, y);
}

// The return value is true for failure, which lets callers write "if (CheckResult(...)) return an
// error". A successful result leaves mErrorText as it was, so the text can stem from an earlier
// call.
bool DDInterface::CheckResult(int32_t result, const char* context)
{
    if (!Failed(result))
        return false;
    mErrorText = StrFormat("%s: %s", context, DirectXErrorName(result).c_str());
    return true;
}

// Releases in reverse order of dependence: the renderer first, then the images that wrap surfaces,
// the surfaces, and DirectDraw last. It copes with a display that is only partly built, which is
// what a failed Init leaves behind. The 3D tester and the set of registered images stay, since
// they outlive a rebuild.
void DDInterface::Cleanup()
{
    CritSectGuard g(mCritSect);
    mInitialized = false;
    if (mD3DInterface)
        mD3DInterface->Cleanup();
    mOldCursorAreaImage.reset();
    mNewCursorAreaImage.reset();
    SafeRelease(mOldCursorArea);
    SafeRelease(mNewCursorArea);
    mScreenImage.reset();
    SafeRelease(mDrawSurface);
    SafeRelease(mSecondarySurface);
    SafeRelease(mPrimarySurface);
    if (mDD) {
        // Gives up exclusive full screen before the object that holds it is released.
        mDD->SetCooperativeLevel(mHWnd, plat::DDSCL_NORMAL);
        SafeRelease(mDD);
    }
    SafeRelease(mDD7);
}

// On every failure *out is null, so the pointer can later be released or tested without a stale
// value. The newer interface is preferred and mDD serves when there is none. On success the caller
// owns the surface.
int32_t DDInterface::CreateSurface(plat::DDSurfaceDesc& desc, plat::DDSurface** out)
{
    CritSectGuard g(mCritSect);
    *out = nullptr;
    plat::DirectDraw* dd = mDD7 ? mDD7 : mDD;
    if (!dd)
        return plat::DDERR_NOTINITIALIZED;
    int32_t result = dd->CreateSurface(desc, out);
    if (Failed(result))
        return result;
    // The desktop's layout decides the blitters' forms and what can be shown.
    // (The primary itself, when it is the surface being made.)
    plat::DDSurfaceDesc primary;
    (mPrimarySurface ? mPrimarySurface : *out)->GetSurfaceDesc(primary);
    const plat::DDPixelFormat& format = primary.pixelFormat;
    gDisplayRGBOrder = format.bBitMask < format.gBitMask && format.gBitMask < format.rBitMask;
    // A surface that was created is still given back when the primary is neither 16 nor 32 bits
    // deep. InitWindowed relies on this particular code to report RESULT_INVALID_COLORDEPTH.
    if (format.rgbBitCount != 16 && format.rgbBitCount != 32) {
        (*out)->Release();
        *out = nullptr;
        return plat::DDERR_INVALIDPIXELFORMAT;
    }
    return result;
}

// Can be called again on a live display, since it tears everything down first. The order matters:
// the 3D decision comes before the surfaces because their memory type depends on mIs3D, the window
// or full-screen setup may change mWidth and mHeight, and the screen image and renderer need the
// finished draw surface. Each early return leaves mInitialized false, so Redraw refuses to
// present; what was already made stays until the next Cleanup.
int DDInterface::Init(plat::WindowHandle window, bool windowed)
{
    CritSectGuard g(mCritSect);
    mInitialized = false;
    Cleanup();

    // DirectDraw, through the newer interface when the module offers it.
    int32_t createResult = plat::DD_OK;
    if (plat::HasDirectDrawCreateEx()) {
        if (CheckResult(plat::DirectDrawCreateEx(&mDD7), "DirectDrawCreateEx"))
            return RESULT_DD_CREATE_FAIL;
        if (CheckResult(mDD7->QueryInterface(&mDD), "QueryrInterface IID_IDirectDraw"))
            return RESULT_DD_CREATE_FAIL;
    } else {
        // A failure on this older path is only kept here and reported further down, after the 3D
        // decision and the size fields have been dealt with.
        createResult = plat::HasDirectDrawCreate() ? plat::DirectDrawCreate(&mDD) : plat::DDERR_NODIRECTDRAWSUPPORT;
    }

    // mD3DTester may be dereferenced because DecideUse3D returns true only after creating it.
    if (DecideUse3D(window) && mD3DTester->mResultChanged && mApp)
        mApp->OnNew3DTestResult();

    mHWnd = window;
    mWidth = mApp ? mApp->mWidth : 800;
    mHeight = mApp ? mApp->mHeight : 600;
    mAspect.Set(mWidth, mHeight);
    const plat::DesktopConfig& desktop = plat::DirectDrawDevice::Get().config;
    mDesktopWidth = desktop.width;
    mDesktopHeight = desktop.height;
    mDesktopAspect.Set(mDesktopWidth, mDesktopHeight);
    // Starts from a display the same shape as the drawing, shown one to one. InitWindowed and
    // InitFullScreen change these values only when they choose a wider display, so a second Init
    // depends on this reset.
    mDisplayWidth = mWidth;
    mDisplayHeight = mHeight;
    mDisplayAspect = mAspect;
    mIsWidescreen = false;
    mPresentationRect = Rect(0, 0, mWidth, mHeight);
    if (mApp) {
        mApp->mScreenX = 0;
        mApp->mScreenY = 0;
        mApp->mScreenWidth = mWidth;
        mApp->mScreenHeight = mHeight;
        mFullscreenBits = mApp->mColorDepth;
    }
    mHasOldCursorArea = false;
    mIsWindowed = windowed;
    DebugPrint("Application requests %4lu x %4lu [%2d:%2d]\n", (unsigned long)mWidth, (unsigned long)mHeight,
               mAspect.mNumerator, mAspect.mDenominator);

    if (!mDD7 && CheckResult(createResult, "DirectDrawCreate"))
        return RESULT_DD_CREATE_FAIL;

    const int result = windowed ? InitWindowed() : InitFullScreen();
    if (result != RESULT_OK)
        return result;

    DebugPrint("Draw buffer is       %4lu x %4lu [%2d:%2d]\n", (unsigned long)mWidth, (unsigned long)mHeight,
               mAspect.mNumerator, mAspect.mDenominator);

    // The refresh rate, kept within 60..100 Hz.
    uint32_t hz = 0;
    const int32_t freq = mDD->GetMonitorFrequency(&hz);
    mRefreshRate = int32_t(hz);
    // A failed query or a rate below 60 becomes 60, and a rate above 100 becomes 100. The result
    // is never zero, so the division below is defined: 75 Hz gives 13 ms, a reported 144 Hz
    // becomes 100 and gives 10 ms.
    if (Failed(freq) || hz < 60 || hz > 100) {
        mRefreshRate = Failed(freq) || hz < 60 ? 60 : 100;
        if (mApp)
            mApp->mRefreshRateAdjusted = true;
    }
    mMillisecondsPerFrame = 1000 / mRefreshRate;

    // The cursor's two areas.
    plat::DDSurfaceDesc area;
    area.flags = plat::DDSD_CAPS | plat::DDSD_WIDTH | plat::DDSD_HEIGHT;
    area.caps = plat::DDSCAPS_OFFSCREENPLAIN | plat::DDSCAPS_SYSTEMMEMORY;
    area.width = mCursorWidth;
    area.height = mCursorHeight;
    if (CheckResult(CreateSurface(area, &mOldCursorArea), "CreateSurface OldCursorArea"))
        return RESULT_SURFACE_FAIL;
    if (CheckResult(CreateSurface(area, &mNewCursorArea), "CreateSurface NewCursorArea"))
        return RESULT_SURFACE_FAIL;
    // The images wrap the two surfaces, while the raw pointers remain in the display and are
    // released by Cleanup after the images are gone.
    mOldCursorAreaImage = std::make_unique<DDImage>(this);
    mOldCursorAreaImage->SetSurface(mOldCursorArea);
    mOldCursorAreaImage->SetAlphaKind(false, false);
    mNewCursorAreaImage = std::make_unique<DDImage>(this);
    mNewCursorAreaImage->SetSurface(mNewCursorArea);
    mNewCursorAreaImage->SetAlphaKind(false, false);

    // The pixel layout and the additive tables.
    plat::DDSurfaceDesc desc;
    mPrimarySurface->GetSurfaceDesc(desc);
    const plat::DDPixelFormat& pf = desc.pixelFormat;
    if (pf.rgbBitCount != 16 && pf.rgbBitCount != 32)
        return RESULT_INVALID_COLORDEPTH;
    SetLayout(int(pf.rgbBitCount), pf.rBitMask, pf.gBitMask, pf.bBitMask);
    // Each channel gets a table of its own because the widths can differ: 5 bits need 63 entries,
    // 6 bits need 127.
    mRedAddTable = SaturationTable(mRedBits);
    mGreenAddTable = SaturationTable(mGreenBits);
    mBlueAddTable = SaturationTable(mBlueBits);
    PrepareCursorImage();

    RecreateScreenImage(mVideoOnlyDraw);

    // The renderer starts last, when the surfaces and pixel layout it is handed through this
    // display are complete.
    if (mIs3D && !mD3DInterface->Init(this)) {
        mErrorText = "3D init error: " + gLast3DError;
        return RESULT_3D_FAIL;
    }
    mInitialized = true;
    return RESULT_OK;
}

// Settles the shape, then makes the primary and draw surfaces. Take an 800 x 600 drawing with a
// forced 16:9: the display becomes 16 * 600 / 9 = 1066 wide. With mWidenDrawingArea the draw
// surface grows to 1066 x 600; otherwise it stays 800 wide and is presented at x = (1066 - 800) /
// 2 = 133.
int DDInterface::InitWindowed()
{
    const Ratio forced = mApp ? mApp->mAspectRatio : Ratio(4, 3);
    DebugPrint("Hack aspect is                   [%2d:%2d]\n", forced.mNumerator, forced.mDenominator);
    if (mApp && mApp->mForceWindowAspect && mAspect < forced) {
        // Shown wider than drawn; the window itself keeps its size here.
        mIsWidescreen = true;
        mDisplayWidth = forced.mNumerator * mHeight / forced.mDenominator;
        mDisplayHeight = mHeight;
        mDisplayAspect = forced;
        if (mApp->mWidenDrawingArea) {
            mWidth = mDisplayWidth;
            mHeight = mDisplayHeight;
            mAspect = mDisplayAspect;
            mPresentationRect = Rect(0, 0, mDisplayWidth, mDisplayHeight);
        } else {
            mPresentationRect = Rect((mDisplayWidth - mWidth) / 2, 0, mWidth, mHeight);
        }
    }
    DebugPrint("Window is            %4lu x %4lu [%2d:%2d]\n", (unsigned long)mDisplayWidth,
               (unsigned long)mDisplayHeight, mDisplayAspect.mNumerator, mDisplayAspect.mDenominator);

    // DirectDraw refuses to create surfaces until a cooperative level has been set, so this
    // precedes the primary.
    mDD->SetCooperativeLevel(mHWnd, plat::DDSCL_NORMAL);

    plat::DDSurfaceDesc primary;
    primary.flags = plat::DDSD_CAPS;
    primary.caps = plat::DDSCAPS_PRIMARYSURFACE | (mIs3D ? uint32_t(plat::DDSCAPS_3DDEVICE) : 0u);
    const int32_t created = CreateSurface(primary, &mPrimarySurface);
    // Tested ahead of the general failure so that an unsupported desktop depth gets its own
    // result. CheckResult is called here only to record the error text.
    if (created == plat::DDERR_INVALIDPIXELFORMAT) {
        CheckResult(created, "CreateSurface Windowed Primary");
        return RESULT_INVALID_COLORDEPTH;
    }
    if (CheckResult(created, "CreateSurface Windowed Primary"))
        return RESULT_SURFACE_FAIL;

    return CreateDrawSurfaceAndClipper("CreateSurface Windowed DrawSurface", "CreateClipper Windowed");
}

// Shared by both modes and called once mPrimarySurface exists and mWidth and mHeight are final. It
// returns RESULT_OK, which is zero, so a caller may treat any other value as failure.
int DDInterface::CreateDrawSurfaceAndClipper(const char* surfaceContext, const char* clipperContext)
{
    plat::DDSurfaceDesc draw;
    draw.flags = plat::DDSD_CAPS | plat::DDSD_WIDTH | plat::DDSD_HEIGHT;
    // The renderer draws into this surface, so with 3D it must be a 3D-capable one in video
    // memory. Without 3D it lies in system memory, where the processor draws into it directly.
    draw.caps = plat::DDSCAPS_OFFSCREENPLAIN |
                (mIs3D ? plat::DDSCAPS_3DDEVICE | plat::DDSCAPS_VIDEOMEMORY : plat::DDSCAPS_SYSTEMMEMORY);
    draw.width = mWidth;
    draw.height = mHeight;
    if (CheckResult(CreateSurface(draw, &mDrawSurface), surfaceContext))
        return RESULT_SURFACE_FAIL;

    plat::DDClipper* clipper = nullptr;
    if (CheckResult(mDD->CreateClipper(0, &clipper), clipperContext))
        return RESULT_FAIL;
    // The clipper confines blits on the primary to the visible part of the window; without it they
    // could paint over other windows. If the window cannot be attached, the primary simply gets no
    // clipper and setup continues.
    if (!Failed(clipper->SetHWnd(0, mHWnd)))
        mPrimarySurface->SetClipper(clipper);
    // Drops only the local reference; the primary keeps its own while the clipper is attached.
    clipper->Release();
    return RESULT_OK;
}

// Only 3D is fitted to a wider desktop. For 800 x 600 on 1920 x 1080, mWidenDrawingArea makes the
// draw surface 16 * 600 / 9 = 1066 wide and fills the screen. Otherwise the picture is scaled to
// 800 * 1080 / 600 = 1440 wide and starts at x = (1920 - 1440) / 2 = 240. In the remaining cases
// the display mode is set to the drawing's own size.
int DDInterface::InitFullScreen()
{
    DebugPrint("Desktop is           %4lu x %4lu [%2d:%2d]\n", (unsigned long)mDesktopWidth,
               (unsigned long)mDesktopHeight, mDesktopAspect.mNumerator, mDesktopAspect.mDenominator);
    if (mIs3D && mAspect < mDesktopAspect) {
        mIsWidescreen = true;
        mDisplayWidth = mDesktopWidth;
        mDisplayHeight = mDesktopHeight;
        mDisplayAspect = mDesktopAspect;
        if (mApp && mApp->mWidenDrawingArea) {
            mAspect = mDesktopAspect;
            mWidth = mDesktopAspect.mNumerator * mHeight / mDesktopAspect.mDenominator;
            mPresentationRect = Rect(0, 0, mDesktopWidth, mDesktopHeight);
        } else {
            const int width = mWidth * mDesktopHeight / mHeight;
            mPresentationRect = Rect((mDesktopWidth - width) / 2, 0, width, mDesktopHeight);
        }
    }
    DebugPrint("Display is           %4lu x %4lu [%2d:%2d]\n", (unsigned long)mDisplayWidth,
               (unsigned long)mDisplayHeight, mDisplayAspect.mNumerator, mDisplayAspect.mDenominator);

    // Exclusive access has to come before the mode change, and the mode change before the
    // surfaces, since CreateSurface judges them by the primary's format.
    if (CheckResult(mDD->SetCooperativeLevel(mHWnd, plat::DDSCL_EXCLUSIVE | plat::DDSCL_FULLSCREEN),
                    "SetCooperativeLevel FullScreen"))
        return RESULT_EXCLUSIVE_FAIL;
    if (CheckResult(mDD->SetDisplayMode(mDisplayWidth, mDisplayHeight, mFullscreenBits), "SetDisplayMode FullScreen"))
        return RESULT_DISPCHANGE_FAIL;

    plat::DDSurfaceDesc primary;
    primary.flags = plat::DDSD_CAPS | plat::DDSD_BACKBUFFERCOUNT;
    primary.backBufferCount = 1;
    primary.caps = plat::DDSCAPS_PRIMARYSURFACE | plat::DDSCAPS_FLIP | plat::DDSCAPS_COMPLEX |
                   (mIs3D ? uint32_t(plat::DDSCAPS_3DDEVICE) : 0u);
    if (CheckResult(CreateSurface(primary, &mPrimarySurface), "CreateSurface FullScreen Primary"))
        return RESULT_SURFACE_FAIL;
    // The back buffer was created along with the primary and is only fetched here. The reference
    // obtained is released by Cleanup.
    if (CheckResult(mPrimarySurface->GetAttachedSurface(plat::DDSCAPS_BACKBUFFER, &mSecondarySurface),
                    "GetAttachedSurface"))
        return RESULT_SURFACE_FAIL;
    // Frames are written only inside mPresentationRect, so nothing later would paint the bars
    // beside it. Both pages are cleared because flipping shows them in turn.
    if (mIsWidescreen) {
        ClearSurface(mPrimarySurface);
        ClearSurface(mSecondarySurface);
    }

    if (int result = CreateDrawSurfaceAndClipper("CreateSurface FullScreen DrawSurface", "CreateClipper FullScreen"))
        return result;
    if (mApp && !mApp->mPageFlippingAllowed)
        mDD->FlipToGDISurface();
    return RESULT_OK;
}

// Without a DirectDraw object there is nothing to flip, and the call reports success.
int32_t DDInterface::FlipToGDISurface()
{
    CritSectGuard g(mCritSect);
    return mDD ? mDD->FlipToGDISurface() : plat::DD_OK;
}

void DDInterface::ClearSurface(plat::DDSurface* surface)
{
    if (!surface)
        return;
    plat::DDSurfaceDesc desc;
    if (Failed(surface->Lock(nullptr, desc, plat::DDLOCK_WAIT | plat::DDLOCK_WRITEONLY)))
        return;
    uint8_t* row = static_cast<uint8_t*>(desc.surface);
    // Advances by the pitch, since a row in memory may be longer than its visible pixels, and
    // clears only the pixels: 800 pixels at 32 bits are 3200 bytes. A null surface or a failed
    // lock leaves everything unchanged.
    for (int y = 0; y < desc.height; ++y, row += desc.pitch)
        std::memset(row, 0, size_t(desc.width) * (desc.pixelFormat.rgbBitCount / 8));
    surface->Unlock();
}

void DDInterface::RecreateScreenImage(bool inVideoMemory)
{
    CritSectGuard g(mCritSect);
    mVideoOnlyDraw = inVideoMemory;
    // In full screen the back buffer already exists and is used as it is. In a window an extra
    // video-memory surface takes its place; if that cannot be made, the screen image falls back to
    // the draw surface and the flag is cleared to match.
    if (mVideoOnlyDraw && !mSecondarySurface) {
        plat::DDSurfaceDesc desc;
        desc.flags = plat::DDSD_CAPS | plat::DDSD_WIDTH | plat::DDSD_HEIGHT;
        desc.caps = plat::DDSCAPS_OFFSCREENPLAIN | plat::DDSCAPS_VIDEOMEMORY;
        desc.width = mWidth;
        desc.height = mHeight;
        if (Failed(CreateSurface(desc, &mSecondarySurface)))
            mVideoOnlyDraw = false;
    }
    mScreenImage.reset();
    mScreenImage = std::make_unique<DDImage>(this);
    mScreenImage->SetSurface(mVideoOnlyDraw ? mSecondarySurface : mDrawSurface);
    mScreenImage->mSurfaceOnly = mVideoOnlyDraw;
    mScreenImage->mInVideoMemory = mVideoOnlyDraw;
    mScreenImage->SetAlphaKind(false, false);
}

// Works out source and destination rectangles, narrows them when only part of the frame changed,
// then presents by one of four routes: windowed from the draw surface, windowed from video memory,
// full-screen flip, or full-screen blit. mInRedraw is raised meanwhile and has to be lowered on
// every way out.
bool DDInterface::Redraw(const Rect* rect)
{
    CritSectGuard g(mCritSect);
    if (!mInitialized)
        return false;
    plat::DDBltFx fx;
    mInRedraw = true;
    if (mIs3D) {
        // A recorded renderer error switches 3D off and drops this frame. Later calls skip this
        // block because mIs3D is then false.
        if (!gLast3DError.empty()) {
            mInRedraw = false;
            mIs3D = false;
            return false;
        }
        // The scene must be closed before the surface it draws into is read for presenting.
        if (mD3DInterface->mSceneOpen)
            mD3DInterface->EndScene();
    }

    plat::DDRect src{0, 0, mWidth, mHeight};
    // Right and bottom are exclusive edges, so width and height are added to the origin. In a
    // window the client origin is added next, because the primary is addressed in desktop
    // coordinates.
    plat::DDRect dest{mPresentationRect.mX, mPresentationRect.mY, mPresentationRect.mX + mPresentationRect.mWidth,
                      mPresentationRect.mY + mPresentationRect.mHeight};
    if (mIsWidescreen)
        fx.ddfx |= plat::DDBLTFX_ARITHSTRETCHY;
    int ox, oy;
    ClientOrigin(ox, oy);
    dest.left += ox;
    dest.right += ox;
    dest.top += oy;
    dest.bottom += oy;

    // Waits until drawing into the surface has finished.
    plat::DDSurfaceDesc flush;
    if (!Failed(mDrawSurface->Lock(nullptr, flush, plat::DDLOCK_READONLY | plat::DDLOCK_WAIT)))
        mDrawSurface->Unlock();

    const bool waitForBlank = mApp && mApp->mWaitForVSync && !mApp->mVBlankWaitSuppressed;
    const bool flipping = !mIsWindowed && !(mApp && mApp->mGDISurfaceShown) && (!mApp || mApp->mPageFlippingAllowed);
    // Only the rectangle's rows, in its columns, are presented when the
    // frame is shown one to one, without the program's cursor and without
    // waiting for the beam; a flip takes the rows and columns of the frame
    // before too, which the page it shows now lacks.
    int top = 0, bottom = mHeight;
    // The rows of the frame that show something new, as the drawing found
    // them, and their columns (the rectangle's, all of them for one with no
    // width): the display takes them as they are, comparing no row.
    std::vector<std::pair<int, int>> newRows;
    int newLeft = 0, newRight = mWidth;
    const int frameLeft = dest.left;
    if (rect && !waitForBlank && !mCursorImage && !mIsWidescreen && dest.right - dest.left == mWidth &&
        dest.bottom - dest.top == mHeight) {
        top = std::clamp(rect->mY, 0, mHeight);
        // The sum is formed in 64 bits so that a huge height cannot overflow, and from the
        // unclamped mY so that a part above the frame is cut off: mY = -10 with height 30 gives
        // rows 0 to 20.
        bottom = std::clamp(ClampToInt(int64_t(rect->mY) + rect->mHeight), top, mHeight);
        if (top >= bottom) {
            // Nothing changed: the screen shows the frame already.
            mInRedraw = false;
            // The remembered flip area is left alone, because no page was flipped.
            return true;
        }
        const int left = std::clamp(rect->mX, 0, mWidth);
        const int right = std::clamp(ClampToInt(int64_t(rect->mX) + rect->mWidth), left, mWidth);
        if (left < right) {
            newLeft = left;
            newRight = right;
        }
        if (mRedrawSpans) {
            // Each span is cut to the presented rows and moved to screen coordinates. This uses
            // dest.top while it still means the frame's top edge; it is shifted further down.
            for (const RowSpan& span : *mRedrawSpans)
                if (std::max(span.mTop, top) < std::min(span.mBottom, bottom))
                    newRows.emplace_back(dest.top + std::max(span.mTop, top), dest.top + std::min(span.mBottom, bottom));
        } else {
            newRows.emplace_back(dest.top + top, dest.top + bottom);
        }
        int copyLeft = newLeft, copyRight = newRight;
        // The area remembered is what this frame changed, not the enlarged area copied. If the
        // last flip changed rows 100 to 150 and this one changes 120 to 200, rows 100 to 200 are
        // copied but 120 to 200 are remembered. The initial INT_MAX limits are clamped to the
        // frame, so a first partial flip copies everything.
        if (flipping) {
            const int lastTop = mLastFlipTop, lastBottom = mLastFlipBottom;
            const int lastLeft = mLastFlipLeft, lastRight = mLastFlipRight;
            mLastFlipTop = top;
            mLastFlipBottom = bottom;
            mLastFlipLeft = newLeft;
            mLastFlipRight = newRight;
            if (lastTop < lastBottom) {
                top = std::clamp(std::min(top, lastTop), 0, mHeight);
                bottom = std::clamp(std::max(bottom, lastBottom), top, mHeight);
                copyLeft = std::clamp(std::min(copyLeft, lastLeft), 0, mWidth);
                copyRight = std::clamp(std::max(copyRight, lastRight), copyLeft, mWidth);
            }
        }
        src.top = top;
        src.bottom = bottom;
        // The far edge is computed before the near edge moves, as both start from the frame's
        // origin. With the frame at y = 40 and rows 100 to 200, bottom becomes 240 and then top
        // 140; columns follow the same order.
        dest.bottom = dest.top + bottom;
        dest.top += top;
        src.left = copyLeft;
        src.right = copyRight;
        dest.right = dest.left + copyRight;
        dest.left += copyLeft;
    } else {
        // A whole frame counts as changed everywhere, so the next partial flip copies the whole
        // frame to the other page.
        mLastFlipTop = 0;
        mLastFlipBottom = mHeight;
        mLastFlipLeft = 0;
        mLastFlipRight = mWidth;
    }

    // A frame drawn straight into the back page holds there what was drawn
    // into it two frames ago: only a compare knows where it shows something
    // new.
    if (!newRows.empty() && !(mVideoOnlyDraw && flipping))
        mPrimarySurface->SetNewRows(std::move(newRows), frameLeft + newLeft, frameLeft + newRight);
    int32_t result = plat::DD_OK;
    const char* context;
    if (mIsWindowed && !mVideoOnlyDraw) {
        // The position is copied before drawing because the cursor thread may change it at any
        // moment; the copy records where this frame's cursor was meant to be.
        mCursorDrawnX = mCursorX.load();
        mCursorDrawnY = mCursorY.load();
        DrawCursor(mDrawSurface, false);
        if (!waitForBlank) {
            // Without a beam wait one blit is enough. With it, SplitPresent is tried until it has
            // failed three times in a row; after that this route waits for the vertical blank and
            // blits the frame whole.
            result = mPrimarySurface->Blt(&dest, mDrawSurface, &src, plat::DDBLT_WAIT, &fx);
        } else if (mScanLineFailCount < 3) {
            result = SplitPresent(dest, src, fx);
        } else {
            mDD->WaitForVerticalBlank(plat::DDWAITVB_BLOCKBEGIN);
            result = mPrimarySurface->Blt(&dest, mDrawSurface, &src, plat::DDBLT_WAIT, &fx);
        }
        // The cursor was drawn into the draw surface only to be presented, so it is taken out
        // again before further drawing. The flag is then set again, because the primary still
        // shows the cursor.
        if (mHasOldCursorArea) {
            // The primary shows the cursor; the old area holds what lies under it.
            RestoreCursorArea(mDrawSurface, false);
            mHasOldCursorArea = true;
        }
        context = "Redraw Windowed";
    } else if (mIsWindowed) {
        if (waitForBlank)
            mDD->WaitForVerticalBlank(plat::DDWAITVB_BLOCKBEGIN);
        mCursorDrawnX = mCursorX.load();
        mCursorDrawnY = mCursorY.load();
        DrawCursor(mSecondarySurface, false);
        result = mPrimarySurface->Blt(&dest, mSecondarySurface, &src, plat::DDBLT_WAIT, &fx);
        context = "Redraw Windowed";
    } else if (flipping) {
        // With mVideoOnlyDraw the frame was already drawn into the back buffer, so there is
        // nothing to copy before the cursor and the flip.
        if (!mVideoOnlyDraw)
            mSecondarySurface->Blt(&dest, mDrawSurface, &src, plat::DDBLT_WAIT, &fx);
        mCursorDrawnX = mCursorX.load();
        mCursorDrawnY = mCursorY.load();
        DrawCursor(mSecondarySurface, true);
        result = mPrimarySurface->Flip(nullptr, plat::DDFLIP_WAIT);
        context = "Redraw FullScreen Flip";
    } else {
        result = mPrimarySurface->Blt(&dest, mDrawSurface, &src, plat::DDBLT_WAIT, &fx);
        context = "Redraw FullScreen Blt";
    }
    mInRedraw = false;
    return !CheckResult(result, context);
}

// Rows must be in ascending order, since the first span's top and the last span's bottom are taken
// as the outer limits. An empty column span means the full width.
bool DDInterface::RedrawRows(const std::vector<RowSpan>& rows, const ColumnSpan& columns)
{
    // An empty list still goes through Redraw, because a stretched frame, a program cursor or a
    // beam wait makes it present the whole frame regardless.
    if (rows.empty()) {
        const Rect none;
        return Redraw(&none);
    }
    const int left = columns.Empty() ? 0 : std::clamp(columns.mLeft, 0, mWidth);
    const int right = columns.Empty() ? mWidth : std::clamp(columns.mRight, left, mWidth);
    // This condition must stay the same as the one in Redraw. If they disagreed, several spans
    // could each cause a flip of their own.
    const bool flipping = !mIsWindowed && !(mApp && mApp->mGDISurfaceShown) && (!mApp || mApp->mPageFlippingAllowed);
    if (flipping || rows.size() == 1) {
        // A flip shows the rows of all spans at once; the display is told
        // each span.
        const Rect all(left, rows.front().mTop, right - left, rows.back().mBottom - rows.front().mTop);
        // For rows 10 to 20 and 300 to 310, Redraw gets one rectangle from 10 to 310 but reports
        // the two spans separately. The pointer borrows the caller's vector, so it is cleared as
        // soon as Redraw returns.
        mRedrawSpans = &rows;
        const bool shown = Redraw(&all);
        mRedrawSpans = nullptr;
        return shown;
    }
    for (const RowSpan& span : rows) {
        const Rect part(left, span.mTop, right - left, span.mBottom - span.mTop);
        // Stops at the first failure; spans already presented stay on the screen.
        if (!Redraw(&part))
            return false;
    }
    return true;
}

int32_t DDInterface::SplitPresent(const plat::DDRect& dest, const plat::DDRect& src, plat::DDBltFx& fx)
{
    const int half = (mApp ? mApp->mHeight : mHeight) / 2;
    const uint32_t target = uint32_t(dest.top + half);
    const uint32_t bottom = uint32_t(dest.top + mHeight);
    const uint32_t screenHeight = uint32_t(mDesktopHeight);

    // Wait until the beam has passed the middle of the frame's area.
    const uint32_t start = plat::GetTickCount();
    // The beam must first be seen above the middle, so that a crossing is caught as it happens.
    // With the middle at 400, a first reading of 450 is ignored, while 390 followed by 405 starts
    // the copy. Unsigned subtraction keeps the 200 ms limit right when the tick counter wraps.
    bool seenAbove = false, go = false;
    uint32_t line = 0, lastRead = 0;
    while (plat::GetTickCount() - start < 200) {
        const int32_t r = mDD->GetScanLine(&line);
        if (r == plat::DDERR_VERTICALBLANKINPROGRESS) {
            go = seenAbove;
            if (go)
                break;
            continue;
        }
        if (Failed(r))
            break;
        lastRead = line;
        if (line < target && line < screenHeight) {
            seenAbove = true;
        } else if (seenAbove) {
            go = true;
            break;
        }
    }
    // No crossing was seen in time or the scan line could not be read: count the failure and
    // present the whole frame at the next vertical blank.
    if (!go) {
        ++mScanLineFailCount;
        mDD->WaitForVerticalBlank(plat::DDWAITVB_BLOCKBEGIN);
        return mPrimarySurface->Blt(&dest, mDrawSurface, &src, plat::DDBLT_WAIT, &fx);
    }
    plat::DDRect topDest{dest.left, dest.top, dest.right, int32_t(target)};
    plat::DDRect topSrc{src.left, src.top, src.right, half};
    mPrimarySurface->Blt(&topDest, mDrawSurface, &topSrc, plat::DDBLT_WAIT, &fx);
    // Then until the beam has wrapped or passed the bottom of the area.
    const uint32_t before = lastRead;
    const uint32_t again = plat::GetTickCount();
    // After a crossing at 405, a reading of 3 means the beam has wrapped and 700 that it is past
    // the frame. Failed reads, including those during the blank, are retried; after 200 ms the
    // lower half is copied anyway.
    while (plat::GetTickCount() - again < 200) {
        if (Failed(mDD->GetScanLine(&line)))
            continue;
        if (line < before || line >= bottom)
            break;
    }
    plat::DDRect bottomDest{dest.left, int32_t(target), dest.right, int32_t(bottom)};
    plat::DDRect bottomSrc{src.left, half, src.right, src.bottom};
    mScanLineFailCount = 0;
    return mPrimarySurface->Blt(&bottomDest, mDrawSurface, &bottomSrc, plat::DDBLT_WAIT, &fx);
}

// The set holds plain pointers and owns none of them. An image must be removed before it is
// destroyed, or the destructor would call DetachFromDisplay on a dead object. Adding twice or
// removing an absent image changes nothing.
void DDInterface::AddImage(DDImage* image)
{
    CritSectGuard g(mCritSect);
    mDDImageSet.insert(image);
}

void DDInterface::RemoveImage(DDImage* image)
{
    CritSectGuard g(mCritSect);
    mDDImageSet.erase(image);
}

void DDInterface::RemoveImageTextures(MemoryImage* image)
{
    // The renderer is already gone when the destructor detaches the remaining images, so a call
    // from then on does nothing.
    if (mD3DInterface)
        mD3DInterface->RemoveImageTextures(image);
}

// The rules apply in order. A clean test with auto3D turns 3D on even if it was off, and a failure
// turns it off. A warning turns it off when the result is new or no choice is stored; otherwise
// the current setting stands. So an unchanged warning with a stored choice keeps current, as does
// a clean test without auto3D.
bool DDInterface::Use3DAfterTest(bool current, bool auto3D, const D3DTester& tester, bool choiceStored)
{
    const bool failed = !tester.mFailureReason.empty();
    const bool warned = !tester.mWarning.empty();
    if (auto3D && !failed && !warned)
        return true;
    if (failed)
        return false;
    if (tester.mResultChanged && warned)
        return false;
    if (warned && !choiceStored)
        return false; // an unlisted or denied adapter is not chosen on its own
    return current;
}

// False as well when no test has run, so a false answer alone does not prove there was a problem.
bool DDInterface::Tester3DClean() const
{
    return mD3DTester && mD3DTester->mFailureReason.empty() && mD3DTester->mWarning.empty();
}

bool DDInterface::TesterNewResult() const { return mD3DTester && mD3DTester->mResultChanged; }

bool DDInterface::DecideUse3D(plat::WindowHandle window)
{
    // The tester's existence marks the test as done. Cleanup keeps it, so a second Init does not
    // test again and mIs3D retains its value. Without an application, or when it wants neither
    // automatic 3D nor a test, mIs3D is also left alone.
    if (mD3DTester || !mApp || (!mApp->mAuto3D && !mApp->mTest3D))
        return false;
    mD3DTester = std::make_unique<D3DTester>();
    // The memory limits are filled in before the run so that the test can take them into account.
    mD3DTester->mMinVidMemory = mApp->mMinVidMemory3D;
    mD3DTester->mRecommendedVidMemory = mApp->mRecommendedVidMemory3D;
    mD3DTester->RunAndRecord(window, mDD7);
    mIs3D = Use3DAfterTest(mIs3D, mApp->mAuto3D, *mD3DTester, m3DChoiceStored);
    return true;
}

} // namespace Zelk
