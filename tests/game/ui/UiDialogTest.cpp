/*
 * Builds dialogs from UI descriptions given as XML text and checks the resulting widget tree: its
 * kinds and names, how clicks climb through the owners, when pictures are read, held and released,
 * and how oversized descriptions are cut short. A fixture parses the text, LoadByName fills a
 * dialog from one top-level element, and the test then looks at mWidgets or FindChild. Some
 * screens override AddChild to watch the build before passing the child on. The global gLog joins
 * such a screen with an exported function called by an effect, so both write into one ordered
 * list.
 */
#include "framework/graphics/Graphics.h"
#include "game/effects/Effect.h"
#include "game/effects/ExportedFunctions.h"
#include "game/ui/UiBar.h"
#include "game/ui/UiButton.h"
#include "game/ui/UiCheckBox.h"
#include "game/ui/UiDialog.h"
#include "game/ui/UiEdit.h"
#include "game/ui/UiList.h"
#include "game/ui/UiScroll.h"
#include "game/ui/UiSlider.h"
#include "game/ui/UiText.h"
#include "game/ui/UiTutorial.h"
#include "tests/game/ui/UiFixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

// Set only while a build is being recorded, because it points at a vector local to the test. While
// it is null, both writers stay silent.
std::vector<std::string>* gLog = nullptr;

// Reached through the effect "created", whose "oncreate" message names this function. Its line in
// the log shows when the message came relative to "add ...".
int32_t NoteCreate(void* argument)
{
    if (gLog)
        gLog->push_back("oncreate");
    return 1;
}

// The effect finds the function by this text, so it has to match the timer_id in kEffects.
const ExportedFunction kExports[] = {{"NoteCreate", NoteCreate, CallForm::Message}};

// A screen that keeps what it is given and the ids it is clicked with.
class RecordingScreen : public UiDialog {
public:
    using UiDialog::UiDialog;
    // Writes its line before the base class adds the child, so the log shows the child arriving,
    // not the finished state.
    void AddChild(const std::string& name, UiElement* child) override
    {
        if (gLog)
            gLog->push_back("add " + name);
        UiDialog::AddChild(name, child);
    }
    // Does not call the base class: a click that gets here is recorded and goes no further.
    void OnButton(intptr_t id) override { clicks.push_back(id); }
    std::vector<intptr_t> clicks;
};

// A tutorial is also a dialog, so asking for UiDialog first would hide it. A null pointer fails
// every cast and gives "other", so a name that is not found fails the comparison instead of
// crashing.
std::string Kind(Zelk::Widget* widget)
{
    // Most derived first.
    if (dynamic_cast<UiTutorial*>(widget))
        return "tutorial";
    if (dynamic_cast<UiDialog*>(widget))
        return "dialog";
    if (dynamic_cast<UiButton*>(widget))
        return "button";
    if (dynamic_cast<UiText*>(widget))
        return "text";
    if (dynamic_cast<UiBar*>(widget))
        return "bar";
    if (dynamic_cast<UiList*>(widget))
        return "list";
    if (dynamic_cast<UiScroll*>(widget))
        return "scroll";
    if (dynamic_cast<UiCheckBox*>(widget))
        return "checkbox";
    if (dynamic_cast<UiSlider*>(widget))
        return "slider";
    if (dynamic_cast<UiEdit*>(widget))
        return "edit";
    return "other";
}

