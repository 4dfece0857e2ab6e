// The text widget: placeholders from the UI text variables, frame animation,
// where the text goes, the disabled look and the scaled text image.
#include "game/ui/UiDialog.h"
#include "game/ui/UiText.h"
#include "tests/framework/widgets/WidgetFixture.h"
#include "tests/game/effects/RecordingCallbacks.h"
#include "tests/game/ui/UiTestApp.h"

#include <climits>

using namespace uitest;

namespace {

// Drives text widgets through their two phases: Update fills in the variables, turns the frames
// and sends the change message, and Draw then paints the picture and the text layers. Widgets come
// from this layout or are built bare, and are mostly updated by hand; one test runs whole frames
// of the widget manager instead. Results are read from three records: the calls made by the
// "changes" effect, the strings the fake font was asked to draw, and the picture operations in a
// DrawLog. The records only grow, so tests clear them before a new check or compare sizes.
const wchar_t kTextUi[] =
    L"<root><texture id=\"+0coin\" file=\"solid_300x200_ff000000\"/><texture id=\"+1coin\" file=\"solid_300x200_ff000001\"/>"
    L"<texture id=\"+2coin\" file=\"solid_300x200_ff000002\"/><texture id=\"+3coin\" file=\"solid_300x200_ff000003\"/>"
    L"<texture id=\"+4coin\" file=\"solid_300x200_ff000004\"/><texture id=\"+0x\" file=\"solid_300x200_ff000000\"/>"
    L"<texture id=\"+\" file=\"solid_300x200_ff000000\"/><texture id=\"off\" file=\"solid_300x200_ff00ff00\"/>"
    L"<element name=\"coin\" width=\"10\" height=\"10\" fps=\"10\"><texture id=\"normal\" texture=\"+0coin\"/></element>"
    L"<element name=\"once\" width=\"10\" height=\"10\" fps=\"10\" oneshot=\"true\">"
    L"<texture id=\"normal\" texture=\"+0coin\"/></element>"
    L"<element name=\"backwards\" width=\"10\" height=\"10\" fps=\"-10\"><texture id=\"normal\" texture=\"+0coin\"/></element>"
    L"<element name=\"x\" width=\"10\" height=\"10\" fps=\"10\"><texture id=\"normal\" texture=\"+0x\"/></element>"
    L"<element name=\"plus\" width=\"10\" height=\"10\" fps=\"10\"><texture id=\"normal\" texture=\"+\"/></element>"
    L"<element name=\"label\" width=\"200\" height=\"100\" label=\"money\" line_spacing=\"10\" justify=\"10\" "
    L"valign=\"1\" effect=\"changes\"><texture id=\"normal\" texture=\"+0coin\" u=\"1\" v=\"2\"/>"
    L"<texture id=\"disabled\" texture=\"off\" u=\"3\"/>"
    L"<textattr id=\"normal\" color=\"FF102030\" font=\"nofont\"/></element></root>";

class UiTextTest : public UiTest {
protected:
    // The base SetUp writes this into the effect file. The label's effect turns each "onchange"
    // message into one recorded call, so the size of Calls() counts the messages.
    std::string EffectEntries() const override
    {
        return "<effect name='changes'><timers/><messages>"
               "<message name='onchange' command='call' timer_id='Msg'/></messages></effect>";
    }
    // The base SetUp has to run first, since it creates the application in which LoadUi registers
    // the textures. Clearing the calls lets every test count from zero.
    void SetUp() override
    {
        UiTest::SetUp();
        root = LoadUi(kTextUi);
        Calls().clear();
    }
    std::unique_ptr<UiText> Make(const wchar_t* name)
    {
        auto text = std::make_unique<UiText>(nullptr, Context());
        text->Load(Element(root, name), Context());
        return text;
    }
    StringTable* Strings() { return app->GetStringTable(); }

