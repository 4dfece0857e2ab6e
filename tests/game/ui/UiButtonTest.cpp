// The button: which pictures it draws in which state, its events, sounds and
// cursor, and its label in the three layers, unscaled and scaled.
#include "game/ui/UiButton.h"
#include "tests/framework/widgets/WidgetFixture.h"
#include "tests/game/ui/UiTestApp.h"

#include <algorithm>
#include <climits>

using namespace uitest;

namespace {

// Turns each button event into one line such as "press 42 1", so that a test can compare the
// order, the id and the arguments of a whole sequence at once.
class Listener : public Zelk::ButtonListener {
public:
    explicit Listener(Log* log) : mLog(log) {}
    void OnButtonPressClicks(intptr_t id, int clicks) override { Write("press", id, std::to_string(clicks)); }
    void OnButtonClick(intptr_t id) override { Write("click", id); }
    void OnButtonHeld(intptr_t id) override { Write("held", id); }
    void OnButtonEnter(intptr_t id) override { Write("enter", id); }
    void OnButtonLeave(intptr_t id) override { Write("leave", id); }
    void OnButtonHover(intptr_t id, int x, int y) override
    {
        Write("hover", id, std::to_string(x) + "," + std::to_string(y));
    }
    // The third part and the space before it are left out when empty: a click on button 42 is
    // "click 42", without a trailing space that would break the comparisons.
    void Write(const char* what, intptr_t id, const std::string& more = "")
    {
        mLog->push_back(std::string(what) + " " + std::to_string(id) + (more.empty() ? "" : " " + more));
    }
    // Not owned. It points at the fixture's event log, which has to outlive every button that
    // reports here.
    Log* mLog;
};

// The pictures lie side by side in one strip, 40 pixels apart, so the u of a draw (0, 40, 80 or
// 120) tells which one was used. The elements differ in which pictures they have and in how "mode"
// is spelled. In "full" only the first picture gives "v", and the numbers in "line_spacing" are
// hexadecimal.
const wchar_t kButtonUi[] =
    L"<root><texture id=\"states\" file=\"solid_160x30_ff808080\"/>"
    L"<element name=\"full\" x=\"10\" y=\"20\" width=\"40\" height=\"30\" label=\"ok\" line_spacing=\"10\" "
    L"justify=\"-1\">"
    L"<texture id=\"normal\" texture=\"states\" u=\"0\" v=\"0\"/>"
    L"<texture id=\"over\" texture=\"states\" u=\"40\"/>"
    L"<texture id=\"down\" texture=\"states\" u=\"80\"/>"
    L"<texture id=\"disabled\" texture=\"states\" u=\"120\"/>"
    L"<textattr id=\"normal\" color=\"FF000000\" hcolor=\"FFFF0000\" dcolor=\"80808080\" font=\"nofont\"/>"
    L"<textattr id=\"shadow\" color=\"FFFFFF\"/></element>"
    L"<element name=\"normalonly\" width=\"40\" height=\"30\"><texture id=\"normal\" texture=\"states\"/></element>"
    L"<element name=\"additive\" width=\"40\" height=\"30\">"
    L"<texture id=\"normal\" texture=\"states\" u=\"0\" v=\"0\"/>"
    L"<texture id=\"over\" texture=\"states\" u=\"40\" mode=\"additive\"/></element>"
    L"<element name=\"additivedown\" width=\"40\" height=\"30\">"
    L"<texture id=\"normal\" texture=\"states\" u=\"0\" v=\"0\"/>"
    L"<texture id=\"over\" texture=\"states\" u=\"40\" mode=\"additive\"/>"
    L"<texture id=\"down\" texture=\"states\" u=\"80\"/></element>"
    L"<element name=\"overonly\" width=\"40\" height=\"30\">"
    L"<texture id=\"normal\" texture=\"states\" u=\"0\" v=\"0\"/>"
    L"<texture id=\"over\" texture=\"states\" u=\"40\" mode=\"Additive\"/></element>"
    L"<element name=\"hex\" width=\"40\" height=\"30\" line_spacing=\"0x1e\" justify=\"1\"/></root>";

class UiButtonTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        root = LoadUi(kButtonUi);
    }
    // The button has no owner and is not added to a manager; a test that needs mouse input adds it
    // itself. The default id of 7 matters only to tests that read events, which pass their own.
    std::unique_ptr<UiButton> Make(const wchar_t* name, intptr_t id = 7)
    {
        auto button = std::make_unique<UiButton>(nullptr, id, &listener, Context());
        button->Load(Element(root, name), Context());
        return button;
    }
    // The pictures drawn, by their u, with " add" for an additive draw.
    static std::string Shown(UiButton& button)
    {
        DrawLog log;
        Zelk::Graphics g(&log);
        button.Draw(&g);
        std::string shown;
        for (const std::string& op : log.ops) {
            // Skips the six characters of " from ", so that what follows up to the comma is the
            // source u: "stretch ? 0,0,40,30 from 80,0,40,30" gives "80".
            size_t from = op.find(" from ") + 6;
            shown += (shown.empty() ? "" : "+") + op.substr(from, op.find(',', from) - from) +
                     (op.find(" add") != std::string::npos ? " add" : "");
        }
        // Drawing nothing gets a word of its own, so the expected tables can state it outright.
        return shown.empty() ? "none" : shown;
    }
    XmlNode root;
    Log events;
    // Keeps the address of the log above. Buttons made in a test body are destroyed before the
    // fixture, so they never outlive their listener.
    Listener listener{&events};
};

