#pragma once
// One office day without its screen: the office world it runs (objects,
// tuning records, timelines, drawing order), the office and level files it
// reads, its phase and clock, the money and the survival lives, the
// scoring, the spawning of clients, the survival stages and upgrades, the
// rush bonus, the click queue and the hovered object. It is the office
// objects' `OfficeScreenInterface` while it lives. The office screen owns
// one, draws its world and hands it the input; a test runs one with no
// widget at all, ticking it itself. What it shows goes through its view
// (none: nothing shown); the application's services (texts, sound, cursor,
// profile, pref.dat) are used when it is given them (OfficeDayServices).
#include "game/core/XmlFunctions.h"
#include "game/day/BonusStages.h"
#include "game/day/LevelModel.h"
#include "game/day/ObjectBlink.h"
#include "game/world/OfficeScreenInterface.h"
#include "game/world/OfficeWorld.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OfficeDayServices;
class OfficeDayView;
class TutorialScript;
class Pickable;
class SceneObject;

class OfficeDay final : public OfficeScreenInterface {
public:
    // Where the day stands. A day under way, its end countdown and its end
    // each come with their clock running or standing still: the briefing
    // before it closes, the escape menu, the upgrade offer and the hidden
    // screen stand the clock still in any of them, and give it back.
    //   NotStarted     made, no day started yet; the clock stands
    //   Stopped        a day under way whose clock stands
    //   Running        a day under way: clock, spawning, objects, clicks
    //   EndingStopped  the end countdown, standing
    //   Ending         the end countdown runs, nothing else of the level
    //   OverStopped    scored, or the office cleared; the clock stands
    //   Over           scored (or cleared) while the clock still runs: the
    //                  debriefing is up until it leads on
    // While over no level logic runs, in career and survival alike.
    enum class Phase : uint8_t { NotStarted, Stopped, Running, EndingStopped, Ending, OverStopped, Over };

    // The seconds of the end countdowns.
    static constexpr float kCareerEndDelay = 2.0f;
    static constexpr float kSurvivalEndDelay = 5.0f;

    // The day of its own world (what the world's objects ask of a day).
    // Both may be null.
    OfficeDay(OfficeDayServices* services, OfficeDayView* view);
    // Unload, then the members go.
    ~OfficeDay() override;
    OfficeDay(const OfficeDay&) = delete;
    OfficeDay& operator=(const OfficeDay&) = delete;

    // The office file, once: its objects, walk graphs and rush bonus.
    void LoadOffice();
    // Why the office file cannot give a day that can be played; empty when
    // it can (OfficeScreen::GetOfficeProblem).
    const std::string& GetOfficeProblem() const { return mOfficeProblem; }
    // The file the problem lies in: cfg\office.xml, or the boss's animation
    // file.
    const std::string& GetOfficeProblemFile() const { return mOfficeProblemFile; }
    // A level's load begins: the level number, no problem yet.
    void BeginLevel(int32_t level);
    // The level's file read (or why it was not): kept, and its objects,
    // walk graphs, texts and goals or survival model applied. The level
    // root, empty when there is none; GetLevelProblem tells what makes the
    // level unplayable.
    XmlNode TakeLevel(std::unique_ptr<XmlDocument> document, const std::string& why);
    const std::string& GetLevelProblem() const { return mLevelProblem; }
    // The file of a level in the current mode ("cfg\l3.xml").
    std::string LevelFileName(int32_t level) const;
    // The level's objects and graphs cleared, its blinks and file let go;
    // the day is over (its clock as it was).
    void ClearOffice();
    // The office taken down: the teaching rules reset, the office cleared,
    // every object deleted, the office file let go.
    void Unload();

