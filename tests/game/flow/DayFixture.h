#pragma once
// The office day and its dialogs in a test: the game application on the null
// platform in a game folder, its UI description, textures and fonts
// registered, sounds and cursor modes written down, and the office screen
// made over it, shown in the widget manager as the way into a level shows
// it. The day's tests run in a copy of the content tool's fixture office
// (day 1's objects, l1.xml, the HUD's layout) and make the screen on demand;
// the in-game dialogs' tests run in the generated demo game (read only) with
// the screen made at once.
#include "framework/app/Random.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/core/ProfileRecord.h"
#include "game/core/StringTable.h"
#include "game/core/TextureRegistry.h"
#include "game/day/DayResult.h"
#include "game/day/TutorialScript.h"
#include "game/flow/CalendarResults.h"
#include "game/flow/HudPanel.h"
#include "game/flow/OfficeScreen.h"
#include "game/ui/UiButton.h"
#include "game/ui/UiText.h"
#include "game/world/Client.h"
#include "game/world/Phone.h"
#include "tests/game/GameTicks.h"
#include "tests/game/ui/UiTestApp.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace daytest {

using uitest::Log;

// A client whose state the test sets and whose arrivals it records.
class FakeClient : public Client {
public:
    explicit FakeClient(OfficeWorld& world, int32_t state = kPlaceFree) : Client(world) { mState = state; }
    void Spawn(const std::string& type, bool vip, const std::vector<std::string>& orders) override
    {
        spawns.push_back(type);
        mOrders = orders;
    }
    void SetState(int32_t state) { mState = state; }
    std::vector<std::string> spawns;
};

class FakePhone : public Phone {
public:
    using Phone::Phone;
    bool IsRinging() const override { return ringing; }
    bool ringing = false;
};

// A tutorial double that forbids what the test says.
class FakeTutorial : public TutorialScript {
public:
    FakeTutorial() : TutorialScript(nullptr) {}
    bool IsActionAllowed(int32_t action) const override { return forbidden != action; }
    int32_t forbidden = 0;
};

// The day's result whose word is given ("failure", "goal", "expert"); None
// for any other.
inline DayResult ResultNamed(const std::string& word)
{
    for (DayResult result : {DayResult::Failure, DayResult::Goal, DayResult::Expert})
        if (word == DayResultWord(result))
            return result;
    return DayResult::None;
}

// The first seed whose draws satisfy the test (the game's generator).
inline uint32_t SeedWhere(const std::function<bool()>& draws)
{
    for (uint32_t seed = 0; seed < (1u << 24); ++seed) {
        Zelk::SRand(seed);
        if (draws()) {
            Zelk::SRand(seed);
            return seed;
        }
    }
    ADD_FAILURE() << "no seed gives the draws";
    return 0;
}

// The application with a hook into every step of a nested loop.
class StepApp : public uitest::UiTestApp {
public:
    bool AppStep(bool* updated) override
    {
        ++steps;
        if (onStep && !onStep())
            return false;
        return GameApp::AppStep(updated);
    }
    // False ends the loop as a shutdown does.
    std::function<bool()> onStep;
    int steps = 0;
};

