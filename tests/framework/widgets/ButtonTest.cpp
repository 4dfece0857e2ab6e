/*
 * Checks ButtonWidget and DialogButton from mouse input to drawn output. The input tests send
 * mouse events and frame updates through the widget manager and compare the callbacks a recording
 * listener logged as text, or the fade level and dirty flag of the button. The drawing tests use
 * no manager: they set the state fields directly, draw into a recording image or font, and compare
 * the operations. Together they tie the button's down, over, disabled and inverted states to what
 * the listener hears and what appears on screen.
 */
#include "WidgetFixture.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/SysFontMaker.h"

using namespace Zelk;

namespace {

// Turns each callback into one line of text, so a test can compare the order and the arguments of
// events in a single step.
class RecordingListener : public ButtonListener {
public:
    void OnButtonPressClicks(intptr_t id, int clickCount) override
    {
        Write("pressclicks " + std::to_string(id) + " " + std::to_string(clickCount));
        // The base version still runs, so its own handling is kept; the expected logs have a
        // "press" right after each "pressclicks".
        ButtonListener::OnButtonPressClicks(id, clickCount);
    }
    void OnButtonPress(intptr_t id) override { Write("press " + std::to_string(id)); }
    void OnButtonClick(intptr_t id) override { Write("click " + std::to_string(id)); }
    void OnButtonHeld(intptr_t id) override { Write("held " + std::to_string(id)); }
    void OnButtonEnter(intptr_t id) override { Write("enter " + std::to_string(id)); }
    void OnButtonLeave(intptr_t id) override { Write("leave " + std::to_string(id)); }
    void OnButtonHover(intptr_t id, int x, int y) override { Write("hover " + std::to_string(id) + " " + Pt(x, y)); }
    void Write(const std::string& e) { log.push_back(e); }
    Log log;
};

} // namespace

// A 40 x 20 button with id 7 at (100, 100).
class Button : public TreeTest {
protected:
    Button() : button(7, &listener)
    {
        button.Resize(100, 100, 40, 20);
        mgr.AddWidget(&button);
    }
    // The manager holds only a pointer to the button, so it must let go before the member is
    // destroyed.
    ~Button() override { mgr.RemoveWidget(&button); }
    // Hands over the log and leaves it empty. A bare call therefore discards everything logged so
    // far.
    Log Events() { return std::move(listener.log); }

    // Declared before the button, so it is destroyed after it and the button's pointer stays valid
    // throughout.
    RecordingListener listener;
    ButtonWidget button;
};

// The press is reported in every case, even in the background; only the click depends on where the
// release falls and on the focus. A negative code is the right button and its size is the click
// count, so -2 logs "pressclicks 7 2".
TEST_F(Button, ClicksNeedTheReleaseOverTheButtonAndTheApplicationFocus)
{
    struct Case {
        const char* what;
        int releaseX;
        bool appFocus;
        int code;
        Log events;
    } cases[] = {
        {"release inside", 110, true, 1, {"pressclicks 7 1", "press 7", "click 7"}},
        {"release outside", 200, true, 1, {"pressclicks 7 1", "press 7"}},
        {"release inside, application in the background", 110, false, 1, {"pressclicks 7 1", "press 7"}},
        {"double click with the right button", 110, true, -2, {"pressclicks 7 2", "press 7", "click 7"}},
    };
    for (const Case& c : cases) {
        mgr.mHasFocus = c.appFocus;
        mgr.MouseDown(110, 110, c.code);
        mgr.MouseMove(c.releaseX, 110); // the input queue moves the mouse before every release
        mgr.MouseUp(c.releaseX, 110, c.code);
        // Leaves the pointer off the button, so every case starts from the same place.
        mgr.MouseMove(500, 500);
        Log events;
        // Enter, leave and hover lines come from the mouse moves and are dropped, which leaves
        // only the press and click sequence to compare.
        for (const std::string& e : Events())
            if (e.rfind("enter", 0) != 0 && e.rfind("leave", 0) != 0 && e.rfind("hover", 0) != 0)
                events.push_back(e);
        EXPECT_EQ(events, c.events) << c.what;
    }
    mgr.mHasFocus = true;
}

