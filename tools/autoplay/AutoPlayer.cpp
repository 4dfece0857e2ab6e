#include "tools/autoplay/AutoPlayer.h"

#include "game/world/Boss.h"
#include "game/world/OfficeWorld.h"

namespace {
// Updates the boss may take to set off after a click, to walk and act, and
// the glance after it (10 ms each).
constexpr int kSetOff = 100;
constexpr int kWalk = 3000;
constexpr int kGlance = 25;
// With nothing to do, the player looks again this much later.
constexpr int kLookAgain = 10;
} // namespace

void AutoPlayer::OnUpdates(int updates)
{
    Boss* boss = ObjectAs<Boss>(mPlayer.World().named.boss);
    if (!boss)
        return;
    mTicks += updates;
    switch (mState) {
    case State::kLooking:
        if (boss->IsBusy() || boss->HasPendingTarget() || mTicks < 0)
            return;
        if (mPlayer.Click(mPlayer.NextClick())) {
            ++mActions;
            mState = State::kClicked;
            mTicks = 0;
        } else {
            mTicks = -kLookAgain;
        }
        return;
    case State::kClicked:
        if (boss->IsBusy()) {
            mState = State::kWalking;
            mTicks = 0;
        } else if (mTicks >= kSetOff) {
            mState = State::kGlancing;
            mTicks = 0;
        }
        return;
    case State::kWalking:
        if (!boss->IsBusy() || mTicks >= kWalk) {
            mState = State::kGlancing;
            mTicks = 0;
        }
        return;
    case State::kGlancing:
        if (mTicks >= kGlance) {
            mState = State::kLooking;
            mTicks = 0;
        }
        return;
    }
}
