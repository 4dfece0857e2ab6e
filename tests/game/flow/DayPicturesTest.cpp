// A day reads its pictures before it begins: the pictures its objects may
// show and its particles' textures are read as its level loads, and none is
// read from its file while the day runs, though clients come and go, status
// bubbles rise, workers smoke and the boss carries things (a picture read
// inside an update is a dear update). The days played: the first (with its
// comic) and the busiest, crowded, the scripted player at work.
#include "DemoGame.h"

#include "game/flow/BriefingDialog.h"
#include "game/flow/ComicDialog.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/SplashScreen.h"
#include "game/world/OfficeWorld.h"
#include "tools/autoplay/AutoPlayer.h"
#include "tools/autoplay/ClientCrowd.h"

#include <array>

namespace {

using namespace flowtest;

class DayPictures : public DemoGame, public ::testing::WithParamInterface<int> {};

TEST_P(DayPictures, AreReadBeforeTheDayAndNoneWhileItRuns)
{
    const int level = GetParam();
    app->mSplashScreen->SetVisible(false);
    ASSERT_NO_FATAL_FAILURE(MakeProfile(L"Ada", "man", level));
    app->StartOfficeLevel(level);
    OfficeScreen* office = app->GetOfficeScreen();
    ASSERT_NE(office, nullptr);
    EXPECT_FALSE(std::as_const(office->GetDay()).GetWorld().HeldPictureNames().empty()) << "the office's pictures held";
    if (ComicDialog* comic = office->GetComic(); comic && comic->mVisible)
        comic->Hide();
    office->GetBriefing()->Continue();
    const size_t readBefore = app->PicturesRead().size();

    AutoPlayer player(app.get());
    ClientCrowd crowd(office, OfficeWorld::kClientPlaces);
    std::array<bool, OfficeWorld::kClientPlaces> shown = {};
    int arrivals = 0;
    for (int update = 0; update < 1500; ++update) {
        crowd.Keep();
        gametest::TickApp(*app, platform);
        if (office->GetDay().IsDayRunning())
            player.OnUpdates(1);
        for (int place = 0; place < OfficeWorld::kClientPlaces; ++place) {
            Client* client = GetClient(place);
            const bool now = client && client->IsVisible();
            arrivals += now && !shown[size_t(place)];
            shown[size_t(place)] = now;
        }
    }
    // Not a day that showed nothing: a client came, the player acted.
    EXPECT_GE(arrivals, 1);
    EXPECT_GT(player.Actions(), 3);

    const std::vector<std::string> read = app->PicturesRead();
    std::string readWhileRunning;
    for (size_t i = readBefore; i < read.size(); ++i)
        readWhileRunning += read[i] + " ";
    EXPECT_EQ(readWhileRunning, "") << "pictures read while day " << level << " ran";

}

INSTANTIATE_TEST_SUITE_P(Days, DayPictures, ::testing::Values(1, 60),
                         [](const ::testing::TestParamInfo<int>& day) { return "day" + std::to_string(day.param); });

} // namespace