TEST_F(Button, HeldOncePerUpdateWhileDownAndOver)
{
    mgr.MouseDown(110, 110, 1);
    // Throws away the events of the press itself, so only those of the updates are compared.
    Events();
    mgr.UpdateFrame();
    mgr.UpdateFrame();
    EXPECT_EQ(Events(), (Log{"held 7", "held 7"}));
    // Leaving stops the held events but does not end the press: coming back resumes them without a
    // new press, and the release then still counts as a click.
    mgr.MouseMove(300, 110); // off the button, still held
    mgr.UpdateFrame();
    EXPECT_EQ(Events(), (Log{"leave 7"}));
    mgr.MouseMove(105, 105);
    mgr.UpdateFrame();
    EXPECT_EQ(Events(), (Log{"enter 7", "held 7"}));
    mgr.MouseUp(105, 105, 1);
    // The update after the release must add nothing, which shows that the held events end with the
    // button up.
    mgr.UpdateFrame();
    EXPECT_EQ(Events(), (Log{"click 7"}));
}

TEST_F(Button, HoverFadesInAndOutOncePerUpdate)
{
    button.mOverAlphaFadeInSpeed = 0.3;
    mgr.MouseMove(110, 110);
    // Each update adds 0.3 and the result is capped: 0.9 + 0.3 becomes 1.0, which still counts as
    // a change. The fifth update changes nothing and must leave the button clean, so a settled
    // hover causes no further redraws.
    struct {
        double alpha;
        bool changed;
    } fadeIn[] = {{0.3, true}, {0.6, true}, {0.9, true}, {1.0, true}, {1.0, false}};
    for (auto& step : fadeIn) {
        button.mDirty = false;
        mgr.UpdateFrame();
        EXPECT_NEAR(button.mOverAlpha, step.alpha, 1e-9);
        EXPECT_EQ(button.mDirty, step.changed) << step.alpha;
    }

    // No fade-in: the hover shows at once; leaving starts the fade-out from full.
    button.mOverAlphaFadeInSpeed = 0.0;
    button.mOverAlphaSpeed = 0.25;
    // Zeroed by hand so that the 1.0 seen after leaving must come from the leave itself, not from
    // the fade-in above.
    button.mOverAlpha = 0.0;
    mgr.MouseMove(500, 500);
    EXPECT_EQ(button.mOverAlpha, 1.0);
    // Four steps of 0.25 lead from full to nothing, and each one, the last included, asks for a
    // redraw.
    for (double want : {0.75, 0.5, 0.25, 0.0}) {
        button.mDirty = false;
        mgr.UpdateFrame();
        EXPECT_NEAR(button.mOverAlpha, want, 1e-9);
        EXPECT_TRUE(button.mDirty) << want;
    }
    button.mDirty = false;
    mgr.UpdateFrame();
    EXPECT_FALSE(button.mDirty); // settled

    // Without a fade-out speed the hover vanishes at once.
    button.mOverAlphaSpeed = 0.0;
    // A level between the ends is planted so that clearing it can be seen. It is planted again
    // before the leave, because entering has already cleared it.
    button.mOverAlpha = 0.6;
    mgr.MouseMove(110, 110);
    EXPECT_EQ(button.mOverAlpha, 0.0); // entering without fade-in clears it too
    button.mOverAlpha = 0.6;
    mgr.MouseMove(500, 500);
    EXPECT_EQ(button.mOverAlpha, 0.0);
}

// ---- drawing ----

namespace {

// The fills of a draw as "x,y,w,h=colour index" against the button's table.
std::vector<std::string> Fills(const RecordingImage& image, Widget& w)
{
    std::vector<std::string> fills;
    for (const auto& op : image.ops) {
        if (op.what != "fill")
            continue;
        // Stays -1 for a colour that is not in the table. The first match wins, so two equal
        // entries would both be reported as the lower index; the table must hold distinct colours
        // for the result to be exact.
        int index = -1;
        for (int i = 0; i < int(w.mColors.size()) && index < 0; ++i)
            if (w.mColors[i] == op.color)
                index = i;
        fills.push_back(Pt(op.rect.mX, op.rect.mY) + "," + Pt(op.rect.mWidth, op.rect.mHeight) + "=" +
                        std::to_string(index));
    }
    return fills;
}

} // namespace

