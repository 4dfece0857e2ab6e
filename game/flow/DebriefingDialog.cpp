/*
 * Shows the end of a played day, using the layout's widgets and the day read through the host.
 * AddChild sorts the named widgets into members while the layout loads, and names it does not know
 * go to the calendar results. The result, text and continue state are set from outside; the result
 * has to be set before the dialog is shown, because OnShow builds picture ids, headline and sound
 * from it. Update then counts the money up, and OnButton hides the dialog and hands the next step
 * to the host. Host and widgets may each be null.
 */
#include "game/flow/DebriefingDialog.h"

#include "framework/widgets/WidgetManager.h"
#include "game/core/LevelCalendar.h"
#include "game/core/LocTable.h"
#include "game/core/SfxManager.h"
#include "game/core/StringTable.h"
#include "game/day/OfficeDay.h"
#include "game/flow/DayDialogHost.h"
#include "game/flow/GameScreens.h"
#include "game/flow/ScreenCalls.h"
#include "game/ui/UiButton.h"
#include "game/ui/UiText.h"

namespace {

// This and the two helpers below accept null, so a layout that lacks a widget, or gives it another
// type, only loses that part of the dialog.
void SetVisibleIf(UiElement* element, bool visible)
{
    if (element)
        element->SetVisible(visible);
}

void ShowIf(UiElement* element)
{
    if (element)
        element->Show();
}

void HideIf(UiElement* element)
{
    if (element)
        element->Hide();
}

} // namespace

DebriefingDialog::DebriefingDialog(GameScreens* app, const XmlNode& root, DayDialogHost* host)
    : ScreenDialog(nullptr, app), mHost(host)
{
    LoadByName(root, "debriefing");
}

DebriefingDialog::~DebriefingDialog()
{
    // HeldTexture gives nothing back in its own destructor, so the references must be returned
    // here, while the members still exist.
    OnReleaseResources();
    mChildren.clear();
    RemoveAllWidgets(true, true);
}

void DebriefingDialog::AddChild(const std::string& name, UiElement* child)
{
    // A cast that fails leaves the member null, which the later code takes as a missing widget.
    // The last branch passes every unmatched name to mResults.
    if (name == "replay")
        mReplay = dynamic_cast<UiButton*>(child);
    else if (name == "continue")
        mContinue = dynamic_cast<UiButton*>(child);
    else if (name == "survival_replay")
        mSurvivalReplay = dynamic_cast<UiButton*>(child);
    else if (name == "survival_leave")
        mSurvivalLeave = dynamic_cast<UiButton*>(child);
    else if (name == "boss")
        mBoss = dynamic_cast<UiText*>(child);
    else if (name == "bosspanel")
        mBossPanel = dynamic_cast<UiText*>(child);
    else if (name == "moneypanel")
        mMoneyPanel = dynamic_cast<UiText*>(child);
    else if (name == "result_text")
        mResultText = dynamic_cast<UiText*>(child);
    else if (name == "debriefing_text")
        mDebriefingText = dynamic_cast<UiText*>(child);
    else if (name == "goal_value")
        mGoalValue = child;
    else if (name == "expert_value")
        mExpertValue = child;
    else if (name == "calendar")
        mCalendar = dynamic_cast<UiText*>(child);
    else if (name == "calendar_mark")
        mCalendarMark = child;
    else if (name == "score")
        mScore = child;
    else if (name == "score_ghost")
        mScoreGhost = child;
    else if (name == "calendar_heads")
        mCalendarHeads = child;
    else if (name == "run_text")
        mRunText = child;
    else
        mResults.AddCell(name, child);
    // These stay hidden until OnShow knows whether the day is a career day or a survival run.
    if (name == "continue" || name == "calendar_mark" || name == "survival_leave" || name == "survival_replay")
        child->SetVisible(false);
    UiElement::AddChild(name, child);
}

void DebriefingDialog::SetText(const std::wstring& text)
{
    // Kept apart from the widget, so GetText answers even when the layout has no
    // "debriefing_text".
    mText = text;
    if (mDebriefingText)
        mDebriefingText->SetText(text);
}

void DebriefingDialog::SetContinueDisabled(bool disabled)
{
    mContinueDisabled = disabled;
    if (mContinue)
        mContinue->SetDisabled(disabled);
}

