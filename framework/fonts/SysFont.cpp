/*
 * Draws and measures text with a font from the platform's text device. Text bound for a
 * TextSurface is written straight onto it through a device context; for other images it is
 * rendered into a temporary bitmap with recovered alpha and drawn as an image. Both ways share
 * DrawPasses for shadow and simulated bold. When no platform font could be created, widths are 0
 * and DrawString returns at once, a check the later drawing steps rely on.
 */
#include "framework/fonts/SysFont.h"

#include "framework/fonts/TextAlphaRecovery.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/TextSurface.h"
#include "framework/graphics/Display3DTarget.h"
#include "framework/graphics/DrawBand.h"
#include "framework/graphics/DrawingList.h"
#include "framework/graphics/DrawnArea.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/GraphicsHost.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/TextSurface.h"
#include "platform/Platform.h"
#include "platform/text/TextDevice.h"

#include <climits>
#include <vector>

namespace Zelk {

// This form fixes the resolution at 96 dpi, so its size in pixels does not follow the device as it
// does with the other constructor.
SysFont::SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline) : mApp(gGraphicsHost)
{
    Create(face, pointSize, 96, 0, bold, italic, underline);
}

SysFont::SysFont(GraphicsHost* app, const std::string& face, int pointSize, int charset, bool bold, bool italic,
                 bool underline)
    : mApp(app)
{
    plat::TextDevice* device = plat::Get().text;
    Create(face, pointSize, device ? device->LogPixelsY() : 96, charset, bold, italic, underline);
}

SysFont::SysFont(const SysFont& other) : Font(other), mApp(other.mApp)
{
    plat::TextDevice* device = plat::Get().text;
    // The copy asks the device for its own font from the same description. The metrics are taken
    // from the other font, so they need no new measurement.
    if (other.mFont && device)
        mFont = device->CreateFont(other.mFont->Desc());
    mAscent = other.mAscent;
    mHeight = other.mHeight;
}

SysFont::~SysFont() = default;

void SysFont::Create(const std::string& face, int pointSize, int dpi, int charset, bool bold, bool italic,
                     bool underline)
{
    plat::TextDevice* device = plat::Get().text;
    if (!device)
        return;
    plat::TextFontDesc desc;
    desc.face = face;
    // Points are 1/72 inch, so 12 points at 96 dpi give 12 * 96 / 72 = 16 pixels.
    desc.height = plat::MulDiv(pointSize, dpi, 72);
    desc.weight = bold ? 700 : 400;
    desc.italic = italic;
    desc.underline = underline;
    desc.charset = charset;
    mFont = device->CreateFont(desc);
    TakeMetrics();
}

void SysFont::TakeMetrics()
{
    mAscent = mFont ? mFont->Metrics().ascent : 0;
    mHeight = mFont ? mFont->Metrics().height : 0;
}

Font* SysFont::Duplicate()
{
    return new SysFont(*this);
}

int SysFont::StringWidth(const std::wstring& text)
{
    return mFont ? mFont->Extent(text) : 0;
}

// Later passes cover earlier ones, so the black shadow comes first and the text last. Bold repeats
// a pass one pixel to the right; together with the shadow, ink reaches up to two pixels right and
// one down, which the callers' bounds must allow for.
void SysFont::DrawPasses(const plat::TextTarget& target, int left, int top, const std::wstring& text, uint32_t rgb)
{
    if (mDrawShadow) {
        mFont->Draw(target, left + 1, top + 1, text, 0);
        if (mSimulateBold)
            mFont->Draw(target, left + 2, top + 1, text, 0);
    }
    mFont->Draw(target, left, top, text, rgb);
    if (mSimulateBold)
        mFont->Draw(target, left + 1, top, text, rgb);
}

void SysFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip)
{
    if (!mFont || !g || text.empty())
        return;
    // A null destination also fails the cast and takes the image path. The clip rectangle is
    // passed on only to the surface path.
    if (TextSurface* surface = dynamic_cast<TextSurface*>(g->mDestImage))
        DrawOnSurface(g, surface, x, y, text, color, clip);
    else
        DrawThroughImage(g, x, y, text, color);
}

