// Frames drawn in bands: a frame in which only the looks of elements, the
// office's scene or the cursor changed is drawn in bands around what changed
// and presented in those rows only. Each such frame must show exactly the
// pixels the same frame drawn whole and presented whole shows, through the 3D
// renderer (full screen, presented by flips) and the 2D blitters (windowed,
// presented by blits), on the front end's screens and through stretches of
// day 60 played by the scripted player: its first seconds, then crowded with
// clients walking in and out, with the escape menu over it. Every frame of the
// whole day is compared by the disabled case below, which scripts/wholedays
// runs in a release build.
#include "DemoGame.h"

#include "framework/widgets/WidgetManager.h"
#include "game/flow/BriefingDialog.h"
#include "game/flow/CareerScreen.h"
#include "game/flow/EscapeMenu.h"
#include "game/flow/HelpDialog.h"
#include "game/flow/HiscoresDialog.h"
#include "game/flow/MainMenu.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/OptionsDialog.h"
#include "game/flow/ScreenCalls.h"
#include "game/flow/SplashScreen.h"
#include "game/world/Client.h"
#include "game/world/OfficeWorld.h"
#include "game/world/SceneObject.h"
#include "platform/ddraw/DirectDraw.h"
#include "tools/autoplay/AutoPlayer.h"
#include "tools/autoplay/ClientCrowd.h"

#include <functional>
#include <map>
#include <utility>

namespace {

using namespace flowtest;

struct Renderer {
    bool use3D;
    bool windowed;
};

class FrameRows : public DemoGame, public ::testing::WithParamInterface<Renderer> {
protected:
    void SetUp() override
    {
        DemoGame::SetUp();
        if (!app)
            return;
        // A flip shows at once: the frames are compared, not paced.
        plat::DirectDrawDevice::Get().config.refreshRate = 0;
        app->SwitchScreenMode(GetParam().windowed, GetParam().use3D, true);
        ASSERT_EQ(app->Is3DAccelerated(), GetParam().use3D);
    }

    std::vector<uint32_t> Shown()
    {
        int width = 0, height = 0;
        return platform.windows.LastFrame(width, height);
    }

    // One update as the loop runs it, with the window's messages first.
    void Update()
    {
        if (crowd)
            crowd->Keep();
        gametest::TickApp(*app, platform);
        if (player && app->GetOfficeScreen() && app->GetOfficeScreen()->GetDay().IsDayRunning())
            player->OnUpdates(1);
        if (OfficeScreen* office = app->GetOfficeScreen(); office && office->mVisible) {
            bool moved = false;
            for (SceneObject* object : std::as_const(office->GetDay()).GetWorld().Objects()) {
                const Zelk::Point at = object->IsVisible() ? object->GetPosition() : Zelk::Point{-1, -1};
                auto [was, added] = mPlaces.try_emplace(object, at);
                moved = moved || (!added && (was->second.mX != at.mX || was->second.mY != at.mY) && at.mX >= 0);
                was->second = at;
            }
            mMoves += moved;
        }
    }

    // The clients in the office.
    static int Clients()
    {
        int clients = 0;
        for (int i = 0; i < OfficeWorld::kClientPlaces; ++i)
            if (Client* client = GetClient(i); client && client->IsVisible())
                ++clients;
        return clients;
    }

    // Day 60, the busiest, from its briefing, the scripted player at work.
    OfficeScreen* BeginDay60()
    {
        app->GetCurrentProfile()->mLevel = 60;
        app->mCareerScreen->Hide();
        app->StartOfficeLevel(60);
        OfficeScreen* office = app->GetOfficeScreen();
        if (!office)
            return nullptr;
        Run(100, "the briefing");
        Click(office->GetBriefing(), "continue");
        player = std::make_unique<AutoPlayer>(app.get());
        return office;
    }

    // The front end's screens, from the splash to the career screen.
    int FrontEnd()
    {
        MainMenu* menu = app->mMainMenu;
        struct Step {
            std::string what;
            std::function<void()> act;
            int updates;
        } steps[] = {
            {"the splash", [] {}, 150},
            {"the first start's name panel", [&] { app->mSplashScreen->Hide(); }, 200},
            {"a name typed",
             [&] {
                 app->mWidgetManager->KeyChar(L'B');
                 app->mWidgetManager->KeyChar(L'o');
             },
             60},
            {"the pointer over a button",
             [&] {
                 app->mWidgetManager->MouseMove(300, 420);
                 app->mWidgetManager->MouseMove(500, 415);
             },
             60},
            {"the profile made", [&] { Click(menu, "create_profile/create"); }, 150},
            {"the help", [&] { app->mHelpDialog->Show(); }, 150},
            {"the help closed", [&] { app->mHelpDialog->Hide(); }, 100},
            {"the options", [&] { app->mOptionsDialog->Show(); }, 150},
            {"the options closed", [&] { app->mOptionsDialog->Hide(); }, 100},
            {"the hiscores", [&] { app->mHiscoresDialog->Show(); }, 150},
            {"the hiscores closed", [&] { app->mHiscoresDialog->Hide(); }, 100},
            {"the career", [&] { app->mCareerScreen->Show(); }, 200},
        };
        int banded = 0;
        for (const Step& step : steps) {
            step.act();
            banded += Run(step.updates, step.what);
        }
        return banded;
    }

