/*
 * Gives the plate a skin made from its worker's transform word and hands interactions on to its
 * table. Load keeps both names and tries to find the objects; ApplyLevelState tries again for
 * those still null before it sets the skin. ForgetObject clears the pointers but leaves the names
 * for the next lookup.
 */
#include "game/world/TradePlate.h"

#include "framework/base/StringUtil.h"
#include "game/world/OfficeWorld.h"
#include "game/world/Worker.h"

std::string Specialization::SkinOf(const std::string& transformTo)
{
    // Characters 1 and 3 are read below, so other lengths are turned away: "0203" gives
    // "spec_l2t3".
    if (transformTo.size() != 4)
        return std::string();
    return std::string("spec_l") + transformTo[1] + "t" + transformTo[3];
}

void Specialization::Load(const XmlNode& node)
{
    SceneObject::Load(node);
    std::wstring worker, table;
    XmlGetAttrWString(node, L"worker", worker);
    XmlGetAttrWString(node, L"table", table);
    mWorkerName = Zelk::WStringToString(worker);
    mTableName = Zelk::WStringToString(table);
    // Resolve fills only null pointers, so a second load has to drop the objects of the old names
    // first.
    mWorker = nullptr;
    mTable = nullptr;
    Resolve();
}

void Specialization::ForgetObject(const SceneObject* gone)
{
    Pickable::ForgetObject(gone);
    if (mWorker == gone)
        mWorker = nullptr;
    if (mTable == gone)
        mTable = nullptr;
}

void Specialization::Resolve()
{
    if (!mWorker && !mWorkerName.empty())
        mWorker = GetWorld().Find(mWorkerName);
    if (!mTable && !mTableName.empty())
        mTable = GetWorld().Find(mTableName);
}

void Specialization::ApplyLevelState(const XmlNode& node)
{
    // The scene object's state, not the pickable's: a plate the level stops
    // stays out of the day (a pickable would be made active again).
    SceneObject::ApplyLevelState(node);
    mHovered = false;
    // Objects listed after the plate are found now.
    Resolve();
    Worker* worker = ObjectAs<Worker>(mWorker);
    if (!worker)
        return;
    // The worker reads this word in its own ApplyLevelState, so its state has to be applied before
    // the plate's.
    const std::string skin = SkinOf(worker->GetTransformTo());
    if (skin.empty())
        return;
    SetSkin(skin, false);
    PlayAnimation("idle");
}

Verdict Specialization::Interact(SceneObject* other, bool test, int* word)
{
    return mTable ? mTable->Interact(other, test, word) : Verdict::Refused();
}
