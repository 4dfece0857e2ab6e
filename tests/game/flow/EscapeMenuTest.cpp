/*
 * Drives the office screen's escape menu through a real day: opening and closing by key, the
 * pauses it holds, the questions it asks before restarting or quitting, and the dialogs it opens
 * above itself. The fixture loads the office's sounds, so the pause count of one sample shows how
 * many pauses are held. Tests usually bring a day under way, show the menu, press its buttons and
 * then check the menu, the day and that count together. Questions are answered from the
 * application's step callback, which has to be set before the button that asks is clicked.
 */
#include "tests/game/flow/DayFixture.h"

#include "game/core/SfxSample.h"
#include "game/core/SoundSystem.h"
#include "game/flow/BriefingDialog.h"
#include "game/flow/EscapeMenu.h"
#include "game/flow/HelpDialog.h"
#include "game/flow/HudPanel.h"
#include "game/flow/MessageBoxDialog.h"
#include "game/flow/OptionsDialog.h"
#include "game/ui/UiText.h"

#include <algorithm>
#include <array>
#include <memory>

namespace dialogtest {
namespace {

class EscapeMenuTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure is
        // checked here before anything uses the application.
        if (HasFatalFailure())
            return;
        sound.Init(7);
        ASSERT_TRUE(XmlLoadFile("cfg\\office.xml", officeDocument));
        app->mSfxManager->Load(XmlNode(officeDocument).SelectSingle(L"office"));
        // GamePauses() reads this one sample for the whole "game" group, so it must exist and
        // belong to that group.
        ASSERT_TRUE(gSfxSamples.count("click"));
        ASSERT_EQ(gSfxSamples.at("click")->Group(), gSfxGroups.at("game"));
        CreateMessageBoxes(app.get(), root);
    }
    void TearDown() override
    {
        // The opened dialogs reach the application's widget manager in their destructor, so they
        // go before the base class tears down.
        opened.reset();
        DestroyMessageBoxes();
        DialogTest::TearDown();
    }
    // The options and the help the menu opens, placed hidden in the manager
    // and known to the application while they live.
    struct OpenedDialogs {
        // The body runs after both dialogs are constructed, so Both() can already hand out their
        // addresses.
        OpenedDialogs(StepApp* app, const XmlNode& root) : app(app), options(app, root), help(app, root)
        {
            for (UiDialog* dialog : Both()) {
                dialog->SetVisible(false);
                app->mWidgetManager->AddWidget(dialog);
            }
            app->mOptionsDialog = &options;
            app->mHelpDialog = &help;
        }
        ~OpenedDialogs()
        {
            // The application's pointers are cleared and the widgets taken out of the manager
            // before the members are destroyed, so neither is left pointing at a dead dialog.
            app->mOptionsDialog = nullptr;
            app->mHelpDialog = nullptr;
            for (UiDialog* dialog : Both())
                app->mWidgetManager->RemoveWidget(dialog);
        }
        std::array<UiDialog*, 2> Both() { return {&options, &help}; }

        StepApp* app;
        OptionsDialog options;
        HelpDialog help;
    };
    OpenedDialogs& OpenDialogs()
    {
        // Call it once per test: a second call would build the new pair first and then destroy the
        // old one, whose destructor sets the application's pointers to null again.
        opened = std::make_unique<OpenedDialogs>(app.get(), root);
        return *opened;
    }
    EscapeMenu* Menu() { return screen->GetEscapeMenu(); }
    UiElement* Child(const std::string& name) { return Menu()->FindChild(name); }
    // The number of pauses held on the group: 0 while the sounds may play, 1 under the menu alone,
    // 2 when another pause is added.
    int GamePauses() { return gSfxSamples.at("click")->PauseCount(); }
    // A career day under way: the briefing closed.
    void RunDay()
    {
        screen->LoadLevel(2);
        screen->StartDay();
        // StartDay() leaves the day stopped under its briefing; closing the briefing is what sets
        // it running.
        screen->GetBriefing()->Continue();
        ASSERT_TRUE(Day().IsDayRunning());
        ASSERT_TRUE(screen->IsEscapeAllowed());
    }
    // The next question is answered with the button (null: the loop ends
    // as at a shutdown).
    void Answer(const char* button)
    {
        // The callback runs once per step of the question's loop: true keeps the loop going, false
        // ends it. It stays installed after answering, so later questions get the same answer
        // until it is replaced. The button is captured by value because the callback outlives this
        // call.
        app->onStep = [this, button] {
            // Until the box is fully up, and again while it goes away, the step only waits, so a
            // box already answered is not clicked a second time.
            if (!gMessageBox->mVisible || gMessageBox->IsHideInProgress())
                return true;
            if (!button)
                return false;
            Click(gMessageBox->FindChild(button));
            return true;
        };
    }
    bool Open() { return Menu()->IsOpen(); }

