#pragma once
// The rectangle the layout rules of cfg\ui.xml reason about: a widget's place
// as its x, y, width and height give it, and the part of a picture whose
// pixels are drawn.
#include "MediaRules.h"
#include "XmlRead.h"

#include <algorithm>
#include <string>

namespace contentgen {

struct Box {
    long x = 0, y = 0, w = 0, h = 0;
    long Right() const { return x + w; }
    long Bottom() const { return y + h; }
    bool Empty() const { return w <= 0 || h <= 0; }
    bool Inside(const Box& o) const { return x >= o.x && y >= o.y && Right() <= o.Right() && Bottom() <= o.Bottom(); }
    bool Overlaps(const Box& o) const { return x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom(); }
    Box Moved(long dx, long dy) const { return {x + dx, y + dy, w, h}; }
};

// A widget's place in its parent.
inline Box Place(const plat::XmlNode& element)
{
    return {Int(Attr(element, L"x"), 0), Int(Attr(element, L"y"), 0), Int(Attr(element, L"width"), 0),
            Int(Attr(element, L"height"), 0)};
}

// "w x h at x,y", as the findings name a rectangle.
inline std::string Text(const Box& b)
{
    return std::to_string(b.w) + " x " + std::to_string(b.h) + " at " + std::to_string(b.x) + "," + std::to_string(b.y);
}

// The bounds, relative to the area, of the pixels of the picture's area
// whose alpha is above alphaAbove; empty when none is.
inline Box DrawnBounds(const DecodedPicture& picture, const Box& area, unsigned alphaAbove)
{
    long left = area.w, top = area.h, right = -1, bottom = -1;
    for (long y = 0; y < area.h; ++y)
        for (long x = 0; x < area.w; ++x)
            if ((picture.At(int(area.x + x), int(area.y + y)) >> 24) > alphaAbove) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

} // namespace contentgen
