// The demo player's controls: speed, pause, single step, jumps with the
// fast-forward, and the marker list and jump-to-time dialogs.
#include "DemoAppFixture.h"
#include "framework/base/StringUtil.h"
#include "framework/sound/DSoundManager.h"
#include "platform/settings/SettingsStore.h"
#include "tests/support/TempDir.h"

using namespace Zelk;
using Dialogs = plat::NullModalDialogHost;

namespace {

// ShowJumpToTime keeps its last text under this key but does not create it, so a test that expects
// storage has to create the key first.
const std::string kKey = "SOFTWARE\\Test Co\\Test Game";
constexpr int kListBox = 100;
constexpr int kEdit = 100;

// Counts the times every playing sound was stopped.
class CountingSounds : public DSoundManager {
public:
    CountingSounds() : DSoundManager(0, false) {}
    void StopAllSounds() override
    {
        ++stops;
        DSoundManager::StopAllSounds();
    }
    int stops = 0;
};

// Checks the condition before stepping, so nothing runs if it already holds. When the budget is
// used up it returns without a word; callers must assert afterwards that they got where they
// wanted.
template <typename Cond>
void StepUntil(ZelkAppBase& app, Cond cond, int budget = 20000)
{
    for (int i = 0; i < budget && !cond(); ++i)
        app.AppStep(nullptr);
}

// Record and Player work as a pair on one file in the temporary folder: Record leaves a finished
// demo there, and Player opens it with counted sounds and a clock that moves with the updates.
// Tests that only need the key handling or the dialogs skip both and use a bare DemoApp.
class PlaybackControls : public AppTest {
protected:
    // Records a run that ends at update `end`, with a key press at each of
    // the given updates, into the demo file.
    void Record(int32_t end, const std::vector<int32_t>& keysAt, const std::vector<DemoMarker>& markers = {})
    {
        // The demo file is written when this object is destroyed at the end of the function, so a
        // Player may be made only after Record has returned.
        DemoApp recorder("-record -demofile " + Path());
        recorder.Init();
        recorder.mDemoMarkers = markers;
        for (size_t i = 0; i < keysAt.size(); ++i) {
            // No update really runs; the count is set by hand so that the key is recorded at that
            // update. The list should therefore be in ascending order.
            recorder.mUpdateCount = keysAt[i];
            // The keys are A, B, C and so on, which the replay shows as "keydown 65", 66, 67.
            recorder.mMessageQueue.push_back(KeyMessage(plat::WM_KEYDOWN, 'A' + int(i)));
            recorder.DispatchQueuedMessage(false);
        }
        // The count left here is what gets saved as the recorded end.
        recorder.mUpdateCount = end;
    }

    // A player of the demo file, started and ready to step.
    std::unique_ptr<DemoApp> Player()
    {
        auto player = std::make_unique<DemoApp>("-play -demofile " + Path());
        sounds = new CountingSounds(); // the application deletes it
        // Installed before Init and owned by the player from here on, so `sounds` may be used only
        // while that player lives.
        player->mSoundManager.reset(sounds);
        player->Init();
        player->mLoadingCompleteHandled = true;
        // Each update takes 3 ms, so a second passes every 334 updates.
        player->onUpdate = [this] { platform.clock.Advance(3); };
        return player;
    }

    std::string Path() const { return dir / "controls.dmo"; }

    // The shown dialogs' list entries, narrowed.
    static std::vector<std::string> Entries(const Dialogs::Shown& shown)
    {
        std::vector<std::string> out;
        // A dialog without a list box gives an empty result instead of failing.
        auto it = shown.entries.find(kListBox);
        if (it != shown.entries.end())
            for (const auto& e : it->second)
                out.push_back(WStringToString(e.text));
        return out;
    }

    testsupport::TempDir dir;
    CountingSounds* sounds = nullptr;
};

} // namespace

