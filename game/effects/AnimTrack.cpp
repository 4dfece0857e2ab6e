/*
 * Moves a position along a time axis and calls the functions of the controls it passes. Update
 * cuts the elapsed time into laps, Advance moves the position and handles the two ends according
 * to the track's type, Step compares each move with the active controls and queues their calls,
 * and RunQueue makes them. A callback may change the track in the middle of an update;
 * mLengthChanged then tells the callers further up to stop working with the old length.
 */
#include "game/effects/AnimTrack.h"

#include "game/effects/Effect.h"
#include "game/effects/ExportedFunctions.h"
#include "platform/clock/Clock.h"

#include <algorithm>
#include <cmath>

// One lock for all tracks. It must allow the same thread to enter again: Update holds it while
// Advance and Step take it, and callbacks run under it as well.
Zelk::CriticalSection gAnimTrackLock;

namespace {

// An update that covers more laps than this keeps only this many and the
// rest of the last one: a tiny length cannot make one update endless.
constexpr double kMaxLapsPerUpdate = 1000.0;

int32_t TypeFromWord(const std::string& word, int32_t current)
{
    if (word == "usual")
        return ANIM_TYPE_USUAL;
    if (word == "self_destructive")
        return ANIM_TYPE_SELF_DESTRUCTIVE;
    if (word == "cycle")
        return ANIM_TYPE_CYCLE;
    if (word == "ping_pong")
        return ANIM_TYPE_PING_PONG;
    return current;
}

} // namespace

AnimTrack::AnimTrack(Effect* owner) : mOwner(owner) { mControls.reserve(10); }

// The controls are the track's own copies, made in AddControl.
AnimTrack::~AnimTrack()
{
    Zelk::CritSectGuard guard(gAnimTrackLock);
    for (AnimControl* control : mControls)
        delete control;
    mControls.clear();
    mQueue.clear();
}

void AnimTrack::Load(const XmlNode& timer)
{
    Zelk::CritSectGuard guard(gAnimTrackLock);
    ++mChanges;
    std::string word;
    if (XmlGetAttrString(timer, L"type", word))
        mType = TypeFromWord(word, mType);
    // Read before the direction, because a backward track starts at mLength.
    XmlGetAttrFloat(timer, L"ftime", mLength);
    word.clear();
    if (XmlGetAttrString(timer, L"direction", word)) {
        if (word == "forward") {
            mDirection = ANIM_DIR_FORWARD;
            mPosition = 0;
        } else if (word == "backward") {
            mDirection = ANIM_DIR_BACKWARD;
            mPosition = mLength;
        }
    }
    mPingPongForward = mDirection == ANIM_DIR_FORWARD;

    std::vector<XmlNode> nodes;
    timer.Select(L"control", nodes);
    for (const XmlNode& node : nodes) {
        AnimControl control;
        XmlGetAttrInt(node, L"id", control.id);
        XmlGetAttrFloat(node, L"starttime", control.start);
        XmlGetAttrFloat(node, L"endtime", control.end);
        std::string name;
        if (XmlGetAttrString(node, L"function", name)) {
            control.function = ExportedFunctions::FindTrackCallback(name);
            // Without this bit AddControl would drop the function.
            if (control.function)
                control.flags |= ANIM_CONTROL_HAS_FUNCTION;
        }
        std::string type;
        if (XmlGetAttrString(node, L"type", type)) {
            if (type == "point")
                control.flags |= ANIM_CONTROL_POINT;
            else if (type == "range")
                control.flags |= ANIM_CONTROL_RANGE;
        }
        control.owner = mOwner;
        XmlGetAttrBool(node, L"active", control.active);
        AddControl(control);
    }
}

bool AnimTrack::AddControl(const AnimControl& control)
{
    Zelk::CritSectGuard guard(gAnimTrackLock);
    ++mChanges;
    AnimControl* copy = new AnimControl(control);
    if (!(copy->flags & ANIM_CONTROL_HAS_FUNCTION))
        copy->function = nullptr;
    // Step compares the flags for equality with one kind, so the extra bit has to go.
    copy->flags &= ~uint32_t(ANIM_CONTROL_HAS_FUNCTION);
    copy->inside = false;
    mControls.push_back(copy);
    return true;
}

// Overwrites the first control with this id. Unlike AddControl it takes the flags as given, so
// they must be exactly one kind, without ANIM_CONTROL_HAS_FUNCTION, or Step skips the control.
bool AnimTrack::ReplaceControl(const AnimControl& control)
{
    Zelk::CritSectGuard guard(gAnimTrackLock);
    ++mChanges;
    for (AnimControl* existing : mControls) {
        if (existing->id == control.id) {
            *existing = control;
            existing->inside = false;
            return true;
        }
    }
    return false;
}

