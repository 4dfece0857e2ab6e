// Drawing written down and drawn again, and drawing kept to a band: a list
// replayed gives the pixels of the drawing it stands for, in any band it
// gives those pixels there and leaves the others; two lists say where they
// differ, group by group.
#include "GraphicsFixtures.h"

#include "framework/graphics/DrawBand.h"
#include "framework/graphics/DrawingList.h"
#include "framework/graphics/DrawnArea.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace Zelk {
namespace {

using test::MakeImage;
using test::Pixels;

// A sprite with clear, translucent and opaque pixels.
std::unique_ptr<MemoryImage> Sprite(int w, int h)
{
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = (x + y) % 5 == 0 ? 0 : (x * 3 + y) % 4 == 0 ? 0x80 : 0xFF;
            px[size_t(y) * w + x] = a << 24 | uint32_t(x * 9) << 16 | uint32_t(y * 7) << 8 | uint32_t((x ^ y) * 5 & 0xFF);
        }
    return MakeImage(w, h, px);
}

std::unique_ptr<MemoryImage> Background()
{
    std::vector<uint32_t> px(64 * 48);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = 0xFF000000u | uint32_t(i * 2654435761u & 0xFFFFFF);
    return MakeImage(64, 48, px);
}

// Drawing operations of every kind Graphics hands to an image.
const std::vector<std::pair<std::string, std::function<void(Graphics&, MemoryImage*)>>>& Operations()
{
    static const std::vector<std::pair<std::string, std::function<void(Graphics&, MemoryImage*)>>> operations = {
        {"a fill", [](Graphics& g, MemoryImage*) {
             g.SetColor(Color(200, 40, 90, 140));
             g.FillRect(5, 7, 30, 20);
         }},
        {"an outline", [](Graphics& g, MemoryImage*) {
             g.SetColor(Color(10, 240, 90));
             g.DrawRect(3, 2, 50, 30);
         }},
        {"a picture", [](Graphics& g, MemoryImage* s) { g.DrawImage(s, 20, 15); }},
        {"a picture's piece, modulated", [](Graphics& g, MemoryImage* s) {
             g.SetColor(Color(255, 128, 64, 180));
             g.SetModulateImages(true);
             g.DrawImageRegion(s, 31, 4, Rect(2, 1, 9, 8));
             g.SetModulateImages(false);
         }},
        {"a picture one to one, nearest", [](Graphics& g, MemoryImage* s) {
             g.SetNearestStretch(true);
             g.DrawImageScaled(s, 11, 22, 13, 11);
         }},
        {"a picture one to one, mirrored, added", [](Graphics& g, MemoryImage* s) {
             g.SetDrawMode(DRAWMODE_ADDITIVE);
             g.DrawImageRegionScaledMirror(s, Rect(40, 30, 13, 11), Rect(0, 0, 13, 11), true);
             g.SetDrawMode(DRAWMODE_NORMAL);
         }},
        {"a picture stretched, smooth", [](Graphics& g, MemoryImage* s) {
             g.SetNearestStretch(false);
             g.DrawImageScaled(s, 4, 9, 37, 26);
         }},
    };
    return operations;
}

// Drawing recorded and replayed gives the pixels of the drawing itself, and
// the area the list covers is where they changed.
TEST(DrawingList, AReplayDrawsWhatTheDrawingDrew)
{
    test::TestApplication t;
    auto background = Background();
    auto sprite = Sprite(13, 11);
    for (const auto& [name, operation] : Operations()) {
        SCOPED_TRACE(name);
        auto direct = MakeImage(64, 48, Pixels(*background));
        auto replayed = MakeImage(64, 48, Pixels(*background));
        {
            Graphics g(direct.get());
            g.Translate(-1, 2);
            g.ClipRect(2, 0, 55, 40);
            operation(g, sprite.get());
        }
        DrawingList list;
        {
            Graphics g(replayed.get());
            g.Translate(-1, 2);
            g.ClipRect(2, 0, 55, 40);
            g.mRecorder = &list;
            operation(g, sprite.get());
        }
        EXPECT_EQ(Pixels(*replayed), Pixels(*background)) << "written down, not drawn";
        ASSERT_TRUE(list.Replayable());
        Graphics g(replayed.get());
        DrawnArea area;
        g.mDrawnArea = &area;
        list.Replay(g);
        EXPECT_EQ(Pixels(*replayed), Pixels(*direct));
        EXPECT_FALSE(area.Empty());
        const std::vector<uint32_t> before = Pixels(*background), after = Pixels(*direct);
        for (int i = 0; i < 64 * 48; ++i) {
            if (before[size_t(i)] != after[size_t(i)]) {
                ASSERT_TRUE(area.Meets(Rect(i % 64, i / 64, 1, 1)))
                    << "a changed pixel outside the area at " << i % 64 << "," << i / 64;
            }
        }
    }
}