TEST_F(PlaybackControls, SpeedKeys)
{
    // Plus multiplies by 1.5, minus by two thirds, and "=" goes back to 1. Since 1.5 to the 17th
    // is about 985 and to the 18th about 1478, the limit takes hold at the 18th plus. The minus
    // after it starts from 1000, not from the value that would have been reached. The results are
    // compared exactly, so the order of multiplying and dividing matters.
    struct {
        const char* keys;
        double multiplier;
    } cases[] = {
        {"+", 1.5},
        {"+++", 3.375},
        {"+-", 1.0}, // exactly: 1.5 x 2 / 3
        {"-", 2.0 / 3.0},
        {"++=", 1.0},
        {"++++++++++++++++++++", 1000.0}, // held at 1000
        {"++++++++++++++++++++-", 1000.0 * 2.0 / 3.0},
        {"xQ", 1.0}, // not playback keys
    };
    for (auto& c : cases) {
        DemoApp app;
        for (const char* k = c.keys; *k; ++k)
            app.PlaybackKey(*k);
        EXPECT_EQ(app.mUpdateMultiplier, c.multiplier) << c.keys;
    }
}

TEST_F(PlaybackControls, JumpKeysAimBeforeTheRecordedEnd)
{
    // Keys 4 to 9 aim 120, 90, 60, 30, 10 and 5 seconds before the end, converted with the update
    // period. For '7', 30 s is 3000 updates at 10 ms, giving 17000, but 1500 at 20 ms, giving
    // 18500. Key 4 with an end of 100 would give 100 - 12000, hence the 0.
    struct {
        int32_t end;
        int period;
        int key;
        int32_t target;
    } cases[] = {
        {20000, 10, '0', 20000}, {20000, 10, '4', 8000},  {20000, 10, '5', 11000}, {20000, 10, '6', 14000},
        {20000, 10, '7', 17000}, {20000, 10, '8', 19000}, {20000, 10, '9', 19500}, {20000, 20, '7', 18500},
        {100, 10, '4', 0}, // before the start: held at 0
    };
    for (auto& c : cases) {
        DemoApp app;
        app.mDemoRecordedEnd = c.end;
        app.mUpdatePeriod = c.period;
        app.PlaybackKey(c.key);
        EXPECT_EQ(app.mPlaybackJumpTarget, c.target) << char(c.key) << " at " << c.period << " ms";
    }

    DemoApp app;
    app.mUpdateCount = 41;
    // A single step is a jump to the very next update with the step flag set on top.
    app.PlaybackKey('n');
    EXPECT_EQ(app.mPlaybackJumpTarget, 42);
    EXPECT_TRUE(app.mPlaybackStep);
    app.PlaybackKey('M');
    EXPECT_TRUE(app.mPlaybackRunToEnd);
    platform.clock.Set(5000);
    // Time already owed when the pause begins must be dropped and the clock reference moved to
    // now; otherwise the 80 ms would later run as a burst of updates.
    app.mPendingMs = 80.0;
    app.PlaybackKey('p');
    EXPECT_TRUE(app.mPlaybackPause);
    EXPECT_EQ(app.mPendingMs, 0.0);
    EXPECT_EQ(app.mLastClockTime, 5000u);
    app.PlaybackKey('P');
    EXPECT_FALSE(app.mPlaybackPause);
    app.SetMusicVolume(0.5);
    // The first press silences the music and the second brings back the volume from before, so the
    // old value has to be remembered in between.
    app.PlaybackKey('s');
    EXPECT_EQ(app.GetMusicVolume(), 0.0);
    app.PlaybackKey('S');
    EXPECT_EQ(app.GetMusicVolume(), 0.5);
}

TEST_F(PlaybackControls, TypedKeysReachTheControlsAndNotTheProgram)
{
    Record(100, {});
    std::unique_ptr<DemoApp> player = Player();
    platform.windows.Queue().Post(KeyMessage(plat::WM_CHAR, '+'));
    platform.windows.Queue().Post(KeyMessage(plat::WM_CHAR, '7'));
    StepUntil(*player, [&] { return player->mUpdateCount >= 5; });
    EXPECT_EQ(player->mUpdateMultiplier, 1.5);
    EXPECT_EQ(player->mPlaybackJumpTarget, 0); // 30 s before an end 1 s in
    for (const std::string& e : player->probe.events)
        EXPECT_EQ(e.find("char"), std::string::npos) << e;
}

