/*
 * Runs the rules of one working day in the office, for career and survival alike. Tick advances
 * the clock and then the level: clients arrive, the world and bonus stages update and queued
 * clicks are dispatched, until an ending counts down and ScoreDay records the result. mPhase
 * steers it all, pairing each running phase with a stopped one, and gFrameDelta carries the length
 * of the step to the parts that move with time. StartDay must reset the state before a new day,
 * and results reach the player through the view, when there is one.
 */
#include "game/flow/OfficeDay.h"

#include "game/core/DebugTrace.h"
#include "game/core/HiscoreTables.h"
#include "game/core/LevelCalendar.h"
#include "game/core/StringTable.h"
#include "game/effects/ParticleRegistry.h"
#include "game/flow/GameScreens.h"
#include "game/flow/OfficeDayView.h"
#include "game/flow/TutorialScript.h"

#include <climits>
#include <cmath>

OfficeDay::OfficeDay(GameScreens* app, OfficeDayView* view) : mApp(app), mView(view)
{
    InstallOfficeWorld(&mWorld);
    SetOfficeScreenInterface(this);
}

OfficeDay::~OfficeDay() { Unload(); }

// Clears the office with this day's own world and interface installed, since another office may
// have put its own in place. If this day's interface was the installed one, null is set at the end
// so nothing keeps pointing here.
void OfficeDay::Unload()
{
    // Another office's interface, when one is installed, comes back
    // afterwards; the world takes itself out when it goes.
    OfficeScreenInterface* otherScreen = &GetOfficeScreenInterface() != this ? &GetOfficeScreenInterface() : nullptr;

    // The office goes while its world is installed.
    {
        ScopedOfficeWorld installed(&mWorld);
        SetOfficeScreenInterface(this);
        ClearOffice();
        mWorld.DeleteObjects();
    }
    mOfficeDocument.reset();

    SetOfficeScreenInterface(otherScreen);
}

void OfficeDay::SetNumber(const std::string& name, int32_t value)
{
    if (mApp && mApp->GetStringTable())
        mApp->GetStringTable()->SetNumber(name, value);
}

void OfficeDay::EnableUpgrade(bool enabled)
{
    if (mView)
        mView->EnableUpgrade(enabled);
}

// The clock also runs while the day is ending and after it is over, so smooth movement and play
// time go on although the level logic has ceased.
bool OfficeDay::ClockRuns() const
{
    return mPhase == Phase::Running || mPhase == Phase::Ending || mPhase == Phase::Over;
}

bool OfficeDay::IsDayRunning() const { return ClockRuns(); }

// Switches between the running and stopped form of the present phase without losing how far the
// day has come: Ending becomes EndingStopped and back, never Running. Stopping a day that has not
// started changes nothing.
void OfficeDay::SetDayRunning(bool running)
{
    switch (mPhase) {
    case Phase::NotStarted:
        if (running)
            mPhase = Phase::Running;
        break;
    case Phase::Stopped:
    case Phase::Running:
        mPhase = running ? Phase::Running : Phase::Stopped;
        break;
    case Phase::EndingStopped:
    case Phase::Ending:
        mPhase = running ? Phase::Ending : Phase::EndingStopped;
        break;
    case Phase::OverStopped:
    case Phase::Over:
        mPhase = running ? Phase::Over : Phase::OverStopped;
        break;
    }
}

// Starts the countdown to the scoring and keeps a stopped day stopped. A call after the day is
// over is ignored; one during the ending sets the countdown anew.
void OfficeDay::BeginEnding(float delay)
{
    if (IsDayOver())
        return;
    mEndCountdown = delay;
    mPhase = ClockRuns() ? Phase::Ending : Phase::EndingStopped;
}

void OfficeDay::Tick()
{
    if (mPaused)
        return;
    UpdateClock();
    if (!IsDayOver())
        UpdateLevel();
}

