/*
 * Drives the upgrade question of a survival day from the queued stage to the changed office. Stage
 * queues upgrade kinds, ApplyUpgrade or Choose puts up the dialog, and its loop calls app->onStep,
 * where the tests click; both calls return only when that loop has ended, so the hook must be set
 * before them. Afterwards the tests look at the skins of the office objects, the option lists, the
 * pending upgrades, and whether day, escape key and blocker are back as they were.
 */
#include "tests/game/flow/DayFixture.h"

#include "game/flow/HudPanel.h"
#include "game/flow/UpgradeDialog.h"
#include "game/ui/UiText.h"
#include "game/world/SceneObject.h"

#include <vector>

namespace dialogtest {
namespace {

class UpgradeTest : public DialogTest {
protected:
    UpgradeDialog* Dialog() { return screen->GetUpgradeDialog(); }
    // Options are counted from 1 here, as in the widget names pic1, pic2 and pic3, while
    // GetImageId counts from 0. The result is null when the option or its child is missing.
    UiElement* Option(int k, const std::string& child)
    {
        UiElement* option = Dialog()->FindChild("pic" + std::to_string(k));
        return option ? option->FindChild(child) : nullptr;
    }
    bool Checked(int k) { return Option(k, "check")->mVisible; }
    // An option bringing the office object in the skin "chosen".
    static UpgradeOption Named(const std::string& name, const std::string& object)
    {
        // The skin "chosen" is the mark Brought looks for: an object wears it only after an option
        // naming it has been applied.
        UpgradeOption option;
        option.name = name;
        option.objects.push_back(StageObject{object, "chosen", ""});
        return option;
    }
    // The objects the options have brought so far, of those named.
    std::vector<std::string> Brought(std::initializer_list<const char*> names)
    {
        std::vector<std::string> brought;
        // The result follows the order of the names passed in, not the order in which the options
        // were applied, so expected lists must be written in that same order.
        for (const char* name : names)
            if (SceneObject* object = FindObject(name); object && object->GetSkin() == "chosen")
                brought.push_back(name);
        return brought;
    }
    // A survival day whose first stage queues the upgrade kinds given.
    void Stage(bool add, bool skin)
    {
        Day().SetSurvival(true);
        SurvivalModel& model = Day().GetSurvivalModel();
        // Stepping back to -1 makes AdvanceStage enter stage 0 again. A test can therefore call
        // Stage twice to queue two upgrades.
        model.stageIndex = -1;
        model.stages.assign(1, SurvivalStage());
        model.stages[0].upgrade_add = add;
        model.stages[0].upgrade_skin = skin;
        Day().AdvanceStage();
        Day().SetDayRunning(true);
    }
    // Each step of the dialog's loop: while it is up, the marks named are
    // clicked in turn, then "upgrade" (an empty list: "upgrade" only).
    void Press(std::vector<int> picks, bool confirm = true)
    {
        // The hook goes on running while the dialog hides, so done limits the clicks to one round.
        // Returning true keeps the loop alive; false would end it without an answer.
        app->onStep = [this, picks, confirm, done = false]() mutable {
            if (done || !Dialog()->mVisible || Dialog()->IsHideInProgress())
                return true;
            // These hold only while the question is up, so they are checked before any click:
            // confirming starts the hide, which lets the day run again.
            EXPECT_FALSE(Day().IsDayRunning());
            EXPECT_FALSE(screen->IsEscapeAllowed());
            EXPECT_EQ(Dialog()->GetBlocker()->mParent, screen->GetHud());
            for (int k : picks)
                Click(Option(k, "pic"));
            if (confirm)
                Click(Dialog()->FindChild("upgrade"));
            done = true;
            return true;
        };
    }
    // Slots without a picture give an empty string, as do all of them once the closed dialog has
    // let its pictures go.
    std::vector<std::string> Offered()
    {
        std::vector<std::string> ids;
        for (int k = 0; k < UpgradeDialog::kOptions; ++k)
            ids.push_back(Dialog()->GetImageId(k));
        return ids;
    }
    bool UpgradeButtonDisabled() { return screen->GetHud()->FindChild("upgrade_btn")->mDisabled; }
};

TEST_F(UpgradeTest, AddComesFirstThenSkinAndTheButtonGoesOffAfterTheLast)
{
    SurvivalModel& model = Day().GetSurvivalModel();
    model.upgradeAdd = {Named("coffee", "plant03"), Named("sofa_seats", "plant01")};
    model.upgradeSkin = {Named("walnut_desks", "table02a")};
    Stage(true, true);
    // Kind 0 draws from upgradeAdd and kind 1 from upgradeSkin; they are answered in this order,
    // one for each ApplyUpgrade.
    ASSERT_EQ(Day().GetPendingUpgrades(), (std::vector<int32_t>{0, 1}));
    ASSERT_FALSE(UpgradeButtonDisabled());

    // With nothing marked, "upgrade" takes the first option: "coffee" brings plant03, and plant01
    // stays as it was.
    Press({});
    Day().ApplyUpgrade();
    EXPECT_EQ(model.upgradeAdd.size(), 1u);
    EXPECT_EQ(model.upgradeSkin.size(), 1u);
    EXPECT_EQ(Brought({"plant01", "plant03", "table02a"}), std::vector<std::string>{"plant03"});
    EXPECT_TRUE(FindObject("plant03")->IsVisible());
    EXPECT_FALSE(UpgradeButtonDisabled());
    EXPECT_TRUE(Day().IsDayRunning());
    EXPECT_TRUE(screen->IsEscapeAllowed());
    // The blocker must leave the HUD with the dialog, or it would stay in the widget tree of the
    // running day.
    EXPECT_EQ(Dialog()->GetBlocker()->mParent, nullptr);

    // The skin upgrade blinks its objects to the new look: nothing is
    // changed at once.
    Press({});
    Day().ApplyUpgrade();
    EXPECT_TRUE(model.upgradeSkin.empty());
    EXPECT_EQ(Brought({"plant01", "plant03"}), std::vector<std::string>{"plant03"});
    // The desk takes the look at once when it is not shown, else it blinks.
    EXPECT_TRUE(FindObject("table02a")->GetSkin() == "chosen" || !Day().GetBlinkChanges().empty());
    EXPECT_TRUE(Day().GetPendingUpgrades().empty());
    EXPECT_TRUE(UpgradeButtonDisabled());
    EXPECT_TRUE(Day().IsDayRunning());
}

TEST_F(UpgradeTest, AnEmptyListUsesUpItsUpgradeWithoutAsking)
{
    Stage(false, true);
    // The counter is cleared so that a zero after ApplyUpgrade proves the dialog's loop never ran.
    app->steps = 0;
    Day().ApplyUpgrade();
    EXPECT_EQ(app->steps, 0);
    EXPECT_FALSE(Dialog()->mVisible);
    EXPECT_TRUE(Day().GetPendingUpgrades().empty());
    EXPECT_TRUE(UpgradeButtonDisabled());
}

TEST_F(UpgradeTest, TheChosenOptionLeavesTheList)
{
    SurvivalModel& model = Day().GetSurvivalModel();
    model.upgradeAdd = {Named("coffee", "plant01"), Named("sofa_seats", "plant02"), Named("conference", "plant03"),
                        Named("stereo", "table02a")};
    // Two stages queue two upgrades of kind 0, one for each ApplyUpgrade below.
    Stage(true, false);
    Stage(true, false);
    Press({2});
    Day().ApplyUpgrade();
    EXPECT_EQ(Brought({"plant01", "plant02", "plant03", "table02a"}), std::vector<std::string>{"plant02"});
    // The next offer: the former options 1, 3 and 4.
    app->onStep = [this] {
        // This hook has no done flag, so the test for a running hide is what keeps it from
        // checking and clicking again while the dialog closes.
        if (Dialog()->mVisible && !Dialog()->IsHideInProgress()) {
            EXPECT_EQ(Offered(), (std::vector<std::string>{"db08_coffee", "db08_conference", "db08_stereo"}));
            // The text is compared by its source in the localisation table, under the same id as
            // the picture.
            EXPECT_EQ(dynamic_cast<UiText*>(Option(3, "text"))->GetSourceText(),
                      app->GetLocTable()->Get("db08_stereo"));
            Click(Dialog()->FindChild("upgrade"));
        }
        return true;
    };
    Day().ApplyUpgrade();
    // Nothing was marked this time, so the first remaining option, "coffee", adds plant01. Four
    // options less two leaves two.
    EXPECT_EQ(Brought({"plant01", "plant02", "plant03", "table02a"}), (std::vector<std::string>{"plant01", "plant02"}));
    EXPECT_EQ(model.upgradeAdd.size(), 2u);
}

TEST_F(UpgradeTest, AnOptionWithoutAPictureCannotBeMarked)
{
    // Two options and an unknown name: the third has no picture, and no
    // option exists for the missing name.
    const std::string names[3] = {"coffee", "no_such_option", ""};
    // A click on a slot without a picture leaves no mark, so each row falls back to the first
    // option, even when both empty slots are clicked.
    struct Row {
        std::vector<int> picks;
        const char* chosen;
    } const rows[] = {{{}, "coffee"}, {{2}, "coffee"}, {{3}, "coffee"}, {{2, 3}, "coffee"}};
    for (const Row& row : rows) {
        Press(row.picks);
        EXPECT_EQ(Dialog()->Choose(names[0], names[1], names[2]), row.chosen);
        // The picture is still held when Choose returns, because the dialog is only starting to
        // hide; it is released during the ticks that follow.
        EXPECT_EQ(Refs("db08_coffee"), 1);
        Ticks(100);
        EXPECT_EQ(Refs("db08_coffee"), 0);
    }
    EXPECT_EQ(Offered(), (std::vector<std::string>{"", "", ""}));
    // A marked option with a picture is the answer.
    Press({1});
    EXPECT_EQ(Dialog()->Choose("stereo", "coffee", "minibar"), "stereo");
    Press({3});
    EXPECT_EQ(Dialog()->Choose("stereo", "coffee", "minibar"), "minibar");
    Ticks(100);
    // The unknown and the empty name are counted too: a failed lookup must not leave a reference
    // behind.
    for (const char* id : {"db08_stereo", "db08_coffee", "db08_minibar", "db08_no_such_option", "db08_"})
        EXPECT_EQ(Refs(id), 0) << id;
}

TEST_F(UpgradeTest, AQuestionLeftUnansweredAppliesNothing)
{
    SurvivalModel& model = Day().GetSurvivalModel();
    model.upgradeAdd = {Named("coffee", "plant03")};
    Stage(true, false);
    // Three ways for the loop to end with no answer. The rows share one queued upgrade, which
    // works only because an unanswered question uses up neither the option nor the pending kind.
    struct Row {
        const char* what;
        std::function<bool()> step;
    } const rows[] = {{"step refused", [] { return false; }},
                      {"dialog detached",
                       [this] {
                           app->mWidgetManager->RemoveWidget(screen->GetHud());
                           return true;
                       }},
                      {"window closed",
                       [this] {
                           app->Shutdown();
                           return true;
                       }}};
    for (const Row& row : rows) {
        app->onStep = row.step;
        Day().ApplyUpgrade();
        EXPECT_EQ(Brought({"plant03"}), std::vector<std::string>{}) << row.what;
        EXPECT_EQ(model.upgradeAdd.size(), 1u) << row.what;
        EXPECT_EQ(Day().GetPendingUpgrades(), std::vector<int32_t>{0}) << row.what;
        EXPECT_FALSE(UpgradeButtonDisabled()) << row.what;
        EXPECT_TRUE(Day().IsDayRunning()) << row.what;
        EXPECT_TRUE(!Dialog()->mVisible || Dialog()->IsHideInProgress()) << row.what;
        EXPECT_EQ(Dialog()->GetBlocker()->mParent, nullptr) << row.what;
        app->onStep = nullptr;
        // The "dialog detached" row took the HUD out of the widget manager; it is put back so that
        // the ticks can finish the hide and the next row can ask again.
        if (!screen->GetHud()->mWidgetManager)
            app->mWidgetManager->AddWidget(screen->GetHud());
        Ticks(100);
        EXPECT_EQ(Refs("db08_coffee"), 0) << row.what;
    }
}

TEST_F(UpgradeTest, AHideOfAnOfferNotOpenLeavesTheDayAlone)
{
    // Both flags are set to the opposite of what closing an open offer leaves behind, so a Hide
    // that wrongly restored them would show.
    Day().SetDayRunning(false);
    screen->SetEscapeAllowed(false);
    Dialog()->Hide();
    Dialog()->Hide();
    EXPECT_FALSE(Day().IsDayRunning());
    EXPECT_FALSE(screen->IsEscapeAllowed());
}

} // namespace
} // namespace dialogtest
