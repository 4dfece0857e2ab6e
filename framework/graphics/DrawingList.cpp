/*
 * Collects operations into tagged groups, folding each one into its group's running hash and
 * bounding box, and later hands them back to a Graphics or compares them with an earlier
 * recording. The comparison aligns the two tag sequences with as few insertions and removals as it
 * can, then checks aligned groups by hash and by operation. Groups left without an equal partner
 * give the changed rectangles.
 */
#include "framework/graphics/DrawingList.h"

#include "framework/graphics/DrawBand.h"
#include "framework/graphics/Graphics.h"

#include <cstring>

namespace Zelk {

namespace {

// Beyond this many groups added or taken away the two lists are taken as
// different throughout.
constexpr int kMostEdits = 256;

uint64_t Mix(uint64_t hash, uint64_t value)
{
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash;
}

uint64_t RectKey(const Rect& r)
{
    return uint64_t(uint32_t(r.mX)) * 0x100000001B3ull ^ uint64_t(uint32_t(r.mY)) << 21 ^
           uint64_t(uint32_t(r.mWidth)) << 42 ^ uint64_t(uint32_t(r.mHeight)) * 0xC2B2AE3D27D4EB4Full;
}

} // namespace

bool DrawingList::Op::SameDrawing(const Op& o) const
{
    // An image whose pixels changed keeps its serial but has another change count, so it compares
    // as different. The bounds are left out because Graphics derives them from dest and clip.
    return kind == o.kind && mirror == o.mirror && nearest == o.nearest && drawMode == o.drawMode &&
           serial == o.serial && changes == o.changes && dest == o.dest && src == o.src && clip == o.clip &&
           color == o.color;
}

void DrawingList::Clear()
{
    mOps.clear();
    mGroups.clear();
    // A list reused after an unreplayable recording starts out replayable again.
    mReplayable = true;
}

void DrawingList::BeginGroup(uintptr_t tag)
{
    Group group;
    group.tag = tag;
    group.begin = group.end = mOps.size();
    group.hash = Mix(0, tag);
    mGroups.push_back(group);
}

void DrawingList::Add(const Op& op)
{
    // Operations added before any BeginGroup go into a group with tag 0, so mGroups.back() below
    // is valid.
    if (mGroups.empty())
        BeginGroup(0);
    mOps.push_back(op);
    Group& group = mGroups.back();
    group.end = mOps.size();
    uint64_t h = Mix(group.hash, uint64_t(op.kind) | uint64_t(op.mirror) << 8 | uint64_t(op.nearest) << 9 |
                                     uint64_t(uint32_t(op.drawMode)) << 16);
    h = Mix(h, op.serial);
    h = Mix(h, uint64_t(uint32_t(op.changes)));
    h = Mix(h, RectKey(op.dest));
    h = Mix(h, RectKey(op.src));
    h = Mix(h, RectKey(op.clip));
    h = Mix(h, uint64_t(op.color.ToInt()) ^ uint64_t(uint32_t(op.color.mRed)) << 32);
    h = Mix(h, uint64_t(uint32_t(op.color.mGreen)) | uint64_t(uint32_t(op.color.mBlue)) << 32);
    group.hash = h;
    group.bounds.Add(op.bounds);
}

void DrawingList::Replay(Graphics& g) const
{
    // The stored rectangles are already translated and clipped, so they go to the calls that take
    // destination pixels and g's own translation and clip are not applied. The image pointers are
    // raw: the images must still exist here.
    for (const Op& op : mOps) {
        const Rect inBand = g.mBand ? op.bounds.Intersection(g.mBand->mRect) : op.bounds;
        if (inBand.mWidth <= 0 || inBand.mHeight <= 0) {
            // Nothing of it in the band; the area still counts it.
            if (g.mDrawnArea)
                g.mDrawnArea->Add(op.bounds);
            continue;
        }
        switch (op.kind) {
        case Op::kFill:
            g.FillAt(op.dest, op.color, op.drawMode);
            break;
        case Op::kBlit:
            g.BlitAt(op.image, op.dest.mX, op.dest.mY, op.src, op.color, op.drawMode);
            break;
        case Op::kStretch:
            g.StretchAt(op.image, op.dest, op.src, op.clip, op.color, op.drawMode, op.nearest, op.mirror);
            break;
        }
    }
}

DrawnArea DrawingList::Bounds() const
{
    DrawnArea area;
    for (const Group& group : mGroups)
        area.Add(group.bounds);
    return area;
}

bool DrawingList::SameGroup(const Group& a, const DrawingList& other, const Group& b) const
{
    // The hash rejects most differences cheaply; equal hashes can still collide, so the operations
    // decide. Positions in the list are not hashed, so a group that merely slid along still
    // matches.
    if (a.hash != b.hash || a.end - a.begin != b.end - b.begin)
        return false;
    for (size_t i = 0; i < a.end - a.begin; ++i)
        if (!mOps[a.begin + i].SameDrawing(other.mOps[b.begin + i]))
            return false;
    return true;
}

void DrawingList::ChangedAreas(const DrawingList& before, std::vector<Rect>& out) const
{
    auto everything = [&] {
        DrawnArea area = Bounds();
        area.Add(before.Bounds());
        if (!area.Empty())
            out.push_back(area.ToRect());
    };
    if (!mReplayable || !before.mReplayable)
        return everything();
    // The longest run of tags the two lists share in order (Myers' walk over
    // the tags: a is before, b this list); tags paired up are then compared
    // by their drawing.
    const std::vector<Group>& a = before.mGroups;
    const std::vector<Group>& b = mGroups;
    const int n = int(a.size()), m = int(b.size());
    // A group whose tag was replaced costs two edits, one removal and one insertion: 200 groups
    // all replaced need 400, over the limit, and everything is reported. New drawing under an
    // unchanged tag costs none.
    const int most = std::min(n + m, kMostEdits);
    const int offset = most + 1;
    std::vector<int> v(size_t(2 * offset + 1), 0);
    std::vector<std::vector<int>> trace;
    int edits = -1;
    for (int d = 0; d <= most && edits < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            // Diagonal k is x - y. Coming from k + 1 inserts a group of this list, coming from k -
            // 1 drops one of before; the predecessor that got further in before is taken. Round 0
            // reads the zero at k = 1 and so starts at x = 0.
            int x = (k == -d || (k != d && v[size_t(offset + k - 1)] < v[size_t(offset + k + 1)]))
                        ? v[size_t(offset + k + 1)]
                        : v[size_t(offset + k - 1)] + 1;
            int y = x - k;
            while (x < n && y < m && a[size_t(x)].tag == b[size_t(y)].tag) {
                ++x;
                ++y;
            }
            v[size_t(offset + k)] = x;
            if (x >= n && y >= m) {
                edits = d;
                break;
            }
        }
        // The state after each round is kept because the way back needs the one before each edit.
        trace.push_back(v);
    }
    if (edits < 0)
        return everything();
    std::vector<bool> pairedA(size_t(n), false), pairedB(size_t(m), false);
    auto pair = [&](int x, int y) {
        if (SameGroup(b[size_t(y)], before, a[size_t(x)])) {
            pairedA[size_t(x)] = true;
            pairedB[size_t(y)] = true;
        }
    };
    int x = n, y = m;
    for (int d = edits; d > 0; --d) {
        const std::vector<int>& last = trace[size_t(d - 1)];
        const int k = x - y;
        // This must choose exactly as the forward walk did, or the way back leaves the path that
        // was found.
        const bool down = k == -d || (k != d && last[size_t(offset + k - 1)] < last[size_t(offset + k + 1)]);
        const int previousK = down ? k + 1 : k - 1;
        const int previousX = last[size_t(offset + previousK)];
        const int previousY = previousX - previousK;
        const int startX = down ? previousX : previousX + 1;
        const int startY = down ? previousY + 1 : previousY;
        // Before A B C against A C: the last edit drops B, this loop pairs C with C, and the loop
        // after the rounds pairs A with A. B's box alone is reported if both pairs draw the same.
        while (x > startX && y > startY) {
            pair(x - 1, y - 1);
            --x;
            --y;
        }
        x = previousX;
        y = previousY;
    }
    while (x > 0 && y > 0) {
        pair(x - 1, y - 1);
        --x;
        --y;
    }
    // Aligned groups that draw differently are unpaired on both sides, so their old and new boxes
    // both go out. Results are appended to out and may overlap.
    for (int i = 0; i < n; ++i)
        if (!pairedA[size_t(i)] && !a[size_t(i)].bounds.Empty())
            out.push_back(a[size_t(i)].bounds.ToRect());
    for (int i = 0; i < m; ++i)
        if (!pairedB[size_t(i)] && !b[size_t(i)].bounds.Empty())
            out.push_back(b[size_t(i)].bounds.ToRect());
}

} // namespace Zelk
