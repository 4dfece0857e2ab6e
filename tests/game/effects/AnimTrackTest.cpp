/*
 * Checks which control calls a timer track makes as it is stepped, in what order and with what
 * progress. The step rules sit in one table: RunCase loads a track from an XML element, starts or
 * places it, feeds it time steps and compares the shared call log with the expected list. The
 * other tests drive a track directly, through a long run of small steps, a callback that changes
 * its own track, and the rules for parameters and control records. Each test makes a
 * RecordingExports before its track, and its counts hold only if the log starts out empty.
 */
#include "game/effects/AnimTrack.h"
#include "game/effects/Effect.h"
#include "tests/game/effects/RecordingCallbacks.h"

#include <gtest/gtest.h>

namespace {

// One expected call. For a point, progress is the track position at the end of the step; for a
// range it is the fraction of the range covered. The two kinds can stand in one list but are on
// different scales.
struct Expected {
    int32_t id;
    float progress;
};

// One row of the table, run on a fresh track. With start false the track is only placed and
// activated, without a zero step, so the expected calls come from the moves alone.
struct TrackCase {
    const char* what;
    const wchar_t* timer;   // a "timer" element; its controls call "Rec"
    bool start;             // restart, activate and a zero step, as "start" does
    double position;        // else: activated at this position
    bool hold;
    // Seconds handed to Update one after the other once the track is running; an empty list checks
    // the start step by itself.
    std::vector<double> moves;
    std::vector<Expected> calls;
    bool finished;
};

// Puts the recorded calls on one line for failure messages, so a wrong count shows what fired and
// not just how many.
std::string Describe(const std::vector<RecordedCall>& calls)
{
    std::string text;
    for (const RecordedCall& c : calls)
        text += "(" + std::to_string(c.id) + ", " + std::to_string(c.progress) + ") ";
    return text;
}

// Runs one row from loading to the final state. The ASSERT on the count leaves only this function,
// which keeps the loop below it from indexing past the expected calls.
void RunCase(const TrackCase& c)
{
    SCOPED_TRACE(c.what);
    RecordingExports exports;
    Effect effect; // the owner the track reports to, and the calls carry
    Effect* owner = &effect;
    AnimTrack track(owner);
    track.Load(ParseElement(c.timer));
    // Hold goes in after Load and before the track is placed, so it already applies to the first
    // move. The active member has no bit in the mask; it is set here so that the call does not ask
    // for an inactive track.
    if (c.hold) {
        AnimTrackParams params;
        params.mask = ANIM_PARAM_HOLD;
        params.active = true;
        track.SetParams(params);
    }
    // The zero step moves nothing but still fires points at the start position and enters a range
    // that begins there. A point at 0 therefore reports 0 here and fires again in the first real
    // move.
    if (c.start) {
        track.Restart();
        track.SetActive(true);
        track.Update(0);
    } else {
        // The position is set before activation and no zero step follows: a track placed inside a
        // range gets no enter call, only the inside call of its first move.
        track.SetPosition(c.position);
        track.SetActive(true);
    }
    for (double seconds : c.moves)
        track.Update(seconds);
    const auto& calls = Calls();
    ASSERT_EQ(calls.size(), c.calls.size()) << Describe(calls);
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].id, c.calls[i].id) << i << ": " << Describe(calls);
        EXPECT_NEAR(calls[i].progress, c.calls[i].progress, 1e-5) << i << ": " << Describe(calls);
        // Each call must carry the effect that owns the track, not the track or the control.
        EXPECT_EQ(calls[i].argument, owner);
    }
    EXPECT_EQ(track.IsFinished(), c.finished);
}

} // namespace

