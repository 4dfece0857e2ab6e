/*
 * Drives one office day from its start to its score. Tick first works out the step in UpdateClock,
 * 0 while the clock stands, and then passes it through UpdateLevel to spawning, the world, the
 * bonus, the blinks and the clicks. The phase decides how far an update gets: a running day does
 * everything, an ending one only counts down to ScoreDay, and one that is over skips the level.
 * StartDay must come after the level is loaded, because it sorts the timelines and runs a first
 * update on them.
 */
#include "game/day/OfficeDay.h"

#include "framework/widgets/WidgetContainer.h"
#include "game/core/DebugTrace.h"
#include "game/core/HiscoreTables.h"
#include "game/core/LevelCalendar.h"
#include "game/core/ProfileRecord.h"
#include "game/core/ProfileTexts.h"
#include "game/core/StringTable.h"
#include "game/day/OfficeDayServices.h"
#include "game/day/OfficeDayView.h"
#include "game/day/TutorialScript.h"
#include "game/effects/ParticleRegistry.h"

#include <climits>
#include <cmath>

// A null view is replaced by NoDayView(), so mView can be called without a check everywhere here,
// while mServices may stay null and is tested before use.
OfficeDay::OfficeDay(OfficeDayServices* services, OfficeDayView* view)
    : mServices(services), mView(view ? view : &NoDayView()), mTutorial(std::make_unique<TutorialScript>(view))
{
    mWorld.SetScreen(this);
}

void OfficeDay::SetTutorial(std::unique_ptr<TutorialScript> tutorial)
{
    Changed();
    // Null gives a new script, so mTutorial always points to one and its callers need no test.
    mTutorial = tutorial ? std::move(tutorial) : std::make_unique<TutorialScript>(mView);
}

OfficeDay::~OfficeDay() { Unload(); }

void OfficeDay::Unload()
{
    Changed();
    mTutorial->Reset();
    // Blinks hold raw object pointers, so they are let go here before DeleteObjects frees what
    // they point to.
    ClearOffice();
    mWorld.DeleteObjects();
    mOfficeDocument.reset();
}

void OfficeDay::SetNumber(const std::string& name, int32_t value)
{
    if (mServices && mServices->GetStringTable())
        mServices->GetStringTable()->SetNumber(name, value);
}

void OfficeDay::EnableUpgrade(bool enabled)
{
    mView->EnableUpgrade(enabled);
}

void OfficeDay::Changed() const
{
    // A relaxed add loses no count when threads call at once, but it puts no order on the other
    // data they change.
    mChanges.fetch_add(1, std::memory_order_relaxed);
    if (!mTicking.load(std::memory_order_relaxed))
        Zelk::WidgetContainer::WakeRestingWalks();
}

bool OfficeDay::ClockRuns() const
{
    return mPhase == Phase::Running || mPhase == Phase::Ending || mPhase == Phase::Over;
}

bool OfficeDay::IsDayRunning() const { return ClockRuns(); }

// Swaps only between the standing and running form of the same phase, so a repeated call changes
// nothing. A day stopped in Ending with 1.2 s left goes to EndingStopped and later resumes with
// those 1.2 s, as mEndCountdown is not touched.
void OfficeDay::SetDayRunning(bool running)
{
    Changed();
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
    // Only a day whose clock runs changes its world as it ticks.
    if (ClockRuns())
        mChanges.fetch_add(1, std::memory_order_relaxed);
    mTicking.store(true, std::memory_order_relaxed);
    // Called with the clock standing too: that sets mFrameDelta to 0, where skipping it would
    // leave the last step in place.
    UpdateClock();
    if (!IsDayOver())
        UpdateLevel();
    mTicking.store(false, std::memory_order_relaxed);
}

