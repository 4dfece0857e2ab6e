/*
 * Plays the real game through a fixed list of steps and prints what each measured stage cost. The
 * constructor builds the list in Plan; AppStep calls Advance on the main thread, which waits until
 * the current step is ready, acts by posting window messages, lets the screen settle and, if the
 * step has a name, measures. Draw notes the frame times under mFramesLock, and Advance reads and
 * clears them as a measured stage ends. Once the career day runs, AppStep also drives an
 * AutoPlayer. When the list is done, or a step has outlasted kPatience, the window is asked to
 * close.
 */
#include "tools/autoplay/PlayCostRun.h"

#include "framework/app/Random.h"
#include "framework/graphics/DDInterface.h"
#include "framework/widgets/WidgetManager.h"
#include "game/core/MusicManager.h"
#include "game/core/ProfileRecord.h"
#include "game/flow/BriefingDialog.h"
#include "game/flow/CareerScreen.h"
#include "game/flow/ComicDialog.h"
#include "game/flow/DebriefingDialog.h"
#include "game/flow/EscapeMenu.h"
#include "game/flow/HelpDialog.h"
#include "game/flow/HiscoresDialog.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/MainMenu.h"
#include "game/flow/MessageBoxDialog.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/OptionsDialog.h"
#include "game/flow/SplashScreen.h"
#include "game/flow/SurvivalScreen.h"
#include "game/ui/UiButton.h"
#include "game/ui/UiElement.h"
#include "platform/Platform.h"
#include "platform/window/InputTranslator.h"
#include "platform/window/WindowSystem.h"
#include "tools/autoplay/ElementPath.h"
#include "tools/procstatus/FrameTimes.h"
#include "tools/procstatus/ProcessThreads.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <utility>

namespace {

constexpr int kEscapeKey = 27;
// The day's random numbers start from this seed in every run, so full screen
// and windowed are measured on the same day as it plays out.
constexpr uint32_t kDaySeed = 48;
// How long a stage may take to come before the run gives up.
constexpr double kPatience = 120.0;

// Seconds on the monotonic clock, which a change of the system's date does not move. Frame ends,
// phases and the stage lines on stderr share it and can be compared.
double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Processor time of every thread of the process.
double ProcessorTime()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The kernel gives VmRSS in kilobytes, so 204800 becomes 200 MB.
double ResidentMegabytes()
{
    long long kilobytes = 0;
    procstatus::StatusFields("/proc/self/status", {"VmRSS:"}, kilobytes);
    return double(kilobytes) / 1024.0;
}

// Input goes into the window system's own queue and is taken from there by the game, so its effect
// is to be looked for in a later step, not straight after the call. Without a window system the
// message is dropped.
void Post(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (plat::WindowSystem* windows = plat::Get().windows)
        windows->Queue().Post({message, wParam, lParam});
}

} // namespace

PlayCostRun::PlayCostRun(double seconds, int day, bool windowed, bool dayOnly, bool noMusic,
                         std::vector<std::string> stages)
    : GameApp(0), mSeconds(seconds), mDay(day), mWindowedPlay(windowed), mDayOnly(dayOnly), mNoMusic(noMusic),
      mStages(std::move(stages))
{
    // A stall put in on purpose: Draw sleeps this long on the first frame of each newly shown
    // screen, which should then turn up as the longest frame.
    if (const char* ms = std::getenv("ZELK_PLAY_FAULT_FIRST_FRAME_MS"))
        mFirstFrameStallMs = std::atoi(ms);
    // Any value turns this on except an empty one and "0".
    if (const char* on = std::getenv("ZELK_PLAY_FAULT_FRAMES_FROM_PRESENT"))
        mFramesFromPresent = *on && std::string(on) != "0";
    // Comes last, because Plan reads the day and, through Held, the chosen stages. The game's
    // screens are not up yet, so the steps look them up when they run.
    Plan();
}