    SoundSystem sound;
    XmlDocument officeDocument;
    std::unique_ptr<OpenedDialogs> opened;
};

TEST_F(EscapeMenuTest, EscapeOpensAndClosesItAndTheDayStandsStillMeanwhile)
{
    RunDay();
    screen->KeyUp(EscapeMenu::kEscapeKey);
    ASSERT_TRUE(Open());
    EXPECT_FALSE(Day().IsDayRunning());
    // The backdrop hangs in the HUD only while the menu is open; after closing it must have no
    // parent.
    EXPECT_EQ(Menu()->GetBackdrop()->mParent, screen->GetHud());
    EXPECT_EQ(GamePauses(), 1);
    const float clock = Day().GetLevelClock();
    Ticks(300);
    // Exact equality is meant: over 300 updates nothing at all may be added to the clock.
    EXPECT_EQ(Day().GetLevelClock(), clock);
    screen->KeyUp(EscapeMenu::kEscapeKey);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(Day().IsDayRunning());
    EXPECT_EQ(Menu()->GetBackdrop()->mParent, nullptr);
    EXPECT_EQ(GamePauses(), 0);
    Ticks(100);
    EXPECT_GT(Day().GetLevelClock(), clock);

    // The menu's own Escape closes it too.
    screen->KeyUp(EscapeMenu::kEscapeKey);
    ASSERT_TRUE(Open());
    Menu()->KeyUp(EscapeMenu::kEscapeKey);
    EXPECT_FALSE(Open());
    EXPECT_EQ(GamePauses(), 0);
}

TEST_F(EscapeMenuTest, PausesArePairedWithTheMenusOwn)
{
    RunDay();
    // The menu holds at most one pause however often it is shown, and gives back only its own. Two
    // shows and one hide therefore end at 0, and two shows without a hide at 1, not 2.
    struct Row {
        const char* what;
        int shows, hides;
        int pauses;
    } const rows[] = {{"shown twice, hidden once", 2, 1, 0},
                      {"shown once, hidden twice", 1, 2, 0},
                      {"hidden without a show", 0, 1, 0},
                      {"shown twice, still open", 2, 0, 1}};
    for (const Row& row : rows) {
        for (int k = 0; k < row.shows; ++k)
            Menu()->Show();
        for (int k = 0; k < row.hides; ++k)
            Menu()->Hide();
        Ticks(100);
        EXPECT_EQ(GamePauses(), row.pauses) << row.what;
        EXPECT_EQ(Day().IsDayRunning(), row.pauses == 0) << row.what;
        // Closes the menu for the next row. After the last row this is the single hide that
        // answers two shows.
        Menu()->Hide();
        Ticks(100);
    }
    // Another pause (the focus going) outlives the menu's.
    Menu()->Show();
    // The count goes from 1 to 2 here. The first Hide() brings it to 1, and the second must leave
    // it there, since the remaining pause is not the menu's; ResumeAll() then brings it to 0.
    app->mSfxManager->PauseAll();
    Menu()->Hide();
    Menu()->Hide();
    EXPECT_EQ(GamePauses(), 1);
    app->mSfxManager->ResumeAll();
    EXPECT_EQ(GamePauses(), 0);
}

TEST_F(EscapeMenuTest, ResumeUnderTheBriefingLeavesTheDayStopped)
{
    screen->LoadLevel(2);
    screen->StartDay();
    // The briefing is left open on purpose: the day was already stopped when the menu came, so
    // resuming must not start it.
    ASSERT_FALSE(Day().IsDayRunning());
    Menu()->Show();
    Click(Child("resume"));
    EXPECT_FALSE(Open());
    EXPECT_FALSE(Day().IsDayRunning());
    EXPECT_EQ(GamePauses(), 0);
}