TEST_F(UiButtonTest, ReadsItsLabelNumbersPicturesAndLayers)
{
    auto button = Make(L"full");
    // The description says "ok": the label is put in capitals while loading.
    EXPECT_EQ(button->GetLabel(), L"OK");
    // "10" is read as hexadecimal, 0x10 = 16.
    EXPECT_EQ(button->GetLineSpacing(), 16);
    EXPECT_EQ(button->GetJustification(), -1);
    EXPECT_TRUE(button->mHasAlpha);
    // "u" read per element, "v" carried over from the first element.
    EXPECT_EQ(button->GetPicture(UiButton::DISABLED).source.mX, 120);
    // The picture gives no width, so it takes the 40 of the element.
    EXPECT_EQ(button->GetPicture(UiButton::DISABLED).source.mWidth, 40);
    const UiTextLayers& layers = button->GetTextLayers();
    EXPECT_EQ(layers.GetFont(2), nullptr); // an unknown font name switches the layer off
    // The colours are kept even though the layer has no font. Index 2 is the "normal" layer, index
    // 0 the "shadow" layer.
    EXPECT_EQ(layers.GetColor(2, UiTextLayers::PLAIN).ToInt(), 0xFF000000u);
    EXPECT_EQ(layers.GetColor(2, UiTextLayers::HOVER).ToInt(), 0xFFFF0000u);
    EXPECT_EQ(layers.GetColor(2, UiTextLayers::DISABLED).ToInt(), 0x80808080u);
    // Six digits: transparent; "hcolor" and "dcolor" default to "color".
    EXPECT_EQ(layers.GetColor(0, UiTextLayers::PLAIN).ToInt(), 0x00FFFFFFu);
    EXPECT_EQ(layers.GetColor(0, UiTextLayers::DISABLED).ToInt(), 0x00FFFFFFu);

    auto hex = Make(L"hex");
    // The "0x" prefix is optional: "0x1e" is 30, just as "1e" would be.
    EXPECT_EQ(hex->GetLineSpacing(), 30);
    EXPECT_EQ(hex->GetJustification(), 1);
    EXPECT_EQ(hex->GetLabel(), L"");
}

