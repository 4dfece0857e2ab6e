// Every screen of the front end over the demo data: shown, stepped, drawn,
// hidden, with its pictures given back; and the same screens over layouts
// that lack what they look up.
#include "DemoGame.h"

#include "game/core/LocTable.h"
#include "game/core/MusicManager.h"
#include "game/core/XmlFunctions.h"
#include "game/flow/CareerScreen.h"
#include "game/flow/ComicDialog.h"
#include "game/flow/GlobalBackground.h"
#include "game/flow/HelpDialog.h"
#include "game/flow/HiscoresDialog.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/MainMenu.h"
#include "game/flow/MessageBoxDialog.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/OptionsDialog.h"
#include "game/flow/SplashScreen.h"
#include "game/flow/StepLock.h"
#include "game/flow/SurvivalScreen.h"
#include "game/ui/UiEdit.h"
#include "tests/framework/graphics/PngFile.h"

#include <map>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace flowtest;

class Screens : public DemoGame {
protected:
    void SetUp() override
    {
        DemoGame::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it is asked for
        // here. Going on would use an application that may not have been set up.
        if (IsSkipped())
            return;
        ASSERT_TRUE(XmlCreateDocument(ui));
        ASSERT_TRUE(XmlLoadFile("cfg\\ui.xml", ui));
        // The callback captures nothing, so the set reaches it through the untyped pointer.
        // Texture nodes without an id are passed over.
        XmlForEachNode(
            ui.Node(), L"root/texture",
            [](const XmlNode& node, void* ids, void*) {
                std::string id;
                if (XmlGetAttrString(node, L"id", id))
                    static_cast<std::set<std::string>*>(ids)->insert(id);
                return true;
            },
            &textureIds, nullptr);
        // With no ids every comparison of counts would pass without checking anything.
        ASSERT_FALSE(textureIds.empty());
    }

    // A snapshot with one entry for each id in textureIds, including those whose count is zero.
    // Two snapshots therefore have the same keys and can be compared entry by entry or as whole
    // maps.
    std::map<std::string, int> Counts() const
    {
        std::map<std::string, int> counts;
        for (const std::string& id : textureIds)
            counts[id] = app->GetTextureRegistry()->GetRefCount(id);
        return counts;
    }

    XmlNode Root() { return ui.Node().SelectSingle(L"root"); }

    // The frame drawn last, for a person to look at.
    void SavePicture(const std::string& name)
    {
        int width = 0, height = 0;
        const std::vector<uint32_t> frame = platform.windows.LastFrame(width, height);
        // A failed assertion here leaves only SavePicture. The calling test goes on and is still
        // marked as failed.
        ASSERT_GT(width, 0) << name;
        // The result is not looked at, because the folder is usually there from an earlier
        // picture. If it could not be made, writing the file fails below and is reported.
        mkdir(SCREENS_FOLDER, 0755);
        EXPECT_TRUE(Zelk::test::WritePng(std::string(SCREENS_FOLDER) + "/" + name + ".png", width, height, frame))
            << name;
    }

    // Shown, 300 updates, drawn, hidden, 100 updates; the pictures are given
    // back (but those named in keep).
    void Exercise(const std::string& name, const std::function<void()>& show, const std::function<void()>& hide)
    {
        // The counts are taken before show runs, so whatever is visible already is part of the
        // baseline and has to be held just the same at the end.
        const std::map<std::string, int> before = Counts();
        show();
        Ticks(300);
        // Everything is marked dirty so that the saved picture is a whole frame and not only the
        // parts that changed since the last draw.
        app->mWidgetManager->MarkAllDirty();
        app->Draw();
        SavePicture(name);
        hide();
        // Hiding may take some updates, so the pictures are counted only after these. A screen
        // that holds a picture for longer fails the comparison.
        Ticks(100);
        const std::map<std::string, int> after = Counts();
        // Each id is compared, and at() finds it because both maps are built from the same
        // textureIds.
        for (const auto& [id, count] : before)
            EXPECT_EQ(after.at(id), count) << name << ": " << id;
    }

