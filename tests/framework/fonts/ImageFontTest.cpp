// Image fonts built from small descriptions over a generated glyph image:
// 'a', 'b' and 'c' are 4 x 6 cells of one colour each in a 12 x 6 image.
#include "FontTestSupport.h"

#include "framework/base/StringUtil.h"
#include "framework/fonts/FontData.h"
#include "framework/fonts/ImageFont.h"
#include "framework/fonts/TextRenderPool.h"
#include "framework/graphics/Graphics.h"

#include <cstdlib>
#include <future>
#include <gtest/gtest.h>

using namespace Zelk;
using namespace fonttest;

namespace {

const uint32_t kA = 0xFFFFFFFF, kB = 0xFF80FF80, kC = 0xFF8080FF;

// Channels within tol of each other (stretching and modulating lose a little).
bool Near(uint32_t a, uint32_t b, int tol)
{
    // Takes the four 8-bit channels one at a time, alpha included, so a difference in one cannot
    // carry into the next. With tol 1, 0x80 matches 0x7F but not 0x7E.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tol)
            return false;
    return true;
}

// Each advance of 5 is one more than the 4-pixel cell, which leaves an empty column between
// glyphs. The ascent equals the cell height, so text with its baseline at y = 10 fills rows 4 to
// 9. Point size 12 is the size at which the layer is drawn unscaled.
const wchar_t* const kMain = L"SetDefaultPointSize 12;\n"
                             L"Define Chars ('a' 'b' 'c');\n"
                             L"Define Cells ((0 0 4 6) (4 0 4 6) (8 0 4 6));\n"
                             L"CreateLayer Main;\n"
                             L"LayerSetImage Main 'glyphs.png';\n"
                             L"LayerSetImageMap Main Chars Cells;\n"
                             L"LayerSetCharWidths Main Chars (5 5 5);\n"
                             L"LayerSetAscent Main 6;\n"
                             L"LayerSetPointSize Main 12;\n";

// Built afresh for every test. Members are destroyed in reverse order, so the image loader goes
// first and the application last; fonts made inside a test body are gone before any of them.
class ImageFontTest : public ::testing::Test {
protected:
    ImageFontTest()
    {
        std::vector<uint32_t> px(12 * 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 12; ++x)
                px[size_t(y) * 12 + x] = x < 4 ? kA : x < 8 ? kB : kC;
        auto image = std::make_unique<MemoryImage>(nullptr);
        image->SetBits(px.data(), 12, 6);
        // No PNG is written to the directory. The entry is found only when a font asks for exactly
        // this path, next to the description files that MakeFont writes.
        images.Add(dir / "glyphs.png", std::move(image));
    }

    std::unique_ptr<ImageFont> MakeFont(const std::wstring& text)
    {
        // The counter is static, so it runs on across tests and loop passes, and no two fonts in
        // one run get the same description file name.
        static int count = 0;
        std::string name = "font" + std::to_string(++count) + ".txt";
        dir.Write(name, Utf16(text));
        return std::make_unique<ImageFont>(&test.app, dir / name);
    }
    // The records the last drawing queued, in drawing order.
    static std::vector<TextRenderRecord> Queued()
    {
        // Copies the records out, so the result stays valid when a later draw refills the pool.
        std::vector<TextRenderRecord> out;
        gTextRenderPool.Each([&](const TextRenderRecord& r) { out.push_back(r); });
        return out;
    }

    TestApp test;
    testsupport::TempDir dir;
    TestImages images;
};

} // namespace