// "main" mixes good children with ones that must be skipped: no type, no name, a type in the wrong
// case, an unknown type. Most of the bad ones contain a button called "lost...", which would show
// up if the build went on into their subtrees. "dup" and "panel" each occur twice to show how
// repeated names are treated, and "other" comes first so that the layout has to be found by name.
const wchar_t kUi[] =
    L"<root>"
    L"<texture id='bg' file='images/bg'/>"
    L"<texture id='bg2' file='images/bg2'/>"
    L"<element type='quordialog' name='other' x='1'/>"
    L"<element type='quordialog' name='main' x='0' y='0' width='400' height='300'>"
    L"  <texture id='normal' texture='bg' u='5' v='6'/>"
    L"  <element type='quorbutton' name='ok' x='10' y='10' width='50' height='20' effect='created'/>"
    L"  <element type='quortext' name='label' effect='created'/>"
    L"  <element name='notype'><element type='quorbutton' name='lost1'/></element>"
    L"  <element type='quorbutton'><element type='quorbutton' name='lost2'/></element>"
    L"  <element type='QuorButton' name='case'/>"
    L"  <element type='quorwhatever' name='unknown'><element type='quorbutton' name='lost3'/></element>"
    L"  <element type='quorbutton' name='dup'/>"
    L"  <element type='quorbar' name='dup'/>"
    L"  <element type='quordialog' name='panel' x='10' y='20' width='100' height='50'>"
    L"    <element type='quorbutton' name='inner' x='1' y='1' width='10' height='10'/>"
    L"  </element>"
    L"  <element type='quordialog' name='panel' x='99'/>"
    L"  <element type='quordialog' name='pa&quot;nel' x='7'/>"
    L"  <element type='quordialog' name='nowhere'/>"
    L"  <element type='quorlist' name='list'/>"
    L"  <element type='quorscroll' name='scroll'/>"
    L"  <element type='quorcheckbox' name='check'/>"
    L"  <element type='quorslider' name='slider'/>"
    L"  <element type='quoredit' name='edit'/>"
    L"  <element type='quortutorial' name='tip' clickhide='true'/>"
    L"</element>"
    L"</root>";

// For the command "call", timer_id holds the name of the exported function instead of a timer.
const wchar_t kEffects[] = L"<effect name='created'><timers/><messages>"
                           L"<message name='oncreate' command='call' timer_id='NoteCreate'/>"
                           L"</messages></effect>";

// Gives each test the same parsed description in root, with the exported function and the effect
// that calls it in place.
class UiDialogTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        ExportedFunctions::Install(kExports, 1);
        UseEffects(kEffects);
        root = UseUi(kUi);
    }
    void TearDown() override
    {
        // Removes the table so that later tests cannot reach NoteCreate through it, and clears
        // gLog in case a test ended before doing so itself.
        ExportedFunctions::Install(nullptr, 0);
        gLog = nullptr;
        UiFixture::TearDown();
    }
    XmlNode root;
};

} // namespace

TEST_F(UiDialogTest, BuildsEveryKindInDocumentOrderAndSkipsBadElementsWithTheirSubtrees)
{
    std::vector<std::string> log;
    gLog = &log;
    RecordingScreen screen(nullptr, app.get());
    screen.LoadByName(root, "main");
    // Cleared right after the build, since the vector is local and the checks below may leave the
    // test early.
    gLog = nullptr;

    std::vector<std::string> kinds;
    for (Zelk::Widget* widget : screen.mWidgets)
        kinds.push_back(Kind(widget));
    // The second "button" and the "bar" are the two elements called "dup". The four dialogs are
    // both "panel"s, the one with a quote in its name, and "nowhere".
    EXPECT_EQ(kinds, (std::vector<std::string>{"button", "text", "button", "bar", "dialog", "dialog", "dialog",
                                               "dialog", "list", "scroll", "checkbox", "slider", "edit",
                                               "tutorial"}));
    // "oncreate" reaches each new child with an effect before it is added.
    ASSERT_GE(log.size(), 4u);
    // Only "ok" and "label" have an effect, so only their lines come in pairs. The size check
    // above keeps begin() + 4 inside the log.
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4),
              (std::vector<std::string>{"oncreate", "add ok", "oncreate", "add label"}));
    for (const char* lost : {"notype", "lost1", "lost2", "case", "unknown", "lost3"})
        EXPECT_EQ(screen.FindChild(lost), nullptr) << lost;
    // Two kinds under one name: both are widgets, the later is the named one.
    EXPECT_EQ(Kind(screen.FindChild("dup")), "bar");
    EXPECT_EQ(screen.GetLayoutWidth(), 400);
    auto* tip = dynamic_cast<UiTutorial*>(screen.FindChild("tip"));
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsClickHide());
}

