/*
 * Binds the children of the "hud" layout by name, then copies the state of the office day into
 * them. AddChild keeps a pointer for each name it knows, and a missing child leaves its pointer
 * null, which the methods check before use. ResetDay sets up the career or the survival look and
 * clears the marks of what was already announced. Update then compares money and stage with those
 * marks, raises each pop-up once, and moves the bar and the clock. ResetDay has to run before each
 * new day, or the marks of the last one silence its pop-ups.
 */
#include "game/flow/HudPanel.h"

#include "framework/graphics/Image.h"
#include "game/core/LocTable.h"
#include "game/core/SfxManager.h"
#include "game/core/StringTable.h"
#include "game/core/TextureRegistry.h"
#include "game/day/OfficeDay.h"
#include "game/flow/DayDialogHost.h"
#include "game/flow/GameScreens.h"
#include "game/flow/ScreenCalls.h"
#include "game/ui/UiBar.h"
#include "game/ui/UiText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// These ids are also the keys of mImages, so the names passed to GetImage must match them. An id
// without a picture stays in the map with a null value.
const char* const kImageIds[] = {"hud_expert", "hud_goal", "bar", "bar_ex"};

void HideWithChildren(UiElement* element)
{
    // ResetDay passes the dialog pointers unchecked, and they are null when the layout lacks the
    // dialog.
    if (!element)
        return;
    element->SetVisible(false);
    element->HideChildren();
}

} // namespace

HudPanel::HudPanel(UiElement* owner, DayDialogHost* host, GameScreens* app, const XmlNode& root)
    : UiDialog(owner, app), mHost(host), mApp(app)
{
    if (TextureRegistry* textures = app ? app->GetTextureRegistry() : nullptr) {
        for (const char* id : kImageIds)
            mImages[id] = textures->Get(id);
        // Frame ids must be numbered without a gap: with hud_clock0 to hud_clock7 present the loop
        // stops at 8 and the vector holds 8 frames, each at the index of its number.
        for (int k = 0;; ++k) {
            char id[32];
            std::snprintf(id, sizeof id, "hud_clock%d", k);
            Zelk::Image* frame = textures->Get(id);
            if (!frame) {
                // A known id whose picture failed counted a reference too.
                if (textures->GetRefCount(id) > 0)
                    textures->Release(id);
                break;
            }
            // The id is kept beside the picture because the registry takes pictures back by id.
            mClockFrames.emplace_back(id, frame);
        }
    }
    LoadByName(root, "hud");
}

HudPanel::~HudPanel()
{
    for (const char* name : {"escape_menu", "upgrade"})
        if (UiElement* dialog = FindChild(name))
            if (dialog->mVisible)
                dialog->Hide();
    if (TextureRegistry* textures = mApp ? mApp->GetTextureRegistry() : nullptr) {
        // Null pictures were never taken, so they are skipped. The clock frames need no such test:
        // only pictures that were found went into the vector.
        for (const auto& image : mImages)
            if (image.second)
                textures->Release(image.first);
        for (const auto& frame : mClockFrames)
            textures->Release(frame.first);
    }
}

Zelk::Image* HudPanel::GetImage(const std::string& id) const
{
    auto found = mImages.find(id);
    return found == mImages.end() ? nullptr : found->second;
}

int32_t HudPanel::HintIdOf(const std::string& name)
{
    const size_t at = name.find("tutorial");
    if (at == std::string::npos)
        return -1;
    // The 8 is the length of "tutorial". "tutorial12" gives 12, "tutorial3b" gives 3, and a bare
    // "tutorial" gives 0. "tutorial-2" gives -2, which AddChild does not take as a hint.
    return int32_t(std::atoi(name.c_str() + at + 8));
}

int32_t HudPanel::ClockFrameOf(int32_t frames, float progress)
{
    if (frames <= 0)
        return -1;
    // The frames run backwards against the progress: with 9 frames, progress 0 picks frame 8, 0.5
    // picks frame 4 and 1 picks frame 0.
    const float p = 1.0f - progress;
    // Only a NaN differs from itself. It must not reach the conversion to an integer, whose result
    // would be undefined.
    if (!(p == p))
        return 0;
    const float scaled = float(frames - 1) * p;
    if (!(scaled > 0))
        return 0;
    // Progress below 0 is clamped here and progress above 1 by the test before, so the conversion
    // below gets a value strictly inside the range.
    if (scaled >= float(frames - 1))
        return frames - 1;
    // The fraction is dropped: 9 frames at progress 0.3 scale to about 5.6, which is frame 5.
    return int32_t(scaled);
}

