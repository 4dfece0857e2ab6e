#pragma once
#include "framework/fonts/CharTable.h"
#include "framework/graphics/Rect.h"

#include <memory>

namespace Zelk {

class GlyphLayer;
class Image;

// A layer an image font currently draws with: the layer's own image, or one
// scaled for the font's size and owned here, and each character's cell in it.
class ActiveFontLayer {
public:
    ActiveFontLayer();
    // An owned image is copied, an unowned one shared.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    virtual ~ActiveFontLayer();

    Rect Cell(wchar_t c) const
    {
        const Rect* r = mCells.Find(c);
        return r ? *r : Rect();
    }

    // The image drawn with is a scaled one of its own, or the layer's.
    void OwnImage(std::unique_ptr<Image> image);
    bool OwnsImage() const { return mOwnedImage != nullptr; }

    GlyphLayer* mBaseLayer = nullptr;
    Image* mScaledImage = nullptr;
    CharTable<Rect> mCells;

private:
    std::unique_ptr<Image> mOwnedImage;
};

} // namespace Zelk