void DebriefingDialog::OnShow()
{
    GameScreens* app = App();
    if (!app)
        return;
    TextureRegistry* textures = app->GetTextureRegistry();
    // Hiding keeps the pictures, so those of the last showing are given back here before new ones
    // are taken.
    OnReleaseResources();

    const std::string& skin = app->GetCurrentProfile()->mFigure;
    const std::string kind = DayResultWord(mResult);
    // The id joins the profile's figure and the result word: figure "2" with the word "goal" gives
    // "db07_boss2_goal". Hold only names the picture, Take fetches it.
    mBossImage.Hold(textures, "db07_boss" + skin + "_" + kind);
    SetWholeFrame(mBoss, mBossImage.Take(textures));
    mBossPanelImage.Hold(textures, "db07_bosspanel_" + kind);
    SetWholeFrame(mBossPanel, mBossPanelImage.Take(textures));
    mMoneyPanelImage.Hold(textures, "db07_moneypanel_" + kind);
    SetWholeFrame(mMoneyPanel, mMoneyPanelImage.Take(textures));

    // Without a host the dialog behaves as for career level 1 with no money earned.
    const bool survival = mHost && mHost->GetDay().IsSurvival();
    // The same result word has separate headlines: "db07_goal" for a career day,
    // "db07_infinity_goal" for a survival run.
    if (mResultText)
        mResultText->SetText(app->GetLocTable()->Get((survival ? "db07_infinity_" : "db07_") + kind));
    if (survival) {
        SetVisibleIf(mGoalValue, false);
        SetVisibleIf(mExpertValue, false);
    } else {
        ShowIf(mGoalValue);
        ShowIf(mExpertValue);
    }

    // A level outside 1..60 counts as the nearest career day.
    const int32_t level = mHost ? mHost->GetDay().GetLevel() : 1;
    if (survival) {
        // A run has no day on the career's calendar: its office and the
        // stage it reached instead.
        for (UiElement* page : {static_cast<UiElement*>(mCalendar), mCalendarHeads, mCalendarMark})
            SetVisibleIf(page, false);
        mResults.Hide();
        app->GetStringTable()->SetText("survivaloffice", app->GetLocTable()->Get("sv_level_" + std::to_string(level)));
        ShowIf(mRunText);
    } else {
        // Both branches set the calendar widgets and the run text, since the same dialog may have
        // shown the other kind of day before.
        SetVisibleIf(mRunText, false);
        SetVisibleIf(mCalendar, true);
        SetVisibleIf(mCalendarHeads, true);
        mResults.Show(app, level);
        // The day played is ringed whatever its result, as the career
        // screen rings the day to play.
        if (mCalendarMark) {
            mCalendarMark->Show();
            MoveToCalendarCell(mCalendarMark, mCalendar, CalendarCell(level), kCellWidth, kCellHeight, kMarkX, kMarkY);
        }
    }
    // Only Goal and Expert count as won; any other result, None included, plays the bad sound.
    if (SfxManager* sfx = app->GetSfxManager())
        sfx->Play(IsWon() ? "good_debriefing_show" : "bad_debriefing_show");
    mCalendarImage.Hold(textures, "db07_calendar" + std::to_string(LevelCalendarMonth(level)));
    SetWholeFrame(mCalendar, mCalendarImage.Take(textures));

    // The sum is read once here, so the count-up runs towards a fixed target whatever the day's
    // money does afterwards.
    mEarningsTarget = mHost ? mHost->GetDay().GetMoney() : 0;
    mShown = 0;
    app->GetStringTable()->SetNumber("earnings", 0);
    // Starting again from zero makes each showing repeat the whole count-up.
    mCountUpTime = 0;
    ShowIf(mScoreGhost);
    ShowIf(mReplay);
    if (survival) {
        SetVisibleIf(mContinue, false);
        SetVisibleIf(mReplay, false);
        ShowIf(mSurvivalReplay);
        ShowIf(mSurvivalLeave);
    } else {
        ShowIf(mContinue);
        ShowIf(mReplay);
        SetVisibleIf(mSurvivalReplay, false);
        SetVisibleIf(mSurvivalLeave, false);
    }
    // Escape must not open the menu over the debriefing; OnHide allows it again.
    if (mHost)
        mHost->SetEscapeAllowed(false);
}

void DebriefingDialog::Update()
{
    UiDialog::Update();
    GameScreens* app = App();
    // While the dialog is hidden the time does not advance and the "earnings" text is left alone.
    if (!mVisible || !app)
        return;
    // The update period is in milliseconds, the count-up in seconds.
    mCountUpTime += float(app->mUpdatePeriod) / 1000.0f;
    const bool counting = mCountUpTime <= kCountUpTime;
    // The share of the time gone gives the share of the sum, cut to a whole number: with 3000
    // earned, 0.5 s of 1.5 s shows 3000 * 0.5 / 1.5 = 1000. Past 1.5 s the target itself is used,
    // so no rounding is left in the final sum.
    mShown = counting ? int32_t(float(mEarningsTarget) * mCountUpTime / kCountUpTime) : mEarningsTarget;
    app->GetStringTable()->SetNumber("earnings", mShown);
    // Counted up, it shows the same sum at every update: it rests until it
    // is shown again.
    if (counting)
        mUpdateRests = false;
}

void DebriefingDialog::OnHide()
{
    HideIf(mScoreGhost);
    HideIf(mCalendarMark);
    HideIf(mReplay);
    // Asks the host's day for its kind again, so the host must still have a day when the dialog
    // hides.
    if (mHost && mHost->GetDay().IsSurvival()) {
        HideIf(mSurvivalLeave);
        HideIf(mSurvivalReplay);
    } else {
        HideIf(mContinue);
        HideIf(mReplay);
    }
    if (mHost)
        mHost->SetEscapeAllowed(true);
}

void DebriefingDialog::OnReleaseResources()
{
    GameScreens* app = App();
    TextureRegistry* textures = app ? app->GetTextureRegistry() : nullptr;
    // Holding an empty id returns the reference and also clears the id, so the image id getters
    // report that nothing is held. With no texture registry the reference is only forgotten.
    mBossImage.Hold(textures, std::string());
    mBossPanelImage.Hold(textures, std::string());
    mMoneyPanelImage.Hold(textures, std::string());
    mCalendarImage.Hold(textures, std::string());
    mResults.Give(textures);
}

void DebriefingDialog::OnButton(intptr_t id)
{
    if (IsButton(id, mContinue)) {
        // The next day is a career's: a survival level has none (its next
        // file is another level, locked apart).
        if (mHost && mHost->GetDay().IsSurvival())
            return;
        // Hide comes before the host call here and in the branches below, so hiding begins while
        // the host still has the day that was played.
        Hide();
        if (mHost)
            mHost->NextLevel();
    } else if (IsButton(id, mReplay) || IsButton(id, mSurvivalReplay)) {
        Hide();
        if (mHost)
            mHost->RestartLevel();
    } else if (IsButton(id, mSurvivalLeave)) {
        Hide();
        if (mHost)
            mHost->Leave();
    }
}
