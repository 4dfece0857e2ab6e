#pragma once
// The game's folder laid out once per test suite from the generated demo
// data, the null platform pointed at it, and a user folder of its own per
// test for the profiles and settings.
#include "tests/tools/contentgen/GeneratedData.h"

#include "game/app/GameApp.h"
#include "game/flow/OfficeScreen.h"
#include "game/ui/UiElement.h"
#include "game/world/Client.h"
#include "platform/NullPlatform.h"
#include "tests/support/CurrentFolder.h"
#include "tools/autoplay/ElementPath.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace flowtest {

class GeneratedGame : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sGame = new testsupport::TempDir();
        contentgentest::WriteFolder(contentgentest::Generated(), false, *sGame);
    }
    static void TearDownTestSuite()
    {
        delete sGame;
        sGame = nullptr;
    }

    // Points the null platform at the game folder and the test's user folder.
    void SetUp() override
    {
        ASSERT_TRUE(folder.Remember());
        platform.folders.programPath = *sGame / "quillmore";
        platform.folders.appData = user / "appdata";
        platform.folders.documents = user / "documents";
    }
    void TearDown() override { folder.Restore(); }

    // The element at a path of child names ("select_profile/list").
    static UiElement* Find(UiElement* from, const std::string& path) { return FindElement(from, path); }

    // The day of the application's office screen, and its world to read.
    static OfficeDay& Day() { return gGameApp->GetOfficeScreen()->GetDay(); }
    static const OfficeWorld& World() { return std::as_const(Day()).GetWorld(); }
    static SceneObject* FindObject(const std::string& name) { return World().Find(name); }
    static Client* GetClient(int place) { return World().GetClient(place); }

    // Whether SetUp went through (not skipped, nothing failed).
    bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }

    static inline testsupport::TempDir* sGame = nullptr;
    plat::NullPlatform platform;
    testsupport::TempDir user;
    testsupport::CurrentFolder folder;
};

} // namespace flowtest