TEST_F(ImageFontTest, LayersFollowPointSizeAndTags)
{
    // Range is bounded on both sides and Open only from below, where -1 stands for no upper limit.
    // Bold and Plain react to the same tag in opposite ways, and the different letter case shows
    // that tags compare without regard to case.
    auto font = MakeFont(std::wstring(kMain) + L"CreateLayer Range; LayerPointRange Range 10 20;\n"
                                           L"CreateLayer Open; LayerPointRange Open 10 -1;\n"
                                           L"CreateLayer Bold; LayerRequireTags Bold ('BOLD');\n"
                                           L"CreateLayer Plain; LayerExcludeTags Plain ('bold');\n");
    ASSERT_TRUE(font->mFontData->mInitialized);
    EXPECT_EQ(font->GetDefaultPointSize(), 12);
    EXPECT_EQ(font->GetPointSize(), 12);
    using Names = std::vector<std::string>;
    // Both ends of a point range belong to it: Range is active at 10 and at 20, and gone at 9 and
    // 21. The names are expected in the order in which the layers were created.
    struct {
        int pointSize;
        Names active;
    } sizes[] = {
        {9, {"MAIN", "PLAIN"}},
        {10, {"MAIN", "RANGE", "OPEN", "PLAIN"}},
        {20, {"MAIN", "RANGE", "OPEN", "PLAIN"}},
        {21, {"MAIN", "OPEN", "PLAIN"}},
        {100, {"MAIN", "OPEN", "PLAIN"}},
    };
    for (auto& c : sizes) {
        font->SetPointSize(c.pointSize);
        EXPECT_EQ(ActiveLayerNames(*font), c.active) << c.pointSize;
    }
    // Size 9 keeps Range and Open out, so the lists below change through the tag alone. AddTag and
    // RemoveTag return whether they changed anything, hence false for a tag that is already there
    // or already gone.
    font->SetPointSize(9);
    EXPECT_TRUE(font->AddTag("bold"));
    EXPECT_TRUE(font->HasTag("BoLd"));
    EXPECT_FALSE(font->AddTag("BOLD"));
    EXPECT_EQ(ActiveLayerNames(*font), (Names{"MAIN", "BOLD"}));
    EXPECT_TRUE(font->RemoveTag("Bold"));
    EXPECT_FALSE(font->HasTag("bold"));
    EXPECT_FALSE(font->RemoveTag("bold"));
    EXPECT_EQ(ActiveLayerNames(*font), (Names{"MAIN", "PLAIN"}));
}

