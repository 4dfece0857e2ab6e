/*
 * Answers requests about resources by passing them to the application or by testing the concrete
 * class of an image or font. Queries give an empty, null or false answer when the application
 * pointer is null or the object is of another class, and calls that change an object then do
 * nothing.
 */
#include "framework/app/AppResourceHost.h"

#include "framework/app/ZelkAppBase.h"
#include "framework/fonts/FontData.h"
#include "framework/fonts/ImageFont.h"
#include "framework/fonts/SysFont.h"
#include "framework/graphics/DDImage.h"

namespace Zelk {

SharedImageRef AppResourceHost::GetSharedImage(const std::string& path, const std::string& variant, bool* isNew)
{
    *isNew = false;
    return mApp ? mApp->GetSharedImage(path, variant, isNew) : SharedImageRef();
}

bool AppResourceHost::Is3DAccelerated()
{
    return mApp && mApp->Is3DAccelerated();
}

// The pointer is borrowed: the application's mSoundManager keeps ownership, so callers must not
// delete it.
SoundManager* AppResourceHost::GetSoundManager()
{
    return mApp ? mApp->mSoundManager.get() : nullptr;
}

void AppResourceHost::SetSurfaceWanted(MemoryImage* image)
{
    // dynamic_cast yields null for a null pointer as well, so no separate check is needed.
    if (DDImage* surfaceImage = dynamic_cast<DDImage*>(image))
        surfaceImage->mSurfaceWanted = true;
}

bool AppResourceHost::HasSurface(MemoryImage* image)
{
    DDImage* surfaceImage = dynamic_cast<DDImage*>(image);
    return surfaceImage && surfaceImage->mSurface;
}

std::unique_ptr<Font> AppResourceHost::MakeSysFont(const std::string& face, int size, bool bold, bool italic,
                                                   bool underline, bool shadow, bool simulateBold)
{
    auto font = std::make_unique<SysFont>(face, size, bold, italic, underline);
    // These two are no constructor arguments, so they are set before the font is handed out as a
    // plain Font.
    font->mDrawShadow = shadow;
    font->mSimulateBold = simulateBold;
    return font;
}

std::unique_ptr<Font> AppResourceHost::MakeImageFont(const std::string& path)
{
    return std::make_unique<ImageFont>(mApp, path);
}
bool AppResourceHost::IsImageFont(Font* font) { return dynamic_cast<ImageFont*>(font) != nullptr; }

bool AppResourceHost::ImageFontLoaded(Font* font)
{
    auto* imageFont = dynamic_cast<ImageFont*>(font);
    return imageFont && imageFont->mFontData->mInitialized;
}

void AppResourceHost::AddTag(Font* font, const std::string& tag)
{
    if (auto* imageFont = dynamic_cast<ImageFont*>(font))
        imageFont->AddTag(tag);
}

void AppResourceHost::Prepare(Font* font)
{
    if (auto* imageFont = dynamic_cast<ImageFont*>(font))
        imageFont->Prepare();
}

} // namespace Zelk