    // The frame drawn and presented as the loop does; when it was drawn in
    // bands (or not at all, its changes hidden under covers), it is drawn
    // and presented whole once more and the window's two frames compared. 1
    // when it was drawn in bands.
    int Frame(const std::string& what)
    {
        Zelk::WidgetManager* manager = app->mWidgetManager.get();
        const int before = manager->mBandFrames, coveredBefore = manager->mCoveredFrames;
        app->Draw();
        if (manager->mBandFrames == before && manager->mCoveredFrames == coveredBefore)
            return 0;
        const std::vector<uint32_t> banded = Shown();
        manager->MarkOverlayDirty();
        manager->DrawScreen();
        app->PresentFrame(nullptr);
        const std::vector<uint32_t> whole = Shown();
        if (banded != whole && mMismatches++ < 3) {
            size_t count = 0, first = banded.size(), last = 0;
            for (size_t k = 0; k < banded.size() && k < whole.size(); ++k)
                if (banded[k] != whole[k]) {
                    ++count;
                    first = std::min(first, k);
                    last = k;
                }
            ADD_FAILURE() << what << ", update " << app->mUpdateCount << ": " << count << " pixels differ, from pixel "
                          << first % 800 << "," << first / 800 << " to " << last % 800 << "," << last / 800;
        }
        return 1;
    }

    // n updates, a frame after every one, or after 2, 2, 1, ... as a 60 Hz
    // display takes them.
    int Run(int n, const std::string& what, bool paced = false)
    {
        int banded = 0;
        for (int i = 0, frame = 0; i < n;) {
            const int updates = paced ? (frame++ % 3 == 2 ? 1 : 2) : 1;
            for (int k = 0; k < updates; ++k, ++i)
                Update();
            banded += Frame(what);
        }
        return banded;
    }