    RecordingExports exports;
    // A node of the fixture's doc. Another LoadUi would load that same document anew, so Make
    // reads from this one.
    XmlNode root;
};

TEST_F(UiTextTest, PlaceholdersAreFilledFromTheVariablesAtTheNextUpdate)
{
    Strings()->SetNumber("money", 100);
    Strings()->SetText("", L"E");
    const struct {
        const wchar_t* source;
        const wchar_t* shown;
    } cases[] = {
        {L"Money: %money%", L"Money: 100"}, {L"%money%/%money%", L"100/100"},
        {L"cut %mon", L"cut "},             {L"%%x", L"Ex"},
        {L"plain", L"plain"},               {L"%unknown%!", L"!"},
    };
    // "%%x" reads "Ex", so two percent signs are a placeholder like the others and not an escaped
    // sign. An unclosed placeholder drops the rest of the text, and an unknown name gives nothing.
    for (const auto& c : cases) {
        UiText text(nullptr, Context());
        text.SetText(c.source);
        // SetText only keeps the source; the text to show is not built before Update.
        EXPECT_EQ(text.GetDisplayText(), L"");
        text.Update();
        EXPECT_EQ(text.GetDisplayText(), c.shown);
    }
}

TEST_F(UiTextTest, AChangedVariableRebuildsTheTextAndSendsOnchangeOnce)
{
    Strings()->SetNumber("money", 100);
    auto text = Make(L"label");
    // The layout's label is an id in the localisation table, and the text found there holds the
    // placeholder for the variable, which also has the name "money".
    EXPECT_EQ(text->GetSourceText(), L"Money: %money%");
    text->Update();
    EXPECT_EQ(text->GetDisplayText(), L"Money: 100");
    EXPECT_EQ(Calls().size(), 1u); // the first update after SetText
    text->Update();
    EXPECT_EQ(Calls().size(), 1u);
    Strings()->SetNumber("money", 250);
    EXPECT_EQ(text->GetDisplayText(), L"Money: 100");
    text->Update();
    EXPECT_EQ(text->GetDisplayText(), L"Money: 250");
    text->Update();
    // Two updates have run since the number changed, but only the first found a difference, so the
    // count rises by one.
    EXPECT_EQ(Calls().size(), 2u);
    // Every SetText sends it again, even with the same text.
    text->SetText(L"Money: %money%");
    text->Update();
    EXPECT_EQ(Calls().size(), 3u);
}

TEST_F(UiTextTest, ReadsHexLineSpacingAndDecimalJustification)
{
    auto text = Make(L"label");
    EXPECT_EQ(text->GetLineSpacing(), 16);
    EXPECT_EQ(text->GetJustification(), 10);
    EXPECT_EQ(text->GetVerticalAlignment(), 1);
    // The source rectangle starts at the texture's u and v and takes its size from the element.
    EXPECT_EQ(text->GetFrameSource(), Zelk::Rect(1, 2, 200, 100));
    EXPECT_EQ(text->GetDisabledSource(), Zelk::Rect(3, 2, 200, 100)); // "v" carried over
    // The label has only a "normal" textattr, and its colour serves for the disabled state as
    // well.
    EXPECT_EQ(text->GetTextLayers().GetColor(2, UiTextLayers::DISABLED).ToInt(), 0xFF102030u);
}

TEST_F(UiTextTest, FramesAdvanceByFloatTimeAndLoop)
{
    auto coin = Make(L"coin");
    EXPECT_EQ(coin->GetFrameCount(), 5);
    std::vector<int> frames;
    for (int update = 1; update <= 120; ++update) {
        coin->Update();
        frames.push_back(coin->GetFrame());
    }
    // Ten updates of 0.01 s stay below 0.1 s in 32-bit floats: the first
    // advance comes at update 11.
    EXPECT_EQ(frames[9], 0);
    // The list starts at index 0, so entry 10 is the state after update 11.
    EXPECT_EQ(frames[10], 1);
    int wraps = 0, highest = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        // Each update keeps the frame or moves to the next one modulo 5, so no frame is skipped.
        // Only the step from 4 back to 0 lowers the number, which is what the next line counts.
        EXPECT_TRUE(frames[i] == frames[i - 1] || frames[i] == (frames[i - 1] + 1) % 5) << i;
        wraps += frames[i] < frames[i - 1];
        highest = std::max(highest, frames[i]);
    }
    EXPECT_EQ(highest, 4);
    // Five frames at 10 a second take about 50 updates, so 120 updates hold two wraps and end well
    // before a third.
    EXPECT_EQ(wraps, 2); // about every 0.5 s
}

