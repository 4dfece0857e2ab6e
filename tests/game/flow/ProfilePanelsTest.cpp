// The player panels as a player meets them with keys and clicks: a name typed
// on a panel that has just come up, a name another player has, and the
// question that deletes a player.
#include "ProgramPlayer.h"

#include "game/core/StringTable.h"
#include "game/flow/MainMenu.h"
#include "game/ui/UiButton.h"
#include "game/ui/UiEdit.h"
#include "game/ui/UiList.h"
#include "game/ui/UiText.h"

#include <gtest/gtest.h>

namespace {

class ProfilePanels : public playtest::ProgramPlayer {
protected:
    std::vector<std::wstring> Names()
    {
        std::vector<ProfileRecord> profiles;
        app->ListProfiles(profiles);
        std::vector<std::wstring> names;
        for (const ProfileRecord& profile : profiles)
            names.push_back(profile.mName);
        return names;
    }
    // The text the player reads on a text widget, its variables filled in.
    std::wstring Reads(UiElement* element)
    {
        auto* text = dynamic_cast<UiText*>(element);
        return text ? text->GetDisplayText() : std::wstring();
    }
};

TEST_F(ProfilePanels, ANameIsTypedWithoutAClickAndNoTwoPlayersShareOne)
{
    StartProgram();
    PassTheSplash();
    MainMenu* menu = app->mMainMenu;
    ASSERT_TRUE(Until([&] { return Shown(Find(menu, "create_profile/create")); }, 2000));
    // The first panel's only field has the keys: no click on it first.
    Type(L"Ada");
    auto* field = dynamic_cast<UiEdit*>(Find(menu, "create_profile/entername_text"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetText(), L"Ada");
    Click(menu, "create_profile/create");
    ASSERT_TRUE(Until([&] { return Shown(Find(menu, "main_menu_dlg/career")); }, 2000));
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"Ada"});

    // "New" comes up with the name kept and chosen whole: it is Ada's, the
    // panel says so and makes no second Ada, whatever case it is typed in.
    Click(menu, "profile_dlg/profile");
    Click(menu, "select_profile/create");
    ASSERT_TRUE(Until([&] { return Shown(Find(menu, "create_profile/cancel")); }, 2000));
    EXPECT_EQ(field->GetText(), L"Ada");
    EXPECT_TRUE(Find(menu, "create_profile/name_taken")->mVisible);
    EXPECT_TRUE(Find(menu, "create_profile/create")->mDisabled);
    Type(L"ADA");
    EXPECT_EQ(field->GetText(), L"ADA") << "the kept name is replaced by what is typed";
    EXPECT_TRUE(Find(menu, "create_profile/name_taken")->mVisible);
    dynamic_cast<UiButton*>(Find(menu, "create_profile/create"))->SetDisabled(false);
    Click(menu, "create_profile/create");
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"Ada"}) << "a second player of a name taken";
    EXPECT_TRUE(Find(menu, "create_profile")->mVisible);

    // A name of its own is made; the note goes as it is typed.
    Key(8);
    Key(8);
    Key(8);
    Type(L"Bob");
    EXPECT_FALSE(Find(menu, "create_profile/name_taken")->mVisible);
    EXPECT_FALSE(Find(menu, "create_profile/create")->mDisabled);
    Click(menu, "create_profile/create");
    ASSERT_TRUE(Until([&] { return Shown(Find(menu, "main_menu_dlg/career")); }, 2000));
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Ada", L"Bob"}));
    // Keys typed once the panel is gone are no longer the field's.
    Type(L"x");
    EXPECT_EQ(field->GetText(), L"Bob");

    // The delete question names the player it deletes.
    Click(menu, "profile_dlg/profile");
    ASSERT_TRUE(Until([&] { return Shown(Find(menu, "select_profile/list")); }, 2000));
    dynamic_cast<UiList*>(Find(menu, "select_profile/list"))->SetSelected(0);
    Ticks(3);
    Click(menu, "select_profile/delete");
    ASSERT_TRUE(Until([] { return gMessageBox && gMessageBox->mVisible; }, 500));
    EXPECT_EQ(Reads(Find(gMessageBox, "text1")), L"Delete Ada?");
    Answer("btn_no");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Ada", L"Bob"}));
}

} // namespace
