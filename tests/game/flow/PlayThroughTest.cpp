// The whole game as a player walks it, from the splash through a day and
// back to the end, and a second start.
#include "ProgramPlayer.h"

#include "framework/graphics/DDInterface.h"
#include "game/core/MusicManager.h"
#include "game/core/SfxSample.h"
#include "game/core/StringTable.h"
#include "game/flow/BriefingDialog.h"
#include "game/flow/CareerScreen.h"
#include "game/flow/ComicDialog.h"
#include "game/flow/DebriefingDialog.h"
#include "game/flow/EscapeMenu.h"
#include "game/flow/GlobalBackground.h"
#include "game/flow/HiscoresDialog.h"
#include "game/flow/HudPanel.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/OptionsDialog.h"
#include "game/ui/UiButton.h"
#include "game/ui/UiCheckBox.h"
#include "game/ui/UiSlider.h"
#include "game/ui/UiText.h"
#include "platform/ddraw/DirectDraw.h"
#include "platform/window/InputTranslator.h"
#include "tests/framework/graphics/PngFile.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace {

using playtest::Prefs;

class PlayThrough : public playtest::ProgramPlayer {
protected:
    void SavePicture(const std::string& name)
    {
        int width = 0, height = 0;
        const std::vector<uint32_t> frame = platform.windows.LastFrame(width, height);
        if (width <= 0)
            return;
        mkdir(SCREENS_FOLDER, 0755);
        Zelk::test::WritePng(std::string(SCREENS_FOLDER) + "/play_" + name + ".png", width, height, frame);
    }
};