TEST_F(UiTextTest, OneShotHoldsTheLastFrameAndRestartsAfterHideAndShow)
{
    auto once = Make(L"once");
    // A hundred updates make about 1 s, twice the time the five frames need, so a looping coin
    // would have started over by now.
    for (int i = 0; i < 100; ++i)
        once->Update();
    EXPECT_EQ(once->GetFrame(), 4);
    once->Hide();
    for (int i = 0; i < 11; ++i)
        once->Update();
    EXPECT_EQ(once->GetFrame(), 0); // hidden widgets are still updated
    once->Show();
    // Nine updates make 0.09 s, less than the 0.1 s of one frame. Had the eleven hidden updates
    // counted as well, the twenty together would have turned a frame.
    for (int i = 0; i < 9; ++i)
        once->Update();
    EXPECT_EQ(once->GetFrame(), 0);
}

// The update walk passes over a hidden dialog whose elements rest; its texts
// come out of it as if they had been updated all along: the frames counted
// on, a changed variable followed at once.
TEST_F(UiTextTest, TextsInAHiddenDialogPassedOverComeOutAsIfUpdatedAllAlong)
{
    Strings()->SetNumber("money", 100);
    // Two dialogs with the same content: the first stays in sight as the reference for the second,
    // which is hidden. The bare pointers serve to look at the children after release() has given
    // them up.
    struct Pane {
        std::unique_ptr<UiDialog> dialog;
        UiText* coin;
        UiText* label;
    } panes[2];
    for (Pane& pane : panes) {
        pane.dialog = std::make_unique<UiDialog>(nullptr, Context());
        pane.coin = Make(L"coin").release();
        pane.label = Make(L"label").release();
        pane.dialog->AddChild("coin", pane.coin);
        pane.dialog->AddChild("label", pane.label);
        Manager()->AddWidget(pane.dialog.get());
    }
    Pane& shown = panes[0];
    Pane& hidden = panes[1];
    hidden.dialog->Hide();
    // The coin in sight turns its frames at every update, though its dialog
    // and its label rest, as one updated alone does.
    auto alone = Make(L"coin");
    // Each call gives the manager's widgets and the lone coin one update, which keeps their counts
    // equal. It returns the comparison because ASSERT macros need a void function, so the test
    // body does the asserting.
    auto update = [&] {
        Manager()->UpdateFrame();
        alone->Update();
        return shown.coin->GetFrame() == alone->GetFrame();
    };
    bool passedOver = false;
    // With the extra update at 60, the walk runs 138 times before the dialog is shown again, about
    // 1.4 s or more than two loops of the coin.
    for (int n = 1; n <= 137; ++n) {
        ASSERT_TRUE(update()) << "the coin in sight, update " << n;
        // The coin's own count lags behind the manager's when the walk did not reach it in this
        // frame. Once seen, the flag stays set.
        passedOver = passedOver || hidden.coin->mLastWMUpdateCount != Manager()->mUpdateCnt;
        if (n == 60) {
            Strings()->SetNumber("money", 250);
            ASSERT_TRUE(update()) << "the coin in sight, after the money changed";
            EXPECT_EQ(hidden.label->GetDisplayText(), L"Money: 250");
        }
    }
    // Without this check the test would also pass if the hidden dialog were updated in every
    // frame, and the catching up would go untested.
    EXPECT_TRUE(passedOver);
    EXPECT_EQ(hidden.label->GetDisplayText(), L"Money: 250");
    hidden.dialog->Show();
    // Sixty updates cover more than a full loop, so the time already spent within the current
    // frame has to match too, not just the frame number.
    for (int update = 0; update < 60; ++update) {
        Manager()->UpdateFrame();
        ASSERT_EQ(hidden.coin->GetFrame(), shown.coin->GetFrame()) << "update " << update;
    }
    // The manager has to let go of the dialogs before the panes destroy them at the end of the
    // test.
    for (Pane& pane : panes)
        Manager()->RemoveWidget(pane.dialog.get());
}

