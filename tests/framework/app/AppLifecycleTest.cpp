/*
 * These tests take an application object on the null platform from construction through Init to
 * its close and destruction, and check what each stage leaves behind. They read the results from
 * the application's fields, the global pointers, the settings store and the log of message boxes.
 * Part of the work happens in the destructor, so several tests end the application in an inner
 * block and check afterwards. Paths that end the process run in a child process, which reports
 * back through its exit code and error output.
 */
#include "AppFixture.h"
#include "framework/base/PathUtil.h"
#include "framework/base/StringUtil.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/D3DTester.h"
#include "framework/resources/ResourceManager.h"
#include "framework/sound/DSoundManager.h"
#include "framework/sound/MusicInterface.h"
#include "framework/widgets/Dialog.h"
#include "platform/app/ExitCodes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Zelk;

namespace {
// The mRegKey that the test applications set, under SOFTWARE. The tests seed and read settings
// here, so the two texts must change together.
const char* kKey = "SOFTWARE\\Test Co\\Test Game";
}

using Lifecycle = AppTest;

// POSIX leaves it to the program to declare this. The second-copy test passes these variables on
// to its child.
extern char** environ;

TEST_F(Lifecycle, ConstructionSetsTheDefaults)
{
    TestApp app;
    EXPECT_EQ(gAppBase, &app);
    EXPECT_EQ(gCrashApp, &app);
    EXPECT_EQ(app.mSaturationTable[0], 0);
    EXPECT_EQ(app.mSaturationTable[255], 255);
    // Entries follow the index up to 255 and then stay there. The probes are both ends and both
    // sides of that bend.
    EXPECT_EQ(app.mSaturationTable[256], 255);
    EXPECT_EQ(app.mSaturationTable[511], 255);
    EXPECT_EQ(app.mAspectRatio, Ratio(4, 3));
    // The second argument is only the fallback for an id without a text: "x" is ignored here,
    // while the next check gets its fallback back.
    EXPECT_EQ(app.GetString("DIALOG_BUTTON_OK", L"x"), L"OK");
    EXPECT_EQ(app.GetString("NO_SUCH_ID", L"fallback"), L"fallback");
    EXPECT_TRUE(app.mPageFlippingAllowed);
}

TEST_F(Lifecycle, GlobalsAreClearedWhenTheApplicationDies)
{
    {
        TestApp app;
    }
    EXPECT_EQ(gAppBase, nullptr);
    EXPECT_EQ(gCrashApp, nullptr);
}

TEST_F(Lifecycle, TabletForbidsPageFlipping)
{
    // Must be set before the application is constructed: Init is not called here, so the
    // constructor alone has to notice it.
    platform.windows.tablet = true;
    TestApp app;
    EXPECT_TRUE(app.mTabletPC);
    EXPECT_FALSE(app.mPageFlippingAllowed);
}

TEST_F(Lifecycle, InitBuildsWindowsDisplaySoundAndDataFolder)
{
    TestApp app;
    app.Init();
    EXPECT_TRUE(app.mInitialized);
    EXPECT_NE(app.mMainWindow.load(), 0u);
    EXPECT_NE(app.mInvisWindow, 0u);
    EXPECT_NE(app.mDDInterface.load(), nullptr);
    EXPECT_NE(app.mSoundManager, nullptr);
    // An assertion that stops the test, because MusicVolumePassedOn goes through this pointer.
    ASSERT_NE(app.mMusicInterface, nullptr);
    // RecordingMusic starts at -1, so 0.85 can only have been passed on by the application.
    EXPECT_DOUBLE_EQ(app.MusicVolumePassedOn(), 0.85);
    EXPECT_EQ(GetAppDataFolder(), platform.folders.appData + "\\TestProduct\\");
    EXPECT_EQ(app.mWidgetManager->mScreenRect.mWidth, 800);
}

TEST_F(Lifecycle, SmallDesktopForcesFullScreen)
{
    // Full screen is forced when the desktop is no larger than 800 x 600 in either direction that
    // matters: 1024 x 600 fails on its height alone, and 801 x 601 just passes. A stored
    // ScreenMode of 1 also gives full screen, but does not count as forced.
    struct {
        int w, h;
        uint32_t screenMode;
        bool windowedWanted, forced;
    } cases[] = {
        {800, 600, 0, false, true},
        {1024, 600, 0, false, true},
        {801, 601, 0, true, false},
        {1024, 768, 1, false, false}, // full screen by choice
    };
    for (auto& c : cases) {
        platform.windows.desktopWidth = c.w;
        platform.windows.desktopHeight = c.h;
        // The settings outlive each application, so every case writes its own mode before Init
        // reads it.
        platform.settings.SetDword(kKey, "ScreenMode", c.screenMode);
        TestApp app;
        app.Init();
        EXPECT_EQ(app.mWindowedWanted, c.windowedWanted) << c.w << "x" << c.h;
        EXPECT_EQ(app.mFullScreenForced, c.forced) << c.w << "x" << c.h;
    }
}