void HudPanel::AddChild(const std::string& name, UiElement* child)
{
    // A child bound through dynamic_cast leaves its pointer null when it is of another kind. A
    // later child of the same name replaces the earlier pointer.
    if (name == "menu")
        mMenu = child;
    else if (name == "goal_dialog")
        mGoalDialog = child;
    else if (name == "expert_dialog")
        mExpertDialog = child;
    else if (name == "expert")
        mExpert = child;
    else if (name == "goal")
        mGoal = child;
    else if (name == "expert_value")
        mExpertValue = child;
    else if (name == "goal_value")
        mGoalValue = child;
    else if (name == "bg_hud")
        mBgHud = dynamic_cast<UiText*>(child);
    else if (name == "bar")
        mBar = dynamic_cast<UiBar*>(child);
    else if (name == "upgrade_btn")
        mUpgradeBtn = child;
    else if (name == "upgrade_back")
        mUpgradeBack = child;
    else if (name == "hud_clock")
        mHudClock = dynamic_cast<UiText*>(child);
    else if (name == "survival_lives")
        mSurvivalLives = child;
    else if (name == "day")
        mDay = child;
    else if (name == "stage")
        mStage = child;
    else if (name == "bar_from")
        mBarFrom = child;

    // The starting visibility is set here; ResetDay and Update decide later what is shown.
    if (name == "goal_dialog" || name == "expert_dialog") {
        HideWithChildren(child);
    } else if (name == "expert" || name == "goal" || name == "expert_value" || name == "goal_value") {
        child->SetVisible(false);
    } else if (name == "survival_lives") {
        // The lives are looked up inside the child at this moment, so life1 to life3 must already
        // be attached to it when it is added.
        for (int i = 0; i < 3; ++i)
            mLives[i] = child->FindChild("life" + std::to_string(i + 1));
    } else if (!mChildren.count(name) && name != "menu" && name != "bg_hud" && name != "bar" &&
               name != "upgrade_btn" && name != "upgrade_back" && name != "hud_clock" && name != "day" &&
               name != "stage" && name != "bar_from") {
        // Only a name without a role above and not yet among the children gets here, so a second
        // child of the same name does not take over the hint. Two different names with the same
        // number do share an id, and the later one wins.
        const int32_t id = HintIdOf(name);
        if (id >= 0) {
            mHints[id] = child;
            child->SetVisible(false);
        }
    }
    // The base call comes last so that the mChildren test above sees the children without this
    // one.
    UiElement::AddChild(name, child);
}

void HudPanel::ShowPopup(UiElement* popup)
{
    if (!popup)
        return;
    // Undoes HideWithChildren, which hides the element and its children separately.
    popup->Show();
    popup->ShowChildren();
}

void HudPanel::ShowHint(int32_t id, bool on)
{
    auto found = mHints.find(id);
    if (found == mHints.end())
        return;
    if (on)
        found->second->Show();
    else
        found->second->Hide();
}

bool HudPanel::IsHintShown(int32_t id) const
{
    auto found = mHints.find(id);
    return found != mHints.end() && found->second->mVisible;
}

// mHost is not checked here, so every caller must have done so first, as ShowStageBar and Update
// do.
const OfficeDay& HudPanel::Day() const { return mHost->GetDay(); }

void HudPanel::ShowStageBar()
{
    if (!mHost)
        return;
    if (mBar) {
        // The bar counts from the start of the stage. With a start of 500, the next stage at 1200
        // and 800 in cash, the maximum is 700 and the value 300. The subtraction is done in 64
        // bits.
        mBar->SetMax(int(int64_t(Day().GetNextStageMoney()) - Day().GetStageStartMoney()));
        mBar->SetValue(int(int64_t(Day().GetMoney()) - Day().GetStageStartMoney()));
    }
    if (mApp && mApp->GetStringTable())
        mApp->GetStringTable()->SetNumber("normal", Day().GetNextStageMoney());
    ShowBarFrom(Day().GetStageStartMoney());
}

