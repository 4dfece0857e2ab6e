// The display on the null platform: set-up and its results, refresh rate,
// additive tables, presenting, the 3D decision and the program-drawn cursor.
#include "framework/app/ZelkAppBase.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/D3DTester.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "platform/NullPlatform.h"
#include "platform/ddraw/DirectDraw.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Zelk;

namespace {

// The process-wide device, on which tests set the desktop and arm failures before a display is
// initialised.
plat::DirectDrawDevice& Device() { return plat::DirectDrawDevice::Get(); }

// The bytes of a surface's pixels, row by row (the padding left out).
std::vector<uint8_t> Snapshot(plat::DDSurface* s)
{
    plat::DDSurfaceDesc d;
    EXPECT_EQ(s->Lock(nullptr, d, plat::DDLOCK_WAIT), plat::DD_OK);
    // Bytes that hold pixels: a row of 800 at 32 bits takes 3200. The pitch may be larger, so the
    // rows are copied one at a time and the result has no gaps.
    const size_t row = size_t(d.width) * (d.pixelFormat.rgbBitCount / 8);
    std::vector<uint8_t> bytes(row * size_t(d.height));
    for (int y = 0; y < d.height; ++y)
        std::memcpy(bytes.data() + row * size_t(y), static_cast<uint8_t*>(d.surface) + size_t(y) * size_t(d.pitch),
                    row);
    // Unlocked before returning, so that the surface can be drawn on and presented again.
    s->Unlock();
    return bytes;
}

} // namespace

// Gives each test a device with default settings and a window, but no display: a test first sets
// the desktop or arms a failure, then calls Make or builds the display itself, because Init is
// what reads those settings.
class Display : public ::testing::Test {
protected:
    void SetUp() override
    {
        Device().Reset();
        gLast3DError.clear();
        plat::WindowDesc wd;
        window = platform.windows.Create(wd);
    }
    void TearDown() override
    {
        // The display goes first, while the device, the application and the platform it uses are
        // still as it knew them.
        display.reset();
        Device().Reset();
        gLast3DError.clear();
    }
    // A display in 2D, initialised windowed or full screen.
    int Make(bool windowed = true)
    {
        // Also replaces the display of an earlier call, so a test can call Make in a loop.
        display = std::make_unique<DDInterface>(&app);
        // The 3D choice and the capability test are switched off before Init, which acts on both.
        display->mIs3D = false;
        app.mTest3D = false;
        return display->Init(window, windowed);
    }
    plat::NullPlatform platform;
    ZelkAppBase app;
    plat::WindowHandle window = 0;
    std::unique_ptr<DDInterface> display;
};

TEST_F(Display, ResultNames)
{
    const char* names[] = {"RESULT_OK", "RESULT_FAIL", "RESULT_DD_CREATE_FAIL", "RESULT_SURFACE_FAIL",
                           "RESULT_EXCLUSIVE_FAIL", "RESULT_DISPCHANGE_FAIL", "RESULT_INVALID_COLORDEPTH",
                           "RESULT_UNKNOWN"};
    // The position in the list is the result's number. Both 7 and -1 give the name for unknown
    // results, so the lookup has to cope with numbers on either side of the named ones.
    for (int r = 0; r <= 7; ++r)
        EXPECT_EQ(DisplayResultName(r), names[r]);
    EXPECT_EQ(DisplayResultName(-1), "RESULT_UNKNOWN");
}

