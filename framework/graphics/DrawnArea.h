#pragma once
// The box around what a piece of drawing touched: the rectangles it covered,
// added one by one, in destination pixels. Empty until one is added.
#include "framework/graphics/Rect.h"

#include <algorithm>
#include <cstdint>

namespace Zelk {

struct DrawnArea {
    int mLeft = 0, mTop = 0, mRight = 0, mBottom = 0; // [left, right) x [top, bottom)

    bool Empty() const { return mLeft >= mRight || mTop >= mBottom; }
    void Add(const Rect& r)
    {
        if (r.mWidth <= 0 || r.mHeight <= 0)
            return;
        const int right = ClampToInt(int64_t(r.mX) + r.mWidth), bottom = ClampToInt(int64_t(r.mY) + r.mHeight);
        if (Empty()) {
            mLeft = r.mX;
            mTop = r.mY;
            mRight = right;
            mBottom = bottom;
            return;
        }
        mLeft = std::min(mLeft, r.mX);
        mTop = std::min(mTop, r.mY);
        mRight = std::max(mRight, right);
        mBottom = std::max(mBottom, bottom);
    }
    void Add(const DrawnArea& other)
    {
        if (!other.Empty())
            Add(other.ToRect());
    }
    Rect ToRect() const
    {
        return Empty() ? Rect() : Rect(mLeft, mTop, ClampToInt(int64_t(mRight) - mLeft), ClampToInt(int64_t(mBottom) - mTop));
    }
    // Nothing of it lies outside the rectangle.
    bool Within(const Rect& r) const
    {
        return Empty() || (mLeft >= r.mX && mTop >= r.mY && int64_t(mRight) <= int64_t(r.mX) + r.mWidth &&
                           int64_t(mBottom) <= int64_t(r.mY) + r.mHeight);
    }
    bool Meets(const Rect& r) const
    {
        return !Empty() && r.mWidth > 0 && r.mHeight > 0 && mLeft < int64_t(r.mX) + r.mWidth && r.mX < mRight &&
               mTop < int64_t(r.mY) + r.mHeight && r.mY < mBottom;
    }
};

} // namespace Zelk
