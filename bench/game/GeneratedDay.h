#pragma once
// A career day of the generated data (the build's game folder) as the game
// runs it on the null platform: the game started as the program starts it,
// in a window of 800 x 600, through the 3D renderer or the 2D blitters; the
// day begun by its briefing's "continue" and played by the scripted player
// through the window's queue. With a client count, the day's own schedule
// is replaced by one that keeps that many clients in the office.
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
    GeneratedDay(plat::NullPlatform& platform, int level, bool use3D, int clients = 0);
    ~GeneratedDay();
    // One update as the loop runs it when not paced: the queued messages,
    // the update, a fraction step of 1.0; then the player looks. A day that
    // has ended begins again.
    void Tick();
    // One frame as the loop draws it: the application's own Draw (looks,
    // the widgets into the screen image, the present).
    void Frame();
    GameApp& App() { return *mApp; }

private:
    void Begin();

    plat::NullPlatform& mPlatform;
    int mLevel;
    int mClients;
    std::string mFolder;
    std::unique_ptr<GameApp> mApp;
    std::unique_ptr<AutoPlayer> mPlayer;
    std::unique_ptr<ClientCrowd> mCrowd;
};