TEST_F(ImageFontTest, ScaledLayersScaleCellsMetricsAndAdvancesAlike)
{
    // The effective factor is the point size divided by the layer's 12, times the scale, so 24 at
    // 1.0 and 12 at 2.0 give the same numbers. Fractions are cut off: at 6 points the advance of 5
    // becomes 2.5 and then 2. Only a factor of 1 uses the original image instead of a scaled one.
    struct {
        int pointSize;
        double scale;
        int cellW, cellH, advance, ascent, height;
        bool ownImage;
    } cases[] = {
        {12, 1.0, 4, 6, 5, 6, 6, false},
        {24, 1.0, 8, 12, 10, 12, 12, true},
        {18, 1.0, 6, 9, 7, 9, 9, true},  // 1.5, truncated
        {12, 2.0, 8, 12, 10, 12, 12, true},
        {6, 1.0, 2, 3, 2, 3, 3, true},
    };
    for (auto& c : cases) {
        auto font = MakeFont(kMain);
        font->SetPointSize(c.pointSize);
        font->SetScale(c.scale);
        // The metrics are those of the new size at once.
        EXPECT_EQ(font->GetAscent(), c.ascent) << c.pointSize << " x " << c.scale;
        EXPECT_EQ(font->GetHeight(), c.height);
        EXPECT_EQ(font->GetLineSpacing(), c.height);
        EXPECT_EQ(font->CharWidth(L'b'), c.advance);
        ASSERT_EQ(font->mActiveLayerList.size(), 1u);
        ActiveFontLayer& active = font->mActiveLayerList.front();
        EXPECT_EQ(active.OwnsImage(), c.ownImage);
        // 'b' is the second cell, so its x equals one cell width: 4 in the original image and 8 in
        // one of double size.
        EXPECT_EQ(active.Cell(L'b'), Rect(c.ownImage ? c.cellW : 4, 0, c.cellW, c.cellH));
        // The scaled image holds all three cells side by side, which makes it 24 wide at double
        // size.
        EXPECT_EQ(active.mScaledImage->mWidth, c.ownImage ? 3 * c.cellW : 12);

        auto canvas = Filled(80, 40, 0xFF000000);
        Graphics g(canvas.get());
        std::vector<Rect> rects;
        int width = 0;
        // The y passed in is the baseline, so each rectangle starts one ascent above it. At 24
        // points the glyph tops lie at 20 - 12 = 8.
        font->DrawStringTagged(&g, 10, 20, L"abc", Color::White, Rect(), &rects, &width);
        EXPECT_EQ(width, 3 * c.advance);
        EXPECT_EQ(width, font->StringWidth(L"abc"));
        ASSERT_EQ(rects.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(rects[size_t(i)], Rect(10 + i * c.advance, 20 - c.ascent, c.cellW, c.cellH));
        // The middle of each scaled glyph keeps its colour.
        uint32_t middle = Pixels(*canvas)[size_t(20 - c.ascent + c.cellH / 2) * 80 + 10 + c.advance + c.cellW / 2];
        // At 24 points the sample is at x = 10 + 10 + 4 = 24 and y = 20 - 12 + 6 = 14, well inside
        // 'b', which covers columns 20 to 27. Staying off the edges avoids pixels that stretching
        // blends with a neighbour.
        EXPECT_TRUE(Near(middle, kB, 1)) << std::hex << middle;
    }
}

TEST_F(ImageFontTest, SizesOfZeroOrLessDrawAndMeasureNothing)
{
    struct {
        int pointSize;
        double scale;
        const wchar_t* layerPointSize;
    } cases[] = {
        {12, 0.0, L"12"}, {12, -1.0, L"12"}, {0, 1.0, L"12"}, {-6, 1.0, L"12"}, {12, 1.0, L"-12"},
        {12, -2.0, L"0"}, {12, 2000.0, L"12"}, {12, 1e300, L"12"},
    };
    for (auto& c : cases) {
        // The added statement comes after the one in kMain that sets 12, so the later value is the
        // one in force.
        auto font = MakeFont(std::wstring(kMain) + L"LayerSetPointSize Main " + c.layerPointSize + L";");
        font->SetPointSize(c.pointSize);
        font->SetScale(c.scale);
        auto canvas = Filled(40, 20, 0xFF000000);
        Graphics g(canvas.get());
        // Starts at a value no case expects, so the 0 checked below proves that the call wrote the
        // width.
        int width = -1;
        std::vector<Rect> rects;
        font->DrawStringTagged(&g, 2, 10, L"abc", Color::White, Rect(), &rects, &width);
        // Two kinds of case part here. A factor of zero or less drops the layer from the active
        // list, while a huge one keeps the layer active but with an image of width 0.
        bool huge = c.scale > 100;
        EXPECT_EQ(font->mActiveLayerList.empty(), !huge) << c.pointSize << " " << c.scale;
        if (huge) {
            // Glyphs scaled beyond any screen: no image is made, nothing drawn.
            EXPECT_EQ(font->mActiveLayerList.front().mScaledImage->mWidth, 0);
            for (const Rect& r : rects)
                EXPECT_EQ(r.mWidth, 0);
            for (uint32_t p : Pixels(*canvas))
                ASSERT_EQ(p, 0xFF000000u);
            continue;
        }
        EXPECT_EQ(width, 0);
        EXPECT_EQ(font->StringWidth(L"abc"), 0);
        EXPECT_TRUE(rects.empty());
        EXPECT_EQ(font->GetHeight(), 0);
        for (uint32_t p : Pixels(*canvas))
            ASSERT_EQ(p, 0xFF000000u);
    }
}

TEST_F(ImageFontTest, HigherOrdersCoverLaterCharacters)
{
    // "Top" is a black copy of "Main" 3 pixels to the right: at x = 15 Main's
    // 'b' (columns 15..18) meets Top's 'a' (13..16), at x = 18 Top's 'b'
    // (18..21).
    const std::wstring layers =
        std::wstring(kMain) + L"CreateLayerFrom Top Main; LayerSetOffset Top (3 0); LayerSetColorMult Top 0xFF000000;\n";
    const uint32_t black = 0xFF000000;
    // Both samples are spots where two glyphs overlap, so the colour tells which was drawn last.
    // With equal orders the sequence is Main 'a', Top 'a', Main 'b', Top 'b': Main's 'b' wins at
    // 15 and Top's 'b' at 18. In the last case only Top's 'a' is raised, which turns 15 black and
    // leaves 18 as before.
    struct {
        const wchar_t* orders;
        uint32_t at15, at18;
    } cases[] = {
        {L"LayerSetBaseOrder Top 1;", black, black}, // all of Top over all of Main
        {L"LayerSetBaseOrder Main 1;", kB, kB},
        {L"", kB, black}, // equal orders: text order, the layers of a character in turn
        {L"LayerSetCharOrders Top ('a') (5);", black, black},
    };
    for (auto& c : cases) {
        auto font = MakeFont(layers + c.orders);
        // The grey background differs from both expected colours, so a glyph that was not drawn
        // cannot pass for either layer.
        auto canvas = Filled(40, 20, 0xFF303030);
        Graphics g(canvas.get());
        font->DrawString(&g, 10, 10, L"ab", Color::White, Rect());
        auto px = Pixels(*canvas);
        // The baseline is 10 and the ascent 6, so the glyphs cover rows 4 to 9 and row 6 lies
        // inside them.
        EXPECT_EQ(px[size_t(6) * 40 + 15], c.at15) << WStringToString(c.orders);
        EXPECT_EQ(px[size_t(6) * 40 + 18], c.at18) << WStringToString(c.orders);
    }
}

TEST_F(ImageFontTest, LayerColourMultipliesAddsAndClamps)
{
    // Each channel is multiplied first, then added to, then limited to 0..255. Adding 0.5 to a red
    // of 200 passes 255 and stops there; a factor of -1 stops at 0. In the last case half of 100
    // comes out as 49, and 0x01020304 adds 1 to alpha, 2 to red, 3 to green and 4 to blue, giving
    // 51, 52, 53 and 50.
    struct {
        const wchar_t* mult;
        const wchar_t* add;
        Color text, queued;
    } cases[] = {
        {L"(1 0 0 1)", L"0", {200, 200, 200, 255}, {200, 0, 0, 255}},
        {L"0xFFFFFFFF", L"(0.5 0 0 0)", {200, 10, 10, 255}, {255, 10, 10, 255}},
        {L"(-1 1 1 1)", L"0", {200, 10, 10, 128}, {0, 10, 10, 128}},
        {L"0xFFFFFFFF", L"(0 -1 0 0)", {200, 10, 10, 128}, {200, 0, 10, 128}},
        {L"(0.5 0.5 0.5 0.5)", L"0x01020304", {100, 100, 100, 100}, {51, 52, 53, 50}},
    };
    for (auto& c : cases) {
        auto font = MakeFont(std::wstring(kMain) + L"LayerSetColorMult Main " + c.mult + L";LayerSetColorAdd Main " +
                         c.add + L";");
        ASSERT_TRUE(font->mFontData->mInitialized) << WStringToString(c.mult);
        auto canvas = Filled(20, 20, 0xFF000000);
        Graphics g(canvas.get());
        // A colour that no layer or text uses, so the check after drawing shows that the caller's
        // colour came back.
        g.SetColor(Color(1, 2, 3, 4));
        font->DrawString(&g, 2, 10, L"a", c.text, Rect());
        auto queued = Queued();
        // One character in one layer queues exactly one record.
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].mColor, c.queued) << WStringToString(c.mult) << " + " << WStringToString(c.add);
        EXPECT_EQ(g.GetColor(), Color(1, 2, 3, 4)); // restored
    }
    // Drawn: the glyph image modulated by the queued colour, as Graphics
    // draws it.
    auto font = MakeFont(std::wstring(kMain) + L"LayerSetColorMult Main (1 0 0 1);");
    auto canvas = Filled(20, 20, 0xFF000000), reference = Filled(20, 20, 0xFF000000);
    Graphics g(canvas.get());
    font->DrawString(&g, 2, 10, L"a", Color(200, 200, 200), Rect());
    Graphics r(reference.get());
    r.SetModulateImages(true);
    r.SetColor(Color(200, 0, 0));
    // The top is the baseline less the ascent, 10 - 6 = 4, which puts this copy exactly where
    // DrawString places its glyph.
    r.DrawImageRegion(font->mActiveLayerList.front().mScaledImage, 2, 4, Rect(0, 0, 4, 6));
    EXPECT_EQ(Pixels(*canvas), Pixels(*reference));
    // Two untouched canvases would also be equal, so this makes sure that the glyph at columns 2
    // to 5, rows 4 to 9 was drawn at all.
    EXPECT_NE(Pixels(*canvas)[size_t(6) * 20 + 3], 0xFF000000u);
}