// Screens are drawn only when something on them changed: at every rest of
// the main loop, the frame the window is given is what drawing every screen
// whole would give then. The player leaves the splash alone (its pages fade by
// themselves), moves the mouse over still panels and buttons, types a name,
// and walks the options and the hiscores to the end.
TEST_F(PlayThrough, TheWindowAlwaysShowsTheScreensAsDrawnWhole)
{
    int checks = 0, differing = 0;
    bool checking = false;
    std::vector<std::string> seen;
    // Input handed to the screens after their last frame is shown by the
    // frame after the next update: a rest in between (full screen, the flip
    // that ended at the refresh leaves the next update still to come) holds
    // a frame from before the input. The player's input reaches the program
    // only while it sleeps, and the program handles it before anything else
    // when it wakes: input handled between two sleeps with no frame drawn
    // between them waits for the next frame.
    uint64_t lastFrame = ~uint64_t(0), lastHandled = ~uint64_t(0);
    bool inputUndrawn = false;
    program = std::make_unique<playtest::Program>(platform);
    program->Watch([&](uint32_t) {
        GameApp* game = gGameApp;
        if (checking || !game || !game->mInMainLoop)
            return;
        Zelk::WidgetManager* widgets = game->mWidgetManager.get();
        const uint64_t frame = widgets->mFrameSerial, handled = game->mMessagesHandled;
        if (frame != lastFrame)
            inputUndrawn = false;
        if (frame == lastFrame && handled != lastHandled)
            inputUndrawn = true;
        lastFrame = frame;
        lastHandled = handled;
        // Only at the loop's own rests: a sleep inside a present (the flip
        // waiting for the display's refresh) holds the display lock, and the
        // program never draws or updates there.
        if (inputUndrawn || !game->mDDInterface.load() || game->mDDInterface.load()->mInRedraw ||
            (game->mLoadingScreen && game->mLoadingScreen->IsStepping()))
            return;
        bool anyShown = false;
        for (Zelk::Widget* widget : widgets->mWidgets)
            anyShown = anyShown || widget->mVisible;
        if (!anyShown)
            return;
        // What the screen image holds (a frame drawn while loading may wait
        // to be shown), then the screens drawn whole; each shown at once: a
        // flip that waited for the display's refresh would sleep, and move
        // the game's time on.
        checking = true;
        plat::DesktopConfig& display = plat::DirectDrawDevice::Get().config;
        const int refreshRate = display.refreshRate;
        display.refreshRate = 0;
        int width = 0, height = 0;
        game->PresentFrame(nullptr);
        const std::vector<uint32_t> shown = platform.windows.LastFrame(width, height);
        widgets->MarkAllDirty();
        widgets->DrawScreen();
        game->PresentFrame(nullptr);
        display.refreshRate = refreshRate;
        checking = false;
        lastFrame = widgets->mFrameSerial;
        const std::vector<uint32_t> whole = platform.windows.LastFrame(width, height);
        ++checks;
        if (shown == whole)
            return;
        ++differing;
        if (seen.size() < 5) {
            size_t pixels = 0;
            for (size_t i = 0; i < shown.size() && i < whole.size(); ++i)
                pixels += shown[i] != whole[i];
            seen.push_back("update " + std::to_string(game->mUpdateCount) + ": " + std::to_string(pixels) +
                           " pixels differ");
        }
    });
    program->Start();
    ASSERT_TRUE(WaitForLoading());
    app = gGameApp;
    auto moveTo = [&](int x, int y) {
        platform.windows.Queue().Post({plat::WM_MOUSEMOVE, 0, plat::InputTranslator::PackPoint(x, y)});
        Ticks(2);
    };

    // The splash passes by itself.
    SplashScreen* splash = app->mSplashScreen;
    ASSERT_TRUE(Until([&] { return !splash->mVisible; }, 5000)) << "the splash did not end by itself";
    MainMenu* menu = app->mMainMenu;
    ASSERT_TRUE(Until([&] { return Shown(Find(menu, "create_profile/create")); }, 2000));
    // The mouse over the still panel, then over its buttons and away.
    for (int x = 100; x <= 700; x += 75)
        moveTo(x, 300 + x / 10);
    ASSERT_NO_FATAL_FAILURE(CreateProfile(L"Ada"));
    for (const char* button : {"main_menu_dlg/career", "main_menu_dlg/options", "main_menu_dlg/hiscores"}) {
        ASSERT_TRUE(Until([&] { return Shown(Find(menu, button)); }, 2000)) << button;
        const Zelk::Point at = PointOn(Find(menu, button));
        moveTo(at.mX, at.mY);
        moveTo(at.mX + 300, at.mY);
    }
    // Over one still part of the screen (the arrow picked after leaving a
    // button): only the game's cursor moves.
    for (int x = 20; x <= 200; x += 9)
        moveTo(x, 580);
    Click(menu, "main_menu_dlg/options");
    OptionsDialog* options = app->mOptionsDialog;
    auto* music = dynamic_cast<UiSlider*>(options->FindChild("musvol_slider"));
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(Until([&] { return Shown(music); }, 2000));
    ClickAt(music, 20);
    Click(options, "mute_checkbox");
    Click(options, "apply");
    ASSERT_TRUE(Until([&] { return !options->mVisible; }, 1000));
    Click(menu, "main_menu_dlg/hiscores");
    HiscoresDialog* hiscores = app->mHiscoresDialog;
    ASSERT_TRUE(Until([&] { return Shown(Find(hiscores, "next_btn")); }, 2000));
    Click(hiscores, "next_btn");
    Click(hiscores, "close");
    ASSERT_TRUE(Until([&] { return !hiscores->mVisible; }, 1000));
    ASSERT_NO_FATAL_FAILURE(QuitTheGame());

    // The loop rests once a refresh of the display while the screens move
    // (about 60 times a second), and the walk holds hundreds of those.
    EXPECT_GT(checks, 600);
    EXPECT_EQ(differing, 0) << "of " << checks << " rests; first: " << (seen.empty() ? "" : seen.front());
    for (const std::string& line : seen)
        ADD_FAILURE() << line;
}