// Released, colour 3 runs along the top and left and colour 2 along the bottom and right; pressed,
// the two swap, the inner line of colour 4 moves to the top and left, and the label shifts by one
// pixel each way. Inversion brings back the released frame and label position, but the label keeps
// colour 1 while the pointer is over.
TEST(ButtonDraw, FrameLookReleasedAndPressed)
{
    std::vector<FakeFont::Drawn> drawn;
    FakeFont font(&drawn);
    ButtonWidget button(1, nullptr);
    button.Resize(0, 0, 40, 20);
    button.mLabel = L"OK";
    button.SetFont(&font);
    // Distinct colours so that each fill names its table entry.
    const int colors[][3] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}};
    button.SetColorTableRGB(colors, 6);

    struct Case {
        const char* what;
        bool down, over, inverted;
        std::vector<std::string> fills;
        std::string label; // position and colour index
    } cases[] = {
        {"released",
         false,
         false,
         false,
         {"0,0,40,20=5", "0,0,39,1=3", "0,0,1,19=3", "0,19,40,1=2", "39,0,1,20=2", "1,18,38,1=4", "38,1,1,18=4"},
         "13,13=0"},
        {"pressed",
         true,
         true,
         false,
         {"0,0,40,20=5", "0,0,39,1=2", "0,0,1,19=2", "0,19,40,1=3", "39,0,1,20=3", "1,1,37,1=4", "1,1,1,17=4"},
         "14,14=1"},
        {"released look of an inverted button held down",
         true,
         true,
         true,
         {"0,0,40,20=5", "0,0,39,1=3", "0,0,1,19=3", "0,19,40,1=2", "39,0,1,20=2", "1,18,38,1=4", "38,1,1,18=4"},
         "13,13=1"},
    };
    for (const Case& c : cases) {
        button.mIsDown = c.down;
        button.mIsOver = c.over;
        button.mInverted = c.inverted;
        RecordingImage screen;
        Graphics g(&screen);
        // The font keeps writing to this one list, so it is emptied before each draw to leave just
        // the label of this case.
        drawn.clear();
        button.Draw(&g);
        EXPECT_EQ(Fills(screen, button), c.fills) << c.what;
        ASSERT_EQ(drawn.size(), 1u) << c.what;
        // Only the last character is read, so the colour index in a label text must be a single
        // digit.
        int index = c.label.back() - '0';
        EXPECT_EQ(Pt(drawn[0].x, drawn[0].y) + "=" + std::to_string(index), c.label) << c.what;
        EXPECT_EQ(drawn[0].color, button.GetColor(index)) << c.what;
    }

    // Without its frame only the label is drawn.
    button.mIsDown = button.mIsOver = button.mInverted = false;
    button.mFrameNoDraw = true;
    RecordingImage screen;
    Graphics g(&screen);
    button.Draw(&g);
    // The label goes to the fake font's own list, not to the image, so an image without operations
    // means that no part of the frame was drawn.
    EXPECT_TRUE(screen.ops.empty());
}

TEST(ButtonDraw, ImageLookPicksTheStateImage)
{
    RecordingImage normal(40, 20), over(40, 20), down(40, 20), disabled(40, 20);
    ButtonWidget button(1, nullptr);
    button.Resize(0, 0, 40, 20);
    button.mButtonImage = &normal;
    button.mOverImage = &over;
    button.mDownImage = &down;
    button.mDisabledImage = &disabled;
    // Whatever is not one of the first three images is called "disabled", a null pointer included.
    auto name = [&](Image* image) {
        return image == &normal ? "normal" : image == &over ? "over" : image == &down ? "down" : "disabled";
    };
    // While fading, the normal image is drawn first and the over image on top with alpha 0.5 x 255
    // = 127.5, cut to 127. Once hovered, the over image alone is drawn at full strength, even with
    // a fade level of 0. It also stands in for a missing down image and for a button held with the
    // pointer elsewhere.
    struct Case {
        const char* what;
        bool isDown, isOver, isDisabled;
        double overAlpha;
        bool haveDown;
        std::vector<std::string> blits; // image@x,y alpha
    } cases[] = {
        {"idle", false, false, false, 0.0, true, {"normal@0,0 255"}},
        {"hovered", false, true, false, 0.0, true, {"over@0,0 255"}},
        {"pressed", true, true, false, 0.0, true, {"down@0,0 255"}},
        {"pressed without a down image", true, true, false, 0.0, false, {"over@0,0 255"}},
        {"held off the button", true, false, false, 0.0, true, {"over@0,0 255"}},
        {"disabled", false, false, true, 0.0, true, {"disabled@0,0 255"}},
        {"fading", false, false, false, 0.5, true, {"normal@0,0 255", "over@0,0 127"}},
        {"faded in", false, true, false, 1.0, true, {"over@0,0 255"}},
    };
    for (const Case& c : cases) {
        button.mIsDown = c.isDown;
        button.mIsOver = c.isOver;
        button.mDisabled = c.isDisabled;
        button.mOverAlpha = c.overAlpha;
        button.mDownImage = c.haveDown ? &down : nullptr;
        RecordingImage screen;
        Graphics g(&screen);
        button.Draw(&g);
        std::vector<std::string> blits;
        for (const auto& op : screen.ops)
            blits.push_back(std::string(name(op.src)) + "@" + Pt(op.rect.mX, op.rect.mY) + " " +
                            std::to_string(op.color.mAlpha));
        EXPECT_EQ(blits, c.blits) << c.what;
    }
}