void SysFont::DrawOnSurface(Graphics* g, TextSurface* surface, int x, int y, const std::wstring& text,
                            const Color& color, const Rect& clip)
{
    if (!surface->EnsureTextSurface())
        return;
    // Written straight onto the surface: nothing a recording can hold.
    if (g->mRecorder) {
        g->mRecorder->AddUnreplayable();
        return;
    }
    // A lock already held on the surface is suspended while the text is drawn and resumed
    // afterwards, whether or not a device context was obtained. If it cannot be resumed, the lock
    // state is reset.
    bool relock = surface->TextSurfaceLockCount() > 0;
    if (relock)
        surface->SuspendSurfaceLock();
    // Text on the renderer's target is drawn by the CPU, beside the renderer.
    if (IsDisplay3DTarget(g->mDestImage) && mApp && mApp->Is3DAccelerated())
        surface->EndRendererScene();
    plat::TextTarget dc;
    if (surface->GetTextDC(dc)) {
        dc.IntersectClip(clip.mX, clip.mY, int(int64_t(clip.mX) + clip.mWidth), int(int64_t(clip.mY) + clip.mHeight));
        int left = int(float(x) + g->mTransX);
        // y is the baseline and the device draws from the top of the cell: y 100 with an ascent of
        // 12 gives 89 before the translation is added.
        int top = int(float(y - mAscent + 1) + g->mTransY);
        if (g->mDrawnArea) {
            // All ink of the text (accents may reach above the cells), and
            // the bold and shadow passes one and two pixels further.
            const plat::TextFont::Box ink = mFont->InkBox(text);
            // The area has a pixel to spare around the passes: ink from 0 to 20 is reported as -1
            // to 23. It is added before the band narrows the clip, so it covers the whole text and
            // not just this band's part.
            g->mDrawnArea->Add(Rect(left + ink.left - 1, top + ink.top - 1, ink.right - ink.left + 4,
                                    ink.bottom - ink.top + 3).Intersection(clip));
        }
        // Pixel by pixel: text cut at the band is the same text there.
        if (const DrawBand* band = g->mBand)
            dc.IntersectClip(band->mRect.mX, band->mRect.mY, int(int64_t(band->mRect.mX) + band->mRect.mWidth),
                             int(int64_t(band->mRect.mY) + band->mRect.mHeight));
        // Packed as 0xRRGGBB, so 255, 128, 0 becomes 0xFF8000. The text colour's alpha is not
        // used.
        uint32_t rgb = uint32_t(color.mRed & 0xFF) << 16 | uint32_t(color.mGreen & 0xFF) << 8 |
                       uint32_t(color.mBlue & 0xFF);
        DrawPasses(dc, left, top, text, rgb);
        surface->ReleaseTextDC();
        surface->DropMemoryCopies();
    }
    if (relock && !surface->ResumeSurfaceLock())
        surface->ResetSurfaceLock();
}

void SysFont::DrawThroughImage(Graphics* g, int x, int y, const std::wstring& text, const Color& color)
{
    if (g->mDestImage == Graphics::EmptyImage())
        return;
    if (StringWidth(text) <= 0 || mHeight <= 0)
        return;
    // Drawn through an image that lives only for the call: nothing a
    // recording can draw again.
    if (g->mRecorder) {
        g->mRecorder->AddUnreplayable();
        return;
    }
    // The bitmap covers the cells and all ink of the text, which may reach
    // beyond the cells (accents above capitals), plus the shadow and bold
    // passes one and two pixels further.
    plat::TextFont::Box ink = mFont->InkBox(text);
    // With ink from -1 to 20 the bitmap is 23 wide: drawing at -ink.left puts the leftmost ink in
    // column 0 and leaves two columns for the shadow and bold passes.
    int w = ink.right - ink.left + 2, h = ink.bottom - ink.top + 1;
    size_t count = 0;
    if (!MemoryImage::CheckedPixelCount(w, h, count))
        return;
    // The same text is drawn over white and over black. A fully covered pixel comes out the same
    // in both and an untouched one keeps its background, so the difference between the two shows
    // how much the text covers.
    std::vector<uint32_t> onWhite(count, 0xFFFFFF), onBlack(count, 0);
    uint32_t rgb = uint32_t(color.mRed & 0xFF) << 16 | uint32_t(color.mGreen & 0xFF) << 8 |
                   uint32_t(color.mBlue & 0xFF);
    DrawPasses(plat::TextTarget::Bitmap32(onWhite.data(), w, h), -ink.left, -ink.top, text, rgb);
    DrawPasses(plat::TextTarget::Bitmap32(onBlack.data(), w, h), -ink.left, -ink.top, text, rgb);
    // The result overwrites the white bitmap in place, since each pixel depends only on its own
    // pair.
    for (size_t i = 0; i < count; ++i)
        onWhite[i] = RecoverTextPixel(onWhite[i], onBlack[i]);
    MemoryImage image(mApp);
    image.SetBits(onWhite.data(), w, h);
    // Adding ink.left and ink.top undoes the shift applied when drawing into the bitmap, so the
    // cells land where the caller asked.
    g->DrawImage(&image, x + ink.left, y - mAscent + ink.top);
}

} // namespace Zelk
