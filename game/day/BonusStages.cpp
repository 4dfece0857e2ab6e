/*
 * Counts the links of a rush chain and pays money as it grows. Load fills the stage list, Advance
 * adds links and pays through PayStage, and Update ends the chain when its timer runs out. They
 * share an index into the stage list, negative while no stage is reached.
 */
#include "game/day/BonusStages.h"

#include "game/core/LocTable.h"
#include "game/world/ItemBonus.h"
#include "game/world/OfficeWorld.h"
#include "game/world/SceneObject.h"

namespace {

std::wstring LocText(LocTable* texts, const std::string& id)
{
    if (id.empty() || !texts)
        return std::wstring();
    return texts->Get(id);
}

// The floating text of a stage over the object acted on, through the
// item-bonus pool (none without one).
void ShowBonusPopup(SceneObject* target, int32_t amount, const std::wstring& text)
{
    ItemBonus* pool = target ? ObjectAs<ItemBonus>(target->GetWorld().named.bonus) : nullptr;
    if (pool)
        pool->ShowPopup(ItemBonus::KIND_BONUS, target, amount, text);
}

} // namespace

void BonusStages::Load(const XmlNode& office, LocTable* texts)
{
    mStages.clear();
    // The index points into the list just cleared, so it must not outlive it.
    mCurrent = -1;
    XmlNode config = office.SelectSingle(L"bonus_config");
    if (!config)
        return;
    XmlGetAttrFloat(config, L"rush_timeout", mRushTimeout);
    std::vector<XmlNode> nodes;
    config.Select(L"bonus_stages", nodes);
    for (const XmlNode& node : nodes) {
        BonusStage stage;
        XmlGetAttrInt(node, L"action", stage.action);
        XmlGetAttrInt(node, L"bonus", stage.bonus);
        std::string id;
        XmlGetAttrString(node, L"loc_str", id);
        stage.text = LocText(texts, id);
        mStages.push_back(stage);
    }
}

void BonusStages::Break()
{
    mLinks = 0;
    mRushTimer = 0;
    mCurrent = -1;
}

void BonusStages::Advance(RushKind kind, SceneObject* target)
{
    // Told before the chain changes, so an observer reading the links sees the count without this
    // one.
    if (mObserver)
        mObserver(kind, target);
    if (kind == RushKind::Failure) {
        Break();
        return;
    }
    if (kind != RushKind::Success)
        return;
    ++mLinks;
    mRushTimer = 0;
    // With stages at 3 and 5 links, links 3 and 4 pay the first stage and link 5 the second. Of
    // two stages with the same count, the earlier is taken.
    for (size_t i = 0; i < mStages.size(); ++i)
        if (mStages[i].action == mLinks) {
            mCurrent = int32_t(i);
            break;
        }
    if (mCurrent >= 0)
        PayStage(target);
}

void BonusStages::Update(float dt)
{
    // Runs without a chain too; breaking again then changes nothing but the timer.
    mRushTimer += dt;
    if (mRushTimer >= mRushTimeout)
        Break();
}

void BonusStages::PayStage(SceneObject* target)
{
    const BonusStage* stage = GetCurrentStage();
    if (!stage)
        return;
    if (target)
        ShowBonusPopup(target, stage->bonus, stage->text);
    OfficeScreenInterface* day = mDay ? mDay : target ? &target->GetWorld().Screen() : nullptr;
    if (day)
        day->AddDayMoney(stage->bonus);
}
