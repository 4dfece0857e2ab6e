/*
 * Draws and measures text from the glyph images of the layers in a shared FontData. Changes to
 * point size, scale or tags just mark the list of active layers as out of date; Prepare rebuilds
 * it before the next measurement or drawing. The rebuild picks the layers that apply, scales their
 * glyphs into one strip per layer where needed, and merges their metrics. Drawing first queues one
 * record per character and layer in the global gTextRenderPool, then draws the queue, all under
 * gImageFontLock. Active layers point into the FontData, so they must not outlive the reference
 * this font holds on it.
 */
#include "framework/fonts/ImageFont.h"

#include "framework/base/StringUtil.h"
#include "framework/fonts/FontData.h"
#include "framework/fonts/GlyphLayer.h"
#include "framework/fonts/TextRenderPool.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

#include <algorithm>
#include <climits>

namespace Zelk {

namespace {

// A scaled value truncated toward zero, kept inside the int range.
int Trunc(double v)
{
    // The negated comparison is also true for NaN, which becomes 0. The range is tested before the
    // cast because converting a double outside the int range is undefined.
    if (!(v > double(INT_MIN)))
        return v != v ? 0 : INT_MIN;
    if (!(v < double(INT_MAX)))
        return INT_MAX;
    return int(v);
}

// The most pixels one scaled layer image may have (64 MB).
constexpr size_t kMaxScaledPixels = size_t(1) << 24;

// Brings a 64-bit sum back to int by saturating, so far-off coordinates stay at the edge of the
// range and do not wrap to the other side.
int ClampInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// Appends to out and calls itself for nested lists, so one string is built through all levels. An
// empty list gives "()".
void AppendDefineText(const DataElement* e, std::wstring& out)
{
    if (!e->mIsList) {
        out += static_cast<const SingleDataElement*>(e)->mString;
        return;
    }
    out += L'(';
    const auto& elements = static_cast<const ListDataElement*>(e)->mElementVector;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i > 0)
            out += L", ";
        AppendDefineText(elements[i], out);
    }
    out += L')';
}

} // namespace

ImageFont::ImageFont(GraphicsHost* app, const std::string& fontDescFileName)
{
    // This font holds the first reference; copies add theirs and the last destructor deletes the
    // data.
    mFontData = new FontData();
    mFontData->mRefCount = 1;
    mFontData->Load(app, fontDescFileName);
    mPointSize = mFontData->mDefaultPointSize;
    // The call is virtual, but inside a constructor it runs ImageFont's own version, even when a
    // derived class is being built. After a failed load it returns at once and leaves the list
    // empty.
    RebuildActiveLayers();
    mActiveListValid = true;
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other), mFontData(other.mFontData), mPointSize(other.mPointSize), mTagVector(other.mTagVector),
      mActiveListValid(other.mActiveListValid), mScale(other.mScale)
{
    // The copy points to the same FontData, so it must be counted before either font can be
    // destroyed. An outdated layer list is not copied; the copied flag makes Prepare build it on
    // first use.
    mFontData->mRefCount++;
    if (other.mActiveListValid)
        for (const ActiveFontLayer& layer : other.mActiveLayerList)
            mActiveLayerList.emplace_back(layer);
}

ImageFont::~ImageFont()
{
    // The active layers refer to layers and images inside the FontData, so they go before the
    // reference that may delete it.
    mActiveLayerList.clear();
    if (--mFontData->mRefCount == 0)
        delete mFontData;
}

Font* ImageFont::Duplicate()
{
    return new ImageFont(*this);
}

// A layer takes part when the point size is within its limits, both ends included, all its
// required tags are set and none of its excluded tags is. With the tags BOLD and RED set, a layer
// requiring BOLD is used unless it excludes RED or BOLD.
bool ImageFont::LayerWanted(const GlyphLayer& layer) const
{
    if (mPointSize < layer.mMinPointSize || (layer.mMaxPointSize != -1 && mPointSize > layer.mMaxPointSize))
        return false;
    for (const std::string& tag : layer.mRequiredTags)
        if (std::find(mTagVector.begin(), mTagVector.end(), tag) == mTagVector.end())
            return false;
    for (const std::string& tag : mTagVector)
        if (std::find(layer.mExcludedTags.begin(), layer.mExcludedTags.end(), tag) != layer.mExcludedTags.end())
            return false;
    return true;
}

