#pragma once
#include "framework/base/AppServices.h"
#include "framework/base/CriticalSection.h"
#include "framework/base/Ratio.h"
#include "framework/graphics/SharedImage.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Zelk {

class D3DInterface;
class DDInterface;
class MemoryImage;

// What the display, its images and the fonts drawn on them need of the
// application object: the display settings it fills in (and the display
// writes back), the register of memory images, the shared images and the 3D
// renderer. The application implements it.
class GraphicsHost : public AppServices {
public:
    virtual bool Is3DAccelerated() = 0;
    // The 3D renderer while frames are drawn through it; null otherwise.
    virtual D3DInterface* Renderer3D() = 0;
    virtual void OnNew3DTestResult() = 0;
    // The image shared under the file name and variant.
    virtual SharedImageRef GetSharedImage(const std::string& fileName, const std::string& variant, bool* isNew) = 0;
    virtual void AddMemoryImage(MemoryImage* image) = 0;
    virtual void RemoveMemoryImage(MemoryImage* image) = 0;
    // Drops the image's renderer textures (none until the renderer exists).
    virtual void RemoveImageTextures(MemoryImage* image) = 0;
    // A lock only for the application's own sets when no display exists yet.
    virtual CriticalSection* DisplayLock() = 0;

    // ---- the display settings ----
    int32_t mWidth = 800;
    int32_t mHeight = 600;
    int32_t mColorDepth = 32;
    uint8_t mSaturationTable[512];
    bool mGDISurfaceShown = false;
    bool mPageFlippingAllowed = true;
    std::atomic<DDInterface*> mDDInterface{nullptr};
    bool mSharedImagePurgeWanted = false;
    bool mMinimized = false;
    bool mWaitForVSync = false;
    bool mVBlankWaitSuppressed = true;
    bool mAuto3D = false;
    bool mRefreshRateAdjusted = false; // the display moved the monitor's rate into 60..100
    bool mTest3D = true;
    int32_t mMinVidMemory3D = 6;
    int32_t mRecommendedVidMemory3D = 14;
    bool mWidenDrawingArea = false;
    int32_t mScreenX = 0, mScreenY = 0, mScreenWidth = 800, mScreenHeight = 600;
    bool mForceWindowAspect = false;
    Ratio mAspectRatio;
};

// The application object while one exists (set and cleared with it).
extern GraphicsHost* gGraphicsHost;

} // namespace Zelk
