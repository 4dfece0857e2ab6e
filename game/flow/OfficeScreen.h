#pragma once
#include "framework/graphics/DrawingList.h"
#include "framework/graphics/GraphicsState.h"
#include "game/core/XmlFunctions.h"
#include "game/flow/OfficeDay.h"
#include "game/flow/OfficeDayView.h"
#include "game/ui/UiElement.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class BriefingDialog;
class ComicDialog;
class DebriefingDialog;
class EscapeMenu;
class GameScreens;
class HudPanel;
class TutorialScript;
class UpgradeDialog;

// The in-game screen: shows the office and runs a level day. The day itself
// (its world, clock, money and lives, spawning, stages, upgrades, rush bonus
// and clicks) is an `OfficeDay` the screen owns: the screen ticks it from its
// widget updates, draws its world, hands it the mouse and shows what it
// reports (lives, the upgrade button, the result, the upgrade offer). The
// screen also owns the HUD with the in-game dialogs, the tutorial rules and
// the loading of levels under the loading screen. While paused (the
// application has lost the focus) its update does nothing.
class OfficeScreen : public UiElement, private OfficeDayView {
public:
    // The seconds of the end countdowns.
    static constexpr float kCareerEndDelay = OfficeDay::kCareerEndDelay;
    static constexpr float kSurvivalEndDelay = OfficeDay::kSurvivalEndDelay;

    // Builds the day, the HUD with the in-game dialogs and the tutorial,
    // then reads the office file; becomes the application's office screen.
    OfficeScreen(GameScreens* app, const XmlNode& root);
    // Takes down everything it set up and clears every global pointing at it.
    ~OfficeScreen() override;

    // One update tick: nothing while paused; else the widget and the day
    // (its clock and, unless the day is over, its level logic).
    void Update() override;
    // The fractional step of the display-paced loop.
    void UpdateFraction(float fraction) override { UpdateF(fraction); }
    void UpdateF(float fraction);
    // The office as written down for this frame (CheckDrawing), or, drawn
    // without that, afresh (DrawScene).
    void Draw(Zelk::Graphics* g) override;
    // The office's floor, then its visible parts, in drawing order.
    void DrawScene(Zelk::Graphics* g);
    // Escape toggles the escape menu while escape is allowed.
    void KeyUp(int key) override;
    // The left button clicks while the day runs.
    void MouseButtonDown(int x, int y, int button, int clickCount) override;
    // The widget's own handling, then the hover.
    void MouseMove(int x, int y) override;
    void OnShow() override;
    void OnHide() override;