// For each step of the set-up that can fail, checks the result number, the exact error text and
// that the display is left unusable but can be initialised again.
TEST_F(Display, FailuresGiveTheirResultAndErrorText)
{
    struct Case {
        bool windowed;
        const char* operation;
        int32_t code;
        int result;
        const char* text;
    } cases[] = {
        {true, "DirectDrawCreateEx", plat::E_FAIL, 2, "DirectDrawCreateEx: DSERR_GENERIC"},
        {true, "QueryInterface", plat::DDERR_NODIRECTDRAWHW, 2,
         "QueryrInterface IID_IDirectDraw: DDERR_NODIRECTDRAWHW"},
        {true, "CreateSurface", plat::E_OUTOFMEMORY, 3, "CreateSurface Windowed Primary: E_OUTOFMEMORY"},
        {true, "CreateClipper", plat::DDERR_OUTOFVIDEOMEMORY, 1, "CreateClipper Windowed: DDERR_OUTOFVIDEOMEMORY"},
        {false, "SetCooperativeLevel", plat::DDERR_NOEXCLUSIVEMODE, 4,
         "SetCooperativeLevel FullScreen: DDERR_NOEXCLUSIVEMODE"},
        {false, "SetDisplayMode", plat::DDERR_INVALIDMODE, 5, "SetDisplayMode FullScreen: DDERR_INVALIDMODE"},
        {false, "GetAttachedSurface", plat::DDERR_NOTFOUND, 3, "GetAttachedSurface: DDERR_NOTFOUND"},
        {false, "CreateClipper", plat::DDERR_OUTOFVIDEOMEMORY, 1, "CreateClipper FullScreen: DDERR_OUTOFVIDEOMEMORY"},
    };
    for (const Case& c : cases) {
        // The old display releases its objects before the device beneath it is reset.
        display.reset();
        Device().Reset();
        // Armed after the reset, which would otherwise clear it, and before Make, which runs into
        // it.
        Device().FailNext(c.operation, c.code);
        EXPECT_EQ(Make(c.windowed), c.result) << c.operation;
        EXPECT_EQ(display->mErrorText, c.text);
        EXPECT_FALSE(display->mInitialized);
        // After a failed Init a present has to return false instead of reaching for surfaces that
        // were never made.
        EXPECT_FALSE(display->Redraw(nullptr)) << c.operation;
        Device().Reset();
        EXPECT_EQ(display->Init(window, c.windowed), RESULT_OK) << "a second Init starts afresh";
    }
}

// The refusal comes before there is a screen image, so callers get null and not an image in a
// layout the drawing code can't handle.
TEST_F(Display, DesktopDepthsOtherThanSixteenAndThirtyTwoAreRefused)
{
    for (int depth : {8, 24}) {
        Device().config.bitDepth = depth;
        EXPECT_EQ(Make(true), RESULT_INVALID_COLORDEPTH) << depth;
        EXPECT_EQ(display->GetScreenImage(), nullptr);
    }
}

// The monitor's rate is limited to 60 to 100: 50 and an unreadable 0 become 60, and 120 becomes
// 100. The period is 1000 divided by the rate, rounded down, so 60 gives 16 and 75 gives 13. The
// adjusted flag is set only when the rate had to change.
TEST_F(Display, RefreshRateIsKeptBetweenSixtyAndOneHundred)
{
    struct {
        int monitor; // 0: the frequency cannot be read
        int rate, period;
        bool adjusted;
    } cases[] = {{50, 60, 16, true}, {0, 60, 16, true}, {120, 100, 10, true}, {75, 75, 13, false}, {60, 60, 16, false}};
    for (auto& c : cases) {
        Device().config.refreshRate = c.monitor;
        // The flag belongs to the application, which outlives the display, so the value from the
        // case before has to be cleared.
        app.mRefreshRateAdjusted = false;
        ASSERT_EQ(Make(), RESULT_OK);
        EXPECT_EQ(display->mRefreshRate, c.rate) << c.monitor;
        EXPECT_EQ(display->mMillisecondsPerFrame, c.period) << c.monitor;
        EXPECT_EQ(app.mRefreshRateAdjusted, c.adjusted) << c.monitor;
    }
}