TEST_F(EscapeMenuTest, RestartAsksFirst)
{
    RunDay();
    Ticks(50);
    Menu()->Show();
    struct Row {
        const char* answer;
        bool open;
    } const rows[] = {{"btn_no", true}, {nullptr, true}, {"btn_yes", false}};
    // The menu is shown once for all rows, because "no" and an unanswered question leave it open.
    // "Yes" comes last, as it closes the menu and loads the level anew.
    for (const Row& row : rows) {
        Answer(row.answer);
        Click(Child("restart"));
        EXPECT_EQ(Open(), row.open) << (row.answer ? row.answer : "unanswered");
        // Holds for every row for different reasons: the open menu stops the day in the first two,
        // the new briefing in the last.
        EXPECT_FALSE(Day().IsDayRunning());
    }
    // The level began again: its briefing is up, its clock at 0.
    EXPECT_EQ(Day().GetLevelClock(), 0.0f);
    EXPECT_TRUE(screen->GetBriefing()->mVisible);
    EXPECT_EQ(GamePauses(), 0);
}

// A career day is asked about as a day, a survival run as a run: it has
// stages, not days.
TEST_F(EscapeMenuTest, TheQuestionsSpeakOfTheDayOrOfTheRun)
{
    struct Row {
        bool survival;
        const char* button;
        const char* kind;
    } const rows[] = {{false, "restart", "restlvl"}, {false, "quit", "exitmenu"},
                      {true, "restart", "restrun"},  {true, "quit", "leaverun"}};
    for (const Row& row : rows) {
        // The mode is set before the level is loaded; only the career rows then have a briefing to
        // close.
        screen->GetDay().SetSurvival(row.survival);
        screen->LoadLevel(row.survival ? 1 : 2);
        screen->StartDay();
        if (!row.survival)
            screen->GetBriefing()->Continue();
        Menu()->Show();
        std::wstring asked;
        app->onStep = [&] {
            if (!gMessageBox->mVisible || gMessageBox->IsHideInProgress())
                return true;
            // The text is read while the box is up, then answered "no", so nothing is restarted or
            // left and the menu can be hidden below.
            asked = dynamic_cast<UiText*>(gMessageBox->FindChild("text1"))->GetSourceText();
            Click(gMessageBox->FindChild("btn_no"));
            return true;
        };
        Click(Child(row.button));
        // For the first row the key is "db01_text1_restlvl". The check for an empty text catches a
        // question never asked and a missing text, which could otherwise compare equal.
        EXPECT_EQ(asked, app->GetLocTable()->Get(std::string("db01_text1_") + row.kind)) << row.kind;
        EXPECT_FALSE(asked.empty()) << row.kind;
        Menu()->Hide();
        Ticks(50);
    }
}

TEST_F(EscapeMenuTest, QuitAskedYesLeavesTheLevelWithTheSoundsStopped)
{
    RunDay();
    Menu()->Show();
    Answer("btn_no");
    Click(Child("quit"));
    EXPECT_TRUE(Open());
    EXPECT_TRUE(app->mWidgetManager->HasWidget(screen));

    // Calls recorded so far are thrown away, so only stops caused by the confirmed quit are
    // counted.
    platform.sound.TakeCalls();
    Answer("btn_yes");
    Click(Child("quit"));
    EXPECT_FALSE(Open());
    EXPECT_FALSE(Day().IsDayRunning());
    EXPECT_FALSE(app->mWidgetManager->HasWidget(screen));
    EXPECT_EQ(GamePauses(), 0);
    int stops = 0;
    // Finding the prefix at position 0 means the call starts with it, and each match adds 1. The
    // closing bracket matters: for id 3, "StopSample(31)" does not match.
    for (const std::string& call : platform.sound.TakeCalls())
        stops += call.rfind("StopSample(" + std::to_string(gSfxSamples.at("click")->SampleId()) + ")", 0) == 0;
    EXPECT_EQ(stops, 1);
}

TEST_F(EscapeMenuTest, SettingsAndHelpOpenAboveTheMenuWhichStaysOpen)
{
    OptionsDialog& options = OpenDialogs().options;
    HelpDialog& help = opened->help;
    RunDay();
    Menu()->Show();
    struct Row {
        const char* button;
        UiDialog* dialog;
    } const rows[] = {{"settings", &options}, {"help", &help}};
    for (const Row& row : rows) {
        Click(Child(row.button));
        EXPECT_TRUE(row.dialog->mVisible) << row.button;
        // Above the HUD that holds the menu: later in the manager's order.
        const auto& order = app->mWidgetManager->mWidgets;
        const auto hud = std::find(order.begin(), order.end(), screen->GetHud());
        const auto shown = std::find(order.begin(), order.end(), row.dialog);
        // A dialog missing from the manager would be found at the end, which lies after the HUD,
        // and the order check below would pass for nothing.
        ASSERT_NE(shown, order.end()) << row.button;
        EXPECT_LT(std::distance(order.begin(), hud), std::distance(order.begin(), shown)) << row.button;
        EXPECT_FALSE(screen->IsEscapeAllowed()) << row.button;
        Ticks(100);
        row.dialog->Hide();
        Ticks(100);
        EXPECT_TRUE(Open()) << row.button;
        EXPECT_FALSE(Day().IsDayRunning()) << row.button;
        // Still the menu's own pause: opening and closing a dialog above it neither adds one nor
        // takes it away.
        EXPECT_EQ(GamePauses(), 1) << row.button;
    }
    Menu()->Hide();
    EXPECT_TRUE(Day().IsDayRunning());
}

