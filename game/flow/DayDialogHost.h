#pragma once
// What the office day's own dialogs (briefing, debriefing, escape menu,
// upgrade offer, HUD) answer to: the screen that shows them, given to each
// when it is made. They read and stop the day through it, and lead on to the
// next or the same level.
class OfficeDay;

class DayDialogHost {
public:
    virtual ~DayDialogHost() = default;
    virtual OfficeDay& GetDay() = 0;
    // Whether the Escape key may open the escape menu (a dialog over the
    // office clears it while shown).
    virtual bool IsEscapeAllowed() const = 0;
    virtual void SetEscapeAllowed(bool allowed) = 0;
    virtual void NextLevel() = 0;
    virtual void RestartLevel() = 0;
    // The way out of the level: the office hides and lets its level go, the
    // front end shows again.
    virtual void Leave() = 0;
    // The keyboard goes to the office again.
    virtual void TakeFocus() = 0;
};