    // The office file, once (the constructor calls it).
    void LoadOffice() { Changing().LoadOffice(); }
    // Why the office file cannot give a day that can be played (it cannot be
    // read, has no "office" or "params" element, or lacks an object the day
    // needs); empty when it can.
    const std::string& GetOfficeProblem() const { return mDay.GetOfficeProblem(); }
    const std::string& GetOfficeProblemFile() const { return mDay.GetOfficeProblemFile(); }
    // The level's file over the office (the survival flag set before). False
    // when the level cannot be played, GetLevelProblem telling why: the file
    // cannot be read or has no "level" element; a career level's goal is not
    // above 0 or its expert money below the goal; a survival level has no
    // first stage with clients. The office screen is not shown after such a
    // load.
    bool LoadLevel(int32_t level);
    const std::string& GetLevelProblem() const { return mDay.GetLevelProblem(); }
    // The way into a level from the screens: LoadLevel, then StartDay. A
    // level that cannot be played is refused instead: the office screen
    // leaves the widget manager, the career or survival screen shows again,
    // and a message box names the file and why; nothing is scored or saved.
    // False when refused.
    bool PlayLevel(int32_t level);
    // The day starts (OfficeDay::StartDay); a career day shows its comic
    // page or its briefing, and the HUD starts the day afresh.
    void StartDay();
    void NextLevel();
    void RestartLevel();
    void StopDay() { Changing().StopDay(); }
    void SetDayRunning(bool running) { Changing().SetDayRunning(running); }
    bool IsDayRunning() const { return mDay.IsDayRunning(); }
    bool IsDayOver() const { return mDay.IsDayOver(); }
    void SetPaused(bool paused) { Changing().SetPaused(paused); }
    bool IsPaused() const { return mDay.IsPaused(); }
    void SetSurvival(bool survival) { Changing().SetSurvival(survival); }
    bool IsSurvival() const { return mDay.IsSurvival(); }
    int32_t GetLevel() const { return mDay.GetLevel(); }
    int32_t GetMoney() const { return mDay.GetMoney(); }
    // Adds to the screen's day's money (none without a screen): summed in 64
    // bits, never below 0 nor above INT_MAX; "money" is published. The new
    // money.
    static int32_t AddMoney(int32_t amount);
    // Survival: a life less; the last one starts the end countdown.
    void LoseLife() { Changing().LoseLife(); }
    int32_t GetLives() const { return mDay.GetLives(); }
    LevelParams& GetLevelParams() { return Changing().GetLevelParams(); }
    const LevelParams& GetLevelParams() const { return mDay.GetLevelParams(); }
    BonusStages& GetBonusStages() { return Changing().GetBonusStages(); }
    int32_t GetStageIndex() const { return mDay.GetStageIndex(); }
    int32_t GetStageStartMoney() const { return mDay.GetStageStartMoney(); }
    int32_t GetNextStageMoney() const { return mDay.GetNextStageMoney(); }
    float GetLevelClock() const { return mDay.GetLevelClock(); }
    bool IsEnding() const { return mDay.IsEnding(); }
    float GetEndCountdown() const { return mDay.GetEndCountdown(); }
    float GetSpawnTimer() const { return mDay.GetSpawnTimer(); }
    void SetSpawnTimer(float timer) { Changing().SetSpawnTimer(timer); }
    bool IsEscapeAllowed() const { return mEscapeAllowed; }
    void SetEscapeAllowed(bool allowed) { mEscapeAllowed = allowed; }
    void ClearOffice() { Changing().ClearOffice(); }
    // Every dialog of the day closed at once (escape menu, upgrade offer,
    // comic, debriefing, briefing, the help or options opened from the escape
    // menu, and a question they asked): each runs its
    // own hiding, then goes without waiting for its effect, so none outlives
    // the day it belongs to.
    void CloseDayDialogs();
    void Click(int x, int y) { Changing().Click(x, y); }
    void UpdateHover(int x, int y) { Changing().UpdateHover(x, y); }
    const std::vector<Pickable*>& GetClickQueue() const { return mDay.GetClickQueue(); }
    void PlayWindowEvent(const std::string& name) { Changing().PlayWindowEvent(name); }
    void ResetWindow() { Changing().ResetWindow(); }

    // Spawning.
    void SortSchedules() { Changing().SortSchedules(); }
    static bool TakeDueClient(std::vector<TimePoint>& list, float clock, TimePoint& out)
    {
        return OfficeDay::TakeDueClient(list, clock, out);
    }
    float DayProgress() const { return mDay.DayProgress(); }
    void SpawnScheduledClient() { Changing().SpawnScheduledClient(); }
    void SpawnSurvivalClient() { Changing().SpawnSurvivalClient(); }
    void AdvanceStage() { Changing().AdvanceStage(); }
    void EnterStagesByMoney() { Changing().EnterStagesByMoney(); }
    void PickOrders(const ClientTemplate& client, std::vector<std::string>& out) { Changing().PickOrders(client, out); }
    std::string PickOrder(const OrderList& list, const std::vector<std::string>& chosen, float ext)
    {
        return Changing().PickOrder(list, chosen, ext);
    }

    // Office object changes and upgrades.
    void ApplyStageObjects(const StageObject& change) { Changing().ApplyStageObjects(change); }
    void ChangeObjects(const StageObject& change) { Changing().ChangeObjects(change); }
    void UpdateObjectBlinks(float dt) { Changing().UpdateObjectBlinks(dt); }
    // The HUD's upgrade button: the day offers its first pending upgrade
    // through the upgrade dialog.
    void ApplyUpgrade() { Changing().ApplyUpgrade(); }
    const std::vector<ObjectBlink>& GetBlinkChanges() const { return mDay.GetBlinkChanges(); }
    const std::vector<int32_t>& GetPendingUpgrades() const { return mDay.GetPendingUpgrades(); }

    SceneObject* GetHoveredObject() const { return mDay.GetHoveredObject(); }
    void SendTutorialEvent(TutorialEvent event) { Changing().SendTutorialEvent(event); }
    void LoseDayLife() { Changing().LoseDayLife(); }
    void AdvanceRushBonus(int32_t kind, SceneObject* target) { Changing().AdvanceRushBonus(kind, target); }