// The help and the options the menu opens are modal over it: a press on any
// of its buttons beside them, while they open and while they are up, does
// nothing; once they are gone the buttons take presses again, until the menu
// closes.
TEST_F(EscapeMenuTest, TheHelpAndTheOptionsItOpensAreModalOverIt)
{
    OptionsDialog& options = OpenDialogs().options;
    HelpDialog& help = opened->help;
    RunDay();
    Menu()->Show();
    Ticks(100);
    // A press where the player sees the button: its middle.
    auto press = [&](UiElement* button) {
        // The press goes through the manager at a screen position, so whatever stands on top there
        // receives it. A button at x 350 that is 100 wide is pressed at 400.
        const Zelk::Point at = button->GetScreenPos();
        const int x = at.mX + button->mWidth / 2, y = at.mY + button->mHeight / 2;
        app->mWidgetManager->MouseMove(x, y);
        app->mWidgetManager->MouseDown(x, y, 1);
        app->mWidgetManager->MouseUp(x, y, 1);
    };
    // A question asked is answered no at once.
    Answer("btn_no");
    struct Row {
        const char* button;
        UiDialog* dialog;
    } const rows[] = {{"help", &help}, {"settings", &options}};
    for (const Row& row : rows) {
        // After 2 ticks the dialog may still be opening, after 100 it is up; hence the checks
        // below accept either visible or being shown.
        for (int wait : {2, 100}) {
            SCOPED_TRACE(std::string(row.button) + ", " + std::to_string(wait) + " ticks after");
            press(Child(row.button));
            Ticks(wait);
            // Escape, wherever the keys go, closes neither.
            app->mWidgetManager->KeyDown(EscapeMenu::kEscapeKey);
            app->mWidgetManager->KeyUp(EscapeMenu::kEscapeKey);
            Ticks(2);
            EXPECT_TRUE(Open()) << "Escape";
            EXPECT_TRUE(row.dialog->mVisible || row.dialog->IsShowInProgress()) << "Escape";
            for (const char* beside : {"resume", "restart", "settings", "help", "quit"}) {
                // With "no" as the standing answer, a question would leave the menu open and go
                // unnoticed. The step count gives it away, since a question's loop runs steps.
                const int steps = app->steps;
                press(Child(beside));
                Ticks(2);
                EXPECT_TRUE(Open()) << beside;
                EXPECT_EQ(app->steps, steps) << beside << " asked a question";
                EXPECT_TRUE(row.dialog->mVisible || row.dialog->IsShowInProgress()) << beside;
                EXPECT_FALSE(Day().IsDayRunning()) << beside;
            }
            row.dialog->Hide();
            Ticks(100);
        }
    }
    // With them gone, the menu's own buttons answer; once it closes, they
    // take no press while it goes (the day runs again).
    press(Child("resume"));
    Ticks(2);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(Day().IsDayRunning());
    // The presses below prove something only while the menu is still on its way out.
    ASSERT_TRUE(Menu()->IsHideInProgress());
    for (const char* beside : {"settings", "help", "restart", "quit"}) {
        const int steps = app->steps;
        press(Child(beside));
        // One tick per press keeps them early in the hiding: they fall 2, 3, 4 and 5 ticks after
        // the press on "resume".
        Ticks(1);
        EXPECT_FALSE(options.mVisible || options.IsShowInProgress()) << beside;
        EXPECT_FALSE(help.mVisible || help.IsShowInProgress()) << beside;
        EXPECT_EQ(app->steps, steps) << beside << " asked a question";
        EXPECT_TRUE(Day().IsDayRunning()) << beside;
    }
    app->onStep = nullptr;
}

} // namespace
} // namespace dialogtest
