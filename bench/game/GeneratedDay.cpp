#include "bench/game/GeneratedDay.h"

#include "framework/app/Random.h"
#include "game/core/MusicManager.h"
#include "game/core/SfxManager.h"
#include "game/flow/BriefingDialog.h"
#include "game/flow/ComicDialog.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/ScreenCalls.h"
#include "game/flow/SplashScreen.h"
#include "platform/NullPlatform.h"
#include "platform/ddraw/DirectDraw.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

GeneratedDay::GeneratedDay(plat::NullPlatform& platform, int level, bool use3D, int clients, bool played)
    : mPlatform(platform), mLevel(level), mClients(clients), mPlayed(played)
{
    std::string folderTemplate = (std::filesystem::temp_directory_path() / "zelk-generated-day-XXXXXX").string();
    mFolder = mkdtemp(folderTemplate.data());
    plat::DirectDrawDevice::Get().Reset();
    // A flip shown at once: the frames are measured, not the display's pace.
    plat::DirectDrawDevice::Get().config.refreshRate = 0;
    mPlatform.folders.programPath = std::string(QUILLMORE_GAME_FOLDER) + "/quillmore";
    mPlatform.folders.appData = mFolder + "/appdata";
    mPlatform.folders.documents = mFolder + "/documents";
    mApp = std::make_unique<GameApp>(0);
    mApp->Init();
    mApp->StartLoadingThread();
    mApp->WaitForLoadingThread();
    mApp->UpdateOnce();
    if (!mApp->mLoadingCompleteHandled || !mApp->GetOfficeScreen() || !mApp->CreateProfile(L"Bench", "man")) {
        std::fprintf(stderr, "office_day: the game in %s did not start\n", QUILLMORE_GAME_FOLDER);
        std::abort();
    }
    // The player has passed the splash (made his profile on the main menu).
    mApp->mSplashScreen->SetVisible(false);
    // Muted, as in the options: the sound calls of a tick are made as ever,
    // but nothing can be heard, so the null device mixes nothing inside the
    // tick (the real game mixes on the device's own thread).
    mApp->mPrefHeader.mMuted = 1;
    mApp->GetSfxManager()->SetVolume(0);
    mApp->GetMusicManager()->SetVolume(0);
    mApp->SwitchScreenMode(true, use3D, true);
    if (mApp->Is3DAccelerated() != use3D) {
        std::fprintf(stderr, "office_day: the %s renderer did not start\n", use3D ? "3D" : "2D");
        std::abort();
    }
    if (mPlayed)
        Begin();
}

GeneratedDay::~GeneratedDay()
{
    mPlayer.reset();
    mApp.reset();
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
}

void GeneratedDay::Begin()
{
    // The same draws every time.
    Zelk::SRand(uint32_t(mLevel));
    mApp->GetCurrentProfile()->mLevel = mLevel;
    mApp->StartOfficeLevel(mLevel);
    OfficeScreen* office = mApp->GetOfficeScreen();
    if (ComicDialog* comic = office->GetComic(); comic && comic->mVisible)
        comic->Hide();
    office->GetBriefing()->Continue();
    // The player and the pace begin afresh with the day: every play of it
    // goes alike.
    mPlayer = std::make_unique<AutoPlayer>(mApp.get());
    mInRefresh = false;
    mFractionOwed = 0.0;
    mCrowd.reset();
    if (mClients > 0)
        mCrowd = std::make_unique<ClientCrowd>(office, mClients);
}

namespace {

// The fraction step of a loop paced by a 60 Hz display with 10 ms updates,
// as the loop reckons it.
constexpr double kStepFraction = 1000.0 / int(10 * 60);

} // namespace

bool GeneratedDay::Over()
{
    OfficeScreen* office = mApp->GetOfficeScreen();
    return office->GetDay().IsDayOver() || office->GetDay().IsEnding();
}

void GeneratedDay::Tick()
{
    if (mPlayed && Over())
        Begin();
    if (mCrowd)
        mCrowd->Keep();
    if (!mInRefresh) {
        mApp->PumpWindowMessages();
        mApp->DispatchQueuedMessage(false);
        mApp->UpdateOnce();
        mFractionOwed += kStepFraction - 1.0;
        mInRefresh = true;
    } else {
        mApp->UpdateOnce();
        mFractionOwed -= 1.0;
    }
    mApp->FreeQueuedWidgets();
    if (mFractionOwed < 1.0) {
        mApp->PassUpdateFraction(float(kStepFraction));
        mApp->FreeQueuedWidgets();
        mInRefresh = false;
    }
    mPlatform.clock.Advance(10);
    // The player looks at a running day only (a click under a dialog
    // would land on the dialog).
    if (OfficeScreen* office = mApp->GetOfficeScreen(); mPlayer && office && office->GetDay().IsDayRunning())
        mPlayer->OnUpdates(1);
}

void GeneratedDay::Refresh()
{
    do
        Tick();
    while (mInRefresh);
}

void GeneratedDay::Frame() { mApp->Draw(); }
