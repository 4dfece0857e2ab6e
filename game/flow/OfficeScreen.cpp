#include "game/flow/OfficeScreen.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/core/LevelCalendar.h"
#include "game/core/MusicManager.h"
#include "game/core/ResourceIds.h"
#include "game/flow/BriefingDialog.h"
#include "game/flow/ComicDialog.h"
#include "game/flow/DebriefingDialog.h"
#include "game/flow/EscapeMenu.h"
#include "game/flow/GameScreens.h"
#include "game/flow/HelpDialog.h"
#include "game/flow/HudPanel.h"
#include "game/flow/MessageBoxDialog.h"
#include "game/flow/OptionsDialog.h"
#include "game/flow/UpgradeDialog.h"
#include "game/world/ObjectPart.h"
#include "game/world/SceneObject.h"

namespace {

constexpr int kEscapeKey = 27;

} // namespace

OfficeScreen::OfficeScreen(GameScreens* app, const XmlNode& root)
    : UiElement(nullptr, app), DayDialogHost(mDay), mApp(app), mServices(app ? std::make_unique<ScreensDayServices>(*app) : nullptr),
      mDay(mServices.get(), this)
{
    if (app)
        app->mOfficeScreen = this;
    // Its fraction step moves the day's world only while the day runs, when
    // its update never rests.
    mFractionRestsWithUpdate = true;
    Resize(0, 0, app ? app->mWidth : 800, app ? app->mHeight : 600);

    mBriefing = new BriefingDialog(app, root, this);
    mBriefing->SetVisible(false);
    mDebriefing = new DebriefingDialog(app, root, this);
    mDebriefing->SetVisible(false);
    mEscapeMenu = new EscapeMenu(app, root, this);
    mEscapeMenu->SetVisible(false);
    mHud = new HudPanel(this, this, app, root);
    mHud->SetVisible(false);
    mUpgradeDialog = new UpgradeDialog(app, root, this);
    mUpgradeDialog->SetVisible(false);
    mComic = new ComicDialog(app, root, this);
    mComic->SetVisible(false);

    if (app && app->mWidgetManager)
        app->mWidgetManager->AddWidget(mHud);
    mHud->AddChild("briefing", mBriefing);
    mHud->AddChild("debriefing", mDebriefing);
    mHud->AddChild("escape_menu", mEscapeMenu);
    mHud->AddChild("upgrade", mUpgradeDialog);
    mHud->AddChild("comix", mComic);

    mDay.LoadOffice();
    mDay.SetPaused(false);
}

OfficeScreen::~OfficeScreen()
{
    // The office goes first.
    mDay.Unload();

    if (mApp && mApp->mOfficeScreen == this)
        mApp->mOfficeScreen = nullptr;

    // The HUD takes the five dialogs with it.
    if (mApp && mApp->mWidgetManager)
        mApp->mWidgetManager->RemoveWidget(mHud);
    delete mHud;
    mHud = nullptr;
    RemoveAllWidgets(true, false);
}

void OfficeScreen::Update()
{
    // A paused or stopped day changes nothing as it ticks: the update rests
    // until the day is changed from outside (which wakes it).
    if (mDay.IsPaused()) {
        mUpdateRests = true;
        return;
    }
    UiElement::Update();
    mUpdateRests = mUpdateRests && !mDay.IsDayRunning();
    mDay.Tick();
}

void OfficeScreen::StartDay()
{
    // The particles of the last day's dialogs go with those of its office.
    ClearParticles();
    mHud->ClearParticles();
    mDay.StartDay();
    if (!mDay.IsSurvival()) {
        const int32_t level = mDay.GetLevel();
        const int32_t pageSet = level == 1 ? 1 : level == 21 ? 3 : level == 41 ? 4 : 0;
        if (pageSet != 0) {
            mComic->SelectPage(pageSet);
            mComic->Show();
        } else {
            mBriefing->Show();
        }
    }
    mHud->ResetDay();
}

void OfficeScreen::NextLevel()
{
    CloseDayDialogs();
    mDay.StopDay();
    const int32_t level = mDay.GetLevel() + 1;
    mDay.SetLevel(level);
    if (level > kCareerLevelCount) {
        mComic->SelectPage(ComicDialog::kPages);
        mComic->Show();
        return;
    }
    mDay.ClearOffice();
    PlayLevel(level);
}

void OfficeScreen::RestartLevel()
{
    CloseDayDialogs();
    mDay.StopDay();
    mDay.ClearOffice();
    PlayLevel(mDay.GetLevel());
}

