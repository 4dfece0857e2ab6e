#pragma once
#include <atomic>
#include <memory>

namespace Zelk {

class Image;

// An image the application shares by name, with the number of handles on it.
// Handles are made and dropped on the loading thread as well as the main
// thread, outside the display lock, so the count is atomic.
// The record owns its image.
struct SharedImage {
    SharedImage();
    // A record moves only on its way into the application's table.
    SharedImage(SharedImage&& other) noexcept;
    SharedImage& operator=(SharedImage&& other) = delete;
    ~SharedImage();

    std::unique_ptr<Image> mImage;
    std::atomic<int> mRefCount{0};
};

// A handle on an image: a counted shared record, or a direct image (owned or
// not). Releasing the last handle of a record asks the application to delete
// the image at its next purge.
//
// Copying a handle that holds a direct image shares that image without owning
// it: the copy must not outlive the handle that owns it. Moving a handle hands
// over all it holds.
class SharedImageRef {
public:
    SharedImageRef();
    SharedImageRef(const SharedImageRef& other);
    SharedImageRef(SharedImageRef&& other) noexcept;
    SharedImageRef(SharedImage* shared);
    ~SharedImageRef();

    // Shares the other's record only; the direct image is not taken over.
    SharedImageRef& operator=(const SharedImageRef& other);
    SharedImageRef& operator=(SharedImageRef&& other);
    void Release();
    void Assign(SharedImage* shared); // shared must not be null
    void AssignOwned(Image* image);
    Image* GetSharedImage() const;
    Image* GetImage() const;
    bool OwnsUnshared() const { return mOwnedUnshared != nullptr; }

    SharedImage* mSharedImage = nullptr;
    Image* mUnsharedImage = nullptr;

private:
    std::unique_ptr<Image> mOwnedUnshared; // the direct image, when the handle owns it
};

} // namespace Zelk