void HudPanel::ShowBarFrom(int32_t money)
{
    if (mApp && mApp->GetStringTable())
        mApp->GetStringTable()->SetNumber("barfrom", money);
    if (mBarFrom)
        mBarFrom->SetVisible(money > 0);
}

void HudPanel::ResetDay()
{
    // Zero is the mark of the first stage, so a survival run starts without a pop-up and the first
    // one comes when the stage index reaches 1.
    mGoalReached = false;
    mExpertReached = false;
    mShownStage = 0;
    HideWithChildren(mExpertDialog);
    HideWithChildren(mGoalDialog);
    for (UiElement* shown : {mGoal, mGoalValue})
        if (shown)
            shown->Show();
    for (UiElement* hidden : {mExpert, mExpertValue})
        if (hidden)
            hidden->Hide();
    SetWholeFrame(mBgHud, GetImage("hud_goal"));
    for (const auto& hint : mHints)
        hint.second->Hide();
    // Without a host the HUD takes the career look.
    const bool survival = mHost && Day().IsSurvival();
    // A career counts days, a survival run its stages; the new-stage pop-up
    // says so.
    if (mDay)
        mDay->SetVisible(!survival);
    if (mStage)
        mStage->SetVisible(survival);
    // One dialog serves both the career goal and a new survival stage, so its banner is written
    // anew at each reset.
    if (mGoalDialog && mApp && mApp->GetLocTable())
        if (auto* banner = dynamic_cast<UiText*>(mGoalDialog->FindChild("banner")))
            banner->SetText(mApp->GetLocTable()->Get(survival ? "hud_stage_reached" : "hud_goal_reached"));
    if (!survival) {
        // Zero hides the text at the left end of the bar; it returns when Update passes the goal
        // money.
        ShowBarFrom(0);
        // Update may have left the bar on the span from goal to expert with its other picture, so
        // the range and the picture are both put back.
        if (mBar && mHost)
            mBar->SetMax(Day().GetLevelParams().normal);
        if (mBar)
            mBar->SetImages(GetImage("bar"));
        for (UiElement* hidden : {mUpgradeBtn, mUpgradeBack, mSurvivalLives})
            if (hidden)
                hidden->Hide();
        if (mHudClock)
            mHudClock->SetVisible(true);
    } else {
        ShowStageBar();
        if (mBar)
            mBar->SetImages(GetImage("bar"));
        for (UiElement* shown : {mUpgradeBtn, mSurvivalLives})
            if (shown)
                shown->Show();
        // The glow behind the button calls for a pending upgrade only.
        ShowUpgradeGlow();
        if (mHudClock)
            mHudClock->SetVisible(false);
    }
    // The counterpart of Release: Update does nothing but the base update while mResourcesReleased
    // is set.
    AcquireResources();
}

