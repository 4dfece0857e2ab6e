#pragma once
// The scripted player at a prompt person's pace, one update at a time: when
// the boss is free it clicks the next object, follows the boss until he has
// set off, got there and acted, and glances at the office for a quarter of a
// second before it looks for the next click; finding nothing to do, it
// looks again a tenth of a second later.
#include "tools/autoplay/ScriptedPlayer.h"

class AutoPlayer {
public:
    explicit AutoPlayer(GameApp* app) : mPlayer(app) {}
    // After updates of a running day: updates is how many ran since the last
    // call.
    void OnUpdates(int updates = 1);
    int Actions() const { return mActions; }
    const ScriptedPlayer& Player() const { return mPlayer; }

private:
    enum class State { kLooking, kClicked, kWalking, kGlancing };
    ScriptedPlayer mPlayer;
    State mState = State::kLooking;
    int mTicks = 0;
    int mActions = 0;
};