TEST(AnimTrackSteps, ControlsFireByTheTableOfCases)
{
    // Range progress is (position - start) / length of the range. Backward from 1 by 0.5, a range
    // from 0.2 to 0.6 enters at 1 and then reports (0.5 - 0.2) / 0.4 = 0.75. The position used is
    // the one before it is held to the track's end: 0.1 - 0.3 = -0.2 gives (-0.2 + 0.1) / 0.4 =
    // -0.25. Upwards, 1.2 on a range from 0.5 to 1.05 would give about 1.27 and is cut to 1. On
    // the ping_pong row, 0.8 plus 0.3 runs 0.2 up to 1 and 0.1 back to 0.9, hence leave, enter and
    // 0.4 / 0.5 = 0.8.
    const TrackCase cases[] = {
        {"a range inside one step gives enter and leave only",
         L"<timer type='usual' ftime='1' direction='forward'>"
         L"<control id='7' type='range' starttime='0.2' endtime='0.25' function='Rec' active='true'/></timer>",
         true, 0, false, {0.3}, {{7, 0}, {7, 1}}, false},
        {"backward steps enter at 1 and leave at 0",
         L"<timer type='usual' ftime='1' direction='backward'>"
         L"<control id='1' type='range' starttime='0.2' endtime='0.6' function='Rec' active='true'/></timer>",
         true, 0, false, {0.5, 0.4}, {{1, 1}, {1, 0.75f}, {1, 0}}, false},
        {"inside progress is capped at 1",
         L"<timer type='usual' ftime='1' direction='forward'>"
         L"<control id='1' type='range' starttime='0.5' endtime='1.05' function='Rec' active='true'/></timer>",
         false, 0.9, false, {0.3}, {{1, 1}}, true},
        {"inside progress is not bounded below",
         L"<timer type='usual' ftime='1' direction='backward'>"
         L"<control id='1' type='range' starttime='-0.1' endtime='0.3' function='Rec' active='true'/></timer>",
         false, 0.1, false, {0.3}, {{1, -0.25f}}, true},
        {"a point at a step boundary fires in both steps, with the step's end",
         L"<timer type='usual' ftime='1' direction='forward'>"
         L"<control id='1' type='point' starttime='0.5' function='Rec' active='true'/></timer>",
         true, 0, false, {0.25, 0.25, 0.25}, {{1, 0.5f}, {1, 0.75f}}, false},
        {"a point at 0 fires in the start step and the first",
         L"<timer type='usual' ftime='1' direction='forward'>"
         L"<control id='1' type='point' starttime='0' function='Rec' active='true'/></timer>",
         true, 0, false, {0.1}, {{1, 0}, {1, 0.1f}}, false},
        {"start on a backward track fires a point at its length at once",
         L"<timer type='usual' ftime='2' direction='backward'>"
         L"<control id='3' type='point' starttime='2' function='Rec' active='true'/></timer>",
         true, 0, false, {}, {{3, 2}}, false},
        {"a cycle at 0.9 moved 0.3 steps to 1, then from 0 to 0.2",
         L"<timer type='cycle' ftime='1' direction='forward'>"
         L"<control id='1' type='point' starttime='1' function='Rec' active='true'/>"
         L"<control id='2' type='point' starttime='0' function='Rec' active='true'/>"
         L"<control id='3' type='point' starttime='0.1' function='Rec' active='true'/></timer>",
         false, 0.9, false, {0.3}, {{1, 1}, {2, 0.2f}, {3, 0.2f}}, false},
        {"2.5 s on a cycle of length 1 moves 1, 1 and 0.5",
         L"<timer type='cycle' ftime='1' direction='forward'>"
         L"<control id='1' type='point' starttime='0.5' function='Rec' active='true'/></timer>",
         false, 0, false, {2.5}, {{1, 1}, {1, 1}, {1, 0.5f}}, false},
        {"with hold only the 0.5",
         L"<timer type='cycle' ftime='1' direction='forward'>"
         L"<control id='1' type='point' starttime='0.5' function='Rec' active='true'/></timer>",
         false, 0, true, {2.5}, {{1, 0.5f}}, false},
        {"a ping_pong turn leaves, then enters again at 1",
         L"<timer type='ping_pong' ftime='1' direction='forward'>"
         L"<control id='1' type='range' starttime='0.5' endtime='1' function='Rec' active='true'/></timer>",
         true, 0, false, {0.8, 0.3}, {{1, 0}, {1, 0.6f}, {1, 1}, {1, 1}, {1, 0.8f}}, false},
        {"ranges and points of one step run in list order, enter before inside",
         L"<timer type='usual' ftime='1' direction='forward'>"
         L"<control id='1' type='point' starttime='0.3' function='Rec' active='true'/>"
         L"<control id='2' type='range' starttime='0.1' endtime='0.9' function='Rec' active='true'/>"
         L"<control id='3' type='point' starttime='0.2' function='Rec' active='true'/></timer>",
         false, 0, false, {0.4}, {{1, 0.4f}, {2, 0}, {2, 0.375f}, {3, 0.4f}}, false},
        {"inactive controls, unknown functions and unknown kinds stay silent",
         L"<timer type='usual' ftime='1' direction='forward'>"
         L"<control id='1' type='point' starttime='0.3' function='Rec'/>"
         L"<control id='2' type='point' starttime='0.3' function='Msg' active='true'/>"
         L"<control id='3' type='point' starttime='0.3' function='rec' active='true'/>"
         L"<control id='4' type='dot' starttime='0.3' function='Rec' active='true'/></timer>",
         false, 0, false, {0.5}, {}, false},
        {"a negative length is endless and still moves once per update",
         L"<timer type='usual' ftime='-2' direction='forward'>"
         L"<control id='1' type='point' starttime='0.25' function='Rec' active='true'/></timer>",
         false, 0, false, {0.5, 0.5}, {{1, 0.5f}}, false},
        {"type 0 ends like usual",
         L"<timer ftime='1' direction='forward'>"
         L"<control id='1' type='point' starttime='1' function='Rec' active='true'/></timer>",
         false, 0, false, {0.6, 0.6}, {{1, 1}}, true},
    };
    // A failed row ends only its own RunCase, so the later rows still run; the trace set there
    // names the row.
    for (const TrackCase& c : cases)
        RunCase(c);
}

