#pragma once
// A span of columns of a drawing surface, [mLeft, mRight): the columns the
// rows drawn anew were drawn in.
#include <algorithm>
#include <climits>

namespace Zelk {

struct ColumnSpan {
    int mLeft = INT_MAX;
    int mRight = INT_MIN;

    bool Empty() const { return mLeft >= mRight; }
    void Add(int left, int right)
    {
        if (left >= right)
            return;
        mLeft = std::min(mLeft, left);
        mRight = std::max(mRight, right);
    }
    void Add(const ColumnSpan& other) { Add(other.mLeft, other.mRight); }
};

} // namespace Zelk
