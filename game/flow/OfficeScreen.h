#pragma once
#include "framework/graphics/DrawingList.h"
#include "framework/graphics/GraphicsState.h"
#include "game/core/XmlFunctions.h"
#include "game/day/OfficeDay.h"
#include "game/day/OfficeDayView.h"
#include "game/flow/DayDialogHost.h"
#include "game/flow/ScreensDayServices.h"
#include "game/ui/UiElement.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BriefingDialog;
class ComicDialog;
class DebriefingDialog;
class EscapeMenu;
class GameScreens;
class HudPanel;
class UpgradeDialog;

// The in-game screen: shows the office and runs a level day. The day itself
// (its world, clock, money and lives, spawning, stages, upgrades, rush bonus,
// teaching rules and clicks) is an `OfficeDay` the screen owns and exposes:
// the screen ticks it from its widget updates, draws its world, hands it the
// mouse and shows what it reports (lives, the upgrade button, the result,
// the upgrade offer, the hints). The screen also owns the HUD with the
// in-game dialogs, which answer to it (DayDialogHost), and the loading of
// levels under the loading screen. While the day is paused (the application
// has lost the focus) its update does nothing.
class OfficeScreen : public UiElement, private OfficeDayView, private DayDialogHost {
public:
    // Builds the day, the HUD with the in-game dialogs, then reads the office
    // file; becomes the application's office screen.
    OfficeScreen(GameScreens* app, const XmlNode& root);
    // Takes down everything it set up.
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

    // The day the screen runs: what the rest of the game reads and changes
    // of it goes straight to it (it counts its own changes, and the screen
    // draws the office afresh when they moved).
    OfficeDay& GetDay() { return mDay; }
    const OfficeDay& GetDay() const { return mDay; }

    // The level's file over the office (the survival flag set before). False
    // when the level cannot be played, OfficeDay::GetLevelProblem telling
    // why: the file cannot be read or has no "level" element; a career
    // level's goal is not above 0 or its expert money below the goal; a
    // survival level has no first stage with clients. The office screen is
    // not shown after such a load.
    bool LoadLevel(int32_t level);
    // The way into a level from the screens: LoadLevel, then StartDay. A
    // level that cannot be played is refused instead: the office screen
    // leaves the widget manager, the career or survival screen shows again,
    // and a message box names the file and why; nothing is scored or saved.
    // False when refused.
    bool PlayLevel(int32_t level);
    // The day starts (OfficeDay::StartDay); a career day shows its comic
    // page or its briefing, and the HUD starts the day afresh.
    void StartDay();
    // The day's dialogs closed and the day stopped; the level after this
    // one (past the last career day the final comic instead), or this one
    // again.
    void NextLevel() override;
    void RestartLevel() override;
    // The way out of the level: hidden and out of the widget manager, the
    // day stopped and what the level loaded let go (its objects' pictures,
    // its file, its drawing order: the next level loads its own), then the
    // front end shows again.
    void Leave() override;
    bool IsEscapeAllowed() const override { return mEscapeAllowed; }
    void SetEscapeAllowed(bool allowed) override { mEscapeAllowed = allowed; }
    // Every dialog of the day closed at once (escape menu, upgrade offer,
    // comic, debriefing, briefing, the help or options opened from the escape
    // menu, and a question they asked): each runs its own hiding, then goes
    // without waiting for its effect, so none outlives the day it belongs to.
    void CloseDayDialogs();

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
    // a change to the day (its count of changes moved), or anything that
    // wakes the widget walks (input, a widget shown or hidden), has it
    // written down again.
    bool CheckDrawing(std::vector<Zelk::Rect>* changed) override;

private:
    // Whether the scene written down last still holds, to be drawn with g:
    // see CheckDrawing.
    bool SceneStill(const Zelk::Graphics& g, uint64_t changes, uint64_t wakes) const;
    // Whether the scene written down with s is to be drawn with g as it is.
    static bool SameDrawing(const Zelk::GraphicsState& s, const Zelk::Graphics& g);

    // What the day shows: the HUD's lives and upgrade button, the
    // debriefing, the upgrade offer.
    void ShowLives(int32_t lives) override;
    void EnableUpgrade(bool enabled) override;
    void ShowCareerResult(const std::wstring& text, DayResult result, bool continueDisabled) override;
    void ShowSurvivalResult(const std::wstring& text, DayResult result) override;
    std::string ChooseUpgrade(const std::string& name1, const std::string& name2, const std::string& name3) override;
    // The teaching rules' hints are the HUD's.
    void ShowHint(int32_t id, bool on) override;
    bool IsHintShown(int32_t id) const override;
    // The keyboard to this screen again (a dialog closed).
    void TakeFocus() override;

    GameScreens* mApp;
    // The application as the day's services (unused without one).
    std::unique_ptr<ScreensDayServices> mServices;
    OfficeDay mDay;
    BriefingDialog* mBriefing = nullptr;
    DebriefingDialog* mDebriefing = nullptr;
    EscapeMenu* mEscapeMenu = nullptr;
    HudPanel* mHud = nullptr;
    UpgradeDialog* mUpgradeDialog = nullptr;
    ComicDialog* mComic = nullptr;
    bool mEscapeAllowed = false;
    // The scene as the last frame drew it, the next recording, the frame it
    // was written for and the drawing state it was written with.
    Zelk::DrawingList mSceneDrawn, mSceneNext;
    uint64_t mSceneFrame = UINT64_MAX;
    Zelk::GraphicsState mSceneState;
    // The day's count of changes and the widget walks' wakes when the scene
    // was last written down, with the floor it was drawn on; a level being
    // loaded (its changes come from the program thread while the loading
    // screen's thread checks the frames).
    uint64_t mSceneChangesAt = 0;
    uint64_t mSceneWakesAt = 0;
    const Zelk::Image* mSceneGround = nullptr;
    std::atomic<bool> mLevelLoading{false};
    uint64_t mSceneWrites = 0;
};