TEST_F(ImageFontTest, KerningSpacingAndWidths)
{
    // Kerning values are read as signed bytes, so 254 and 200 move the pen back while 3 moves it
    // forward. The spacing of 1 applies only between two characters.
    auto font = MakeFont(std::wstring(kMain) + L"LayerSetKerningPairs Main ('ab' 'bc' 'ca') (254 200 3);\n"
                                           L"LayerSetSpacing Main 1;");
    ASSERT_TRUE(font->mFontData->mInitialized);
    // The second argument is the character before the measured one; 0 there means the start of the
    // text, which gets neither spacing nor kerning.
    EXPECT_EQ(font->CharWidthKerned(L'b', L'a'), 5 + 1 - 2); // 254 is -2
    EXPECT_EQ(font->CharWidthKerned(L'c', L'b'), 0);         // 200 is -56: never below 0
    EXPECT_EQ(font->CharWidthKerned(L'a', L'c'), 5 + 1 + 3);
    EXPECT_EQ(font->CharWidthKerned(L'a', 0), 5);
    EXPECT_EQ(font->CharWidth(L'z'), 0);
    EXPECT_EQ(font->mFontData->mFontLayerList.front().mGlyphs.Find(L'z'), nullptr) << "measuring inserts nothing";

    // The first character counts its plain width and each later one its kerned width: "cab" is 5
    // for 'c', 9 for 'a' after 'c' and 4 for 'b' after 'a'. Unknown characters are 0 wide but
    // still take the spacing between them, so "zz" is 1.
    struct {
        const wchar_t* text;
        int width;
    } cases[] = {{L"", 0}, {L"a", 5}, {L"ab", 5 + 4}, {L"aa", 11}, {L"cab", 5 + 9 + 4}, {L"zz", 1}};
    for (auto& c : cases) {
        EXPECT_EQ(font->StringWidth(c.text), c.width) << WStringToString(c.text);
        // Without a target image there is nothing to paint on, yet the pen still advances, so
        // drawing and measuring can be compared by width alone.
        Graphics g(nullptr);
        int drawn = -1;
        font->DrawStringTagged(&g, 7, 10, c.text, Color::White, Rect(), nullptr, &drawn);
        EXPECT_EQ(drawn, c.width) << WStringToString(c.text);
    }
    // Text order of the pen: 'b' after 'a' starts at 5 + 1 - 2.
    std::vector<Rect> rects;
    Graphics g(nullptr);
    font->DrawStringTagged(&g, 0, 10, L"ab", Color::White, Rect(), &rects, nullptr);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1].mX, 4);
}