TEST_F(UiDialogTest, NestedDialogsLoadTheFirstSameNamedLayoutAndNamesAreComparedNotQueried)
{
    UiDialog screen(nullptr, app.get());
    screen.LoadByName(root, "main");
    std::vector<UiDialog*> panels;
    // The tutorial is a dialog as well and has to be left out, or five would be found instead of
    // four.
    for (Zelk::Widget* widget : screen.mWidgets)
        if (auto* dialog = dynamic_cast<UiDialog*>(widget); dialog && !dynamic_cast<UiTutorial*>(widget))
            panels.push_back(dialog);
    ASSERT_EQ(panels.size(), 4u);
    // Both "panel"s got the first one's layout and children.
    for (int i = 0; i < 2; ++i) {
        // The second "panel" asks for x 99 in its own element but still gets 10, because the
        // layout is looked up by name and the first match is used.
        EXPECT_EQ(panels[i]->GetLayoutX(), 10);
        EXPECT_NE(panels[i]->FindChild("inner"), nullptr);
        // Nested dialogs get the services of the screen that builds them.
        EXPECT_EQ(panels[i]->GetServices(), app.get());
    }
    // A quote in a name is a name like any other.
    EXPECT_EQ(panels[2]->GetLayoutX(), 7);
    // A name without a layout leaves an empty dialog.
    EXPECT_TRUE(panels[3]->mWidgets.empty());

    UiDialog missing(nullptr, app.get());
    missing.LoadByName(root, "pa\"nel");
    EXPECT_TRUE(missing.mWidgets.empty()) << "a nested layout is no screen";
    // Pasted into an XPath query, this text would close the quoted name and select "main".
    // Compared as a plain name it matches no element, so the dialog stays empty.
    missing.LoadByName(root, "x\"] | //element[@name=\"main");
    EXPECT_TRUE(missing.mWidgets.empty());
}

TEST_F(UiDialogTest, AClickOnANestedButtonTravelsUpWithTheButtonsAddress)
{
    RecordingScreen screen(nullptr, app.get());
    screen.LoadByName(root, "main");
    auto* panel = dynamic_cast<UiDialog*>(screen.FindChild("panel"));
    ASSERT_NE(panel, nullptr);
    auto* inner = dynamic_cast<UiButton*>(panel->FindChild("inner"));
    ASSERT_NE(inner, nullptr);
    // The id is the button's own address, so it is unique among living buttons even where names
    // repeat.
    EXPECT_EQ(inner->GetId(), reinterpret_cast<intptr_t>(inner));
    // The cast gives the address of the listener part of the panel, which need not be the address
    // of the panel itself.
    EXPECT_EQ(inner->GetListener(), static_cast<Zelk::ButtonListener*>(panel));

    // Calls the listener directly, without mouse input. The panel receives the click and passes it
    // to its owner, the screen, with the id unchanged.
    inner->GetListener()->OnButtonClick(inner->GetId());
    ASSERT_EQ(screen.clicks.size(), 1u);
    EXPECT_EQ(screen.clicks[0], reinterpret_cast<intptr_t>(inner));

    auto* ok = dynamic_cast<UiButton*>(screen.FindChild("ok"));
    ASSERT_NE(ok, nullptr);
    EXPECT_NE(ok->GetId(), inner->GetId());
    ok->GetListener()->OnButtonClick(ok->GetId());
    EXPECT_EQ(screen.clicks.back(), reinterpret_cast<intptr_t>(ok));
}

TEST_F(UiDialogTest, AClickIsPassedOnOnlyToADialogOwner)
{
    // screen > plain element > dialog: the element is no dialog, so the
    // click stops there instead of reaching the screen.
    RecordingScreen screen(nullptr, app.get());
    // From here on the tree holds the element; the test never deletes what it has handed to
    // AddChild.
    auto* plain = new UiElement(&screen);
    screen.AddChild("plain", plain);
    auto* dialog = new UiDialog(plain, app.get());
    plain->AddChild("d", dialog);
    dialog->ButtonClicked(42);
    EXPECT_TRUE(screen.clicks.empty());

    auto* direct = new UiDialog(&screen, app.get());
    screen.AddChild("direct", direct);
    // The same call with a dialog as direct owner does arrive, which shows that the empty list
    // above comes from the plain element in between.
    direct->ButtonClicked(43);
    EXPECT_EQ(screen.clicks, (std::vector<intptr_t>{43}));
}