    Phase GetPhase() const { return mPhase; }
    // The loaded level's day begins: clock, money and queue from 0, the
    // timelines sorted, one still update (a career client due at 0 comes
    // now, survival enters its first stage); a career day then stands
    // until its briefing closes, a survival day runs with three lives.
    void StartDay();
    void StopDay() { SetDayRunning(false); }
    // The clock runs or stands, whatever the phase.
    void SetDayRunning(bool running);
    bool IsDayRunning() const;
    bool IsDayOver() const { return mPhase == Phase::OverStopped || mPhase == Phase::Over; }
    // The end countdown has begun (counting down, or the day is over: the
    // phases from EndingStopped on).
    bool IsEnding() const { return mPhase >= Phase::EndingStopped; }
    float GetEndCountdown() const { return mEndCountdown; }
    // The application's focus: while it is lost the day does nothing at
    // all. The focus hooks may set it from the loading screen's stepping
    // thread, hence atomic; it is not a phase because a paused day keeps
    // whatever phase it had.
    void SetPaused(bool paused)
    {
        Changed();
        mPaused = paused;
    }
    bool IsPaused() const { return mPaused; }

    // One 10 ms update: the clock (the step, the level clock, the seconds
    // played), then, unless the day is over, the level logic, which hands
    // the step down to the world and the day's own parts.
    void Tick();
    // The fractional step: the walkers move while the clock runs.
    void TickFraction(float fraction);

    void SetSurvival(bool survival)
    {
        Changed();
        mSurvival = survival;
    }
    bool IsSurvival() const override { return mSurvival; }
    int32_t GetLevel() const { return mLevel; }
    void SetLevel(int32_t level)
    {
        Changed();
        mLevel = level;
    }
    int32_t GetMoney() const { return mMoney; }
    // Summed in 64 bits, never below 0 nor above INT_MAX; "money" is
    // published. The new money.
    int32_t AddMoney(int32_t amount);
    // Survival: a life less; the last one starts the end countdown.
    void LoseLife();
    int32_t GetLives() const { return mLives; }
    float GetLevelClock() const { return mLevelClock; }
    // The step of the last update (0 while the clock stands).
    float GetFrameDelta() const { return mFrameDelta; }

    // Spawning.
    void SortSchedules();
    // The first record when its time has come (taken out of the list).
    static bool TakeDueClient(std::vector<TimePoint>& list, float clock, TimePoint& out);
    // Records left / records in the clients timeline; 1 without records.
    float DayProgress() const;
    // The spawn timer runs by the step (the update's seconds).
    void SpawnScheduledClient(float dt);
    void SpawnSurvivalClient(float dt);
    void AdvanceStage();
    // Every stage the money has reached is entered.
    void EnterStagesByMoney();
    // The money at which the stage after the index begins (INT_MAX: none).
    int64_t StageThreshold(int64_t index) const;
    void PickOrders(const ClientTemplate& client, std::vector<std::string>& out);
    std::string PickOrder(const OrderList& list, const std::vector<std::string>& chosen, float ext);
    float GetSpawnTimer() const { return mSpawnTimer; }
    void SetSpawnTimer(float timer)
    {
        Changed();
        mSpawnTimer = timer;
    }
    int32_t GetStageIndex() const { return mSurvivalModel.stageIndex; }
    int32_t GetStageStartMoney() const { return mStageStartMoney; }
    int32_t GetNextStageMoney() const { return mNextStageMoney; }
    const ClientTemplate* GetPendingTemplate() const { return mPendingTemplate; }
    int32_t GetPendingPlace() const { return mPendingPlace; }

    // Clicks: the first visible, active clickable object under the point
    // is picked and queued (once when it is already the last in the queue);
    // the queue is handed out at the end of a level update. A click on an
    // object that takes no click now is refused as it is made (TakesClick):
    // the object, and what stands at it (a desk's worker, a place's
    // client), flash (RefusalFlash), and on a teaching day whose rules
    // refused it the rules show what comes first
    // (TutorialScript::OnNameRefused).
    void Click(int x, int y);
    // Every clickable object hears the mouse; the first one hoverable is
    // the hovered object, and the cursor shows it (not over an object that
    // takes no click now).
    void UpdateHover(int x, int y);
    // Whether a click on the object of that name can be taken now, by the
    // rules the queue is handed out by: a name the tutorial allows, that the
    // staff would take (IsHandedOut); a client's place only while its client
    // shows its status (a place without a client object is left to the
    // boss).
    bool TakesClick(const std::string& name);
    const std::vector<Pickable*>& GetClickQueue() const { return mClickQueue; }
    void PlayWindowEvent(const std::string& name);
    void ResetWindow();

