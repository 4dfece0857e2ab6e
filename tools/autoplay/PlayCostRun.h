#pragma once
// The game run by a script instead of a person, for what it costs: the front
// end's screens one after another, a career day played by the scripted
// player, then the same day under the escape menu, under its question, and
// muted in the options. Each stage is held still for a while; what the
// process used meanwhile (its threads' processor time over the wall time),
// its resident memory at the end, the frames shown and the wakes a second of
// each thread (by name) are printed, one line per stage. It reports, it does
// not judge.
// Each frame's time is written down too: the frames drawn a second over the
// stage, the share of the display's 60 Hz refreshes no frame was drawn in,
// the 99th percentile of the gaps between frames, the day's updates a
// second, the X server's share of a core (ZELK_XSERVER_PID), and the longest
// frame since the stage before, with the screen it drew (a screen's first
// frame comes as the stage comes).
// Two faults can be put back, for the judge to be seen to catch them:
// ZELK_PLAY_FAULT_FIRST_FRAME_MS=N stalls each screen's first frame N ms;
// ZELK_PLAY_FAULT_FRAMES_FROM_PRESENT=1 waits for each frame a whole
// millisecond refresh period from the last present instead of keeping to
// the refreshes' schedule.
#include "game/app/GameApp.h"
#include "tools/autoplay/AutoPlayer.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class UiElement;

class PlayCostRun : public GameApp {
public:
    // seconds: how long each stage is measured; day: the career day played;
    // windowed: played in a window (else full screen); dayOnly: only the day
    // is measured, the front end is passed through and the day not paused;
    // noMusic: every track the game starts is paused at once, for what the
    // music costs; stages: when not empty, only the stages whose names
    // begin with one of these are held and measured, the others passed
    // through.
    PlayCostRun(double seconds, int day, bool windowed, bool dayOnly, bool noMusic, std::vector<std::string> stages);
    bool AppStep(bool* updated) override;
    bool Draw() override;
    int FrameWait(uint32_t now) const override;
    int NextRefreshWait(uint32_t now) const override;
    // False when a stage never came.
    bool Succeeded() const { return !mFailed; }

private:
    // Waits until ready() holds (poke() every half second meanwhile), then
    // acts, lets settle seconds pass and, for a named stage, measures.
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
        double settle = 0.3;
        std::string measured; // the stage's name; empty: not measured
        std::function<void()> poke;
    };
    void Add(std::function<bool()> ready, std::function<void()> act, double settle = 0.3, std::string measured = {},
             std::function<void()> poke = {});
    void Plan();
    bool Held(const std::string& stage) const;
    void Advance();
    // Settled where the player sees it: shown, placed as its layout says, and
    // the topmost widget at its middle.
    bool Shown(UiElement* element) const;
    void ClickOn(UiElement* element);
    void Key(int key);
    void Type(const std::wstring& text);
    // The screen on top: the one a frame draws.
    std::string ScreenShown();

    double mSeconds;
    int mDay;
    bool mWindowedPlay;
    bool mDayOnly;
    bool mNoMusic;
    std::vector<std::string> mStages;
    std::string mMusicPaused; // the track paused last
    std::vector<Step> mSteps;
    size_t mNext = 0;
    enum class Phase { kWaiting, kSettling, kMeasuring } mPhase = Phase::kWaiting;
    double mPhaseStart = 0, mLastPoke = 0, mCpuStart = 0;
    int32_t mPresentsStart = 0;
    std::map<std::string, long long> mWakesStart;
    uint64_t mRestChangesStart = 0;
    bool mFailed = false;
    bool mEnded = false;
    std::unique_ptr<AutoPlayer> mPlayer;
    int32_t mPlayedUpdates = 0;
    int32_t mUpdatesStart = 0;
    double mXServerStart = 0;
    // The frames since the last stage measured: when each was done, and the
    // longest with its screen. Any thread that steps the game draws.
    std::mutex mFramesLock;
    std::vector<double> mFrameEnds;
    double mLongestFrame = 0;
    std::string mLongestScreen;
    std::string mLastScreen;
    int mFirstFrameStallMs = 0;
    bool mFramesFromPresent = false;
};