TEST_F(UiButtonTest, BackgroundFollowsStatePicturesAndAdditiveOver)
{
    // Disabled goes before down, and down before over. Without an over or down picture the normal
    // one is used, but without a disabled picture nothing is drawn. An additive over picture is
    // laid on top of the normal one, also while the button is down, unless a down picture exists,
    // which then replaces both.
    const struct {
        const wchar_t* button;
        bool disabled, down, over;
        std::string shown;
    } cases[] = {
        {L"full", false, false, false, "0"},         {L"full", false, false, true, "40"},
        {L"full", false, true, true, "80"},          {L"full", false, true, false, "80"}, // down, mouse off
        {L"full", true, true, true, "120"},
        {L"normalonly", false, false, false, "0"},   {L"normalonly", false, false, true, "0"},
        {L"normalonly", false, true, true, "0"},     {L"normalonly", true, false, false, "none"},
        {L"additive", false, false, true, "0+40 add"}, {L"additive", false, true, true, "0+40 add"},
        {L"additive", false, true, false, "0+40 add"}, {L"additive", false, false, false, "0"},
        {L"additivedown", false, true, true, "80"},  {L"additivedown", false, false, true, "0+40 add"},
        {L"overonly", false, false, true, "40"}, // "Additive" is not "additive"
    };
    for (const auto& c : cases) {
        auto button = Make(c.button);
        // The state is set in the fields directly, so no manager, event or sound takes part and
        // combinations such as down without over are easy to reach.
        button->mDisabled = c.disabled;
        button->mIsDown = c.down;
        button->mIsOver = c.over;
        EXPECT_EQ(Shown(*button), c.shown) << c.disabled << c.down << c.over << " " << std::wstring(c.button).size();
    }
}

TEST_F(UiButtonTest, PressClickHeldEnterAndLeaveThroughTheManager)
{
    auto button = Make(L"full", 42);
    Manager()->AddWidget(button.get());
    // One frame passes before any input, and Take then drops what was recorded so far, so the next
    // comparison holds just the effect of the first mouse move.
    Manager()->UpdateFrame();
    Take();
    // The button starts at 10,20, so this point is 10,10 in its own coordinates, which is what the
    // hover event reports.
    Manager()->MouseMove(20, 30);
    EXPECT_EQ(Take(), (Log{"cursor active", "sound button_hover"}));
    // A move inside the button gives another hover event but no second enter, so neither the
    // cursor nor the hover sound comes again.
    Manager()->MouseMove(21, 30);
    Manager()->MouseDown(21, 30, 1);
    EXPECT_EQ(Take(), (Log{"sound button_click"}));
    // Held events come from frames, not from the mouse: two frames with the button down give two
    // "held 42".
    Manager()->UpdateFrame();
    Manager()->UpdateFrame();
    // Off the button while held: no held events, the leave; back on: held again.
    Manager()->MouseMove(200, 200);
    Manager()->UpdateFrame();
    EXPECT_EQ(Take(), (Log{"cursor normal"}));
    Manager()->MouseMove(21, 31);
    Manager()->UpdateFrame();
    Manager()->MouseUp(21, 31, 1);
    // The second enter has no hover after it, because the mouse button is still down when the
    // pointer returns. The release then clicks, since it happens over the button, although the
    // pointer had left in between.
    EXPECT_EQ(events, (Log{"enter 42", "hover 42 10,10", "hover 42 11,10", "press 42 1", "held 42", "held 42", "leave 42",
                           "enter 42", "held 42", "click 42"}));
    events.clear();

    // Pressed, moved off and released there: no click.
    Manager()->MouseDown(21, 31, 1);
    Manager()->MouseMove(200, 200);
    Manager()->MouseUp(200, 200, 1);
    // Only the click is counted, so the press, leave and other events of this gesture may come in
    // any number.
    EXPECT_EQ(std::count(events.begin(), events.end(), "click 42"), 0);
    events.clear();

    // Right and middle buttons press and click too; a double click passes its count.
    Manager()->MouseMove(20, 30);
    // Codes -1 and 3 each report one click, code 2 reports two, which is why the last press is
    // "press 42 2". The move before the loop brings the single enter and hover.
    for (int code : {-1, 3, 2}) {
        Manager()->MouseDown(20, 30, code);
        Manager()->MouseUp(20, 30, code);
    }
    EXPECT_EQ(events, (Log{"enter 42", "hover 42 10,10", "press 42 1", "click 42", "press 42 1", "click 42", "press 42 2",
                           "click 42"}));
    events.clear();

    // Without the application's focus a release clicks nothing.
    Manager()->mHasFocus = false;
    // The press is still reported without focus; only the click on release is held back. Focus is
    // given back before the comparison, so the rest of the test runs as before.
    Manager()->MouseDown(20, 30, 1);
    Manager()->MouseUp(20, 30, 1);
    Manager()->mHasFocus = true;
    EXPECT_EQ(events, (Log{"press 42 1"}));
    events.clear();

    // A disabled button sends nothing and plays nothing.
    button->SetDisabled(true);
    // Empties the record first, so that the sound counted below can only come from the press that
    // follows.
    Take();
    Manager()->MouseDown(20, 30, 1);
    Manager()->MouseUp(20, 30, 1);
    // The events are counted by name instead of comparing the whole log, because being disabled
    // under the pointer may bring events of its own.
    EXPECT_EQ(std::count(events.begin(), events.end(), "press 42 1"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "click 42"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "sound button_click"), 0);
    // The manager was given a bare pointer, so the button is taken out before the unique_ptr
    // deletes it at the end of the test.
    Manager()->RemoveWidget(button.get());
}

