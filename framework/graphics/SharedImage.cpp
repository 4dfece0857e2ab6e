/*
 * Keeps the count of shared image records right while handles are copied, moved, reassigned and
 * released. A handle leads to a counted record or to a direct image, and GetImage prefers the
 * direct one. A count that falls to 0 deletes nothing here; it sets a flag on the graphics host,
 * under the display lock.
 */
#include "framework/graphics/SharedImage.h"

#include "framework/graphics/GraphicsHost.h"
#include "framework/graphics/Image.h"

#include <utility>

namespace Zelk {

SharedImage::SharedImage() = default;

// An atomic cannot be moved, so the count is read and copied. Handles that point at the old record
// are not redirected.
SharedImage::SharedImage(SharedImage&& other) noexcept
    : mImage(std::move(other.mImage)), mRefCount(other.mRefCount.load())
{
}

// Defined here because destroying the unique_ptr needs the complete Image type, which the header
// only declares.
SharedImage::~SharedImage() = default;

SharedImageRef::SharedImageRef() = default;

SharedImageRef::SharedImageRef(const SharedImageRef& other)
    : mSharedImage(other.mSharedImage), mUnsharedImage(other.mUnsharedImage)
{
    if (mSharedImage)
        mSharedImage->mRefCount++;
}

// The source is left empty, so its destructor lowers no count and the record's total stays the
// same.
SharedImageRef::SharedImageRef(SharedImageRef&& other) noexcept
    : mSharedImage(std::exchange(other.mSharedImage, nullptr)),
      mUnsharedImage(std::exchange(other.mUnsharedImage, nullptr)), mOwnedUnshared(std::move(other.mOwnedUnshared))
{
}

SharedImageRef::SharedImageRef(SharedImage* shared) : mSharedImage(shared)
{
    if (mSharedImage)
        mSharedImage->mRefCount++;
}

SharedImageRef::~SharedImageRef()
{
    Release();
}

SharedImageRef& SharedImageRef::operator=(const SharedImageRef& other)
{
    // Count the other's record first, so assigning a handle to itself (or to
    // another handle of the same record) cannot drop the record to 0.
    SharedImage* shared = other.mSharedImage;
    if (shared)
        shared->mRefCount++;
    Release();
    mSharedImage = shared;
    return *this;
}

SharedImageRef& SharedImageRef::operator=(SharedImageRef&& other)
{
    if (this == &other)
        return *this;
    Release();
    mSharedImage = std::exchange(other.mSharedImage, nullptr);
    mUnsharedImage = std::exchange(other.mUnsharedImage, nullptr);
    mOwnedUnshared = std::move(other.mOwnedUnshared);
    return *this;
}

void SharedImageRef::Release()
{
    mOwnedUnshared.reset();
    mUnsharedImage = nullptr;
    if (mSharedImage) {
        // The decrement and the test share one atomic result, so when two threads drop the last
        // two handles, just one sees 0.
        if (--mSharedImage->mRefCount == 0 && gGraphicsHost) {
            CritSectGuard guard(gGraphicsHost->DisplayLock());
            gGraphicsHost->mSharedImagePurgeWanted = true;
        }
    }
    mSharedImage = nullptr;
}

void SharedImageRef::Assign(SharedImage* shared)
{
    // Counting before Release takes a record reassigned to its sole handle through 1, 2, 1 and
    // never through 0.
    shared->mRefCount++;
    Release();
    mSharedImage = shared;
}

void SharedImageRef::AssignOwned(Image* image)
{
    Release();
    mOwnedUnshared.reset(image);
    mUnsharedImage = image;
    mSharedImage = nullptr;
}

Image* SharedImageRef::GetSharedImage() const
{
    return mSharedImage ? mSharedImage->mImage.get() : nullptr;
}

Image* SharedImageRef::GetImage() const
{
    if (mUnsharedImage)
        return mUnsharedImage;
    return GetSharedImage();
}

} // namespace Zelk
