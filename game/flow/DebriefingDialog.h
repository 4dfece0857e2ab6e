#pragma once
// The end of a day (layout "debriefing"): the boss and two panels in the
// looks of the result kind ("failure", "goal" or "expert"), the headline, for
// a career day the month's calendar page with the days won marked as the
// career screen marks them and a ring on the day played, for a survival run
// the office and the stage it reached, the day's money counted up from 0 in
// 1.5 s, and the ways on (next day, replay; in survival replay or leave). Its
// pictures are held from one showing to the next.
#include "game/core/LevelCalendar.h"
#include "game/day/DayResult.h"
#include "game/flow/CalendarResults.h"
#include "game/flow/HeldTexture.h"
#include "game/flow/ScreenDialog.h"

#include <string>

class DayDialogHost;
class GameScreens;
class UiButton;
class UiText;

class DebriefingDialog : public ScreenDialog {
public:
    // The calendar page's cells and the mark's place in a cell.
    static constexpr int kCellWidth = kDebriefingDayMark.cellWidth;
    static constexpr int kCellHeight = kDebriefingDayMark.cellHeight;
    static constexpr int kMarkX = kDebriefingDayMark.markX;
    static constexpr int kMarkY = kDebriefingDayMark.markY;
    // Seconds the count-up of the money takes.
    static constexpr float kCountUpTime = 1.5f;

    // Answers to the host (the office screen; may be null).
    DebriefingDialog(GameScreens* app, const XmlNode& root, DayDialogHost* host);
    ~DebriefingDialog() override;

    void Update() override;
    void OnShow() override;
    void OnHide() override;
    void OnReleaseResources() override;
    void AddChild(const std::string& name, UiElement* child) override;
    void OnButton(intptr_t id) override;

    // The level's text for the result, shown in "debriefing_text".
    virtual void SetText(const std::wstring& text);
    virtual void SetResult(DayResult result) { mResult = result; }
    // Career: whether "continue" is offered disabled (a failed day).
    virtual void SetContinueDisabled(bool disabled);

    const std::wstring& GetText() const { return mText; }
    DayResult GetResult() const { return mResult; }
    bool IsContinueDisabled() const { return mContinueDisabled; }
    // The pictures held (empty ids when none).
    const std::string& GetBossImageId() const { return mBossImage.Id(); }
    const std::string& GetBossPanelImageId() const { return mBossPanelImage.Id(); }
    const std::string& GetMoneyPanelImageId() const { return mMoneyPanelImage.Id(); }
    const std::string& GetCalendarImageId() const { return mCalendarImage.Id(); }
    const CalendarResults& GetResults() const { return mResults; }

private:
    DayDialogHost* mHost;
    bool IsWon() const { return mResult == DayResult::Expert || mResult == DayResult::Goal; }

    std::wstring mText;
    DayResult mResult = DayResult::None;
    bool mContinueDisabled = false;
    HeldTexture mBossImage;
    HeldTexture mBossPanelImage;
    HeldTexture mMoneyPanelImage;
    UiButton* mReplay = nullptr;
    UiButton* mContinue = nullptr;
    UiButton* mSurvivalReplay = nullptr;
    UiButton* mSurvivalLeave = nullptr;
    UiText* mBoss = nullptr;
    UiText* mBossPanel = nullptr;
    UiText* mMoneyPanel = nullptr;
    UiText* mResultText = nullptr;
    UiText* mDebriefingText = nullptr;
    UiElement* mGoalValue = nullptr;
    UiElement* mExpertValue = nullptr;
    HeldTexture mCalendarImage;
    UiText* mCalendar = nullptr;
    UiElement* mCalendarMark = nullptr;
    UiElement* mScore = nullptr;
    int32_t mEarningsTarget = 0;
    float mCountUpTime = 0;
    int32_t mShown = 0;
    UiElement* mScoreGhost = nullptr;
    UiElement* mCalendarHeads = nullptr;
    UiElement* mRunText = nullptr;
    CalendarResults mResults{"db07_day_expert", "db07_day_played"};
};
