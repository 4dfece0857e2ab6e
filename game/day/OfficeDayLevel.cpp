// The office day's files: the office file once, a level file per level, and
// what a level leaves behind cleared before the next; the window's events.
#include "framework/base/StringUtil.h"
#include "game/core/LocTable.h"
#include "game/day/LevelCheck.h"
#include "game/day/OfficeDay.h"
#include "game/day/OfficeDayServices.h"
#include "game/world/AnmFile.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeDefinitions.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/SceneObject.h"

#include <cstdlib>
#include <set>
#include <string>

namespace {

std::wstring LocText(OfficeDayServices* app, const XmlNode& node, const wchar_t* attribute)
{
    std::string id;
    if (!XmlGetAttrString(node, attribute, id) || !app || !app->GetLocTable())
        return std::wstring();
    return app->GetLocTable()->Get(id);
}

std::wstring LocText(OfficeDayServices* app, const std::string& id)
{
    return app && app->GetLocTable() ? app->GetLocTable()->Get(id) : std::wstring();
}

} // namespace

void OfficeDay::LoadOffice()
{
    Changed();
    mOfficeProblem.clear();
    mOfficeProblemFile = "cfg\\office.xml";
    mOfficeDocument = LoadXmlDocument("cfg\\office.xml", &mOfficeProblem);
    if (!mOfficeProblem.empty())
        return;
    XmlNode office = mOfficeDocument->Node().SelectSingle(L"office");
    if (!office) {
        mOfficeProblem = "no \"office\" element";
        return;
    }
    mWorld.zOrder.CheckCacheId(office);
    LoadOfficeDefinitions(mWorld, office);
    for (auto& graphs : mWorld.walkGraphs)
        graphs.second->LoadOfficeGraph(office);
    mBonusStages.Load(office, mServices ? mServices->GetLocTable() : nullptr);

    if (!office.SelectSingle(L"params")) {
        mOfficeProblem = "no \"params\" element";
        return;
    }
    // The boss carries every click of the day; the other people and devices
    // are looked for where they are used, and a smaller office (as the tests'
    // fixture office) plays without them.
    SceneObject* boss = mWorld.Find(officenames::kBoss);
    if (!boss) {
        mOfficeProblem = "no object \"boss\"";
        return;
    }
    // The boss is the player's own figure, the part named after it: without
    // its animations there is nobody to play (its file was read with the
    // office just now).
    ObjectPart* body = nullptr;
    for (ObjectPart* part : boss->GetParts())
        if (!body && part->GetPartName() == boss->GetName())
            body = part;
    if (body && !body->GetPlayer().HasFile()) {
        mOfficeProblemFile = "anm\\" + body->GetPartName() + ".anm";
        std::string why;
        if (!AnmFile::Load(mOfficeProblemFile, &why))
            mOfficeProblem = why.empty() ? "not found" : why;
        else
            mOfficeProblem = "it cannot be read";
    }
}

std::string OfficeDay::LevelFileName(int32_t level) const
{
    return Zelk::StrFormat(mSurvival ? "cfg\\endless%d.xml" : "cfg\\l%d.xml", int(level));
}

void OfficeDay::BeginLevel(int32_t level)
{
    Changed();
    mLevel = level;
    mLevelProblem.clear();
    mNeverEnds = std::getenv("ZELK_FAULT_DAY_NEVER_ENDS") != nullptr;
}

XmlNode OfficeDay::TakeLevel(std::unique_ptr<XmlDocument> document, const std::string& why)
{
    Changed();
    mLevelDocument = std::move(document);
    XmlNode root = mLevelDocument ? mLevelDocument->Node().SelectSingle(L"level") : XmlNode();
    if (!why.empty())
        mLevelProblem = why;
    else if (!root)
        mLevelProblem = "no \"level\" element";
    if (!root)
        return root;
    // The numbers are judged by their digits before anything judges the
    // values read from them.
    if (mLevelProblem.empty())
        mLevelProblem = CheckLevelNumbers(root);
    LoadLevelObjects(mWorld, root);
    for (auto& graphs : mWorld.walkGraphs) {
        graphs.second->AddObjectPoints(mWorld.Objects(), graphs.first);
        graphs.second->LoadLevelGraph(root);
    }
    mWorld.ActivateVisible();
    if (!mSurvival) {
        mBriefingText = LocText(mServices, root, L"briefing");
        mFailureText = LocText(mServices, root, L"debriefing_bad");
        mGoalText = LocText(mServices, root, L"debriefing_good");
        mExpertText = LocText(mServices, root, L"debriefing_perfect");
    } else {
        mPendingTemplate = nullptr; // it pointed into the last model
        ReadSurvivalModel(root, mSurvivalModel);
        mExpertText = LocText(mServices, "debreif_endlessp");
        mGoalText = LocText(mServices, "debreif_endlessg");
        mFailureText = LocText(mServices, "debreif_endlessb");
    }
    HoldLevelPictures();
    if (mLevelProblem.empty())
        mLevelProblem = CheckDayCanBeWon(mWorld, mSurvival ? &mSurvivalModel : nullptr);
    return root;
}

void OfficeDay::HoldLevelPictures()
{
    std::set<std::string> clientKinds;
    for (const TimePoint& point : mWorld.levelTimelines.clients)
        clientKinds.insert(point.event);
    if (mSurvival) {
        for (const SurvivalStage& stage : mSurvivalModel.stages) {
            for (const ClientTemplate& client : stage.clients)
                clientKinds.insert(client.name);
            for (const StageObject& change : stage.objects)
                for (SceneObject* object : mWorld.FindAll(change.name))
                    mWorld.NoteLevelSkin(object, change.skin.empty() ? object->GetSkin() : change.skin);
        }
    }
    mWorld.HoldPictures(clientKinds);
}

void OfficeDay::ClearOffice()
{
    Changed();
    mBlinkChanges.clear();
    EndRefusalFlashes();
    // Nothing of the level runs any more; the clock runs or stands as it did.
    mPhase = ClockRuns() ? Phase::Over : Phase::OverStopped;
    ResetWindow();
    for (auto& graphs : mWorld.walkGraphs)
        graphs.second->ClearLevel();
    mWorld.DeactivateAll();
    mWorld.Reset();
    mLevelDocument.reset();
}

void OfficeDay::PlayWindowEvent(const std::string& name)
{
    Changed();
    if ((name != "window_day" && name != "window_morning") || !mWindow)
        return;
    for (ObjectPart* part : mWindow->GetParts())
        if (part->GetPartName() == name)
            part->FireEvent("fade_out");
}

void OfficeDay::ResetWindow()
{
    Changed();
    mWindow = mWorld.Find("window");
    if (mWindow)
        mWindow->FireEvent("window_reset");
}
