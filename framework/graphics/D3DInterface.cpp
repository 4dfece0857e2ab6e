// The renderer's device, its per-scene states, the record of 3D failures and
// the texture cache of memory images.
#include "framework/graphics/D3DInterface.h"

#include "framework/graphics/DDInterface.h"
#include "framework/graphics/DirectXErrorName.h"
#include "framework/graphics/GraphicsHost.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/PixelFormat.h"
#include "framework/graphics/TextureData.h"
#include "platform/Platform.h"

#include <algorithm>

namespace Zelk {

std::string gLast3DError;
// A second name for the same mask, so a change through either name is seen through both.
int& gSupportedTextureFormats = gSupportedPixelFormats;
int gMinTextureWidth = 64, gMinTextureHeight = 64, gMaxTextureWidth = 64, gMaxTextureHeight = 64;
int gMaxTextureAspectRatio = 1;
int gTexturePieceSizes[1024];
bool gLinearFilter = false;
bool gDeviceLost = false;

namespace {

// The textures of an image as ARGB, while they hold its current pixels.
bool ReadTextureBits(MemoryImage* image, uint32_t* bits)
{
    TextureData* data = static_cast<TextureData*>(image->mTextureData);
    // Textures count as current only if their change count and size match the image; otherwise the
    // read fails and the bits are left alone.
    if (!data || data->mPixelFormat == 0 || data->mBitsChangedCount != image->mChangeCount ||
        data->mWidth != image->mWidth || data->mHeight != image->mHeight)
        return false;
    return data->ReadBack(image, bits);
}

} // namespace

plat::DDPixelFormat TexturePixelFormat(int code)
{
    SurfacePixelFormat f;
    BuildPixelFormat(code, f);
    plat::DDPixelFormat out;
    out.flags = f.mFlags;
    out.rgbBitCount = f.mRGBBitCount;
    out.rBitMask = f.mRedMask;
    out.gBitMask = f.mGreenMask;
    out.bBitMask = f.mBlueMask;
    out.alphaBitMask = f.mAlphaMask;
    return out;
}

// Called once per format the device offers. The platform's description is copied into the
// framework's own structure, then goes to the mask behind context, or to the global one when
// context is null.
int EnumTextureFormatCodes(const plat::DDPixelFormat* format, void* context)
{
    SurfacePixelFormat f;
    BuildPixelFormat(PixelFormat_Unknown, f);
    f.mFlags = format->flags;
    f.mRGBBitCount = format->rgbBitCount;
    f.mRedMask = format->rBitMask;
    f.mGreenMask = format->gBitMask;
    f.mBlueMask = format->bBitMask;
    f.mAlphaMask = format->alphaBitMask;
    return context ? EnumTextureFormatsToMask(&f, context) : EnumTextureFormatsToGlobal(&f, nullptr);
}

// Returns true on failure, so callers can write "if (CheckD3DResult(...)) return false". A success
// leaves the last recorded error in place.
bool CheckD3DResult(int32_t result, const char* context)
{
    if (!plat::Failed(result))
        return false;
    gLast3DError = std::string(context ? context : "") + ": " + DirectXErrorName(result);
    if (gGraphicsHost)
        gGraphicsHost->WriteRegistryString("Test3D\\RuntimeError", gLast3DError);
    return true;
}

void SetLinearFilter(plat::D3DDevice* device, bool linear)
{
    // The flag mirrors the device's filter state and saves three calls per draw. It holds only if
    // every filter change also updates it, as BeginDraw does.
    if (linear == gLinearFilter)
        return;
    const uint32_t filter = linear ? plat::D3DTFG_LINEAR : plat::D3DTFG_POINT;
    const char* context = linear ? "SetTextureStageState LINEAR" : "SetTextureStageState Point";
    CheckD3DResult(device->SetTextureStageState(0, plat::D3DTSS_MINFILTER, filter), context);
    CheckD3DResult(device->SetTextureStageState(0, plat::D3DTSS_MAGFILTER, filter), context);
    CheckD3DResult(device->SetTextureStageState(0, plat::D3DTSS_MIPFILTER, filter), context);
    gLinearFilter = linear;
}

D3DInterface::D3DInterface()
{
    gMinTextureWidth = gMinTextureHeight = 64;
    gMaxTextureWidth = gMaxTextureHeight = 64;
    gMaxTextureAspectRatio = 1;
    // Gives memory images a way to fetch their pixels back from textures when the textures are the
    // only holder.
    MemoryImage::sReadTextureBits = &ReadTextureBits;
}

D3DInterface::~D3DInterface()
{
    Cleanup();
}

// Cleanup leaves mDDInterface set, and the destructor takes this lock through Cleanup, so the
// display has to outlive this object.
CriticalSection& D3DInterface::Lock()
{
    return mDDInterface ? mDDInterface->mCritSect : mOwnLock;
}

bool D3DInterface::Init(DDInterface* display)
{
    // Runs before the new display is stored, so the old images are released under the old
    // display's lock.
    Cleanup();
    gLast3DError.clear();
    mDDInterface = display;
    mDD = display->mDD7;
    mHWnd = display->mHWnd;
    if (!display->mDrawSurface) {
        CheckD3DResult(plat::E_NOINTERFACE, "Query DrawSurface");
        return false;
    }
    // This reference is given back by Cleanup. mDD is only borrowed, so it is cleared there and
    // not released.
    display->mDrawSurface->AddRef();
    mDDSDrawSurface = display->mDrawSurface;
    return CreateDevice();
}

// A failure part way leaves what was already obtained in the members; the next Cleanup releases
// it.
bool D3DInterface::CreateDevice()
{
    if (CheckD3DResult(plat::QueryDirect3D(mDD, &mD3D), "QueryInterface IID_IDirect3D7"))
        return false;
    if (CheckD3DResult(mD3D->CreateDevice(mDDSDrawSurface, &mD3DDevice), "CreateDevice IID_IDirect3DHALDevice"))
        return false;
    plat::D3DDeviceDesc desc;
    if (CheckD3DResult(mD3DDevice->GetCaps(desc), ""))
        return false;

    // A maximum width of 0 is taken as no limits reported, and plain 64 x 64 square textures are
    // assumed.
    if (desc.maxTextureWidth == 0) {
        gMinTextureWidth = gMinTextureHeight = gMaxTextureWidth = gMaxTextureHeight = 64;
        gMaxTextureAspectRatio = 1;
    } else {
        gMinTextureWidth = std::max(int(desc.minTextureWidth), 1);
        gMinTextureHeight = std::max(int(desc.minTextureHeight), 1);
        // Larger limits are cut to 1024, so a device reporting 4096 is used with 1024. An aspect
        // ratio of 0 means unrestricted and becomes 65536.
        gMaxTextureWidth = int(std::min<uint32_t>(desc.maxTextureWidth, 1024));
        gMaxTextureHeight = int(std::min<uint32_t>(desc.maxTextureHeight, 1024));
        gMaxTextureAspectRatio = desc.maxTextureAspectRatio ? int(std::min<uint32_t>(desc.maxTextureAspectRatio, 65536))
                                                            : 65536;
    }
    gLinearFilter = false;

    // Emptied first so formats of an earlier device do not linger. Palette textures are then
    // dropped unless the device supports alpha in the palette.
    gSupportedTextureFormats = 0;
    mD3DDevice->EnumTextureFormats(&EnumTextureFormatCodes, nullptr);
    if (!(desc.triTextureCaps & plat::D3DPTEXTURECAPS_ALPHAPALETTE))
        gSupportedTextureFormats &= ~PixelFormat_Palette8;

    int width = 0, height = 0;
    if (plat::WindowSystem* windows = plat::Get().windows; windows && mHWnd)
        windows->ClientSize(mHWnd, width, height);
    if (width <= 0 || height <= 0) {
        // No window to measure: the draw surface is the client area.
        width = mDDSDrawSurface->Width();
        height = mDDSDrawSurface->Height();
    }
    mD3DViewport = plat::D3DViewport();
    mD3DViewport.width = uint32_t(std::max(width, 0));
    mD3DViewport.height = uint32_t(std::max(height, 0));
    mD3DDevice->SetViewport(mD3DViewport);
    mD3DDevice->Clear(0, nullptr, plat::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    return true;
}

// May be called repeatedly, also before any Init: each step does nothing when its object is
// absent. The scene ends and the textures go before the device they were made with is released.
void D3DInterface::Cleanup()
{
    if (mSceneOpen) {
        mD3DDevice->EndScene();
        mSceneOpen = false;
        gLast3DError.clear();
    }
    {
        CritSectGuard g(Lock());
        for (MemoryImage* image : mImageSet) {
            // Pixels the textures alone held come back into memory first.
            if (image->PixelsOnlyInTextures())
                image->GetBits();
            delete static_cast<TextureData*>(image->mTextureData);
            image->mTextureData = nullptr;
        }
        mImageSet.clear();
    }
    plat::SafeRelease(mD3DDevice);
    plat::SafeRelease(mD3D);
    plat::SafeRelease(mDDSDrawSurface);
    mDD = nullptr;
}

// Opens the scene on first use and returns true at once while it is open, so every draw can call
// it. False means nothing can be drawn now.
bool D3DInterface::BeginDraw()
{
    if (!mD3DDevice || (gGraphicsHost && gGraphicsHost->mMinimized))
        return false;
    if (mSceneOpen)
        return true;
    // A refused render target is treated as a lost device; the flag clears on the next attempt
    // that succeeds.
    if (plat::Failed(mD3DDevice->SetRenderTarget(mDDSDrawSurface, 0))) {
        gDeviceLost = true;
        return false;
    }
    gDeviceLost = false;
    plat::D3DDevice* d = mD3DDevice;
    d->BeginScene();
    // States for flat drawing in paint order: source over destination by alpha, no lighting, no
    // depth test, and no culling, so mirrored quads still show. Clamped addressing keeps the
    // opposite edge of a texture from bleeding in.
    d->SetRenderState(plat::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    d->SetRenderState(plat::D3DRENDERSTATE_SRCBLEND, plat::D3DBLEND_SRCALPHA);
    d->SetRenderState(plat::D3DRENDERSTATE_DESTBLEND, plat::D3DBLEND_INVSRCALPHA);
    d->SetRenderState(plat::D3DRENDERSTATE_LIGHTING, 0);
    d->SetTextureStageState(0, plat::D3DTSS_MINFILTER, plat::D3DTFG_POINT);
    d->SetTextureStageState(0, plat::D3DTSS_MAGFILTER, plat::D3DTFG_POINT);
    d->SetTextureStageState(0, plat::D3DTSS_MIPFILTER, plat::D3DTFG_POINT);
    d->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, plat::D3DTOP_MODULATE);
    d->SetTextureStageState(0, plat::D3DTSS_ADDRESSU, plat::D3DTADDRESS_CLAMP);
    d->SetTextureStageState(0, plat::D3DTSS_ADDRESSV, plat::D3DTADDRESS_CLAMP);
    d->SetRenderState(plat::D3DRENDERSTATE_DITHERENABLE, 0);
    d->SetRenderState(plat::D3DRENDERSTATE_SPECULARENABLE, 0);
    d->SetRenderState(plat::D3DRENDERSTATE_ZWRITEENABLE, 0);
    d->SetRenderState(plat::D3DRENDERSTATE_ZENABLE, 0);
    d->SetRenderState(plat::D3DRENDERSTATE_CULLMODE, plat::D3DCULL_NONE);
    mSceneOpen = true;
    // Matches the point filters just set; a stale true would make SetLinearFilter skip a needed
    // switch to linear.
    gLinearFilter = false;
    // A new render target starts without the band.
    if (mBanded)
        ApplyBand();
    return true;
}

// The band is remembered even with no scene open; BeginDraw then applies it.
void D3DInterface::SetBand(const Rect& band)
{
    mBanded = true;
    mBand = band;
    if (mSceneOpen)
        ApplyBand();
}

void D3DInterface::ClearBand()
{
    if (!mBanded)
        return;
    mBanded = false;
    if (mSceneOpen)
        ApplyBand();
}

void D3DInterface::ApplyBand()
{
    if (!mD3DDevice)
        return;
    // A null scissor lifts the restriction.
    if (!mBanded) {
        mD3DDevice->SetScissor(nullptr);
        return;
    }
    // Edges are summed in 64 bits and then limited: x = 10 with width 2147483647 would overflow an
    // int.
    const plat::DDRect rect{mBand.mX, mBand.mY, ClampToInt(int64_t(mBand.mX) + mBand.mWidth),
                            ClampToInt(int64_t(mBand.mY) + mBand.mHeight)};
    mD3DDevice->SetScissor(&rect);
}

void D3DInterface::EndScene()
{
    if (!mSceneOpen)
        return;
    mD3DDevice->EndScene();
    mSceneOpen = false;
    // Errors recorded during the scene are gone after this, so they must be read before it ends.
    gLast3DError.clear();
}

// Mode 1 adds: source 100 at alpha 128 over 200 gives about 50 + 200 = 250. Other modes mix: about
// 50 + 100 = 150. The setting lasts until the next call or the next scene, and the device must
// exist.
void D3DInterface::SetBlendMode(int drawMode)
{
    mD3DDevice->SetRenderState(plat::D3DRENDERSTATE_SRCBLEND, plat::D3DBLEND_SRCALPHA);
    mD3DDevice->SetRenderState(plat::D3DRENDERSTATE_DESTBLEND,
                               drawMode == 1 ? plat::D3DBLEND_ONE : plat::D3DBLEND_INVSRCALPHA);
}

// Makes the image's textures match its pixels and returns whether usable ones exist. The first
// call also registers the image, so Cleanup can find it.
bool D3DInterface::PrepareTextures(MemoryImage* image)
{
    TextureData* data = static_cast<TextureData*>(image->mTextureData);
    const bool isNew = data == nullptr;
    if (isNew) {
        data = new TextureData();
        image->mTextureData = data;
        CritSectGuard g(Lock());
        mImageSet.insert(image);
    }
    // Read before the textures are created, so the decision below rests on the image's state on
    // entry.
    const bool discard = image->mBitsDiscarded;
    // Unchanged size, pixels and texture flags mean the existing textures can be used as they are.
    if (data->mPixelFormat != 0 && data->mWidth == image->mWidth && data->mHeight == image->mHeight &&
        data->mBitsChangedCount == image->mChangeCount && data->mImageFlags == image->mTextureFlags)
        return true;
    data->CreateTextures(image, mD3DDevice, mDD);
    // Memory is given up only when the textures are first made; an image whose textures are
    // rebuilt keeps its pixels there. Other formats may lose bits, so only A8R8G8B8 may become the
    // sole holder.
    if (isNew && discard)
        image->DiscardBits();
    else if (isNew && data->mPixelFormat == PixelFormat_A8R8G8B8)
        image->LeavePixelsToTextures(); // they read back word for word
    return data->mPixelFormat != 0;
}

// The set holds plain pointers, so an image must be taken out before it is destroyed, or Cleanup
// would touch freed memory. Nothing is read back here.
void D3DInterface::RemoveImageTextures(MemoryImage* image)
{
    CritSectGuard g(Lock());
    delete static_cast<TextureData*>(image->mTextureData);
    image->mTextureData = nullptr;
    mImageSet.erase(image);
}

bool D3DInterface::ReadBackTextures(MemoryImage* image, uint32_t* bits)
{
    return ReadTextureBits(image, bits);
}

} // namespace Zelk
