// The demo player's controls: the playback keys, the fast-forward of the
// update accounting, and the marker list and jump-to-time dialogs.
#include "framework/app/ZelkAppBase.h"
#include "framework/base/PathUtil.h"
#include "framework/base/StringUtil.h"
#include "framework/sound/SoundManager.h"
#include "platform/Platform.h"
#include "platform/clock/Clock.h"
#include "platform/dialog/ModalDialogHost.h"
#include "platform/settings/SettingsStore.h"

#include <algorithm>
#include <climits>

namespace Zelk {

namespace {

// When the fast-forward last drew (GetTickCount): one value for the process.
uint32_t gLastFastDrawTime = 0;
// False until the first fast-forward, which then starts the one-second draw interval at the
// current tick count instead of at zero. It is not cleared again, so a later fast-forward still
// measures from the draw of the one before.
bool gFastDrawTimeSet = false;

// Repeated "+" must not grow the speed until the update accounting overflows.
constexpr double kMaxPlaybackSpeed = 1000.0;
// Both control ids are 100 without a clash, because each is used in its own dialog.
constexpr int kMarkerListBox = 100;
constexpr int kJumpTimeEdit = 100;
// The remembered jump text: read up to this many bytes, typed up to this many
// characters (with the terminator).
constexpr size_t kMaxStoredJumpText = 1000;
constexpr size_t kMaxTypedJumpText = 500;
// Typed times are held here (about 30,000 years), so nothing overflows.
constexpr int64_t kMaxJumpSeconds = 1000000000000;

// Callers do their sums in 64 bits and narrow here, so a time longer than the demo gives update 0
// and INT32_MAX + 1 stays INT32_MAX.
int32_t ClampUpdate(int64_t update) { return int32_t(std::clamp<int64_t>(update, 0, INT32_MAX)); }

// UpdateBeforeEnd divides by this, so a period of zero or less counts as 1 ms.
int32_t Period(const ZelkAppBase& app) { return app.mUpdatePeriod > 0 ? app.mUpdatePeriod : 1; }

// The update a time before the demo's end stands for.
int32_t UpdateBeforeEnd(const ZelkAppBase& app, int64_t milliseconds)
{
    // With the end at update 60000 and a period of 10 ms, 30000 ms is 3000 updates and the result
    // is 57000. The division drops a part of an update.
    return ClampUpdate(int64_t(app.mDemoRecordedEnd) - milliseconds / Period(app));
}

// "h:m:s", "m:s" or "s" (empty parts skipped, each part read as atoi does):
// one second more than that before the end.
int32_t JumpTimeTarget(const ZelkAppBase& app, const std::string& text)
{
    // Each part shifts the sum so far by 60: "1:02:03" goes 1, 62, 3723. Text without digits
    // leaves 0, which ends up one second before the end.
    int64_t seconds = 0;
    size_t i = 0;
    while (i < text.size()) {
        // A colon only separates and does not multiply by itself, so "5:" is five seconds and
        // "1::30" is the same 90 seconds as "1:30".
        if (text[i] == ':') {
            ++i;
            continue;
        }
        size_t end = text.find(':', i);
        if (end == std::string::npos)
            end = text.size();
        const int64_t part = ReadLeadingInteger(text.substr(i, end - i), -kMaxJumpSeconds, kMaxJumpSeconds);
        // Clamping after each part keeps the next multiplication by 60, and the final one by 1000,
        // within 64 bits however many parts are typed.
        seconds = std::clamp<int64_t>(seconds * 60 + part, -kMaxJumpSeconds, kMaxJumpSeconds);
        i = end;
    }
    return UpdateBeforeEnd(app, (seconds + 1) * 1000);
}

// Where the application's settings live, as the dialogs open it directly.
std::string SettingsKey(const ZelkAppBase& app) { return RemoveTrailingSlash("SOFTWARE\\" + app.mRegKey); }

// Each list entry carries its marker's update number as item data, so a choice needs no search by
// name. The choice only sets the jump target; FastForwardDemo does the moving.
void MarkerListProc(ZelkAppBase& app, plat::DialogWindow& dialog, plat::DialogEvent event, int control, int code)
{
    switch (event) {
    case plat::DialogEvent::Init:
        for (const DemoMarker& marker : app.mDemoMarkers) {
            // Playback only runs forward, so markers at or behind the current update cannot be
            // reached and are left out.
            if (marker.update <= app.mUpdateCount)
                continue;
            // The time shown is what remains after the marker, not what has passed: end 60000,
            // marker 54000 and period 10 give 60 s, shown as 00:01:00.
            const int64_t s = (int64_t(app.mDemoRecordedEnd) - marker.update) * app.mUpdatePeriod / 1000;
            dialog.AddListEntry(kMarkerListBox,
                                WStrFormat(L"%s (%02d:%02d:%02d)", ToWString(marker.name).c_str(), int(s / 3600),
                                           int(s / 60 % 60), int(s % 60)),
                                marker.update);
        }
        break;
    case plat::DialogEvent::Command: {
        if (control != kMarkerListBox || code != plat::LBN_DBLCLK)
            break;
        const int selected = dialog.ListSelection(kMarkerListBox);
        if (selected < 0)
            break;
        const intptr_t update = dialog.ListItemData(kMarkerListBox, selected);
        // A target that is not ahead would end the fast-forward loop at once, so in that case the
        // dialog stays open for another choice.
        if (update > app.mUpdateCount) {
            app.mPlaybackJumpTarget = ClampUpdate(update);
            dialog.End(0);
        }
        break;
    }
    case plat::DialogEvent::Close:
        dialog.End(0);
        break;
    }
}

// Init offers the text of the last jump, Ok stores the new text and sets the target, and Cancel or
// closing leaves the target as it was.
void JumpToTimeProc(ZelkAppBase& app, plat::DialogWindow& dialog, plat::DialogEvent event, int control, int code)
{
    plat::SettingsStore* store = plat::Get().settings;
    const std::string key = SettingsKey(app);
    switch (event) {
    case plat::DialogEvent::Init: {
        plat::SettingsValue value;
        if (!store || !store->KeyExists(key) || !store->QueryValue(key, "DemoJumpTime", value))
            break;
        // The stored text may be long or lack its terminator.
        const size_t limit = std::min(value.data.size(), kMaxStoredJumpText);
        const auto end = std::find(value.data.begin(), value.data.begin() + long(limit), uint8_t(0));
        dialog.SetText(kJumpTimeEdit, std::string(value.data.begin(), end));
        dialog.SelectAllText(kJumpTimeEdit);
        break;
    }
    case plat::DialogEvent::Command:
        // By the Windows convention a button click has code 0 while an edit box reports changes
        // with other codes. Without this test, typing would close the dialog.
        if (code != 0)
            break;
        if (control == plat::DIALOG_IDOK) {
            const std::string text = dialog.GetText(kJumpTimeEdit, kMaxTypedJumpText);
            // Offered again next time; a key that cannot be opened only skips that.
            if (store && store->KeyExists(key))
                store->SetValue(key, "DemoJumpTime", plat::REG_SZ, text.c_str(), uint32_t(text.size() + 1));
            // Set whether or not the text could be stored, since the jump does not depend on the
            // settings.
            app.mPlaybackJumpTarget = JumpTimeTarget(app, text);
        }
        dialog.End(0);
        break;
    case plat::DialogEvent::Close:
        dialog.End(0);
        break;
    }
}

plat::DialogTemplate PlaybackDialog(const char* title, int height)
{
    plat::DialogTemplate t;
    t.title = title;
    t.x = 10;
    t.y = 10;
    t.width = 200;
    t.height = height;
    t.fontName = "Tahoma";
    t.pointSize = 8;
    return t;
}

plat::DialogControl Control(plat::DialogControl::Kind kind, int id, const char* text, int x, int y, int width,
                            int height)
{
    plat::DialogControl c;
    c.kind = kind;
    c.id = id;
    c.text = text;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    return c;
}

} // namespace

// Commands that are characters come from WM_CHAR, where the keyboard layout and Shift are already
// applied; "+" and "=" can share one key and differ only there.
void ZelkAppBase::HandlePlaybackInput(const plat::WindowMessage& msg)
{
    if (msg.message == plat::WM_KEYDOWN)
        OnDebugKey(int(msg.wParam));
    else if (msg.message == plat::WM_CHAR)
        PlaybackKey(int(msg.wParam & 0xFFFF));
}

// Most keys only change state that the update loop acts on later; "L" and "J" run a modal dialog
// before returning.
void ZelkAppBase::PlaybackKey(int c)
{
    static const int32_t kSecondsBeforeEnd[] = {120000, 90000, 60000, 30000, 10000, 5000}; // "4" to "9"
    switch (c) {
    case '+':
        mUpdateMultiplier = std::min(mUpdateMultiplier * 1.5, kMaxPlaybackSpeed);
        break;
    case '-':
        // The inverse of the "+" step: 1.0 goes to 1.5 and back to 1.0, apart from rounding.
        mUpdateMultiplier = mUpdateMultiplier * 2.0 / 3.0;
        break;
    case '=':
        mUpdateMultiplier = 1.0;
        break;
    case 'P':
    case 'p':
        mPlaybackPause = !mPlaybackPause;
        // Dropping the pending time and restarting the clock keeps the time spent paused from
        // being owed as updates on resuming.
        mPendingMs = 0.0;
        mLastClockTime = plat::TimeGetTime();
        break;
    case 'N':
    case 'n':
        mPlaybackJumpTarget = ClampUpdate(int64_t(mUpdateCount) + 1);
        // The flag makes FastForwardDemo leave the sound on and draw right after this one update.
        mPlaybackStep = true;
        break;
    case 'M':
    case 'm':
        mPlaybackRunToEnd = true;
        break;
    case 'L':
    case 'l':
        ShowMarkerList();
        break;
    case 'J':
    case 'j':
        ShowJumpToTime();
        break;
    case 'S':
    case 's':
        // This changes the volumes themselves, not the mute count that the fast-forward raises and
        // lowers.
        ToggleSound();
        break;
    case '0':
        mPlaybackJumpTarget = mDemoRecordedEnd;
        break;
    default:
        // "4" picks index 0, two minutes before the end, and "9" picks index 5, five seconds
        // before it. A target already passed causes no jump.
        if (c >= '4' && c <= '9')
            mPlaybackJumpTarget = UpdateBeforeEnd(*this, kSecondsBeforeEnd[c - '4']);
        break;
    }
}

// Call this with a jump, step or run to the end pending; otherwise it would mute, stop all sounds
// and unmute again. True means this pass is done and mLoopState is set; false means the target is
// reached. A long jump takes many calls.
bool ZelkAppBase::FastForwardDemo(double stepFraction)
{
    // The flag keeps the mute to one per jump, though the function is entered again after each
    // draw; the single Unmute below then balances it.
    if (!mMutedForFastPlayback && !mPlaybackStep) {
        mMutedForFastPlayback = true;
        Mute(true);
    }
    if (!gFastDrawTimeSet) {
        gFastDrawTimeSet = true;
        gLastFastDrawTime = plat::GetTickCount();
    }
    while (mUpdateCount < mPlaybackJumpTarget || mPlaybackRunToEnd) {
        // Updates here run as fast as they can, so no real time may pile up to be caught up
        // afterwards.
        mPendingMs = 0.0;
        mLastClockTime = plat::TimeGetTime();
        const int32_t before = mUpdateCount;
        if (UpdateOnce())
            RunFractionUpdates(stepFraction);
        // The demo holds the update: the next step replays its records and
        // comes back here.
        if (mUpdateCount == before) {
            mLoopState = LoopState::AfterDraw;
            return true;
        }
        const uint32_t now = plat::GetTickCount();
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x300
        // is 1024 ms, so it draws.
        if (now - gLastFastDrawTime >= 1000 || mPlaybackStep) {
            mPlaybackStep = false;
            gLastFastDrawTime = now;
            mLoopState = LoopState::AfterDraw;
            Draw();
            return true;
        }
    }
    if (mMutedForFastPlayback) {
        mMutedForFastPlayback = false;
        // Sounds started during the silent run are stopped before the volume returns, or their
        // remains would be heard at the target.
        if (mSoundManager)
            mSoundManager->StopAllSounds();
        // Takes back only the automatic mute, so a mute that was there before the jump stays.
        Unmute(true);
    }
    return false;
}

// Returns -1 when there is no dialog host, otherwise what the host's Run returns.
int ZelkAppBase::ShowMarkerList()
{
    plat::ModalDialogHost* host = plat::Get().dialogs;
    if (!host)
        return -1;
    plat::DialogTemplate t = PlaybackDialog("Marker List", 200);
    t.controls.push_back(Control(plat::DialogControl::Kind::ListBox, kMarkerListBox, "", 5, 5, 190, 195));
    return host->Run(mMainWindow, t, [this](plat::DialogWindow& d, plat::DialogEvent e, int control, int code) {
        MarkerListProc(*this, d, e, control, code);
    });
}

int ZelkAppBase::ShowJumpToTime()
{
    plat::ModalDialogHost* host = plat::Get().dialogs;
    if (!host)
        return -1;
    plat::DialogTemplate t = PlaybackDialog("Jump To Time", 50);
    t.controls.push_back(Control(plat::DialogControl::Kind::Edit, kJumpTimeEdit, "", 5, 5, 190, 15));
    t.controls.push_back(Control(plat::DialogControl::Kind::Button, plat::DIALOG_IDOK, "Ok", 30, 25, 60, 15));
    // This marks the control added last, so it must stay directly after the Ok button.
    t.controls.back().defaultButton = true;
    t.controls.push_back(Control(plat::DialogControl::Kind::Button, plat::DIALOG_IDCANCEL, "Cancel", 100, 25, 60, 15));
    return host->Run(mMainWindow, t, [this](plat::DialogWindow& d, plat::DialogEvent e, int control, int code) {
        JumpToTimeProc(*this, d, e, control, code);
    });
}

} // namespace Zelk
