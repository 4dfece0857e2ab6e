#pragma once
// One pass of a frame drawn in pieces: only the pixels of the band's
// rectangle may change. Graphics skips what lies outside it; drawing that
// would come out differently when cut at the band (a stretch that is not
// one to one, cut by the 2D blitters) says so, and the frame is then drawn
// whole. On the 3D renderer the device keeps to the band itself (its
// scissor), so operations are handed over uncut.
#include "framework/graphics/Rect.h"

namespace Zelk {

struct DrawBand {
    Rect mRect;
    // The operations are cut at the band (the 2D blitters), rather than left
    // to the device.
    bool mCuts = true;
    // Set by an operation that cutting would change.
    bool mInexact = false;
};

} // namespace Zelk
