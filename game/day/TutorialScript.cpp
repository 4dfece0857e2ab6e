/*
 * Steps through a teaching day's constant table. Start loads the table and applies its first step.
 * After that OnEvent applies at most one step per event, and Update turns the end of a step's
 * delay into event None, which can apply the next step. The applied steps fill the two forbidden
 * sets that IsActionAllowed and IsNameAllowed read, and OnNameRefused searches the same tables for
 * a hint to show.
 */
#include "game/day/TutorialScript.h"

#include "game/core/DebugTrace.h"

TutorialScript::TutorialScript(TutorialHints* owner) : mOwner(owner) {}

TutorialScript::~TutorialScript() = default;

// Clears only the script's own records. The owner is not called, so a hint already on screen stays
// there.
void TutorialScript::Reset()
{
    mSteps = nullptr;
    mStepCount = 0;
    mCurrent = 0;
    mWaiting = false;
    mWaitLeft = 0;
    mLevel = 0;
    mStepHint = 0;
    mRefusalHint = 0;
    mForbiddenActions.clear();
    mForbiddenNames.clear();
}

void TutorialScript::Start(int32_t level)
{
    Reset();
    int32_t count = 0;
    const TutorialStep* steps = StepsOf(level, &count);
    if (!steps)
        return;
    mSteps = steps;
    mStepCount = count;
    mLevel = level;
    OnEvent(int32_t(TutorialEvent::None));
}

void TutorialScript::OnEvent(int32_t event)
{
    if (!mSteps || mWaiting || mCurrent >= mStepCount || int32_t(mSteps[mCurrent].trigger) != event)
        return;
    const TutorialStep& step = mSteps[mCurrent];
    // Forbids go in before permits, so an entry listed in both ends up permitted.
    for (TutorialAction action : step.forbidActions)
        if (action != TutorialAction::None)
            mForbiddenActions.insert(int32_t(action));
    for (TutorialAction action : step.permitActions)
        if (action != TutorialAction::None)
            mForbiddenActions.erase(int32_t(action));
    for (const char* name : step.forbidNames)
        if (name)
            mForbiddenNames.insert(name);
    for (const char* name : step.permitNames)
        if (name)
            mForbiddenNames.erase(name);
    // A hint shown for a refused click has said its part once the day moves on.
    if (mOwner && mRefusalHint != 0)
        mOwner->ShowHint(mRefusalHint, false);
    mRefusalHint = 0;
    if (mOwner && step.showHint != 0)
        mOwner->ShowHint(step.showHint, true);
    if (mOwner && step.hideHint != 0)
        mOwner->ShowHint(step.hideHint, false);
    // A step that neither shows a hint nor hides this one leaves mStepHint standing, and it still
    // blocks refusal hints while it is shown.
    if (step.showHint != 0)
        mStepHint = step.showHint;
    else if (step.hideHint == mStepHint)
        mStepHint = 0;
    if (step.delay != 0) {
        mWaiting = true;
        mWaitLeft = step.delay;
    }
    ++mCurrent;
    DebugTrace("Current Rule: %i\n", mCurrent);
}

void TutorialScript::Update(float dt)
{
    if (!mSteps || !mWaiting)
        return;
    // mWaiting is set only by an applied step, so mCurrent is at least 1 here.
    mWaitLeft -= dt;
    // The step whose wait runs is the one just applied.
    const int32_t hint = mSteps[mCurrent - 1].showHint;
    const bool shown = hint != 0 && mOwner && mOwner->IsHintShown(hint);
    if (mWaitLeft < 0 || !shown) {
        mWaiting = false;
        OnEvent(int32_t(TutorialEvent::None));
    }
}

namespace {

bool Permits(const TutorialStep& step, const std::string& name)
{
    for (const char* permitted : step.permitNames)
        if (permitted && name == permitted)
            return true;
    return false;
}

} // namespace

// For example, on day 2 after step 0, kTable04a is next permitted by step 6, which awaits
// BossTookFromShelving. Step 5 of day 2 shows no hint, so day 1 is searched: its step 6 matches
// and step 5 there shows hint 4.
void TutorialScript::OnNameRefused(const std::string& name)
{
    if (!mSteps || !mOwner || IsNameAllowed(name))
        return;
    if ((mStepHint != 0 && mOwner->IsHintShown(mStepHint)) || (mRefusalHint != 0 && mOwner->IsHintShown(mRefusalHint)))
        return;
    // The step that will allow the name, and the event it waits for.
    int32_t allowing = mCurrent;
    while (allowing < mStepCount && !Permits(mSteps[allowing], name))
        ++allowing;
    // A None trigger means the name comes free through a wait, so there is no event to hint at.
    if (allowing >= mStepCount || mSteps[allowing].trigger == TutorialEvent::None)
        return;
    const TutorialEvent awaited = mSteps[allowing].trigger;
    // This day's table first, then the other teaching day's.
    for (int32_t level : {mLevel, mLevel == 1 ? 2 : 1}) {
        int32_t count = 0;
        const TutorialStep* steps = StepsOf(level, &count);
        // Starts at 1 because the hint is read from the step before.
        for (int32_t k = 1; steps && k < count; ++k) {
            if (steps[k].trigger != awaited || !Permits(steps[k], name) || steps[k - 1].showHint == 0)
                continue;
            mRefusalHint = steps[k - 1].showHint;
            mOwner->ShowHint(mRefusalHint, true);
            return;
        }
    }
}

bool TutorialScript::IsActionAllowed(int32_t action) const
{
    return !mSteps || mForbiddenActions.count(action) == 0;
}

bool TutorialScript::IsNameAllowed(const std::string& name) const
{
    return !mSteps || mForbiddenNames.count(name) == 0;
}
