#pragma once
#include "framework/app/Buffer.h"
#include "framework/app/DemoMarker.h"
#include "framework/app/FrameSchedule.h"
#include "framework/base/CriticalSection.h"
#include "framework/base/Ratio.h"
#include "framework/graphics/PictureReadAhead.h"
#include "framework/graphics/Rect.h"
#include "framework/graphics/ColumnSpan.h"
#include "framework/graphics/RowSpan.h"
#include "framework/graphics/SharedImage.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/DialogListener.h"
#include "framework/widgets/WidgetHost.h"
#include "platform/window/WindowSystem.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace plat {
struct SettingsValue;
}

namespace Zelk {

class D3DInterface;
class DDImage;
class DDInterface;
class DemoRecordStream;
class Dialog;
class Font;
class Graphics;
class Image;
class MemoryImage;
class MusicInterface;
class ResourceManager;
class SoundManager;
class Widget;
class WidgetManager;

// The application object: one per process, made by the program's entry point
// as an object of the program's own derived class. It owns the windows, the
// display, the widget manager, the sound manager and music interface, the
// resource manager and the main loop with its timing and threads.
//
// A program customises it by overriding the hooks (base versions do nothing)
// and by setting fields between construction and Init.
class ZelkAppBase : public ButtonListener, public WidgetHost {
public:
    ZelkAppBase();
    virtual ~ZelkAppBase();

