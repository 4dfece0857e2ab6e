#pragma once
// What the office day's own dialogs (briefing, debriefing, escape menu,
// upgrade offer, comic, HUD) answer to: the screen that shows them, given to
// each when it is made. They read and stop the day it hosts, and lead on
// through it to the next or the same level or out of the office. The answers
// here are those of a host without a screen: nothing happens and Escape is
// not allowed; the office screen (OfficeScreen) gives its own.
class OfficeDay;

class DayDialogHost {
public:
    explicit DayDialogHost(OfficeDay& day) : mDay(day) {}
    virtual ~DayDialogHost() = default;
    // The day the dialogs show.
    OfficeDay& GetDay() const { return mDay; }
    // Whether the Escape key may open the escape menu (a dialog over the
    // office clears it while shown).
    virtual bool IsEscapeAllowed() const { return false; }
    virtual void SetEscapeAllowed(bool allowed) {}
    virtual void NextLevel() {}
    virtual void RestartLevel() {}
    // The way out of the level: the office hides and lets its level go, the
    // front end shows again.
    virtual void Leave() {}
    // The keyboard goes to the office again.
    virtual void TakeFocus() {}

private:
    OfficeDay& mDay;
};