void OfficeScreen::Leave()
{
    Hide();
    if (mApp && mApp->mWidgetManager)
        mApp->mWidgetManager->RemoveWidget(this);
    mDay.StopDay();
    mDay.ClearOffice();
    if (mApp)
        mApp->ShowFrontEnd();
}

void OfficeScreen::ShowLives(int32_t lives) { mHud->SetLives(lives); }

void OfficeScreen::EnableUpgrade(bool enabled)
{
    if (mHud)
        mHud->SetUpgradeDisabled(!enabled);
}

void OfficeScreen::ShowCareerResult(const std::wstring& text, DayResult result, bool continueDisabled)
{
    mDebriefing->SetText(text);
    mDebriefing->SetContinueDisabled(continueDisabled);
    mDebriefing->SetResult(result);
    mDebriefing->Show();
}

void OfficeScreen::ShowSurvivalResult(const std::wstring& text, DayResult result)
{
    mDebriefing->SetText(text);
    mDebriefing->SetResult(result);
    mDebriefing->Show();
}

std::string OfficeScreen::ChooseUpgrade(const std::string& name1, const std::string& name2, const std::string& name3)
{
    static_assert(UpgradeDialog::kOptions == OfficeDayView::kUpgradeOptions, "the offer names its options");
    return mUpgradeDialog->Choose(name1, name2, name3);
}

void OfficeScreen::UpdateF(float fraction)
{
    if (mDay.IsPaused())
        return;
    UiElement::UpdateFraction(fraction);
    mDay.TickFraction(fraction);
}

void OfficeScreen::ShowHint(int32_t id, bool on)
{
    if (mHud)
        mHud->ShowHint(id, on);
}

bool OfficeScreen::IsHintShown(int32_t id) const { return mHud && mHud->IsHintShown(id); }

void OfficeScreen::TakeFocus()
{
    if (mApp && mApp->mWidgetManager)
        mApp->mWidgetManager->SetFocus(this);
}

void OfficeScreen::AddLook(UiLook& look) const { look.Add(Zelk::Rect(mX, mY, mWidth, mHeight)); }

bool OfficeScreen::SameDrawing(const Zelk::GraphicsState& s, const Zelk::Graphics& g)
{
    return g.mDestImage == s.mDestImage && g.mTransX == s.mTransX && g.mTransY == s.mTransY &&
           g.mClipRect == s.mClipRect && g.mColor == s.mColor && g.mDrawMode == s.mDrawMode &&
           g.mModulateImages == s.mModulateImages && g.mNearestStretch == s.mNearestStretch;
}

bool OfficeScreen::SceneStill(const Zelk::Graphics& g, uint64_t changes, uint64_t wakes) const
{
    // The world changes only as the day's clock runs or through the day's
    // calls (a level's load is seen to by the caller).
    const bool worldStill = mDay.IsPaused() || !mDay.IsDayRunning();
    return worldStill && changes == mSceneChangesAt && wakes == mSceneWakesAt && GFX_GAME_GROUND == mSceneGround &&
           mSceneDrawn.Replayable() && SameDrawing(mSceneState, g);
}

bool OfficeScreen::CheckDrawing(std::vector<Zelk::Rect>* changed)
{
    Zelk::WidgetManager* manager = mWidgetManager;
    if (!manager || !manager->mImage)
        return false;
    // Written down as the widget manager will draw it: from its screen
    // image, at this place, under this widget's clip.
    Zelk::Graphics g = manager->WidgetGraphics(this);
    if (mClip)
        g.ClipRect(0, 0, mWidth, mHeight);
    // Counted before the scene is read: a change made meanwhile has it
    // written down again at the next check. A level's load is seen to end
    // before its count is read.
    const bool loading = mLevelLoading.load(std::memory_order_acquire);
    const uint64_t changes = mDay.GetChanges();
    const uint64_t wakes = Zelk::WidgetContainer::RestChanges();
    if (!loading && SceneStill(g, changes, wakes)) {
        // As written down: drawn from that.
        mSceneFrame = manager->mFrameSerial;
        return false;
    }
    mSceneState = g;
    mSceneNext.Clear();
    g.mRecorder = &mSceneNext;
    DrawScene(&g);
    mSceneFrame = manager->mFrameSerial;
    mSceneChangesAt = changes;
    mSceneWakesAt = wakes;
    mSceneGround = GFX_GAME_GROUND;
    ++mSceneWrites;
    static thread_local std::vector<Zelk::Rect> areas;
    areas.clear();
    mSceneNext.ChangedAreas(mSceneDrawn, areas);
    std::swap(mSceneDrawn, mSceneNext);
    if (changed)
        changed->insert(changed->end(), areas.begin(), areas.end());
    return !areas.empty();
}