    // Office object changes and upgrades: stage objects applied at once,
    // changes with a blink (one record per visible object), advanced by the
    // level update.
    void ApplyStageObjects(const StageObject& change);
    void ChangeObjects(const StageObject& change) override;
    void UpdateObjectBlinks(float dt);
    // The first pending upgrade offered through the view and the chosen
    // option applied.
    void ApplyUpgrade();
    const std::vector<ObjectBlink>& GetBlinkChanges() const { return mBlinkChanges; }
    // The objects flashing for a refused click: left out of the drawing and
    // drawn again every kRefusalFlashStep seconds of day time, drawn at the
    // end. Only the drawing changes: the object stays as it is for the day
    // and the clicks.
    struct RefusalFlash {
        SceneObject* object = nullptr;
        float elapsed = 0;
    };
    static constexpr float kRefusalFlashStep = 0.1f;
    static constexpr float kRefusalFlashTime = 0.6f;
    const std::vector<RefusalFlash>& GetRefusalFlashes() const { return mRefusalFlashes; }
    void UpdateRefusalFlashes(float dt);
    // Every flash ends at once.
    void EndRefusalFlashes();
    // Whether the drawing leaves the object out now (a flash's dark step).
    bool IsFlashedOut(const SceneObject* object) const;
    const std::vector<int32_t>& GetPendingUpgrades() const { return mPendingUpgrades; }

    // What the office's objects ask of it.
    SceneObject* GetHoveredObject() const override { return mHovered; }
    void SendTutorialEvent(TutorialEvent event) override;
    bool IsTutorialActionAllowed(TutorialAction action) const override;
    int32_t AddDayMoney(int32_t amount) override
    {
        const int32_t before = mMoney;
        return AddMoney(amount) - before;
    }
    void LoseDayLife() override { LoseLife(); }
    void AdvanceRushBonus(RushKind kind, SceneObject* target) override
    {
        Changed();
        mBonusStages.Advance(kind, target);
    }
    // The teaching rules of the day (hints shown through the view); a test
    // may give the day a script of its own (null: a new one of the day's).
    TutorialScript& GetTutorial() const { return *mTutorial; }
    void SetTutorial(std::unique_ptr<TutorialScript> tutorial);
    // Out of the click queue, the hover, the window and the blinks.
    void ForgetObject(const SceneObject* gone) override;
    // The services lent to the office's objects: the day's own (none
    // without them; OfficeDayServices).
    SfxManager* GetSfxManager() const override;
    Zelk::Font* GetFont(const std::string& name) const override;
    std::string GetPlayerFigure() const override;
    ParticleRegistry* GetParticleRegistry() const override;

    // The world, the level's tuning, the rush bonus and the survival model
    // to change (counted as a change) or to read.
    OfficeWorld& GetWorld()
    {
        Changed();
        return mWorld;
    }
    const OfficeWorld& GetWorld() const { return mWorld; }
    // The drawing order, to draw the world by (drawing changes nothing).
    ZOrderManager& GetDrawingOrder() { return mWorld.zOrder; }
    LevelParams& GetLevelParams()
    {
        Changed();
        return mWorld.levelParams;
    }
    const LevelParams& GetLevelParams() const { return mWorld.levelParams; }
    BonusStages& GetBonusStages()
    {
        Changed();
        return mBonusStages;
    }
    const BonusStages& GetBonusStages() const { return mBonusStages; }
    SurvivalModel& GetSurvivalModel()
    {
        Changed();
        return mSurvivalModel;
    }
    const SurvivalModel& GetSurvivalModel() const { return mSurvivalModel; }