void OfficeDay::UpdateClock()
{
    const bool running = ClockRuns() && !mPaused;
    // A period of 10 ms gives a step of 0.01 s, which is also the step without services.
    mFrameDelta = running ? float((mServices ? mServices->GetUpdatePeriod() : 10) / 1000.0) : 0.0f;
    if (running && mServices) {
        // Whole seconds go to the profile; the rest waits for the next ones.
        mPlayTime += mFrameDelta;
        // At 1.004 s gathered, 1 goes to the profile and 0.004 stays. Fractions wait in the double
        // because a float total past 262144 s would round away a step of 0.01.
        const double whole = std::floor(mPlayTime);
        if (whole >= 1) {
            mServices->GetCurrentProfile()->mPlayTime += float(whole);
            mPlayTime -= whole;
        }
    }
    mLevelClock += mFrameDelta;
}

void OfficeDay::UpdateLevel()
{
    // A refused click's flash ends in the day's countdown too.
    UpdateRefusalFlashes(mFrameDelta);
    if (mPhase == Phase::Ending) {
        // Only the countdown runs; when it drops below 0 the day is scored.
        mEndCountdown -= mFrameDelta;
        // At 0.01 s a step, the 2 s after a career day take about 200 updates.
        if (mEndCountdown < 0)
            ScoreDay();
        return;
    }
    // The phase is tested only here, so when something below starts the ending, the rest of this
    // update still runs and the countdown begins with the next one.
    if (mPhase != Phase::Running)
        return;
    if (!mSurvival) {
        mTutorial->Update(mFrameDelta);
        SpawnScheduledClient(mFrameDelta);
    } else {
        SpawnSurvivalClient(mFrameDelta);
    }
    // Spawning came first, so the world's update already finds a client added in this step; the
    // clicks come last and meet the objects as this step left them.
    mWorld.Update(mFrameDelta);
    mBonusStages.Update(mFrameDelta);
    UpdateObjectBlinks(mFrameDelta);
    // While the rules hold clicks back the queue is not cleared either, so those clicks wait for
    // the update that allows them.
    if (IsTutorialActionAllowed(TutorialAction::ClicksDispatched)) {
        DispatchClicks();
        mClickQueue.clear();
    }
}