// Names what lies on top, by asking from the front backwards and taking the first that is visible:
// with the options open over the office the answer is "options", not "office".
std::string PlayCostRun::ScreenShown()
{
    using Named = std::pair<Zelk::WidgetContainer*, const char*>;
    // The cast of a null pointer gives null, so a dialog or screen that does not exist counts as
    // not shown.
    auto up = [](Zelk::WidgetContainer* w) {
        auto* ui = dynamic_cast<UiElement*>(w);
        return ui && ui->mVisible;
    };
    if (up(gMessageBox))
        return "question";
    for (auto [dialog, name] : {Named{mOptionsDialog, "options"}, Named{mHelpDialog, "help"},
                                Named{mHiscoresDialog, "hiscores"}})
        if (up(dialog))
            return name;
    if (OfficeScreen* office = GetOfficeScreen(); up(office)) {
        for (auto [dialog, name] : {Named{office->GetEscapeMenu(), "escape_menu"}, Named{office->GetComic(), "comic"},
                                    Named{office->GetBriefing(), "briefing"},
                                    Named{office->GetDebriefing(), "debriefing"}})
            if (up(dialog))
                return name;
        return "office";
    }
    for (auto [screen, name] : {Named{mLoadingScreen, "loading"}, Named{mCareerScreen, "career_screen"},
                                Named{mSurvivalScreen, "survival_screen"}, Named{mSplashScreen, "splash"},
                                Named{mMainMenu, "main_menu"}})
        if (up(screen))
            return name;
    return "none";
}

bool PlayCostRun::Draw()
{
    const double start = Now();
    const std::string screen = ScreenShown();
    bool first = false;
    {
        // Held just for the exchange of names and let go before the drawing, so a slow frame does
        // not keep Advance waiting for the lock.
        std::lock_guard<std::mutex> g(mFramesLock);
        first = screen != mLastScreen;
        mLastScreen = screen;
    }
    // The sleep lies between start and end, so it counts towards this frame's length.
    if (first && mFirstFrameStallMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(mFirstFrameStallMs));
    const bool shown = GameApp::Draw();
    const double end = Now();
    std::lock_guard<std::mutex> g(mFramesLock);
    mFrameEnds.push_back(end);
    // The longest frame is kept since the last measured stage ended, not since this one's
    // measuring began. It therefore takes in the first frames of a new screen, drawn while the
    // step was still waiting or settling, and the screen's name tells where it fell.
    if (end - start > mLongestFrame) {
        mLongestFrame = end - start;
        mLongestScreen = screen;
    }
    return shown;
}

// With the switch on, the wait is counted from the last present: at a period of 16 ms and 5 ms
// since the present it is 11, and from 16 ms on it is 0. The unsigned subtraction stays right when
// the millisecond counter wraps round.
int PlayCostRun::FrameWait(uint32_t now) const
{
    const Zelk::DDInterface* dd = mDDInterface;
    if (!mFramesFromPresent || !dd || dd->mMillisecondsPerFrame <= 0)
        return GameApp::FrameWait(now);
    const uint32_t since = now - mLastPresentTime, period = uint32_t(dd->mMillisecondsPerFrame);
    return since < period ? int(period - since) : 0;
}

int PlayCostRun::NextRefreshWait(uint32_t now) const
{
    const Zelk::DDInterface* dd = mDDInterface;
    if (!mFramesFromPresent || !dd || dd->mMillisecondsPerFrame <= 0)
        return GameApp::NextRefreshWait(now);
    const uint32_t period = uint32_t(dd->mMillisecondsPerFrame);
    // The time to the next whole period after the last present: with 16 ms periods and 37 ms gone,
    // 37 % 16 is 5 and the wait 11. Exactly on a period it is a full 16, so the result lies
    // between 1 and the period and is not 0.
    return int(period - (now - mLastPresentTime) % period);
}