TEST_F(PlaybackControls, JumpToTheEndRunsEveryUpdateDrawingOnceASecondThenRestoresTheSound)
{
    const int32_t end = 3000;
    // Two keys share update 1200 to show that records of the same update keep their order, and
    // 2999 is the last update before the end.
    Record(end, {500, 1200, 1200, 2999});
    std::unique_ptr<DemoApp> player = Player();
    // Muting is a counter, so the jump has to give back exactly what it took; the test compares
    // with this value and not with zero.
    const int32_t muteBefore = player->mMuteCount;
    std::vector<bool> mutedDuringUpdates;
    // Replaces the callback set by Player, so it has to move the clock itself; the one-second
    // drawing limit depends on that.
    player->onUpdate = [&] {
        platform.clock.Advance(3);
        mutedDuringUpdates.push_back(player->IsMuted());
    };

    player->PlaybackKey('0');
    player->drawCalls.clear();
    StepUntil(*player, [&] { return player->mUpdateCount >= end; });
    ASSERT_EQ(player->mUpdateCount, end);

    // The records due on the way were replayed where they were recorded.
    EXPECT_EQ(player->StampedEvents(),
              (std::vector<std::string>{"0: markalldirty", "500: keydown 65", "1200: keydown 66",
                                        "1200: keydown 67", "2999: keydown 68"}));
    // At most one frame a second: 334 updates of 3 ms.
    std::vector<int> fastDraws;
    for (int at : player->drawCalls)
        if (at < end)
            fastDraws.push_back(at);
    // 3000 updates at 334 per second make about nine frames; the bounds leave room for where the
    // first one falls.
    EXPECT_GE(fastDraws.size(), 7u);
    EXPECT_LE(fastDraws.size(), 10u);
    for (size_t i = 1; i < fastDraws.size(); ++i)
        EXPECT_GE(fastDraws[i] - fastDraws[i - 1], 334) << "draws at " << fastDraws[i - 1] << " and " << fastDraws[i];
    // Silent on the way, every sound stopped at the end, and unmuted.
    EXPECT_EQ(std::count(mutedDuringUpdates.begin(), mutedDuringUpdates.end(), false), 0);
    EXPECT_EQ(sounds->stops, 1);
    EXPECT_EQ(player->mMuteCount, muteBefore);
    EXPECT_FALSE(player->mMutedForFastPlayback);

    // Then the playback goes on at its normal pace.
    const int32_t before = player->mUpdateCount;
    const uint32_t t0 = platform.clock.NowMs();
    StepUntil(*player, [&] { return platform.clock.NowMs() - t0 >= 1000; });
    // One second at 10 ms per update is 100 updates. The wide margin only has to tell normal pace
    // from fast-forward.
    EXPECT_NEAR(player->mUpdateCount - before, 100, 40);
}

TEST_F(PlaybackControls, SingleStepRunsOneUpdateAndDrawsItAlsoWhilePaused)
{
    Record(400, {3});
    std::unique_ptr<DemoApp> player = Player();
    std::vector<bool> muted;
    player->onUpdate = [&] { muted.push_back(player->IsMuted()); };
    // Goes beyond the recorded key at update 3, so no input is due during the pause and the step.
    StepUntil(*player, [&] { return player->mUpdateCount >= 10; });
    player->PlaybackKey('p');
    const int32_t at = player->mUpdateCount;
    for (int i = 0; i < 50; ++i)
        player->AppStep(nullptr);
    EXPECT_EQ(player->mUpdateCount, at);

    muted.clear();
    player->drawCalls.clear();
    player->PlaybackKey('n');
    // The small budget makes sure the frame follows the key at once.
    StepUntil(*player, [&] { return !player->drawCalls.empty(); }, 10);
    EXPECT_EQ(player->mUpdateCount, at + 1);
    EXPECT_EQ(player->drawCalls, std::vector<int>{at + 1});
    // Unlike a longer jump, a step is heard: it neither mutes its update nor stops the sounds when
    // it arrives.
    EXPECT_EQ(muted, std::vector<bool>{false});
    EXPECT_EQ(sounds->stops, 0);

    for (int i = 0; i < 50; ++i)
        player->AppStep(nullptr);
    EXPECT_EQ(player->mUpdateCount, at + 1); // still paused
    player->PlaybackKey('P');
    StepUntil(*player, [&] { return player->mUpdateCount > at + 5; }, 200);
    EXPECT_GT(player->mUpdateCount, at + 5);
}

