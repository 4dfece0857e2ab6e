// The application's image services: the set of live memory images, images
// loaded from files, images shared by name, and copies of images.
#include "framework/app/ZelkAppBase.h"
#include "framework/base/StringUtil.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/resources/ImageLib.h"

#include <memory>
#include <vector>

namespace Zelk {

void ZelkAppBase::ReapplyAllImageReductions()
{
    CritSectGuard g(DisplayLock());
    for (MemoryImage* image : mMemoryImageSet)
        image->ReapplyReductions();
}

void ZelkAppBase::FreeAllNativeImageData()
{
    CritSectGuard g(DisplayLock());
    // An image whose pixels only its textures held gets them back here; its
    // textures go with it at once, not with the display a moment later, so
    // the images are never held twice over (pixels and textures) at a
    // change of the screen mode.
    for (MemoryImage* image : mMemoryImageSet) {
        image->FreeNativeData();
        RemoveImageTextures(image);
    }
}

void ZelkAppBase::FreeAllImageBuffers()
{
    CritSectGuard g(DisplayLock());
    for (MemoryImage* image : mMemoryImageSet)
        image->FreeExtraBuffers();
}

void ZelkAppBase::RemoveImageTextures(MemoryImage* image)
{
    if (DDInterface* dd = mDDInterface)
        dd->RemoveImageTextures(image);
}

void ZelkAppBase::PrepareToDraw(Image* image)
{
    auto* memory = dynamic_cast<MemoryImage*>(image);
    DDInterface* display = mDDInterface;
    if (!memory || !display || !display->mD3DInterface || !display->mD3DInterface->mD3DDevice || !Is3DAccelerated())
        return;
    display->mD3DInterface->PrepareTextures(memory);
}

std::vector<SharedImageRef> ZelkAppBase::SharedImagesHeld()
{
    std::vector<SharedImageRef> held;
    CritSectGuard g(DisplayLock());
    for (auto& entry : mSharedImageMap)
        if (entry.second.mImage)
            held.push_back(SharedImageRef(&entry.second));
    return held;
}

DDImage* ZelkAppBase::GetImage(const std::string& fileName, bool commitBits)
{
    std::unique_ptr<ImageLib::Image> decoded(ImageLib::GetImage(fileName, true));
    if (!decoded || !decoded->mBits)
        return nullptr;
    DDImage* image = new DDImage(mDDInterface);
    image->mFilePath = fileName;
    image->TakeBits(decoded->TakeBits(), decoded->mWidth, decoded->mHeight, commitBits);
    // What the pixels alone decide is found here, on the thread that reads
    // the picture, and not by the first frame that draws it: its kind of
    // alpha and its largest opaque rectangle.
    image->AnalyzeBits();
    image->OpaqueRect();
    return image;
}

SharedImageRef ZelkAppBase::GetSharedImage(const std::string& fileName, const std::string& variant, bool* isNew)
{
    const std::pair<std::string, std::string> key(StringToUpper(fileName), StringToUpper(variant));
    SharedImageRef ref;
    bool inserted = false;
    SharedImage* record = nullptr;
    {
        CritSectGuard g(DisplayLock());
        auto result = mSharedImageMap.insert(std::make_pair(key, SharedImage()));
        inserted = result.second;
        record = &result.first->second;
        ref = SharedImageRef(record);
    }
    if (isNew)
        *isNew = inserted;
    // Loaded outside the lock: the cursor thread and presenting take it.
    if (inserted) {
        Image* image = nullptr;
        std::string problem;
        if (!fileName.empty() && fileName[0] == '!')
            image = new DDImage(mDDInterface);
        else if (!(variant.empty() && mSharedImagesAhead.Take(key.first, image, problem)))
            image = GetImage(fileName, false);
        CritSectGuard g(DisplayLock());
        record->mImage.reset(image);
    }
    return ref;
}

uint64_t ZelkAppBase::ReadAheadSharedImages(const std::vector<std::string>& fileNames,
                                            const std::function<void(Image*)>& prepare)
{
    std::vector<PictureReadAhead::Job> jobs;
    {
        CritSectGuard g(DisplayLock());
        for (const std::string& fileName : fileNames) {
            std::string key = StringToUpper(fileName);
            // Held already, or an image to fill in.
            if (fileName.empty() || fileName[0] == '!' || mSharedImageMap.count(std::make_pair(key, std::string())))
                continue;
            jobs.push_back({std::move(key), [this, fileName, prepare](std::string&) -> Image* {
                                DDImage* image = GetImage(fileName, false);
                                if (image && prepare)
                                    prepare(image);
                                return image;
                            }});
        }
    }
    return mSharedImagesAhead.Queue(std::move(jobs));
}

void ZelkAppBase::DropSharedImagesReadAhead(uint64_t batch) { mSharedImagesAhead.Drop(batch); }

DDImage* ZelkAppBase::CopyImageRect(Image* image, const Rect& rect)
{
    DDImage* copy = new DDImage(mDDInterface);
    copy->Create(rect.mWidth, rect.mHeight);
    Graphics g(copy);
    g.DrawImage(image, -rect.mX, -rect.mY);
    copy->CopyLayoutFrom(image);
    return copy;
}

DDImage* ZelkAppBase::CopyImage(Image* image)
{
    return CopyImageRect(image, Rect(0, 0, image->mWidth, image->mHeight));
}

} // namespace Zelk