// Point size 12 at scale 2.0 with a layer made for size 24 gives 12 * 2.0 / 24 = 1.0.
double ImageFont::LayerScale(const GlyphLayer& layer) const
{
    return layer.mPointSize != 0 ? mPointSize * mScale / layer.mPointSize : mScale;
}

void ImageFont::RebuildActiveLayers()
{
    if (!mFontData->mInitialized)
        return;
    // The entries hold pointers into mFontLayerList, so that list must not be changed while they
    // are in use.
    mActiveLayerList.clear();
    mAscent = mAscentPadding = mHeight = mLineSpacingOffset = 0;
    bool first = true;
    for (GlyphLayer& layer : mFontData->mFontLayerList) {
        if (!LayerWanted(layer))
            continue;
        // The factor is kept as a numerator and an inverse, and each value is multiplied by both
        // before truncation. At point size 8 with a layer made for 16, a glyph 10 wide becomes 10
        // * 8 * 0.0625 = 5.
        double num = mScale, den = 1.0;
        if (layer.mPointSize != 0) {
            num = mPointSize * mScale;
            den = layer.mPointSize;
        }
        double inverse = 1.0 / den;
        // A layer at a size of 0 or less has nothing to draw or measure.
        if (!(num * inverse > 0))
            continue;
        mActiveLayerList.emplace_back();
        ActiveFontLayer& active = mActiveLayerList.back();
        active.mBaseLayer = &layer;

        // At native size the layer's own image is used directly and the cells are the original
        // glyph rectangles. Any other scale takes the branch below, even if the point size cancels
        // it out to a factor of 1.
        if (mScale == 1.0 && (layer.mPointSize == 0 || layer.mPointSize == mPointSize)) {
            active.mScaledImage = layer.GetImage();
            layer.mGlyphs.Each([&](wchar_t c, const GlyphInfo& g) { active.mCells.Get(c) = g.mImageRect; });
        } else {
            auto owned = std::make_unique<MemoryImage>(mFontData->mApp);
            MemoryImage* image = owned.get();
            active.OwnImage(std::move(owned));
            int64_t totalWidth = 0;
            int tallest = 0;
            // The first pass only lays out the cells, side by side in one row: scaled widths of 5
            // and 7 give cells at x 0 and 5 in a strip 12 wide. The image can be created only
            // after this, once its full width and tallest glyph are known.
            layer.mGlyphs.Each([&](wchar_t c, const GlyphInfo& g) {
                int w = std::max(0, Trunc(g.mImageRect.mWidth * num * inverse));
                int h = std::max(0, Trunc(g.mImageRect.mHeight * num * inverse));
                active.mCells.Get(c) = Rect(ClampInt(totalWidth), 0, w, h);
                totalWidth += w;
                tallest = std::max(tallest, h);
            });
            size_t pixels = 0;
            if (totalWidth > INT_MAX || !MemoryImage::CheckedPixelCount(int(totalWidth), tallest, pixels) ||
                pixels > kMaxScaledPixels) {
                // Glyphs scaled beyond any screen (sizes come from data): the
                // layer draws nothing.
                active.mCells.Each([](wchar_t, Rect& cell) { cell = Rect(); });
            } else {
                image->Create(int(totalWidth), tallest);
            }
            // The second pass fills the strip, stretching each glyph from the layer image into its
            // cell. Glyphs truncated to zero width or height are skipped.
            if (Image* source = layer.GetImage(); source && image->mWidth > 0) {
                Graphics g(image);
                layer.mGlyphs.Each([&](wchar_t c, const GlyphInfo& glyph) {
                    Rect cell = active.Cell(c);
                    if (cell.mWidth > 0 && cell.mHeight > 0)
                        g.DrawImageRegionScaled(source, cell, glyph.mImageRect);
                });
            }
            image->Palettize(); // kept only when it holds at most 256 colours
        }

        int ascent = Trunc(layer.mAscent * num * inverse);
        int height = Trunc((layer.mHeight != 0 ? layer.mHeight : layer.mDefaultHeight) * num * inverse);
        int padding = Trunc(layer.mAscentPadding * num * inverse);
        int spacing = Trunc(layer.mLineSpacingOffset * num * inverse);
        mAscent = std::max(mAscent, ascent);
        mHeight = std::max(mHeight, height);
        // The first layer sets these two values outright, because starting from 0 would distort
        // them: paddings of 3 and 5 must give 3, and offsets of -4 and -2 must give -2, but 0
        // would win both times.
        mAscentPadding = first ? padding : std::min(mAscentPadding, padding);
        mLineSpacingOffset = first ? spacing : std::max(mLineSpacingOffset, spacing);
        first = false;
    }
}