TEST_F(UiButtonTest, LabelLayersColoursAndPlacement)
{
    std::vector<FakeFont::Drawn> drawn;
    // Every draw with this font is noted in the vector. The font is declared before the button
    // that points to it, so it is destroyed after it.
    FakeFont font(&drawn);
    UiButton button(nullptr, 1, &listener);
    button.Resize(0, 0, 100, 40);
    button.SetLabel(L"Go");
    button.SetTextAttr(0, &font, Zelk::Color(0x80000000u), Zelk::Color(0x80000001u), Zelk::Color(0x80000002u));
    button.SetTextAttr(2, &font, Zelk::Color(0xFF000000u), Zelk::Color(0xFF0000FFu), Zelk::Color(0xFF00FF00u));
    button.SetOpacity(0.5f);
    DrawLog log;
    Zelk::Graphics g(&log);
    // Half opacity changes only the alpha: 0x80 = 128 becomes 64 = 0x40, and 0xFF = 255 becomes
    // 127 = 0x7F, cut and not rounded. In the last row the mouse is over a disabled button, and
    // the disabled colour wins.
    const struct {
        bool over, disabled;
        uint32_t shadow, normal;
    } cases[] = {
        {false, false, 0x40000000u, 0x7F000000u},
        {true, false, 0x40000001u, 0x7F0000FFu},
        {true, true, 0x40000002u, 0x7F00FF00u},
    };
    for (const auto& c : cases) {
        drawn.clear();
        button.mIsOver = c.over;
        button.mDisabled = c.disabled;
        button.Draw(&g);
        // The measuring of the wrapped height draws once at 0, 0 on its own.
        ASSERT_EQ(drawn.size(), 3u);
        // Entry 0 is the measuring draw. The shadow comes before the normal text, so the text lies
        // on top of it.
        EXPECT_EQ(drawn[1].color.ToInt(), c.shadow);
        EXPECT_EQ(drawn[2].color.ToInt(), c.normal);
        // One line of height 14 centred in 40: top 13, baseline 23; centred in 100.
        EXPECT_EQ(drawn[2].y, 23);
        EXPECT_EQ(drawn[2].x, 43);
    }
    // Only stroke and shadow layers: nothing.
    UiButton strokeOnly(nullptr, 1, &listener);
    strokeOnly.Resize(0, 0, 100, 40);
    strokeOnly.SetLabel(L"Go");
    // Layers 0 and 1 have a font here but layer 2 has none, and without layer 2 the whole label is
    // skipped.
    strokeOnly.SetTextAttr(0, &font, Zelk::Color(), Zelk::Color(), Zelk::Color());
    strokeOnly.SetTextAttr(1, &font, Zelk::Color(), Zelk::Color(), Zelk::Color());
    drawn.clear();
    strokeOnly.Draw(&g);
    EXPECT_TRUE(drawn.empty()); // not even measured
}