TEST_F(UiTextTest, NoAnimationWithoutFurtherFramesOrAPositiveRate)
{
    const struct {
        const wchar_t* name;
        int count;
    } cases[] = {{L"x", 1}, {L"plus", 1}, {L"backwards", 5}};
    // "+0x" has no "+1x" registered after it and "+" carries no number, so both count one frame.
    // "backwards" finds all five, but its negative rate never moves it in 3 s of updates.
    for (const auto& c : cases) {
        auto text = Make(c.name);
        EXPECT_EQ(text->GetFrameCount(), c.count);
        for (int i = 0; i < 300; ++i)
            text->Update();
        EXPECT_EQ(text->GetFrame(), 0);
    }
}

TEST_F(UiTextTest, TheTextBoxFollowsTheVerticalAlignment)
{
    std::vector<FakeFont::Drawn> drawn;
    FakeFont font(&drawn);
    // The baseline is 10 at the top and 96 at the foot, 86 apart; the centre adds half of that, 10
    // + 43 = 53. Values other than 0 and 1, here -1 and 7, place the text at the top.
    const struct {
        int valign, baseline;
    } cases[] = {{0, 53}, {1, 96}, {-1, 10}, {7, 10}};
    for (const auto& c : cases) {
        UiText text(nullptr, Context());
        text.Resize(0, 0, 200, 100);
        text.SetText(L"Hi");
        text.SetTextAttr(2, &font, Zelk::Color(0xFF000000u), Zelk::Color(0xFF00FF00u));
        text.SetOpacity(0.5f);
        text.Update();
        // The vertical alignment is only read from the layout.
        XmlDocument d;
        d.LoadText(L"<element valign=\"" + std::to_wstring(c.valign) + L"\" width=\"200\" height=\"100\"/>");
        text.Load(d.Node().SelectSingle(L"element"), Context());
        text.SetTextAttr(2, &font, Zelk::Color(0xFF000000u), Zelk::Color(0xFF00FF00u));
        drawn.clear();
        DrawLog log;
        Zelk::Graphics g(&log);
        text.Draw(&g);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back().y, c.baseline) << c.valign;
        // Opacity 0.5 takes the alpha from 255 to 127.5, cut to 127 or 7F; the colour itself
        // stays.
        EXPECT_EQ(drawn.back().color.ToInt(), 0x7F000000u);
    }
}

// Centred or at the foot of a box at the ends of the int range, the text's
// top is worked out without an overflow (the sanitizer build checks it) and
// lies the way the box's height points.
TEST_F(UiTextTest, TextInABoxAtTheEndsOfTheIntRangeIsPlacedWithoutOverflow)
{
    std::vector<FakeFont::Drawn> drawn;
    FakeFont font(&drawn);
    for (int valign : {0, 1}) {
        // Taking even 1 from INT_MIN leaves the range of int, and signed overflow is undefined
        // behaviour, so the placing cannot simply subtract the text's height in int.
        for (int height : {INT_MIN, INT_MAX}) {
            UiText text(nullptr, Context());
            XmlDocument d;
            d.LoadText(L"<element valign=\"" + std::to_wstring(valign) + L"\" width=\"200\" height=\"" +
                       std::to_wstring(height) + L"\"/>");
            text.Load(d.Node().SelectSingle(L"element"), Context());
            text.SetText(L"Hi");
            text.SetTextAttr(2, &font, Zelk::Color(0xFF000000u), Zelk::Color(0xFF00FF00u));
            text.Update();
            drawn.clear();
            DrawLog log;
            Zelk::Graphics g(&log);
            text.Draw(&g);
            ASSERT_FALSE(drawn.empty());
            // Only the side of zero is compared, not an exact position.
            EXPECT_EQ(drawn.back().y > 0, height > 0) << "valign " << valign << ", height " << height;
        }
    }
}