// The float 0.01f lies slightly below 0.01, so a hundred steps add up to about 0.99999998 and the
// track is not finished until one more step.
TEST(AnimTrackSteps, AUsualTrackRunsItsRangeFromStartToTheHundredAndFirstUpdate)
{
    RecordingExports exports;
    AnimTrack track(nullptr);
    track.Load(ParseElement(L"<timer type='usual' ftime='1' direction='forward'>"
                            L"<control id='1' type='range' starttime='0' endtime='1' function='Rec' active='true'/>"
                            L"</timer>"));
    track.Restart();
    track.SetActive(true);
    track.Update(0);
    // The zero step enters the range and also reports being inside it, both at progress 0.
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].progress, 0.0f);
    EXPECT_EQ(Calls()[1].progress, 0.0f);
    for (int i = 1; i <= 100; ++i) {
        track.Update(double(0.01f));
        // Two calls from the start plus one inside call per step: 102 after the loop.
        ASSERT_EQ(Calls().size(), size_t(2 + i)) << i;
        EXPECT_GT(Calls().back().progress, Calls()[Calls().size() - 2].progress) << i;
        // Equality has to be allowed: a sum of 0.99999998 rounds to 1 as a float while the track
        // itself is still short of its end.
        EXPECT_LE(Calls().back().progress, 1.0f) << i;
        EXPECT_FALSE(track.IsFinished()) << i;
    }
    track.Update(double(0.01f));
    // The last step adds the leave call alone, without an inside call before it.
    ASSERT_EQ(Calls().size(), 103u);
    EXPECT_EQ(Calls().back().progress, 1.0f);
    EXPECT_TRUE(track.IsFinished());
}

namespace {

// The track that SetNewLength changes. The test must set it before the first update, because the
// callback does not take the track from its argument.
AnimTrack* gLengthTrack = nullptr;
// Gives the track a new length while that track is still inside Update. It logs fixed values, as
// the test looks only at how many calls came.
int32_t SetNewLength(void*)
{
    AnimTrackParams params;
    params.mask = ANIM_PARAM_LENGTH;
    params.length = 2;
    params.active = true;
    gLengthTrack->SetParams(params);
    Calls().push_back({"SetNewLength", 0, 0, nullptr});
    return 1;
}

} // namespace