    // ---- the main loop (ZelkAppBaseLoop.cpp) ----
    virtual bool UpdateFrames(bool allowSleep);
    virtual void UpdateWidgets();
    virtual bool UpdateOnce();
    virtual void PassUpdateFraction(float fraction);
    // ---- windows, cursors and images ----
    virtual void MakeWindow();
    virtual void UpdateCursor();
    virtual void ReapplyAllImageReductions();
    virtual void FreeAllNativeImageData();
    virtual void FreeAllImageBuffers();
    // ---- hooks and start-up ----
    virtual void OnLoadingComplete() {}
    virtual std::unique_ptr<MusicInterface> CreateMusicInterface(plat::WindowHandle window);
    virtual void OnInitDone() {}
    virtual void OnShutdown() {}
    virtual void OnMainLoopEnd() {}
    virtual void LoadContent() {}
    virtual void SaveSettings();
    virtual void LoadSettings();
    virtual Dialog* NewDialog(int dialogId, bool isModal, const std::wstring& header,
                              const std::wstring& lines, const std::wstring& footer, int buttonMode);
    virtual void OnBeforeWindow() {}
    virtual bool BeginPopup();
    virtual void ReleaseInput();
    virtual int MsgBoxW(const std::wstring& text, const std::wstring& caption, uint32_t flags);
    virtual int MsgBox(const std::string& text, const std::string& caption, uint32_t flags);
    void FatalErrorW(const std::wstring& text) override;
    virtual void FatalError(const std::string& text);
    // The fatal box's text as a line of the debugger output.
    void LogFatalError(const std::string& text);
    virtual void LogScreenError(const std::string& text);
    virtual void SafeDeleteWidget(Widget* widget);
    virtual void OnUrlOpenFailed(const std::string& url);
    virtual void OnUrlOpened(const std::string& url);
    virtual bool OpenUrl(const std::string& url, bool quitAfter);
    virtual std::string GetProductVersion(const std::string& path);
    virtual void OnCrash();
    virtual std::string GetCrashReportInfo();
    // After the crash text is out: a demo being recorded is saved as far as it got.
    void OnCrashReported();
    virtual void GetCrashReportFields(std::map<std::string, std::string>& fields) {}
    virtual void Shutdown();
    virtual void ParseCommandLine(const std::string& commandLine);
    virtual void HandleCommandLine(const std::string& args) {}
    virtual bool HandleSwitch(const std::string& name, const std::string& value);
    virtual void OnInstanceNotify(uintptr_t first, intptr_t second);
    virtual bool OnAlreadyRunning();
    // Lets go of the program's single instance at the start of its end.
    void GiveUpInstance();
    virtual void Start();
    virtual void Init();
    virtual void OnBeforeDisplayInit() {}
    virtual void OnDisplayInit() {}
    virtual bool OnSetWorkingFolder(const std::string& folder) { return false; }
    // ---- volumes and sounds (ZelkAppBaseServices.cpp) ----
    virtual bool PlaySoundPanned(int id, int pan);
    virtual bool PlaySoundById(int id);
    virtual double GetMasterVolume();
    virtual double GetMusicVolume();
    virtual double GetSfxVolume();
    virtual bool IsMuted();
    virtual void SetMasterVolume(double volume);
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);
    virtual double GetLoadingProgress();
    // A new surface image of the decoded file (null when it cannot be
    // decoded), its alpha analysed and its largest opaque rectangle found;
    // the caller owns it.
    virtual DDImage* GetImage(const std::string& fileName, bool commitBits);
    // The image shared under the file name and variant (letter case does not
    // matter); a name beginning with "!" gives an empty image to fill in.
    SharedImageRef GetSharedImage(const std::string& fileName, const std::string& variant, bool* isNew) override;
    // Reads these shared images (no variant) on a few threads, each then
    // made ready by `prepare` on its thread, for the GetSharedImage calls
    // about to ask for them one after the other (PictureReadAhead); returns
    // at once with the batch. The first GetSharedImage of a name that makes
    // its record takes its picture.
    uint64_t ReadAheadSharedImages(const std::vector<std::string>& fileNames,
                                   const std::function<void(Image*)>& prepare);
    // Deletes the batch's pictures that no GetSharedImage took. Every batch
    // is dropped before the application goes: its reads call GetImage.
    void DropSharedImagesReadAhead(uint64_t batch);
    // ---- screen modes ----
    virtual void SwitchScreenMode(bool wantWindowed, bool is3D, bool force);
    virtual void SetWindowedMode(bool windowed);
    virtual void RecreateWindowMode();
    virtual void SetScreenImageInVideoMemory(bool inVideoMemory);
    // The main window takes the title now in mTitle; nothing else of it
    // changes.
    void ShowTitle();
    // The picture every main window shows as its icon from now on (the
    // program file's own icon where the system takes it from there), read
    // from the program's data; false, and no icon, when it cannot be read.
    bool SetWindowIcon(const std::string& fileName);
    // ---- the dialog registry (ZelkAppBaseDialogs.cpp) ----
    virtual Dialog* OpenDialog(int dialogId, bool isModal, const std::wstring& header, const std::wstring& lines,
                               const std::wstring& footer, int buttonMode);
    Dialog* FindDialog(int dialogId) override;
    virtual void RegisterDialog(Dialog* dialog);
    virtual void RegisterDialogId(int dialogId, Dialog* dialog);
    virtual bool CloseDialog(Dialog* dialog);
    bool CloseDialogById(int dialogId) override;
    virtual bool DetachDialog(int dialogId, bool removeWidget, bool deleteIt);
    // Dialog buttons become the application's own button events: yes as
    // dialog id + 2000, no as dialog id + 3000.
    void OnDialogButtonPress(int dialogId, int buttonId) override;
    void OnDialogButtonClick(int dialogId, int buttonId) override;
    virtual int GetDialogCount();
    virtual void OnModalDialogOpened() {}
    virtual void OnModalDialogClosed() {}
    // ---- focus, keys and closing ----
    virtual void OnGotFocus() {}
    virtual void OnLostFocus() {}
    virtual bool OnSysChar(int c);
    virtual bool OnDebugKey(int key);
    virtual bool OnKeyHook(int key, bool ctrlDown, bool altDown) { return false; }
    virtual void OnCloseRequest();
    void OnNew3DTestResult() override {}
    virtual std::string GetExtraText() { return std::string(); }
    virtual bool ExtraQuery(int a, int b) { return false; }
    // ---- one frame ----
    virtual bool Draw();
    virtual void PresentFrame(const void* dirtyRect);
    // Presents only these rows of the frame (none: nothing changed), in
    // these columns, as PresentFrame presents it whole.
    void PresentRows(const std::vector<RowSpan>& rows, const ColumnSpan& columns);
    virtual void OnBeforeInit() {}
    virtual void RunMainLoop();
    bool AppStep(bool* updated) override;
    virtual bool StepUntilUpdate();
    virtual bool IsEnabled();
    void DrawOverlay(Graphics* g) override {}
    // Runs right before every frame draw of the widget manager: an
    // application whose widgets or overlay show state that changes without
    // marking them dirty marks what changed here.
    virtual void PrepareFrame() {}

