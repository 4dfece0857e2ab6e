#include "WidgetFixture.h"
#include "framework/app/ZelkAppBase.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/NullPlatform.h"

#include <functional>

using namespace Zelk;

namespace {

// An application that writes down its overlay hook.
class OverlayApp : public ZelkAppBase {
public:
    void DrawOverlay(Graphics* g) override
    {
        overlays.push_back(Pt(int(g->mTransX), int(g->mTransY)));
        if (onOverlay)
            onOverlay(g);
    }
    std::vector<std::string> overlays;
    std::function<void(Graphics*)> onOverlay;
};

} // namespace

class FrameDraw : public ::testing::Test {
protected:
    FrameDraw()
    {
        mgr = app.mWidgetManager.get();
        mgr->Resize(Rect(10, 20, 780, 560), Rect(0, 0, 800, 600));
    }
    ~FrameDraw() override { mgr->RemoveAllWidgets(); }
    LogWidget* Add(const std::string& name, int x, int y, int w, int h)
    {
        owned.push_back(std::make_unique<LogWidget>(name, &log, x, y, w, h));
        mgr->AddWidget(owned.back().get());
        return owned.back().get();
    }
    void ClearDirty()
    {
        for (auto& w : owned)
            w->mDirty = false;
    }
    // The manager draws onto screen, a 100 x 100 image it fills, repainting
    // whole frames or not.
    void DrawOnto(MemoryImage& screen, bool wholeFrames = true)
    {
        screen.Create(100, 100);
        mgr->mImage = &screen;
        mgr->Resize(Rect(0, 0, 100, 100), Rect(0, 0, 100, 100));
        mgr->mRepaintWholeFrames = wholeFrames;
    }

    plat::NullPlatform platform;
    OverlayApp app;
    WidgetManager* mgr;
    Log log;
    std::vector<std::unique_ptr<LogWidget>> owned;
};

TEST_F(FrameDraw, NothingDirtyDrawsNothingAndSkipsTheOverlayHook)
{
    Add("A", 0, 0, 50, 50);
    ClearDirty();
    EXPECT_FALSE(mgr->DrawScreen());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(app.overlays.empty());
    EXPECT_EQ(mgr->mCurG, nullptr);
}

TEST_F(FrameDraw, DirtyVisibleTopLevelWidgetsAreDrawnAtTheirPlace)
{
    for (bool is3D : {false, true}) {
        app.AdoptDisplay(std::make_unique<DDInterface>(&app));
        app.mDDInterface.load()->mIs3D = is3D;
        LogWidget* a = Add("A", 30, 40, 50, 50);
        LogWidget* hidden = Add("H", 0, 0, 50, 50);
        LogWidget* clean = Add("C", 300, 300, 50, 50);
        hidden->mVisible = false;
        clean->mDirty = false;
        std::string seen;
        a->onDraw = [&](Graphics* g) {
            seen = Pt(int(g->mTransX), int(g->mTransY)) + (g->mNearestStretch ? " nearest" : "") +
                   (g->mFilter ? " filter" : "");
            EXPECT_EQ(mgr->mCurG != nullptr, true);
        };
        log.clear();
        app.overlays.clear();
        EXPECT_TRUE(mgr->DrawScreen());
        EXPECT_EQ(log, (Log{"A.draw"})) << is3D;
        EXPECT_EQ(seen, is3D ? "20,20 filter" : "20,20 nearest");
        EXPECT_EQ(app.overlays, (std::vector<std::string>{"-10,-20"}));
        EXPECT_FALSE(a->mDirty);
        EXPECT_TRUE(hidden->mDirty); // waits until it is shown
        mgr->RemoveAllWidgets();
        owned.clear();
    }
}