    XmlDocument ui;
    std::set<std::string> textureIds;
};

// One long session in which each step starts from what the step before left visible, so the order
// of the calls matters. The profile is made first, then the screens run through Exercise. The
// message box and the loading screen are handled by hand, since one blocks in its own loop and the
// other steps on its own thread.
TEST_F(Screens, EveryScreenIsShownSteppedDrawnAndHiddenAndGivesItsPicturesBack)
{
    // The first start: the splash over no profile.
    ASSERT_TRUE(app->mSplashScreen->mVisible);
    ASSERT_FALSE(app->mSplashScreen->GetPages().empty());
    app->mSplashScreen->Hide();
    Ticks(100);
    ASSERT_TRUE(app->mGlobalBackground->mVisible);
    ASSERT_TRUE(app->mMainMenu->mVisible);
    // The cast gives null both when the child is missing and when it is not an edit field, so the
    // one assertion below covers both.
    auto* name = dynamic_cast<UiEdit*>(Find(app->mMainMenu, "create_profile/entername_text"));
    ASSERT_NE(name, nullptr);
    name->SetText(L"Ada", true);
    Click(app->mMainMenu, "create_profile/create");
    ASSERT_TRUE(app->mProfileValid);
    app->GetCurrentProfile()->mLevel = 25;
    Ticks(100);

    // The splash's end shows the front end, which is up already.
    Exercise("splash", [&] { app->mSplashScreen->Show(); }, [&] { app->mSplashScreen->Hide(); });
    // Both are hidden so that the background's own run starts without them. If showing the
    // background brings the menu back, the menu's pictures have to be returned in that run too.
    app->mMainMenu->Hide();
    app->mGlobalBackground->Hide();
    Ticks(100);
    // The front end is left from the menu's screens, the menu hidden first.
    Exercise(
        "background", [&] { app->mGlobalBackground->Show(); },
        [&] {
            app->mMainMenu->Hide();
            app->mGlobalBackground->Hide();
        });
    // The background stays visible behind all the screens that follow. This happens outside
    // Exercise, so whatever it holds is in each later baseline.
    app->mGlobalBackground->SetVisible(true);
    Exercise("main_menu", [&] { app->mMainMenu->Show(); }, [&] { app->mMainMenu->Hide(); });
    Exercise(
        "main_menu_profiles",
        [&] {
            app->mMainMenu->Show();
            Click(app->mMainMenu, "profile_dlg/profile");
        },
        [&] {
            // The profile list opened by show is closed through its own button before the menu is
            // hidden, so the next run finds the menu without it.
            Click(app->mMainMenu, "select_profile/select");
            app->mMainMenu->Hide();
        });
    Exercise(
        "main_menu_create",
        [&] {
            app->mMainMenu->Show();
            Click(app->mMainMenu, "profile_dlg/profile");
            Click(app->mMainMenu, "select_profile/create");
        },
        [&] {
            Click(app->mMainMenu, "create_profile/cancel");
            // The two dialogs are closed one after the other. These updates let the first click
            // take effect before a button of the profile list is clicked.
            Ticks(100);
            Click(app->mMainMenu, "select_profile/select");
            app->mMainMenu->Hide();
        });
    Exercise("career", [&] { app->mCareerScreen->Show(); }, [&] { app->mCareerScreen->Hide(); });
    Exercise("survival", [&] { app->mSurvivalScreen->Show(); }, [&] { app->mSurvivalScreen->Hide(); });
    Exercise("hiscores", [&] { app->mHiscoresDialog->Show(); }, [&] { app->mHiscoresDialog->Hide(); });
    Exercise("options", [&] { app->mOptionsDialog->Show(); }, [&] { app->mOptionsDialog->Hide(); });
    Exercise("help", [&] { app->mHelpDialog->Show(); }, [&] { app->mHelpDialog->Hide(); });

    // This dialog lives on the stack while the widget manager holds its address, so it has to be
    // removed before the test ends. It is made invisible before it is added, so that each run
    // begins with it hidden.
    ComicDialog comic(app.get(), Root());
    comic.SetVisible(false);
    app->mWidgetManager->AddWidget(&comic);
    for (int set : {1, 3, 4, 5}) {
        Exercise(
            "comic" + std::to_string(set),
            [&] {
                // The page is chosen before Show, so the dialog comes up with it. The lambda may
                // refer to the loop variable because Exercise calls it before the loop moves on.
                comic.SelectPage(set);
                comic.Show();
            },
            [&] { comic.Hide(); });
    }
    app->mWidgetManager->RemoveWidget(&comic);

    // The message box answers from inside its loop; its icon stays taken.
    for (const char* kind : {"restlvl", "exitmenu", "delcareer", "quit", "delprof"}) {
        std::map<std::string, int> expected = Counts();
        // Only the icon of the box being shown may be held afterwards. For "quit" the map expects
        // 1 for db01_icon_quit and 0 for the other ids that start with db01_icon_, so the icon of
        // the box before must have been given back. All other ids keep their count.
        for (auto& [id, count] : expected)
            if (id.rfind("db01_icon_", 0) == 0)
                count = id == std::string("db01_icon_") + kind;
        const int start = app->mUpdateCount;
        bool drawn = false;
        // MessageBoxDialog::Show does not return until the box is answered, so the drawing and the
        // click are done from the step callback inside its loop. With a start count of 1000 they
        // happen at the first step that sees 1300 or more, and drawn keeps them from happening
        // twice.
        app->onStep = [&] {
            if (app->mUpdateCount - start < 300 || drawn)
                return;
            drawn = true;
            app->mWidgetManager->MarkAllDirty();
            app->Draw();
            SavePicture(std::string("message_") + kind);
            Click(gMessageBox, "btn_no");
        };
        EXPECT_EQ(MessageBoxDialog::Show(kind), 0) << kind;
        // The callback refers to variables of this pass of the loop, so it is taken away before
        // they go out of scope.
        app->onStep = nullptr;
        EXPECT_TRUE(drawn) << kind;
        Ticks(100);
        EXPECT_EQ(Counts(), expected) << kind;
    }

    // The loading screen steps on its own thread: the main thread only
    // watches until 300 updates have passed there.
    const std::map<std::string, int> before = Counts();
    // The wait below depends on this thread, since the main thread makes no updates there.
    ASSERT_TRUE(app->mLoadingScreen->HasThread());
    const std::thread::id mainThread = std::this_thread::get_id();
    // The callback runs on whichever thread makes the step. From the first step on the loading
    // thread, the test clock is driven by that thread.
    app->onStep = [&] {
        if (std::this_thread::get_id() != mainThread)
            platform.clock.SetDrivingThread(std::this_thread::get_id());
    };
    int start = 0;
    {
        // The count is read and the screen shown under the step lock, so that no step of the
        // loading thread falls between the two.
        Zelk::CritSectGuard guard(gStepLock);
        start = app->mUpdateCount;
        app->mLoadingScreen->Show();
    }
    for (bool drawn = false; !drawn;) {
        {
            // The lock is held while the count is read and the frame drawn and saved, so the
            // picture is not changed halfway by a step. It is released before the sleep to let the
            // loading thread go on.
            Zelk::CritSectGuard guard(gStepLock);
            if (app->mUpdateCount - start >= 300) {
                app->mWidgetManager->MarkAllDirty();
                app->Draw();
                SavePicture("loading");
                drawn = true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    app->mLoadingScreen->Hide();
    app->onStep = nullptr;
    // The clock returns to the main thread before Ticks is called from it again. The callback is
    // cleared first, as it would hand the clock over once more.
    platform.clock.SetDrivingThread(mainThread);
    // The end of a load shows the office screen; it gives its pictures back
    // when it goes too.
    ASSERT_NE(app->GetOfficeScreen(), nullptr);
    // The office screen may still be on its way in at this moment, so a show in progress counts as
    // well.
    EXPECT_TRUE(app->GetOfficeScreen()->mVisible || app->GetOfficeScreen()->IsShowInProgress());
    app->GetOfficeScreen()->Hide();
    Ticks(100);
    // The baseline was taken before the loading screen was shown, so this covers the pictures of
    // both the loading and the office screen.
    EXPECT_EQ(Counts(), before) << "loading";
}

// A screen shown a second and a third time in a session draws as it did the
// first time.
TEST_F(Screens, AScreenShownAgainDrawsAsItDidTheFirstTime)
{
    app->mSplashScreen->Hide();
    Ticks(100);
    auto* name = dynamic_cast<UiEdit*>(Find(app->mMainMenu, "create_profile/entername_text"));
    ASSERT_NE(name, nullptr);
    name->SetText(L"Ada", true);
    Click(app->mMainMenu, "create_profile/create");
    ASSERT_TRUE(app->mProfileValid);
    Ticks(100);
    app->mMainMenu->Hide();
    Ticks(100);
    // The background's logo glows on its own time behind the screens.
    ASSERT_NE(Find(app->mGlobalBackground, "logo"), nullptr);
    // Frames of different showings are taken at different times, so the glowing logo would make
    // them differ although the screen itself is the same.
    Find(app->mGlobalBackground, "logo")->SetVisible(false);
    const struct {
        const char* name;
        UiElement* screen;
    } screens[] = {{"main_menu", app->mMainMenu}, {"career", app->mCareerScreen}, {"survival", app->mSurvivalScreen}};
    for (const auto& shown : screens) {
        std::vector<uint32_t> first;
        // Each frame is taken 300 updates after Show, so animations that start with the screen are
        // at the same point each time. The first frame is the reference and the second and third
        // are compared with it.
        for (int showing = 1; showing <= 3; ++showing) {
            shown.screen->Show();
            Ticks(300);
            app->mWidgetManager->MarkAllDirty();
            app->Draw();
            int width = 0, height = 0;
            const std::vector<uint32_t> frame = platform.windows.LastFrame(width, height);
            ASSERT_GT(width, 0);
            if (showing == 1) {
                first = frame;
            } else {
                const std::string difference = Zelk::test::FrameDifference(first, frame, width);
                EXPECT_EQ(difference, "") << shown.name << ", showing " << showing;
                if (!difference.empty())
                    SavePicture(std::string("shown_again_") + shown.name);
            }
            shown.screen->Hide();
            // The screen gets time to finish hiding, so that the next Show starts from a hidden
            // screen.
            Ticks(100);
        }
    }
}

// What the screens ask for by name is in the demo data.
TEST_F(Screens, EveryLayoutChildPictureTextAndTuneTheScreensNameIsThere)
{
    // Paths with a slash lead through a nested element to its child. The background has no paths,
    // so for it only the presence of children is checked.
    const std::vector<std::pair<UiElement*, std::vector<std::string>>> children = {
        {app->mGlobalBackground, {}},
        {app->mMainMenu,
         {"main_menu_dlg/career", "main_menu_dlg/survival", "main_menu_dlg/hiscores", "main_menu_dlg/options",
          "main_menu_dlg/help", "main_menu_dlg/quit", "profile_dlg/profile", "profile_dlg/profile_text1",
          "profile_dlg/profile_text2", "boss1", "boss2", "select_profile/list", "select_profile/create",
          "select_profile/select", "select_profile/delete", "create_profile/entername_text",
          "create_profile/bossman_btn", "create_profile/bosswoman_btn", "create_profile/check_bossman",
          "create_profile/check_bosswoman", "create_profile/cancel", "create_profile/create", "nameplate",
          "lockdialog"}},
        {app->mCareerScreen, {"mark", "boss_icon", "restart", "back", "start"}},
        {app->mSurvivalScreen, {"boss_icon", "back", "start"}},
        {app->mHiscoresDialog, {"prev_btn", "next_btn", "close"}},
        {app->mHelpDialog, {"prev_btn", "next_btn", "close"}},
        {app->mOptionsDialog,
         {"mute_checkbox", "fullscreen_checkbox", "cancel", "apply", "sndvol_slider", "musvol_slider"}},
        {gMessageBox, {"icon", "text1", "text2", "btn_yes", "btn_no"}},
    };
    for (const auto& [screen, paths] : children) {
        ASSERT_NE(screen, nullptr);
        // A screen object exists even when its layout was not found, so an empty list of children
        // is the sign of a missing layout.
        EXPECT_FALSE(screen->GetChildren().empty()) << "a layout is missing";
        for (const std::string& path : paths)
            EXPECT_NE(Find(screen, path), nullptr) << path;
    }
    for (int day = 1; day <= CareerScreen::kDays; ++day)
        EXPECT_NE(app->mCareerScreen->GetDayButton(day), nullptr) << "career_day" << day;
    for (int m = 1; m <= 3; ++m) {
        EXPECT_FALSE(app->mCareerScreen->GetMonthCells(m).empty()) << "episode" << m;
        for (const char* format : {"month%d_pic", "month%d_text"}) {
            char name[32];
            // For m = 2 this gives month2_pic and month2_text, which fit easily into the 32
            // characters.
            std::snprintf(name, sizeof name, format, m);
            EXPECT_NE(app->mCareerScreen->FindChild(name), nullptr) << name;
        }
        EXPECT_NE(app->mSurvivalScreen->GetMonthPicture(m), nullptr) << "month_pic" << m;
        EXPECT_NE(app->mSurvivalScreen->GetMonthMark(m), nullptr) << "month_check" << m;
    }
    EXPECT_GE(app->mHelpDialog->GetPages().GetPages().size(), 1u);
    // The page count is asserted because the loop below looks for the score lines on each page,
    // under paths such as line0/text1.
    ASSERT_EQ(app->mHiscoresDialog->GetPages().GetPages().size(), 2u);
    for (UiElement* page : app->mHiscoresDialog->GetPages().GetPages())
        for (int i = 0; i < HiscoresDialog::kLines; ++i)
            for (const char* part : {"back", "text1", "text2"})
                EXPECT_NE(Find(page, "line" + std::to_string(i) + "/" + part), nullptr) << i << part;
    EXPECT_FALSE(app->mSplashScreen->GetPages().empty());
    EXPECT_FALSE(app->mLoadingScreen->GetChildren().empty());

    // This dialog is only searched for its children, never shown, so it is not added to the widget
    // manager.
    ComicDialog comic(app.get(), Root());
    for (int k = 1; k <= ComicDialog::kPages; ++k) {
        EXPECT_NE(comic.GetPage(k), nullptr) << "comix" << k;
        EXPECT_NE(comic.GetPageButton(k), nullptr) << "comix" << k << "/btn";
    }
    EXPECT_NE(comic.GetBackButton(), nullptr);

    std::vector<std::string> pictures = {"mn01_bossman", "mn01_bosswoman", "mn04_bossman", "mn04_bosswoman",
                                         "mn04_calendar_day_work", "mn04_calendar_day_normal",
                                         "mn04_calendar_day_expert", "mn04_calendar_day_weekend"};
    std::vector<std::string> texts;
    for (const char* kind : {"restlvl", "exitmenu", "delcareer", "quit", "delprof"}) {
        pictures.push_back(std::string("db01_icon_") + kind);
        // Each kind of box has four texts. For "quit" they are db01_text1_quit, db01_text2_quit,
        // db01_btnyes_quit and db01_btnno_quit.
        for (const char* family : {"db01_text1_", "db01_text2_", "db01_btnyes_", "db01_btnno_"})
            texts.push_back(family + std::string(kind));
    }
    for (int k = 1; k <= ComicDialog::kPages; ++k)
        for (const char* skin : {"man", "woman"})
            pictures.push_back("comix" + std::to_string(k) + "_" + skin);
    TextureRegistry* textures = app->GetTextureRegistry();
    for (const std::string& id : pictures) {
        EXPECT_NE(textures->Get(id), nullptr) << id;
        // Each Get is paired with a Release, so the check itself leaves no picture taken.
        textures->Release(id);
    }
    for (const std::string& id : texts)
        EXPECT_FALSE(app->GetLocTable()->Get(id).empty()) << id;
    EXPECT_NE(app->GetMusicManager()->Find("main_menu"), nullptr);
    EXPECT_NE(platform.folders.programPath, "");
    EXPECT_FALSE(app->mMainMenu->GetWebsiteText().empty());
}

} // namespace

namespace {

// The screens over a description without their layouts, and over layouts
// without children: nothing they look up is there.
TEST_F(Screens, WithoutTheirLayoutsOrTheirChildrenTheScreensStillShowUpdateAndHide)
{
    // These names are turned into elements that have a size but no children. The test runs once
    // over a bare root, where no layout is found, and once over these, where the layouts are found
    // but nothing inside them is.
    const char* layouts[] = {"global_bkg", "main_menu", "career",  "survival", "help",
                             "hiscores",   "options",   "splash",  "load_screen", "comix", "dialogbox_2button"};
    std::string empty = "<root>";
    for (const char* name : layouts)
        empty += std::string("<element name=\"") + name + "\" type=\"quordialog\" x=\"0\" y=\"0\" width=\"800\" height=\"600\"/>";
    empty += "</root>";
    for (const std::string& text : {std::string("<root/>"), empty}) {
        XmlDocument document;
        ASSERT_TRUE(XmlCreateDocument(document));
        // The text is widened character by character, which is enough because it holds plain ASCII
        // only.
        ASSERT_TRUE(document.LoadText(std::wstring(text.begin(), text.end())));
        const XmlNode root = document.Node().SelectSingle(L"root");
        ASSERT_FALSE(root.IsEmpty());
        for (bool profile : {false, true}) {
            if (profile)
                MakeProfile(L"Ada", "woman", 61);
            // The test owns these screens through raw pointers. Each is taken out of the widget
            // manager before it is deleted in the loop below, so the manager is not left with a
            // pointer to a deleted screen.
            std::vector<UiDialog*> screens = {
                new GlobalBackground(app.get(), root), new MainMenu(app.get(), root),
                new CareerScreen(app.get(), root),     new SurvivalScreen(app.get(), root),
                new HelpDialog(app.get(), root),       new HiscoresDialog(app.get(), root),
                new OptionsDialog(app.get(), root),    new SplashScreen(app.get(), root),
                new LoadingScreen(app.get(), root),    new ComicDialog(app.get(), root),
            };
            for (UiDialog* screen : screens) {
                screen->SetVisible(false);
                app->mWidgetManager->AddWidget(screen);
                screen->Show();
                if (dynamic_cast<LoadingScreen*>(screen)) {
                    // Its thread steps the application meanwhile: the main
                    // thread only waits.
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                } else {
                    Ticks(300);
                    app->Draw();
                }
                // Button ids from -1 to 61 are sent directly to the screen, since there are no
                // buttons to click. The handlers must cope with ids that have no child behind
                // them.
                for (intptr_t id = -1; id <= 61; ++id)
                    screen->OnButton(id);
                screen->Hide();
                // The screen is still in the manager during these updates, so its hiding can run
                // before it is removed.
                Ticks(100);
                app->mWidgetManager->RemoveWidget(screen);
                delete screen;
            }
            // The message box without its buttons can only go unanswered.
            MessageBoxDialog* demoBox = gMessageBox;
            auto* box = new MessageBoxDialog(app.get(), root);
            app->mWidgetManager->AddWidget(box);
            gMessageBox = box;
            int steps = 0;
            app->onStep = [&] {
                // No button can end the loop inside Show, so the box is removed from the manager
                // at the 50th step, and Show is expected to return kUnanswered. The equality makes
                // the removal happen once, even if more steps follow.
                if (++steps == 50)
                    app->mWidgetManager->RemoveWidget(box);
            };
            EXPECT_EQ(MessageBoxDialog::Show("quit"), MessageBoxDialog::kUnanswered);
            app->onStep = nullptr;
            gMessageBox = demoBox;
            delete box;
        }
    }
}

} // namespace