TEST_F(PlaybackControls, RunToEndGoesOnPastTheEndWithoutSound)
{
    Record(500, {100});
    std::unique_ptr<DemoApp> player = Player();
    player->PlaybackKey('m');
    player->drawCalls.clear();
    StepUntil(*player, [&] { return player->mUpdateCount > 3000; });
    EXPECT_GT(player->mUpdateCount, 3000);
    EXPECT_TRUE(player->IsMuted());
    // Sounds are stopped when a fast-forward arrives, and this one has no target to arrive at, so
    // it stays muted with a count of zero.
    EXPECT_EQ(sounds->stops, 0);
    for (size_t i = 1; i < player->drawCalls.size(); ++i)
        EXPECT_GE(player->drawCalls[i] - player->drawCalls[i - 1], 334);
    EXPECT_EQ(player->StampedEvents(), (std::vector<std::string>{"0: markalldirty", "100: keydown 65"}));
}

TEST_F(PlaybackControls, MarkerListOffersTheMarkersAheadAndJumpsToThePickedOne)
{
    DemoApp app;
    app.mUpdateCount = 1000;
    app.mDemoRecordedEnd = 400000;
    // Only markers after update 1000 are listed, so "here", at exactly 1000, is left out. The time
    // shown is what remains until the recorded end: "boss" has 400000 - 1500 = 398500 updates of
    // 10 ms, or 3985 s, which is 01:06:25. The 10 updates left after "near end" round down to
    // zero.
    app.mDemoMarkers = {{"start", 0}, {"here", 1000}, {"boss", 1500}, {"long way", 40000}, {"near end", 399990}};

    // A double-click with nothing selected does nothing; then the second entry.
    platform.dialogs.Queue(Dialogs::DoubleClick(kListBox));
    platform.dialogs.Queue(Dialogs::Select(kListBox, 1));
    platform.dialogs.Queue(Dialogs::DoubleClick(kListBox));
    EXPECT_EQ(app.ShowMarkerList(), 0);
    // The index counts the shown entries: 1 is "long way" here, while in mDemoMarkers it would be
    // "here", and no jump back can be picked.
    EXPECT_EQ(app.mPlaybackJumpTarget, 40000);

    std::vector<Dialogs::Shown> log = platform.dialogs.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].dialog.title, "Marker List");
    EXPECT_EQ(Entries(log[0]), (std::vector<std::string>{"boss (01:06:25)", "long way (01:00:00)", "near end (00:00:00)"}));

    // Closed without a pick: no jump.
    platform.dialogs.Clear();
    app.mPlaybackJumpTarget = 0;
    EXPECT_EQ(app.ShowMarkerList(), 0);
    EXPECT_EQ(app.mPlaybackJumpTarget, 0);
    platform.dialogs.failShow = true;
    EXPECT_EQ(app.ShowMarkerList(), -1);
    EXPECT_EQ(app.ShowJumpToTime(), -1);
}