    // ---- non-virtual operations ----
    // Debug tools (ZelkAppBaseDebug.cpp): a PNG of the screen in the data
    // folder's "_screenshots", every image in memory in "_dump" with
    // "imagelist.html", and the video-memory report.
    void TakeScreenshot();
    void DumpImages();
    void ShowVideoStats();
    bool RegistryWrite(const std::string& valueName, uint32_t type, const void* data, uint32_t size) override;
    bool WriteRegistryString(const std::string& valueName, const std::string& text) override;
    bool RegistryRead(const std::string& valueName, uint32_t* type, void* data, uint32_t* size) override;
    bool RegistryReadInteger(const std::string& valueName, int32_t* value);
    bool RegistryReadBoolean(const std::string& valueName, bool* value);
    void RegistryEraseValue(const std::wstring& valueName);
    [[noreturn]] void ExitNow(int exitCode) final;
    void ShowResourceError(bool exit);
    void LoadResourceManifest();
    bool Is3DAccelerated() override;
    // The 3D renderer while frames are drawn through it; null otherwise.
    D3DInterface* Renderer3D() override;
    std::wstring GetString(const std::string& id, const std::wstring& defaultText);
    void SetString(const std::string& id, const std::wstring& text);
    void ToggleSound();
    // Copies of an image (or of a part) as new surface images the caller owns.
    DDImage* CopyImageRect(Image* image, const Rect& rect);
    DDImage* CopyImage(Image* image);
    // The clipboard's text, Latin-1 (characters beyond it become "?").
    void CopyToClipboard(const std::string& text);
    std::string GetClipboardText();
    void AddMemoryImage(MemoryImage* image) override;
    void RemoveMemoryImage(MemoryImage* image) override;
    void FreeQueuedWidgets();
    // The time since the last call is owed to the updates, up to owedCap ms
    // in all (a stall owes no more than that).
    void AdvanceClock(double owedCap = 200.0);
    // A decision that cannot update: draw (so the screen follows input) and
    // sleep one update period; false when sleeping is not allowed.
    bool DrawAndRest(bool allowSleep);
    // Milliseconds until the next frame is due at the display's refresh
    // rate (0: now): frames keep to a fixed schedule of refreshes
    // (FrameSchedule), so a late one does not push the ones after it.
    virtual int FrameWait(uint32_t now) const;
    // Milliseconds to the next refresh of the display after now on the same
    // schedule (1 up to a whole refresh period).
    virtual int NextRefreshWait(uint32_t now) const;
    // The time the update accounting reads: the clock's.
    virtual uint32_t AccountingTime() const;
    // Whether no update changes anything until a message comes: the last
    // frame drew nothing and left nothing to show, every update since found
    // the whole widget tree at rest, and nothing else waits on the updates
    // (the loading, a demo, a music fade, an address's answer, a close asked
    // from another thread). On the main thread only.
    bool RestsUntilMessage() const;
    // How long the loop then waits for a message instead of sleeping to the
    // next update. A wake of a paused day costs about what a pass of its
    // music's decoding does, which comes some twenty times a second: the
    // loop waits long, a wake in ten seconds adding a two-hundredth to the
    // music's cost. The updates due meanwhile run as it wakes
    // (RunRestedUpdates); on a resting tree they change nothing.
    static constexpr int kRestWaitMs = 10000;
    int mRestWaitMs = kRestWaitMs;
    // After a wait at rest: the updates that came due meanwhile run at once,
    // before whatever ended the wait is handled. The tree rested through
    // them, so they change nothing: none is dropped for the 200 ms the clock
    // keeps owing, and a click that ends the wait is not followed by a run of
    // them in the tree it woke.
    void RunRestedUpdates(double stepTime);
    // After a present: counted when it succeeded, else the display recovers.
    void Presented(bool succeeded);
    void StartLoadingThread();
    void WaitForLoadingThread();
    bool DispatchQueuedMessage(bool onlyOne);
    void UpdateFocusState();
    void ClearKeyState();
    void SetCursor(int kind) override;
    void SetCursorImage(int kind, Image* image);
    void SetCustomCursors(bool on);
    void CursorThreadProc();
    // Ends the cursor thread's wait for a program-drawn cursor (one was set,
    // or the program ends).
    void WakeCursorThread();
    // Reads the pending window messages (the platform's queue) into the
    // application's message queue.
    void PumpWindowMessages();
    intptr_t WindowProc(plat::WindowHandle window, const plat::WindowMessage& msg);
    // Screen modes and the display (ZelkAppBaseWindow.cpp).
    // Makes the display the application's own (deleted with it, or when
    // another takes its place) and the one the lower layers see
    // (mDDInterface).
    DDInterface* AdoptDisplay(std::unique_ptr<DDInterface> display);
    int InitDisplay();
    void Set3DMode(bool use3D, bool reinitialise);
    void ReadRefreshRate();
    // After a failed present: tries to get the display back.
    void RecoverLostDisplay();
    // A lock only for the application's own sets when no display exists yet.
    CriticalSection* DisplayLock() override;
    // A whole file into the buffer (through the archive layer when one is
    // published). While a demo is recorded or played back the result is
    // recorded or replayed, unless noDemo is set.
    bool ReadBufferFromFile(const std::string& path, Buffer& buffer, bool noDemo);