// An additive table is indexed by the sum of two channel values and holds the sum limited to the
// channel's maximum. With 5 bits the sums run from 0 to 62, which makes 63 entries; 6 bits give
// 127 and 8 bits 511.
TEST_F(Display, PixelLayoutAndAdditiveTablesFollowTheDesktop)
{
    struct {
        int depth;
        bool rgb555;
        int red, green, blue; // bits
        size_t redTable, greenTable, blueTable;
    } cases[] = {{16, false, 5, 6, 5, 63, 127, 63}, {16, true, 5, 5, 5, 63, 63, 63}, {32, false, 8, 8, 8, 511, 511, 511}};
    for (auto& c : cases) {
        Device().config.bitDepth = c.depth;
        Device().config.rgb555 = c.rgb555;
        ASSERT_EQ(Make(), RESULT_OK);
        EXPECT_EQ(display->mBitDepth, c.depth);
        EXPECT_EQ(display->mRedBits, c.red);
        EXPECT_EQ(display->mGreenBits, c.green);
        EXPECT_EQ(display->mBlueBits, c.blue);
        EXPECT_EQ(display->mRedAddTable.size(), c.redTable);
        EXPECT_EQ(display->mGreenAddTable.size(), c.greenTable);
        EXPECT_EQ(display->mBlueAddTable.size(), c.blueTable);
        // For 6 bits of green this is 63: entry 62 is still 62, while entry 64 is held at 63.
        const int max = (1 << c.green) - 1;
        EXPECT_EQ(display->mGreenAddTable[size_t(max - 1)], max - 1);
        EXPECT_EQ(display->mGreenAddTable[size_t(max + 1)], max);
        EXPECT_TRUE(gDisplayRGBOrder);
    }
}

// In 3D the desktop's mode is kept and the 4:3 frame is scaled to its height: 800 * 4 / 3 gives
// 1066 columns, and half of the remaining 214 puts the left edge at 107.
TEST_F(Display, WideDesktopIn3DStretchesTheFrameBetweenBars)
{
    Device().config.width = 1280;
    Device().config.height = 800;
    display = std::make_unique<DDInterface>(&app);
    app.mTest3D = false;
    display->mIs3D = true;
    EXPECT_EQ(display->Init(window, false), RESULT_OK);
    EXPECT_EQ(display->mPresentationRect, Rect(107, 0, 1066, 800));
    EXPECT_TRUE(display->mIsWidescreen);
    EXPECT_EQ(Device().modeWidth, 1280);
    EXPECT_EQ(Device().modeHeight, 800);
    // Column 50 lies in the left bar, which has to be black.
    EXPECT_EQ(display->mPrimarySurface->PixelARGB(50, 400), 0xFF000000u);

    ASSERT_EQ(Make(false), RESULT_OK); // in 2D the mode is the drawing size
    EXPECT_EQ(Device().modeWidth, 800);
    EXPECT_EQ(Device().modeHeight, 600);
    EXPECT_EQ(display->mPresentationRect, Rect(0, 0, 800, 600));
}

// The renderer's failure has a result of its own, and the display's error text carries on the
// renderer's message, so the cause reaches the caller.
TEST_F(Display, RendererThatCannotStartGivesTheThreeDResult)
{
    display = std::make_unique<DDInterface>(&app);
    app.mTest3D = false;
    display->mIs3D = true;
    Device().FailNext("CreateDevice", plat::DDERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(display->Init(window, true), RESULT_3D_FAIL);
    EXPECT_EQ(display->mErrorText, "3D init error: " + gLast3DError);
    EXPECT_NE(gLast3DError.find("DDERR_OUTOFVIDEOMEMORY"), std::string::npos);
}

TEST_F(Display, WindowedRedrawShowsTheScreenImageInTheClientArea)
{
    // Moves the client area away from the desktop's corner, so that a frame blitted without the
    // offset would show up in the wrong place.
    platform.windows.clientOriginX = 40;
    platform.windows.clientOriginY = 30;
    EXPECT_FALSE(std::make_unique<DDInterface>(&app)->Redraw(nullptr)); // before Init
    ASSERT_EQ(Make(), RESULT_OK);
    DDImage* screen = display->GetScreenImage();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->mWidth, 800);
    EXPECT_EQ(screen->mHeight, 600);
    {
        Graphics g(screen);
        g.SetColor(Color(0, 0, 255));
        g.FillRect(0, 0, 800, 600);
        g.SetColor(Color(255, 0, 0));
        g.FillRect(10, 20, 5, 5);
    }
    ASSERT_TRUE(display->Redraw(nullptr));
    // The primary is the desktop: the frame lands at the client origin.
    EXPECT_EQ(display->mPrimarySurface->PixelARGB(40 + 10, 30 + 20), 0xFFFE0000u);
    // Column 9 is just left of the red square, so it shows the blue ground; a frame shifted by one
    // pixel would fail here.
    EXPECT_EQ(display->mPrimarySurface->PixelARGB(40 + 9, 30 + 20), 0xFF0000FEu);
    int w = 0, h = 0;
    std::vector<uint32_t> frame = platform.windows.LastFrame(w, h);
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    // Column 12 of row 20 lies in the red square, this time without the client offset, since the
    // window's frame starts at its own corner.
    EXPECT_EQ(frame[size_t(20 * w + 12)], 0xFFFE0000u);
    // The last pixel shows that the frame arrives whole.
    EXPECT_EQ(frame[size_t(599 * w + 799)], 0xFF0000FEu);

    // A lost primary fails the present; the display does not restore it.
    Device().LoseSurfaces();
    EXPECT_FALSE(display->Redraw(nullptr));
    EXPECT_EQ(display->mErrorText, "Redraw Windowed: DDERR_SURFACELOST");
    // Initialising the same display again gives it new surfaces, and presenting works once more.
    EXPECT_EQ(display->Init(window, true), RESULT_OK);
    EXPECT_TRUE(display->Redraw(nullptr));
}