TEST_F(PlayThrough, FromTheSplashThroughADayAndBackToTheEnd)
{
    ASSERT_FALSE(ReadPrefs().exists);
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    // Keys skip the splash's pages to the front end.
    SplashScreen* splash = app->mSplashScreen;
    ASSERT_TRUE(splash->mVisible);
    ASSERT_NO_FATAL_FAILURE(PassTheSplash());
    MainMenu* menu = app->mMainMenu;
    ASSERT_TRUE(Until([&] { return Shown(Find(menu, "create_profile/create")); }, 2000));
    EXPECT_FALSE(splash->mVisible);
    EXPECT_EQ(app->GetMusicManager()->CurrentName(), "main_menu");
    SavePicture("create_profile");

    // A profile "Ada" with the man's look.
    ASSERT_NO_FATAL_FAILURE(CreateProfile(L"Ada"));
    ASSERT_TRUE(app->mProfileValid);
    EXPECT_EQ(app->GetCurrentProfile()->mName, L"Ada");
    EXPECT_EQ(app->GetCurrentProfile()->mFigure, "man");

    // The career calendar with day 1 marked, and its start.
    Click(menu, "main_menu_dlg/career");
    CareerScreen* career = app->mCareerScreen;
    ASSERT_TRUE(Until([&] { return Shown(Find(career, "start")); }, 2000));
    EXPECT_EQ(career->GetSelectedLevel(), 1);
    UiElement* mark = career->FindChild("mark");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->mVisible);
    EXPECT_EQ(mark->GetLayoutX(), career->GetDayButton(1)->GetLayoutX() - 16);
    SavePicture("career");
    Click(career, "start");

    // Behind the loading screen to the day's comic, two pages, the briefing.
    OfficeScreen* office = app->GetOfficeScreen();
    ComicDialog* comic = office->GetComic();
    ASSERT_TRUE(Until([&] { return comic->mVisible; }, 3000));
    EXPECT_GT(program->LoadingSleeps(), 0);
    EXPECT_EQ(office->GetDay().GetLevel(), 1);
    ASSERT_TRUE(Until([&] { return Shown(comic->GetPageButton(1)); }, 2000));
    SavePicture("comic");
    ClickAt(comic->GetPageButton(1));
    ClickAt(comic->GetPageButton(2));
    BriefingDialog* briefing = office->GetBriefing();
    ASSERT_TRUE(Until([&] { return Shown(Find(briefing, "continue")) && !comic->mVisible; }, 2000));
    EXPECT_FALSE(office->GetDay().IsDayRunning());
    SavePicture("briefing");
    Click(briefing, "continue");
    ASSERT_TRUE(Until([&] { return office->GetDay().IsDayRunning(); }, 500));

    // Day 1 played to its end: each client served as it comes.
    for (int served = 0; !office->GetDay().IsDayOver() && served < 8 && !HasFatalFailure(); ++served) {
        const int place = hands->NextWaitingClient(6000, [&] { return office->GetDay().IsDayOver(); });
        if (place < 0)
            break;
        ASSERT_NO_FATAL_FAILURE(hands->Serve(place));
        if (served == 0)
            SavePicture("day1");
    }
    ASSERT_TRUE(Until([&] { return office->GetDay().IsDayOver(); }, 3000));
    DebriefingDialog* debriefing = office->GetDebriefing();
    ASSERT_TRUE(Until([&] { return debriefing->mVisible; }, 1000));
    const std::string result = DayResultWord(debriefing->GetResult());
    RecordProperty("day1", result);
    const int32_t money = office->GetDay().GetMoney();
    // The earnings counted up, never down, to the day's money.
    std::vector<std::wstring> earnings;
    for (int i = 0; i < 400; ++i) {
        const std::wstring text = app->GetStringTable()->Get("earnings");
        if (earnings.empty() || earnings.back() != text)
            earnings.push_back(text);
        Tick();
    }
    ASSERT_FALSE(earnings.empty());
    EXPECT_EQ(earnings.back(), std::to_wstring(money));
    if (money > 1) {
        EXPECT_GT(earnings.size(), 2u);
    }
    for (size_t i = 1; i < earnings.size(); ++i)
        EXPECT_LT(std::stol(earnings[i - 1]), std::stol(earnings[i]));
    SavePicture("debriefing");
    // pref.dat holds the day as scored.
    Prefs scored = ReadPrefs();
    ASSERT_TRUE(scored.valid);
    EXPECT_EQ(scored.profile.mName, L"Ada");
    EXPECT_EQ(scored.profile.mLevel, result == "failure" ? 1 : 2) << result;
    if (result != "failure") {
        EXPECT_EQ(scored.profile.mBestMoney[0], money);
    }

    // On (or again after a failure), behind the loading screen, to the
    // briefing of the next day.
    const int loadsBefore = program->LoadingSleeps();
    Click(debriefing, result == "failure" ? "replay" : "continue");
    ASSERT_TRUE(Until([&] { return comic->mVisible || Shown(Find(briefing, "continue")); }, 3000));
    EXPECT_GT(program->LoadingSleeps(), loadsBefore);
    EXPECT_EQ(office->GetDay().GetLevel(), result == "failure" ? 1 : 2);
    for (int page = comic->GetCurrentPage(); comic->mVisible && page <= ComicDialog::kPages; ++page)
        ClickAt(comic->GetPageButton(page));
    ASSERT_TRUE(Until([&] { return Shown(Find(briefing, "continue")); }, 2000));
    Click(briefing, "continue");
    ASSERT_TRUE(Until([&] { return office->GetDay().IsDayRunning(); }, 500));
    Ticks(100);

    // Escape, "quit", yes: the front end with its music, the day's sounds
    // stopped.
    platform.sound.TakeCalls();
    Key(EscapeMenu::kEscapeKey);
    EscapeMenu* escape = office->GetEscapeMenu();
    ASSERT_TRUE(Until([&] { return escape->IsOpen(); }, 100));
    EXPECT_FALSE(office->GetDay().IsDayRunning());
    Click(escape, "quit");
    Answer("btn_yes");
    ASSERT_TRUE(Until([&] { return Shown(Find(menu, "main_menu_dlg/hiscores")); }, 2000));
    EXPECT_FALSE(app->mWidgetManager->HasWidget(office));
    EXPECT_EQ(app->GetMusicManager()->CurrentName(), "main_menu");
    std::set<std::string> stopped;
    for (const std::string& call : platform.sound.TakeCalls())
        if (call.rfind("StopSample(", 0) == 0)
            stopped.insert(call);
    int gameSamples = 0;
    for (const auto& [name, sample] : gSfxSamples)
        if (sample->Group() == gSfxGroups.at("game") && sample->SampleId() > 0) {
            ++gameSamples;
            EXPECT_EQ(sample->PauseCount(), 0) << name;
            EXPECT_TRUE(stopped.count("StopSample(" + std::to_string(sample->SampleId()) + ")")) << name;
        }
    EXPECT_GT(gameSamples, 0);

    // The hiscores paged through and closed.
    Click(menu, "main_menu_dlg/hiscores");
    HiscoresDialog* hiscores = app->mHiscoresDialog;
    ASSERT_TRUE(Until([&] { return Shown(Find(hiscores, "next_btn")); }, 2000));
    EXPECT_EQ(hiscores->GetPages().GetCurrent(), 0);
    // The career page shows the table pref.dat holds, Ada's day among it
    // where it ranked.
    Prefs stored = ReadPrefs();
    const HiscoreEntry* table = stored.tables.GetTable(false);
    bool adaListed = false;
    for (int place = 0; place < HiscoreTables::kPlaces; ++place) {
        const std::string line = "line" + std::to_string(place);
        auto* name = dynamic_cast<UiText*>(Find(hiscores->GetPages().GetPage(0), line + "/text1"));
        auto* score = dynamic_cast<UiText*>(Find(hiscores->GetPages().GetPage(0), line + "/text2"));
        ASSERT_TRUE(name && score) << line;
        EXPECT_EQ(name->GetSourceText(), table[place].mName) << line;
        EXPECT_EQ(score->GetSourceText(), table[place].mName.empty() ? L"" : std::to_wstring(table[place].mScore))
            << line;
        adaListed = adaListed || (table[place].mName == L"Ada" && table[place].mScore == money);
    }
    EXPECT_TRUE(adaListed || money <= table[HiscoreTables::kPlaces - 1].mScore) << money;
    Click(hiscores, "next_btn");
    EXPECT_EQ(hiscores->GetPages().GetCurrent(), 1);
    EXPECT_TRUE(hiscores->GetPages().GetNext()->mDisabled);
    SavePicture("hiscores");
    Click(hiscores, "close");
    ASSERT_TRUE(Until([&] { return !hiscores->mVisible; }, 1000));

    // Options: music at 40 by the slider, mute, apply.
    Click(menu, "main_menu_dlg/options");
    OptionsDialog* options = app->mOptionsDialog;
    auto* music = dynamic_cast<UiSlider*>(options->FindChild("musvol_slider"));
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(Until([&] { return Shown(music); }, 2000));
    // The player moves along the track until the thumb shows 40.
    for (int x = 0; x < 400 && music->GetValue() != 40 && !HasFatalFailure(); ++x)
        ClickAt(music, x);
    ASSERT_EQ(music->GetValue(), 40);
    Click(options, "mute_checkbox");
    EXPECT_TRUE(dynamic_cast<UiCheckBox*>(options->FindChild("mute_checkbox"))->IsChecked());
    SavePicture("options");
    Click(options, "apply");
    ASSERT_TRUE(Until([&] { return !options->mVisible; }, 1000));

    // "quit", yes: the program ends with 0.
    const float playTime = app->GetCurrentProfile()->mPlayTime;
    EXPECT_GT(playTime, 0.0f);
    ASSERT_NO_FATAL_FAILURE(QuitTheGame());
    ExpectNoReportBoxes();
    const Prefs last = ReadPrefs();
    ASSERT_TRUE(last.valid);
    EXPECT_EQ(last.profile.mName, L"Ada");
    EXPECT_GE(last.profile.mPlayTime, playTime);
    EXPECT_EQ(last.header.mMusicVolume, 40u);
    EXPECT_EQ(last.header.mMuted, 1);

    // A second start: past the splash, the main panel with Ada's texts.
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    splash = app->mSplashScreen;
    menu = app->mMainMenu;
    for (int key = 0; key < 10 && splash->mVisible; ++key) {
        Ticks(20);
        Key(' ');
    }
    ASSERT_TRUE(Until([&] { return Shown(Find(menu, "main_menu_dlg/career")); }, 2000));
    EXPECT_FALSE(Find(menu, "create_profile")->mVisible);
    EXPECT_EQ(app->GetCurrentProfile()->mName, L"Ada");
    const std::string n = std::to_string(menu->GetPairIndex() + 1);
    EXPECT_EQ(app->GetStringTable()->Get("profilename" + n), L"Ada");
    SavePicture("second_start");
}

} // namespace

