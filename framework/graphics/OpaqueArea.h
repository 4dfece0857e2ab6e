#pragma once
// The largest rectangle a piece of drawing is known to have covered with
// opaque pixels, in destination pixels: what lies under it there does not
// show. Rectangles are offered one by one and the largest is kept. Empty
// until one is offered.
#include "framework/graphics/Rect.h"

#include <cstdint>
#include <vector>

namespace Zelk {

struct OpaqueArea {
    Rect mRect;

    bool Empty() const { return mRect.mWidth <= 0 || mRect.mHeight <= 0; }
    void Offer(const Rect& r)
    {
        if (r.mWidth <= 0 || r.mHeight <= 0)
            return;
        if (Empty() || int64_t(r.mWidth) * r.mHeight > int64_t(mRect.mWidth) * mRect.mHeight)
            mRect = r;
    }
};

// Whether r lies wholly inside outer (an empty r always does).
inline bool RectWithin(const Rect& r, const Rect& outer)
{
    return r.mWidth <= 0 || r.mHeight <= 0 || r.Intersection(outer) == r;
}

// The parts of r outside hole, added to out: at most four rectangles (the
// rows above and below the hole, then the columns beside it), none
// overlapping; r itself when they do not overlap.
inline void AddRectOutside(const Rect& r, const Rect& hole, std::vector<Rect>& out)
{
    if (r.mWidth <= 0 || r.mHeight <= 0)
        return;
    const Rect cut = r.Intersection(hole);
    if (cut.mWidth <= 0 || cut.mHeight <= 0) {
        out.push_back(r);
        return;
    }
    const int64_t right = int64_t(r.mX) + r.mWidth, bottom = int64_t(r.mY) + r.mHeight;
    const int64_t cutRight = int64_t(cut.mX) + cut.mWidth, cutBottom = int64_t(cut.mY) + cut.mHeight;
    if (cut.mY > r.mY)
        out.push_back(Rect(r.mX, r.mY, r.mWidth, int(int64_t(cut.mY) - r.mY)));
    if (cutBottom < bottom)
        out.push_back(Rect(r.mX, int(cutBottom), r.mWidth, int(bottom - cutBottom)));
    if (cut.mX > r.mX)
        out.push_back(Rect(r.mX, cut.mY, int(int64_t(cut.mX) - r.mX), cut.mHeight));
    if (cutRight < right)
        out.push_back(Rect(int(cutRight), cut.mY, int(right - cutRight), cut.mHeight));
}

} // namespace Zelk