// An overlay drawn at a new place each frame (an application's own cursor):
// with whole frames repainted, each frame starts black and every visible
// widget, dirty or not, is drawn again, so the overlay of the frame before is
// gone; otherwise only dirty widgets draw over the frame before.
TEST_F(FrameDraw, WholeFramesStartBlackAndDrawEveryVisibleWidget)
{
    struct {
        bool whole;
        uint32_t underOldOverlay;
        Log secondFrame;
    } cases[] = {
        {false, 0xFFFFFFFF, {"D.draw"}},
        {true, 0xFF000000, {"C.draw", "D.draw"}},
    };
    for (const auto& c : cases) {
        MemoryImage screen(&app);
        DrawOnto(screen, c.whole);
        LogWidget* clean = Add("C", 60, 60, 20, 20);
        LogWidget* dirty = Add("D", 0, 0, 10, 10);
        Add("H", 0, 0, 100, 100)->mVisible = false;
        clean->onDraw = [](Graphics* g) {
            g->SetColor(Color(255, 0, 0));
            g->FillRect(0, 0, 20, 20);
        };
        Point overlay{30, 30};
        app.onOverlay = [&](Graphics* g) {
            g->SetColor(Color(255, 255, 255));
            g->FillRect(overlay.mX, overlay.mY, 2, 2);
        };
        ASSERT_TRUE(mgr->DrawScreen());
        log.clear();
        overlay = {40, 40};
        dirty->MarkDirty();
        ASSERT_TRUE(mgr->DrawScreen());
        EXPECT_EQ(log, c.secondFrame) << c.whole;
        const uint32_t* bits = screen.GetBits();
        EXPECT_EQ(bits[30 * 100 + 30], c.underOldOverlay) << c.whole;
        EXPECT_EQ(bits[40 * 100 + 40], 0xFFFFFFFFu) << c.whole;
        EXPECT_EQ(bits[70 * 100 + 70], 0xFFFF0000u) << c.whole;
        mgr->mImage = nullptr;
        app.onOverlay = nullptr;
        mgr->RemoveAllWidgets();
        owned.clear();
    }
}

// With whole frames repainted, a frame is drawn when what is shown may have
// changed: a visible widget marked, one hidden or removed, or the overlay
// marked (an application's cursor moved). A hidden widget that is dirty, or
// marked again, or moved, shows nothing new and draws no frame, so an idle
// screen with hidden screens on it stays as it is.
TEST_F(FrameDraw, WholeFramesComeOnlyWhenWhatIsShownMayHaveChanged)
{
    struct Case {
        const char* name;
        std::function<void(LogWidget* shown, LogWidget* hidden)> change;
        bool frame;
        uint32_t whereShown; // the pixel at the shown widget after the draw
    };
    const Case cases[] = {
        {"nothing", [](LogWidget*, LogWidget*) {}, false, 0xFFFF0000},
        {"hidden widget marked again", [](LogWidget*, LogWidget* h) { h->MarkDirty(); }, false, 0xFFFF0000},
        {"hidden widget moved", [](LogWidget*, LogWidget* h) { h->Resize(5, 5, 30, 30); }, false, 0xFFFF0000},
        {"shown widget marked", [](LogWidget* s, LogWidget*) { s->MarkDirty(); }, true, 0xFFFF0000},
        {"shown widget hidden", [](LogWidget* s, LogWidget*) { s->SetVisible(false); }, true, 0xFF000000},
        {"overlay marked", [this](LogWidget*, LogWidget*) { mgr->MarkOverlayDirty(); }, true, 0xFFFF0000},
        {"everything marked", [this](LogWidget*, LogWidget*) { mgr->MarkAllDirty(); }, true, 0xFFFF0000},
    };
    for (const Case& c : cases) {
        MemoryImage screen(&app);
        DrawOnto(screen);
        LogWidget* shown = Add("S", 60, 60, 20, 20);
        // Away from the shown one: marking it reaches no visible sibling.
        LogWidget* hidden = Add("H", 0, 0, 30, 30);
        hidden->SetVisible(false);
        shown->onDraw = [](Graphics* g) {
            g->SetColor(Color(255, 0, 0));
            g->FillRect(0, 0, 20, 20);
        };
        ASSERT_TRUE(mgr->DrawScreen()) << c.name;
        ASSERT_TRUE(hidden->mDirty) << c.name;
        log.clear();
        app.overlays.clear();
        c.change(shown, hidden);
        mgr->DrawScreen();
        EXPECT_EQ(app.overlays.size(), c.frame ? 1u : 0u) << c.name;
        EXPECT_EQ(log.empty(), !c.frame || !shown->mVisible) << c.name;
        EXPECT_EQ(screen.GetBits()[70 * 100 + 70], c.whereShown) << c.name;
        // The frame after it needs no drawing.
        app.overlays.clear();
        EXPECT_FALSE(mgr->DrawScreen()) << c.name;
        EXPECT_TRUE(app.overlays.empty()) << c.name;
        mgr->mImage = nullptr;
        mgr->RemoveAllWidgets();
        owned.clear();
    }
    // A shown widget removed: the frame without it.
    MemoryImage screen(&app);
    screen.Create(100, 100);
    mgr->mImage = &screen;
    mgr->mRepaintWholeFrames = true;
    LogWidget* gone = Add("G", 60, 60, 20, 20);
    gone->onDraw = [](Graphics* g) {
        g->SetColor(Color(255, 0, 0));
        g->FillRect(0, 0, 20, 20);
    };
    ASSERT_TRUE(mgr->DrawScreen());
    mgr->RemoveWidget(gone);
    app.overlays.clear();
    mgr->DrawScreen();
    EXPECT_EQ(app.overlays.size(), 1u);
    EXPECT_EQ(screen.GetBits()[70 * 100 + 70], 0xFF000000u);
    mgr->mImage = nullptr;
    owned.clear();
}