// In full screen the frame starts at the primary's corner, so no offset is added. A failed flip is
// reported in the same way as a failed windowed blit, with its own text.
TEST_F(Display, FullScreenFlipShowsTheFrame)
{
    ASSERT_EQ(Make(false), RESULT_OK);
    Graphics g(display->GetScreenImage());
    g.SetColor(Color(0, 255, 0));
    g.FillRect(0, 0, 800, 600);
    ASSERT_TRUE(display->Redraw(nullptr));
    EXPECT_EQ(display->mPrimarySurface->PixelARGB(400, 300), 0xFF00FE00u);
    Device().FailNext("Flip", plat::DDERR_SURFACELOST);
    EXPECT_FALSE(display->Redraw(nullptr));
    EXPECT_EQ(display->mErrorText, "Redraw FullScreen Flip: DDERR_SURFACELOST");
}

// The renderer reports errors through a global text, which the display looks at when it presents:
// the frame counts as failed and 3D is turned off. The flag and the text are set by hand on a 2D
// display, so no renderer has to break.
TEST_F(Display, RecordedDirect3DErrorSwitchesTo2D)
{
    ASSERT_EQ(Make(), RESULT_OK);
    display->mIs3D = true;
    gLast3DError = "DrawPrimitive (Tri) 1: D3DERR_INVALIDVERTEXTYPE";
    EXPECT_FALSE(display->Redraw(nullptr));
    EXPECT_FALSE(display->mIs3D);
}

// On a system without DirectDrawCreateEx the display falls back on the older interface and still
// works in 2D. The capability test is left on here to show that it fails with a clear reason and
// leaves 3D off.
TEST_F(Display, WithoutDirectDrawCreateExTheFirstInterfaceMakesTheSurfaces)
{
    Device().config.hasCreateEx = false;
    display = std::make_unique<DDInterface>(&app);
    app.mTest3D = true;
    EXPECT_EQ(display->Init(window, true), RESULT_OK);
    EXPECT_EQ(display->mDD7, nullptr);
    EXPECT_NE(display->mDD, nullptr);
    EXPECT_NE(display->mPrimarySurface, nullptr);
    ASSERT_NE(display->mD3DTester, nullptr);
    EXPECT_EQ(display->mD3DTester->mFailureReason, "No DirectDrawCreateEx");
    EXPECT_FALSE(display->mIs3D);
    EXPECT_FALSE(display->Tester3DClean());
    // The test runs once in the life of the display.
    EXPECT_FALSE(display->DecideUse3D(window));

    // The newer call is still switched off, so the older one is the last way in, and its failure
    // ends Init.
    Device().FailNext("DirectDrawCreate", plat::E_OUTOFMEMORY);
    EXPECT_EQ(display->Init(window, true), RESULT_DD_CREATE_FAIL);
    EXPECT_EQ(display->mErrorText, "DirectDrawCreate: E_OUTOFMEMORY");
}

