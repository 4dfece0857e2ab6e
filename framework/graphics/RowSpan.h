#pragma once
// A span of rows of a drawing surface, [mTop, mBottom): what a piece of
// drawing touched, or what has to be drawn again.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace Zelk {

struct RowSpan {
    int mTop = INT_MAX;
    int mBottom = INT_MIN;

    bool Empty() const { return mTop >= mBottom; }
    void Add(int top, int bottom)
    {
        if (top >= bottom)
            return;
        mTop = std::min(mTop, top);
        mBottom = std::max(mBottom, bottom);
    }
    void Add(const RowSpan& other) { Add(other.mTop, other.mBottom); }
    // The rows a primitive between two heights can cover, with a row to
    // spare on each side for the rounding of its edges.
    void AddHeights(float top, float bottom)
    {
        if (!(top <= bottom)) // NaN as well: anywhere
            return Add(INT_MIN / 2, INT_MAX / 2);
        const float limit = float(INT_MAX / 4);
        Add(int(std::floor(std::clamp(top, -limit, limit))) - 1, int(std::ceil(std::clamp(bottom, -limit, limit))) + 2);
    }
    bool Within(const RowSpan& outer) const { return Empty() || (mTop >= outer.mTop && mBottom <= outer.mBottom); }
};

// Adds the span to a list of spans kept in order, none overlapping or
// touching another: spans that would are joined.
inline void AddRows(std::vector<RowSpan>& spans, RowSpan span)
{
    if (span.Empty())
        return;
    std::vector<RowSpan> joined;
    joined.reserve(spans.size() + 1);
    bool placed = false;
    for (const RowSpan& s : spans) {
        if (s.mBottom < span.mTop) {
            joined.push_back(s);
        } else if (span.mBottom < s.mTop) {
            if (!placed) {
                joined.push_back(span);
                placed = true;
            }
            joined.push_back(s);
        } else {
            span.Add(s);
        }
    }
    if (!placed)
        joined.push_back(span);
    spans.swap(joined);
}

} // namespace Zelk