bool AnimTrack::SetControlActive(int32_t id, bool active)
{
    Zelk::CritSectGuard guard(gAnimTrackLock);
    ++mChanges;
    for (AnimControl* existing : mControls) {
        if (existing->id == id) {
            existing->active = active;
            return true;
        }
    }
    return false;
}

void AnimTrack::SetParams(const AnimTrackParams& params)
{
    Zelk::CritSectGuard guard(gAnimTrackLock);
    ++mChanges;
    // Set on every call: a mask without the hold bit turns hold off.
    mHold = (params.mask & ANIM_PARAM_HOLD) != 0;
    if (params.mask & ANIM_PARAM_LENGTH) {
        mLength = params.length;
        mPosition = 0;
        mLengthChanged = true;
    }
    if (params.mask & ANIM_PARAM_TYPE)
        mType = params.type;
    if (params.mask & ANIM_PARAM_DIRECTION) {
        mDirection = params.direction;
        mPingPongForward = mDirection == ANIM_DIR_FORWARD;
    }
    bool wasActive = mActive;
    SetFlags(params.active && mLength > 0, mFinished);
    // Runs on every call, so any change of parameters sends a backward track to its end again.
    if (mDirection == ANIM_DIR_BACKWARD)
        mPosition = mLength;
    if (params.active != wasActive)
        mStartTime = plat::TimeGetTime();
}

void AnimTrack::Restart()
{
    Zelk::CritSectGuard guard(gAnimTrackLock);
    ++mChanges;
    mPosition = mDirection == ANIM_DIR_BACKWARD ? mLength : 0.0;
    SetFlags(mActive, false);
    mStartTime = plat::TimeGetTime();
}

void AnimTrack::SetActive(bool active)
{
    Zelk::CritSectGuard guard(gAnimTrackLock);
    ++mChanges;
    SetFlags(active, mFinished);
}

// All changes of the two flags go through here, so the owner's count of running tracks moves by
// one only when Runs() really changes.
void AnimTrack::SetFlags(bool active, bool finished)
{
    const bool ran = Runs();
    mActive = active;
    mFinished = finished;
    if (mOwner && ran != Runs())
        mOwner->CountRunningTrack(Runs() ? 1 : -1);
}

bool AnimTrack::IsFinished() const
{
    Zelk::CritSectGuard guard(gAnimTrackLock);
    return mFinished;
}

bool AnimTrack::IsActive() const
{
    Zelk::CritSectGuard guard(gAnimTrackLock);
    return mActive;
}

double AnimTrack::GetPosition() const
{
    Zelk::CritSectGuard guard(gAnimTrackLock);
    return mPosition;
}

void AnimTrack::SetPosition(double seconds)
{
    Zelk::CritSectGuard guard(gAnimTrackLock);
    ++mChanges;
    mPosition = seconds;
}

// With length 2, an update of 5 seconds makes two moves of 2 and one of 1. An update of exactly 2
// is left to the last Advance.
void AnimTrack::Update(double seconds)
{
    Zelk::CritSectGuard guard(gAnimTrackLock);
    if (!mActive)
        return;
    ++mChanges;
    mLengthChanged = false;
    if (mLength < 0) {
        // Endless: one move by the whole update.
        Advance(seconds);
        return;
    }
    double length = mLength;
    // Keeps the place within the lap: length 0.5 and 600.25 seconds are 1200.5 laps, which become
    // 0.25 + 500 seconds, or 1000 laps and the same rest.
    if (length > 0 && seconds / length > kMaxLapsPerUpdate)
        seconds = std::fmod(seconds, length) + kMaxLapsPerUpdate * length;
    while (mLength < seconds) {
        // On hold the full laps are dropped and only the rest moves the track.
        if (!mLengthChanged && !mHold)
            Advance(mLength);
        // With length 0 the subtraction below would never end the loop.
        if (mLength <= 0 || mLengthChanged)
            break;
        seconds -= mLength;
    }
    if (!mLengthChanged)
        Advance(seconds);
}