void OfficeDay::UpdateClock()
{
    const bool running = ClockRuns() && !mPaused;
    // The period is in milliseconds, so 10 gives 0.01 s. A stopped clock gives 0, which holds
    // still what is driven by gFrameDelta.
    gFrameDelta = running ? float((mApp ? mApp->mUpdatePeriod : 10) / 1000.0) : 0.0f;
    if (running && mApp) {
        // Whole seconds go to the profile; the rest waits for the next ones.
        mPlayTime += gFrameDelta;
        // With 0.995 s saved up and a step of 0.01 s, the profile gains 1 s and 0.005 s is kept.
        const double whole = std::floor(mPlayTime);
        if (whole >= 1) {
            mApp->GetCurrentProfile()->mPlayTime += float(whole);
            mPlayTime -= whole;
        }
    }
    mLevelClock += gFrameDelta;
}

void OfficeDay::UpdateLevel()
{
    // No clients, world updates or clicks are handled in this phase. A delay of 0 is scored on the
    // first step with time in it, since the countdown must drop below 0.
    if (mPhase == Phase::Ending) {
        // Only the countdown runs; when it drops below 0 the day is scored.
        mEndCountdown -= gFrameDelta;
        if (mEndCountdown < 0)
            ScoreDay();
        return;
    }
    if (mPhase != Phase::Running)
        return;
    if (!mSurvival) {
        if (gTutorialScript)
            gTutorialScript->Update(gFrameDelta);
        SpawnScheduledClient();
    } else {
        SpawnSurvivalClient();
    }
    mWorld.Update();
    mBonusStages.Update(gFrameDelta);
    UpdateObjectBlinks(gFrameDelta);
    // While the tutorial forbids dispatching, the queue is left alone, so the clicks wait until
    // they are allowed.
    if (IsTutorialActionAllowed(TutorialAction::ClicksDispatched)) {
        DispatchClicks();
        mClickQueue.clear();
    }
}

// Moves the world by a fraction between ticks, for smooth drawing; the level logic and the clock
// are not touched.
void OfficeDay::TickFraction(float fraction)
{
    if (mPaused)
        return;
    if (ClockRuns())
        mWorld.UpdateSmooth(fraction);
}

void OfficeDay::ScoreDay()
{
    // Career and survival alike: scored is over, and no level logic runs
    // until the next day starts.
    mPhase = ClockRuns() ? Phase::Over : Phase::OverStopped;
    if (mSurvival)
        ScoreSurvival();
    else
        ScoreCareer();
}

// Money equal to a threshold reaches it: with normal 300 and expert 500, 299 is a failure, 300 the
// goal and 500 expert.
void OfficeDay::ScoreCareer()
{
    const LevelParams& params = mWorld.levelParams;
    const std::wstring* text = &mExpertText;
    std::string kind = "expert";
    if (mMoney < params.normal) {
        text = &mFailureText;
        kind = "failure";
    } else if (mMoney < params.expert) {
        text = &mGoalText;
        kind = "goal";
    }
    if (kind != "failure" && mLevel >= 1 && mLevel <= kCareerLevelCount && mApp) {
        ProfileRecord* profile = mApp->GetCurrentProfile();
        // The profile advances only when it stands at the level just played, so replaying an
        // earlier level can raise that level's best money but not the progress. Levels count from
        // 1, the best money array from 0.
        if (profile->mLevel == mLevel)
            ++profile->mLevel;
        if (mMoney > profile->mBestMoney[mLevel - 1])
            profile->mBestMoney[mLevel - 1] = mMoney;
        mApp->GetHiscoreTables()->Insert(false, profile->mName, mMoney);
    }
    if (mView)
        mView->ShowCareerResult(*text, kind, kind == "failure");
    if (mApp && !mApp->SavePrefs())
        DebugTrace("pref.dat was not written after the day\n");
}