TEST_F(FrameDraw, QueuedOverlaysDrawByPriority)
{
    LogWidget* p3 = Add("P3", 0, 0, 1, 1);
    LogWidget* p1 = Add("P1", 0, 0, 1, 1);
    LogWidget* p2 = Add("P2", 0, 0, 1, 1);
    Graphics g;
    mgr->mCurG = &g;
    mgr->mDeferredOverlayWidgets = {{p3, 3}, {p1, 1}, {p2, 2}};
    mgr->mMinDeferredOverlayPriority = 1;
    log.clear();
    mgr->DrawQueuedOverlays(3);
    EXPECT_EQ(log, (Log{"P1.overlay", "P2.overlay"}));
    EXPECT_EQ(mgr->mMinDeferredOverlayPriority, 3);
    mgr->DrawQueuedOverlays(0x7fffffff);
    EXPECT_EQ(log.back(), "P3.overlay");
    EXPECT_TRUE(mgr->mDeferredOverlayWidgets.empty());
    mgr->mCurG = nullptr;
}

// ---- the draw walk of a subtree ----

TEST_F(TreeTest, DrawTreeTranslatesClipsAndSkipsHiddenChildren)
{
    LogWidget* p = Add("P", 100, 100, 200, 100);
    LogWidget* c = Add("C", 150, 50, 100, 100, p); // reaches outside P
    LogWidget* hidden = Add("H", 0, 0, 10, 10, p);
    hidden->mVisible = false;
    hidden->mDirty = true;
    std::string parentSaw, childSaw;
    p->onDraw = [&](Graphics* g) {
        g->SetColor(Color(1, 2, 3)); // must not leak into the children
        g->Translate(5, 5);
    };
    c->onDraw = [&](Graphics* g) {
        const Rect& r = g->mClipRect;
        childSaw = Pt(int(g->mTransX), int(g->mTransY)) + " clip " + Pt(r.mX, r.mY) + " " + Pt(r.mWidth, r.mHeight) +
                   (g->GetColor() == Color(1, 2, 3) ? " leaked" : "");
    };
    RecordingImage screen;
    struct Case {
        uint32_t removeFlags;
        const char* child;
        Log drawn;
    } cases[] = {
        {0, "250,150 clip 250,150 50,50", {"P.draw", "C.draw"}},
        {WIDGET_FLAG_CLIP, "250,150 clip 0,0 800,600", {"P.draw", "C.draw"}},
        {WIDGET_FLAG_DRAW, "", {}},
    };
    for (const Case& k : cases) {
        p->mWidgetFlagsMod.mRemoveFlags = k.removeFlags;
        c->mDirty = true;
        childSaw.clear();
        log.clear();
        Graphics g(&screen);
        g.Translate(p->mX, p->mY);
        TreeFlags flags = mgr.ComputeFlags();
        p->DrawTree(flags, &g);
        EXPECT_EQ(log, k.drawn) << k.removeFlags;
        EXPECT_EQ(childSaw, k.child) << k.removeFlags;
        EXPECT_FALSE(c->mDirty);
        EXPECT_TRUE(hidden->mDirty);
    }
}

