#include "game/world/AnmPlayer.h"

#include "framework/base/PathUtil.h"
#include "game/core/DebugTrace.h"
#include "game/effects/AnimCallbacks.h"
#include "game/effects/AnimTrack.h"
#include "game/effects/Effect.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeWorld.h"
#include "game/world/SceneObject.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kTrack = 1;
constexpr int32_t kControlFrame = 0;
constexpr int32_t kControlDone = 1;
constexpr int32_t kControlStop = 2;
constexpr int32_t kParamFrame = 1;
constexpr int32_t kParamSequence = 2;
constexpr int32_t kParamDone = 3;
// More distinct request texts than this start the look-up cache afresh.
constexpr size_t kMaxFound = 256;

// frame count / fps as a float; 0 for an animation without timing.
float Length(const AnmSequence& sequence)
{
    if (sequence.framesPerSecond <= 0)
        return 0.0f;
    return float(sequence.frameCount) / float(sequence.framesPerSecond);
}

AnimControl Control(uint32_t kind, int32_t id, float start, float end, EffectCallback function, Effect* owner,
                    bool active)
{
    AnimControl control;
    control.flags = kind;
    control.id = id;
    control.start = start;
    control.end = end;
    control.function = function;
    control.owner = owner;
    control.active = active;
    return control;
}

} // namespace

AnmPlayer::AnmPlayer(ObjectPart* owner) : mOwner(owner)
{
    mEffect = new Effect;
    mEffect->MirrorBusy(&mEffectBusy);
    BuildEffectFromTable(mEffect, 1, kAnimPlayerTracks, kAnimPlayerControlCounts, kAnimPlayerControls);
    // The effect is the player's own: its one track stays.
    mTrack = mEffect->GetTrack(kTrack);
    mEffect->SetParam(kParamFrame, &mFrame);
    mEffect->SetParam(kParamSequence, nullptr);
    mEffect->SetParam(kParamDone, &mDone);
}

AnmPlayer::~AnmPlayer() { Unload(); }

void AnmPlayer::Unload()
{
    delete mEffect;
    mEffect = nullptr;
    mTrack = nullptr;
    mFile.reset();
    mFoundFrameRecord = -1;
    mFound.clear();
    mLastFoundKnown = false;
    mFreshFile = nullptr;
}

bool AnmPlayer::Load(const std::string& name)
{
    // The name comes from the office file: it must not lead out of the
    // animation folder.
    const std::string path = "anm\\" + name + ".anm";
    if (!Zelk::IsPathInsideFolder(path))
        return false;
    std::string why;
    std::unique_ptr<AnmFile> file = AnmFile::Load(path, &why);
    if (!file) {
        // A missing file is an animation the office does without; a damaged
        // one is told.
        if (!why.empty())
            ReportFileProblem(path, why);
        return false;
    }
    mFile = std::move(file);
    mFoundFrameRecord = -1;
    mFound.clear();
    mLastFoundKnown = false;
    mFreshFile = nullptr;
    mFrame = 0;
    if (mCurrent >= mFile->GetCount()) {
        // The new file has no such record: nothing is current any more.
        mCurrent = -1;
        if (mEffect)
            mEffect->SetParam(kParamSequence, nullptr);
    }
    CancelStopAtFrame();
    Play(mCurrent, false);
    return true;
}

int AnmPlayer::FindAnimation(const std::string& text)
{
    if (!mFile)
        return -1;
    // Parts ask for the same animation update after update.
    if (mLastFoundKnown && text == mLastFoundText)
        return mLastFound;
    int found = -1;
    if (auto known = mFound.find(text); known != mFound.end()) {
        found = known->second;
    } else {
        for (int i = 0; i < mFile->GetCount(); ++i) {
            if (mFile->GetRecord(i).name.find(text) != std::string::npos) {
                found = i;
                break;
            }
        }
        if (mFound.size() >= kMaxFound)
            mFound.clear();
        mFound.emplace(text, found);
    }
    mLastFoundText.assign(text);
    mLastFound = found;
    mLastFoundKnown = true;
    return found;
}

AnmRecord* AnmPlayer::GetAnimation(const std::string& text)
{
    int index = FindAnimation(text);
    return index < 0 ? nullptr : &mFile->GetRecord(index);
}