class DayTest : public ::testing::Test {
protected:
    // The fixture office, copied: the day's tests may write its files.
    void SetUp() override
    {
        std::filesystem::copy(FIXTURE_OFFICE, game.dir.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        ASSERT_NO_FATAL_FAILURE(StartApp(game.ProgramPath()));
        Zelk::SRand(1);
    }
    void TearDown() override
    {
        if (!app)
            return;
        DeleteScreen();
        app->mSfxManager = std::move(mOriginalSfx);
        app->mCursorManager.reset();
        app->mWidgetManager->RemoveAllWidgets(false, false);
        app.reset();
        mFolder.Restore();
    }

    // The application of the game whose program lies at the path, its
    // settings and documents in the test's own folder.
    void StartApp(const std::string& programPath)
    {
        ASSERT_TRUE(mFolder.Remember());
        platform.folders.programPath = programPath;
        platform.folders.appData = game.dir / "appdata";
        platform.folders.documents = game.dir / "documents";
        app = std::make_unique<StepApp>();
        app->GetLocTable()->Load();
        app->mWidgetManager->Resize(Zelk::Rect(0, 0, 800, 600), Zelk::Rect(0, 0, 800, 600));
        mOriginalSfx = std::move(app->mSfxManager);
        app->mSfxManager = std::make_unique<uitest::RecordingSfx>(&calls);
        app->mCursorManager = std::make_unique<uitest::RecordingCursor>(&calls);
        ASSERT_TRUE(XmlLoadFile("cfg\\ui.xml", uiDocument));
        root = uiDocument.Node().SelectSingle(L"root");
        ASSERT_FALSE(root.IsEmpty());
        app->GetTextureRegistry()->Load(root);
        app->mFontRegistry->Load(root);
    }

    // The office screen over the game's office, shown in the widget manager
    // as the front end shows it.
    OfficeScreen* MakeScreen()
    {
        screen = new OfficeScreen(app.get(), root);
        app->mWidgetManager->AddWidget(screen);
        screen->Show();
        return screen;
    }
    // The screen's day and its world, which the day's tests drive.
    OfficeDay& Day() { return screen->GetDay(); }
    OfficeWorld& World() { return Day().GetWorld(); }
    SceneObject* FindObject(const std::string& name) { return std::as_const(Day()).GetWorld().Find(name); }
    // A tutorial double of the kind in place of the day's rules (the day
    // owns it; SetTutorial(nullptr) gives the day fresh rules of its own).
    template <class Tutorial>
    Tutorial& UseTutorial()
    {
        auto tutorial = std::make_unique<Tutorial>();
        Tutorial& kept = *tutorial;
        Day().SetTutorial(std::move(tutorial));
        return kept;
    }
    void DeleteScreen()
    {
        if (!screen)
            return;
        app->mWidgetManager->RemoveWidget(screen);
        delete screen;
        screen = nullptr;
    }
    // A level file as the game's files hold it.
    void WriteLevel(const std::string& name, const std::string& xml) { game.WriteXml(name, xml); }
    std::wstring Variable(const std::string& name) { return app->GetStringTable()->Get(name); }
    int Count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }
    int Refs(const std::string& id) const { return app->GetTextureRegistry()->GetRefCount(id); }
    // A click on a button as its listener receives it.
    static void Click(UiElement* button)
    {
        auto* b = dynamic_cast<UiButton*>(button);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->GetListener(), nullptr);
        b->GetListener()->OnButtonClick(b->GetId());
    }
    // n ticks of the widget manager (the loop's unpaced ticks).
    void Ticks(int n)
    {
        gametest::Ticks(n, [this] { gametest::TickWidgets(*app->mWidgetManager); });
    }

    plat::NullPlatform platform;
    GameFolder game;
    std::unique_ptr<StepApp> app;
    XmlDocument uiDocument;
    XmlNode root;
    Log calls;
    OfficeScreen* screen = nullptr;
    testsupport::CurrentFolder mFolder;
    std::unique_ptr<SfxManager> mOriginalSfx;
};

} // namespace daytest

#ifdef DEMO_FOLDER
namespace dialogtest {

using daytest::StepApp;
using uitest::Log;

// The in-game dialogs over the generated demo data: the demo game folder the
// build lays out (loose files, read only), the profile "Ada", and the office
// screen shown.
class DialogTest : public daytest::DayTest {
protected:
    static std::string Folder() { return DEMO_FOLDER; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartApp(Folder() + "/quillmore"));
        app->GetCurrentProfile()->Init(L"Ada", "man");
        MakeScreen();
    }

    // A profile on day 4 of the career that won days 1 and 2 as expert
    // days (every expert target $100) and day 3 below it.
    void WinTheFirstThreeDays()
    {
        ProfileRecord* profile = app->GetCurrentProfile();
        profile->mLevel = 4;
        for (int i = 0; i < 60; ++i)
            app->mExpertTargets[i] = 100;
        profile->mBestMoney[0] = 150;
        profile->mBestMoney[1] = 100;
        profile->mBestMoney[2] = 99;
    }

    // The calendar cells a page shows, as "4 7 8 ".
    static std::string ShownCells(const CalendarResults& results)
    {
        std::string cells;
        for (int cell = 0; cell < CalendarResults::kCells; ++cell)
            if (results.GetCell(cell) && results.GetCell(cell)->mVisible)
                cells += std::to_string(cell) + " ";
        return cells;
    }
};

} // namespace dialogtest
#endif