namespace {

int gFontsAlive = 0;

class CountedFont : public FakeFont {
public:
    CountedFont() { ++gFontsAlive; }
    // Copies must be counted too, because Duplicate makes its font this way. Otherwise the
    // destructor would take off more than was added.
    CountedFont(const CountedFont& other) : FakeFont(other) { ++gFontsAlive; }
    ~CountedFont() override { --gFontsAlive; }
    Font* Duplicate() override { return new CountedFont(*this); }
};

// The requested face, size and charset are ignored; only the number of fonts alive matters here.
std::unique_ptr<Font> MakeCountedFont(WidgetHost*, const std::string& face, int size, int charset)
{
    return std::make_unique<CountedFont>();
}

} // namespace

TEST(ButtonDraw, AButtonDeletesTheFontItMadeForItself)
{
    gSysFontMaker = MakeCountedFont;
    {
        ButtonWidget button(1, nullptr);
        button.Resize(0, 0, 40, 20);
        button.mLabel = L"Go";
        Graphics g;
        button.Draw(&g);
        // The second draw must reuse the font made by the first, which keeps the count at 1.
        button.Draw(&g);
        EXPECT_EQ(gFontsAlive, 1);
        DialogButton unlabelled(nullptr, 2, nullptr);
        unlabelled.Draw(&g); // no label, no font
        EXPECT_EQ(gFontsAlive, 1);
    }
    // The inner block has ended and the button with it, so a count above zero would be a font left
    // behind.
    EXPECT_EQ(gFontsAlive, 0);
    // The hook is global and outlives this test, so it is put back to null for the tests that
    // follow.
    gSysFontMaker = nullptr;
}

TEST(ButtonDraw, DialogButtonPressedLookMovesByItsOffset)
{
    std::vector<FakeFont::Drawn> drawn;
    FakeFont font(&drawn);
    RecordingImage box(9, 9);
    DialogButton button(&box, 1, nullptr);
    EXPECT_TRUE(button.mDoFinger);
    button.Resize(0, 0, 60, 30);
    button.mLabel = L"YES";
    button.SetFont(&font);
    for (bool pressed : {false, true}) {
        button.mIsDown = button.mIsOver = pressed;
        RecordingImage screen;
        Graphics g(&screen);
        drawn.clear();
        button.Draw(&g);
        ASSERT_FALSE(screen.ops.empty());
        // One pixel is the offset of a new dialog button; the frame and the label must both move
        // by it.
        const int shift = pressed ? 1 : 0;
        EXPECT_EQ(Pt(screen.ops[0].rect.mX, screen.ops[0].rect.mY), Pt(shift, shift)); // top-left corner
        // The divisions below are whole-number ones: 39 / 2 gives 19, and with 10 / 6 = 1 the
        // height works out as 38 / 2 = 19.
        ASSERT_EQ(drawn.size(), 1u);
        // x = (60 - 21) / 2, y = (30 - 10 / 6 - 0 + 10 - 1) / 2
        EXPECT_EQ(Pt(drawn[0].x, drawn[0].y), Pt(19 + shift, 19 + shift));
        // A shift left behind would move whatever is drawn next with the same Graphics.
        EXPECT_EQ(g.mTransX, 0.0f); // the pressed offset is undone
    }
}