// ---- text and digits ----

TEST(WidgetText, CenteredTextAndItsShadowReturnTheAreaTheyCover)
{
    std::vector<FakeFont::Drawn> drawn;
    FakeFont font(&drawn);
    RecordingImage screen;
    Graphics g(&screen);
    g.SetFont(&font);
    Widget w;
    w.Resize(0, 0, 100, 40);

    EXPECT_EQ(w.DrawCenteredText(&g, 30, L"abc"), Rect(39, 20, 21, 14));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(Pt(drawn[0].x, drawn[0].y), "39,30");

    drawn.clear();
    const Color red(255, 0, 0), grey(50, 50, 50);
    Point offset;
    offset.mX = -2;
    offset.mY = 3;
    EXPECT_EQ(w.DrawCenteredTextShadowed(&g, 30, L"abc", red, grey, offset), Rect(37, 20, 23, 17));
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(Pt(drawn[0].x, drawn[0].y), "37,33");
    EXPECT_EQ(drawn[0].color, grey);
    EXPECT_EQ(Pt(drawn[1].x, drawn[1].y), "39,30");
    EXPECT_EQ(drawn[1].color, red);
    EXPECT_EQ(g.GetColor(), red);
}

TEST(WidgetText, ColourCodesAreOnForTheCallOnly)
{
    std::vector<FakeFont::Drawn> drawn;
    FakeFont font(&drawn);
    Graphics g;
    g.SetFont(&font);
    g.SetColorCodes(false);
    Widget w;
    EXPECT_EQ(w.DrawColorCodedString(&g, L"^FF0000^red", 0, 10, 100, -1), 21);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, L"red");
    EXPECT_EQ(drawn[0].color, Color(255, 0, 0));
    EXPECT_FALSE(g.mColorCodes);

    drawn.clear();
    g.SetColor(Color(0, 0, 0));
    w.DrawWrappedText(&g, Rect(0, 0, 100, 0), L"^00FF00^go", -1, -1);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().color, Color(0, 255, 0));
    EXPECT_FALSE(g.mColorCodes);
}

TEST(WidgetText, NumberStripDrawsOneCellPerDigit)
{
    RecordingImage digits(100, 12); // ten cells of 10 x 12
    RecordingImage screen;
    Graphics g(&screen);
    Widget w;
    struct {
        int number;
        std::vector<std::string> cells; // destination x, source x
    } cases[] = {{0, {"5:0"}}, {407, {"5:40", "17:0", "29:70"}}, {-3, {}}};
    for (auto& c : cases) {
        screen.ops.clear();
        w.DrawNumberStrip(&g, c.number, 5, 7, &digits, 2);
        std::vector<std::string> cells;
        for (auto& op : screen.ops) {
            EXPECT_EQ(Pt(op.rect.mY, op.rect.mWidth) + "," + std::to_string(op.rect.mHeight), "7,10,12");
            cells.push_back(std::to_string(op.rect.mX) + ":" + std::to_string(op.srcRect.mX));
        }
        EXPECT_EQ(cells, c.cells) << c.number;
    }
}

