#pragma once
// The whole game as a player meets it: the program started as it starts
// (WinMain) from the generated game folder on the null platform, on a thread
// of its own, and driven only by keys and clicks posted to its window while
// its main loop sleeps in simulated time; what the player sees is read between
// two of those sleeps, and pref.dat where the player's progress is kept.
#include "GeneratedGame.h"

#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/core/PrefStore.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/MainMenu.h"
#include "game/flow/MessageBoxDialog.h"
#include "game/flow/SplashScreen.h"
#include "game/ui/UiElement.h"
#include "tests/game/flow/OfficeHands.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace playtest {

// The program on its own thread, handing the turn to the player each time its
// main thread sleeps and going on when the player has acted. While a level
// loads behind the loading screen, each sleep of the main thread hands the
// player the loading screen's steps instead: the player's thread takes them,
// as the screen's own thread would, until the game has caught up with the
// time slept, and then the program goes on. So a load takes the same steps
// on every run.
class Program {
public:
    explicit Program(plat::NullPlatform& platform) : mPlatform(platform) {}
    ~Program()
    {
        Release();
        LoadingScreen::SetHarnessSteps(false);
    }

    void Start()
    {
        LoadingScreen::SetHarnessSteps(true);
        mPlatform.clock.onSleep = [this](uint32_t slept) { OnSleep(slept); };
        mTurn = Turn::kProgram;
        mThread = std::thread([this] {
            mPlatform.clock.SetDrivingThread(std::this_thread::get_id());
            const int code = WinMain(0, 0, "", 1);
            std::lock_guard<std::mutex> lock(mLock);
            mExitCode = code;
            mTurn = Turn::kEnded;
            mSignal.notify_all();
        });
        Tick();
    }

    // The program runs on to its next sleep (or its end).
    void Tick()
    {
        std::unique_lock<std::mutex> lock(mLock);
        if (mTurn == Turn::kEnded)
            return;
        mTurn = Turn::kProgram;
        mSignal.notify_all();
        mSignal.wait(lock, [this] { return mTurn != Turn::kProgram; });
        while (mTurn == Turn::kLoading) {
            lock.unlock();
            StepLoading();
            lock.lock();
            mTurn = Turn::kProgram;
            mSignal.notify_all();
            mSignal.wait(lock, [this] { return mTurn != Turn::kProgram; });
        }
    }

    bool Ended()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mTurn == Turn::kEnded;
    }
    int ExitCode() const { return mExitCode; }
    // Sleeps of the main thread while the loading screen stepped the game.
    int LoadingSleeps() const { return mLoadingSleeps; }
    // A level's load behind the loading screen: the steps the player gave
    // it and those the screen took. The player owns them: a load takes
    // some, and no step but those given.
    struct Load {
        uint32_t given = 0;
        uint32_t taken = 0;
    };
    // The loads ended since the last call, on the player's turn.
    std::vector<Load> TakeLoads()
    {
        std::vector<Load> loads;
        loads.swap(mLoads);
        return loads;
    }
    // Called on the program's thread after every sleep of its main loop,
    // those behind the loading screen too, with the milliseconds slept. Set
    // it on the player's turn.
    void Watch(std::function<void(uint32_t)> watch) { mWatch = std::move(watch); }

    // The program goes on alone; a window close ends it where the player
    // left it.
    void Release()
    {
        if (!mThread.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(mLock);
            mReleased = true;
            if (mTurn != Turn::kEnded) {
                mPlatform.windows.Queue().Post({plat::WM_CLOSE, 0, 0});
                mTurn = Turn::kProgram;
            }
            mSignal.notify_all();
        }
        mThread.join();
        mPlatform.clock.onSleep = nullptr;
    }

