// What a drawing claims to hide: the largest rectangle of full alpha in a
// picture, and the part of the destination a fill, blit or stretch covers
// with opaque pixels. A claim is checked by drawing the same thing over two
// different backgrounds: inside it the pixels must not differ.
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/OpaqueArea.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Zelk;

namespace {

// A picture from rows of characters: '#' opaque, '+' alpha 254, '.' clear;
// each pixel's colour differs from its neighbours'.
void Paint(MemoryImage& image, const std::vector<std::string>& rows)
{
    const int w = int(rows[0].size()), h = int(rows.size());
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char c = rows[size_t(y)][size_t(x)];
            const uint32_t alpha = c == '#' ? 0xFF : c == '+' ? 0xFE : 0;
            px[size_t(y) * w + x] = alpha << 24 | uint32_t(x * 37 % 256) << 16 | uint32_t(y * 53 % 256) << 8 | 0x40;
        }
    image.SetBits(px.data(), w, h);
}

} // namespace

TEST(OpaqueArea, ThePictureClaimsItsLargestRectangleOfFullAlpha)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        Rect expected;
    } cases[] = {
        {"all opaque", {"####", "####", "####"}, Rect(0, 0, 4, 3)},
        {"a panel in a clear border", {"......", ".####.", ".####.", "......"}, Rect(1, 1, 4, 2)},
        {"rounded corners", {".####.", "######", "######", ".####."}, Rect(1, 0, 4, 4)},
        {"alpha 254 is not opaque", {"###+##", "######", "######"}, Rect(0, 1, 6, 2)},
        {"the larger of two parts", {"##....", "##.###", "##.###", "##...."}, Rect(0, 0, 2, 4)},
        {"nothing opaque", {"..", "++"}, Rect()},
        {"rows below that cannot beat it", {"####", "####", "#...", "#..."}, Rect(0, 0, 4, 2)},
        {"of two alike, the first", {"##..", "##..", "..##", "..##"}, Rect(0, 0, 2, 2)},
        {"a taller one found late", {"###...", "......", "#.....", "#.....", "#....."}, Rect(0, 0, 3, 1)},
        {"a taller one that wins late", {"##....", "......", "#.....", "#.....", "#.....", "#....."},
         Rect(0, 2, 1, 4)},
    };
    // The same from the pixels and from a palette.
    for (const bool palette : {false, true}) {
        for (const Case& c : cases) {
            MemoryImage image;
            Paint(image, c.rows);
            if (palette)
                ASSERT_TRUE(image.Palettize()) << c.what;
            EXPECT_EQ(image.OpaqueRect(), c.expected) << c.what << (palette ? ", palette" : "");
        }
    }
    // Found again once the pixels changed.
    MemoryImage image;
    Paint(image, {"####", "####", "####"});
    ASSERT_EQ(image.OpaqueRect(), Rect(0, 0, 4, 3));
    image.GetBits()[1] = 0;
    image.MarkBitsChanged();
    EXPECT_EQ(image.OpaqueRect(), Rect(0, 1, 4, 2));
}