void AnmPlayer::Play(int index, bool keepTime)
{
    AnimTrack* track = GetTrack();
    if (index < 0 || !mFile || index >= mFile->GetCount() || !track)
        return;
    double start = 0;
    if (keepTime)
        start = track->GetPosition();
    else
        mFrame = 0;
    AnmRecord& record = mFile->GetRecord(index);
    const AnmSequence& sequence = record.sequence;
    const float length = Length(sequence);
    if (keepTime && start > double(length))
        start = 0;

    const bool cycle = sequence.mode == 0;
    const bool backward = sequence.mode == 2;
    AnimTrackParams params;
    params.mask = ANIM_PARAM_LENGTH | ANIM_PARAM_DIRECTION | ANIM_PARAM_TYPE;
    params.length = length;
    params.direction = backward ? ANIM_DIR_BACKWARD : ANIM_DIR_FORWARD;
    params.type = cycle ? ANIM_TYPE_CYCLE : ANIM_TYPE_USUAL;
    params.active = length != 0.0f;
    track->SetParams(params);
    if (keepTime)
        track->SetPosition(start);

    track->ReplaceControl(
        Control(ANIM_CONTROL_RANGE, kControlFrame, 0.0f, length, AnimFrameFromProgress, mEffect, length != 0.0f));
    if (!cycle && sequence.frameCount > 1) {
        // The end of a backward animation lies at 0, where its track stops.
        const float end = backward ? 0.0f : length;
        track->ReplaceControl(Control(ANIM_CONTROL_POINT, kControlDone, end, end, AnimSetDoneFlag, mEffect, true));
    } else {
        // Not placed: a point left by an earlier animation must not report
        // an end of this one.
        track->SetControlActive(kControlDone, false);
    }
    mEffect->SetParam(kParamSequence, &record.sequence);
    mCurrent = index;
}

bool AnmPlayer::IsFreshStartOf(int index, uint32_t trackChanges) const
{
    const AnimTrack* track = GetTrack();
    return mFreshFile && mFreshFile == mFile.get() && index == mCurrent && track &&
           track->GetChanges() == trackChanges && mFrame == 0 && mStopFrame == -1 &&
           std::memcmp(&mFreshSequence, &mFile->GetRecord(index).sequence, sizeof(AnmSequence)) == 0;
}

bool AnmPlayer::PlayByName(const std::string& text, bool keepTime)
{
    if (!mFile || text.empty())
        return false;
    int index = FindAnimation(text);
    if (index < 0)
        return false;
    // Whether the end below runs its course: only then does the play leave
    // the state that the same end and play would give again.
    const bool ends = !keepTime && (mState == STATE_PLAYING || mState == STATE_PAUSED);
    if (!keepTime) {
        const uint32_t changes = mFreshChanges;
        if (mState == STATE_PLAYING && IsFreshStartOf(index, changes)) {
            // The player is as this end and play would leave it: the stop
            // frame is cancelled and the track as it was started. Only the
            // end is reported; should the owner's handler change the player,
            // the end and the play run in full from there.
            mState = STATE_ENDED;
            ReportEnd();
            if (mState == STATE_ENDED && IsFreshStartOf(index, changes)) {
                mState = STATE_PLAYING;
                return true;
            }
            StopTrack();
        } else {
            End();
        }
    }
    // The track calls below take the track lock each; held here once, each
    // of them only counts itself in.
    Zelk::CritSectGuard guard(gAnimTrackLock);
    Play(index, keepTime);
    mState = STATE_PLAYING;
    mFreshFile = nullptr;
    AnimTrack* track = GetTrack();
    if (!track || mCurrent < 0)
        return true;
    const AnmSequence& sequence = mFile->GetRecord(mCurrent).sequence;
    const bool timed = Length(sequence) != 0.0f;
    // An animation without timing keeps its frame: nothing moves or fires.
    track->SetControlActive(kControlFrame, timed);
    if (sequence.mode != 0 && sequence.frameCount > 1)
        track->SetControlActive(kControlDone, true);
    track->SetActive(timed);
    if (ends && mCurrent == index) {
        mFreshChanges = track->GetChanges();
        mFreshFile = mFile.get();
        mFreshSequence = sequence;
    }
    return true;
}