    // How often the day has been changed: by its calls (any thread) and by
    // each update and fractional step while its clock runs. The screen
    // writes the office down afresh for a frame when the count moved; a
    // change from outside the day's updates also wakes the resting widget
    // walks.
    uint64_t GetChanges() const { return mChanges.load(std::memory_order_relaxed); }
    // A career level's briefing, then the debriefing texts of the level.
    const std::wstring& GetBriefingText() const { return mBriefingText; }
    const std::wstring& GetFailureText() const { return mFailureText; }
    const std::wstring& GetGoalText() const { return mGoalText; }
    const std::wstring& GetExpertText() const { return mExpertText; }

private:
    // A change: counted, and, made from outside the day's own updates, told
    // to the resting widget walks (what a resting update reads of the day,
    // the HUD's figures or whether it runs, may change with it).
    void Changed() const;
    bool ClockRuns() const;
    // The pictures the level's day may show held by the world before it
    // begins: its clients of the kinds the level brings (its schedule, or
    // its survival stages), the objects and skins the stages bring in.
    void HoldLevelPictures();
    // The end countdown starts (again) with the delay; a day already over
    // stays over.
    void BeginEnding(float delay);
    void UpdateClock();
    void UpdateLevel();
    void ScoreDay();
    void ScoreCareer();
    void ScoreSurvival();
    void DispatchClicks();
    // Whether the staff would take a click on the object of that name now:
    // the door while the engineer is free, a machine he was sent for while
    // it is ready, the presentation place and the coffee machine while the
    // secretary is free and they are ready; anything else. The one test of
    // both the click as it is made (TakesClick) and the queue's hand-out.
    bool IsHandedOut(const std::string& name);
    // The sign of a refused click on the object (see Click).
    void RefuseClick(Pickable* clicked);
    void Flash(SceneObject* object);
    void SetNumber(const std::string& name, int32_t value);
    void EnableUpgrade(bool enabled);
    // r = rand() / 32767.
    static float Random01();

    OfficeDayServices* mServices;
    OfficeDayView* mView;
    std::unique_ptr<TutorialScript> mTutorial;
    std::wstring mBriefingText;
    std::wstring mFailureText;
    std::wstring mGoalText;
    std::wstring mExpertText;
    std::vector<ObjectBlink> mBlinkChanges;
    std::vector<RefusalFlash> mRefusalFlashes;
    OfficeWorld mWorld;
    std::vector<int32_t> mPendingUpgrades;
    BonusStages mBonusStages{this};
    Phase mPhase = Phase::NotStarted;
    float mEndCountdown = 0;
    // The seconds of the current update: the update period while the clock
    // runs, 0 while it stands still.
    float mFrameDelta = 0;
    float mLevelClock = 0;
    int32_t mMoney = 0;
    int32_t mStageStartMoney = 0;
    int32_t mNextStageMoney = 0;
    int32_t mLevel = 0;
    float mSpawnTimer = 0;
    // A test may put back a day that never ends: a career day past its last
    // client, a survival run that gets no clients (read as a level begins,
    // from ZELK_FAULT_DAY_NEVER_ENDS).
    bool mNeverEnds = false;
    std::atomic<bool> mPaused{false};
    bool mSurvival = false;
    SurvivalModel mSurvivalModel;
    const ClientTemplate* mPendingTemplate = nullptr;
    int32_t mPendingPlace = -1;
    int32_t mLives = 0;
    std::vector<Pickable*> mClickQueue;
    SceneObject* mWindow = nullptr;
    SceneObject* mHovered = nullptr;
    std::unique_ptr<XmlDocument> mOfficeDocument;
    std::unique_ptr<XmlDocument> mLevelDocument;
    std::string mOfficeProblem;
    std::string mOfficeProblemFile = "cfg\\office.xml";
    std::string mLevelProblem;
    double mPlayTime = 0; // seconds of play not yet added to the profile
    mutable std::atomic<uint64_t> mChanges{1};
    // Set while the day runs its own update or fractional step.
    std::atomic<bool> mTicking{false};
};