TEST_F(Lifecycle, MutingCountsAndPassesSilenceOn)
{
    TestApp app;
    app.Init();
    // Mutes are counted: two mutes and one unmute leave a count of 1, so the sound is still off.
    app.Mute(false);
    app.Mute(false);
    app.Unmute(false);
    EXPECT_TRUE(app.IsMuted());
    // A volume set while muted is remembered but not heard: the getter gives 0.5, the music
    // interface gets 0, and the last unmute passes on the 0.5.
    app.SetMusicVolume(0.5);
    EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.5);
    EXPECT_DOUBLE_EQ(app.MusicVolumePassedOn(), 0.0);
    app.Unmute(false);
    EXPECT_FALSE(app.IsMuted());
    EXPECT_DOUBLE_EQ(app.MusicVolumePassedOn(), 0.5);
    app.Unmute(false); // at zero: nothing changes but the volumes pass on again
    EXPECT_EQ(app.mMuteCount, 0);
    EXPECT_DOUBLE_EQ(app.MusicVolumePassedOn(), 0.5);
    // Unlike muting, this changes the volume the getter reports, and the second call brings the
    // earlier one back.
    app.ToggleSound();
    EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.0);
    app.ToggleSound();
    EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.5);
}

TEST_F(Lifecycle, MissingDirectXShowsTheBoxAndExitsBeforeAnyWindow)
{
    for (const char* module : {"ddraw.dll", "dsound.dll"}) {
        // The child process keeps the absent module to itself, so the second round lacks only its
        // own library.
        EXPECT_EXIT(
            {
                platform.modules.SetAbsent(module, true);
                TestApp app;
                struct Box : plat::MessageBoxes {
                    plat::NullWindowSystem* windows;
                    int Show(const std::wstring& text, const std::wstring& caption, uint32_t flags) override
                    {
                        // The parent cannot see the child's message log, so the box is printed for
                        // the pattern to match. Flags print in hexadecimal, and the window count
                        // shows that none was open yet.
                        fprintf(stderr, "box '%s' flags %x windows %zu\n", WStringToString(caption).c_str(),
                                flags, windows->LiveWindows());
                        return plat::IDOK;
                    }
                } box;
                box.windows = &platform.windows;
                plat::Services s = plat::Get();
                s.messageBoxes = &box;
                plat::Install(s);
                app.Init();
            },
            ::testing::ExitedWithCode(plat::kExitMissingLibrary), "box 'You need DirectX' flags 10 windows 0");
    }
}