// Cut at a band, each operation gives the pixels of the whole drawing inside
// it and none outside; only a stretch that is not one to one, cut, says the
// band changed it.
TEST(DrawingList, ABandKeepsTheWholeDrawingInsideIt)
{
    test::TestApplication t;
    auto background = Background();
    auto sprite = Sprite(13, 11);
    const Rect bands[] = {{0, 0, 64, 48}, {10, 8, 21, 15}, {0, 20, 64, 3}, {33, 0, 1, 48}, {50, 35, 30, 30}};
    for (const auto& [name, operation] : Operations())
        for (const Rect& band : bands) {
            SCOPED_TRACE(name + ", band " + std::to_string(band.mX) + "," + std::to_string(band.mY) + " " +
                         std::to_string(band.mWidth) + "x" + std::to_string(band.mHeight));
            auto whole = MakeImage(64, 48, Pixels(*background));
            auto cut = MakeImage(64, 48, Pixels(*background));
            {
                Graphics g(whole.get());
                operation(g, sprite.get());
            }
            DrawBand drawBand;
            drawBand.mRect = band;
            {
                Graphics g(cut.get());
                g.mBand = &drawBand;
                operation(g, sprite.get());
            }
            const std::vector<uint32_t> a = Pixels(*whole), b = Pixels(*cut), was = Pixels(*background);
            const bool stretched = name.find("stretched") != std::string::npos;
            size_t wrong = 0;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    const size_t i = size_t(y) * 64 + size_t(x);
                    const bool inside = band.Contains(x, y);
                    if (inside && stretched && drawBand.mInexact)
                        continue;
                    wrong += b[i] != (inside ? a[i] : was[i]);
                }
            EXPECT_EQ(wrong, 0u);
            const bool cutsTheStretch = stretched && Rect(4, 9, 37, 26).Intersection(band) != Rect(4, 9, 37, 26) &&
                                        Rect(4, 9, 37, 26).Intersection(band).mWidth > 0 &&
                                        Rect(4, 9, 37, 26).Intersection(band).mHeight > 0;
            EXPECT_EQ(drawBand.mInexact, cutsTheStretch);
        }
}

// Two recordings of a scene of pieces (each a group) are compared piece by
// piece: where a piece appeared, went, moved, changed its drawing or its
// place in the order, both its areas count; what stayed the same in the
// same order counts nowhere.
TEST(DrawingList, ChangedAreasAreThoseOfThePiecesThatChanged)
{
    test::TestApplication t;
    auto sprite = Sprite(13, 11);
    auto other = Sprite(13, 11);
    struct Piece {
        uintptr_t tag;
        int x, y;
        MemoryImage* image;
    };
    auto record = [&](const std::vector<Piece>& pieces, DrawingList& list) {
        MemoryImage screen(nullptr);
        screen.Create(200, 100);
        Graphics g(&screen);
        g.mRecorder = &list;
        for (const Piece& piece : pieces) {
            list.BeginGroup(piece.tag);
            g.DrawImage(piece.image, piece.x, piece.y);
        }
    };
    const std::vector<Piece> base = {{1, 0, 0, sprite.get()}, {2, 50, 0, sprite.get()}, {3, 100, 0, sprite.get()},
                                     {4, 150, 50, sprite.get()}};
    // The areas expected, or either of two lists where the order change
    // could be told by either piece.
    struct Case {
        const char* name;
        std::vector<Piece> after;
        std::vector<Rect> changed, orChanged;
    } cases[] = {
        {"nothing", base, {}, {}},
        {"one moved",
         {{1, 0, 0, sprite.get()}, {2, 55, 3, sprite.get()}, {3, 100, 0, sprite.get()}, {4, 150, 50, sprite.get()}},
         {{50, 0, 13, 11}, {55, 3, 13, 11}}, {}},
        {"one drawn with another picture",
         {{1, 0, 0, sprite.get()}, {2, 50, 0, sprite.get()}, {3, 100, 0, other.get()}, {4, 150, 50, sprite.get()}},
         {{100, 0, 13, 11}, {100, 0, 13, 11}}, {}},
        {"one gone", {{1, 0, 0, sprite.get()}, {3, 100, 0, sprite.get()}, {4, 150, 50, sprite.get()}}, {{50, 0, 13, 11}}, {}},
        {"one come",
         {{1, 0, 0, sprite.get()}, {5, 20, 80, sprite.get()}, {2, 50, 0, sprite.get()}, {3, 100, 0, sprite.get()},
          {4, 150, 50, sprite.get()}},
         {{20, 80, 13, 11}}, {}},
        {"two swapped in the order",
         {{1, 0, 0, sprite.get()}, {3, 100, 0, sprite.get()}, {2, 50, 0, sprite.get()}, {4, 150, 50, sprite.get()}},
         {{50, 0, 13, 11}, {50, 0, 13, 11}},
         {{100, 0, 13, 11}, {100, 0, 13, 11}}},
    };
    DrawingList before;
    record(base, before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingList after;
        record(c.after, after);
        std::vector<Rect> changed;
        after.ChangedAreas(before, changed);
        if (c.orChanged.empty() || changed != c.orChanged) {
            EXPECT_EQ(changed, c.changed);
        }
    }
    // A list that holds something it cannot draw again, or one that differs
    // from the other beyond pairing, counts everything either covers.
    DrawingList text;
    record(base, text);
    text.AddUnreplayable();
    std::vector<Rect> changed;
    text.ChangedAreas(before, changed);
    EXPECT_EQ(changed, std::vector<Rect>({Rect(0, 0, 163, 61)}));
    std::vector<Piece> many;
    for (uintptr_t tag = 100; tag < 400; ++tag)
        many.push_back({tag, int(tag % 180), 5, sprite.get()});
    DrawingList crowd;
    record(many, crowd);
    changed.clear();
    crowd.ChangedAreas(before, changed);
    EXPECT_EQ(changed, std::vector<Rect>({Rect(0, 0, 192, 61)}));
}

} // namespace
} // namespace Zelk