    // ---- command line and demos (ZelkAppBaseDemo.cpp) ----
    // Splits argument text into switches and their values and hands each to
    // HandleSwitch. The base HandleCommandLine does not call it: a program that
    // takes the switches calls it from its own HandleCommandLine.
    void HandleSwitches(const std::string& args);
    // Opens the demo file for playback: seed, markers, recorded end, stream.
    bool LoadDemo(std::string& error);
    // Writes the demo file at the end of a recording run.
    void WriteDemoFile();
    // The header of a new record at the current update count, after the
    // padding records a gap of more than 15 updates needs.
    void WriteRecordHeader();
    // Reads the next record header when none is pending; whether the pending
    // record is due at the current update count.
    bool ReadRecordHeader();
    // Recording: a record header, its short flag and its command.
    void BeginDemoRecord(bool isShort, int command);
    // Replays the input records due at the current update count.
    void RunDemoEvents();
    // Playback: no record is pending and too few bits are left for another.
    bool DemoStreamAtEnd() const;
    // Values from outside that a demo must reproduce: recorded while
    // recording, replaced by the recorded ones while playing back, passed on
    // unchanged otherwise.
    void DemoSyncBuffer(Buffer& buffer);
    void DemoSyncBool(bool& value) override;
    void DemoSyncString(std::string& text) override;

    // ---- demo playback controls (ZelkAppBasePlayback.cpp) ----
    // A character typed while a demo plays back: speed, pause, single step,
    // jumps, the two dialogs and the sound.
    void PlaybackKey(int c);
    // The dialogs: -1 when they cannot be shown, else their result (0).
    int ShowMarkerList();
    int ShowJumpToTime();

    // ---- identity and folders ----
    uint32_t mTimeLoaded = 0;
    std::string mDisplayName;
    std::string mCompanyFolder;
    std::string mProdName = "Product";
    std::wstring mTitle = L"ZelkApp";
    std::string mRegKey;
    std::string mProgramFolder;
    int32_t mHoldTime = 0;
    int32_t mPreferredX = -1;
    int32_t mPreferredY = -1;
    double mMusicVolume = 0.85;
    double mSfxVolume = 0.85;
    double mSavedMusicVolume = 0.0;
    double mSavedSfxVolume = 0.0;
    bool mSoundOff = false;
    bool mUseFMODMusic = false;
    bool mSkipCommandLine = false;
    bool mWideCharInput = true;
    bool mSingleInstanceWanted = true;
    bool mHoldsInstance = false;
    uint32_t mNotifyMessage = 0;
    std::unique_ptr<WidgetManager> mWidgetManager;
    // The registered dialogs, the application's while registered.
    std::map<int, std::unique_ptr<Dialog>> mDialogMap;
    std::list<Dialog*> mDialogList;
    std::atomic<std::thread::id> mMainThreadId{};
    uint32_t mPrimaryThreadId = 0; // the system's id of the thread that ran Init (crash report)
    std::string mCommandLine;