// With whole frames repainted and the changed rectangles known, a frame is
// drawn in bands around them: every visible widget draws, cut to the band,
// over a band cleared black, and nothing outside the bands changes; the
// overlay, written down and compared with the last one, adds where it moved.
// A band that would cut drawing that cutting changes (a stretch not one to
// one, on the 2D blitters) has the frame drawn whole.
TEST_F(FrameDraw, AFrameOfKnownChangesIsDrawnInBandsAroundThem)
{
    MemoryImage screen(&app);
    DrawOnto(screen);
    auto picture = std::make_unique<MemoryImage>(&app);
    picture->Create(10, 10);
    std::vector<uint32_t> px(100, 0xFF2040C0u);
    picture->SetBits(px.data(), 10, 10);
    Color color(255, 0, 0);
    int stretchWidth = 10;
    LogWidget* box = Add("B", 10, 10, 30, 30);
    box->onDraw = [&](Graphics* g) {
        g->SetColor(color);
        g->FillRect(0, 0, 30, 30);
    };
    LogWidget* back = Add("P", 0, 50, 100, 50);
    back->onDraw = [&](Graphics* g) { g->DrawImageScaled(picture.get(), 0, 0, stretchWidth, 10); };
    Point cursor{70, 20};
    app.onOverlay = [&](Graphics* g) {
        g->SetColor(Color(255, 255, 255));
        g->FillRect(cursor.mX, cursor.mY, 3, 3);
    };
    ASSERT_TRUE(mgr->DrawScreen());
    auto at = [&](int x, int y) { return screen.GetBits()[y * 100 + x]; };
    // A mark no frame draws: a whole frame clears it, a frame in bands away
    // from it keeps it.
    auto mark = [&] { screen.GetBits()[95 * 100 + 95] = 0xFF123456u; };

    // The box changed colour.
    mark();
    color = Color(0, 0, 255);
    box->MarkDirty();
    mgr->RedrawRects({Rect(10, 10, 30, 30)});
    const int bandFrames = mgr->mBandFrames;
    ASSERT_TRUE(mgr->DrawScreen());
    EXPECT_EQ(mgr->mBandFrames, bandFrames + 1);
    EXPECT_EQ(at(20, 20), 0xFF0000FFu);
    EXPECT_EQ(at(95, 95), 0xFF123456u);
    EXPECT_EQ(mgr->mDrawnRows.size(), 1u);
    EXPECT_EQ(mgr->mDrawnRows[0].mTop, 10);
    EXPECT_EQ(mgr->mDrawnRows[0].mBottom, 40);
    // Only the band's columns of those rows changed.
    EXPECT_EQ(mgr->mDrawnColumns.mLeft, 10);
    EXPECT_EQ(mgr->mDrawnColumns.mRight, 40);

    // The cursor moved: where it was is drawn again without it.
    cursor = {50, 5};
    mgr->MarkOverlayChanged();
    mgr->RedrawRects({});
    ASSERT_TRUE(mgr->DrawScreen());
    EXPECT_EQ(mgr->mBandFrames, bandFrames + 2);
    EXPECT_EQ(at(71, 21), 0xFF000000u);
    EXPECT_EQ(at(51, 6), 0xFFFFFFFFu);
    EXPECT_EQ(at(95, 95), 0xFF123456u);
    // The columns of both places: where it was and where it is.
    EXPECT_LE(mgr->mDrawnColumns.mLeft, 50);
    EXPECT_GE(mgr->mDrawnColumns.mRight, 73);
    EXPECT_LT(mgr->mDrawnColumns.mRight - mgr->mDrawnColumns.mLeft, 100);

    // Nothing changed: no frame, and the overlay hook is not asked.
    app.overlays.clear();
    mgr->RedrawRects({});
    EXPECT_FALSE(mgr->DrawScreen());
    EXPECT_TRUE(app.overlays.empty());

    // A band across a picture stretched to another size: the frame whole.
    stretchWidth = 40;
    back->MarkDirty();
    mgr->RedrawRects({Rect(20, 50, 5, 5)});
    ASSERT_TRUE(mgr->DrawScreen());
    EXPECT_EQ(mgr->mBandFrames, bandFrames + 2);
    EXPECT_EQ(at(95, 95), 0xFF000000u);
    EXPECT_NE(at(35, 55), 0xFF000000u);
    EXPECT_EQ(at(35, 55), at(2, 52));
    // A whole frame changed every column.
    EXPECT_EQ(mgr->mDrawnColumns.mLeft, 0);
    EXPECT_EQ(mgr->mDrawnColumns.mRight, 100);
    mgr->mImage = nullptr;
    app.onOverlay = nullptr;
}