// The destructor's question about hardware acceleration, and what it stores;
// a close the session sends (a signal, the display gone) asks nothing.
TEST_F(Lifecycle, HardwareAccelerationQuestionTable)
{
    enum Is3D { Untouched, Wrote0, Wrote1 };
    // Called ends the run by calling Shutdown directly; the other two send a close message through
    // the main loop.
    enum Close { Called, ByPerson, BySession };
    struct Case {
        const char* what;
        bool changed;
        int stored; // -1: no value
        bool testerClean;
        bool is3D;
        bool renderTargetFailed;
        std::vector<int> answers;
        int questions;
        Is3D result;
        Close close = Called;
    } cases[] = {
        {"unchanged, no trouble", false, -1, false, true, false, {}, 0, Untouched},
        {"changed, value stored", true, 0, false, true, false, {}, 0, Wrote1},
        {"changed, clean tester", true, -1, true, true, false, {}, 0, Wrote1},
        {"changed, 3D off", true, -1, false, false, false, {}, 0, Untouched},
        {"changed, asked, yes", true, -1, false, true, false, {plat::IDYES}, 1, Wrote1},
        {"changed, asked, no", true, -1, false, true, false, {plat::IDNO}, 1, Untouched},
        {"asked yes skips the second", true, -1, false, true, true, {plat::IDYES}, 1, Wrote1},
        {"render target failed, keep", false, -1, false, true, true, {plat::IDYES}, 1, Untouched},
        {"render target failed, no", false, -1, false, true, true, {plat::IDNO}, 1, Wrote0},
        {"stored value, then trouble", true, 1, false, true, true, {plat::IDNO}, 1, Wrote0},
        {"a person's close asks", true, -1, false, true, false, {plat::IDNO}, 1, Untouched, ByPerson},
        {"the session's close keeps 3D on", true, -1, false, true, false, {}, 0, Wrote1, BySession},
        {"the session's close after trouble", false, -1, false, true, true, {}, 0, Untouched, BySession},
        {"the session's close with 3D off", true, -1, false, false, false, {}, 0, Untouched, BySession},
    };
    for (const Case& c : cases) {
        platform.settings.Clear();
        platform.messageBoxes.Clear();
        // Stored as 100 or 101, so a value left alone cannot be mistaken for a 0 or 1 written at
        // the end.
        if (c.stored >= 0)
            platform.settings.SetDword(kKey, "Is3D", uint32_t(c.stored) + 100); // recognisable
        for (int a : c.answers)
            platform.messageBoxes.QueueAnswer(a);
        {
            TestApp app;
            app.mRegKey = "Test Co\\Test Game";
            app.Init();
            DDInterface* dd = app.mDDInterface;
            // The trouble is staged after Init, which would otherwise settle these values itself,
            // and before the close, which depends on them.
            app.m3DChangedThisRun = c.changed;
            if (!dd->mD3DTester)
                dd->mD3DTester = std::make_unique<D3DTester>();
            dd->mD3DTester->mFailureReason.clear();
            dd->mD3DTester->mWarning = c.testerClean ? "" : "Unsupported video card: test";
            dd->mIs3D = c.is3D;
            gDeviceLost = c.renderTargetFailed; // the renderer could not set its render target
            if (c.close == Called) {
                app.Shutdown();
            } else {
                // The message's first parameter tells the two closes apart: kCloseUnattended marks
                // the session's, 0 a person's.
                const uintptr_t from = c.close == BySession ? plat::kCloseUnattended : 0;
                platform.windows.Queue().Post({plat::WM_CLOSE, from, 0});
                app.Start();
            }
            // Starts afresh just before the block ends, so the count below is about the
            // destructor's question.
            platform.messageBoxes.Clear();
            for (int a : c.answers)
                platform.messageBoxes.QueueAnswer(a);
            // the destructor asks
        }
        auto log = platform.messageBoxes.Log();
        EXPECT_EQ(int(log.size()), c.questions) << c.what;
        for (auto& box : log) {
            EXPECT_EQ(box.flags, plat::MB_YESNO | plat::MB_ICONQUESTION) << c.what;
            EXPECT_NE(box.caption.find(L"Hardware Acceleration Confirmation"), std::wstring::npos);
        }
        // Neither 0 nor 1, so a read that finds nothing and leaves it alone cannot pass for a
        // written answer.
        uint32_t v = 12345;
        bool has = platform.settings.GetDword(kKey, "Is3D", v);
        switch (c.result) {
        case Untouched:
            if (c.stored >= 0)
                EXPECT_EQ(v, uint32_t(c.stored) + 100) << c.what;
            else
                EXPECT_FALSE(has) << c.what;
            break;
        case Wrote0:
            EXPECT_EQ(v, 0u) << c.what;
            break;
        case Wrote1:
            EXPECT_EQ(v, 1u) << c.what;
            break;
        }
    }
    // A global that the fixture's TearDown does not reset; left set, it would reach later tests.
    gDeviceLost = false;
}

namespace {

// What the end of an application let go of, in order.
std::vector<std::string> gGone;

// The overloads are chosen by pointer type alone, which is why a null pointer will do.
const char* PartName(Dialog*) { return "dialog"; }
const char* PartName(WidgetManager*) { return "widget manager"; }
const char* PartName(ResourceManager*) { return "resource manager"; }
const char* PartName(DDInterface*) { return "display"; }
const char* PartName(MusicInterface*) { return "music"; }
const char* PartName(DSoundManager*) { return "sound"; }

// A part of the application that notes when it goes.
template <typename Part>
struct Gone : Part {
    using Part::Part;
    // Runs before the part's own destructor, so the entry marks the moment its destruction begins.
    ~Gone() override { gGone.push_back(PartName(static_cast<Part*>(nullptr))); }
};
// Writes into the same list as the parts, so the question's place in the order can be checked.
struct AskedBoxes : plat::NullMessageBoxes {
    int Show(const std::wstring& text, const std::wstring& caption, uint32_t flags) override
    {
        gGone.push_back("question");
        return plat::IDYES;
    }
};
struct EndingApp : ZelkAppBase {
    EndingApp()
    {
        mRegKey = "Test Co\\Test Game";
        mLoadingThreadWanted = false;
    }
    std::unique_ptr<MusicInterface> CreateMusicInterface(plat::WindowHandle) override
    {
        return std::make_unique<Gone<MusicInterface>>();
    }
};

} // namespace