namespace {

// A survival day lost to its end (the clients left alone until the office has
// to close): over its result the HUD's menu and Escape do nothing; "Leave",
// then the career's day 1: its comic and briefing alone come, and the
// briefing's "Start the day" starts the day.
TEST_F(PlayThrough, ALostSurvivalDayLeavesNothingOverTheCareersFirstDay)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(PassTheSplash());
    ASSERT_NO_FATAL_FAILURE(CreateProfile(L"Ada"));
    MainMenu* menu = app->mMainMenu;
    Click(menu, "main_menu_dlg/survival");
    UiElement* survival = Find(app->mGlobalBackground, "survival");
    ASSERT_TRUE(Until([&] { return Shown(Find(survival, "start")); }, 2000));
    Click(survival, "start");
    OfficeScreen* office = app->GetOfficeScreen();
    ASSERT_TRUE(Until([&] { return office->mVisible && office->GetDay().IsDayRunning(); }, 3000));
    // A few seconds of the day, then its lives go as clients who ran out of
    // patience take them.
    Ticks(300);
    while (office->GetDay().GetLives() > 0)
        office->GetDay().LoseLife();
    DebriefingDialog* debriefing = office->GetDebriefing();
    ASSERT_TRUE(Until([&] { return Shown(Find(debriefing, "survival_leave")); }, 3000)) << "the office never closed";
    EXPECT_EQ(debriefing->GetResult(), DayResult::Failure);