    // The level model and texts.
    SurvivalModel& GetSurvivalModel() { return Changing().GetSurvivalModel(); }
    const std::wstring& GetFailureText() const { return mDay.GetFailureText(); }
    const std::wstring& GetGoalText() const { return mDay.GetGoalText(); }
    const std::wstring& GetExpertText() const { return mDay.GetExpertText(); }
    // The world to change: the scene is written down afresh at the next
    // frame. The world to read leaves the scene as it is.
    OfficeWorld& GetWorld() { return Changing().GetWorld(); }
    const OfficeWorld& GetWorld() const { return mDay.GetWorld(); }
    const ClientTemplate* GetPendingTemplate() const { return mDay.GetPendingTemplate(); }
    int32_t GetPendingPlace() const { return mDay.GetPendingPlace(); }

    HudPanel* GetHud() const { return mHud; }
    BriefingDialog* GetBriefing() const { return mBriefing; }
    DebriefingDialog* GetDebriefing() const { return mDebriefing; }
    EscapeMenu* GetEscapeMenu() const { return mEscapeMenu; }
    UpgradeDialog* GetUpgradeDialog() const { return mUpgradeDialog; }
    ComicDialog* GetComic() const { return mComic; }
    // How often the scene has been written down for a frame.
    uint64_t GetSceneWrites() const { return mSceneWrites; }

protected:
    // The scene's drawing is compared on its own (CheckDrawing): the look is
    // only the screen's rectangle.
    void AddLook(UiLook& look) const override;
    // The office's parts move, animate and light up under the mouse at any
    // update: the scene is written down at each check and compared, part by
    // part, with the one drawn last; where it changed is drawn again. A day
    // that stands still (stopped or paused) is written down once: then only
    // a change to the day from outside its updates, or anything that wakes
    // the widget walks (input, a widget shown or hidden), has it written
    // down again.
    bool CheckDrawing(std::vector<Zelk::Rect>* changed) override;

private:
    // The day, about to be changed from outside its updates: the scene is
    // written down afresh at the next check (callable from the loading
    // screen's thread too).
    void NoteSceneChange() { mSceneChanges.fetch_add(1, std::memory_order_relaxed); }
    OfficeDay& Changing()
    {
        NoteSceneChange();
        // What a resting Update reads of the day (the HUD's figures, whether
        // the day runs) may change with it.
        WakeRestingWalks();
        return mDay;
    }
    // Whether the scene written down last still holds, to be drawn with g:
    // see CheckDrawing.
    bool SceneStill(const Zelk::Graphics& g, uint64_t changes, uint64_t wakes) const;
    // Whether the scene written down with s is to be drawn with g as it is.
    static bool SameDrawing(const Zelk::GraphicsState& s, const Zelk::Graphics& g);

    // What the day shows: the HUD's lives and upgrade button, the
    // debriefing, the upgrade offer.
    void ShowLives(int32_t lives) override;
    void EnableUpgrade(bool enabled) override;
    void ShowCareerResult(const std::wstring& text, const std::string& kind, bool continueDisabled) override;
    void ShowSurvivalResult(const std::wstring& text, const std::string& kind) override;
    std::string ChooseUpgrade(const std::string& name1, const std::string& name2, const std::string& name3) override;

    GameScreens* mApp;
    OfficeDay mDay;
    BriefingDialog* mBriefing = nullptr;
    DebriefingDialog* mDebriefing = nullptr;
    EscapeMenu* mEscapeMenu = nullptr;
    HudPanel* mHud = nullptr;
    UpgradeDialog* mUpgradeDialog = nullptr;
    ComicDialog* mComic = nullptr;
    TutorialScript* mTutorial = nullptr;
    bool mEscapeAllowed = false;
    // The scene as the last frame drew it, the next recording, the frame it
    // was written for and the drawing state it was written with.
    Zelk::DrawingList mSceneDrawn, mSceneNext;
    uint64_t mSceneFrame = UINT64_MAX;
    Zelk::GraphicsState mSceneState;
    // Changes made to the day from outside its updates, and the count of
    // those and of the widget walks' wakes when the scene was last written
    // down, with the floor it was drawn on; a level being loaded (its
    // changes come from the program thread while the loading screen's
    // thread checks the frames).
    std::atomic<uint64_t> mSceneChanges{1};
    uint64_t mSceneChangesAt = 0;
    uint64_t mSceneWakesAt = 0;
    const Zelk::Image* mSceneGround = nullptr;
    std::atomic<bool> mLevelLoading{false};
    uint64_t mSceneWrites = 0;
};

// The screen while it lives.
extern OfficeScreen* gOfficeScreen;
