#pragma once
// The day's briefing (layout "briefing"), shown before a career day runs:
// the boss's portrait in the profile's look, the day's text, and either the
// day's own picture or the month's calendar page with its weekday heads, the
// days won so far marked as the career screen marks them and a ring on the
// day. "continue" hides it and lets the day run. The pictures are held only
// while it is shown.
#include "game/core/LevelCalendar.h"
#include "game/flow/CalendarResults.h"
#include "game/flow/HeldTexture.h"
#include "game/flow/ScreenDialog.h"

#include <string>

class DayDialogHost;
class GameScreens;
class UiText;

class BriefingDialog : public ScreenDialog {
public:
    // The calendar page's cells and the mark's place in a cell.
    static constexpr int kCellWidth = kBriefingDayMark.cellWidth;
    static constexpr int kCellHeight = kBriefingDayMark.cellHeight;
    static constexpr int kMarkX = kBriefingDayMark.markX;
    static constexpr int kMarkY = kBriefingDayMark.markY;

    // Answers to the host (the office screen; may be null).
    BriefingDialog(GameScreens* app, const XmlNode& root, DayDialogHost* host);
    ~BriefingDialog() override;

    void OnShow() override;
    void OnHide() override;
    void OnReleaseResources() override;
    void AddChild(const std::string& name, UiElement* child) override;
    void OnButton(intptr_t id) override;

    // The level's text, shown in "briefing_text".
    virtual void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return mText; }
    // What "continue" does: hidden, and the office day runs.
    void Continue();

    // The picture ids held (empty when none).
    const std::string& GetBossImageId() const { return mBossImage.Id(); }
    const std::string& GetCalendarImageId() const { return mCalendarImage.Id(); }
    const CalendarResults& GetResults() const { return mResults; }

private:
    DayDialogHost* mHost;

    std::wstring mText;
    HeldTexture mBossImage;
    HeldTexture mCalendarImage;
    UiElement* mContinue = nullptr;
    UiElement* mNewflash = nullptr;
    UiText* mBriefingText = nullptr;
    UiElement* mCalendarMark = nullptr;
    UiText* mContextHelp = nullptr;
    UiElement* mCalendarHeads = nullptr;
    CalendarResults mResults{"brief_day_expert", "brief_day_played"};
};