private:
    enum class Turn { kProgram, kPlayer, kLoading, kEnded };

    // The loading screen's steps while the program sleeps: until a step
    // updates nothing (the game has caught up with the clock), at most the
    // updates of a long sleep.
    void StepLoading()
    {
        LoadingScreen* loading = gGameApp ? gGameApp->mLoadingScreen : nullptr;
        if (!loading)
            return;
        for (int step = 0, idle = 0; step < 4000 && idle < 8; ++step) {
            const int before = gGameApp->mUpdateCount;
            if (!loading->Step())
                return;
            ++mLoad.given;
            idle = gGameApp->mUpdateCount == before ? idle + 1 : 0;
        }
    }
    // A load is what the loading screen takes between two sleeps of the
    // program outside it: the sleeps behind it between them, or steps the
    // screen took that no sleep saw.
    void NoteLoad(bool loading)
    {
        LoadingScreen* screen = gGameApp->mLoadingScreen;
        if (!screen)
            return;
        if (loading && !mInLoad) {
            mInLoad = true;
            mLoad = {0, 0};
        } else if (!loading) {
            const uint32_t taken = screen->StepsTaken();
            if (mInLoad || taken != mTakenBefore)
                mLoads.push_back({mInLoad ? mLoad.given : 0, taken - mTakenBefore});
            mInLoad = false;
            mTakenBefore = taken;
        }
    }

    // Only the main loop's sleeps hand over: before and after it the screens
    // are being made or taken down.
    void OnSleep(uint32_t slept)
    {
        if (!gGameApp || !gGameApp->mInMainLoop)
            return;
        if (mWatch)
            mWatch(slept);
        const bool loading = gGameApp->mLoadingScreen && gGameApp->mLoadingScreen->IsStepping();
        if (loading)
            ++mLoadingSleeps;
        NoteLoad(loading);
        std::unique_lock<std::mutex> lock(mLock);
        if (mReleased)
            return;
        mTurn = loading ? Turn::kLoading : Turn::kPlayer;
        mSignal.notify_all();
        mSignal.wait(lock, [this] { return mTurn == Turn::kProgram || mReleased; });
    }

    plat::NullPlatform& mPlatform;
    std::thread mThread;
    std::mutex mLock;
    std::condition_variable mSignal;
    Turn mTurn = Turn::kEnded;
    bool mReleased = false;
    int mExitCode = -1;
    int mLoadingSleeps = 0;
    bool mInLoad = false;
    Load mLoad;
    uint32_t mTakenBefore = 0;
    std::vector<Load> mLoads;
    std::function<void(uint32_t)> mWatch;
};

// What pref.dat holds.
struct Prefs {
    bool exists = false;
    PrefHeader header;
    ProfileRecord profile;
    bool valid = false;
    HiscoreTables tables;
};

// A player at the program's window.
class ProgramPlayer : public flowtest::GeneratedGame {
protected:
    void SetUp() override
    {
        GeneratedGame::SetUp();
        prefPath = (std::filesystem::path(user.Path()) / "documents" / "Tarnwick Games" / "Quillmore" / "pref.dat").string();
    }
    void TearDown() override
    {
        program.reset();
        GeneratedGame::TearDown();
    }