// Each drawing over a dark and a light background: the rectangle it claims
// shows the same pixels over both, and a drawing that hides nothing claims
// nothing.
TEST(OpaqueArea, WhatADrawingClaimsToHideShowsTheSameOverAnyBackground)
{
    MemoryImage panel;
    Paint(panel, {"..........", ".########.", ".########.", ".########.", ".########.", ".########.",
                  ".########.", "..........",});
    const Color white(255, 255, 255), half(255, 255, 255, 128);
    struct Case {
        const char* what;
        std::function<void(Graphics&)> draw;
        bool hides;
    } cases[] = {
        {"an opaque fill", [](Graphics& g) { g.SetColor(Color(10, 20, 30)); g.FillRect(5, 6, 20, 10); }, true},
        {"a fill of alpha 200", [](Graphics& g) { g.SetColor(Color(10, 20, 30, 200)); g.FillRect(5, 6, 20, 10); },
         false},
        {"an additive fill",
         [](Graphics& g) {
             g.SetColor(Color(10, 20, 30));
             g.SetDrawMode(DRAWMODE_ADDITIVE);
             g.FillRect(5, 6, 20, 10);
         },
         false},
        {"a blit", [&](Graphics& g) { g.DrawImage(&panel, 7, 9); }, true},
        {"a blit of part of it", [&](Graphics& g) { g.DrawImageRegion(&panel, 3, 4, Rect(3, 2, 7, 5)); }, true},
        {"a blit at half alpha",
         [&](Graphics& g) {
             g.SetModulateImages(true);
             g.SetColor(half);
             g.DrawImage(&panel, 7, 9);
         },
         false},
        {"a stretch to twice, nearest",
         [&](Graphics& g) {
             g.SetNearestStretch(true);
             g.DrawImageScaled(&panel, 2, 3, 20, 16);
         },
         true},
        {"a stretch to three times, smooth", [&](Graphics& g) { g.DrawImageScaled(&panel, 1, 2, 30, 24); }, true},
        {"a stretch to 37 x 29, smooth", [&](Graphics& g) { g.DrawImageScaled(&panel, 1, 2, 37, 29); }, true},
        {"a stretch one to one, smooth", [&](Graphics& g) { g.DrawImageScaled(&panel, 4, 4, 10, 8); }, true},
        {"a stretch cut by the clip",
         [&](Graphics& g) {
             g.ClipRect(0, 0, 14, 40);
             g.DrawImageScaled(&panel, 1, 2, 30, 24);
         },
         true},
        {"a mirrored stretch",
         [&](Graphics& g) {
             g.SetColor(white);
             g.DrawImageRegionScaledMirror(&panel, Rect(1, 2, 30, 24), Rect(0, 0, 10, 8), true);
         },
         false},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> shown[2];
        OpaqueArea claimed[2];
        const uint32_t backgrounds[2] = {0xFF000000u, 0xFFF0E0D0u};
        for (int k = 0; k < 2; ++k) {
            MemoryImage dest;
            dest.Create(40, 40);
            std::fill(dest.GetBits(), dest.GetBits() + 1600, backgrounds[k]);
            dest.MarkBitsChanged();
            dest.SetAlphaKind(false, false); // opaque, as a screen image
            Graphics g(&dest);
            g.mOpaqueArea = &claimed[k];
            c.draw(g);
            shown[k].assign(dest.GetBits(), dest.GetBits() + 1600);
        }
        EXPECT_EQ(claimed[0].mRect, claimed[1].mRect) << c.what;
        const Rect r = claimed[0].mRect;
        if (c.hides)
            EXPECT_FALSE(claimed[0].Empty()) << c.what << " claims nothing";
        int differ = 0;
        for (int y = r.mY; y < r.mY + r.mHeight; ++y)
            for (int x = r.mX; x < r.mX + r.mWidth; ++x)
                differ += shown[0][size_t(y) * 40 + x] != shown[1][size_t(y) * 40 + x];
        EXPECT_EQ(differ, 0) << c.what << ": pixels of the claim (" << r.mX << ", " << r.mY << ", " << r.mWidth
                             << " x " << r.mHeight << ") show the background";
    }
}

TEST(OpaqueArea, ARectangleLessAHoleIsThePiecesAroundIt)
{
    struct Case {
        Rect r, hole;
        int pieces;
    } cases[] = {
        {Rect(0, 0, 10, 10), Rect(20, 20, 5, 5), 1},  // apart: itself
        {Rect(0, 0, 10, 10), Rect(-5, -5, 30, 30), 0}, // covered
        {Rect(0, 0, 10, 10), Rect(3, 3, 4, 4), 4},     // a hole inside
        {Rect(0, 0, 10, 10), Rect(5, -5, 20, 30), 1},  // the right half gone
        {Rect(0, 0, 10, 10), Rect(-5, 4, 8, 20), 2},   // a corner gone
        {Rect(0, 0, 10, 10), Rect(0, 10, 10, 5), 1},   // touching below
    };
    for (const Case& c : cases) {
        std::vector<Rect> out;
        AddRectOutside(c.r, c.hole, out);
        EXPECT_EQ(int(out.size()), c.pieces);
        // Every pixel of r is in exactly one piece when outside the hole, in
        // none inside it.
        for (int y = c.r.mY; y < c.r.mY + c.r.mHeight; ++y)
            for (int x = c.r.mX; x < c.r.mX + c.r.mWidth; ++x) {
                int in = 0;
                for (const Rect& piece : out)
                    in += piece.Contains(x, y);
                EXPECT_EQ(in, c.hole.Contains(x, y) ? 0 : 1) << x << "," << y;
            }
    }
}