    // ---- run state ----
    std::atomic<bool> mCrashed{false};
    std::atomic<bool> mShuttingDown{false};
    bool mStopStepping = false;
    bool mWindowedWanted = true;
    bool mWindowed = true;
    bool mChangeDesktopMode = false;
    bool mFullScreenForced = false;
    bool mWindowedForced = false;
    bool mInitialized = false;
    uint32_t mConstructionTick = 0;
    std::atomic<plat::WindowHandle> mMainWindow{0};
    plat::WindowHandle mInvisWindow = 0;
    // The windows' icon (SetWindowIcon): ARGB pixels, rows from the top.
    std::vector<uint32_t> mWindowIcon;
    int mWindowIconWidth = 0;
    bool mScreenSaverMode = false;
    bool mAllowMonitorPowerOff = true;
    std::list<plat::WindowMessage> mMessageQueue;
    uint64_t mMessagesHandled = 0; // queued messages taken so far that may change anything shown
    bool mTabletPC = false;
    bool mScreenImageInVideoMemory = false;
    std::unique_ptr<MusicInterface> mMusicInterface;
    bool mSettingsLoaded = false;
    // From the start of the close the settings store holds its changes, and
    // writes them once at its end (or at an end the process takes at once).
    bool mSettingsHeld = false;
    void HoldSettings();
    void KeepSettings();
    std::string mProductVersion;
    Image* mCursorImages[13] = {};
    bool mUrlPending = false;
    bool mQuitAfterUrl = false;
    std::string mPendingUrl;
    uint32_t mUrlRequestTick = 0;
    uint32_t mLastTimerTick = 0;
    uint32_t mTimerResumeTick = 0;
    int32_t mMuteCount = 0;
    int32_t mAutoMuteCount = 0;
    bool mMutedForFastPlayback = false;
    bool mMuteOnLostFocus = true;
    std::set<MemoryImage*> mMemoryImageSet;

    // Shared images by upper-cased file name and variant.
    typedef std::map<std::pair<std::string, std::string>, SharedImage> SharedImageMap;
    SharedImageMap mSharedImageMap;
    // Shared images read ahead of their first GetSharedImage.
    PictureReadAhead mSharedImagesAhead{3};
    // Deletes the images of the records no handle uses, when a handle asked for
    // it since the last purge.
    void PurgeSharedImages();
    void RemoveImageTextures(MemoryImage* image) override;
    // Makes now what the image's first draw would make: its textures, while
    // the display draws with the 3D renderer. For a picture a screen is about
    // to show, made ready where the player waits anyway (the loading screen)
    // rather than inside the screen's first frame. Called by the thread that
    // draws; nothing for an image that is not a memory image.
    void PrepareToDraw(Image* image);
    // A handle to every shared image that holds a picture now (each keeps its
    // image until the handle goes), for work on all of them.
    std::vector<SharedImageRef> SharedImagesHeld();

