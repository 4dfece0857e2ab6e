// Dialogs shown and hidden through cfg\effect.xml with the program's own
// callbacks, end to end.
#include "framework/widgets/WidgetManager.h"
#include "game/effects/Effect.h"
#include "game/effects/ExportedFunctions.h"
#include "game/ui/UiDialog.h"
#include "tests/framework/graphics/GraphicsFixtures.h"
#include "tests/game/ui/UiFixture.h"

namespace {

const wchar_t kEffects[] =
    L"<effect name='dialog_fx'><timers>"
    L"<timer name='show' type='usual' ftime='0.3' direction='forward'>"
    L"<control id='1' type='point' starttime='0' function='DlgShow' active='true'/>"
    L"<control id='2' type='range' starttime='0' endtime='0.3' function='DlgFadeIn' active='true'/>"
    L"</timer>"
    L"<timer name='hide' type='usual' ftime='0.3' direction='forward'>"
    L"<control id='1' type='range' starttime='0' endtime='0.3' function='DlgFadeOut' active='true'/>"
    L"<control id='2' type='point' starttime='0.3' function='DlgHide' active='true'/>"
    L"</timer>"
    L"</timers><messages>"
    L"<message name='onshow' command='stop' timer_id='hide'/>"
    L"<message name='onshow' command='start' timer_id='show'/>"
    L"<message name='onhide' command='stop' timer_id='show'/>"
    L"<message name='onhide' command='start' timer_id='hide'/>"
    L"</messages></effect>"
    L"<effect name='late_fx'><timers>"
    L"<timer name='show' type='usual' ftime='0.3' direction='forward'>"
    L"<control id='1' type='point' starttime='0.2' function='DlgShow' active='true'/>"
    L"</timer>"
    L"</timers><messages>"
    L"<message name='onshow' command='start' timer_id='show'/>"
    L"</messages></effect>"
    L"<effect name='lock_fx'><timers>"
    L"<timer name='lock' type='usual' ftime='0.5' direction='forward'>"
    L"<control id='1' type='point' starttime='0' function='WidgetsLock' active='true'/>"
    L"<control id='2' type='point' starttime='0.2' function='WidgetsUnlock' active='true'/>"
    L"</timer>"
    L"</timers><messages>"
    L"<message name='onshow' command='start' timer_id='lock'/>"
    L"<message name='onhide' command='stop' timer_id='lock'/>"
    L"<message name='onhide' command='call' timer_id='WidgetsUnlock'/>"
    L"</messages></effect>"
    L"<effect name='shrink_fx'><timers>"
    L"<timer name='shrink' type='usual' ftime='0.305' direction='forward'>"
    L"<control id='1' type='range' starttime='0' endtime='0.305' function='DlgSmallScaleDownAccel' active='true'/>"
    L"</timer>"
    L"</timers><messages>"
    L"<message name='shrink' command='start' timer_id='shrink'/>"
    L"</messages></effect>"
    L"<effect name='particles_fx'><timers/><messages>"
    L"<message name='render_ps' command='call' timer_id='RenderPSFunc'/>"
    L"<message name='burst' command='call' timer_id='RenderPSFunc'/>"
    L"</messages></effect>";

const wchar_t kUi[] = L"<root>"
                      L"<element type='quordialog' name='fading' x='0' y='0' width='200' height='100'>"
                      L"<element type='quordialog' name='inner' x='10' y='10' width='20' height='20'/>"
                      L"</element>"
                      L"<element type='quordialog' name='locking' effect='lock_fx'/>"
                      L"<element type='quordialog' name='shrinking' x='0' y='0' width='1000' height='100' effect='shrink_fx'>"
                      L"<element type='quordialog' name='inner' x='0' y='0' width='1000' height='10'/>"
                      L"</element>"
                      L"</root>";

// Counts the presses that reach it.
class PressTarget : public Zelk::Widget {
public:
    void MouseButtonDown(int, int, int, int) override { ++presses; }
    int presses = 0;
};

class UiEffectTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        ExportedFunctions::Install(nullptr, 0); // the program's own table
        UseEffects(kEffects);
        root = UseUi(kUi);
    }
    void Updates(UiElement& element, int n)
    {
        for (int i = 0; i < n; ++i)
            element.Update();
    }
    XmlNode root;
};

} // namespace