void AnimTrack::Advance(double seconds)
{
    Zelk::CritSectGuard guard(gAnimTrackLock);
    bool pingPong = mType == ANIM_TYPE_PING_PONG;
    bool forward = pingPong ? mPingPongForward : mDirection == ANIM_DIR_FORWARD;
    bool backward = pingPong ? !mPingPongForward : mDirection == ANIM_DIR_BACKWARD;
    bool endless = mLength < 0;
    double length = mLength;
    if (forward) {
        double old = mPosition;
        mPosition += seconds;
        if (endless || mPosition < length) {
            Step(old, mPosition);
            return;
        }
        if (MovesAsUsual()) {
            // Set before Step, so a callback that calls Restart does not have its cleared flag
            // overwritten.
            SetFlags(mActive, true);
            Step(old, length);
            return;
        }
        Step(old, length);
        if (mLengthChanged)
            return;
        if (pingPong) {
            // Turns the overshoot back: length 2, from 1.5 by 1 second gives 2.5, so the position
            // becomes 1.5 and the second Step runs from 2 to 1.5.
            mPosition = length - (mPosition - length);
            if (mPosition != length)
                Step(length, mPosition);
            mPingPongForward = false;
        } else {
            // The same move on a cycle lands on 0.5. Landing exactly on 0 makes no second Step, as
            // a point at 0 would fire now and again on the next move.
            mPosition -= length;
            if (mPosition != 0)
                Step(0, mPosition);
        }
    } else if (backward) {
        double old = mPosition;
        mPosition -= seconds;
        if (endless || mPosition > 0) {
            Step(old, mPosition);
            return;
        }
        if (MovesAsUsual()) {
            SetFlags(mActive, true);
            Step(old, 0);
            return;
        }
        Step(old, 0);
        if (mLengthChanged)
            return;
        if (pingPong) {
            // From 0.5 back by 1 second gives -0.5, which is reflected to 0.5.
            mPosition = -mPosition;
            if (mPosition != 0)
                Step(0, mPosition);
            mPingPongForward = true;
        } else {
            mPosition += length;
            if (mPosition != length)
                Step(length, mPosition);
        }
    }
}

// Copies the control's fields, so a callback that replaces the control does not alter calls
// already queued.
void AnimTrack::Queue(const AnimControl& control, float progress)
{
    if (!control.function)
        return;
    mQueue.push_back({control.function, {control.flags, control.id, control.owner, control.userWord, progress}});
}

void AnimTrack::Step(double a, double b)
{
    Zelk::CritSectGuard guard(gAnimTrackLock);
    bool forward = a <= b;
    for (AnimControl* control : mControls) {
        if (!control->active)
            continue;
        double s = control->start;
        double e = control->end;
        // A point's progress is the end of the move in seconds, not a share from 0 to 1.
        if (control->flags == ANIM_CONTROL_POINT) {
            bool hit = forward ? (a <= s && s <= b) : (b <= s && s <= a);
            if (hit)
                Queue(*control, float(b));
            continue;
        }
        if (control->flags != ANIM_CONTROL_RANGE)
            continue;
        // Used only by the begins and within cases; both require s < e, so the divisor is never 0.
        auto inside = [&] { return float(std::min(1.0, (mPosition - s) / (e - s))); };
        float enter = forward ? 0.0f : 1.0f;
        float leave = forward ? 1.0f : 0.0f;
        // For a range from 1 to 3, the moves 0 to 1.5, 1.5 to 2.5 and 2.5 to 4 are begins, within
        // and ends, with progress 0 and 0.25, then 0.75, then 1. A single move from 0 to 4 is
        // whole and gives 0 and 1.
        bool whole, begins, ends, within;
        if (forward) {
            whole = a <= s && e <= b;
            begins = a <= s && s <= b && b < e;
            ends = s < a && a < e && e <= b;
            within = s < a && e > b;
        } else {
            whole = b <= s && e <= a;
            begins = s < b && b <= e && e <= a;
            ends = b <= s && s < a && a < e;
            within = s < b && e > a;
        }
        if (whole) {
            Queue(*control, enter);
            Queue(*control, leave);
        } else if (begins) {
            // A move that stops exactly on the start and the move after it both count as begins;
            // the flag keeps the enter call from coming twice.
            if (!control->inside)
                Queue(*control, enter);
            Queue(*control, inside());
            control->inside = true;
        } else if (ends) {
            // No leave call without an enter call before it, as when SetPosition put the track
            // inside the range.
            if (control->inside)
                Queue(*control, leave);
            control->inside = false;
        } else if (within) {
            Queue(*control, inside());
        }
    }
    // Runs after the loop, since a callback may add controls and so invalidate the iteration over
    // mControls.
    RunQueue();
}

void AnimTrack::RunQueue()
{
    if (mQueue.empty())
        return;
    // The calls of this step leave the queue before any runs: a callback that
    // steps this track again collects and runs its own calls only.
    std::vector<QueuedCall> running;
    running.swap(mQueue);
    for (QueuedCall& call : running)
        call.function(&call.args);
    running.clear();
    // Hands the larger buffer back so that later steps need not allocate again; both vectors are
    // empty at this point.
    if (mQueue.capacity() < running.capacity())
        mQueue.swap(running);
}