void OfficeScreen::Draw(Zelk::Graphics* g)
{
    Zelk::WidgetManager* manager = mWidgetManager;
    if (manager && mSceneFrame == manager->mFrameSerial && mSceneDrawn.Replayable() && SameDrawing(mSceneState, *g)) {
        mSceneDrawn.Replay(*g);
        return;
    }
    // What is drawn below is not what the last check wrote down: the next
    // check writes the scene down again.
    mSceneChangesAt = 0;
    // Not as written down for this frame (drawn without the check, or
    // elsewhere). Within a band, what lies around it may not be what this
    // drawing would have changed: the frame is drawn whole, and the next
    // check compares with nothing.
    if (manager && manager->DrawingBand()) {
        manager->mBandsOverflow = true;
        DrawScene(g);
        mSceneDrawn.Clear();
        mSceneDrawn.AddUnreplayable();
        return;
    }
    if (!manager || g->mDestImage != static_cast<Zelk::Image*>(manager->mImage)) {
        DrawScene(g);
        return;
    }
    // The screen drawn whole: written down now and drawn from that, so the
    // next check compares with what the screen holds.
    Zelk::Graphics recording(*g);
    mSceneDrawn.Clear();
    recording.mRecorder = &mSceneDrawn;
    DrawScene(&recording);
    if (mSceneDrawn.Replayable())
        mSceneDrawn.Replay(*g);
    else
        DrawScene(g);
}

void OfficeScreen::DrawScene(Zelk::Graphics* g)
{
    if (g->mRecorder)
        g->mRecorder->BeginGroup(0);
    if (GFX_GAME_GROUND)
        g->DrawImageScaled(GFX_GAME_GROUND, 0, 0, 800, 600);
    for (ObjectPart* part : mDay.GetDrawingOrder().GetDrawList())
        if (part->GetOwner()->IsVisible() && part->IsVisible() && !mDay.IsFlashedOut(part->GetOwner())) {
            // Each part is a piece of the scene of its own.
            if (g->mRecorder)
                g->mRecorder->BeginGroup(reinterpret_cast<uintptr_t>(part));
            part->Draw(g);
        }
    // The game's cursor is drawn over every frame by the application.
}

void OfficeScreen::KeyUp(int key)
{
    if (key != kEscapeKey || !mEscapeAllowed)
        return;
    if (!mEscapeMenu->mVisible)
        mEscapeMenu->Show();
    else
        mEscapeMenu->Hide();
}

void OfficeScreen::MouseButtonDown(int x, int y, int button, int clickCount)
{
    if (mDay.IsDayRunning() && button == 0)
        mDay.Click(x, y);
}

void OfficeScreen::MouseMove(int x, int y)
{
    UiElement::MouseMove(x, y);
    mDay.UpdateHover(x, y);
}

void OfficeScreen::OnShow()
{
    if (mApp && mApp->GetMusicManager())
        mApp->GetMusicManager()->PlayMusic("level");
    mHud->Show();
    if (mApp && mApp->mWidgetManager)
        mApp->mWidgetManager->SetFocus(this);
    mEscapeAllowed = true;
}

void OfficeScreen::CloseDayDialogs()
{
    if (gMessageBox && gMessageBox->mVisible)
        gMessageBox->Dismiss();
    // The help and the options, opened from the escape menu, are the
    // application's: one still opening as the menu took a click beside it
    // would outlive the day, shown but under the next day's office.
    UiElement* help = mApp ? static_cast<UiElement*>(mApp->mHelpDialog) : nullptr;
    UiElement* options = mApp ? static_cast<UiElement*>(mApp->mOptionsDialog) : nullptr;
    for (UiElement* dialog : {static_cast<UiElement*>(mEscapeMenu), static_cast<UiElement*>(mUpgradeDialog),
                              static_cast<UiElement*>(mComic), static_cast<UiElement*>(mDebriefing),
                              static_cast<UiElement*>(mBriefing), help, options}) {
        if (!dialog || (!dialog->mVisible && !dialog->IsShowInProgress()))
            continue;
        if (!dialog->IsHideInProgress())
            dialog->Hide();
        dialog->SetVisible(false);
    }
}

void OfficeScreen::OnHide()
{
    // The HUD hides without its children: the day's dialogs are closed
    // first, or they would come back with it over the next day.
    CloseDayDialogs();
    mHud->Hide();
    mDay.StopDay();
    mEscapeAllowed = false;
    if (mApp && mApp->mWidgetManager)
        mApp->mWidgetManager->SetFocus(nullptr);
}