TEST_F(UiEffectTest, OnshowShowsAtOnceAndFadesInThenOnhideFadesOutAndHides)
{
    UiDialog dialog(nullptr, app.get());
    dialog.LoadByName(root, "fading");
    // The effect is given after loading here, so the test owns its name.
    auto doc = std::make_unique<XmlDocument>();
    ASSERT_TRUE(doc->LoadText(L"<element x='0' y='0' width='200' height='100' effect='dialog_fx'/>"));
    dialog.UiElement::Load(doc->Node().SelectSingle(L"element"));
    ASSERT_NE(dialog.GetEffect(), nullptr);
    dialog.SetVisible(false);

    dialog.Show();
    EXPECT_TRUE(dialog.mVisible) << "not visible at once";
    EXPECT_FALSE(dialog.IsShowInProgress());
    EXPECT_FALSE(dialog.AreResourcesReleased());
    EXPECT_LT(dialog.GetOpacity(), 0.05f);
    Updates(dialog, 15);
    EXPECT_GT(dialog.GetOpacity(), 0.3f);
    EXPECT_LT(dialog.GetOpacity(), 0.7f);
    Updates(dialog, 20);
    EXPECT_FLOAT_EQ(dialog.GetOpacity(), 1) << "not opaque when the range ended";
    // The child fades with it.
    EXPECT_FLOAT_EQ(dialog.FindChild("inner")->GetCompoundOpacity(), 1);

    dialog.Hide();
    EXPECT_TRUE(dialog.mVisible);
    EXPECT_TRUE(dialog.IsHideInProgress());
    Updates(dialog, 15);
    EXPECT_TRUE(dialog.mVisible);
    EXPECT_LT(dialog.GetOpacity(), 0.7f);
    Updates(dialog, 20);
    EXPECT_FALSE(dialog.mVisible) << "still shown after the hide";
    EXPECT_FALSE(dialog.IsHideInProgress());
    EXPECT_TRUE(dialog.AreResourcesReleased());

    // A show that interrupts a running hide wins.
    dialog.Show();
    Updates(dialog, 35);
    dialog.Hide();
    Updates(dialog, 10);
    dialog.Show();
    Updates(dialog, 40);
    EXPECT_TRUE(dialog.mVisible);
    EXPECT_FLOAT_EQ(dialog.GetOpacity(), 1);
}

// A hidden dialog at rest is passed over by the update walk; its effect,
// started while it is hidden, is updated from then on and shows it.
TEST_F(UiEffectTest, AnEffectStartedOnAHiddenDialogPassedOverRunsAndShowsIt)
{
    UiDialog dialog(nullptr, app.get());
    auto doc = std::make_unique<XmlDocument>();
    ASSERT_TRUE(doc->LoadText(L"<element x='0' y='0' width='200' height='100' effect='late_fx'/>"));
    dialog.UiElement::Load(doc->Node().SelectSingle(L"element"));
    ASSERT_NE(dialog.GetEffect(), nullptr);
    Zelk::WidgetManager* manager = app->mWidgetManager.get();
    manager->AddWidget(&dialog);
    dialog.SetVisible(false);
    for (int i = 0; i < 3; ++i)
        manager->UpdateFrame();
    EXPECT_NE(dialog.mLastWMUpdateCount, manager->mUpdateCnt) << "not passed over";

    dialog.Show();
    EXPECT_TRUE(dialog.IsShowInProgress());
    int updates = 0;
    while (!dialog.mVisible && updates < 100) {
        manager->UpdateFrame();
        ++updates;
    }
    EXPECT_TRUE(dialog.mVisible);
    EXPECT_GE(updates, 19); // the point at 0.2 s
    EXPECT_LE(updates, 21);
    manager->RemoveWidget(&dialog);
}