// Several changes in a row cost a single rebuild, since the setters only clear the flag. Code that
// writes mPointSize, mScale or mTagVector directly must clear it too.
void ImageFont::Prepare()
{
    if (!mActiveListValid) {
        RebuildActiveLayers();
        mActiveListValid = true;
    }
}

void ImageFont::SetPointSize(int pointSize)
{
    mPointSize = pointSize;
    mActiveListValid = false;
}

int ImageFont::GetPointSize()
{
    return mPointSize;
}

void ImageFont::SetScale(double scale)
{
    mScale = scale;
    mActiveListValid = false;
}

int ImageFont::GetDefaultPointSize()
{
    return mFontData->mDefaultPointSize;
}

// Tags are stored upper-cased and once each: after "bold", adding "Bold" finds BOLD and returns
// false without forcing a rebuild.
bool ImageFont::AddTag(const std::string& tag)
{
    if (HasTag(tag))
        return false;
    mTagVector.push_back(StringToUpper(tag));
    mActiveListValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag)
{
    auto it = std::find(mTagVector.begin(), mTagVector.end(), StringToUpper(tag));
    if (it == mTagVector.end())
        return false;
    mTagVector.erase(it);
    mActiveListValid = false;
    return true;
}

bool ImageFont::HasTag(const std::string& tag)
{
    return std::find(mTagVector.begin(), mTagVector.end(), StringToUpper(tag)) != mTagVector.end();
}

std::wstring ImageFont::GetDefine(const std::wstring& name)
{
    DataElement* value = mFontData->FindDefine(name);
    std::wstring out;
    if (value)
        AppendDefineText(value, out);
    return out;
}

// ---- measuring ----

int ImageFont::GetAscent()
{
    Prepare();
    return Font::GetAscent();
}

int ImageFont::GetAscentPadding()
{
    Prepare();
    return Font::GetAscentPadding();
}

int ImageFont::GetDescent()
{
    Prepare();
    return Font::GetDescent();
}

int ImageFont::GetHeight()
{
    Prepare();
    return Font::GetHeight();
}

int ImageFont::GetLineSpacingOffset()
{
    Prepare();
    return Font::GetLineSpacingOffset();
}

int ImageFont::GetLineSpacing()
{
    Prepare();
    return Font::GetLineSpacing();
}

// The result is that of the widest layer and is at least 0. Kerning is looked up in the previous
// character's table under c; a previous of 0 means c starts the text, so neither spacing nor
// kerning is added.
int ImageFont::CharWidthKerned(wchar_t c, wchar_t previous)
{
    Prepare();
    int widest = 0;
    for (const ActiveFontLayer& active : mActiveLayerList) {
        const GlyphLayer& layer = *active.mBaseLayer;
        double f = LayerScale(layer);
        // Width and gap are truncated separately, as in drawing. With a factor of 0.5, width 10,
        // spacing 1 and kerning -4, this gives 5 + -1 = 4, where truncating the sum 3.5 would give
        // 3.
        int64_t w = Trunc(layer.Glyph(c).mWidth * f);
        int64_t k = 0;
        if (previous != 0)
            k = Trunc((int64_t(layer.mSpacing) + layer.Glyph(previous).KerningBefore(c)) * f);
        widest = std::max<int>(widest, ClampInt(w + k));
    }
    return widest;
}

int ImageFont::CharWidth(wchar_t c)
{
    return CharWidthKerned(c, 0);
}

int ImageFont::StringWidth(const std::wstring& text)
{
    int64_t width = 0;
    wchar_t previous = 0;
    for (wchar_t c : text) {
        // The gap between two characters is counted with the right-hand one here; DrawStringTagged
        // counts it with the left-hand one.
        width += CharWidthKerned(c, previous);
        previous = c;
    }
    return ClampInt(width);
}

// ---- drawing ----

void ImageFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip)
{
    DrawStringTagged(g, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::DrawStringTagged(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                                 const Rect& clip, std::vector<Rect>* glyphRects, int* width)
{
    // The pool is shared by all image fonts, so the lock is held from the reset until the last
    // record is drawn.
    CritSectGuard guard(gImageFontLock);
    TextRenderPool& pool = gTextRenderPool;
    pool.Reset();
    // Both outputs are given a defined value before the early return, so callers get no rectangles
    // and a width of 0 from a font that failed to load.
    if (glyphRects)
        glyphRects->clear();
    if (!mFontData->mInitialized) {
        if (width)
            *width = 0;
        return;
    }
    Prepare();
    bool wasModulating = g->mModulateImages;
    g->SetModulateImages(true);

    int64_t pen = x;
    bool poolFull = false;
    for (size_t i = 0; i < text.size() && !poolFull; ++i) {
        wchar_t c = text[i];
        wchar_t next = i + 1 < text.size() ? text[i + 1] : 0;
        // Each layer draws at the same pen position, and the pen then moves to the farthest end
        // any of them reached. Starting from pen keeps strong negative kerning from moving it
        // backwards.
        int64_t end = pen;
        for (const ActiveFontLayer& active : mActiveLayerList) {
            const GlyphLayer& layer = *active.mBaseLayer;
            const GlyphInfo& glyph = layer.Glyph(c);
            double s = LayerScale(layer);
            int64_t gx, gy, advance, extra = 0;
            if (s == 1.0) {
                gx = int64_t(glyph.mOffsetX) + layer.mOffsetX + pen;
                gy = int64_t(glyph.mOffsetY) + layer.mOffsetY - layer.mAscent + y;
                advance = glyph.mWidth;
                if (next != 0)
                    extra = int64_t(layer.mSpacing) + glyph.KerningBefore(next);
            } else {
                gx = Trunc((int64_t(glyph.mOffsetX) + layer.mOffsetX) * s) + pen;
                // The whole distance above the baseline is scaled and truncated once: an ascent of
                // 15 at 0.5 with no offsets puts the glyph 7 pixels above y.
                gy = y - int64_t(Trunc((int64_t(layer.mAscent) - layer.mOffsetY - glyph.mOffsetY) * s));
                advance = Trunc(glyph.mWidth * s);
                if (next != 0)
                    extra = Trunc((int64_t(layer.mSpacing) + glyph.KerningBefore(next)) * s);
            }
            const int source[4] = {color.mRed, color.mGreen, color.mBlue, color.mAlpha};
            const int mult[4] = {layer.mColorMult.mRed, layer.mColorMult.mGreen, layer.mColorMult.mBlue,
                                 layer.mColorMult.mAlpha};
            const int add[4] = {layer.mColorAdd.mRed, layer.mColorAdd.mGreen, layer.mColorAdd.mBlue,
                                layer.mColorAdd.mAlpha};
            int channel[4];
            // Each channel is multiplied, then shifted, then clamped: a text value of 200 with a
            // multiplier of 128 and an addend of 20 gives 200 * 128 / 255 = 100, plus 20 = 120.
            for (int k = 0; k < 4; ++k)
                channel[k] = int(std::clamp<int64_t>(int64_t(source[k]) * mult[k] / 255 + add[k], 0, 255));

            // A record is queued for every active layer, whether or not it has this character, so
            // two characters over three layers give six records and six rectangles unless the pool
            // fills up.
            TextRenderRecord* record = pool.Add(ClampInt(int64_t(glyph.mOrder) + layer.mBaseOrder));
            if (!record) {
                poolFull = true; // this layer and the character's remaining ones queue nothing
                break;
            }
            Rect cell = active.Cell(c);
            record->mImage = active.mScaledImage;
            record->mX = ClampInt(gx);
            record->mY = ClampInt(gy);
            record->mSrcRect = cell;
            record->mDrawMode = layer.mDrawMode;
            record->mColor = Color(channel[0], channel[1], channel[2], channel[3]);
            if (glyphRects)
                glyphRects->push_back(Rect(record->mX, record->mY, cell.mWidth, cell.mHeight));
            end = std::max(end, pen + advance + extra);
        }
        pen = end;
    }
    if (width)
        *width = ClampInt(pen - x);

    Color oldColor = g->GetColor();
    pool.Each([&](const TextRenderRecord& r) {
        // The mode is put back after every record, so that a following record with -1 gets the
        // caller's mode and not that of the layer before it.
        int oldMode = g->GetDrawMode();
        if (r.mDrawMode != -1)
            g->SetDrawMode(r.mDrawMode);
        g->SetColor(r.mColor);
        if (r.mImage)
            g->DrawImageRegion(r.mImage, r.mX, r.mY, r.mSrcRect);
        g->SetDrawMode(oldMode);
    });
    g->SetColor(oldColor);
    g->SetModulateImages(wasModulating);
}

} // namespace Zelk
