// The largest opaque rectangle of a memory image's pixels.
#include "framework/graphics/MemoryImage.h"

#include <algorithm>
#include <vector>

namespace Zelk {

Rect MemoryImage::OpaqueRect()
{
    if (mOpaqueRectChange == mChangeCount)
        return mOpaqueRect.Intersection(Rect(0, 0, mWidth, mHeight));
    const bool palette = mColorTable && mColorIndices;
    if ((!mBits && !palette) || mWidth <= 0 || mHeight <= 0)
        return Rect();
    if (!mNeedsAnalysis && !mAlphaKindForced && !mHasTransparency && !mHasAlpha) {
        // Analysed: every pixel is of full alpha.
        mOpaqueRect = Rect(0, 0, mWidth, mHeight);
        mOpaqueRectChange = mChangeCount;
        return mOpaqueRect;
    }
    // Row by row, each column's run of opaque pixels ending in this row; the
    // largest rectangle standing on the row is found over those heights with
    // a stack of columns whose heights rise. A row whose tallest run times
    // the width cannot beat the best found is not searched.
    const size_t width = size_t(mWidth);
    std::vector<int> heights(width + 1, 0);
    std::vector<size_t> rising;
    rising.reserve(width + 1);
    int64_t best = 0;
    Rect found;
    for (int y = 0; y < mHeight; ++y) {
        const size_t row = size_t(y) * width;
        int tallest = 0;
        auto rise = [&](auto opaque) {
            for (size_t x = 0; x < width; ++x) {
                const int h = opaque(row + x) ? heights[x] + 1 : 0;
                heights[x] = h;
                tallest = std::max(tallest, h);
            }
        };
        if (mBits)
            rise([bits = mBits](size_t i) { return bits[i] >= 0xFF000000u; });
        else
            rise([this](size_t i) { return mColorTable[mColorIndices[i]] >= 0xFF000000u; });
        if (int64_t(tallest) * int64_t(width) <= best)
            continue;
        rising.clear();
        for (size_t x = 0; x <= width; ++x) {
            while (!rising.empty() && heights[rising.back()] >= heights[x]) {
                const int height = heights[rising.back()];
                rising.pop_back();
                const size_t left = rising.empty() ? 0 : rising.back() + 1;
                const int64_t area = int64_t(height) * int64_t(x - left);
                if (area > best) {
                    best = area;
                    found = Rect(int(left), y - height + 1, int(x - left), height);
                }
            }
            rising.push_back(x);
        }
    }
    mOpaqueRect = found;
    mOpaqueRectChange = mChangeCount;
    return found;
}

} // namespace Zelk
