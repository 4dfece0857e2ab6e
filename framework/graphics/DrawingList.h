#pragma once
// Drawing written down instead of drawn: a Graphics whose recorder is set
// keeps each operation it would hand to its destination (in destination
// pixels, translated and clipped) with everything that decides its pixels:
// its kind, the image by serial and count of pixel changes, rectangles,
// colour, mode and sampling. Operations come in groups (a piece of a scene,
// told by a tag that stays the same from one recording to the next). Two
// recordings are compared group by group; the list is drawn later through
// any Graphics, into its band, exactly as the drawing it stands for.
#include "framework/graphics/Color.h"
#include "framework/graphics/DrawnArea.h"
#include "framework/graphics/Rect.h"

#include <cstdint>
#include <vector>

namespace Zelk {

class Graphics;
class Image;

class DrawingList {
public:
    struct Op {
        enum Kind : uint8_t { kFill, kBlit, kStretch };
        Kind kind = kFill;
        bool mirror = false;
        bool nearest = false;
        int32_t drawMode = 0;
        Image* image = nullptr; // not compared: the serial and the changes say what it is
        uint64_t serial = 0;
        int32_t changes = 0;
        Rect dest; // the fill, the blit's corner and size, the stretch's destination
        Rect src;
        Rect clip; // the stretch's
        Color color;
        Rect bounds; // the pixels it may change

        bool SameDrawing(const Op& o) const;
    };

    void Clear();
    // The operations from here on form a group with this tag.
    void BeginGroup(uintptr_t tag);
    // Written down by Graphics; a list that holds something else (text drawn
    // by the system's font, which goes straight to the surface) cannot be
    // drawn again.
    void Add(const Op& op);
    void AddUnreplayable() { mReplayable = false; }
    bool Replayable() const { return mReplayable; }
    bool Empty() const { return mOps.empty(); }
    const std::vector<Op>& Ops() const { return mOps; }

    // Draws the operations through g (its band and drawn area apply).
    void Replay(Graphics& g) const;
    // The pixels that may differ between this list drawn and the other one
    // drawn over the same pixels: the old and the new area of each group
    // that is not in both, in the same order relative to the others, with
    // the same operations. Everything both lists touch when either cannot be
    // drawn again or they differ too much to pair.
    void ChangedAreas(const DrawingList& before, std::vector<Rect>& out) const;
    DrawnArea Bounds() const;

private:
    struct Group {
        uintptr_t tag = 0;
        size_t begin = 0, end = 0;
        uint64_t hash = 0;
        DrawnArea bounds;
    };
    bool SameGroup(const Group& a, const DrawingList& other, const Group& b) const;

    std::vector<Op> mOps;
    std::vector<Group> mGroups;
    bool mReplayable = true;
};

} // namespace Zelk
