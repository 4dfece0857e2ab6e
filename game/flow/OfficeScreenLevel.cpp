// The office screen's loading: the office file once, a level file per level,
// and what a level leaves behind cleared before the next.
#include "framework/base/StringUtil.h"
#include "framework/widgets/WidgetManager.h"
#include "game/core/DebugTrace.h"
#include "game/flow/GameScreens.h"
#include "game/core/LocTable.h"
#include "game/flow/BriefingDialog.h"
#include "game/flow/CareerScreen.h"
#include "game/flow/GlobalBackground.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/OfficeScreen.h"
#include "game/flow/StepLock.h"
#include "game/flow/SurvivalScreen.h"
#include "game/flow/TutorialScript.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeDefinitions.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/SceneObject.h"
#include "platform/msgbox/MessageBoxes.h"

#include <memory>

namespace {

std::wstring LocText(GameScreens* app, const XmlNode& node, const wchar_t* attribute)
{
    std::string id;
    if (!XmlGetAttrString(node, attribute, id) || !app || !app->GetLocTable())
        return std::wstring();
    return app->GetLocTable()->Get(id);
}

std::wstring LocText(GameScreens* app, const std::string& id)
{
    return app && app->GetLocTable() ? app->GetLocTable()->Get(id) : std::wstring();
}

} // namespace

void OfficeScreen::LoadOffice()
{
    mOfficeProblem.clear();
    mOfficeDocument = LoadXmlDocument("cfg\\office.xml", &mOfficeProblem);
    if (!mOfficeProblem.empty())
        return;
    XmlNode office = mOfficeDocument->Node().SelectSingle(L"office");
    if (!office) {
        mOfficeProblem = "no \"office\" element";
        return;
    }
    mWorld.zOrder.CheckCacheId(office);
    LoadOfficeDefinitions(office);
    for (auto& graphs : mWorld.walkGraphs)
        graphs.second->LoadOfficeGraph(office);
    mBonusStages.Load(office);

    if (!office.SelectSingle(L"params")) {
        mOfficeProblem = "no \"params\" element";
        return;
    }
    // The boss carries every click of the day; the other people and devices
    // are looked for where they are used, and a smaller office (as the tests'
    // fixture office) plays without them.
    if (!mWorld.Find(officenames::kBoss))
        mOfficeProblem = "no object \"boss\"";
}

std::string OfficeScreen::LevelFileName(int32_t level) const
{
    return Zelk::StrFormat(mSurvival ? "cfg\\endless%d.xml" : "cfg\\l%d.xml", int(level));
}

bool OfficeScreen::LoadLevel(int32_t level)
{
    mLevel = level;
    mLevelProblem.clear();
    UiElement* loading = mApp ? static_cast<UiElement*>(mApp->mLoadingScreen) : nullptr;
    if (loading)
        loading->Show();
    // The loading screen steps the application on its own thread meanwhile:
    // every step below that touches widgets, effects or the world holds the
    // step lock, the file read does not, and the hide (which waits for the
    // screen's minimum time) runs without it.
    {
        Zelk::CritSectGuard guard(gStepLock);
        ResetWindow();
        if (gTutorialScript) {
            gTutorialScript->Reset();
            if (!mSurvival)
                gTutorialScript->Start(level);
        }
    }
    {
        Zelk::CritSectGuard guard(gStepLock);
        ClearOffice();
    }

    std::string why;
    std::unique_ptr<XmlDocument> document = LoadXmlDocument(LevelFileName(level), &why);
    {
        Zelk::CritSectGuard guard(gStepLock);
        mLevelDocument = std::move(document);
        XmlNode root = mLevelDocument ? mLevelDocument->Node().SelectSingle(L"level") : XmlNode();
        if (!why.empty())
            mLevelProblem = why;
        else if (!root)
            mLevelProblem = "no \"level\" element";
        if (root) {
            LoadLevelObjects(root);
            for (auto& graphs : mWorld.walkGraphs) {
                graphs.second->AddObjectPoints(graphs.first);
                graphs.second->LoadLevelGraph(root);
            }
            mWorld.ActivateVisible();
            if (!mSurvival) {
                mBriefing->SetText(LocText(mApp, root, L"briefing"));
                mFailureText = LocText(mApp, root, L"debriefing_bad");
                mGoalText = LocText(mApp, root, L"debriefing_good");
                mExpertText = LocText(mApp, root, L"debriefing_perfect");
                // A day is won or lost against these: a goal of 0 or less is
                // met at once.
                const LevelParams& params = mWorld.levelParams;
                if (params.normal <= 0 || params.expert < params.normal)
                    mLevelProblem = Zelk::StrFormat("the goals cannot be played (goal %d, expert %d)",
                                                    int(params.normal), int(params.expert));
            } else {
                mPendingTemplate = nullptr; // it pointed into the last model
                ReadSurvivalModel(root, mSurvivalModel);
                mExpertText = LocText(mApp, "debreif_endlessp");
                mGoalText = LocText(mApp, "debreif_endlessg");
                mFailureText = LocText(mApp, "debreif_endlessb");
                // Without clients at the first stage no client ever comes.
                if (mSurvivalModel.stages.empty() || mSurvivalModel.stages.front().clients.empty())
                    mLevelProblem = "no first stage with clients";
            }
        }
    }
    if (loading)
        loading->Hide();
    return mLevelProblem.empty();
}

bool OfficeScreen::PlayLevel(int32_t level)
{
    if (LoadLevel(level)) {
        StartDay();
        return true;
    }
    const std::string file = LevelFileName(level);
    ReportFileProblem(file, mLevelProblem);
    {
        Zelk::CritSectGuard guard(gStepLock);
        if (gTutorialScript)
            gTutorialScript->Reset();
        ClearOffice();
    }
    if (mVisible)
        Hide();
    GameScreens* app = mApp;
    if (!app)
        return false;
    app->mWidgetManager->RemoveWidget(this);
    if (app->mGlobalBackground)
        app->mGlobalBackground->ShowWith(mSurvival ? static_cast<UiElement*>(app->mSurvivalScreen)
                                                   : static_cast<UiElement*>(app->mCareerScreen));
    app->MsgBoxW(app->GetString("LEVEL_UNUSABLE", L"This day cannot be played: ") + Zelk::StringToWString(file) +
                     L": " + Zelk::StringToWString(mLevelProblem),
                 app->mTitle, plat::MB_OK | plat::MB_ICONWARNING);
    return false;
}

void OfficeScreen::ClearOffice()
{
    mBlinkChanges.clear();
    mDayOver = true;
    ResetWindow();
    for (auto& graphs : mWorld.walkGraphs)
        graphs.second->ClearLevel();
    mWorld.DeactivateAll();
    mWorld.Reset();
    mLevelDocument.reset();
}

void OfficeScreen::PlayWindowEvent(const std::string& name)
{
    if ((name != "window_day" && name != "window_morning") || !mWindow)
        return;
    for (ObjectPart* part : mWindow->GetParts())
        if (part->GetPartName() == name)
            part->FireEvent("fade_out");
}

void OfficeScreen::ResetWindow()
{
    mWindow = mWorld.Find("window");
    if (mWindow)
        mWindow->FireEvent("window_reset");
}