void AnmPlayer::StopAtFrame(int n)
{
    AnimTrack* track = GetTrack();
    if (!mFile || mCurrent < 0 || !track)
        return;
    const AnmSequence& sequence = mFile->GetRecord(mCurrent).sequence;
    // Without timing there is no time at which the frame is reached.
    if (n < 0 || n > sequence.frameCount || sequence.framesPerSecond <= 0)
        return;
    const float at = float(n) / float(sequence.framesPerSecond);
    track->ReplaceControl(Control(ANIM_CONTROL_POINT, kControlStop, at, at, AnimFrameAndDone, mEffect, true));
    mStopFrame = n;
}

void AnmPlayer::CancelStopAtFrame()
{
    if (AnimTrack* track = GetTrack())
        track->SetControlActive(kControlStop, false);
    mStopFrame = -1;
}

void AnmPlayer::Rewind(int index)
{
    AnimTrack* track = GetTrack();
    if (!mFile || index < 0 || index >= mFile->GetCount() || !track)
        return;
    track->Restart();
    CancelStopAtFrame();
}

void AnmPlayer::End()
{
    if (mState != STATE_PLAYING && mState != STATE_PAUSED)
        return;
    CancelStopAtFrame();
    mState = STATE_ENDED;
    // The handler may play another animation here (and so come back into
    // this player): the end is reported before the rewind, as the objects
    // expect.
    ReportEnd();
    StopTrack();
}

void AnmPlayer::StopTrack()
{
    // Held once for the rewind and the stop (not over the report: the
    // owner's handler is none of the track's business).
    Zelk::CritSectGuard guard(gAnimTrackLock);
    Rewind(mCurrent);
    if (AnimTrack* track = GetTrack()) {
        track->SetControlActive(kControlFrame, false);
        track->SetControlActive(kControlDone, false);
        track->SetActive(false);
        track->Restart();
    }
}

void AnmPlayer::ReportEnd()
{
    if (!mOwner || !mOwner->GetOwner())
        return;
    const std::string name = mOwner->GetAnimationName();
    mOwner->GetOwner()->OnAnimationEnd(mOwner, name);
}

bool AnmPlayer::Pause()
{
    if (mState != STATE_PLAYING)
        return false;
    mState = STATE_PAUSED;
    if (AnimTrack* track = GetTrack())
        track->SetActive(false);
    return true;
}

bool AnmPlayer::Resume()
{
    if (mState != STATE_PAUSED)
        return false;
    mState = STATE_PLAYING;
    if (AnimTrack* track = GetTrack())
        track->SetActive(true);
    return true;
}

void AnmPlayer::Update(float dt, bool& ended)
{
    if (mState != STATE_PLAYING || !mEffect)
        return;
    // An animation without timing, or one stopped, has no track running.
    if (mEffectBusy.load(std::memory_order_relaxed))
        mEffect->Update(dt);
    if (mStopFrame >= 0 && mDone && mFile && mCurrent >= 0) {
        const AnmSequence& sequence = mFile->GetRecord(mCurrent).sequence;
        if (sequence.framesPerSecond > 0) {
            if (AnimTrack* track = GetTrack())
                track->SetPosition(double(float(mStopFrame + 1) / float(sequence.framesPerSecond)));
        }
        CancelStopAtFrame();
        Pause();
    }
    ended = mDone;
    mDone = false;
}

AnmRecord* AnmPlayer::GetCurrentAnimation()
{
    if ((mState != STATE_PLAYING && mState != STATE_PAUSED) || !mFile || mCurrent < 0)
        return nullptr;
    return &mFile->GetRecord(mCurrent);
}

bool AnmPlayer::GetCurrentFrame(AnmFrame& frame) const
{
    if ((mState != STATE_PLAYING && mState != STATE_PAUSED) || !mFile || mCurrent < 0)
        return false;
    if (mCurrent != mFoundFrameRecord || mFrame != mFoundFrameIndex) {
        const AnmRecord& record = mFile->GetRecord(mCurrent);
        const int32_t count = record.sequence.frameCount;
        mFoundFrameRecord = mCurrent;
        mFoundFrameIndex = mFrame;
        mFoundFrameValid = count > 0;
        // A stop frame equal to the count, or rounding, can point past the end.
        if (mFoundFrameValid)
            mFoundFrame = mFile->GetFrame(record, std::clamp(mFrame, 0, count - 1));
    }
    if (mFoundFrameValid)
        frame = mFoundFrame;
    return mFoundFrameValid;
}

float AnmPlayer::GetDuration() const
{
    if (!mFile || mCurrent < 0)
        return 0.0f;
    return Length(mFile->GetRecord(mCurrent).sequence);
}