TEST_F(PlaybackControls, JumpToTimeReadsTheTimeBeforeTheEndAndOffersItAgain)
{
    platform.settings.CreateKey(kKey);
    // The target is one second earlier than the typed time: "90" gives (90 + 1) x 100 = 9100
    // updates before the end, and an empty or unreadable text still gives 100. Empty parts between
    // colons are skipped, so "1::30" is 90 seconds too. For "-5" the sum is -4 seconds, which
    // lands 400 updates after the end; only the start is a limit.
    struct {
        const char* text;
        int32_t target; // recorded end 1,000,000 at 10 ms
    } cases[] = {
        {"90", 1000000 - 9100},
        {"1:30", 1000000 - 9100},
        {"1::30", 1000000 - 9100},
        {"", 1000000 - 100},
        {"abc", 1000000 - 100},
        {"1:00:00", 1000000 - 360100},
        {"99999999999999999999999", 0}, // far before the start: held at 0
        {"4000000000:0:0", 0},
        {"-5", 1000000 + 400},
    };
    for (auto& c : cases) {
        DemoApp app;
        app.mDemoRecordedEnd = 1000000;
        platform.dialogs.Clear();
        platform.dialogs.Queue(Dialogs::Type(kEdit, c.text));
        platform.dialogs.Queue(Dialogs::Press(plat::DIALOG_IDOK));
        EXPECT_EQ(app.ShowJumpToTime(), 0) << c.text;
        EXPECT_EQ(app.mPlaybackJumpTarget, c.target) << c.text;

        // Stored with its terminator, and offered (all selected) the next time.
        plat::SettingsValue stored;
        ASSERT_TRUE(platform.settings.QueryValue(kKey, "DemoJumpTime", stored));
        EXPECT_EQ(stored.type, plat::REG_SZ);
        EXPECT_EQ(std::string(stored.data.begin(), stored.data.end()), std::string(c.text) + '\0');
        platform.dialogs.Queue(Dialogs::Press(plat::DIALOG_IDCANCEL));
        // Any value that no jump would produce here; it shows that Cancel leaves the target alone.
        app.mPlaybackJumpTarget = 7;
        app.ShowJumpToTime();
        EXPECT_EQ(app.mPlaybackJumpTarget, 7) << "Cancel jumps nowhere";
        std::vector<Dialogs::Shown> log = platform.dialogs.Log();
        // The log was cleared at the top of the loop, so it holds the accepted dialog first and
        // the cancelled one second.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].dialog.title, "Jump To Time");
        EXPECT_EQ(log[1].texts[kEdit], c.text);
        EXPECT_TRUE(log[1].textSelected[kEdit]);
    }
}

TEST_F(PlaybackControls, JumpToTimeCopesWithAStoredTextOfAnyShapeAndAMissingKey)
{
    DemoApp app;
    app.mDemoRecordedEnd = 1000;
    // Long and without a terminator: read up to 1000 bytes.
    platform.settings.CreateKey(kKey);
    const std::string stored(1500, '1');
    platform.settings.SetValue(kKey, "DemoJumpTime", plat::REG_SZ, stored.data(), uint32_t(stored.size()));
    // A typed text longer than the field keeps its first 499 characters.
    platform.dialogs.Queue(Dialogs::Type(kEdit, "5" + std::string(600, ' ')));
    platform.dialogs.Queue(Dialogs::Press(plat::DIALOG_IDOK));
    app.ShowJumpToTime();
    std::vector<Dialogs::Shown> log = platform.dialogs.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].texts[kEdit], std::string(1000, '1'));
    // The cut-off spaces do not change the number: (5 + 1) x 100 = 600 updates.
    EXPECT_EQ(app.mPlaybackJumpTarget, 1000 - 600);
    plat::SettingsValue value;
    ASSERT_TRUE(platform.settings.QueryValue(kKey, "DemoJumpTime", value));
    // 499 characters and the terminator.
    EXPECT_EQ(value.data.size(), 500u);

    // No settings key: nothing offered, nothing stored, the jump still happens.
    platform.settings.Clear();
    platform.dialogs.Clear();
    platform.dialogs.Queue(Dialogs::Type(kEdit, "2"));
    platform.dialogs.Queue(Dialogs::Press(plat::DIALOG_IDOK));
    app.ShowJumpToTime();
    EXPECT_EQ(platform.dialogs.Log()[0].texts[kEdit], "");
    // The typed 2 counts as three seconds, so 300 updates, with or without a place to store it.
    EXPECT_EQ(app.mPlaybackJumpTarget, 1000 - 300);
    EXPECT_FALSE(platform.settings.KeyExists(kKey));
}