// A failure always gives 2D. A clean result turns 3D on if it is automatic and otherwise keeps the
// present choice. A warning keeps the choice too, unless the result is new, when it ends 3D.
TEST_F(Display, ThreeDChoiceAfterTheTest)
{
    struct {
        bool current, auto3D;
        const char* failure;
        const char* warning;
        bool changed;
        bool result;
    } cases[] = {
        {false, true, "", "", false, true},                         // a clean result with automatic 3D
        {false, false, "", "", false, false},                       // a clean result keeps the choice
        {true, true, "Not enough video memory.", "", false, false}, // a failure always ends 3D
        {true, true, "", "Low video memory.", false, true},         // a warning keeps the choice
        {false, true, "", "Low video memory.", false, false},
        {true, true, "", "Low video memory.", true, false},         // a new result with a warning ends 3D
    };
    // Without a stored choice a warning leaves 3D off; a clean result with
    // automatic 3D still turns it on.
    {
        // The last argument tells whether there is a stored choice. With the same warning false
        // gives 2D and true keeps 3D, while the clean result turns 3D on even with false.
        D3DTester warned;
        warned.mWarning = "Unsupported video card: Zelk Software Rasterizer";
        EXPECT_FALSE(DDInterface::Use3DAfterTest(true, true, warned, false));
        EXPECT_TRUE(DDInterface::Use3DAfterTest(true, true, warned, true));
        D3DTester clean;
        EXPECT_TRUE(DDInterface::Use3DAfterTest(false, true, clean, false));
    }
    for (auto& c : cases) {
        D3DTester tester;
        tester.mFailureReason = c.failure;
        tester.mWarning = c.warning;
        tester.mResultChanged = c.changed;
        // Leaving out the last argument acts like a stored choice: the fourth case gives true, as
        // the call with true does above.
        EXPECT_EQ(DDInterface::Use3DAfterTest(c.current, c.auto3D, tester), c.result)
            << c.current << c.auto3D << c.failure << c.warning << c.changed;
    }
}

// Adds a frame already presented in a window and an image for the cursor, so that tests can
// compare the primary before and after the cursor has been on it.
class DisplayCursor : public Display {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because it resets the device and makes the window that Make
        // needs.
        Display::SetUp();
        platform.windows.clientOriginX = 16;
        platform.windows.clientOriginY = 8;
        ASSERT_EQ(Make(), RESULT_OK);
        // A pattern every pixel of which differs from its neighbours.
        MemoryImage pattern(&app);
        // With such a pattern, saved pixels put back even one place off would change the snapshot;
        // a plain ground would hide it.
        std::vector<uint32_t> px(800 * 600);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                px[size_t(y * 800 + x)] = 0xFF000000u | uint32_t(x * 7 + y * 13) << 8 | uint32_t(x ^ y);
        pattern.SetBits(px.data(), 800, 600);
        Graphics(display->GetScreenImage()).DrawImage(&pattern, 0, 0);
        // Presented now, so that the pattern is on the primary when a test takes its first
        // snapshot.
        ASSERT_TRUE(display->Redraw(nullptr));
        // An arrow-like cursor: opaque and transparent pixels.
        std::vector<uint32_t> c(20 * 24);
        // Opaque on and below the diagonal: row 0 has one white pixel at the left, and from row 19
        // on the whole width is white. The top-left pixel is therefore always opaque, which the
        // position checks rely on.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 20; ++x)
                c[size_t(y * 20 + x)] = x <= y ? 0xFFFFFFFFu : 0;
        cursor = std::make_unique<MemoryImage>(&app);
        cursor->SetBits(c.data(), 20, 24);
    }
    std::unique_ptr<MemoryImage> cursor;
};