TEST_F(ImageFontTest, ThePoolHolds4096GlyphDrawsPerCall)
{
    struct {
        const wchar_t* extra;
        size_t length;
        size_t rects;
        int width;
    } cases[] = {
        {L"", 4096, 4096, 4096 * 5},
        {L"", 4097, 4096, 4096 * 5}, // the last character neither draws nor advances
        // Three layers: 1365 whole characters, then the pool ends after the
        // first layer of the 1366th, which still advances.
        {L"CreateLayerFrom Second Main;CreateLayerFrom Third Main;", 1400, 4096, 1366 * 5},
    };
    // Every pass expects a full count of 4096 again, so each draw call has to start from an empty
    // pool rather than add to the records of the one before.
    for (auto& c : cases) {
        auto font = MakeFont(std::wstring(kMain) + c.extra);
        Graphics g(nullptr);
        std::vector<Rect> rects;
        int width = 0;
        // In the last case 1365 characters of three layers take 4095 records and the next one gets
        // the single record left. The width is therefore 1366 * 5 = 6830, although 1400 characters
        // were passed.
        font->DrawStringTagged(&g, 0, 10, std::wstring(c.length, L'a'), Color::White, Rect(), &rects, &width);
        EXPECT_EQ(rects.size(), c.rects) << c.length;
        EXPECT_EQ(width, c.width) << c.length;
        EXPECT_EQ(gTextRenderPool.Used(), int(c.rects));
    }
}

namespace {

// An image whose blits ask another thread whether it can take the
// image-font lock.
class LockProbe : public Image {
public:
    // Gives the probe an area that the tested glyph fits into; with the baseline at 10 it covers
    // rows 4 to 9.
    LockProbe()
    {
        mWidth = 40;
        mHeight = 20;
    }
    void Blit(Image*, int, int, const Rect&, const Color&, int) override
    {
        ++blits;
        // The attempt runs on a second thread because a re-entrant lock would let its owner in
        // again. It must be TryEnter: the drawing thread waits in get(), so a blocking Enter would
        // leave both waiting for each other. A lock that was obtained is given back at once.
        otherThreadGotLock = std::async(std::launch::async, [] {
                                 bool got = gImageFontLock.TryEnter();
                                 if (got)
                                     gImageFontLock.Leave();
                                 return got;
                             }).get();
    }
    int blits = 0;
    // Starts as true, so the test fails if no blit ever ran.
    bool otherThreadGotLock = true;
};

} // namespace