TEST_F(UiDialogTest, TheBackgroundIsTakenOnceWhileVisibleAndGivenBack)
{
    TextureRegistry* textures = app->GetTextureRegistry();
    UiDialog screen(nullptr, app.get());
    screen.LoadByName(root, "main");
    EXPECT_EQ(screen.GetBackgroundId(), "bg");
    EXPECT_EQ(screen.GetBackgroundSource().mX, 5);
    // The texture entry gives u and v but no size, so the source takes the dialog's width of 400.
    EXPECT_EQ(screen.GetBackgroundSource().mWidth, 400);
    EXPECT_EQ(textures->GetRefCount("bg"), 0) << "taken before it was shown";

    // The second call must not take another reference, or the single SetVisible(false) below would
    // leave the count at 1.
    screen.SetVisible(true);
    screen.SetVisible(true);
    EXPECT_EQ(textures->GetRefCount("bg"), 1);
    EXPECT_NE(screen.GetBackground(), nullptr);
    screen.SetVisible(false);
    EXPECT_EQ(textures->GetRefCount("bg"), 0);
    EXPECT_EQ(screen.GetBackground(), nullptr);

    screen.SetVisible(true);
    // Changing the picture while visible releases the old one but does not take the new one yet;
    // GetBackground stays null until the next SetVisible(true).
    screen.SetBackground("bg2", Zelk::Rect(0, 0, 4, 4));
    EXPECT_EQ(textures->GetRefCount("bg"), 0) << "the old picture was kept";
    EXPECT_EQ(screen.GetBackground(), nullptr);
    // The dialog is already visible, yet the call still has to fetch the background it does not
    // hold.
    screen.SetVisible(true);
    EXPECT_EQ(textures->GetRefCount("bg2"), 1);
    screen.SetVisible(false);
    EXPECT_EQ(textures->GetRefCount("bg2"), 0);
}

