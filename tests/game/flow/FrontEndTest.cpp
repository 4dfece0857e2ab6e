// The front-end screens over the demo game: the message box's loop, the main
// menu's profiles, the career calendar, the survival choice, the splash, the
// paging of help and hiscores, the options and the comic.
#include "DemoGame.h"

#include "game/core/LevelCalendar.h"
#include "game/core/MusicManager.h"
#include "game/core/SfxManager.h"
#include "game/core/StringTable.h"
#include "game/core/TextureRegistry.h"
#include "game/flow/CareerScreen.h"
#include "game/flow/ComicDialog.h"
#include "game/flow/GlobalBackground.h"
#include "game/flow/HelpDialog.h"
#include "game/flow/HiscoresDialog.h"
#include "game/flow/MainMenu.h"
#include "game/flow/MessageBoxDialog.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/OptionsDialog.h"
#include "game/flow/SplashScreen.h"
#include "game/flow/SurvivalScreen.h"
#include "game/ui/UiCheckBox.h"
#include "game/ui/UiEdit.h"
#include "game/ui/UiList.h"
#include "game/ui/UiSlider.h"
#include "game/ui/UiText.h"

#include <fstream>

namespace {

using namespace flowtest;

// A fixture that adds to the demo game what these tests share: the parsed ui.xml, loaded when a
// test first asks for it, and a shortcut past the splash.
class FrontEnd : public DemoGame {
protected:
    // Gives the root node that hand-built screens (MainMenu, ComicDialog) are constructed from.
    // The file is parsed on the first call and later calls reuse the document.
    XmlNode Root()
    {
        if (!uiLoaded) {
            // Set before the load, so a failing load is reported once and not tried again by later
            // calls.
            uiLoaded = true;
            // EXPECT and not ASSERT: a googletest ASSERT returns without a value, which a function
            // returning a node does not allow.
            EXPECT_TRUE(XmlCreateDocument(ui));
            EXPECT_TRUE(XmlLoadFile("cfg\\ui.xml", ui));
        }
        return ui.Node().SelectSingle(L"root");
    }
    // Past the splash to the front end.
    void SkipSplash()
    {
        // Hide only begins the change; the ticks after it let the splash go and the front end come
        // up.
        app->mSplashScreen->Hide();
        Ticks(50);
    }
    // A member and not a local, so the document lasts as long as the test that uses nodes from it.
    XmlDocument ui;
    bool uiLoaded = false;
};

// ---- message box ----

TEST_F(FrontEnd, TheMessageBoxAnswersFromItsLoop)
{
    // Each act runs inside the message box's own loop, and result is what Show must then return.
    // The first two are answers; the last two end the loop from outside, by shutting the app down
    // or by taking the box out of the widget manager.
    struct Case {
        const char* what;
        std::function<void()> act;
        int32_t result;
    } cases[] = {
        {"yes", [&] { Click(gMessageBox, "btn_yes"); }, 1},
        {"no", [&] { Click(gMessageBox, "btn_no"); }, 0},
        {"close", [&] { app->Shutdown(); }, MessageBoxDialog::kUnanswered},
        {"detached", [&] { app->mWidgetManager->RemoveWidget(gMessageBox); }, MessageBoxDialog::kUnanswered},
    };
    for (const Case& c : cases) {
        // Puts the box back if an earlier case left it without a manager, so that each case starts
        // from an attached box.
        if (!gMessageBox->mWidgetManager)
            app->mWidgetManager->AddWidget(gMessageBox);
        // Turned off first, so that finding it allowed after an answer proves that the answer
        // turned it on and that it was not simply left so.
        app->GetOfficeScreen()->SetEscapeAllowed(false);
        int steps = 0;
        // Show returns only when its loop ends, so nothing written after the call could answer it.
        // The hook acts from within the loop, once, at the 20th step, when the box has been up for
        // a while.
        app->onStep = [&] {
            if (++steps == 20)
                c.act();
        };
        EXPECT_EQ(MessageBoxDialog::Show("quit"), c.result) << c.what;
        // The hook holds references to steps and c, which end with this pass of the loop, so it
        // must not outlive it.
        app->onStep = nullptr;
        EXPECT_FALSE(gModalBlocker->mVisible) << c.what;
        // Hiding and the return of escape are checked only for a real answer; the other two cases
        // ended the loop by closing the app or detaching the box.
        if (c.result != MessageBoxDialog::kUnanswered) {
            Ticks(50);
            EXPECT_FALSE(gMessageBox->mVisible) << c.what;
            EXPECT_TRUE(app->GetOfficeScreen()->IsEscapeAllowed()) << c.what;
        }
        // The count must be 1 after every way out. A reference left behind by one showing would
        // still be counted here and in the cases that follow.
        EXPECT_EQ(app->GetTextureRegistry()->GetRefCount("db01_icon_quit"), 1) << c.what;
    }
}

// ---- main menu and profiles ----

TEST_F(FrontEnd, TheFirstStartCreatesAProfileFromACleanedName)
{
    SkipSplash();
    MainMenu* menu = app->mMainMenu;
    ASSERT_TRUE(menu->mVisible);
    EXPECT_TRUE(Find(menu, "create_profile")->mVisible);
    // There is no profile to fall back on yet, so the panel cannot be cancelled.
    EXPECT_TRUE(Find(menu, "create_profile/cancel")->mDisabled);
    // The check marks show which look is chosen; the woman is the choice the panel opens with.
    EXPECT_TRUE(Find(menu, "create_profile/check_bosswoman")->mVisible);
    EXPECT_FALSE(Find(menu, "create_profile/check_bossman")->mVisible);

    auto* name = dynamic_cast<UiEdit*>(Find(menu, "create_profile/entername_text"));
    ASSERT_NE(name, nullptr);
    // The second name has only spaces and a caret. Cleaning removes both, nothing is left, and it
    // counts as blank.
    for (const wchar_t* blank : {L"", L"  ^ "}) {
        name->SetText(blank, true);
        Click(menu, "create_profile/create");
        EXPECT_FALSE(app->mProfileValid) << "a blank name makes nothing";
        EXPECT_TRUE(Find(menu, "create_profile")->mVisible);
    }
    // No look chosen: no profile, the panel stays.
    Find(menu, "create_profile/check_bosswoman")->SetVisible(false);
    name->SetText(L"Bob", true);
    Click(menu, "create_profile/create");
    EXPECT_FALSE(app->mProfileValid);
    EXPECT_TRUE(Find(menu, "create_profile")->mVisible);

    // Choosing a look shows its mark and disables its own button, so the chosen look cannot be
    // pressed again.
    Click(menu, "create_profile/bossman_btn");
    EXPECT_TRUE(Find(menu, "create_profile/check_bossman")->mVisible);
    EXPECT_TRUE(Find(menu, "create_profile/bossman_btn")->mDisabled);
    // Cleaning drops the caret, trims both ends and leaves one space between words: " Bob  ^x "
    // becomes "Bob x".
    name->SetText(L" Bob  ^x ", true);
    Click(menu, "create_profile/create");
    // ASSERT, because the lines below read through the current profile.
    ASSERT_TRUE(app->mProfileValid);
    EXPECT_EQ(app->GetCurrentProfile()->mName, L"Bob x");
    EXPECT_EQ(app->GetCurrentProfile()->mFigure, "man");
    Ticks(100);
    EXPECT_FALSE(Find(menu, "create_profile")->mVisible);
    EXPECT_TRUE(Find(menu, "main_menu_dlg")->mVisible);
    StringTable* texts = app->GetStringTable();
    // The menu's texts end in the pair index plus one, so with pair index 0 the name is under
    // "profilename1".
    const std::string n = std::to_string(menu->GetPairIndex() + 1);
    EXPECT_EQ(texts->Get("profilename" + n), L"Bob x");
    EXPECT_EQ(texts->Get("progressmonth" + n), L"1");
    EXPECT_EQ(texts->Get("hoursplayed" + n), L"0");
    EXPECT_EQ(texts->Get("minutesplayed" + n), L"0");
}

TEST_F(FrontEnd, ProfileTextsAreThoseOfTheProfileUnderThePairsSuffix)
{
    // 3725.9 seconds are 1 hour, 2 minutes and a rest that is dropped. A month holds 20 levels, so
    // level 25 falls in month 2. Level 61, one past the last day, would start a fourth month but
    // stays on the last day of month 3.
    struct Case {
        int level;
        float seconds;
        int month, day, hours, minutes;
        const wchar_t* monthName; // as the career screen names the month
    } cases[] = {{25, 3725.9f, 2, 8, 1, 2, L"Ambermonth"}, {61, 0.0f, 3, 31, 0, 0, L"Frostmonth"}};
    for (const Case& c : cases) {
        MakeProfile(L"Ada", "woman", c.level);
        app->GetCurrentProfile()->mPlayTime = c.seconds;
        app->mMainMenu->HideProfileText();
        app->mMainMenu->ShowProfile(-1);
        // Read after ShowProfile, so that the suffix belongs to the texts just written.
        const std::string n = std::to_string(app->mMainMenu->GetPairIndex() + 1);
        StringTable* texts = app->GetStringTable();
        EXPECT_EQ(texts->Get("progressmonth" + n), std::to_wstring(c.month)) << c.level;
        EXPECT_EQ(texts->Get("progressday" + n), std::to_wstring(c.day)) << c.level;
        EXPECT_EQ(texts->Get("progressmonthname" + n), c.monthName) << c.level;
        EXPECT_EQ(texts->Get("hoursplayed" + n), std::to_wstring(c.hours)) << c.level;
        EXPECT_EQ(texts->Get("minutesplayed" + n), std::to_wstring(c.minutes)) << c.level;
        // Checks the table itself against the calendar function, so the expected days cannot drift
        // away from what the game computes.
        EXPECT_EQ(c.day, LevelCalendarDay(c.level));
    }
}

TEST_F(FrontEnd, TheListNeverDeletesTheCurrentProfileAndSelectKeepsThePlayTime)
{
    MakeProfile(L"Ada", "woman");
    // Made last, Bob is the current profile, the one the list must refuse to delete.
    MakeProfile(L"Bob", "man");
    SkipSplash();
    MainMenu* menu = app->mMainMenu;
    Click(menu, "profile_dlg/profile");
    auto* list = dynamic_cast<UiList*>(Find(menu, "select_profile/list"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItems().size(), 2u);
    // Bob's row is taken from the header and not assumed. With two profiles the rows are 0 and 1,
    // so Ada's is 1 minus Bob's.
    const int bob = app->mPrefHeader.mCurrentIndex;
    const int ada = 1 - bob;
    // The delete button follows the selection during updates, so each change of row needs a few
    // ticks before the button is checked.
    Ticks(2);
    EXPECT_TRUE(Find(menu, "select_profile/delete")->mDisabled);
    list->SetSelected(ada);
    Ticks(2);
    EXPECT_FALSE(Find(menu, "select_profile/delete")->mDisabled);
    // Moving the selection already shows that row's profile in the menu; the current profile
    // changes only with the select button below.
    EXPECT_EQ(menu->GetShownRow(), ada);

    // Bob played a while since pref.dat was written; selecting Ada keeps it.
    app->GetCurrentProfile()->mPlayTime = 600.0f;
    Click(menu, "select_profile/select");
    EXPECT_EQ(app->GetCurrentProfile()->mName, L"Ada");
    std::vector<ProfileRecord> profiles;
    // Lists the profiles afresh. 600 seconds in Bob's record mean that his play time was stored
    // before Ada took his place.
    app->ListProfiles(profiles);
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[size_t(bob)].mPlayTime, 600.0f);
}

TEST_F(FrontEnd, TheNameplateReadsWebsiteUrlWithinItsLimit)
{
    // The test writes its own website.url into the working directory, so the content found there
    // is kept and written back at the end.
    std::string kept;
    {
        // Binary, so that the bytes come back unchanged. The inner block closes the stream before
        // the loop removes the file, which Windows would refuse while it is open.
        std::ifstream in("website.url", std::ios::binary);
        kept.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    struct Case {
        const char* what;
        int size;  // -1: no file
        bool disabled;
        // How many shell requests a press on the nameplate must add. The file of 5000 bytes is the
        // case between: the plate stays enabled, but no text is kept and a press asks for nothing.
        size_t requests;
    } cases[] = {{"missing", -1, true, 0}, {"5000 bytes", 5000, false, 0}, {"20 bytes", 20, false, 1}};
    for (const Case& c : cases) {
        std::remove("website.url");
        if (c.size >= 0) {
            std::ofstream out("website.url", std::ios::binary);
            // The text is 14 characters long and spaces fill it up to the wanted size: 6 for 20
            // bytes, 4986 for 5000. A size from 0 to 13 would wrap around in the subtraction, so a
            // case needs -1 or at least 14. Leaving the block closes the file before the menu
            // reads it.
            out << "URL=about.html" << std::string(size_t(c.size) - 14, ' ');
        }
        // A new menu for each case, because website.url is read while the menu is being built.
        MainMenu menu(app.get(), Root());
        auto* plate = dynamic_cast<UiButton*>(menu.FindChild("nameplate"));
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(plate->mDisabled, c.disabled) << c.what;
        // The 20 bytes are kept whole, with the six spaces at the end.
        EXPECT_EQ(menu.GetWebsiteText().size(), c.requests ? 20u : 0u) << c.what;
        // The demo shell keeps the requests of earlier cases, so only the difference counts.
        const size_t before = platform.shell.Requests().size();
        // The menu tells its buttons apart by their address, passed as the button id.
        menu.OnButton(reinterpret_cast<intptr_t>(plate));
        const auto requests = platform.shell.Requests();
        ASSERT_EQ(requests.size() - before, c.requests) << c.what;
        if (c.requests) {
            EXPECT_EQ(requests.back().verb, "OPEN");
            EXPECT_EQ(requests.back().file, "website.url");
            EXPECT_EQ(requests.back().showCommand, 8);
        }
    }
    // The unnamed stream is destroyed at the end of the statement, which writes the kept bytes out
    // and closes the file.
    std::ofstream("website.url", std::ios::binary) << kept;
}

// ---- career ----

TEST_F(FrontEnd, TheCareerCalendarFollowsTheProfile)
{
    // A month opens on the last level of the month before it: level 20 opens month 2 and level 40
    // opens month 3. At level 61 all 60 days are played and the selection stays on 60.
    struct Case {
        int level;
        int selected;
        bool monthLocked[3];
    } cases[] = {{1, 1, {false, true, true}},
                 {20, 20, {false, false, true}},
                 {21, 21, {false, false, true}},
                 {40, 40, {false, false, false}},
                 {61, 60, {false, false, false}}};
    CareerScreen* career = app->mCareerScreen;
    for (const Case& c : cases) {
        MakeProfile(L"Ada", "man", c.level);
        // Level 3 was won with exactly the expert money, level 2 with more
        // (both expert days, as their scoring said), level 4 with a dollar
        // less (a normal day).
        app->GetCurrentProfile()->mBestMoney[1] = app->mExpertTargets[1] + 1;
        // Both arrays count from zero, so index 2 is level 3. Exactly the target is enough for an
        // expert day.
        app->GetCurrentProfile()->mBestMoney[2] = app->mExpertTargets[2];
        app->GetCurrentProfile()->mBestMoney[3] = app->mExpertTargets[3] - 1;
        career->Show();
        Ticks(2);
        TextureRegistry* textures = app->GetTextureRegistry();
        // Each Get takes a reference on the picture, given back by the three Release calls after
        // the loop.
        Zelk::Image* work = textures->Get("mn04_calendar_day_work");
        Zelk::Image* normal = textures->Get("mn04_calendar_day_normal");
        Zelk::Image* expert = textures->Get("mn04_calendar_day_expert");
        for (int day = 1; day <= 60; ++day) {
            UiButton* button = career->GetDayButton(day);
            const bool played = day < c.level;
            const bool next = day == c.level;
            // The days still to come in the current month. At level 21 these are days 22 to 40,
            // since (day - 1) / 20 is 1 for them as for level 21. At level 61 the quotient is 3,
            // which no day has.
            const bool sameMonth = (day - 1) / 20 == (c.level - 1) / 20 && day > c.level;
            // Only played days and the next one can be pressed; the later days of the month look
            // like work but stay disabled.
            EXPECT_EQ(button->mDisabled, !(played || next)) << c.level << " day " << day;
            Zelk::Image* picture = button->GetPicture(UiButton::NORMAL).image;
            // The order matters. At level 1, days 2 and 3 already hold expert money, but they are
            // not played yet and show the work picture. Days of later months fall through to the
            // normal one.
            Zelk::Image* wanted = next || sameMonth ? work : played && (day == 2 || day == 3) ? expert : normal;
            EXPECT_EQ(picture, wanted) << c.level << " day " << day;
        }
        textures->Release("mn04_calendar_day_work");
        textures->Release("mn04_calendar_day_normal");
        textures->Release("mn04_calendar_day_expert");
        for (int m = 1; m <= 3; ++m) {
            for (UiText* cell : career->GetMonthCells(m))
                EXPECT_EQ(cell->mDisabled, c.monthLocked[m - 1]) << c.level << " month " << m;
            EXPECT_EQ(career->FindChild("month" + std::to_string(m) + "_pic")->mDisabled, c.monthLocked[m - 1]);
        }
        EXPECT_EQ(career->GetSelectedLevel(), c.selected);
        UiElement* mark = career->FindChild("mark");
        UiButton* day = career->GetDayButton(c.selected);
        // The mark is larger than a plain overlay at the button's corner: it starts 16 to the left
        // of the chosen day and 14 above it.
        EXPECT_EQ(mark->GetLayoutX(), day->GetLayoutX() - 16) << c.level;
        EXPECT_EQ(mark->GetLayoutY(), day->GetLayoutY() - 14) << c.level;
        // Hidden again, so that the next case's Show fills the calendar from the new profile.
        career->Hide();
    }
}

TEST_F(FrontEnd, ACareerDayCanBeChosenAndTheCareerRestarted)
{
    MakeProfile(L"Ada", "woman", 30);
    // Index 4 is level 5. The restart must put the level back without wiping the best money.
    app->GetCurrentProfile()->mBestMoney[4] = 777;
    CareerScreen* career = app->mCareerScreen;
    career->Show();
    // Day buttons use their level number as the id.
    career->OnButton(5);
    EXPECT_EQ(career->GetSelectedLevel(), 5);
    // Pairs of the level asked for and the level selected: anything below 1 gives 1, anything
    // above 60 gives 60.
    const int clamped[][2] = {{0, 1}, {-7, 1}, {99, 60}};
    for (const auto& level : clamped) {
        career->SelectDay(level[0]);
        EXPECT_EQ(career->GetSelectedLevel(), level[1]);
    }

    int steps = 0;
    // Restart asks through the message box, whose loop holds the click below until it is answered,
    // so "yes" is pressed from the fifth step of that loop.
    app->onStep = [&] {
        if (++steps == 5)
            Click(gMessageBox, "btn_yes");
    };
    Click(career, "restart");
    app->onStep = nullptr;
    EXPECT_EQ(app->GetCurrentProfile()->mLevel, 1);
    EXPECT_EQ(app->GetCurrentProfile()->mBestMoney[4], 777);
    EXPECT_EQ(career->GetSelectedLevel(), 1);

    career->OnButton(1);
    Click(career, "start");
    EXPECT_EQ(app->GetOfficeScreen()->GetDay().GetLevel(), 1);
    EXPECT_EQ(app->GetOfficeScreen()->mParent, app->mWidgetManager.get());
    // Fails only if the background is visible and still on its way in: once the office has
    // started, it must not be coming up over it.
    EXPECT_FALSE(app->mGlobalBackground->mVisible && app->mGlobalBackground->IsShowInProgress());
}

// ---- survival ----

TEST_F(FrontEnd, SurvivalLevelsOpenWithTheCareer)
{
    // The pictures open at the same levels as the career's months, 20 and 40; the first is open
    // from the start.
    struct Case {
        int level;
        bool open[3];
    } cases[] = {{1, {true, false, false}},
                 {19, {true, false, false}},
                 {20, {true, true, false}},
                 {39, {true, true, false}},
                 {40, {true, true, true}}};
    SurvivalScreen* survival = app->mSurvivalScreen;
    for (const Case& c : cases) {
        MakeProfile(L"Ada", "man", c.level);
        survival->Show();
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(!survival->GetMonthPicture(k)->mDisabled, c.open[k - 1]) << c.level << " " << k;
        EXPECT_EQ(survival->GetSelectedLevel(), 1);
        survival->Hide();
    }
    // The last case left a profile at level 40, so the third picture is open and can be chosen
    // here.
    survival->Show();
    survival->OnButton(reinterpret_cast<intptr_t>(survival->GetMonthPicture(3)));
    EXPECT_EQ(survival->GetSelectedLevel(), 3);
    EXPECT_TRUE(survival->GetMonthMark(3)->mVisible);
    EXPECT_FALSE(survival->GetMonthMark(1)->mVisible);
    Click(survival, "back");
    // No tick has run since the click, so the menu may still be on its way in.
    EXPECT_TRUE(app->mMainMenu->IsShowInProgress() || app->mMainMenu->mVisible);
    survival->Show();
    // Level 3 was chosen before, so this shows that Show goes back to level 1.
    EXPECT_EQ(survival->GetSelectedLevel(), 1);
    // The test marks the day as survival itself; start must set the level and leave that mark
    // standing.
    app->GetOfficeScreen()->GetDay().SetSurvival(true);
    survival->OnButton(reinterpret_cast<intptr_t>(survival->GetMonthPicture(2)));
    Click(survival, "start");
    EXPECT_EQ(app->GetOfficeScreen()->GetDay().GetLevel(), 2);
    EXPECT_TRUE(app->GetOfficeScreen()->GetDay().IsSurvival());
}

// ---- splash, paging, hiscores, options ----

TEST_F(FrontEnd, ASplashPageEndsOnItsFiveHundredthUpdateOrAtAKey)
{
    SplashScreen* splash = app->mSplashScreen;
    ASSERT_GE(splash->GetPages().size(), 3u);
    ASSERT_EQ(splash->GetCurrentPage(), 0);
    // A key ends the first page; the next update shows the second.
    splash->KeyDown(32);
    // The splash is updated directly and not through Ticks, so that the updates can be counted one
    // by one.
    splash->Update();
    ASSERT_EQ(splash->GetCurrentPage(), 1);
    UiDialog* second = splash->GetPages()[1];
    // The update that brought up the second page is not counted. The 499 after it must leave the
    // page standing, and the next one, the 500th, must end it.
    for (int update = 1; update < 500; ++update) {
        splash->Update();
        ASSERT_FALSE(second->IsHideInProgress() || !second->mVisible) << update;
    }
    splash->Update();
    EXPECT_TRUE(second->IsHideInProgress() || !second->mVisible);
    // Keys move on through the rest; a click does not.
    Ticks(200);
    ASSERT_EQ(splash->GetCurrentPage(), 2);
    splash->MouseDown(10, 10, 1);
    splash->MouseUp(10, 10, 1);
    Ticks(2);
    EXPECT_EQ(splash->GetCurrentPage(), 2);
    // One key for each page left, the last one included, so the loop also ends the splash.
    for (size_t page = 2; page < splash->GetPages().size(); ++page) {
        splash->KeyDown(32);
        Ticks(2);
    }
    EXPECT_FALSE(splash->mVisible);
    EXPECT_TRUE(app->mGlobalBackground->mVisible);
    EXPECT_EQ(app->GetMusicManager()->CurrentName(), "main_menu");
    // Over, it leaves the widget tree: no update walks it any more. Shown
    // again, it is back in it.
    EXPECT_FALSE(app->mWidgetManager->HasWidget(splash));
    EXPECT_EQ(splash->mWidgetManager, nullptr);
    splash->Show();
    EXPECT_TRUE(app->mWidgetManager->HasWidget(splash));
}

// Presses that come together, before an update (keys pressed while the game
// loads reach the splash at its first frame), skip a page each.
TEST_F(FrontEnd, EachKeySkipsASplashPageThoughNoUpdateCameBetween)
{
    SplashScreen* splash = app->mSplashScreen;
    ASSERT_EQ(splash->GetPages().size(), 3u);
    ASSERT_EQ(splash->GetCurrentPage(), 0);
    splash->KeyDown(32);
    splash->KeyDown(32);
    Ticks(1);
    EXPECT_EQ(splash->GetCurrentPage(), 2);
    EXPECT_TRUE(splash->GetPages()[2]->mVisible);
    // Only the last page is left, so one of these two keys is surplus. The splash must still end
    // in the usual way.
    splash->KeyDown(32);
    splash->KeyDown(32);
    Ticks(2);
    EXPECT_FALSE(splash->mVisible);
    EXPECT_TRUE(app->mGlobalBackground->mVisible);
}

// The splash reads its pages' pictures to find its pages and keeps them for
// the pages: none is read a second time when its page shows, and none is
// held once the splash is over.
TEST_F(FrontEnd, TheSplashReadsEachPagePictureOnce)
{
    SplashScreen* splash = app->mSplashScreen;
    TextureRegistry* textures = app->GetTextureRegistry();
    // A copy of the list, used again after the splash is over to look up the background ids.
    const std::vector<UiDialog*> pages = splash->GetPages();
    ASSERT_GE(pages.size(), 3u);
    // Starts at 1, since page 0 is already showing. A count of 1 means that the picture is loaded
    // before its page shows.
    for (size_t k = 1; k < pages.size(); ++k)
        EXPECT_EQ(textures->GetRefCount(pages[k]->GetBackgroundId()), 1) << "page " << k << " before it shows";
    for (size_t k = 0; k < pages.size(); ++k) {
        splash->KeyDown(32);
        Ticks(2);
    }
    ASSERT_FALSE(splash->mVisible);
    for (size_t k = 0; k < pages.size(); ++k)
        EXPECT_EQ(textures->GetRefCount(pages[k]->GetBackgroundId()), 0) << "page " << k << " after the splash";
}

TEST_F(FrontEnd, PagingDisablesPreviousOnTheFirstPageNextOnTheLastAndBothWithoutAPage)
{
    // Pages count from zero, so with three pages both -1 and 3 are outside the range and stand for
    // no page at all.
    struct Case {
        int pages;
        int page;
        bool previousDisabled, nextDisabled;
    } cases[] = {{1, 0, true, true},  {3, 0, true, false}, {3, 1, false, false},
                 {3, 2, false, true}, {3, -1, true, true}, {3, 3, true, true}};
    for (const Case& c : cases) {
        UiDialog dialog(nullptr, app.get());
        PageSet pages("page");
        // PageSet finds its parts by name: the two buttons, and the pages as "page" with a number.
        // Each child therefore goes to the dialog and to the set under the same name.
        auto add = [&](const std::string& name, UiElement* child) {
            dialog.AddChild(name, child);
            pages.Take(name, child);
        };
        add("prev_btn", new UiButton(&dialog, 0, &dialog));
        add("next_btn", new UiButton(&dialog, 0, &dialog));
        for (int k = 0; k < c.pages; ++k)
            add("page" + std::to_string(k), new UiDialog(&dialog, app.get()));
        pages.SetPage(c.page);
        EXPECT_EQ(pages.GetPrevious()->mDisabled, c.previousDisabled) << c.pages << " " << c.page;
        EXPECT_EQ(pages.GetNext()->mDisabled, c.nextDisabled) << c.pages << " " << c.page;
        // With page -1 or 3 no k matches, so every page must be hidden.
        for (int k = 0; k < c.pages; ++k)
            EXPECT_EQ(pages.GetPage(k)->mVisible, k == c.page) << c.pages << " " << c.page;
    }
}

TEST_F(FrontEnd, HelpAndHiscoresPageAlike)
{
    for (UiDialog* dialog : {static_cast<UiDialog*>(app->mHelpDialog), static_cast<UiDialog*>(app->mHiscoresDialog)}) {
        const PageSet& pages = dialog == app->mHelpDialog ? app->mHelpDialog->GetPages()
                                                          : app->mHiscoresDialog->GetPages();
        const int count = int(pages.GetPages().size());
        ASSERT_GE(count, 1);
        dialog->Show();
        for (int page = 0; page < count; ++page) {
            EXPECT_EQ(pages.GetCurrent(), page);
            EXPECT_EQ(pages.GetPrevious()->mDisabled, page == 0);
            EXPECT_EQ(pages.GetNext()->mDisabled, page == count - 1);
            // Not pressed on the last page, where the button is disabled.
            if (page < count - 1)
                Click(dialog, "next_btn");
        }
        Click(dialog, "close");
        Ticks(50);
        // Closing leaves no page current, which disables both buttons; the next Show must start
        // again at page 0.
        EXPECT_EQ(pages.GetCurrent(), -1);
        EXPECT_TRUE(pages.GetPrevious()->mDisabled);
        EXPECT_TRUE(pages.GetNext()->mDisabled);
    }
}

TEST_F(FrontEnd, HiscoresHighlightThePlayersEntries)
{
    MakeProfile(L"Ada", "woman");
    HiscoreTables* tables = app->GetHiscoreTables();
    // The tables are changed before Show, which fills the rows and compares their names with the
    // current profile's. false is the career table on page 0, true the survival table on page 1.
    tables->GetTable(false)[3] = {L"Ada", 500};
    tables->GetTable(true)[9] = {L"", 0};
    app->mHiscoresDialog->Show();
    UiElement* career = app->mHiscoresDialog->GetPages().GetPage(0);
    UiElement* survival = app->mHiscoresDialog->GetPages().GetPage(1);
    // An enabled "back" is the highlight of a row; the other rows have theirs disabled.
    EXPECT_FALSE(Find(career, "line3/back")->mDisabled);
    EXPECT_TRUE(Find(career, "line2/back")->mDisabled);
    EXPECT_EQ(dynamic_cast<UiText*>(Find(career, "line3/text2"))->GetSourceText(), L"500");
    EXPECT_EQ(dynamic_cast<UiText*>(Find(survival, "line9/text1"))->GetSourceText(), L"");
    EXPECT_EQ(dynamic_cast<UiText*>(Find(survival, "line9/text2"))->GetSourceText(), L"");
}

TEST_F(FrontEnd, OptionsChangeTheVolumesAtOnceAndTheScreenModeOnApply)
{
    OptionsDialog* options = app->mOptionsDialog;
    // Unmuted first, or the volume checked below would be 0 whatever the slider says.
    app->mPrefHeader.mMuted = 0;
    options->Show();
    EXPECT_EQ(options->GetBackdrop()->mParent, app->mWidgetManager.get());
    auto* music = dynamic_cast<UiSlider*>(options->FindChild("musvol_slider"));
    auto* mute = dynamic_cast<UiCheckBox*>(options->FindChild("mute_checkbox"));
    auto* full = dynamic_cast<UiCheckBox*>(options->FindChild("fullscreen_checkbox"));
    // The slider only holds the value; the dialog's next update carries it to the settings and the
    // music.
    music->SetValue(40);
    options->Update();
    EXPECT_EQ(app->mPrefHeader.mMusicVolume, 40u);
    EXPECT_EQ(app->GetMusicManager()->GetVolume(), 40);
    mute->SetChecked(true);
    options->Update();
    music->SetValue(55);
    options->Update();
    // While muted, a slider change is still stored as 55, but both managers stay at 0.
    EXPECT_EQ(app->mPrefHeader.mMusicVolume, 55u);
    EXPECT_EQ(app->GetMusicManager()->GetVolume(), 0);
    EXPECT_EQ(app->GetSfxManager()->GetVolume(), 0);

    // Cancel drops only the screen mode.
    app->windowedCalls.clear();
    // Checking full screen when the game is windowed, and clearing it when it is not, asks for the
    // opposite of the current mode, so there is a real change to drop.
    full->SetChecked(app->mWindowed);
    Click(options, "cancel");
    EXPECT_TRUE(app->windowedCalls.empty());
    EXPECT_EQ(options->GetBackdrop()->mParent, nullptr);
    Ticks(50);
    options->Show();
    full->SetChecked(app->mWindowed);
    // The box says full screen while the call takes windowed, so the expected argument is its
    // opposite.
    const bool windowed = !full->IsChecked();
    Click(options, "apply");
    ASSERT_EQ(app->windowedCalls.size(), 1u);
    EXPECT_EQ(app->windowedCalls[0], windowed);
    // The mute was taken at once, before the cancel, and neither cancel nor apply takes it back.
    EXPECT_EQ(app->mPrefHeader.mMuted, 1);
}

// A front-end dialog with nothing moving is passed over by the update walk
// (and its looks are not checked), and what changes it wakes it: the
// options take a mute or a volume set by a setter or a click while they
// rest. A box whose setter wakes nothing shows what the wake is for: its
// change is missed for as long as the dialog rests.
TEST_F(FrontEnd, StillDialogsRestAndWakeToWhatChangesThem)
{
    SkipSplash();
    Zelk::WidgetManager* manager = app->mWidgetManager.get();
    // The manager's walk stamps the elements it updates with its count, so an element whose stamp
    // lags behind was passed over in the last update.
    auto passedOver = [&](UiElement* dialog) { return dialog->mLastWMUpdateCount != manager->mUpdateCnt; };
    // A dialog holding an element that works at every update, as one that
    // polls would: it is walked.
    struct Busy : UiElement {
        using UiElement::UiElement;
        void Update() override
        {
            UiElement::Update();
            // Set after the base update, so that it stands whatever the base left there, and the
            // walk has to come again.
            mUpdateRests = false;
        }
    };
    UiDialog busy(nullptr, app.get());
    busy.AddChild("busy", new Busy(&busy));
    busy.SetVisible(false);
    manager->AddWidget(&busy);
    const struct {
        const char* name;
        UiElement* dialog;
        bool rests;
    } dialogs[] = {{"options", app->mOptionsDialog, true},
                   {"help", app->mHelpDialog, true},
                   {"hiscores", app->mHiscoresDialog, true},
                   {"career", app->mCareerScreen, true},
                   {"survival", app->mSurvivalScreen, true},
                   {"a dialog that polls", &busy, false}};
    for (const auto& d : dialogs) {
        d.dialog->Show();
        // Long enough for the showing to finish, since a dialog still in motion does not rest.
        Ticks(100);
        EXPECT_TRUE(d.dialog->mVisible) << d.name;
        EXPECT_EQ(passedOver(d.dialog), d.rests) << d.name;
        d.dialog->Hide();
        Ticks(100);
    }
    // The dialog lives on this test's stack, so the manager must let go of it before the test
    // ends.
    manager->RemoveWidget(&busy);

    OptionsDialog* options = app->mOptionsDialog;
    PrefHeader& settings = app->mPrefHeader;
    // Changes its state and asks to be redrawn like a normal box, but leaves out the wake. A
    // redraw alone does not bring the resting dialog back into the walk.
    struct SilentBox : UiCheckBox {
        using UiCheckBox::UiCheckBox;
        void SetChecked(bool checked) override
        {
            mChecked = checked;
            MarkDirty();
        }
    };
    auto* music = dynamic_cast<UiSlider*>(options->FindChild("musvol_slider"));
    auto* mute = dynamic_cast<UiCheckBox*>(options->FindChild("mute_checkbox"));
    ASSERT_NE(music, nullptr);
    ASSERT_NE(mute, nullptr);
    // Captured by reference, so the last act sees the box that its before step creates.
    SilentBox* silent = nullptr;
    // Sends a press through the manager at the middle of the element, the way of a real click,
    // instead of calling the widget's setter.
    auto clickOn = [&](UiElement* element) {
        const Zelk::Point at = element->GetScreenPos();
        const int x = at.mX + element->mWidth / 2, y = at.mY + element->mHeight / 2;
        manager->MouseMove(x, y);
        manager->MouseDown(x, y, 1);
        manager->MouseUp(x, y, 1);
    };
    // taken compares the stored setting with the widget after one tick. Every act sets a value
    // that differs from the current one, such as 34 when the slider stands at 33, so that a missed
    // change cannot pass for a taken one.
    const struct {
        const char* what;
        std::function<void()> act;
        std::function<bool()> taken;
        bool expected;
        std::function<void()> before;
    } acts[] = {
        {"the mute box set", [&] { mute->SetChecked(!mute->IsChecked()); },
         [&] { return (settings.mMuted != 0) == mute->IsChecked(); }, true, nullptr},
        {"the music slider set", [&] { music->SetValue(music->GetValue() == 33 ? 34 : 33); },
         [&] { return int(settings.mMusicVolume) == music->GetValue(); }, true, nullptr},
        {"a click on the mute box", [&] { clickOn(mute); },
         [&] { return (settings.mMuted != 0) == mute->IsChecked(); }, true, nullptr},
        {"a box whose setter wakes nothing", [&] { silent->SetChecked(settings.mMuted == 0); },
         [&] { return (settings.mMuted != 0) == silent->IsChecked(); }, false,
         [&] {
             // Goes in under the mute box's name only in the last row, after the rows that still
             // use mute.
             silent = new SilentBox(options);
             options->AddChild("mute_checkbox", silent);
         }},
    };
    options->Show();
    for (const auto& a : acts) {
        if (a.before)
            a.before();
        Ticks(50);
        // The dialog must be at rest before the act. If it were still walked, the change would be
        // picked up anyway and the row would prove nothing about the wake.
        ASSERT_TRUE(passedOver(options)) << a.what;
        a.act();
        // A single tick: the wake has to work for the very next update.
        Ticks(1);
        EXPECT_EQ(a.taken(), a.expected) << a.what;
    }
    options->Hide();
    Ticks(50);
}

// ---- comic ----

TEST_F(FrontEnd, TheComicLeadsThroughItsPagesToTheBriefingOrTheFrontEnd)
{
    MakeProfile(L"Ada", "man");
    // The comic and a briefing stand-in under one parent, as under the HUD.
    UiElement hud(nullptr);
    auto* comic = new ComicDialog(app.get(), Root());
    auto* briefing = new UiDialog(nullptr, app.get());
    comic->SetVisible(false);
    briefing->SetVisible(false);
    // The comic and the briefing are siblings under these names, which is how the comic can open
    // the briefing when it ends.
    hud.AddChild("comix", comic);
    hud.AddChild("briefing", briefing);
    app->mWidgetManager->AddWidget(&hud);

    comic->SelectPage(0);
    // The pages run from 0 to 5, so 6 is ignored and page 0 stays.
    comic->SelectPage(6);
    EXPECT_EQ(comic->GetCurrentPage(), 0);
    comic->SelectPage(1);
    comic->Show();
    Ticks(50);
    // The picture's name is made of the page number and the profile's figure, here 1 and "man".
    EXPECT_EQ(comic->GetPage(1)->GetBackgroundId(), "comix1_man");
    // Button 1 leads to page 1, so pressed there it changes nothing; after Back has gone to page 0
    // it is the way forward again. Button 2 ends this part and opens the briefing.
    comic->OnButton(reinterpret_cast<intptr_t>(comic->GetPageButton(1)));
    EXPECT_EQ(comic->GetCurrentPage(), 1);
    comic->OnButton(reinterpret_cast<intptr_t>(comic->GetBackButton()));
    EXPECT_EQ(comic->GetCurrentPage(), 0);
    comic->OnButton(reinterpret_cast<intptr_t>(comic->GetPageButton(1)));
    comic->OnButton(reinterpret_cast<intptr_t>(comic->GetPageButton(2)));
    Ticks(50);
    EXPECT_FALSE(comic->mVisible);
    EXPECT_TRUE(briefing->mVisible);

    // Another look between two showings: other pictures.
    MakeProfile(L"Bea", "woman");
    comic->SelectPage(3);
    comic->Show();
    Ticks(50);
    // The same comic now takes its pictures from the new profile's figure, so the look is read at
    // each showing and not kept from the first.
    EXPECT_EQ(comic->GetPage(3)->GetBackgroundId(), "comix3_woman");
    comic->OnButton(reinterpret_cast<intptr_t>(comic->GetPageButton(3)));
    Ticks(50);
    EXPECT_FALSE(comic->mVisible);

    // The last page of a comic on its own only hides it.
    comic->SelectPage(5);
    comic->Show();
    comic->OnButton(reinterpret_cast<intptr_t>(comic->GetPageButton(5)));
    Ticks(50);
    EXPECT_FALSE(comic->mVisible);
    // hud is a local, so it must leave the manager before the test ends.
    app->mWidgetManager->RemoveWidget(&hud);

    // The office's own comic: its last page has the office let its level go
    // and the front end come back.
    OfficeScreen* office = app->GetOfficeScreen();
    // Put into the tree first, so that its missing parent at the end shows that the comic's last
    // page took it out.
    app->mWidgetManager->AddWidget(office);
    ComicDialog* last = office->GetComic();
    last->SelectPage(5);
    last->Show();
    last->OnButton(reinterpret_cast<intptr_t>(last->GetPageButton(5)));
    Ticks(50);
    EXPECT_EQ(office->mParent, nullptr);
    EXPECT_TRUE(app->mGlobalBackground->mVisible);
}

} // namespace