// From 0.9, a cycle of length 1 would split 3.3 seconds into 0.1, three moves of 1 and 0.2, firing
// the point at 1 again and again. Changing the length in the first call must drop the rest of the
// time.
TEST(AnimTrackSteps, ACallbackSettingANewLengthEndsTheUpdateWithoutTheWrap)
{
    RecordingExports exports;
    AnimTrack track(nullptr);
    gLengthTrack = &track;
    AnimTrackParams params;
    params.mask = ANIM_PARAM_LENGTH | ANIM_PARAM_DIRECTION | ANIM_PARAM_TYPE;
    params.length = 1;
    params.direction = ANIM_DIR_FORWARD;
    params.type = ANIM_TYPE_CYCLE;
    params.active = true;
    track.SetParams(params);
    AnimControl point;
    point.flags = ANIM_CONTROL_POINT | ANIM_CONTROL_HAS_FUNCTION;
    point.start = 1;
    point.function = SetNewLength;
    point.active = true;
    track.AddControl(point);
    // This has to follow SetParams, since setting a direction puts the position back at that
    // direction's start.
    track.SetPosition(0.9);
    // Three lengths' worth: only the move that reached the end ran.
    track.Update(3.3);
    EXPECT_EQ(Calls().size(), 1u);
    // Exactly 0: the new length reset the position, and neither the remaining time nor a wrap
    // moved it afterwards.
    EXPECT_EQ(track.GetPosition(), 0.0);
    EXPECT_EQ(track.GetLength(), 2.0f);
}

// Covers activation with no length, the position a direction implies, and how flags decide whether
// a stored control can fire. One control record is reused throughout, with only its id and flags
// changed between calls.
TEST(AnimTrackControls, ParamsAndControlRecordsFollowTheirRules)
{
    RecordingExports exports;
    AnimTrack track(nullptr);
    AnimTrackParams params;
    params.mask = ANIM_PARAM_LENGTH | ANIM_PARAM_DIRECTION | ANIM_PARAM_TYPE;
    params.length = 0;
    params.direction = ANIM_DIR_FORWARD;
    params.type = ANIM_TYPE_USUAL;
    params.active = true;
    track.SetParams(params);
    EXPECT_FALSE(track.IsActive()) << "active with length 0 stays inactive";

    params.length = 2;
    params.direction = ANIM_DIR_BACKWARD;
    // A position in the middle, so that the check below can tell a reset to the length from a
    // position left alone.
    track.SetPosition(1);
    track.SetParams(params);
    EXPECT_TRUE(track.IsActive());
    EXPECT_EQ(track.GetPosition(), 2.0) << "a backward direction puts the position at the length";

    // Flags 3 never fire; AddControl keeps a function only with flag 4;
    // ReplaceControl copies everything, so flag 4 there makes it inert.
    AnimControl control;
    control.flags = ANIM_CONTROL_POINT | ANIM_CONTROL_RANGE | ANIM_CONTROL_HAS_FUNCTION;
    control.id = 1;
    control.start = 1;
    control.end = 1.5f;
    control.active = true;
    // A lambda without captures converts to the plain function pointer a control holds. It logs
    // the id from the arguments, so a call that should not happen names its control.
    control.function = [](void* a) -> int32_t {
        Calls().push_back({"f", static_cast<AnimCallbackArgs*>(a)->id, 0, a});
        return 1;
    };
    track.AddControl(control);
    control.id = 2;
    control.flags = ANIM_CONTROL_POINT;
    track.AddControl(control); // stored without its function
    control.id = 3;
    control.flags = ANIM_CONTROL_POINT | ANIM_CONTROL_HAS_FUNCTION;
    track.AddControl(control);
    EXPECT_TRUE(track.ReplaceControl(control)); // id 3 now carries flags 5
    control.id = 9;
    // Replacing goes by id and does not add: with no control 9 the call returns false, as
    // SetControlActive does below.
    EXPECT_FALSE(track.ReplaceControl(control));
    EXPECT_TRUE(track.SetControlActive(2, true));
    EXPECT_FALSE(track.SetControlActive(9, true));
    // Going backward from 2 to 0.5 passes both 1.5 and 1, so the silence comes from the flags and
    // not from controls out of reach.
    track.Update(1.5);
    EXPECT_TRUE(Calls().empty());

    control.id = 2;
    control.flags = ANIM_CONTROL_POINT;
    EXPECT_TRUE(track.ReplaceControl(control)); // the function comes along now
    // Restart puts the backward track at 2 again, so the same move passes the point at 1 a second
    // time. Controls 1 and 3 stay silent and only the replaced one fires.
    track.Restart();
    track.Update(1.5);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].id, 2);
}
