#pragma once
// What an office day shows through the screen that draws it: the HUD's
// lives and upgrade button, the day's result in the debriefing and the
// upgrade offer. The office screen answers each; a day shown nowhere (a
// test's day) has NullDayView's answers (NoDayView).
#include "game/day/DayResult.h"
#include "game/day/TutorialScript.h"

#include <cstdint>
#include <string>

// Its hints are the teaching rules' (TutorialHints).
class OfficeDayView : public TutorialHints {
public:
    // The options an upgrade offer names at most.
    static constexpr int kUpgradeOptions = 3;

    virtual ~OfficeDayView() = default;
    // The survival lives left, as the HUD shows them.
    virtual void ShowLives(int32_t lives) = 0;
    // The HUD's upgrade button: on while an upgrade is pending.
    virtual void EnableUpgrade(bool enabled) = 0;
    // The scored day: the debriefing's text and result, then it shows. A
    // career result also says whether "continue" is disabled; a survival
    // result leaves "continue" alone.
    virtual void ShowCareerResult(const std::wstring& text, DayResult result, bool continueDisabled) = 0;
    virtual void ShowSurvivalResult(const std::wstring& text, DayResult result) = 0;
    // Offers up to three options by name and waits for the player: the
    // chosen name, or empty when the offer closed unanswered.
    virtual std::string ChooseUpgrade(const std::string& name1, const std::string& name2,
                                      const std::string& name3) = 0;
};

// The view of a day shown nowhere: nothing is shown, no hint counts as shown
// and an offer is never answered. Test views derive from it and give only
// what they record.
class NullDayView : public OfficeDayView {
public:
    void ShowHint(int32_t, bool) override {}
    bool IsHintShown(int32_t) const override { return false; }
    void ShowLives(int32_t) override {}
    void EnableUpgrade(bool) override {}
    void ShowCareerResult(const std::wstring&, DayResult, bool) override {}
    void ShowSurvivalResult(const std::wstring&, DayResult) override {}
    std::string ChooseUpgrade(const std::string&, const std::string&, const std::string&) override
    {
        return std::string();
    }
};

// The one null view of every day shown nowhere.
OfficeDayView& NoDayView();