// A label centred in a button at the ends of the int range: its top is
// worked out without an overflow (the sanitizer build checks it) and lies the
// way the button's height points.
TEST_F(UiButtonTest, ALabelInAButtonAtTheEndsOfTheIntRangeIsPlacedWithoutOverflow)
{
    std::vector<FakeFont::Drawn> drawn;
    FakeFont font(&drawn);
    DrawLog log;
    Zelk::Graphics g(&log);
    // With INT_MIN the plain sum (height - 14) / 2 would leave the int range before the division.
    // INT_MAX checks the other end, where the label has to land far below the top.
    for (int height : {INT_MIN, INT_MAX}) {
        UiButton button(nullptr, 1, &listener);
        button.Resize(0, 0, 100, height);
        button.SetLabel(L"Go");
        button.SetTextAttr(2, &font, Zelk::Color(0xFF000000u), Zelk::Color(0xFF0000FFu), Zelk::Color(0xFF00FF00u));
        drawn.clear();
        button.Draw(&g);
        // Has to stop the test here, since back() on an empty vector is undefined.
        ASSERT_FALSE(drawn.empty());
        // Only the sign is compared: a negative height puts the baseline above zero, a positive
        // one below it.
        EXPECT_EQ(drawn.back().y > 0, height > 0) << height;
    }
}

TEST_F(UiButtonTest, ScaledLabelIsRenderedOnceAtLayoutSizeWithoutTheHoverColour)
{
    std::vector<FakeFont::Drawn> drawn;
    FakeFont font(&drawn);
    UiElement owner(nullptr);
    // The scale belongs to the owner; the button takes it over in Update, so Update has to run
    // after each change of scale and before the draw.
    owner.SetScale(1.5f);
    UiButton button(&owner, 1, &listener);
    button.Resize(0, 0, 100, 40);
    button.SetLabel(L"Go");
    button.SetTextAttr(2, &font, Zelk::Color(0xFF000000u), Zelk::Color(0xFF0000FFu), Zelk::Color(0xFF00FF00u));
    button.mIsOver = true;
    button.Update();
    DrawLog log;
    Zelk::Graphics g(&log);
    button.Draw(&g);
    // One measuring draw, one layer.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].color.ToInt(), 0xFF000000u); // plain, though the mouse is over it
    // The label is drawn into an image of the layout size, 100 x 40, and that image is stretched
    // by 1.5 to 150 x 60.
    EXPECT_EQ(log.ops, (Log{"stretch ? 0,0,150,60 from 0,0,100,40 FFFFFFFF"}));
    // Disabled while scaled: the image stays until the layout size or label changes.
    button.mDisabled = true;
    // The disabled flag alone does not renew the image, so the font is not used again and the
    // count stays at 2.
    button.Draw(&g);
    EXPECT_EQ(drawn.size(), 2u);
    button.SetLabel(L"Go!");
    button.Draw(&g);
    // A new label renews the image with one measuring draw and one layer, 2 + 2 = 4, and only now
    // does the disabled colour appear.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[3].color.ToInt(), 0xFF00FF00u);
    // The height stays the same; the width going from 100 to 90 is enough to render the label
    // again.
    button.Resize(0, 0, 90, 40);
    button.Draw(&g);
    EXPECT_EQ(drawn.size(), 6u);
    // Unscaled again: drawn directly, and the image goes.
    owner.SetScale(1.005f);
    button.Update();
    log.ops.clear();
    button.Draw(&g);
    EXPECT_EQ(drawn.size(), 8u);
    EXPECT_TRUE(log.ops.empty());
}

} // namespace
