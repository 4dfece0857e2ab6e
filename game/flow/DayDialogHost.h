#pragma once
// What the office day's own dialogs (briefing, debriefing, escape menu,
// upgrade offer, comic, HUD) answer to: the screen that shows them, given to
// each when it is made. They read and stop the day it hosts, and lead on
// through it to the next or the same level or out of the office. The office
// screen (OfficeScreen) answers each.
class OfficeDay;

class DayDialogHost {
public:
    explicit DayDialogHost(OfficeDay& day) : mDay(day) {}
    virtual ~DayDialogHost() = default;
    // The day the dialogs show.
    OfficeDay& GetDay() const { return mDay; }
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

private:
    OfficeDay& mDay;
};

// A host without a screen: Escape is not allowed and nothing happens.
class NullDayDialogHost : public DayDialogHost {
public:
    using DayDialogHost::DayDialogHost;
    bool IsEscapeAllowed() const override { return false; }
    void SetEscapeAllowed(bool) override {}
    void NextLevel() override {}
    void RestartLevel() override {}
    void Leave() override {}
    void TakeFocus() override {}
};