void OfficeDay::ScoreSurvival()
{
    // Place 10 stands for no place in the table and shows the failure text; 0 is the top place and
    // 1 to 9 give the goal text. Without an application the place stays 10.
    int place = 10;
    if (mApp)
        place = mApp->GetHiscoreTables()->Insert(true, mApp->GetCurrentProfile()->mName, mMoney);
    if (mView) {
        if (place == 0)
            mView->ShowSurvivalResult(mExpertText, "expert");
        else if (place >= 1 && place <= 9)
            mView->ShowSurvivalResult(mGoalText, "goal");
        else
            mView->ShowSurvivalResult(mFailureText, "failure");
    }
    if (mApp && !mApp->SavePrefs())
        DebugTrace("pref.dat was not written after the day\n");
}

// Resets the day's counters and runs one level pass with no time in it. The phase must be Running
// for that pass, because UpdateLevel does nothing in a stopped phase; a career day is stopped only
// afterwards.
void OfficeDay::StartDay()
{
    mSpawnTimer = 0;
    mPhase = Phase::Running;
    gFrameDelta = 0;
    mLevelClock = 0;
    mMoney = 0;
    mStageStartMoney = 0;
    mNextStageMoney = 0;
    mClickQueue.clear();

    SortSchedules();

    if (mApp && mApp->GetParticleRegistry())
        mApp->GetParticleRegistry()->ClearAll();
    EnableUpgrade(false);

    if (mSurvival) {
        mPendingUpgrades.clear();
        mBlinkChanges.clear();
    }

    UpdateLevel();

    if (!mSurvival) {
        SetNumber("currentday", LevelCalendarDay(mLevel));
        // Twenty levels make a month: levels 1 to 20 give 1, and level 21 gives 2.
        SetNumber("currentmonth", (mLevel - 1) / 20 + 1);
        SetNumber("goal", mWorld.levelParams.normal);
        SetNumber("normal", mWorld.levelParams.normal);
        SetNumber("expert", mWorld.levelParams.expert);
        SetNumber("money", mMoney);
        // The career day runs when its briefing closes.
        SetDayRunning(false);
    } else {
        SetNumber("currentday", mSurvivalModel.stageIndex + 1);
        SetNumber("currentmonth", mLevel);
        SetNumber("money", 0);
        // The level pass above already went through the survival spawning, so its timer and
        // pending template are set back for the real start.
        mSpawnTimer = 0;
        mPendingTemplate = nullptr;
        mLives = 3;
        if (mView)
            mView->ShowLives(3);
    }

    mBonusStages.Advance(0, nullptr);
}

// Adds in 64 bits and then clamps, so the sum cannot wrap: 50 with -80 gives 0, and a sum above
// INT_MAX gives INT_MAX. Returns the new balance.
int32_t OfficeDay::AddMoney(int32_t amount)
{
    int64_t money = int64_t(mMoney) + amount;
    if (money < 0)
        money = 0;
    if (money > INT_MAX)
        money = INT_MAX;
    mMoney = int32_t(money);
    SetNumber("money", mMoney);
    return mMoney;
}

// Counts in survival only. From 3 lives, the third loss shows 0 and starts the ending; the day is
// scored when its countdown runs out.
void OfficeDay::LoseLife()
{
    if (!mSurvival)
        return;
    --mLives;
    if (mLives < 1) {
        if (mView)
            mView->ShowLives(0);
        BeginEnding(kSurvivalEndDelay);
    } else if (mView) {
        mView->ShowLives(mLives);
    }
}

void OfficeDay::SendTutorialEvent(TutorialEvent event)
{
    if (gTutorialScript)
        gTutorialScript->OnEvent(int32_t(event));
}

// Without a tutorial script, every action is allowed.
bool OfficeDay::IsTutorialActionAllowed(TutorialAction action) const
{
    return !gTutorialScript || gTutorialScript->IsActionAllowed(int32_t(action));
}