    // Clients in the office when it is crowded.
    static constexpr int kBusy = 6;
    std::unique_ptr<AutoPlayer> player;
    std::unique_ptr<ClientCrowd> crowd;
    // Where each office object was after the last update (-1, -1 hidden),
    // and the updates after which a shown one stood elsewhere.
    std::map<SceneObject*, Zelk::Point> mPlaces;
    int mMoves = 0;
    int mMismatches = 0;
};

TEST_P(FrameRows, AFrameDrawnInItsChangedRowsHoldsThePixelsOfTheWholeFrame)
{
    // Not a check that proves nothing: the pulsing title and the caret, at
    // least, change a few rows at a time, and the title pulses under the
    // dialogs' opaque panels, which hide part of it (through the renderer;
    // the 2D blitters hide only changes covered whole).
    const int covered = app->mWidgetManager->mCoveredFrames;
    EXPECT_GT(FrontEnd(), 20);
    if (GetParam().use3D)
        EXPECT_GT(app->mWidgetManager->mCoveredFrames - covered, 50);

    OfficeScreen* office = BeginDay60();
    ASSERT_NE(office, nullptr);
    // Its first seconds: the first client walks in, the boss sets off.
    int banded = Run(150, "day 60 begun", true);
    // Busier than it ever is: its clients one after another, every chair
    // taken, people walking in and out.
    crowd = std::make_unique<ClientCrowd>(office, OfficeWorld::kClientPlaces);
    for (int i = 0; i < 3000 && Clients() < kBusy; ++i)
        Update();
    EXPECT_GE(Clients(), kBusy);
    banded += Run(300, "day 60 crowded", true);
    EXPECT_GT(mMoves, 150) << "people walk";
    office->KeyUp(27);
    banded += Run(60, "the escape menu over day 60", true);
    Click(office->GetEscapeMenu(), "resume");
    banded += Run(60, "day 60 resumed", true);
    EXPECT_GT(player->Actions(), 0);
    EXPECT_GT(banded, 250);
}

// A day that stands still is written down once, and what changes it from
// outside its updates shows at the next frame: under the escape menu no
// frame writes the office down again; the office's objects hidden through
// the screen's world, then shown again, are drawn in bands as the whole
// frame shows them.
TEST_P(FrameRows, AStillDayIsWrittenDownOnceAndWhatChangesItShows)
{
    app->mSplashScreen->SetVisible(false);
    ASSERT_NO_FATAL_FAILURE(MakeProfile(L"Ada", "man", 60));
    OfficeScreen* office = BeginDay60();
    ASSERT_NE(office, nullptr);
    Run(150, "day 60 begun", true);
    office->KeyUp(27);
    Run(60, "the escape menu over day 60", true);
    ASSERT_TRUE(office->GetEscapeMenu()->mVisible);
    ASSERT_FALSE(office->GetDay().IsDayRunning());
    const uint64_t writes = office->GetSceneWrites();
    EXPECT_EQ(Run(120, "the day still under the menu", true), 0);
    EXPECT_EQ(office->GetSceneWrites(), writes) << "written down again though nothing changed";

    const std::vector<uint32_t> before = Shown();
    std::vector<SceneObject*> shown;
    for (SceneObject* object : office->GetDay().GetWorld().Objects())
        if (object->IsVisible())
            shown.push_back(object);
    ASSERT_FALSE(shown.empty());
    for (SceneObject* object : shown)
        object->SetVisible(false);
    EXPECT_EQ(Run(1, "the objects hidden under the menu"), 1);
    const std::vector<uint32_t> hidden = Shown();
    EXPECT_TRUE(hidden != before) << "the hidden objects still show";
    for (SceneObject* object : shown)
        object->SetVisible(true);
    EXPECT_EQ(Run(1, "the objects shown again under the menu"), 1);
    EXPECT_TRUE(Shown() != hidden) << "the objects shown again do not show";

    Run(10, "the day still again", true);
    const uint64_t again = office->GetSceneWrites();
    EXPECT_EQ(Run(60, "the day still again", true), 0);
    EXPECT_EQ(office->GetSceneWrites(), again) << "written down again though nothing changed";
}

// The same through the whole of day 60, every frame (minutes even in a
// release build: scripts/wholedays).
TEST_P(FrameRows, DISABLED_EveryFrameOfAWholeDayHoldsThePixelsOfTheWholeFrame)
{
    FrontEnd();
    OfficeScreen* office = BeginDay60();
    ASSERT_NE(office, nullptr);
    int banded = Run(3000, "day 60", true);
    office->KeyUp(27);
    banded += Run(200, "the escape menu over day 60", true);
    Click(office->GetEscapeMenu(), "resume");
    for (int minute = 0; minute < 20 && !office->GetDay().IsDayOver(); ++minute)
        banded += Run(6000, "day 60", true);
    EXPECT_TRUE(office->GetDay().IsDayOver());
    EXPECT_GT(player->Actions(), 50);
    EXPECT_GT(banded, 1000);
}

// A day that stands still draws nothing: under the escape menu (the day
// stopped, not paused by a lost focus), once the menu has come, no frame
// has anything to draw; while the day runs, every frame does.
class StillDay : public DemoGame {};

TEST_F(StillDay, ADayUnderTheEscapeMenuDrawsNoFrame)
{
    app->mSplashScreen->SetVisible(false);
    ASSERT_NO_FATAL_FAILURE(MakeProfile(L"Ada", "man", 60));
    app->StartOfficeLevel(60);
    OfficeScreen* office = app->GetOfficeScreen();
    ASSERT_NE(office, nullptr);
    Click(office->GetBriefing(), "continue");
    AutoPlayer player(app.get());
    auto frames = [&](int updates) {
        int drawn = 0;
        for (int i = 0; i < updates; ++i) {
            gametest::TickApp(*app, platform);
            if (office->GetDay().IsDayRunning())
                player.OnUpdates(1);
            app->Draw();
            drawn += !app->mWidgetManager->mDrawnRows.empty();
        }
        return drawn;
    };
    EXPECT_GT(frames(300), 150) << "the day runs";
    office->KeyUp(27);
    frames(150);
    ASSERT_TRUE(office->GetEscapeMenu()->mVisible);
    EXPECT_FALSE(office->GetDay().IsDayRunning());
    EXPECT_EQ(frames(200), 0) << "the day stands still under the menu";
}

INSTANTIATE_TEST_SUITE_P(Renderers, FrameRows,
                         ::testing::Values(Renderer{true, false}, Renderer{false, true}),
                         [](const ::testing::TestParamInfo<Renderer>& info) {
                             return std::string(info.param.use3D ? "In3DFullScreen" : "In2DWindowed");
                         });

} // namespace
