/*
 * Draws a gauge as a row of equal segments, each taken from either the fill or the empty picture.
 * Load sets the segment width and the two pictures, SetValue and SetMax set the numbers, and Draw
 * works out the split afresh each time. AddLook records the values that Draw depends on, so a new
 * input to Draw belongs there too.
 */
#include "game/ui/UiBar.h"

#include "framework/graphics/Graphics.h"
#include "game/ui/UiAttributes.h"

#include <limits>

namespace {

// value / maximum as a 32-bit float; a maximum of 0 gives what the division
// gives in IEEE arithmetic (infinity, or NaN for 0 / 0, which fills nothing).
float Fraction(int value, int maximum)
{
    if (maximum != 0)
        return float(value) / float(maximum);
    if (value == 0)
        return std::numeric_limits<float>::quiet_NaN();
    // With a maximum of 0, a positive value fills all segments and a negative one none.
    return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

} // namespace

UiBar::UiBar(UiElement* owner) : UiElement(owner) { mNoUpdateFraction = true; }

UiBar::~UiBar() = default;

void UiBar::SetMax(int maximum) { mMax = maximum; }

void UiBar::SetValue(int value)
{
    if (value == mValue)
        return;
    mValue = value;
    WakeRestingWalks();
}

void UiBar::SetImages(Zelk::Image* image)
{
    // Only the images change; the source rectangles set by Load stay, including the segment width
    // that Draw reads.
    mFill.image = image;
    mEmpty.image = image;
}

void UiBar::Load(const XmlNode& node, GameServices* context)
{
    UiElement::Load(node);
    int segWidth = 0;
    XmlGetAttrInt(node, L"seg_width", segWidth);
    // The segment width lives in both source rectangles, also without a texture.
    mFill.source.mWidth = mEmpty.source.mWidth = segWidth;
    // Shared by both loads, so "empty" takes over the "u" or "v" of "fill" when it has none of its
    // own; the order of the two calls matters.
    UiTextureAttr carry;
    mFill.Load(node, L"fill", context, carry, segWidth, mHeight);
    mEmpty.Load(node, L"empty", context, carry, segWidth, mHeight);
}

void UiBar::AddLook(UiLook& look) const
{
    UiElement::AddLook(look);
    look.Add(mValue);
    look.Add(mMax);
    if (IsScaled())
        look.Add(GetCompoundScale());
    mFill.AddLook(look);
    mEmpty.AddLook(look);
}

void UiBar::Draw(Zelk::Graphics* g)
{
    UiBeginPictures(g, GetDrawAlpha());
    const int seg = mFill.source.mWidth;
    // The test on seg also protects the division below.
    if (!mFill.image || !mEmpty.image || seg <= 0)
        return;
    const bool scaled = IsScaled();
    const float s = GetCompoundScale();
    // Whole segments only: a width of 100 with segments of 16 gives 6 and leaves 4 pixels undrawn.
    const int n = (scaled ? mLayoutWidth : mWidth) / seg;
    const float filled = Fraction(mValue, mMax);
    for (int i = 0; i < n; ++i) {
        // With 10 segments and 3 of 10, segments 0 to 2 are filled, since 0.3 < 0.3 fails for
        // segment 3. A small positive value still fills segment 0.
        const UiPicture& picture = float(i) / float(n) < filled ? mFill : mEmpty;
        int x = i * seg, width = seg;
        if (scaled) {
            x = int(float(i) * float(seg) * s);
            // The width is the distance between two truncated edges, so neighbours meet without
            // gaps: segments of 10 at scale 1.25 start at 0, 12 and 25, with widths 12 and 13.
            width = int(float(i + 1) * float(seg) * s) - x;
        }
        g->DrawImageRegionScaled(picture.image, Zelk::Rect(x, 0, width, mHeight), picture.source);
    }
}
