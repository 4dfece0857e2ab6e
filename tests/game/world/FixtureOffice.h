#pragma once
// The content tool's fixture office on the null platform: a 32-bit 2D display
// of 800 x 600, an office world of the fixture's own and the effect file
// read, the
// current folder in the fixture's game folder. The test loads the office and
// its level in the order it needs; the tear-down deletes every object and
// puts everything back.
#include "framework/app/ZelkAppBase.h"
#include "framework/graphics/DDInterface.h"
#include "game/core/XmlFunctions.h"
#include "game/effects/EffectFile.h"
#include "game/world/OfficeWorld.h"
#include "game/world/OfficeDefinitions.h"
#include "platform/NullPlatform.h"
#include "platform/ddraw/DirectDraw.h"
#include "tests/game/GameTicks.h"
#include "tests/support/CurrentFolder.h"

#include <gtest/gtest.h>

#include <string>

// The display, the world and the effects over a game folder; `Leave` puts
// everything back. For fixtures of any base (plain or parameterised).
class OfficeOnNullDisplay {
protected:
    // Makes the display and enters the folder; false when the folder cannot
    // be entered.
    bool Enter(const std::string& gameFolder)
    {
        plat::DirectDrawDevice::Get().Reset();
        plat::DirectDrawDevice::Get().config.bitDepth = 32;
        display = new Zelk::DDInterface(&app);
        display->mIs3D = false;
        app.mTest3D = false;
        app.mDDInterface = display;
        display->Init(platform.windows.Create(plat::WindowDesc()), true);
        if (!folder.Enter(gameFolder))
            return false;
        LoadEffectFile();
        return true;
    }
    void Leave()
    {
        world.DeleteObjects();
        ReleaseEffectFile();
        folder.Restore();
        delete app.mDDInterface.exchange(nullptr);
    }

    plat::NullPlatform platform;
    Zelk::ZelkAppBase app;
    Zelk::DDInterface* display = nullptr;
    testsupport::CurrentFolder folder;
    // The fixture's world: loaded, looked up and updated by the step.
    void LoadOfficeDefinitions(const XmlNode& root) { ::LoadOfficeDefinitions(world, root); }
    void LoadLevelObjects(const XmlNode& root) { ::LoadLevelObjects(world, root); }
    SceneObject* FindObject(const std::string& name) const { return world.Find(name); }
    void UpdateAllObjects() { world.Update(step); }
    void UpdateAllObjectsSmooth(float fraction) { world.UpdateSmooth(fraction); }
    void ActivateVisibleObjects() { world.ActivateVisible(); }
    void AddAllObjectsToZOrder() { world.BuildDrawingOrder(); }
    void TickWorld() { gametest::TickWorld(world, step); }

    OfficeWorld world;
    float step = gametest::kTickSeconds;
    XmlDocument office;
    XmlDocument level;
};

#ifdef FIXTURE_OFFICE
// The content tool's fixture office.
class FixtureOffice : public ::testing::Test, protected OfficeOnNullDisplay {
protected:
    void SetUp() override { ASSERT_TRUE(Enter(FIXTURE_OFFICE)); }
    void TearDown() override { Leave(); }
};
#endif
