// The office screen's way into a level: the level's file read into the day
// under the loading screen, or the level refused with a message.
#include "framework/base/StringUtil.h"
#include "framework/widgets/WidgetManager.h"
#include "game/core/DebugTrace.h"
#include "game/day/TutorialScript.h"
#include "game/flow/BriefingDialog.h"
#include "game/flow/CareerScreen.h"
#include "game/flow/GameScreens.h"
#include "game/flow/GlobalBackground.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/StepLock.h"
#include "game/flow/SurvivalScreen.h"
#include "platform/msgbox/MessageBoxes.h"

#include <memory>

bool OfficeScreen::LoadLevel(int32_t level)
{
    // Checked against while the loading screen's thread draws the frames:
    // the scene is written down at each until the level is in. The day
    // counts its changes before the end is told: a check that sees the end
    // sees the count too.
    struct Loading {
        explicit Loading(OfficeScreen& screen) : mScreen(screen)
        {
            mScreen.mLevelLoading.store(true, std::memory_order_release);
        }
        ~Loading() { mScreen.mLevelLoading.store(false, std::memory_order_release); }
        OfficeScreen& mScreen;
    } loadingLevel(*this);
    mDay.BeginLevel(level);
    UiElement* loading = mApp ? static_cast<UiElement*>(mApp->mLoadingScreen) : nullptr;
    if (loading)
        loading->Show();
    // The loading screen steps the application on its own thread meanwhile:
    // every step below that touches widgets, effects or the world holds the
    // step lock, the file read does not, and the hide (which waits for the
    // screen's minimum time) runs without it.
    {
        Zelk::CritSectGuard guard(gStepLock);
        mDay.ResetWindow();
        mDay.GetTutorial().Reset();
        if (!mDay.IsSurvival())
            mDay.GetTutorial().Start(level);
    }
    {
        Zelk::CritSectGuard guard(gStepLock);
        mDay.ClearOffice();
    }

    std::string why;
    std::unique_ptr<XmlDocument> document = LoadXmlDocument(mDay.LevelFileName(level), &why);
    {
        Zelk::CritSectGuard guard(gStepLock);
        XmlNode root = mDay.TakeLevel(std::move(document), why);
        if (root && !mDay.IsSurvival())
            mBriefing->SetText(mDay.GetBriefingText());
    }
    // The pictures read for the level (and any other shared picture not
    // drawn yet) are made ready to draw while the loading screen is up, one
    // at a time under the step lock so that its frames go on between them:
    // the office's first frame then draws them and makes nothing.
    if (mApp) {
        for (const Zelk::SharedImageRef& picture : mApp->SharedImagesHeld()) {
            Zelk::CritSectGuard guard(gStepLock);
            mApp->PrepareToDraw(picture.GetImage());
        }
    }
    if (loading)
        loading->Hide();
    return mDay.GetLevelProblem().empty();
}

bool OfficeScreen::PlayLevel(int32_t level)
{
    if (LoadLevel(level)) {
        StartDay();
        return true;
    }
    const std::string file = mDay.LevelFileName(level);
    ReportFileProblem(file, mDay.GetLevelProblem());
    {
        Zelk::CritSectGuard guard(gStepLock);
        mDay.GetTutorial().Reset();
        mDay.ClearOffice();
    }
    if (mVisible)
        Hide();
    GameScreens* app = mApp;
    if (!app)
        return false;
    app->mWidgetManager->RemoveWidget(this);
    if (app->mGlobalBackground)
        app->mGlobalBackground->ShowWith(mDay.IsSurvival() ? static_cast<UiElement*>(app->mSurvivalScreen)
                                                   : static_cast<UiElement*>(app->mCareerScreen));
    app->MsgBoxW(app->GetString("LEVEL_UNUSABLE", L"This day cannot be played: ") + Zelk::StringToWString(file) +
                     L": " + Zelk::StringToWString(mDay.GetLevelProblem()),
                 app->mTitle, plat::MB_OK | plat::MB_ICONWARNING);
    return false;
}