    // The program started afresh; its loading done.
    void StartProgram()
    {
        program = std::make_unique<Program>(platform);
        program->Start();
        ASSERT_TRUE(WaitForLoading());
        app = gGameApp;
    }
    // The program's loading thread works in real time, while the program's
    // sleeps pass at once as the player takes them: its end is waited for
    // itself, the program held at its sleep meanwhile, for as long as the
    // slowest machine may take; then the program hands the loading over.
    bool WaitForLoading()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
        while (!program->Ended() && !(gGameApp && gGameApp->mLoadingFinished.load())) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return Until([] { return gGameApp && gGameApp->mLoadingCompleteHandled; }, 100);
    }

    void Tick() { program->Tick(); }
    // Ticks until done, at most limit sleeps of the program.
    bool Until(const std::function<bool()>& done, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (program->Ended())
                return false;
            if (done())
                return true;
            Tick();
        }
        return done();
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n && !program->Ended(); ++i)
            Tick();
    }

    // Whether the player sees the element whole and still: it and its
    // parents shown, no show or hide under way, each where its layout puts it
    // (no effect moving or scaling it).
    bool Settled(UiElement* element)
    {
        for (Zelk::WidgetContainer* at = element; at && at != app->mWidgetManager.get(); at = at->mParent) {
            auto* ui = dynamic_cast<UiElement*>(at);
            if (!ui || !ui->mVisible || ui->IsShowInProgress() || ui->IsHideInProgress())
                return false;
            if (ui->mX != ui->GetLayoutX() || ui->mY != ui->GetLayoutY() || ui->mWidth != ui->GetLayoutWidth() ||
                ui->mHeight != ui->GetLayoutHeight())
                return false;
        }
        return true;
    }
    // The element's middle, or the point dx to the right of its left edge.
    Zelk::Point PointOn(UiElement* element, int dx = -1)
    {
        const Zelk::Point at = element->GetScreenPos();
        return {at.mX + (dx >= 0 ? dx : element->mWidth / 2), at.mY + element->mHeight / 2};
    }
    // Settled, and the topmost widget at the point.
    bool Shown(UiElement* element, int dx = -1)
    {
        if (!element || !Settled(element))
            return false;
        const Zelk::Point at = PointOn(element, dx);
        return app->mWidgetManager->GetWidgetAtPoint(at.mX, at.mY) == element;
    }
    // A left click on the element once the player sees it there.
    void ClickAt(UiElement* element, int dx = -1)
    {
        ASSERT_NE(element, nullptr);
        ASSERT_TRUE(Until([&] { return Shown(element, dx); }, 3000)) << "never seen whole";
        hands->Press(PointOn(element, dx));
        Ticks(3);
    }
    void Click(UiElement* from, const std::string& path)
    {
        UiElement* element = Find(from, path);
        ASSERT_NE(element, nullptr) << path;
        ClickAt(element);
        ASSERT_FALSE(HasFatalFailure()) << path;
    }
    void Key(int key)
    {
        platform.windows.Queue().Post({plat::WM_KEYDOWN, uintptr_t(key), 0});
        platform.windows.Queue().Post({plat::WM_KEYUP, uintptr_t(key), 0});
        Ticks(3);
    }
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text)
            platform.windows.Queue().Post({plat::WM_CHAR, uintptr_t(c), 0});
        Ticks(3);
    }
    // The question's answer, once its box is up.
    void Answer(const std::string& button)
    {
        ASSERT_TRUE(Until([] { return gMessageBox && gMessageBox->mVisible; }, 500));
        Click(gMessageBox, button);
    }

    // A key for each page of the splash, each page seen first, to the front
    // end.
    void PassTheSplash()
    {
        SplashScreen* splash = app->mSplashScreen;
        ASSERT_NE(splash, nullptr);
        for (size_t page = 0; page < splash->GetPages().size() && splash->mVisible; ++page) {
            ASSERT_TRUE(Until([&] { return !splash->mVisible || splash->GetCurrentPage() == int(page); }, 1000));
            Ticks(20);
            Key(' ');
        }
        ASSERT_TRUE(Until([&] { return !splash->mVisible; }, 1000)) << "the splash did not end";
    }

    // On the creation panel: a profile of that name with the man's look,
    // then the main panel.
    void CreateProfile(const std::wstring& name)
    {
        MainMenu* menu = app->mMainMenu;
        ASSERT_TRUE(Until([&] { return Shown(Find(menu, "create_profile/create")); }, 2000));
        Click(menu, "create_profile/bossman_btn");
        Click(menu, "create_profile/entername_text");
        Type(name);
        Click(menu, "create_profile/create");
        ASSERT_TRUE(Until([&] { return Shown(Find(menu, "main_menu_dlg/career")); }, 2000));
    }

    // The main panel's "quit" and "yes": the program ends, with 0.
    void QuitTheGame()
    {
        Click(app->mMainMenu, "main_menu_dlg/quit");
        Answer("btn_yes");
        Until([] { return false; }, 2000);
        EXPECT_TRUE(program->Ended());
        program->Release();
        EXPECT_EQ(program->ExitCode(), 0);
    }

    Prefs ReadPrefs()
    {
        Prefs prefs;
        prefs.exists = std::filesystem::exists(prefPath);
        if (prefs.exists) {
            PrefStore store(prefPath, prefs.header, prefs.profile, prefs.valid, prefs.tables);
            EXPECT_TRUE(store.Load());
        }
        return prefs;
    }

    // The one box a first start shows is the 3D test's notice (no vhw.dat
    // is shipped, so its defaults decide); any other is a report of data the
    // game could not use.
    void ExpectNoReportBoxes()
    {
        for (const auto& shown : platform.messageBoxes.Log()) {
            const std::string text(shown.text.begin(), shown.text.end());
            if (text.rfind("Hardware Acceleration was switched on", 0) != 0)
                ADD_FAILURE() << "message box: " << text;
        }
    }

    std::string prefPath;
    std::unique_ptr<Program> program;
    GameApp* app = nullptr;
    std::unique_ptr<peopletest::OfficeHands> hands =
        std::make_unique<peopletest::OfficeHands>(platform, [this] { Tick(); });
};

} // namespace playtest