    // ---- timing (the main loop) ----
    int32_t mUpdatesSinceDraw = 0;
    int32_t mUpdatePeriod = 10;
    bool mDrawing = false;
    bool mDrawSkipped = false;
    bool mUpdatedSinceDraw = true;
    bool mLastFrameDrew = true; // the last frame drawn drew a widget (or was never drawn)
    double mFractionAccumulator = 0.0;
    double mPendingMs = 0.0;
    uint32_t mLastClockTime = 0;
    uint32_t mLastInputTime = 0;
    int32_t mSleepCount = 0;
    std::atomic<int32_t> mDrawCount{0};
    int32_t mUpdateCount = 0;
    // Where a step of the main loop stands: the messages are handled first,
    // then the loop decides between an update and a draw; after an update it
    // runs the fraction updates, after a draw or a sleep it starts over.
    enum class LoopState : int32_t { Messages, Decide, AfterUpdate, AfterDraw };
    LoopState mLoopState = LoopState::Messages;
    int32_t mStepDepth = 0;
    double mUpdateMultiplier = 1.0;
    bool mPlaybackPause = false;
    int32_t mPlaybackJumpTarget = 0;
    bool mPlaybackRunToEnd = false;
    bool mPlaybackStep = false;
    uint32_t mLastPresentTime = 0;
    // The refreshes of the display the frames keep to.
    FrameSchedule mFrameSchedule;
    // Full screen in step with the display: the clock's time the smooth step
    // has not yet been handed (PassUpdateFraction before each frame).
    double mSmoothPendingMs = 0.0;
    // The rows of the screen image drawn since the last present, in order,
    // and the columns they were drawn in.
    std::vector<RowSpan> mUnpresentedRows;
    ColumnSpan mUnpresentedColumns;
    std::atomic<uint32_t> mNextDrawTime{0};
    int32_t mDebugPauseState = 0;
    uint32_t mLastIdleCheckTime = 0;

    int32_t mCursorKind = 0;
    plat::CursorHandle mHandCursor = 0;
    plat::CursorHandle mDraggingCursor = 0;
    plat::CursorHandle mOverrideCursor = 0;
    std::unique_ptr<SoundManager> mSoundManager;
    struct QueuedWidget {
        int32_t depth;
        Widget* widget;
    };
    std::list<QueuedWidget> mDeferredDeletes;

    std::atomic<bool> mMouseIn{false};
    bool mInMainLoop = false;
    bool mActive = false;
    bool mMinimizedBySize = false;
    bool mWindowDisabled = false;
    bool mHasFocus = false;

    // draw statistics
    int32_t mDrawTime = 0;
    int32_t mPresentCount = 0;
    int32_t mWidgetUpdateCount = 0;
    int32_t mFPSTime = 0;
    int32_t mFPSCount = 0;
    bool mShowFPS = false;
    int32_t mShowFPSMode = 0;
    int32_t mScreenBltTime = 0;
    // The overlay's images and font (ZelkAppBaseOverlay.cpp), made on first use.
    std::unique_ptr<DDImage> mOverlayImage;
    std::unique_ptr<DDImage> mDemoTimeImage;
    std::unique_ptr<Font> mOverlayFont;
    void PrepareOverlay();
    void DrawOverlayImages();
    void DeleteOverlay();
    void RedrawOverlayImage(std::unique_ptr<DDImage>& image, const std::wstring& text);

    // loading and the framework threads
    bool mLoadingThreadWanted = true;
    bool mLoadingStarted = false;
    std::atomic<bool> mLoadingFinished{false};
    bool mLoadingCompleteHandled = false;
    bool mLoadingThreadRunning = false;
    std::atomic<bool> mShutdownRequested{false};
    std::atomic<bool> mCursorThreadRunning{false};
    bool mSysCursor = true;
    bool mCustomCursors = false;
    bool mForcePresent = false;
    bool mLastRunEndedCleanly = true;
    bool mWideWindows = true;
    int32_t mLoadingTotal = 0;
    int32_t mLoadingDone = 0;

    // demos (never used by this program)
    bool mRecordingDemo = false;
    bool mDemoCloseSeen = false;
    std::string mDemoBaseName = "zelkapp";
    std::string mDemoFileName = "zelkapp.dmo";
    Buffer mDemoBuffer; // the record stream
    // Recording: update count of the last record written. Playback: the
    // update count at which the pending record is due.
    int32_t mLastDemoUpdate = 0;
    bool mDemoNeedHeader = true; // playback: no record header is pending
    bool mDemoPendingShort = false;
    int32_t mDemoPendingCommand = 0;
    // Recording: the mouse position as playback will rebuild it. Playback:
    // the position rebuilt from the records (the cursor thread reads it).
    std::atomic<int32_t> mDemoMouseX{0};
    std::atomic<int32_t> mDemoMouseY{0};
    int32_t mDemoRecordedEnd = 0; // playback: the update count the recording ended at
    bool mDemoLoadingCompleteSeen = false;
    std::vector<DemoMarker> mDemoMarkers;