void HudPanel::Update()
{
    UiDialog::Update();
    if (mResourcesReleased || !mHost)
        return;
    // What it shows changes only while the day runs, or when the day is
    // changed from outside (which wakes it).
    mUpdateRests = mUpdateRests && (!Day().IsDayRunning() || Day().IsPaused());
    const int32_t money = Day().GetMoney();
    if (Day().IsSurvival()) {
        // A jump over several stages between two updates gives one pop-up, for the last stage
        // reached.
        if (Day().GetStageIndex() > mShownStage) {
            ShowPopup(mGoalDialog);
            mShownStage = Day().GetStageIndex();
            ShowStageBar();
        }
        if (mBar)
            mBar->SetValue(int(int64_t(money) - Day().GetStageStartMoney()));
    } else {
        const LevelParams& params = Day().GetLevelParams();
        // Crossing both targets at once takes two updates. With normal 1000, expert 1500 and money
        // 1600, the first raises the goal pop-up and a later one the expert pop-up, because the
        // expert test is the else branch.
        if (money >= params.normal) {
            if (!mGoalReached) {
                // The mark stays set for the day, so money that dips and climbs again does not
                // repeat the pop-up or the sound.
                mGoalReached = true;
                ShowPopup(mGoalDialog);
                for (UiElement* hidden : {mGoal, mGoalValue})
                    if (hidden)
                        hidden->Hide();
                for (UiElement* shown : {mExpert, mExpertValue})
                    if (shown)
                        shown->Show();
                SetWholeFrame(mBgHud, GetImage("hud_expert"));
                if (mBar) {
                    // From the goal on the bar covers only the way to the expert target: 500 for
                    // the targets 1000 and 1500.
                    mBar->SetMax(int(int64_t(params.expert) - params.normal));
                    mBar->SetImages(GetImage("bar_ex"));
                }
                ShowBarFrom(params.normal);
                if (mApp && mApp->GetSfxManager())
                    mApp->GetSfxManager()->Play("goal");
            } else if (money >= params.expert && !mExpertReached) {
                ShowPopup(mExpertDialog);
                if (mApp && mApp->GetSfxManager())
                    mApp->GetSfxManager()->Play("expert");
                mExpertReached = true;
            }
        }
        // With targets 1000 and 1500, money 800 fills 800 of 1000 before the goal, and money 1300
        // fills 300 of 500 after it.
        if (mBar)
            mBar->SetValue(money < params.normal ? money : int(int64_t(money) - params.normal));
    }
    // A frame of -1 means that no clock pictures were found, and the clock keeps what it has.
    const int32_t frame = ClockFrameOf(int32_t(mClockFrames.size()), Day().DayProgress());
    if (frame >= 0 && mHudClock) {
        mClockFrame = frame;
        SetWholeFrame(mHudClock, mClockFrames[size_t(frame)].second);
    }
}

void HudPanel::SetLives(int32_t n)
{
    // There are three life pictures, so a count of 4 or more is ignored and the shown count stays
    // as it was.
    if (n >= 4 || n == mLivesShown)
        return;
    if (n < mLivesShown) {
        // Only the lives between the old and the new count change: going from 3 to 1 disables life
        // 3, then life 2. The range test inside guards the array when n is negative.
        for (int32_t life = mLivesShown; life > n; --life)
            if (life >= 1 && life <= 3 && mLives[life - 1])
                mLives[life - 1]->SetDisabled(true);
    } else {
        // Going from 0 to 2 enables lives 1 and 2. mLivesShown starts at 0, so the first call with
        // 3 enables them all.
        for (int32_t life = mLivesShown + 1; life <= n; ++life)
            if (life >= 1 && life <= 3 && mLives[life - 1])
                mLives[life - 1]->SetDisabled(false);
    }
    mLivesShown = n;
}

void HudPanel::SetUpgradeDisabled(bool disabled)
{
    if (mUpgradeBtn)
        mUpgradeBtn->SetDisabled(disabled);
    // This has to follow SetDisabled, because the glow is decided from the button's mDisabled. In
    // a career the glow stays as ResetDay left it, hidden.
    if (mHost && Day().IsSurvival())
        ShowUpgradeGlow();
}

void HudPanel::ShowUpgradeGlow()
{
    if (!mUpgradeBack)
        return;
    if (mUpgradeBtn && !mUpgradeBtn->mDisabled)
        mUpgradeBack->Show();
    else
        mUpgradeBack->Hide();
}

void HudPanel::OnShow()
{
    if (mParent)
        mParent->MoveToTop(this);
}

void HudPanel::OnButton(intptr_t id)
{
    // A button's id is the address of its element, so it is compared with the stored pointer.
    if (mMenu && id == reinterpret_cast<intptr_t>(mMenu)) {
        // The button keeps to the Escape key's rule: nothing while the
        // briefing, the debriefing, the upgrade offer or a question is up.
        if (!mHost || !mHost->IsEscapeAllowed())
            return;
        if (UiElement* menu = FindChild("escape_menu"))
            menu->Show();
    } else if (mUpgradeBtn && id == reinterpret_cast<intptr_t>(mUpgradeBtn)) {
        OnUpgradeClicked();
    }
}

void HudPanel::OnUpgradeClicked()
{
    // Goes through the host because Day() gives only a const reference.
    if (mHost)
        mHost->GetDay().ApplyUpgrade();
}

void HudPanel::Release() { UiElement::ReleaseResources(); }
