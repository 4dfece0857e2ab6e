/*
 * Supplies the base behaviour of images: identity, copying of layout and animation, and default
 * drawing operations. Outlines and spans are broken down into calls of the virtual FillRect, so a
 * subclass that overrides only FillRect gets both. The remaining operations do nothing, which lets
 * a subclass implement just those it supports.
 */
#include "framework/graphics/Image.h"

#include "framework/graphics/AnimInfo.h"

#include <atomic>

namespace Zelk {

namespace {

// The atomic increment gives images made on different threads different numbers. The first is 1,
// so 0 can stand for no image.
uint64_t NextSerial()
{
    static std::atomic<uint64_t> next{0};
    return ++next;
}

} // namespace

Image::Image() : mSerial(NextSerial()) {}

// The copy takes a fresh serial, so anything remembered under the original's number is not
// mistaken for it.
Image::Image(const Image& other)
    : mWidth(other.mWidth), mHeight(other.mHeight), mNumRows(other.mNumRows), mNumCols(other.mNumCols),
      mAnimInfo(other.mAnimInfo ? std::make_unique<AnimInfo>(*other.mAnimInfo) : nullptr), mSerial(NextSerial())
{
}

// Defined here because destroying mAnimInfo needs the complete AnimInfo, which the header only
// declares.
Image::~Image() = default;

// Size, path and serial stay as they are; a null animation in the other image clears this one's.
void Image::CopyLayoutFrom(const Image* other)
{
    mNumRows = other->mNumRows;
    mNumCols = other->mNumCols;
    mAnimInfo = other->mAnimInfo ? std::make_unique<AnimInfo>(*other->mAnimInfo) : nullptr;
}

bool Image::FillPolygon(const Point*, int, const Rect*, const Color&, int, int, int)
{
    return false;
}

void Image::FillRect(const Rect&, const Color&, int) {}

void Image::DrawRect(const Rect& r, const Color& color, int drawMode)
{
    Rect edges[4];
    OutlineEdges(r.mX, r.mY, r.mWidth, r.mHeight, edges);
    for (const Rect& edge : edges)
        FillRect(edge, color, drawMode);
}

void Image::ClearRect(const Rect&) {}
void Image::DrawLine(double, double, double, double, const Color&, int) {}
void Image::DrawAntiAliasedLine(double, double, double, double, const Color&, int) {}

// Each span is one pixel high, and a count of 0 draws nothing.
void Image::FillSpans(const Span* spans, int count, const Color& color, int drawMode)
{
    for (int i = 0; i < count; ++i)
        FillRect(Rect(spans[i].mX, spans[i].mY, spans[i].mWidth, 1), color, drawMode);
}

void Image::FillCoverageSpans(const Span*, int, const Color&, int, const uint8_t*, int, int, int, int) {}
void Image::Blit(Image*, int, int, const Rect&, const Color&, int) {}
void Image::BlitFloat(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}
void Image::BlitRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int, double, float, float) {}
void Image::BlitStretched(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}
void Image::BlitMatrix(Image*, float, float, const Matrix3&, const Rect&, const Color&, int, const Rect&, bool) {}
void Image::BlitTriangles(Image*, const TriVertex (*)[3], int, const Rect&, const Color&, int, float, float, bool) {}
void Image::BlitMirrored(Image*, int, int, const Rect&, const Color&, int) {}
void Image::BlitStretchedMirrored(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

} // namespace Zelk