    bool mDebugKeysEnabled = false;
    bool mMaximizeBox = false;
    bool mCtrlDown = false;
    bool mAltDown = false;
    int32_t mRefreshRate = 100;
    bool mRefreshPacedWanted = false;
    bool mRefreshPacedDropped = false;
    int32_t mFastWindowsInARow = 0;
    uint32_t mLastRateCheck = 0;
    int32_t mUpdatesSinceRateCheck = 0;
    bool m3DChangedThisRun = false;
    // The close came from the session (a signal, the display gone): the end
    // asks nothing, as nobody may be there to answer.
    bool mClosedUnattended = false;
    uint32_t mLastRestoreAttempt = 0;
    std::map<std::string, std::wstring> mStringTable;
    std::unique_ptr<ResourceManager> mResourceManager;

protected:
    // What a change of the application's activation brings: focus, a full
    // redraw in full screen, and the end of a pending web link.
    void ApplyActivation();
    // The end of resource loading, on the main thread (written to a demo
    // being recorded before the hook runs).
    void CompleteLoading();
    // The further updates an update owes in refresh-paced mode, and the fraction.
    void RunFractionUpdates(double stepFraction);

    // Demo recording and playback (ZelkAppBaseDemo.cpp).
    void ConnectDemoStream();
    void DisconnectDemoStream();
    // Playback: whether an update may run now; runs the loading completion
    // once the demo has replayed it.
    bool DemoUpdateAllowed();
    // Playback: takes the next record for a hook; false at the end of the stream.
    bool TakeDemoHookRecord();
    // Playback: the demo is out of step with the program: it ends here.
    void EndDemoStream();
    // Playback: count recorded bytes, never more than the stream still holds.
    std::vector<uint8_t> ReadDemoBytes(uint32_t count);
    void RecordQueuedMessage(const plat::WindowMessage& msg);
    void RecordMouseInWindow(bool inside);
    void RecordRefreshRate();
    // Registry hooks: a read's value (null: not found) and a write's success.
    void RecordRegistryRead(const plat::SettingsValue* value);
    bool ReplayRegistryRead(plat::SettingsValue& value);
    void RecordRegistryWrite(bool success);
    bool ReplayRegistryWrite();
    // Keys that reach the window while a demo plays back.
    void HandlePlaybackInput(const plat::WindowMessage& msg);
    // The playback fast-forward of the update accounting; false when there is
    // nothing (more) to fast-forward and ordinary updating goes on.
    bool FastForwardDemo(double stepFraction);

    std::unique_ptr<DemoRecordStream> mDemoStreamLink;
    // The display the application made or was given (AdoptDisplay).
    std::unique_ptr<DDInterface> mDisplay;

    // One of the two questions at exit; the answer (IDYES, IDNO).
    int AskAboutHardwareAcceleration(const char* textId, const wchar_t* defaultText);
    std::string RegistryKeyPath(const std::string& valueName, std::string& name) const;

    std::thread mCursorThread;
    // The cursor thread waits here while the display draws no cursor.
    std::mutex mCursorWakeLock;
    std::condition_variable mCursorWake;
    std::thread mLoadingThread;
    CriticalSection mAppLock; // the application's own sets while no display exists
    uint32_t mStartTime = 0;
    bool mDirectDrawPresent = true;
    bool mDirectSoundPresent = true;
};

// Where a captioned window goes: centred at 38.2 % of the free height without
// a remembered position, else the remembered one kept 4 pixels inside the work area.
struct WindowPlacement {
    int x = 0, y = 0;
};
WindowPlacement PlaceWindow(int outerWidth, int outerHeight, int preferredX, int preferredY, int workX, int workY,
                            int workWidth, int workHeight);

extern ZelkAppBase* gAppBase;
extern ZelkAppBase* gCrashApp;
extern std::atomic<bool> gScreenSaverPause;
extern std::atomic<bool> gSurfacesLost;

// The screen-saver idle pause: checked by Draw at most once a second.
void CheckScreenSaverIdle(uint32_t now);
extern uint32_t gScreenSaverThreshold;
extern bool gScreenSaverActive;
extern uint32_t gLastScreenSaverCheck;

} // namespace Zelk