TEST_F(ImageFontTest, DrawingHoldsTheImageFontLockAndRestoresTheGraphics)
{
    // The layer asks for mode 1 while the Graphics is set to 0 below, so the queued record and the
    // restored state can be told apart.
    auto font = MakeFont(std::wstring(kMain) + L"LayerSetDrawMode Main 1;");
    LockProbe probe;
    Graphics g(&probe);
    g.SetDrawMode(0);
    g.SetModulateImages(false);
    font->DrawString(&g, 0, 10, L"a", Color::White, Rect());
    EXPECT_EQ(probe.blits, 1);
    EXPECT_FALSE(probe.otherThreadGotLock);
    EXPECT_EQ(Queued().at(0).mDrawMode, 1);
    EXPECT_EQ(g.GetDrawMode(), 0);
    EXPECT_FALSE(g.mModulateImages);
    EXPECT_TRUE(gImageFontLock.TryEnter()) << "released after drawing";
    gImageFontLock.Leave();
}

TEST_F(ImageFontTest, CopiesShareTheDescriptionAndOwnTheirScaledImages)
{
    auto font = MakeFont(kMain);
    font->SetPointSize(24);
    font->AddTag("x");
    font->Prepare();
    // The caller owns what Duplicate returns. It comes back as the base font type, hence the cast.
    std::unique_ptr<ImageFont> copy(static_cast<ImageFont*>(font->Duplicate()));
    EXPECT_EQ(copy->mFontData, font->mFontData);
    // One reference for each font: the description is shared, not copied.
    EXPECT_EQ(font->mFontData->mRefCount, 2);
    EXPECT_EQ(copy->GetPointSize(), 24);
    EXPECT_TRUE(copy->HasTag("X"));
    EXPECT_EQ(copy->GetHeight(), 12);
    ASSERT_EQ(copy->mActiveLayerList.size(), 1u);
    Image* mine = font->mActiveLayerList.front().mScaledImage;
    Image* theirs = copy->mActiveLayerList.front().mScaledImage;
    // At 24 points the layer is scaled, so each font needs an image of its own; a shared one would
    // be lost to the copy when the original goes.
    EXPECT_NE(mine, theirs);
    EXPECT_TRUE(copy->mActiveLayerList.front().OwnsImage());
    // Destroying the original first shows that the copy depends on nothing it owned: the count
    // drops to 1 and the copy can still draw.
    font.reset();
    EXPECT_EQ(copy->mFontData->mRefCount, 1);
    auto canvas = Filled(40, 20, 0xFF000000);
    Graphics g(canvas.get());
    copy->DrawString(&g, 0, 15, L"c", Color::White, Rect());
    // At double size 'c' covers columns 0 to 7 and, with an ascent of 12 above baseline 15, rows 3
    // to 14. The sample at (4, 10) lies near its middle.
    EXPECT_TRUE(Near(Pixels(*canvas)[size_t(10) * 40 + 4], kC, 2));

    // Unscaled layers share the description's image.
    auto plain = MakeFont(kMain);
    std::unique_ptr<Zelk::Font> plainCopy(plain->Duplicate());
    EXPECT_EQ(static_cast<ImageFont*>(plainCopy.get())->mActiveLayerList.front().mScaledImage,
              plain->mActiveLayerList.front().mScaledImage);
}

TEST_F(ImageFontTest, AFailedDescriptionGivesAnEmptyFont)
{
    // The statements before the unknown one are valid and describe a complete layer, yet none of
    // it is used: one error leaves the whole font without active layers, and it is reported in a
    // single box.
    auto font = MakeFont(std::wstring(kMain) + L"Frobnicate;");
    EXPECT_FALSE(font->mFontData->mInitialized);
    EXPECT_EQ(test.Boxes().size(), 1u);
    EXPECT_TRUE(font->mActiveLayerList.empty());
    EXPECT_EQ(font->StringWidth(L"abc"), 0);
    EXPECT_EQ(font->GetHeight(), 0);
    auto canvas = Filled(20, 20, 0xFF000000);
    Graphics g(canvas.get());
    // The list starts with an entry and the width at -1, so the checks show that even an empty
    // font clears the one and sets the other.
    std::vector<Rect> rects{Rect(1, 1, 1, 1)};
    int width = -1;
    font->DrawStringTagged(&g, 2, 10, L"abc", Color::White, Rect(), &rects, &width);
    EXPECT_EQ(width, 0);
    EXPECT_TRUE(rects.empty());
    for (uint32_t p : Pixels(*canvas))
        ASSERT_EQ(p, 0xFF000000u);

    // A description file that does not exist also gives a font that can be measured, with width 0.
    auto missing = std::make_unique<ImageFont>(&test.app, dir / "nothing-here.txt");
    EXPECT_EQ(missing->StringWidth(L"abc"), 0);
}
