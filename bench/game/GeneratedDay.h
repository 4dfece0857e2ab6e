#pragma once
// A career day of the generated data (the build's game folder) as the game
// runs it on the null platform: the game started as the program starts it,
// in a window of 800 x 600, through the 3D renderer or the 2D blitters; the
// day begun by its briefing's "continue" and played by the scripted player
// through the window's queue, muted (the null device mixes nothing inside
// its ticks). With a client count, the day's own schedule is replaced by one
// that keeps that many clients in the office.
//
// The updates come as the full-screen loop gives them, paced by a 60 Hz
// display: each refresh the queued messages, one update, the further
// updates the refresh owes (5 updates every 3 refreshes, 10 ms of day time
// each) and one fraction step of 1000 / 600 after them.
#include "game/app/GameApp.h"
#include "tools/autoplay/AutoPlayer.h"
#include "tools/autoplay/ClientCrowd.h"

#include <memory>
#include <string>

namespace plat {
class NullPlatform;
}

class GeneratedDay {
public:
    GeneratedDay(plat::NullPlatform& platform, int level, bool use3D, int clients = 0, bool played = true);
    ~GeneratedDay();
    // One update as the paced loop runs it: the queued messages first when
    // it begins a refresh, the fraction step after it when it is the
    // refresh's last; then the player looks, while the day runs. A day that
    // has ended begins again.
    void Tick();
    // Whether the day has ended: the next Tick begins it again, unless the
    // caller does first (a level load, for a caller that times the day's
    // ticks apart from it).
    bool Over();
    void Begin();
    // The updates of one display refresh (Tick until its fraction step ran).
    void Refresh();
    // One frame as the loop draws it: the application's own Draw (looks,
    // the widgets into the screen image, the present).
    void Frame();
    GameApp& App() { return *mApp; }

private:
    plat::NullPlatform& mPlatform;
    int mLevel;
    int mClients;
    bool mPlayed;
    std::string mFolder;
    std::unique_ptr<GameApp> mApp;
    std::unique_ptr<AutoPlayer> mPlayer;
    std::unique_ptr<ClientCrowd> mCrowd;
    // Within a refresh (its fraction step still to come), and the loop's
    // count of updates owed.
    bool mInRefresh = false;
    double mFractionOwed = 0.0;
};
