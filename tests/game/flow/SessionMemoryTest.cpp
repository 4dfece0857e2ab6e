// What a session holds as a player plays on: a level lets go of what it
// loaded when the player leaves it, so playing a level again and again
// (each time once more from the escape menu, then leaving it) brings the
// live pictures back to where the first play left them.
#include "ProgramPlayer.h"

#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/TextureData.h"
#include "game/effects/ParticleRegistry.h"
#include "game/flow/EscapeMenu.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/SurvivalScreen.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace playtest {
namespace {

// The pictures alive, and the bytes their pixels and textures take.
struct Held {
    size_t memoryImages = 0;
    size_t sharedImages = 0;
    size_t particleSystems = 0;
    size_t pictureBytes = 0;
};

class SessionMemory : public ProgramPlayer {
protected:
    Held Count()
    {
        Held held;
        held.memoryImages = app->mMemoryImageSet.size();
        held.sharedImages = app->mSharedImageMap.size();
        held.particleSystems = app->GetParticleRegistry()->GetSystemCount();
        for (Zelk::MemoryImage* image : app->mMemoryImageSet) {
            if (image->HasPixelArray())
                held.pictureBytes += image->PixelCount() * sizeof(uint32_t);
            if (const auto* textures = static_cast<const Zelk::TextureData*>(image->mTextureData))
                held.pictureBytes += size_t(textures->mTexMemSize);
        }
        return held;
    }

    // A few seconds of the running day.
    void PlayAWhile(OfficeScreen* office)
    {
        ASSERT_TRUE(Until([&] { return office->GetDay().IsDayRunning(); }, 5000));
        Ticks(300);
    }
    // The escape menu's button, and "yes" to its question.
    void FromTheEscapeMenu(OfficeScreen* office, const std::string& button)
    {
        Key(EscapeMenu::kEscapeKey);
        Click(office->GetEscapeMenu(), button);
        Answer("btn_yes");
    }
};

TEST_F(SessionMemory, PlayingALevelAgainAndLeavingItHoldsNoMoreThanTheFirstPlay)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(PassTheSplash());
    ASSERT_NO_FATAL_FAILURE(CreateProfile(L"Ada"));
    Ticks(50);
    const Held frontEnd = Count();
    OfficeScreen* office = app->GetOfficeScreen();
    std::vector<Held> afterPlays;
    for (int play = 0; play < 3 && !HasFatalFailure(); ++play) {
        SCOPED_TRACE(play);
        Click(app->mMainMenu, "main_menu_dlg/survival");
        Click(app->mSurvivalScreen, "start");
        ASSERT_NO_FATAL_FAILURE(PlayAWhile(office));
        const Held inTheDay = Count();
        ASSERT_NO_FATAL_FAILURE(FromTheEscapeMenu(office, "restart"));
        ASSERT_NO_FATAL_FAILURE(PlayAWhile(office));
        ASSERT_NO_FATAL_FAILURE(FromTheEscapeMenu(office, "quit"));
        ASSERT_TRUE(Until([&] { return Shown(Find(app->mMainMenu, "main_menu_dlg/career")); }, 3000));
        Ticks(50);
        afterPlays.push_back(Count());
        const Held& left = afterPlays.back();
        // The day's people and furniture took most of what it held; leaving
        // gave it back (the HUD and the status indicators keep theirs).
        EXPECT_LT(left.sharedImages, inTheDay.sharedImages / 2);
        EXPECT_LT(left.pictureBytes, inTheDay.pictureBytes / 2);
        EXPECT_LT(left.pictureBytes, frontEnd.pictureBytes + frontEnd.pictureBytes / 2);
        EXPECT_EQ(left.particleSystems, frontEnd.particleSystems);
    }
    ASSERT_EQ(afterPlays.size(), 3u);
    for (size_t play = 1; play < afterPlays.size(); ++play) {
        SCOPED_TRACE(play);
        EXPECT_EQ(afterPlays[play].memoryImages, afterPlays[0].memoryImages);
        EXPECT_EQ(afterPlays[play].sharedImages, afterPlays[0].sharedImages);
        EXPECT_EQ(afterPlays[play].pictureBytes, afterPlays[0].pictureBytes);
    }
}

} // namespace
} // namespace playtest