// The end asks its question while everything is there, then lets go of the
// registered dialogs, the widget manager, the resource manager, the display,
// the music interface and the sound manager, in that order.
TEST_F(Lifecycle, TheEndAsksFirstThenLetsGoInOrder)
{
    AskedBoxes boxes;
    plat::Get().messageBoxes = &boxes;
    gGone.clear();
    {
        EndingApp app;
        // The noting parts go in before Init. Were Init to replace one, its entry would appear
        // early and the empty-list check after Shutdown would fail.
        app.mWidgetManager = std::make_unique<Gone<WidgetManager>>(&app);
        app.mResourceManager = std::make_unique<Gone<ResourceManager>>(&app, static_cast<ResourceHost*>(nullptr));
        app.mSoundManager = std::make_unique<Gone<DSoundManager>>(0, false);
        app.AdoptDisplay(std::make_unique<Gone<DDInterface>>(&app));
        app.Init();
        // The test never deletes the dialog: its entry has to come from the application that
        // registered it.
        auto* dialog = new Gone<Dialog>(nullptr, nullptr, 7, false, L"Header", L"Lines", L"OK", BUTTONS_FOOTER);
        dialog->Resize(100, 100, 300, 200);
        app.RegisterDialog(dialog);
        gDeviceLost = true; // the renderer had trouble: the end asks whether to keep 3D
        app.Shutdown();
        // Shutdown lets go of nothing and asks nothing; all of that waits for the destructor.
        EXPECT_TRUE(gGone.empty());
    }
    gDeviceLost = false;
    // The boxes are local to this test, so the fixture's must be back before it returns.
    plat::Get().messageBoxes = &platform.messageBoxes;
    EXPECT_EQ(gGone, (std::vector<std::string>{"question", "dialog", "widget manager", "resource manager", "display",
                                               "music", "sound"}));
}

// The second copy runs as a process of its own: this test binary again, told
// by the environment to play the second copy (see SecondCopyProcess).
TEST_F(Lifecycle, SecondCopyNotifiesTheFirstAndEndsWithZero)
{
    TestApp first;
    first.Init();

    // The runtime folder is where the copies find each other, so the child must use this one and
    // not its own.
    std::string runtime = "ZELK_SECOND_COPY_RUNTIME=" + platform.folders.runtime;
    std::string filter = "--gtest_filter=Lifecycle.SecondCopyProcess";
    char self[4096];
    // readlink adds no terminating zero, so one byte is kept free for it.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    char* argv[] = {self, filter.data(), nullptr};
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    // The array only points into this string, which must stay alive and unchanged until the spawn.
    envp.push_back(runtime.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self, nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    platform.clock.Advance(10);
    // The notice comes from another process in real time, which the simulated clock does not
    // govern: up to 2000 steps with a real millisecond's sleep after each.
    for (int i = 0; i < 2000 && first.notifies.empty(); ++i) {
        first.AppStep(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(first.notifies.size(), 1u);
    EXPECT_EQ(first.notifies[0], (std::pair<uintptr_t, intptr_t>(0, 0)));
    EXPECT_GE(platform.windows.Find(first.mMainWindow)->raiseCount, 1);
}

// A first copy that holds the lock but cannot be told (it has no socket):
// the second copy still ends with 0, and says why nothing came up.
TEST_F(Lifecycle, ASecondCopyThatCannotReachTheFirstSaysSo)
{
    // The name is the product name followed by "Mutex.lock". The lock belongs to this open file,
    // so the second copy's own attempt to take it fails until the close below.
    const int first = open((platform.folders.runtime + "/TestProductMutex.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(first, 0);
    ASSERT_EQ(flock(first, LOCK_EX | LOCK_NB), 0);
    // Exit code 3 would mean that Init returned instead of ending the second copy.
    EXPECT_EXIT(
        {
            TestApp second;
            second.Init();
            _exit(3);
        },
        ::testing::ExitedWithCode(0), "Another copy of this program is running, but it could not be reached");
    close(first);
}

TEST_F(Lifecycle, SecondCopyProcess)
{
    // Set only by the parent test, so an ordinary run of all tests skips this one.
    const char* runtime = getenv("ZELK_SECOND_COPY_RUNTIME");
    if (!runtime)
        GTEST_SKIP() << "run by SecondCopyNotifiesTheFirstAndEndsWithZero";
    // Replaces just the instance service, which would otherwise use this process's own folder and
    // find no first copy.
    plat::SingleInstance own(runtime);
    plat::Services s = plat::Get();
    s.instance = &own;
    plat::Install(s);
    TestApp second;
    second.Init(); // the second copy ends here, with exit code 0
    _exit(3);
}