// Without an image a move must neither draw nor save anything to put back later.
TEST_F(DisplayCursor, NoCursorImageDrawsNothing)
{
    const std::vector<uint8_t> before = Snapshot(display->mPrimarySurface);
    display->SetCursorPosition(100, 100);
    EXPECT_FALSE(display->mHasOldCursorArea);
    EXPECT_EQ(Snapshot(display->mPrimarySurface), before);
    // True means that the image changed, so setting the same one again gives false.
    EXPECT_TRUE(display->SetCursorImage(cursor.get()));
    EXPECT_FALSE(display->SetCursorImage(cursor.get()));
    // The forms the cursor thread reads are ready.
    EXPECT_NE(cursor->mNativeBits, nullptr);
    EXPECT_NE(cursor->mAlphaRunLengths, nullptr);
    display->SetCursorImage(nullptr);
}

// Each move has to put back what the cursor covered before it saves the new place; otherwise the
// saved pixels would hold parts of the cursor itself, and the snapshots at the end would differ.
TEST_F(DisplayCursor, MovesRestoreThePrimaryByteForByte)
{
    plat::DDSurface* primary = display->mPrimarySurface;
    const std::vector<uint8_t> before = Snapshot(primary);
    display->SetCursorImage(cursor.get());
    // Cursor (x, y): the image's top-left lies at x - 10, y - 12 in the client area.
    const struct {
        // The moves cover places that overlap the last one, places far apart and steps of a single
        // pixel. At (2, 3) the image starts at (-8, -9), and at (798, 597) it runs past the right
        // and bottom edges, so it has to be clipped.
        int x, y;
    } moves[] = {{100, 100}, {104, 103}, {120, 90}, {400, 300}, {2, 3}, {798, 597}, {30, 50}, {31, 50}, {30, 50}};
    for (auto& m : moves) {
        display->SetCursorPosition(m.x, m.y);
        EXPECT_TRUE(display->mHasOldCursorArea);
        // The cursor's opaque corner is shown at the position.
        const int cx = 16 + m.x - 10, cy = 8 + m.y - 12;
        // At (2, 3) the corner lies outside the client area and isn't drawn, so there is nothing
        // to look for. For (100, 100) it is at (106, 96) on the desktop.
        if (m.x >= 10 && m.y >= 12) {
            EXPECT_EQ(primary->PixelARGB(cx, cy), 0xFFFFFFFFu) << m.x << "," << m.y;
        }
    }
    display->RestoreCursorArea(primary, true);
    EXPECT_FALSE(display->mHasOldCursorArea);
    EXPECT_EQ(Snapshot(primary), before);
    display->SetCursorImage(nullptr);
}

// The present adds the cursor on the way to the primary, so the draw surface must stay as it was;
// a cursor drawn into it would be left behind in later frames.
TEST_F(DisplayCursor, PresentingDrawsTheCursorOnTheFrameAndNotIntoTheDrawing)
{
    plat::DDSurface* primary = display->mPrimarySurface;
    const std::vector<uint8_t> primaryBefore = Snapshot(primary);
    const std::vector<uint8_t> drawBefore = Snapshot(display->mDrawSurface);
    display->SetCursorImage(cursor.get());
    // Set directly rather than through SetCursorPosition, so that nothing is drawn before the
    // present.
    display->mCursorX = 200;
    display->mCursorY = 150;
    ASSERT_TRUE(display->Redraw(nullptr));
    EXPECT_EQ(display->mCursorDrawnX, 200);
    // The cursor's corner: 200 - 10 and 150 - 12, moved by the client origin of (16, 8).
    EXPECT_EQ(primary->PixelARGB(16 + 190, 8 + 138), 0xFFFFFFFFu);
    EXPECT_EQ(Snapshot(display->mDrawSurface), drawBefore);
    EXPECT_TRUE(display->mHasOldCursorArea);
    // The cursor thread moves it on from there.
    display->SetCursorPosition(230, 160);
    display->RestoreCursorArea(primary, true);
    // The same frame was presented again, so once the cursor is gone the primary has to match the
    // first snapshot.
    EXPECT_EQ(Snapshot(primary), primaryBefore);
    display->SetCursorImage(nullptr);
}

