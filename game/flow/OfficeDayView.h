#pragma once
// What an office day shows through the screen that draws it: the HUD's
// lives and upgrade button, the day's result in the debriefing and the
// upgrade offer. These answers are those of a day shown nowhere
// (NoDayView, a test's day): nothing is shown and an offer is never
// answered; the office screen gives its own.
#include "game/flow/DayResult.h"
#include "game/flow/TutorialScript.h"

#include <cstdint>
#include <string>

// Its hints are the teaching rules' (TutorialHints).
class OfficeDayView : public TutorialHints {
public:
    // The options an upgrade offer names at most.
    static constexpr int kUpgradeOptions = 3;

    virtual ~OfficeDayView() = default;
    // The survival lives left, as the HUD shows them.
    virtual void ShowLives(int32_t lives) {}
    // The HUD's upgrade button: on while an upgrade is pending.
    virtual void EnableUpgrade(bool enabled) {}
    // The scored day: the debriefing's text and result, then it shows. A
    // career result also says whether "continue" is disabled; a survival
    // result leaves "continue" alone.
    virtual void ShowCareerResult(const std::wstring& text, DayResult result, bool continueDisabled) {}
    virtual void ShowSurvivalResult(const std::wstring& text, DayResult result) {}
    // Offers up to three options by name and waits for the player: the
    // chosen name, or empty when the offer closed unanswered.
    virtual std::string ChooseUpgrade(const std::string& name1, const std::string& name2,
                                      const std::string& name3)
    {
        return std::string();
    }
};

// The view of a day shown nowhere.
OfficeDayView& NoDayView();
