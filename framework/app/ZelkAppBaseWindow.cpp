// The main window, the screen modes and the display's set-up, fall-backs and
// recovery.
#include "framework/app/ZelkAppBase.h"
#include "framework/base/StringUtil.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/Rect.h"
#include "framework/resources/ImageLib.h"
#include "framework/sound/SoundManager.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/Platform.h"
#include "platform/app/ExitCodes.h"
#include "platform/clock/Clock.h"
#include "platform/window/WindowSystem.h"

#include <memory>

namespace Zelk {

namespace {

std::wstring FailedInitText(ZelkAppBase* app, DDInterface* dd, int result)
{
    return app->GetString("FAILED_INIT_DIRECTDRAW", L"Failed to initialize DirectDraw: ") +
           StringToWString(DisplayResultName(result) + " " + dd->mErrorText);
}

} // namespace

// A preferredX of -1 alone asks for the default place, and preferredY is then ignored. A window of
// 806 x 629 in a work area of 1920 x 1040 at 0,0 goes to x = 557 and y = int(0.382 * 411) = 157, a
// little above the middle.
WindowPlacement PlaceWindow(int outerWidth, int outerHeight, int preferredX, int preferredY, int workX, int workY,
                            int workWidth, int workHeight)
{
    WindowPlacement p;
    if (preferredX == -1) {
        p.x = workX + (workWidth - outerWidth) / 2;
        p.y = workY + int(0.382 * (workHeight - outerHeight));
        // A window taller or wider than the work area keeps its caption on it.
        if (p.x < workX)
            p.x = workX;
        if (p.y < workY)
            p.y = workY;
        return p;
    }
    const int workRight = workX + workWidth, workBottom = workY + workHeight;
    p.x = preferredX;
    p.y = preferredY;
    if (p.x < workX + 4)
        p.x = workX + 4;
    if (p.y < workY + 4)
        p.y = workY + 4;
    // Applied after the left and top limits. With a right edge of 1920, a width of 806 and a
    // preferredX of 1500, 2306 passes 1916, so x becomes 1110.
    if (p.x + outerWidth >= workRight - 4)
        p.x = workRight - 4 - outerWidth;
    if (p.y + outerHeight >= workBottom - 4)
        p.y = workBottom - 4 - outerHeight;
    return p;
}

// Replaces the window, then sets the display up on it. A failed mode calls SetWindowedMode, which
// comes back here through SwitchScreenMode; mFullScreenForced and mWindowedForced remember which
// mode was given up, so a second failure ends the program instead of switching back and forth.
void ZelkAppBase::MakeWindow()
{
    plat::WindowSystem* windows = plat::Get().windows;
    if (!windows)
        return;
    // The member is emptied before the window is destroyed, so code that runs during Destroy finds
    // no main window.
    if (plat::WindowHandle old = mMainWindow.exchange(0)) {
        windows->Destroy(old);
        mWidgetManager->mImage = nullptr;
    }

    plat::WindowDesc desc;
    desc.title = mTitle;
    desc.width = mWidth;
    desc.height = mHeight;
    // A playing demo gets a window whatever mode was wanted. mWindowed records what was really
    // made, mWindowedWanted what was asked for.
    if (!mPlayingDemo && (!mWindowedWanted || mChangeDesktopMode)) {
        desc.fullScreen = true;
        desc.x = 0;
        desc.y = 0;
        mMainWindow = windows->Create(desc);
        mWindowed = false;
    } else {
        desc.maximizeBox = mMaximizeBox;
        int left = 0, top = 0, right = 0, bottom = 0;
        windows->FrameMargins(left, top, right, bottom);
        // mWidth and mHeight exclude the frame; placement needs the size with it.
        const int outerWidth = mWidth + left + right, outerHeight = mHeight + top + bottom;
        int wx = 0, wy = 0, ww = 0, wh = 0;
        windows->WorkArea(wx, wy, ww, wh);
        const WindowPlacement p = PlaceWindow(outerWidth, outerHeight, mPreferredX, mPreferredY, wx, wy, ww, wh);
        desc.x = p.x;
        desc.y = p.y;
        mMainWindow = windows->Create(desc);
        mWindowed = true;
    }
    // Icon height is the pixel count divided by the width. SetWindowIcon stores pixels only
    // together with a positive width, so the division is exact and never by zero.
    if (!mWindowIcon.empty())
        windows->SetIcon(mMainWindow, mWindowIcon.data(), mWindowIconWidth,
                         int(mWindowIcon.size()) / mWindowIconWidth);

    DDInterface* dd = mDDInterface;
    // The display object is made on the first call and kept for later windows, so the stored 3D
    // choice is read just once.
    if (!dd) {
        dd = AdoptDisplay(std::make_unique<DDInterface>(this));
        bool is3D = false;
        if (RegistryReadBoolean("Is3D", &is3D)) {
            if (mAuto3D || is3D)
                mTest3D = true;
            dd->mIs3D = is3D;
            dd->m3DChoiceStored = true;
        }
    }

    const int r = InitDisplay();
    if (dd->TesterNewResult())
        RegistryEraseValue(L"Is3D");

    if (mWindowedWanted && r == 6) {
        if (mWindowedForced) {
            FatalErrorW(GetString("PLEASE_SET_COLOR_DEPTH", L"Please set your desktop color depth to 16 bit."));
            ExitNow(plat::kExitNoDisplay);
        }
        // Set before the switch because the nested MakeWindow tests it when full screen fails too.
        // That call also does the bookkeeping below, hence the return.
        mFullScreenForced = true;
        SetWindowedMode(false);
        return;
    }
    if (!mWindowedWanted && (r == 4 || r == 5)) {
        if (mFullScreenForced) {
            // Neither mode can be shown: going on would leave no display at all.
            FatalErrorW(FailedInitText(this, dd, r));
            ExitNow(plat::kExitNoDisplay);
        }
        mWindowedForced = true;
        SetWindowedMode(true);
    } else if (r == 7 || (r != 0 && dd->mIs3D)) {
        // The 2D display that replaced it needs the same bookkeeping as any
        // other success (focus, screen image, the window's timer).
        Set3DMode(false, true);
    } else if (r != 0) {
        FatalErrorW(FailedInitText(this, dd, r));
        ExitNow(plat::kExitNoDisplay);
    }

    const bool oldActive = mActive;
    mActive = windows->IsActive(mMainWindow);
    mMinimizedBySize = false;
    // The new window does not start minimized, so the state and the mute that went with the old
    // one are undone.
    if (mMinimized) {
        if (mMuteOnLostFocus)
            Unmute(true);
        mMinimized = false;
        UpdateFocusState();
    } else if (mActive != oldActive || mActive != mHasFocus) {
        UpdateFocusState();
    }
    // InitDisplay has freed the native image data, so this must come after it, as must fetching
    // the screen image.
    ReapplyAllImageReductions();
    mWidgetManager->mImage = static_cast<MemoryImage*>(dd->GetScreenImage());
    mWidgetManager->MarkAllDirty();
    // The timer belongs to the window, so each new window needs its own.
    windows->SetTimer(mMainWindow, 100, uint32_t(mUpdatePeriod));
}

// mDisplay owns the object and mDDInterface only points at it: callers must not delete the result,
// which is valid until the next adoption.
DDInterface* ZelkAppBase::AdoptDisplay(std::unique_ptr<DDInterface> display)
{
    // Shown first, then the one it replaces goes.
    mDDInterface = display.get();
    mDisplay = std::move(display);
    return mDDInterface;
}

// Gives 0 or the display's error code. On an error the screen layout stays as it was and
// OnDisplayInit is not called. After a success the caller still has to reapply the image
// reductions and hand the new screen image to the widget manager.
int ZelkAppBase::InitDisplay()
{
    OnBeforeDisplayInit();
    FreeAllNativeImageData();
    DDInterface* dd = mDDInterface;
    const int r = dd->Init(mMainWindow, mWindowed);
    // Comes before the result is tested, so the frame schedule restarts after a failed attempt as
    // well.
    ReadRefreshRate();
    if (r != 0)
        return r;
    // Centres the display on the game's area: a game width of 800 on a display 1024 wide gives
    // mScreenX = -112, on one 640 wide 80.
    mScreenX = (mWidth - dd->mDisplayWidth) / 2;
    mScreenY = (mHeight - dd->mDisplayHeight) / 2;
    mScreenWidth = dd->mDisplayWidth;
    mScreenHeight = dd->mDisplayHeight;
    mWidgetManager->Resize(Rect(mScreenX, mScreenY, mScreenWidth, mScreenHeight), dd->mPresentationRect);
    OnDisplayInit();
    return 0;
}

void ZelkAppBase::ReadRefreshRate()
{
    if (DDInterface* dd = mDDInterface) {
        mRefreshRate = dd->mRefreshRate;
        mFrameSchedule.Restart(plat::TimeGetTime(), dd->mRefreshRate);
    }
    if (mRecordingDemo)
        RecordRefreshRate();
}

// Does nothing when the display is already in the wanted mode. Without reinitialise only the flag
// changes, and the caller must set the display up afterwards, as SwitchScreenMode does through
// MakeWindow.
void ZelkAppBase::Set3DMode(bool use3D, bool reinitialise)
{
    DDInterface* dd = mDDInterface;
    if (!dd || dd->mIs3D == use3D)
        return;
    m3DChangedThisRun = true;
    dd->mIs3D = use3D;
    if (!reinitialise)
        return;
    const int r = InitDisplay();
    if (r != 0) {
        // A failed 3D set-up falls back to 2D. The nested call has use3D false, so it cannot
        // recurse again: a second failure is fatal.
        if (use3D) {
            Set3DMode(false, reinitialise);
            return;
        }
        FatalErrorW(FailedInitText(this, dd, r));
        ExitNow(plat::kExitNoDisplay);
    }
    ReapplyAllImageReductions();
    mWidgetManager->mImage = static_cast<MemoryImage*>(dd->GetScreenImage());
    mWidgetManager->MarkAllDirty();
}

void ZelkAppBase::SwitchScreenMode(bool wantWindowed, bool use3D, bool force)
{
    // Once full screen has been forced, a wish for a window is overridden until RecoverLostDisplay
    // clears the flag.
    const bool w = mFullScreenForced ? false : wantWindowed;
    if (mWindowedWanted == w && !force) {
        Set3DMode(use3D, true);
        return;
    }
    // Only sets the flag, since MakeWindow initialises the display anyway; doing it here too would
    // set it up twice.
    Set3DMode(use3D, false);
    mWindowedWanted = w;
    MakeWindow();
    plat::WindowSystem* windows = plat::Get().windows;
    if (windows && mMainWindow) {
        windows->Show(mMainWindow);
        // While a link is being opened the window is shown but not brought to the front, where it
        // could cover the page.
        if (!mUrlPending)
            windows->Raise(mMainWindow);
    }
    // The sound manager was tied to the old window's handle, which is gone.
    if (mSoundManager)
        mSoundManager->SetCooperativeWindow(mMainWindow, mWindowedWanted);
}

void ZelkAppBase::ShowTitle()
{
    plat::WindowSystem* windows = plat::Get().windows;
    if (windows && mMainWindow)
        windows->SetTitle(mMainWindow, mTitle);
}

// Keeps a copy of the pixels so that MakeWindow can give the icon to every later window. A failed
// load leaves no stored icon, but the present window is not touched.
bool ZelkAppBase::SetWindowIcon(const std::string& fileName)
{
    mWindowIcon.clear();
    mWindowIconWidth = 0;
    std::unique_ptr<ImageLib::Image> picture(ImageLib::GetImage(fileName, false));
    if (!picture || !picture->GetBits() || picture->GetWidth() <= 0 || picture->GetHeight() <= 0)
        return false;
    mWindowIcon.assign(picture->GetBits(), picture->GetBits() + size_t(picture->GetWidth()) * picture->GetHeight());
    mWindowIconWidth = picture->GetWidth();
    plat::WindowSystem* windows = plat::Get().windows;
    if (windows && mMainWindow)
        windows->SetIcon(mMainWindow, mWindowIcon.data(), mWindowIconWidth, picture->GetHeight());
    return true;
}

void ZelkAppBase::SetWindowedMode(bool windowed)
{
    DDInterface* dd = mDDInterface;
    SwitchScreenMode(windowed, dd && dd->mIs3D, false);
}

// Forces a new window although the mode stays the same.
void ZelkAppBase::RecreateWindowMode()
{
    DDInterface* dd = mDDInterface;
    SwitchScreenMode(mWindowedWanted, dd && dd->mIs3D, true);
}

void ZelkAppBase::SetScreenImageInVideoMemory(bool inVideoMemory)
{
    DDInterface* dd = mDDInterface;
    if (!dd || inVideoMemory == mScreenImageInVideoMemory)
        return;
    mScreenImageInVideoMemory = inVideoMemory;
    dd->RecreateScreenImage(inVideoMemory);
    // The earlier pointer refers to the image just replaced.
    mWidgetManager->mImage = static_cast<MemoryImage*>(dd->GetScreenImage());
    mWidgetManager->MarkAllDirty();
}

// A window needs no preparation. In full screen the result tells whether the flip to the GDI
// surface succeeded; the flag is set before that is known.
bool ZelkAppBase::BeginPopup()
{
    if (mWindowed)
        return true;
    DDInterface* dd = mDDInterface;
    if (!dd)
        return false;
    mGDISurfaceShown = true;
    return dd->FlipToGDISurface() >= 0;
}

void ZelkAppBase::RecoverLostDisplay()
{
    DDInterface* dd = mDDInterface;
    plat::WindowSystem* windows = plat::Get().windows;
    if (!dd || !windows)
        return;
    gDeviceLost = false; // the renderer's render-target failure

    gSurfacesLost = true;
    const uint32_t t = plat::GetTickCount();
    // An inactive program in full screen does not try at all; in a window it waits 1001 ticks
    // between attempts. After an attempt at 5000, a call at 5600 returns and one at 6001 goes on.
    // The unsigned difference stays right when the tick count wraps, and 0 means no attempt yet.
    if (!mActive && ((mLastRestoreAttempt && t - mLastRestoreAttempt < 1001) || !mWindowed))
        return;
    if (windows->IsMinimized(mMainWindow) || mMinimized)
        return;

    mLastRestoreAttempt = t;
    // Stays null on the paths that give up below, until a later attempt succeeds.
    mWidgetManager->mImage = nullptr;
    int desktopWidth = 0, desktopHeight = 0;
    windows->DesktopSize(desktopWidth, desktopHeight);
    // A window needs a desktop larger than the game in both directions: 800 x 600 on a desktop of
    // 1024 x 600 goes to full screen. The switch sets the display up itself, so nothing is left to
    // do here.
    if ((mWidth >= desktopWidth || mHeight >= desktopHeight) && mWindowedWanted) {
        if (!mWindowedForced) {
            mFullScreenForced = true;
            SetWindowedMode(false);
        } else {
            FatalErrorW(GetString("PLEASE_SET_COLOR_DEPTH", L"Please set your desktop color depth to 16 bit."));
            Shutdown();
        }
        return;
    }
    // Cleared so that SwitchScreenMode honours a wish for a window again.
    mFullScreenForced = false;
    const int r = InitDisplay();
    if (mWindowedWanted && r == 6) {
        if (!mActive)
            return;
        SetWindowedMode(false);
        mFullScreenForced = true;
        return;
    }
    if (r == 7) {
        Set3DMode(false, true);
        return;
    }
    // Other failures are not fatal here; the display is left for a later call.
    if (r != 0)
        return;
    ReapplyAllImageReductions();
    mWidgetManager->mImage = static_cast<MemoryImage*>(dd->GetScreenImage());
    mWidgetManager->MarkAllDirty();
}

} // namespace Zelk