// Stage names asked for take precedence over the day-only choice. A name is matched from its
// beginning: "career" holds both "career screen" and "career day 60", "career day" just the
// latter.
bool PlayCostRun::Held(const std::string& stage) const
{
    if (mStages.empty())
        return !mDayOnly || stage.rfind("career day", 0) == 0;
    for (const std::string& prefix : mStages)
        if (stage.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// True when a click on the element would reach it now. Everything from it up to the widget manager
// must be visible, at rest and at its layout's place and size, so a panel still sliding in does
// not count.
bool PlayCostRun::Shown(UiElement* element) const
{
    if (!element)
        return false;
    for (Zelk::WidgetContainer* at = element; at && at != mWidgetManager.get(); at = at->mParent) {
        auto* ui = dynamic_cast<UiElement*>(at);
        if (!ui || !ui->mVisible || ui->IsShowInProgress() || ui->IsHideInProgress() || ui->mX != ui->GetLayoutX() ||
            ui->mY != ui->GetLayoutY() || ui->mWidth != ui->GetLayoutWidth() || ui->mHeight != ui->GetLayoutHeight())
            return false;
    }
    // The middle must also belong to the element itself: a dialog lying over it makes this false.
    // For one at 200,300 that is 100 wide and 40 high, the point asked about is 250,320, the same
    // one ClickOn presses.
    const Zelk::Point at = element->GetScreenPos();
    return mWidgetManager->GetWidgetAtPoint(at.mX + element->mWidth / 2, at.mY + element->mHeight / 2) == element;
}

// Presses the middle of the element. Null is passed over, so a step may name an element that has
// gone. The move comes first, so the pointer is over the element before the button goes down; the
// 1 marks the left button as held.
void PlayCostRun::ClickOn(UiElement* element)
{
    if (!element)
        return;
    const Zelk::Point at = element->GetScreenPos();
    const intptr_t point = plat::InputTranslator::PackPoint(at.mX + element->mWidth / 2, at.mY + element->mHeight / 2);
    Post(plat::WM_MOUSEMOVE, 0, point);
    Post(plat::WM_LBUTTONDOWN, 1, point);
    Post(plat::WM_LBUTTONUP, 0, point);
}

void PlayCostRun::Key(int key)
{
    Post(plat::WM_KEYDOWN, uintptr_t(key), 0);
    Post(plat::WM_KEYUP, uintptr_t(key), 0);
}

// Posts characters alone, without key presses, as Key posts presses without characters.
void PlayCostRun::Type(const std::wstring& text)
{
    for (wchar_t c : text)
        Post(plat::WM_CHAR, uintptr_t(c), 0);
}

// Appends a step. An empty measured makes it one that is passed after settle seconds; poke, when
// given, is repeated while ready is still false, for screens that need a push to come.
void PlayCostRun::Add(std::function<bool()> ready, std::function<void()> act, double settle, std::string measured,
                      std::function<void()> poke)
{
    Step step;
    step.ready = std::move(ready);
    step.act = std::move(act);
    step.settle = settle;
    step.measured = std::move(measured);
    step.poke = std::move(poke);
    mSteps.push_back(std::move(step));
}

// The order of the calls is the order of play, and each step counts on the screen the one before
// has left. The steps run long after this function has returned, so the functions they keep hold
// copies of its local helpers, not references.
void PlayCostRun::Plan()
{
    auto menu = [this](const std::string& path) { return FindElement(mMainMenu, path); };
    // Both take a function that finds the element, not the element itself, which may not exist
    // until the step's turn comes.
    auto shown = [this](std::function<UiElement*()> element) { return [this, element] { return Shown(element()); }; };
    auto click = [this](std::function<UiElement*()> element) { return [this, element] { ClickOn(element()); }; };
    auto always = [] { return true; };
    auto nothing = [] {};
    // A stage not held (only the day measured, or not among the stages
    // asked for) is waited for and passed.
    auto measure = [&](const std::string& name, std::function<bool()> ready, double settle = 2.0) {
        // The step is still added for a stage that is not held, because the steps after it need
        // its screen to have come.
        if (!Held(name))
            Add(std::move(ready), nothing);
        else
            Add(std::move(ready), nothing, settle, name);
    };
    // A screen of the main menu's: shown by its button, measured, left by
    // its own.
    auto screen = [&](const std::string& name, const std::string& button, std::function<UiElement*()> there,
                      std::function<UiElement*()> back) {
        // Three steps: open the screen, measure it once the element from there is shown, and click
        // the one from back. The two differ for the career screen, which is known by "start" and
        // left by "back".
        Add(shown([=] { return menu(button); }), click([=] { return menu(button); }));
        measure(name, shown(there));
        Add(always, click(back));
    };

    // The screen mode is the profiles file's, full screen on a first start:
    // a player who wants the window sets it in the options, as here.
    Add([this] { return mLoadingCompleteHandled; }, [this] {
        // mWindowed is the mode in force. The setting is changed and applied just when the wanted
        // mode differs from it.
        if (mWindowedPlay != mWindowed) {
            mPrefHeader.mWindowed = mWindowedPlay ? 1 : 0;
            ApplySettings();
        }
    });
    measure("splash", [this] { return mLoadingCompleteHandled && mSplashScreen && mSplashScreen->mVisible; });
    // A key for each of the splash's pages, then the first start's name panel.
    Add(shown([=] { return menu("create_profile/create"); }), nothing, 0.3, "",
                      [this] { Key(kEscapeKey); });
    // These steps have no check of their own: the panel was found shown by the step before them,
    // and the posted input keeps its order in the queue.
    Add(always, click([=] { return menu("create_profile/bossman_btn"); }));
    Add(always, click([=] { return menu("create_profile/entername_text"); }));
    Add(always, [this] { Type(L"Pilot"); });
    Add(always, click([=] { return menu("create_profile/create"); }));
    measure("main menu", shown([=] { return menu("main_menu_dlg/career"); }));
    screen("career screen", "main_menu_dlg/career", [this] { return FindElement(mCareerScreen, "start"); },
           [this] { return FindElement(mCareerScreen, "back"); });
    screen("survival screen", "main_menu_dlg/survival", [this] { return FindElement(mSurvivalScreen, "back"); },
           [this] { return FindElement(mSurvivalScreen, "back"); });
    screen("hiscores", "main_menu_dlg/hiscores", [this] { return FindElement(mHiscoresDialog, "close"); },
           [this] { return FindElement(mHiscoresDialog, "close"); });
    screen("options", "main_menu_dlg/options", [this] { return FindElement(mOptionsDialog, "cancel"); },
           [this] { return FindElement(mOptionsDialog, "cancel"); });
    screen("help", "main_menu_dlg/help", [this] { return FindElement(mHelpDialog, "close"); },
           [this] { return FindElement(mHelpDialog, "close"); });

    // The career's day: the profile has come that far.
    Add(shown([=] { return menu("main_menu_dlg/career"); }), [this, click, menu] {
                          // The level is set right before the click, so the career screen opens
                          // with it already in place. Without a profile it is left alone.
                          if (ProfileRecord* profile = GetCurrentProfile())
                              profile->mLevel = mDay;
                          click([=] { return menu("main_menu_dlg/career"); })();
                      });
    Add(shown([this] { return FindElement(mCareerScreen, "start"); }), [click, this] {
                          Zelk::SRand(kDaySeed);
                          click([this] { return FindElement(mCareerScreen, "start"); })();
                      });
    // Null until the office exists, which Shown takes as not ready, so the step goes on waiting.
    auto briefing = [this]() -> UiElement* {
        return GetOfficeScreen() ? FindElement(GetOfficeScreen()->GetBriefing(), "continue") : nullptr;
    };
    // Days 1, 21 and 41 begin with the career's comic: its pages are turned
    // by their buttons until the briefing comes.
    auto comicButton = [this]() -> UiElement* {
        OfficeScreen* office = GetOfficeScreen();
        ComicDialog* comic = office ? office->GetComic() : nullptr;
        return comic && comic->mVisible ? comic->GetPageButton(comic->GetCurrentPage() + 1) : nullptr;
    };
    // While the briefing is not there, the poke turns a comic page about every half second. On a
    // day without a comic the button is null and the poke does nothing.
    Add(shown(briefing), click(briefing), 0.3, "", [this, comicButton] {
        if (UiElement* button = comicButton(); Shown(button))
            ClickOn(button);
    });
    // Should the click not have reached the button, the briefing is still
    // up: it is clicked again.
    const std::string dayName = "career day " + std::to_string(mDay);
    Add([this] {
        OfficeScreen* office = GetOfficeScreen();
        if (!office || !office->GetDay().IsDayRunning())
            return false;
        // The check has an effect: the first time the day is found running it makes the player,
        // whom AppStep then drives.
        if (!mPlayer) {
            // Seeded a second time, so that however many numbers were drawn since the start
            // button, the player's day begins from the same point.
            Zelk::SRand(kDaySeed);
            mPlayer = std::make_unique<AutoPlayer>(this);
            // Updates that ran before the player existed are not to be handed to it, so its count
            // starts here.
            mPlayedUpdates = mUpdateCount;
        }
        return true;
    }, nothing, Held(dayName) ? 3.0 : 0.3, Held(dayName) ? dayName : std::string(), [this, briefing] {
        if (Shown(briefing()))
            ClickOn(briefing());
    });
    // The list ends with the day, and Advance then closes the window.
    if (mDayOnly)
        return;
    auto escape = [this](const std::string& name) -> UiElement* {
        return GetOfficeScreen() ? FindElement(GetOfficeScreen()->GetEscapeMenu(), name) : nullptr;
    };
    // The day is paused from here on, and the stages below measure an office at rest.
    Add(always, [this] { Key(kEscapeKey); });
    measure("paused day: escape menu", shown([=] { return escape("resume"); }));
    Add(always, click([=] { return escape("quit"); }));
    // The answer is no, so the question goes away and the escape menu's day is kept for the muted
    // stage.
    auto question = [] { return gMessageBox ? FindElement(gMessageBox, "btn_no") : nullptr; };
    measure("paused day: its question", shown(question));
    // Back under the escape menu, muted in the options as a player mutes
    // the game: the device has nothing to play.
    auto options = [this](const std::string& name) { return FindElement(mOptionsDialog, name); };
    Add(always, click(question));
    Add(shown([=] { return escape("settings"); }), click([=] { return escape("settings"); }));
    Add(shown([=] { return options("mute_checkbox"); }), click([=] { return options("mute_checkbox"); }));
    Add(always, click([=] { return options("apply"); }));
    // The resume button counts as shown once the options no longer cover it, so this also waits
    // for them to close.
    measure("muted: paused day", shown([=] { return escape("resume"); }));
}

// Moves the plan on by at most one phase a call: waiting, settling, measuring if the step has a
// name, then the next step's waiting. It returns at once while there is nothing to do, so the game
// keeps running between calls.
void PlayCostRun::Advance()
{
    const double now = Now();
    if (mNext >= mSteps.size()) {
        if (!mEnded) {
            // Advance is still called after the end; the flag keeps the close message to a single
            // one.
            mEnded = true;
            Post(plat::WM_CLOSE, 0, 0);
        }
        return;
    }
    Step& step = mSteps[mNext];
    switch (mPhase) {
    case Phase::kWaiting:
        // Zero means that the wait has not begun. The poke's clock starts with it, so the first
        // poke comes half a second later, not at once.
        if (mPhaseStart == 0)
            mPhaseStart = mLastPoke = now;
        if (!step.ready()) {
            if (step.poke && now - mLastPoke >= 0.5) {
                step.poke();
                mLastPoke = now;
            }
            if (now - mPhaseStart > kPatience) {
                std::printf("gave up: step %zu never came\n", mNext);
                std::fflush(stdout);
                mFailed = true;
                // Giving up skips all the steps left, so the next call closes the window.
                mNext = mSteps.size();
            }
            return;
        }
        if (step.act)
            step.act();
        mPhase = Phase::kSettling;
        mPhaseStart = now;
        return;
    case Phase::kSettling:
        if (now - mPhaseStart < step.settle)
            return;
        // A step without a name ends here. Setting mPhaseStart to 0 lets the next one begin its
        // own wait, with the full patience.
        if (step.measured.empty()) {
            mPhase = Phase::kWaiting;
            mPhaseStart = 0;
            ++mNext;
            return;
        }
        mPhase = Phase::kMeasuring;
        mPhaseStart = now;
        // From here on come the starting values of the running totals; the results are the
        // differences from them at the end of the stage.
        mCpuStart = ProcessorTime();
        mPresentsStart = mPresentCount;
        mWakesStart = procstatus::SwitchesByName();
        mRestChangesStart = Zelk::WidgetContainer::RestChanges();
        mUpdatesStart = mUpdateCount;
        // -1 stands for no X server to measure, and the end of the stage checks for it.
        mXServerStart = procstatus::XServerPid() ? procstatus::ProcessSeconds(procstatus::XServerPid()) : -1;
        return;
    case Phase::kMeasuring:
        if (now - mPhaseStart < mSeconds)
            return;
        // Threads are added together: 1.5 s of processor time over 10 s is 15 %, and several busy
        // threads can go beyond 100 %. The division is by the time really passed, which may be a
        // little over mSeconds.
        const double share = (ProcessorTime() - mCpuStart) / (now - mPhaseStart);
        double wakes = 0;
        const std::string eachThread = procstatus::SwitchesPerSecondSince(mWakesStart, now - mPhaseStart, &wakes);
        const double span = now - mPhaseStart;
        const double xEnd = mXServerStart >= 0 ? procstatus::ProcessSeconds(procstatus::XServerPid()) : -1;
        // When either reading is missing the share is -0.01, printed as -1.00 %, which cannot be
        // taken for a real figure.
        const double xShare = mXServerStart >= 0 && xEnd >= 0 ? (xEnd - mXServerStart) / span : -0.01;
        double drawn = 0, lost = 0, gap = 0, longest = 0;
        std::string longestScreen;
        {
            std::lock_guard<std::mutex> g(mFramesLock);
            // The end is left out of the span, and frames from the waiting and settling before it
            // are not counted, though they are in the list.
            drawn = double(std::count_if(mFrameEnds.begin(), mFrameEnds.end(),
                                         [&](double t) { return t >= mPhaseStart && t < now; })) / span;
            lost = procstatus::FrameTimes::RefreshesLost(mFrameEnds, mPhaseStart, now);
            gap = procstatus::FrameTimes::GapPercentile99(mFrameEnds, mPhaseStart, now);
            longest = mLongestFrame;
            longestScreen = mLongestScreen.empty() ? "none" : mLongestScreen;
            // Cleared under the same lock as the reading, so a frame that another thread finishes
            // meanwhile is kept for the next stage and not lost.
            mFrameEnds.clear();
            mLongestFrame = 0;
            mLongestScreen.clear();
        }
        std::printf("%-28s %5.2f %% of a core over %.1f s, %.1f MB resident, %d frames shown, %.1f frames drawn a "
                    "second, %.2f %% refreshes lost, %.1f ms gap p99, %.1f ms longest frame in %s, %.2f updates a "
                    "second, %.2f %% X server, %.0f thread wakes a second, %.0f widget wakes a second:%s\n",
                    step.measured.c_str(), 100.0 * share, span, ResidentMegabytes(), mPresentCount - mPresentsStart,
                    drawn, lost, gap, 1000.0 * longest, longestScreen.c_str(), (mUpdateCount - mUpdatesStart) / span,
                    100.0 * xShare, wakes,
                    double(Zelk::WidgetContainer::RestChanges() - mRestChangesStart) / span, eachThread.c_str());
        // Flushed stage by stage, so the results so far are out even if the run is cut short.
        std::fflush(stdout);
        // When the stage was measured, on the system's monotonic clock, for
        // a profile of the run to be cut by stage (scripts/playperf).
        std::fprintf(stderr, "stage %.6f %.6f %s\n", mPhaseStart, now, step.measured.c_str());
        mPhase = Phase::kWaiting;
        mPhaseStart = 0;
        ++mNext;
        return;
    }
}

bool PlayCostRun::AppStep(bool* updated)
{
    // Only the main thread plays: the loading screen's thread steps the game
    // meanwhile too.
    if (std::this_thread::get_id() == mMainThreadId.load() && mInMainLoop) {
        Advance();
        MusicManager* music = GetMusicManager();
        // A track is paused once, when its name is first seen to differ from the last one paused;
        // a new track has another name and is paused in its turn.
        if (mNoMusic && music && music->CurrentName() != mMusicPaused) {
            music->Pause();
            mMusicPaused = music->CurrentName();
        }
        OfficeScreen* office = GetOfficeScreen();
        // A step of the program need not bring an update, so the player is called just when the
        // count has moved, and with the difference: from 100 to 103 it is told 3.
        if (mPlayer && office && office->GetDay().IsDayRunning() && mUpdateCount != mPlayedUpdates) {
            mPlayer->OnUpdates(mUpdateCount - mPlayedUpdates);
            mPlayedUpdates = mUpdateCount;
        }
    }
    return GameApp::AppStep(updated);
}