// Drawing a widget sends its effect the particles' render message; that
// changes nothing an update reads, so a hidden dialog at rest stays passed
// over while its neighbour is drawn at every frame. Any other message of the
// effect still wakes it.
TEST_F(UiEffectTest, DrawingAWidgetsParticlesLeavesSubtreesAtRestPassedOver)
{
    Zelk::WidgetManager* manager = app->mWidgetManager.get();
    UiDialog resting(nullptr, app.get());
    UiDialog drawn(nullptr, app.get());
    auto doc = std::make_unique<XmlDocument>();
    ASSERT_TRUE(doc->LoadText(L"<element x='0' y='0' width='200' height='100' effect='particles_fx'/>"));
    drawn.UiElement::Load(doc->Node().SelectSingle(L"element"));
    ASSERT_NE(drawn.GetEffect(), nullptr);
    manager->AddWidget(&resting);
    manager->AddWidget(&drawn);
    resting.SetVisible(false);
    for (int i = 0; i < 3; ++i)
        manager->UpdateFrame();
    auto passedOver = [&] { return resting.mLastWMUpdateCount != manager->mUpdateCnt; };
    EXPECT_TRUE(passedOver());

    Zelk::test::RecordingImage image(200, 100);
    Zelk::Graphics g(&image);
    for (int frame = 0; frame < 3; ++frame) {
        drawn.Draw(&g);
        manager->UpdateFrame();
        EXPECT_TRUE(passedOver()) << "walked again after draw " << frame;
    }
    EXPECT_TRUE(drawn.GetEffect()->SendMessage("burst"));
    manager->UpdateFrame();
    EXPECT_FALSE(passedOver()) << "a message of the effect woke nothing";
    manager->RemoveWidget(&drawn);
    manager->RemoveWidget(&resting);
}

// A dialog in sight whose effect scales it has its children placed anew at
// every step, though they rest themselves, up to its last step, and they stay
// placed so after. The effect lasts no whole number of updates: its last step
// comes in the update that ends it, and moves the children by 3 pixels.
TEST_F(UiEffectTest, ChildrenAtRestFollowTheirOwnersScaleToItsLastStep)
{
    Zelk::WidgetManager* manager = app->mWidgetManager.get();
    UiDialog dialog(nullptr, app.get());
    dialog.LoadByName(root, "shrinking");
    ASSERT_NE(dialog.GetEffect(), nullptr);
    UiElement* inner = dialog.FindChild("inner");
    ASSERT_NE(inner, nullptr);
    manager->AddWidget(&dialog);
    for (int i = 0; i < 3; ++i)
        manager->UpdateFrame();
    EXPECT_EQ(inner->mWidth, 1000);

    dialog.GetEffect()->SendMessage("shrink");
    for (int update = 0; update < 40; ++update) {
        manager->UpdateFrame();
        // The child's width is the dialog's scale applied to its own.
        EXPECT_EQ(inner->mWidth, Zelk::TruncToInt(1000.0f * dialog.GetScale())) << "update " << update;
    }
    EXPECT_FLOAT_EQ(dialog.GetScale(), 0.9f);
    EXPECT_EQ(inner->mWidth, 900);
    manager->RemoveWidget(&dialog);
}

TEST_F(UiEffectTest, WidgetsLockMakesTheBlockerSwallowClicksUntilUnlocked)
{
    Zelk::WidgetManager* manager = app->mWidgetManager.get();
    manager->Resize(Zelk::Rect(0, 0, 800, 600), Zelk::Rect(0, 0, 800, 600));
    auto* target = new PressTarget();
    target->Resize(100, 100, 50, 50);
    manager->AddWidget(target);
    auto* locking = new UiDialog(nullptr, app.get());
    locking->LoadByName(root, "locking");
    ASSERT_NE(locking->GetEffect(), nullptr);
    manager->AddWidget(locking);

    auto click = [&] {
        manager->MouseMove(120, 120);
        manager->MouseDown(120, 120, 1);
        manager->MouseUp(120, 120, 1);
    };
    click();
    EXPECT_EQ(target->presses, 1);

    locking->SetVisible(false);
    locking->Show();
    click();
    EXPECT_EQ(target->presses, 1) << "the click went through the blocker";
    Updates(*locking, 25);
    click();
    EXPECT_EQ(target->presses, 2) << "still blocked after the unlock";

    // Hidden while locked: its "call" message unlocks at once.
    locking->SetVisible(false);
    locking->Show();
    Updates(*locking, 1);
    click();
    EXPECT_EQ(target->presses, 2) << "the click went through the blocker";
    locking->Hide();
    click();
    EXPECT_EQ(target->presses, 3) << "still blocked after the hide";

    manager->RemoveWidget(locking);
    manager->RemoveWidget(target);
    delete locking;
    delete target;
}