// A frame presented in its changed rows only, or in the columns of them that
// changed: blitted row span by row span (windowed) or flipped with the rows
// of the frame before as well (full screen, where the page shown next held
// the frame before last). After every present the primary and the window
// show exactly the screen image, however the changed rows came and went.
TEST_F(Display, AFramePresentedInItsChangedRowsShowsTheWholeFrame)
{
    for (bool windowed : {true, false}) {
        SCOPED_TRACE(windowed ? "windowed" : "full screen");
        ASSERT_EQ(Make(windowed), RESULT_OK);
        DDImage* screen = display->GetScreenImage();
        // Raised once per change to give a new colour, so that rows left over from an earlier
        // frame differ from what is wanted.
        int step = 0;
        auto paint = [&](int top, int bottom, int left = 0, int right = 800) {
            Graphics g(screen);
            g.SetColor(Color((step * 70) & 0xFF, (step * 30 + 90) & 0xFF, 200));
            g.FillRect(left, top, right - left, bottom - top);
        };
        // Compares the window and the primary with the draw surface, which holds the whole
        // picture, and so also finds rows that were wrongly left out of the spans.
        auto check = [&](const char* what) {
            int w = 0, h = 0;
            const std::vector<uint32_t> frame = platform.windows.LastFrame(w, h);
            ASSERT_EQ(w, 800) << what;
            ASSERT_EQ(h, 600) << what;
            // In full screen the frame lies at the primary's corner, so the offset stays zero.
            int ox = 0, oy = 0;
            if (windowed)
                platform.windows.ClientOrigin(window, ox, oy);
            int wrongFrame = 0, wrongPrimary = 0;
            // Every row is looked at but only every third column, to keep the number of reads
            // down. Columns 0 and 333, painted alone by two of the changes, are multiples of three
            // and so are seen.
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 800; x += 3) {
                    const uint32_t want = display->mDrawSurface->PixelARGB(x, y);
                    // Mismatches are counted, so a bad frame gives one message and not one for
                    // each pixel.
                    wrongFrame += frame[size_t(y) * 800 + size_t(x)] != want;
                    wrongPrimary += display->mPrimarySurface->PixelARGB(ox + x, oy + y) != want;
                }
            EXPECT_EQ(wrongFrame, 0) << what << ": the window";
            EXPECT_EQ(wrongPrimary, 0) << what << ": the primary";
        };
        paint(0, 600);
        ASSERT_TRUE(display->Redraw(nullptr));
        check("whole");
        // Each change paints its rows in its columns and presents them.
        struct Change {
            const char* what;
            // The end of a span is not part of it: {10, 20} paints rows 10 to 19, and {333, 334} a
            // single row. The columns below work the same way.
            std::vector<std::pair<int, int>> rows;
            int left = 0, right = 800;
        } changes[] = {
            {"a few rows", {{10, 20}}},
            {"others, away from them", {{300, 310}}},
            {"nothing", {}},
            {"two spans", {{0, 5}, {590, 600}}},
            {"the same rows again", {{0, 5}, {590, 600}}},
            {"every row", {{0, 600}}},
            {"a row", {{333, 334}}},
            {"a part of some rows", {{40, 60}}, 100, 220},
            {"a part at the right edge", {{200, 260}}, 700, 800},
            {"the first column of two spans", {{0, 5}, {590, 600}}, 0, 1},
            {"a part of every row", {{0, 600}}, 333, 334},
        };
        for (const Change& change : changes) {
            ++step;
            // Each change starts with empty spans, so only its own rows are announced. The change
            // without rows passes both empty, and the present still has to succeed and leave the
            // right picture.
            std::vector<RowSpan> spans;
            ColumnSpan columns;
            for (const auto& [top, bottom] : change.rows) {
                paint(top, bottom, change.left, change.right);
                RowSpan span;
                span.Add(top, bottom);
                AddRows(spans, span);
                // One column span serves all the rows of a change, whereas the rows are kept as
                // separate spans.
                columns.Add(change.left, change.right);
            }
            ASSERT_TRUE(display->RedrawRows(spans, columns)) << change.what;
            check(change.what);
        }
        // Gives the full screen pass a fresh device and window; the display is dropped first,
        // while its surfaces' device is still in the state it used.
        display.reset();
        Device().Reset();
        plat::WindowDesc wd;
        window = platform.windows.Create(wd);
    }
}