    // The menu button lies beside the result, not under it.
    EscapeMenu* escape = office->GetEscapeMenu();
    UiElement* hudMenu = Find(office->GetHud(), "menu");
    ASSERT_TRUE(Shown(hudMenu));
    Click(office->GetHud(), "menu");
    Ticks(50);
    EXPECT_FALSE(escape->IsOpen()) << "the menu button opened the escape menu over the result";
    Key(EscapeMenu::kEscapeKey);
    Ticks(50);
    EXPECT_FALSE(escape->IsOpen()) << "Escape opened the escape menu over the result";

    Click(debriefing, "survival_leave");
    ASSERT_TRUE(Until([&] { return Shown(Find(menu, "main_menu_dlg/career")); }, 2000));
    Click(menu, "main_menu_dlg/career");
    CareerScreen* career = app->mCareerScreen;
    ASSERT_TRUE(Until([&] { return Shown(Find(career, "start")); }, 2000));
    Click(career, "start");
    ComicDialog* comic = office->GetComic();
    ASSERT_TRUE(Until([&] { return Shown(comic->GetPageButton(1)); }, 3000));
    EXPECT_FALSE(debriefing->mVisible || debriefing->IsShowInProgress());
    ClickAt(comic->GetPageButton(1));
    ClickAt(comic->GetPageButton(2));
    BriefingDialog* briefing = office->GetBriefing();
    ASSERT_TRUE(Until([&] { return Shown(Find(briefing, "continue")) && !comic->mVisible; }, 2000));
    EXPECT_FALSE(debriefing->mVisible || debriefing->IsShowInProgress());
    Click(briefing, "continue");
    EXPECT_TRUE(Until([&] { return office->GetDay().IsDayRunning(); }, 500)) << "the briefing did not start the day";
    EXPECT_FALSE(office->GetDay().IsSurvival());
    EXPECT_EQ(office->GetDay().GetLevel(), 1);
}

} // namespace