// Moves neither the level clock nor mFrameDelta; those change in Tick alone, so fractional steps
// add no day time.
void OfficeDay::TickFraction(float fraction)
{
    if (mPaused)
        return;
    if (ClockRuns()) {
        mChanges.fetch_add(1, std::memory_order_relaxed);
        mTicking.store(true, std::memory_order_relaxed);
        mWorld.UpdateSmooth(fraction);
        mTicking.store(false, std::memory_order_relaxed);
    }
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

void OfficeDay::ScoreCareer()
{
    const LevelParams& params = mWorld.levelParams;
    const std::wstring* text = &mExpertText;
    DayResult result = DayResult::Expert;
    // Reaching a goal exactly is enough: with normal 500 and expert 800, 499 fails, 500 gives Goal
    // and 800 gives Expert.
    if (mMoney < params.normal) {
        text = &mFailureText;
        result = DayResult::Failure;
    } else if (mMoney < params.expert) {
        text = &mGoalText;
        result = DayResult::Goal;
    }
    if (result != DayResult::Failure && mLevel >= 1 && mLevel <= kCareerLevelCount && mServices) {
        ProfileRecord* profile = mServices->GetCurrentProfile();
        // Only the level the profile stands at moves it on; replaying an earlier one can still
        // raise that level's best money. The range test above keeps mLevel - 1 from going below 0.
        if (profile->mLevel == mLevel)
            ++profile->mLevel;
        if (mMoney > profile->mBestMoney[mLevel - 1])
            profile->mBestMoney[mLevel - 1] = mMoney;
        mServices->GetHiscoreTables()->Insert(false, profile->mName, mMoney);
    }
    mView->ShowCareerResult(*text, result, result == DayResult::Failure);
    if (mServices && !mServices->SavePrefs())
        ReportProblem("pref.dat was not written after the day\n");
}

void OfficeDay::ScoreSurvival()
{
    // Without services the place stays 10, which falls through to the failure text; place 0 is the
    // top one.
    int place = 10;
    if (mServices)
        place = mServices->GetHiscoreTables()->Insert(true, mServices->GetCurrentProfile()->mName, mMoney);
    if (place == 0)
        mView->ShowSurvivalResult(mExpertText, DayResult::Expert);
    else if (place >= 1 && place <= 9)
        mView->ShowSurvivalResult(mGoalText, DayResult::Goal);
    else
        mView->ShowSurvivalResult(mFailureText, DayResult::Failure);
    if (mServices && !mServices->SavePrefs())
        ReportProblem("pref.dat was not written after the day\n");
}

void OfficeDay::StartDay()
{
    Changed();
    mSpawnTimer = 0;
    mPhase = Phase::Running;
    mFrameDelta = 0;
    mLevelClock = 0;
    mMoney = 0;
    mStageStartMoney = 0;
    mNextStageMoney = 0;
    mClickQueue.clear();
    EndRefusalFlashes();

    // Has to come before the update below, since TakeDueClient looks only at the first record of a
    // list.
    SortSchedules();

    // Only this office's particles: another day's stay as they are.
    mWorld.ClearParticles();
    EnableUpgrade(false);

    if (mSurvival) {
        mPendingUpgrades.clear();
        mBlinkChanges.clear();
    }

    // The phase must be Running by now, or this would return before spawning; the step of 0 keeps
    // timers from moving.
    UpdateLevel();

    if (!mSurvival) {
        const int32_t month = LevelCalendarMonth(mLevel);
        SetNumber("currentday", LevelCalendarDay(mLevel));
        SetNumber("currentmonth", month);
        if (mServices && mServices->GetStringTable())
            mServices->GetStringTable()->SetText("currentmonthname", CalendarMonthName(mServices->GetLocTable(), month));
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
        // Set again after the update above, so spawn state it may have left is dropped.
        mSpawnTimer = 0;
        mPendingTemplate = nullptr;
        mLives = 3;
        mView->ShowLives(3);
    }

    mBonusStages.Advance(RushKind::Failure, nullptr);
}

int32_t OfficeDay::AddMoney(int32_t amount)
{
    Changed();
    // Added to 100, an amount of -250 makes -150 and is held at 0, so AddDayMoney reports -100,
    // the change that really took place.
    int64_t money = int64_t(mMoney) + amount;
    if (money < 0)
        money = 0;
    if (money > INT_MAX)
        money = INT_MAX;
    mMoney = int32_t(money);
    SetNumber("money", mMoney);
    return mMoney;
}

void OfficeDay::LoseLife()
{
    Changed();
    if (!mSurvival)
        return;
    --mLives;
    // From three lives, the first two losses show 2 and 1; the third shows 0 and starts the 5 s
    // countdown.
    if (mLives < 1) {
        mView->ShowLives(0);
        BeginEnding(kSurvivalEndDelay);
    } else {
        mView->ShowLives(mLives);
    }
}

void OfficeDay::SendTutorialEvent(TutorialEvent event)
{
    Changed();
    mTutorial->OnEvent(int32_t(event));
}

bool OfficeDay::IsTutorialActionAllowed(TutorialAction action) const
{
    return mTutorial->IsActionAllowed(int32_t(action));
}

SfxManager* OfficeDay::GetSfxManager() const { return mServices ? mServices->GetSfxManager() : nullptr; }

Zelk::Font* OfficeDay::GetFont(const std::string& name) const { return mServices ? mServices->GetFont(name) : nullptr; }

std::string OfficeDay::GetPlayerFigure() const
{
    ProfileRecord* profile = mServices ? mServices->GetCurrentProfile() : nullptr;
    return profile ? profile->mFigure : std::string();
}

ParticleRegistry* OfficeDay::GetParticleRegistry() const
{
    return mServices ? mServices->GetParticleRegistry() : nullptr;
}