namespace {

// Notes how many pictures had been read when its first child came.
// Notes the image loads when its first widget comes, after waiting (a while
// at most) for the loads it expects by then: the pictures being read ahead.
class FirstChildScreen : public UiDialog {
public:
    FirstChildScreen(GameServices* context, const std::atomic<int>* loads, int expected)
        : UiDialog(nullptr, context), mLoads(loads), mExpected(expected)
    {
    }
    // Only the first child waits; a negative loadsAtFirstChild means that none has come yet.
    void AddChild(const std::string& name, UiElement* child) override
    {
        if (loadsAtFirstChild < 0) {
            // The limit makes a build that reads too little fail on the count after ten seconds
            // instead of hanging.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // The images may be read on other threads, so the counter is atomic and is polled with
            // short sleeps.
            while (*mLoads < mExpected && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            loadsAtFirstChild = *mLoads;
        }
        UiDialog::AddChild(name, child);
    }
    int loadsAtFirstChild = -1;

private:
    const std::atomic<int>* mLoads;
    int mExpected;
};

// "w1" is used by two texts, one of them in the nested dialog, to show that it is read once.
// "back" and "page" are backgrounds of dialogs, and "lost" belongs only to elements that are
// skipped, one for its type and one for having no name.
const wchar_t kShelfUi[] =
    L"<root>"
    L"<texture id='w1' file='images/w1'/><texture id='w2' file='images/w2'/>"
    L"<texture id='inner' file='images/inner'/><texture id='back' file='images/back'/>"
    L"<texture id='page' file='images/page'/><texture id='lost' file='images/lost'/>"
    L"<element type='quordialog' name='shelf' width='400' height='300'>"
    L"  <texture id='normal' texture='back'/>"
    L"  <element type='quortext' name='a' width='10' height='10'><texture id='normal' texture='w1'/></element>"
    L"  <element type='quortext' name='b' width='10' height='10'><texture id='normal' texture='w2'/></element>"
    L"  <element type='quorwhatever' name='c'><texture id='normal' texture='lost'/></element>"
    L"  <element type='quortext'><texture id='normal' texture='lost'/></element>"
    L"  <element type='quordialog' name='sub' width='100' height='100'>"
    L"    <texture id='normal' texture='page'/>"
    L"    <element type='quortext' name='d' width='10' height='10'><texture id='normal' texture='inner'/></element>"
    L"    <element type='quortext' name='e' width='10' height='10'><texture id='normal' texture='w1'/></element>"
    L"  </element>"
    L"</element>"
    L"</root>";

class UiDialogReadAhead : public UiFixture {};

} // namespace

// The pictures a build takes are being read from before its first widget
// comes, each once; backgrounds (taken when shown) and skipped elements' are
// not read.
TEST_F(UiDialogReadAhead, ABuildReadsItsWidgetsPicturesAheadAndNothingMore)
{
    XmlNode root = UseUi(kShelfUi);
    TextureRegistry* textures = app->GetTextureRegistry();
    FirstChildScreen screen(app.get(), &app->imageLoads, 3);
    screen.LoadByName(root, "shelf");
    EXPECT_EQ(screen.loadsAtFirstChild, 3) << "w1, w2 and inner while the first widget is made";
    // Still three after the whole build, so making the remaining widgets read nothing again.
    EXPECT_EQ(app->imageLoads, 3);
    // One image but two references, from the texts "a" and "e".
    EXPECT_EQ(textures->GetRefCount("w1"), 2);
    EXPECT_EQ(textures->GetRefCount("w2"), 1);
    EXPECT_EQ(textures->GetRefCount("inner"), 1);
    for (const char* id : {"back", "page", "lost"})
        EXPECT_EQ(textures->GetRefCount(id), 0) << id;

    // Nothing read ahead is left waiting: a background shown now is read
    // for the first time.
    screen.SetVisible(true);
    EXPECT_EQ(textures->GetRefCount("back"), 1);
    // Three from the build plus "back". The nested dialog's "page" has still not been read.
    EXPECT_EQ(app->imageLoads, 4);
}

namespace {
// Records the stretched blits with the colour they are modulated by.
class ColourRecordingImage : public Zelk::Image {
public:
    // Larger than the 200 x 150 area the dialog is drawn to, so the target has room for the whole
    // background.
    ColourRecordingImage()
    {
        mWidth = 800;
        mHeight = 600;
    }
    // Draws nothing; it keeps copies of both rectangles and the colour so they can be checked
    // after the draw.
    void BlitStretched(Zelk::Image*, const Zelk::Rect& d, const Zelk::Rect& s, const Zelk::Rect&,
                       const Zelk::Color& color, int, bool) override
    {
        blits.push_back({d, s, color});
    }
    struct Blit {
        Zelk::Rect dest, src;
        Zelk::Color color;
    };
    std::vector<Blit> blits;
};
} // namespace

TEST_F(UiDialogTest, TheBackgroundIsStretchedOverTheWidgetWithTheCompoundOpacity)
{
    UiElement owner(nullptr);
    auto* screen = new UiDialog(&owner, app.get());
    owner.AddChild("s", screen);
    screen->LoadByName(root, "main");
    screen->SetVisible(true);
    // The opacities of owner and dialog multiply: 0.5 x 0.5 leaves a quarter of 255, which ends up
    // as 63 after cutting. The red channel stays at 255, since only the alpha carries the opacity.
    owner.SetOpacity(0.5f);
    screen->SetOpacity(0.5f);
    // The 400 x 300 layout shrinks to 200 x 150 on the screen, while the source corner stays at
    // 5,6. Update has to run before the draw for the scale to count.
    screen->SetScale(0.5f);
    screen->Update();

    ColourRecordingImage target;
    Zelk::Graphics g(&target);
    screen->Draw(&g);
    ASSERT_EQ(target.blits.size(), 1u);
    EXPECT_EQ(target.blits[0].dest.mWidth, 200);
    EXPECT_EQ(target.blits[0].dest.mHeight, 150);
    EXPECT_EQ(target.blits[0].src.mX, 5);
    EXPECT_EQ(target.blits[0].src.mY, 6);
    EXPECT_EQ(target.blits[0].color.mAlpha, 63);
    EXPECT_EQ(target.blits[0].color.mRed, 255);
}

TEST_F(UiDialogTest, ATutorialWithClickHideHidesOnAnyRelease)
{
    UiDialog screen(nullptr, app.get());
    screen.LoadByName(root, "main");
    auto* tip = dynamic_cast<UiTutorial*>(screen.FindChild("tip"));
    ASSERT_NE(tip, nullptr);
    // The release goes straight to the tutorial with no press before it, as any release is meant
    // to hide it.
    tip->MouseUpAt(0, 0);
    EXPECT_FALSE(tip->mVisible);

    // Built without a description, so clickhide is off and the same release leaves it visible.
    UiTutorial plain(nullptr, app.get());
    plain.MouseUpAt(0, 0);
    EXPECT_TRUE(plain.mVisible);
}

namespace {
// Counts the widget itself too, so a dialog without children gives 1.
int CountWidgets(Zelk::Widget* widget)
{
    int n = 1;
    for (Zelk::Widget* child : widget->mWidgets)
        n += CountWidgets(child);
    return n;
}
// A widget without children has depth 1; each level below adds one.
int Depth(Zelk::Widget* widget)
{
    int deepest = 0;
    for (Zelk::Widget* child : widget->mWidgets)
        deepest = std::max(deepest, Depth(child));
    return deepest + 1;
}
} // namespace

TEST_F(UiDialogTest, ADescriptionThatDoublesOrNestsWithoutEndIsCutShort)
{
    // Each level holds two dialogs of one name, and both load the first:
    // 2^20 widgets if nothing stopped it.
    std::wstring doubling = L"<element type='quordialog' name='p'/>";
    // Each pass wraps the text so far as the first "p" and puts an empty "p" after it. Since the
    // empty one loads the first one's layout, every level doubles the widgets although the text
    // grows only a little.
    for (int level = 0; level < 20; ++level)
        doubling = L"<element type='quordialog' name='p'>" + doubling + L"<element type='quordialog' name='p'/></element>";
    std::wstring chain = L"<element type='quorbutton' name='b'/>";
    // One hundred dialogs inside each other with a single button at the bottom: few widgets, so it
    // is the depth that has to stop this one.
    for (int level = 0; level < 100; ++level)
        chain = L"<element type='quordialog' name='c'>" + chain + L"</element>";
    XmlNode description = UseUi(L"<root><element type='quordialog' name='doubling'>" + doubling +
                                L"</element><element type='quordialog' name='chain'>" + chain +
                                L"</element><element type='quordialog' name='after'>"
                                L"<element type='quorbutton' name='ok'/></element></root>");
    UiDialog doubled(nullptr, app.get());
    doubled.LoadByName(description, "doubling");
    // The count includes the screen itself, so 4097 allows 4096 built widgets. The lower bound
    // shows that the build runs until its limit and does not reject the description outright.
    EXPECT_LE(CountWidgets(&doubled), 4097);
    EXPECT_GT(CountWidgets(&doubled), 1000);

    UiDialog nested(nullptr, app.get());
    nested.LoadByName(description, "chain");
    // Between 30 and 34 levels of the hundred remain: the chain is cut off deep down, and the
    // upper part is kept.
    EXPECT_LE(Depth(&nested), 34);
    EXPECT_GE(Depth(&nested), 30);

    // The next screen has a budget of its own.
    UiDialog after(nullptr, app.get());
    // If the limit were counted across loads, the doubled screen would have used it up and "ok"
    // would not be built.
    after.LoadByName(description, "after");
    EXPECT_NE(after.FindChild("ok"), nullptr);
}
