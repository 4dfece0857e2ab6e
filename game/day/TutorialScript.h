#pragma once
// The teaching rules of career days 1 and 2: a fixed table of steps per day,
// moved on by game events and by waits. Each step shows or hides one of the
// HUD's hints and changes which game actions are forbidden (TutorialAction)
// and which office objects may not be clicked or hovered. Every other day has no table
// and allows everything. Main thread only.
#include "game/world/TutorialEvents.h"

#include <cstdint>
#include <set>
#include <string>

// Where a script shows its hints (the HUD's).
class TutorialHints {
public:
    virtual ~TutorialHints() = default;
    virtual void ShowHint(int32_t id, bool on) = 0;
    // A hint the owner does not have counts as not shown.
    virtual bool IsHintShown(int32_t id) const = 0;
};

// An owner without hints: nothing shows, and no hint counts as shown.
class NullTutorialHints : public TutorialHints {
public:
    void ShowHint(int32_t, bool) override {}
    bool IsHintShown(int32_t) const override { return false; }
};

// One constant step of a day's table. Empty slots are TutorialAction::None
// (actions) or null (names).
struct TutorialStep {
    static constexpr int kSlots = 16;
    TutorialEvent trigger; // the event that applies the step
    float delay;           // seconds the step waits after it is applied; 0: none
    int32_t showHint;      // hint id, 0: none
    int32_t hideHint;      // hint id, 0: none
    TutorialAction forbidActions[kSlots];
    TutorialAction permitActions[kSlots];
    const char* forbidNames[kSlots];
    const char* permitNames[kSlots];
};

class TutorialScript {
public:
    // Inactive, nothing forbidden; hints go to the owner (may be null).
    explicit TutorialScript(TutorialHints* owner);
    virtual ~TutorialScript();

    // Inactive, nothing forbidden, no wait.
    void Reset();
    // Cleared; a day with a table becomes active and applies its step 0.
    void Start(int32_t level);
    // Applies the current step when its trigger is the event (a
    // TutorialEvent id), no wait runs and steps are left; every other event
    // is lost.
    virtual void OnEvent(int32_t event);
    // While a wait runs: it ends when its time is up or the step's hint is
    // no longer shown (a step without a hint ends it at once), and event 0
    // follows.
    void Update(float dt);
    // A click on a name the rules forbid now (IsNameAllowed false). When no
    // hint of the rules is up, the hint of what comes first comes up: the
    // step that will allow the name waits for an event, and the hint is the
    // one the teaching tables show just before a step that waits for the
    // same event and allows the same name (this day's table first, then the
    // other teaching day's). It goes when the next step is applied.
    void OnNameRefused(const std::string& name);
    // The hint shown for a refused name (0: none is up).
    int32_t GetRefusalHint() const { return mRefusalHint; }

    // The action is a TutorialAction id.
    virtual bool IsActionAllowed(int32_t action) const;
    virtual bool IsNameAllowed(const std::string& name) const;
    bool IsActive() const { return mSteps != nullptr; }

    int32_t GetCurrentStep() const { return mCurrent; }
    bool IsWaiting() const { return mWaiting; }

    // The tables of days 1 and 2 (null and 0 for any other day).
    static const TutorialStep* StepsOf(int32_t level, int32_t* count);

private:
    TutorialHints* mOwner;
    const TutorialStep* mSteps = nullptr;
    int32_t mStepCount = 0;
    int32_t mCurrent = 0;
    bool mWaiting = false;
    float mWaitLeft = 0;
    int32_t mLevel = 0;
    int32_t mStepHint = 0;    // the last hint a step showed and no step hid
    int32_t mRefusalHint = 0; // shown by OnNameRefused
    std::set<int32_t> mForbiddenActions;
    std::set<std::string> mForbiddenNames;
};