namespace {

// A widget whose drawing covers cover of the screen with opaque pixels.
class CoverWidget : public LogWidget {
public:
    using LogWidget::LogWidget;
    Rect CoveredArea() const override { return cover; }
    Rect cover;
};

} // namespace

// A change of a widget under the opaque cover of one drawn over it (a later
// sibling, here at the top level) does not show and gets no band; a change
// only partly under it is drawn whole on the 2D blitters; the cover's own
// changes and those of widgets drawn over it are drawn. A cover found gone
// once the frame is drawn has that frame drawn whole.
TEST_F(FrameDraw, AChangeUnderTheOpaqueCoverOfAWidgetDrawnOverItGetsNoBand)
{
    MemoryImage screen(&app);
    DrawOnto(screen);
    LogWidget* under = Add("U", 0, 0, 100, 100);
    under->onDraw = [](Graphics* g) {
        g->SetColor(Color(200, 0, 0));
        g->FillRect(0, 0, 60, 60);
    };
    owned.push_back(std::make_unique<CoverWidget>("C", &log, 20, 20, 60, 60));
    auto* over = static_cast<CoverWidget*>(owned.back().get());
    mgr->AddWidget(over);
    over->cover = Rect(20, 20, 60, 60);
    over->onDraw = [](Graphics* g) {
        g->SetColor(Color(0, 0, 200));
        g->FillRect(0, 0, 60, 60);
    };
    LogWidget* top = Add("T", 0, 0, 100, 100);
    ASSERT_TRUE(mgr->DrawScreen());
    struct Case {
        const char* what;
        Rect changed;
        const Widget* owner;
        int top, bottom; // the rows drawn; 0, 0 for none
        bool covered;
    } cases[] = {
        {"under the cover", Rect(30, 30, 10, 10), under, 0, 0, true},
        {"partly under it", Rect(10, 30, 20, 10), under, 30, 40, false},
        {"the cover's own", Rect(30, 50, 10, 10), over, 50, 60, false},
        {"over the cover", Rect(30, 70, 10, 5), top, 70, 75, false},
        {"not said whose", Rect(30, 30, 10, 10), nullptr, 30, 40, false},
    };
    for (const Case& c : cases) {
        const int covered = mgr->mCoveredFrames;
        const_cast<Widget*>(c.owner ? c.owner : under)->MarkDirty();
        mgr->RedrawRects({c.changed}, {c.owner});
        mgr->DrawScreen();
        EXPECT_EQ(mgr->mCoveredFrames, covered + c.covered) << c.what;
        if (c.top == c.bottom) {
            EXPECT_TRUE(mgr->mDrawnRows.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(mgr->mDrawnRows.size(), 1u) << c.what;
        EXPECT_EQ(mgr->mDrawnRows[0].mTop, c.top) << c.what;
        EXPECT_EQ(mgr->mDrawnRows[0].mBottom, c.bottom) << c.what;
    }

    // The cover draws no longer what it hid (its drawing changed at its
    // bottom edge, and it let go of its cover there): the frame whole.
    over->onDraw = [over](Graphics* g) {
        g->SetColor(Color(0, 0, 200, 100));
        g->FillRect(0, 0, 60, 60);
        over->cover = Rect();
    };
    const int bandFrames = mgr->mBandFrames;
    over->MarkDirty();
    mgr->RedrawRects({Rect(30, 30, 10, 10), Rect(20, 78, 60, 2)}, {under, over});
    ASSERT_TRUE(mgr->DrawScreen());
    EXPECT_EQ(mgr->mBandFrames, bandFrames);
    ASSERT_EQ(mgr->mDrawnRows.size(), 1u);
    EXPECT_EQ(mgr->mDrawnRows[0].mTop, 0);
    EXPECT_EQ(mgr->mDrawnRows[0].mBottom, 100);
    // The red under the cover shows through it.
    EXPECT_NE(screen.GetBits()[35 * 100 + 35] >> 16 & 0xFF, 0u);
    mgr->mImage = nullptr;
}