TEST_F(UiTextTest, DisabledTextShowsItsDisabledPictureAndColours)
{
    std::vector<FakeFont::Drawn> drawn;
    FakeFont font(&drawn);
    auto text = Make(L"label");
    // The first colour is for the enabled text and the second for the disabled one. Four different
    // values show which layer and state each drawn string came from.
    text->SetTextAttr(0, &font, Zelk::Color(0xFF000001u), Zelk::Color(0xFF000002u));
    text->SetTextAttr(2, &font, Zelk::Color(0xFF000003u), Zelk::Color(0xFF000004u));
    text->Update();
    DrawLog log;
    Zelk::Graphics g(&log);
    text->Draw(&g);
    ASSERT_EQ(log.ops.size(), 1u);
    // No picture is named in the log, so it prints "?"; the source rectangle tells the normal
    // picture, at 1,2, from the disabled one, at 3,2.
    EXPECT_EQ(log.ops[0], "stretch ? 0,0,200,100 from 1,2,200,100 FFFFFFFF");
    ASSERT_GE(drawn.size(), 2u);
    // Layer 0 is drawn before layer 2, so it is the last but one entry.
    EXPECT_EQ(drawn[drawn.size() - 2].color.ToInt(), 0xFF000001u);
    EXPECT_EQ(drawn.back().color.ToInt(), 0xFF000003u);

    // No Update follows: the next Draw already has to show the disabled look.
    text->SetDisabled(true);
    log.ops.clear();
    drawn.clear();
    text->Draw(&g);
    EXPECT_EQ(log.ops, (Log{"stretch ? 0,0,200,100 from 3,2,200,100 FFFFFFFF"}));
    EXPECT_EQ(drawn[drawn.size() - 2].color.ToInt(), 0xFF000002u);
    EXPECT_EQ(drawn.back().color.ToInt(), 0xFF000004u);

    // Without a disabled picture a disabled text shows none; without a
    // normal-layer font no layer is drawn.
    text->SetFrame(UiText::kDisabledFrame, nullptr, Zelk::Rect());
    // Layer 0 keeps its font here, so the empty record below shows that a missing font on layer 2
    // silences the other layers too.
    text->SetTextAttr(2, nullptr, Zelk::Color(), Zelk::Color());
    log.ops.clear();
    drawn.clear();
    text->Draw(&g);
    EXPECT_TRUE(log.ops.empty());
    EXPECT_TRUE(drawn.empty());
}

TEST_F(UiTextTest, ScaledTextIsDrawnOnceIntoAnImageAndStretched)
{
    std::vector<FakeFont::Drawn> drawn;
    FakeFont font(&drawn);
    // Declared before the text so that it outlives the child that points to it, and the source of
    // the scale and opacity used below.
    UiElement owner(nullptr);
    owner.SetScale(1.5f);
    owner.SetOpacity(0.5f);
    UiText text(&owner, Context());
    text.Resize(0, 0, 100, 40);
    text.SetText(L"Hi");
    text.SetTextAttr(2, &font, Zelk::Color(0xFF000000u), Zelk::Color(0xFF00FF00u));
    text.Update();
    DrawLog log;
    Zelk::Graphics g(&log);
    text.Draw(&g);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().color.ToInt(), 0xFF000000u); // the opacity comes with the stretch
    // The layout's 100 by 40 becomes 150 by 60 at scale 1.5. Opacity 0.5 appears here as alpha 7F;
    // applied to the text in the image as well, it would count twice.
    EXPECT_EQ(log.ops, (Log{"stretch ? 0,0,150,60 from 0,0,100,40 7FFFFFFF"}));
    EXPECT_TRUE(text.HasTextImage());
    const size_t once = drawn.size();
    text.Draw(&g);
    EXPECT_EQ(drawn.size(), once); // reused while the layout size stays
    text.Resize(0, 0, 120, 40);
    text.Update();
    text.Draw(&g);
    EXPECT_GT(drawn.size(), once);
    // Within 0.01 of 1: drawn directly, the image dropped.
    owner.SetScale(0.995f);
    text.Update();
    text.Draw(&g);
    EXPECT_FALSE(text.HasTextImage());
    // A layout of size 0 makes no image and draws nothing.
    owner.SetScale(2.0f);
    // Scale 2 calls for an image again, so it is the width of 0 that prevents one.
    text.Resize(0, 0, 0, 40);
    text.Update();
    log.ops.clear();
    text.Draw(&g);
    EXPECT_FALSE(text.HasTextImage());
    EXPECT_TRUE(log.ops.empty());
}

} // namespace
