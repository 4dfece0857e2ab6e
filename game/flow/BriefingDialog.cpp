/*
 * Fills and runs the briefing that precedes an office day. Loading the layout stores pointers to
 * the named children; OnShow then picks one of two looks, depending on whether a picture exists
 * for the level: that picture, or the month's page with its ring and result marks. Continue hides
 * the dialog and sets the host's day running. Escape is disallowed on the host while the briefing
 * is up, and OnHide allows it again and hands the focus back.
 */
#include "game/flow/BriefingDialog.h"

#include "framework/widgets/WidgetManager.h"
#include "game/core/LevelCalendar.h"
#include "game/core/SfxManager.h"
#include "game/day/OfficeDay.h"
#include "game/flow/DayDialogHost.h"
#include "game/flow/GameScreens.h"
#include "game/flow/ScreenCalls.h"
#include "game/ui/UiText.h"

#include <algorithm>

BriefingDialog::BriefingDialog(GameScreens* app, const XmlNode& root, DayDialogHost* host)
    : ScreenDialog(nullptr, app), mHost(host)
{
    LoadByName(root, "briefing");
}

BriefingDialog::~BriefingDialog() { OnReleaseResources(); }

// Names not listed here are offered to the result cells, and each child is still passed on to the
// base class. A known name with a child of another type leaves its UiText pointer null, so the
// users of these pointers test them first.
void BriefingDialog::AddChild(const std::string& name, UiElement* child)
{
    if (name == "continue")
        mContinue = child;
    else if (name == "newflash")
        mNewflash = child;
    else if (name == "briefing_text")
        mBriefingText = dynamic_cast<UiText*>(child);
    else if (name == "callendar_mark")
        mCalendarMark = child;
    else if (name == "context_help")
        mContextHelp = dynamic_cast<UiText*>(child);
    else if (name == "calendar_heads")
        mCalendarHeads = child;
    else
        mResults.AddCell(name, child);
    UiElement::AddChild(name, child);
}

void BriefingDialog::SetText(const std::wstring& text)
{
    // Kept even when the layout has no text element, so GetText answers either way.
    mText = text;
    if (mBriefingText)
        mBriefingText->SetText(text);
}

void BriefingDialog::OnShow()
{
    GameScreens* app = App();
    if (!app)
        return;
    TextureRegistry* textures = app->GetTextureRegistry();
    app->mWidgetManager->SetFocus(this);

    const std::string bossId = "db06_boss" + app->GetCurrentProfile()->mFigure;
    // The portrait is fetched again only when the profile's figure has changed or the texture is
    // no longer held; otherwise the frame set at an earlier showing stays.
    if (bossId != mBossImage.Id() || !mBossImage.IsHeld()) {
        mBossImage.Hold(textures, bossId);
        SetWholeFrame(dynamic_cast<UiText*>(FindChild("boss")), mBossImage.Take(textures));
    }
    mCalendarImage.Give(textures);
    if (SfxManager* sfx = app->GetSfxManager())
        sfx->Play("briefing_show");

    // A level outside the career's days counts as the nearest of them.
    const int32_t level = std::clamp<int32_t>(mHost ? mHost->GetDay().GetLevel() : 1, 1, 60);
    mCalendarImage.Hold(textures, "brief_l" + std::to_string(level));
    // Level 7 asks for "brief_l7". Getting no image is an ordinary result here and selects the
    // calendar page below.
    Zelk::Image* picture = mCalendarImage.Take(textures);
    if (picture) {
        ShowIfHidden(mNewflash);
        if (mCalendarMark)
            mCalendarMark->SetVisible(false);
        if (mCalendarHeads)
            mCalendarHeads->SetVisible(false);
        mResults.Hide();
    } else {
        if (mNewflash)
            mNewflash->SetVisible(false);
        MoveToCalendarCell(mCalendarMark, mContextHelp, CalendarCell(level), kCellWidth, kCellHeight, kMarkX, kMarkY);
        if (mCalendarMark)
            mCalendarMark->Show();
        if (mCalendarHeads)
            mCalendarHeads->SetVisible(true);
        mResults.Show(app, level);
        // The level's own id held a reference too, also without a picture.
        mCalendarImage.Hold(textures, "brief_calendar" + std::to_string(LevelCalendarMonth(level)));
        picture = mCalendarImage.Take(textures);
    }
    SetWholeFrame(mContextHelp, picture);
    if (mBriefingText)
        mBriefingText->Show();
    if (mHost)
        mHost->SetEscapeAllowed(false);
}

void BriefingDialog::OnHide()
{
    if (mBriefingText)
        mBriefingText->Hide();
    if (mCalendarMark)
        mCalendarMark->Hide();
    if (mHost) {
        mHost->SetEscapeAllowed(true);
        mHost->TakeFocus();
    }
}

// The destructor calls this as well, so the app is tested and a null registry may be passed on.
void BriefingDialog::OnReleaseResources()
{
    GameScreens* app = App();
    TextureRegistry* textures = app ? app->GetTextureRegistry() : nullptr;
    mBossImage.Hold(textures, std::string());
    mCalendarImage.Hold(textures, std::string());
    mResults.Give(textures);
}

void BriefingDialog::OnButton(intptr_t id)
{
    if (IsButton(id, mContinue))
        Continue();
}

void BriefingDialog::Continue()
{
    // Hidden first, so that OnHide has restored Escape and the host's focus before the day starts
    // to run.
    Hide();
    if (mHost)
        mHost->GetDay().SetDayRunning(true);
}
