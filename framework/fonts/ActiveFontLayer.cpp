#include "framework/fonts/ActiveFontLayer.h"

#include "framework/graphics/MemoryImage.h"

namespace Zelk {

ActiveFontLayer::ActiveFontLayer() = default;

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mBaseLayer(other.mBaseLayer), mScaledImage(other.mScaledImage), mCells(other.mCells)
{
    if (!other.mOwnedImage)
        return;
    // Owned images are the memory images the font scaled; a copy needs no
    // display.
    if (auto* image = dynamic_cast<MemoryImage*>(other.mOwnedImage.get()))
        OwnImage(std::make_unique<MemoryImage>(*image));
    else
        mScaledImage = nullptr;
}

ActiveFontLayer::~ActiveFontLayer() = default;

void ActiveFontLayer::OwnImage(std::unique_ptr<Image> image)
{
    mScaledImage = image.get();
    mOwnedImage = std::move(image);
}

} // namespace Zelk
